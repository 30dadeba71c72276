#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "SplitDialog.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/frmMultiSplit.h"
#include "schedule/frmRS.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using dialogs::Answer;

// A tournament over two days whose multibreed class runs over both: the organiser builds the
// first day's schedule, splits the multibreed division at its fourth race and saves; then
// builds the second day's schedule, which takes up the three carried races, numbered into it
// with their references following them, and saves it.
class TwoDayEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

    frmRS* form = nullptr;
    const QString day1 = QString("20261220");
    const QString day2 = QString("20261221");

    db::Connection& conn() { return mdlProgCode::MasterConn; }

    void openFromMenu(const QString& event) {
        mdimain* main = mdimain::instance();
        main->findChild<QAction*>(QString("mnuFCSchedule"))->trigger();
        form = qobject_cast<frmRS*>(main->ActiveForm());
        QVERIFY(form);
        QVERIFY(chooseListItem(form->cboEventNum, event));
        QVERIFY(script->messages().isEmpty());
    }
    void saveAndClose() {
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString(msg::schedule::Saved)});
        QVERIFY(script->unexpected().isEmpty());
        script->clear();
        mdimain::instance()->findChild<QAction*>(QString("mnuFileClose"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = nullptr;
    }
    // The ids of the races carried to the event, in the order it takes them up.
    QStringList idsCarried(const QString& event) {
        QStringList out;
        const db::Recordset rs =
            conn().query(QString("SELECT raceid FROM Temprs WHERE eventnum = ? ORDER BY rowid"), {event});
        for (const auto& row : rs.rows())
            out << row[0].toString();
        return out;
    }
    QStringList saved(const QString& event) {
        QStringList out;
        const auto rs =
            conn().query(QString("SELECT racenum, class, divisionnum, teamleft, teamright, elimrnum "
                                 "FROM RS WHERE eventnum = ? ORDER BY rowid"),
                         {event});
        for (const auto& row : rs.rows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    void initTestCase() {
        prepareProgram();
        QVERIFY(startProgram());

        fixtures::addHostClub(conn());
        const QDate today = QDate::currentDate();
        fixtures::addEvent(conn(), day1, today, {true, true, false, false});
        fixtures::addEvent(conn(), day2, today.addDays(1));
        fixtures::setOverBoth(conn(), day1, 1);
        fixtures::setOverBoth(conn(), day2, 1);
        fixtures::setDivisionCounts(conn(), day1, 1, 1, 1);
        fixtures::setDivisionCounts(conn(), day2, 1, 1);
        fixtures::addDivision(conn(), day1, {0, 1, true});
        fixtures::addDivision(conn(), day1, {1, 1, false, true, false, 0, 1, 1});
        fixtures::addDivision(conn(), day2, {0, 1, true});
        for (int i = 1; i <= 3; ++i)
            fixtures::addTeam(conn(), day1, QString("r%1").arg(i), 0, 20 + i, 1);
        for (int i = 1; i <= 4; ++i)
            fixtures::addTeam(conn(), day1, QString("m%1").arg(i), 1, 20 + i, 1);
        for (int i = 1; i <= 3; ++i)
            fixtures::addTeam(conn(), day2, QString("s%1").arg(i), 0, 20 + i, 1);
    }

    void cleanupTestCase() {
        form = nullptr;
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void dayOneIsSplitAndSaved() {
        openFromMenu(day1);
        QVERIFY(form);
        script->answerDialog(fixtures::splitAt(3));
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
        QCOMPARE(script->pending(), 0);
        script->clear();
        QCOMPARE(schedule::raceCount(form->flgRS->grid()), 6);
        saveAndClose();

        const QStringList dayOne = saved(day1);
        QCOMPARE(dayOne.size(), 6);
        QCOMPARE(dayOne.filter(QRegularExpression(QString("^\\d+\\|1\\|1\\|"))).size(), 3);
        QCOMPARE(fixtures::carriedRows(conn(), day2).size(), 3);
    }

    void dayTwoTakesUpTheCarriedRaces() {
        openFromMenu(day2);
        QVERIFY(form);
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
        script->clear();
        const auto races = schedule::races(form->flgRS->grid());
        QCOMPARE(races.size(), size_t(6));
        QStringList carried, carriedIds;
        for (size_t i = 0; i < races.size(); ++i) {
            QCOMPARE(races[i][0], QString::number(i + 1));
            if (races[i][1] == QString("M1")) {
                carried << QStringList(races[i].begin(), races[i].begin() + schedule::RaceIdCol).join(u'|');
                carriedIds << races[i][schedule::RaceIdCol];
            }
        }
        QCOMPARE(carried.size(), 3);
        // Each carried race is the race the first day split off, its id the one the split gave it.
        QCOMPARE(carriedIds, idsCarried(day2));
        // Template rows 4 (l1 l2), 5 (w4 l3) and 6 (w3 w5): a reference to a race of this day
        // names its number here; one to a race left on the first day keeps its bare prefix.
        const QString four = carried[0].section(u'|', 0, 0), five = carried[1].section(u'|', 0, 0);
        QCOMPARE(carried[0].section(u'|', 1), QString("M1|Loser of Race |Loser of Race |4|l1|l2"));
        QCOMPARE(carried[1].section(u'|', 1),
                 QString("M1|Winner of Race %1|Loser of Race |5|w4|l3").arg(four));
        QCOMPARE(carried[2].section(u'|', 1),
                 QString("M1|Winner of Race |Winner of Race %1|6|w3|w5").arg(five));
        saveAndClose();

        const QStringList dayTwo = saved(day2);
        QCOMPARE(dayTwo.size(), 6);
        QCOMPARE(dayTwo.filter(QRegularExpression(QString("^\\d+\\|1\\|1\\|"))).size(), 3);
        QVERIFY(dayTwo.contains(QString("%1|1|1|Winner of Race %2|Loser of Race |5").arg(five, four)));
    }
};

QTEST_MAIN(TwoDayEndToEnd)
#include "twoday_e2etest.moc"
