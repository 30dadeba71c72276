#include "AppSession.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "events/TeamMessages.h"
#include "events/TeamRules.h"
#include "events/frmTeams.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}
QString m(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

// An organiser enters an event's teams with full rosters through the running program, finds
// one again, changes its roster and deletes it.
class TeamsEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

    frmTeams* form = nullptr;
    QString eventnum = s("20249901");

    db::Connection& conn() { return mdlProgCode::MasterConn; }

    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Types a CRN into the roster box and presses Enter, which adds the dog.
    void addDog(const QString& crn) {
        type(form->mskAddDog, crn);
        QTest::keyClick(form->mskAddDog, Qt::Key_Return);
    }
    QStringList storedRoster(const char* club, const char* name) {
        db::Recordset rs = teams::readTeam(conn(), {eventnum, s(club), s(name)});
        if (rs.eof())
            return {};
        QStringList out;
        for (int p = 0; p < teams::RosterPlaces; ++p)
            out << rs.text(teams::FirstRosterField + p);
        return out;
    }

private slots:
    void initTestCase() {
        prepareProgram();
        QVERIFY(startProgram());

        conn().execute(s(
            "INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee'), (3, 'Bo', 'Ray')"));
        conn().execute(s("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2), "
                         "('456', 'Comets', 3)"));
        conn().execute(
            s("INSERT INTO Tournys (eventnum, eventname, clubnum, date) VALUES (?, 'Summer Cup', '123', ?)"),
            {eventnum, QDate::currentDate()});
        for (int i = 1; i <= 20; ++i)
            conn().execute(s("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                             "VALUES (?, ?, 'Mix', '  \"', 'Owner', ?)"),
                           {QString::number(300000 + i), s("Dog %1").arg(i), i <= 12 ? s("123") : s("456")});
    }

    void cleanupTestCase() {
        form = nullptr;
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(s("\n"))));
    }

    void opensFromTheMenu() {
        mdimain* main = mdimain::instance();
        main->findChild<QAction*>(s("mnuFOTeam"))->trigger();
        form = qobject_cast<frmTeams*>(main->ActiveForm());
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);
        QCOMPARE(main->mnuwinapp(1)->text(), s("Team Information"));
        QCOMPARE(main->panelText(3), s("Team Information"));
        QVERIFY(script->messages().isEmpty());
    }

    void entersTheEventsTeamsWithFullRosters() {
        QVERIFY(form);
        // A fresh event has no teams, but nothing was held the day before: no question.
        chooseListItem(form->cboEventNum, eventnum);
        struct Entry {
            const char* club;
            const char* name;
            const char* alias;
            const char* seed;
            const char* captain;
            int cls;
            int firstDog;
        };
        const Entry entries[] = {
            {"123", "Rockets", "Rockets", "19.8", "2", 0, 1},
            {"123", "Rocket Jr", "RocketJr", "22.05", "2", 2, 7},
            {"456", "Comets", "Comets", "20", "3", 0, 13},
        };
        for (const Entry& e : entries) {
            form->cmdClear->click();
            chooseListItem(form->cboClubNum, s(e.club));
            type(form->txtTeamName, s(e.name));
            type(form->txtAlias, s(e.alias));
            type(form->txtSeedTime, s(e.seed));
            chooseListItem(form->cboCaptain, s(e.captain));
            form->optClass[e.cls]->setChecked(true);
            for (int d = 0; d < 6; ++d)
                addDog(QString::number(300000 + e.firstDog + d));
            QCOMPARE(form->lstDogs->count(), 6);
            script->answer(Answer::Ok);
            QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
            QCOMPARE(script->messages(), QStringList{m(msg::teams::TeamAdded)});
            script->clear();
        }
        QCOMPARE(conn().scalar(s("SELECT count(*) FROM Teams WHERE eventnum = ?"), {eventnum}).toInt(), 3);
        QCOMPARE(conn().scalar(s("SELECT seedtime FROM Teams WHERE teamname = 'Rocket Jr'")).toDouble(),
                 22.05);
        QCOMPARE(conn().scalar(s("SELECT class FROM Teams WHERE teamname = 'Rocket Jr'")).toInt(), 2);
        QCOMPARE(storedRoster("456", "Comets"),
                 (QStringList{s("300013"), s("300014"), s("300015"), s("300016"), s("300017"), s("300018")}));
    }

    void searchesChangesAndDeletesATeam() {
        QVERIFY(form);
        form->cmdClear->click();
        type(form->txtTeamName, s("Comets"));
        form->txtAlias->clear();
        QTest::mouseClick(form->cmdSearch, Qt::LeftButton);
        QVERIFY(script->messages().isEmpty());
        QCOMPARE(form->txtAlias->text(), s("Comets"));
        QCOMPARE(form->txtSeedTime->text(), s("20.000"));
        QCOMPARE(form->cboCaptain->Text(), s("Bo Ray - 3"));
        QCOMPARE(form->lstDogs->count(), 6);

        // Two dogs off, one on: the roster of five is written with an empty sixth place.
        for (int i = 0; i < 2; ++i) {
            form->lstDogs->setCurrentRow(0);
            QTest::mouseClick(form->cmdRemoveDog, Qt::LeftButton);
        }
        addDog(s("300019"));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{s("The team Comets has been updated")});
        script->clear();
        QCOMPARE(storedRoster("456", "Comets"),
                 (QStringList{s("300015"), s("300016"), s("300017"), s("300018"), s("300019"), s("")}));

        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdDelete, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{m(msg::teams::TeamDeleted)});
        script->clear();
        QVERIFY(storedRoster("456", "Comets").isEmpty());
        QCOMPARE(conn().scalar(s("SELECT count(*) FROM Teams WHERE eventnum = ?"), {eventnum}).toInt(), 2);
        QCOMPARE(form->txtTeamName->text(), QString());
        QCOMPARE(form->lstDogs->count(), 0);
        // The dogs and the club stay.
        QCOMPARE(conn().scalar(s("SELECT count(*) FROM Dogs WHERE clubnum = '456'")).toInt(), 8);
    }
};

QTEST_MAIN(TeamsEndToEnd)
#include "teams_e2etest.moc"
