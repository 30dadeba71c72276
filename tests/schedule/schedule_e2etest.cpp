/*
 * Drives the running program through one event's schedule. initTestCase starts the program and
 * seeds a one-division event with four teams. generatesMovesAndSaves opens the Racing Schedule
 * window from the menu, generates, moves the first race down and saves.
 * reopensAndShowsTheSavedSchedule then opens the window again and compares it with the grid left
 * after the save. The two test slots share afterMove and savedIds, so the reopen slot relies on
 * the save slot running first, which QtTest does because it runs slots in declaration order.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/frmRS.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using dialogs::Answer;

namespace {

// The rows as the window shows them.
QStringList gridRows(const FlexGrid* grid) {
    QStringList out;
    // Only the cells before RaceIdCol are joined with '|', so row comparisons never depend on the
    // stored id.
    for (const schedule::Race& r : schedule::races(grid->grid()))
        out << QStringList(r.begin(), r.begin() + schedule::RaceIdCol).join(u'|');
    return out;
}

// The ids the rows keep beside what they show.
QStringList gridIds(const FlexGrid* grid) {
    QStringList out;
    // Takes only the RaceIdCol cell of each race, in grid order, so ids can be compared separately
    // from what the rows show.
    for (const schedule::Race& r : schedule::races(grid->grid()))
        out << r[schedule::RaceIdCol];
    return out;
}

} // namespace

// An organiser builds an event's racing schedule through the running program: the event's
// divisions are set up, the schedule generated, one race moved down, saved; the window opened
// again shows the saved schedule.
class ScheduleEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

    frmRS* form = nullptr;
    // The same number names the fixture event and is the item chosen in the window's event list.
    const QString eventnum = QString("20261204");
    // Rows as read back after the save renumbered them; the reopen slot expects to see exactly
    // these.
    QStringList afterMove;
    // Ids of the saved rows; the reopen slot checks that each race comes back with the same id in
    // the same place.
    QStringList savedIds;

    db::Connection& conn() { return mdlProgCode::MasterConn; }

    // A failed QVERIFY here only returns from this helper and can leave form null, which is why
    // each caller checks form again.
    void openFromMenu() {
        mdimain* main = mdimain::instance();
        main->findChild<QAction*>(QString("mnuFCSchedule"))->trigger();
        form = qobject_cast<frmRS*>(main->ActiveForm());
        QVERIFY(form);
        QCOMPARE(main->panelText(3), QString("Racing Schedule"));
        QVERIFY(chooseListItem(form->cboEventNum, eventnum));
        // Choosing the event must raise no dialog message at all.
        QVERIFY(script->messages().isEmpty());
    }
    void clickRow(FlexGrid* grid, int row) {
        // Clicks the centre of the row's column 2 cell so the row is selected the way a user would
        // select it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 2)).center());
    }
    void closeForm() {
        mdimain::instance()->findChild<QAction*>(QString("mnuFileClose"))->trigger();
        // Flushing DeferredDelete destroys the closed form now, before the next slot opens a new
        // one; form is cleared so it never dangles.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = nullptr;
    }

private slots:
    void initTestCase() {
        prepareProgram();
        QVERIFY(startProgram());

        fixtures::addHostClub(conn());
        fixtures::addEvent(conn(), eventnum, QDate::currentDate());
        fixtures::setDivisionCounts(conn(), eventnum, 1, 1);
        fixtures::addDivision(conn(), eventnum, {0, 1, true, true, false, 0, 0, 1});
        const char* teams[] = {"Rockets", "Comets", "Meteors", "Stars"};
        // The seed grows by one per team: Rockets 18, Comets 19, Meteors 20, Stars 21.
        double seed = 18;
        for (const char* t : teams)
            fixtures::addTeam(conn(), eventnum, QString(t), 0, seed++, 1);
    }

    void cleanupTestCase() {
        form = nullptr;
        // form is only cleared here; stopProgram returns any dialog text nobody expected, and that
        // list must be empty.
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void generatesMovesAndSaves() {
        openFromMenu();
        QVERIFY(form);
        // A one-ring event, so only flgRS is checked in the rest of this slot.
        QVERIFY(!form->twoRings());
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));

        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
        const QStringList generated = gridRows(form->flgRS);
        QCOMPARE(generated.size(), 9); // six round-robin races and three of the elimination
        // Before any move, row r shows number r + 1 and the code R1.
        for (int r = 0; r < generated.size(); ++r)
            QVERIFY(generated[r].startsWith(QString::number(r + 1) + QString("|R1|")));

        // The first race goes down one place: it keeps its number until the save renumbers.
        QVERIFY(!form->cmdDown->isEnabled());
        clickRow(form->flgRS, 0);
        // Down becomes enabled only once a row is selected.
        QVERIFY(form->cmdDown->isEnabled());
        QTest::mouseClick(form->cmdDown, Qt::LeftButton);
        afterMove = gridRows(form->flgRS);
        QCOMPARE(afterMove[0], generated[1]);
        QCOMPARE(afterMove[1], generated[0]);

        // The Ok answer is queued before the click, for the Saved information box the save shows.
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString(msg::schedule::Saved)});
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Information);
        script->clear();
        // Read again because the save renumbers the grid: the moved race now shows number 1.
        afterMove = gridRows(form->flgRS);
        savedIds = gridIds(form->flgRS);
        // Every saved row has a non-empty id, and no two rows share one.
        QVERIFY(!savedIds.contains(QString()));
        QCOMPARE(QSet<QString>(savedIds.begin(), savedIds.end()).size(), savedIds.size());
        QVERIFY(afterMove[0].startsWith(QString("1|R1|")));
        // From the lefts on, the new race 1 is the race generated as number 2.
        QCOMPARE(afterMove[0].section(u'|', 2), generated[1].section(u'|', 2));
        QCOMPARE(conn().scalar(QString("SELECT count(*) FROM RS WHERE eventnum = ?"), {eventnum}).toInt(), 9);
        // The database agrees: race 1 is stored with generated race 2's left and right lanes.
        QCOMPARE(
            conn()
                .scalar(
                    QString(
                        "SELECT teamleft || ' v ' || teamright FROM RS WHERE eventnum = ? AND racenum = 1"),
                    {eventnum})
                .toString(),
            generated[1].section(u'|', 2, 2) + QString(" v ") + generated[1].section(u'|', 3, 3));
        closeForm();
    }

    void reopensAndShowsTheSavedSchedule() {
        openFromMenu();
        QVERIFY(form);
        // Only the template-row cell differs between what the save left and what is read back.
        QStringList expected = afterMove;
        // Round-robin races read back with 0 as their template row.
        for (QString& row : expected) {
            QStringList cells = row.split(u'|');
            if (cells[4].isEmpty())
                cells[4] = QString("0");
            row = cells.join(u'|');
        }
        QCOMPARE(gridRows(form->flgRS), expected);
        // Each race is read back with the id it was saved with.
        QCOMPARE(gridIds(form->flgRS), savedIds);
        closeForm();
    }
};

QTEST_MAIN(ScheduleEndToEnd)
#include "schedule_e2etest.moc"
