#include "AppSession.h"
#include "RecordRows.h"
#include "app/Startup.h"
#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "events/EventMessages.h"
#include "events/frmTourny.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;

namespace {

int count(const QString& sql, const db::Params& params = {}) {
    return fixtures::count(mdlProgCode::MasterConn, sql, params);
}

} // namespace

// The organiser's road through the tournament form, from the main window's menu: two events
// on consecutive days with Multibreed over both, the second day showing it carried and
// locked, then Multibreed cancelled on the first day taking both days' rows with it.
class TournyRoadTest : public QObject, ProgramSession {
    Q_OBJECT

    void expectMessages(const QStringList& texts) {
        QCOMPARE(script->messages(), texts);
        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        script->clear();
    }

    // The tournament form from File > Open > Tournament Information.
    frmTourny* openTournyForm(mdimain& main) {
        auto* menu = main.findChild<QAction*>(QString("mnuFOTourny"));
        if (!menu)
            return nullptr;
        menu->trigger();
        return qobject_cast<frmTourny*>(forms::find(QString("frmTourny")));
    }

    // Types a new event as the user does: the number key by key, then the other fields.
    void enterEvent(frmTourny& form, const char* number, const char* name, const QDate& date) {
        form.cmdClear->click();
        QTest::keyClicks(form.cboEventNum, QString(number));
        QTest::keyClicks(form.txtEventName, QString(name));
        QTest::keyClicks(form.txtjudge, QString("Pat Judge"));
        form.dtDate->setDate(date);
    }

private slots:
    void init() {
        prepareProgram();
        {
            db::Connection seed;
            seed.open(folder->masterPath());
            seed.execute(QString("INSERT INTO Captains (capnum, capfname, caplname, capcity, capprov) "
                                 "VALUES (2, 'Ann', 'Lee', 'Kingston', 'ON')"));
            seed.execute(
                QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Alpha Flyers', 2)"));
        }
    }

    void cleanup() {
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void twoDayClassFromEntryToCancellation() {
        mdlProgCode::Main();
        frmSplash2* splash = mdlProgCode::splashWindow();
        QVERIFY(splash);
        splash->Timer1_Timer();
        splash->Timer1_Timer();
        splash->Timer1_Timer();
        mdimain* main = mdimain::instance();
        QVERIFY(main && main->isVisible());

        frmTourny* form = openTournyForm(*main);
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);

        const QDate day1 = QDate::currentDate().addDays(10);
        const QDate day2 = day1.addDays(1);

        // Day one: the host club and its place come from the event number.
        enterEvent(*form, "12312301", "Alpha Day One", day1);
        QCOMPARE(form->cboClubNum->Text(), QString("123 - Alpha Flyers"));
        QCOMPARE(form->txtCity->text(), QString("Kingston"));
        form->chkmultidiv->click();
        form->chkMultiOverBoth->click();
        form->chkMultiFirst->click();
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectMessages({QString(msg::events::TournyAdded)});

        // Day two: choosing its date carries Multibreed over and locks it.
        enterEvent(*form, "12312302", "Alpha Day Two", day2);
        QVERIFY(!form->chkmultidiv->isChecked() && !form->chkmultidiv->isEnabled());
        QVERIFY(form->chkMultiOverBoth->isChecked() && form->chkMultiFirst->isChecked());
        QVERIFY(form->lblMultimsg->isVisible());
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectMessages({QString(msg::events::TournyAdded)});
        QCOMPARE(count(QString("SELECT multidiv * 100 + multioverboth * 10 + multifirst FROM Tournys WHERE "
                               "eventnum = ?"),
                       {QString("12312302")}),
                 11);

        // What the later stages would have stored for Multibreed over the two days.
        auto& conn = mdlProgCode::MasterConn;
        conn.execute(
            QString("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                    "('12312301', '123', 'Multi Mob', 2, 1), ('12312301', '123', 'Reg Rockets', 2, 0)"));
        conn.execute(
            QString("INSERT INTO Divisions (eventnum, divisionnum, class) VALUES ('12312301', 1, 1)"));
        for (const char* e : {"12312301", "12312302"})
            for (int c : {0, 1}) {
                conn.execute(
                    QString("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, 1, ?, 1)"),
                    {QString(e), c});
                conn.execute(
                    QString("INSERT INTO Temprs (eventnum, racenum, class, divisionnum) VALUES (?, 1, ?, 1)"),
                    {QString(e), c});
            }

        // Loaded from the list, the second day shows the class carried and locked.
        form->cmdClear->click();
        QVERIFY(chooseListItem(form->cboEventNum, QString("12312302")));
        QCOMPARE(form->cboEventNum->Text(), QString("12312302"));
        QVERIFY(!form->chkmultidiv->isChecked() && !form->chkmultidiv->isEnabled());
        QVERIFY(form->chkMultiOverBoth->isChecked() && !form->chkMultiOverBoth->isEnabled());
        QVERIFY(form->chkMultiFirst->isChecked() && !form->chkMultiFirst->isEnabled());
        QVERIFY(form->lblMultimsg->isVisible());

        // Cancelled on day one: both days' Multibreed rows go, Regular's stay.
        QVERIFY(chooseListItem(form->cboEventNum, QString("12312301")));
        form->chkmultidiv->click();
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::CancelClassQuestion), QString(msg::events::UpdateCompleted)});
        for (const char* table : {"Teams", "Divisions", "RS"})
            QCOMPARE(count(QString("SELECT count(*) FROM %1 WHERE class = 1").arg(QLatin1String(table))), 0);
        QCOMPARE(count(QString("SELECT count(*) FROM Temprs WHERE class = 1 AND eventnum = '12312302'")), 0);
        QCOMPARE(count(QString("SELECT count(*) FROM Temprs WHERE class = 1 AND eventnum = '12312301'")), 1);
        QCOMPARE(count(QString("SELECT count(*) FROM RS WHERE class = 0")), 2);
        QCOMPARE(count(QString("SELECT count(*) FROM Teams WHERE class = 0")), 1);

        // Day two is no longer locked; it shows what it stored.
        QVERIFY(chooseListItem(form->cboEventNum, QString("12312302")));
        QVERIFY(form->chkmultidiv->isEnabled() && form->chkMultiOverBoth->isEnabled());
        QVERIFY(form->chkMultiOverBoth->isChecked());
        QVERIFY(!form->lblMultimsg->isVisible());
        expectMessages({});
    }
};

QTEST_MAIN(TournyRoadTest)
#include "tourny_e2etest.moc"
