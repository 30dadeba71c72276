#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/frmRS.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using dialogs::Answer;
namespace sm = msg::schedule;

namespace {

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

const QString OneRing = QString("20261201");
const QString TwoRings = QString("20261202");

} // namespace

class RacingScheduleFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmRS> form;

    void openForm() {
        form = new frmRS;
        form->Load();
        form->Show();
    }
    void expect(const QStringList& texts) {
        QVERIFY(checkBoxes(texts));
        script->clear();
    }
    QStringList codes(FlexGrid* grid) const {
        QStringList out;
        for (const schedule::Race& r : schedule::races(grid->grid()))
            out << r[1];
        return out;
    }
    void addTeams(const QString& event, int cls, int division, int count) {
        for (int i = 0; i < count; ++i)
            fixtures::addTeam(master(), event, QString("T%1%2").arg(division).arg(i), cls, 20 + i, division);
    }

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(master());
        const QDate today = QDate::currentDate();
        fixtures::addEvent(master(), OneRing, today);
        fixtures::setDivisionCounts(master(), OneRing, 1, 1);
        fixtures::addDivision(master(), OneRing, {0, 1, true});
        addTeams(OneRing, 0, 1, 3);
        fixtures::addEvent(master(), TwoRings, today.addDays(5));
        fixtures::setDivisionCounts(master(), TwoRings, 2, 2);
        fixtures::addDivision(master(), TwoRings, {0, 1, false, false, false, 0, 0, 1});
        fixtures::addDivision(master(), TwoRings, {0, 2, true, false, false, 0, 0, 2});
        addTeams(TwoRings, 0, 1, 2);
        addTeams(TwoRings, 0, 2, 4);
    }

    void cleanup() {
        if (form)
            form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void opensInTheOneRingLayoutWithNothingChosen() {
        openForm();
        QCOMPARE(form->Caption(), QString("Racing Schedule"));
        QVERIFY(!form->twoRings());
        QCOMPARE(form->Label1->text(), QString("Race"));
        QCOMPARE(form->Label2->text(), QString("Division"));
        QVERIFY(form->Label5->isHidden());
        QCOMPARE(form->cboEventNum->Text(), QString());
        QVERIFY(!form->cmdUp->isEnabled());
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));
    }

    void everyCommandWantsAnEvent() {
        openForm();
        for (QPushButton* b : {form->cmdCreateRS, form->cmdReNum, form->cmdSave}) {
            script->answer(Answer::Ok);
            QTest::mouseClick(b, Qt::LeftButton);
            expect({QString(sm::MustSelectEvent)});
        }
    }

    void emptyScheduleIsRefusedOnce() {
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, OneRing));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdReNum, Qt::LeftButton);
        expect({QString(sm::NothingToRenumber)});
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        expect({QString(sm::NothingToSave)});
    }

    // Ring 2 alone holds races: they are generated into the shown grid, renumbered and saved;
    // the division without races is named.
    void ringTwoAloneIsBuiltAndSaved() {
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, TwoRings));
        QVERIFY(form->twoRings());
        QCOMPARE(form->Label1->text(), QString("Rc"));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        expect({QString(sm::DivisionsWithoutRaces).arg(QString("R1"))});
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));
        QCOMPARE(codes(form->flgRS2).size(), 6);
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdReNum, Qt::LeftButton);
        expect({});
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        expect({QString(sm::Saved)});
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM RS WHERE eventnum = ?"), {TwoRings}).toInt(),
                 6);

        // In two rings a move waits for a grid to be clicked; then it acts on that grid.
        const QStringList before = codes(form->flgRS2);
        const QString first = form->flgRS2->grid().TextMatrix(0, 2);
        QTest::mouseClick(form->cmdDown, Qt::LeftButton);
        QCOMPARE(form->flgRS2->grid().TextMatrix(0, 2), first);
        QTest::mouseClick(form->flgRS2->viewport(), Qt::LeftButton, {},
                          form->flgRS2->visualRect(form->flgRS2->model()->index(0, 2)).center());
        QVERIFY(form->RS2Active());
        QTest::mouseClick(form->cmdDown, Qt::LeftButton);
        QCOMPARE(form->flgRS2->grid().TextMatrix(1, 2), first);
    }

    void savedRacesOfAGoneDivisionAreNamed() {
        master().execute(
            QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                    "VALUES (?, 1, 0, 1, 'a', 'b'), (?, 2, 0, 7, 'c', 'd')"),
            {OneRing, OneRing});
        openForm();
        script->answer(Answer::Ok);
        QVERIFY(chooseListItem(form->cboEventNum, OneRing));
        expect({QString(sm::OrphanRaces).arg(QString("R7"))});
        QCOMPARE(codes(form->flgRS), QStringList{QString("R1")});
    }

    void aFaultyTemplateIsRefused() {
        master().execute(QString("UPDATE rslayout SET leftentry = '3', rightentry = '3' "
                                 "WHERE ftype = 0 AND numteams = 3 AND roworder = 1"));
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, OneRing));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QCOMPARE(script->messages().size(), 1);
        QVERIFY(script->messages()[0].startsWith(QString(sm::TemplateRefused).section(u'\n', 0, 0)));
        script->clear();
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));
    }
};

QTEST_MAIN(RacingScheduleFormTest)
#include "frmrs_guitest.moc"
