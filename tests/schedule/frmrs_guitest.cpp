/*
 * Tests the Racing Schedule window frmRS with scripted dialogs. init adds an event with one ring
 * and a three-team division, and an event with two rings whose division 1 has two teams and whose
 * division 2, in ring 2, has four. Tests choose an event in the combo, press Create, Renumber,
 * Save and the move buttons by mouse or keyboard, and check the message boxes, the race codes in
 * each grid, the saved RS rows and what each grid keeps in view and in focus. A message box can
 * only be passed after its answer is queued with script->answer, and expect() checks and clears
 * what was shown. cleanup unloads the form, flushes deferred deletes and fails on anything
 * closeSession reports as unexpected.
 */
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

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using dialogs::Answer;
namespace sm = msg::schedule;

namespace {

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Event numbers of the one-ring and two-ring events built in init.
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
    // Division code of each race in a grid, from field 1 of each race, such as R1 or R2.
    QStringList codes(FlexGrid* grid) const {
        QStringList out;
        for (const schedule::Race& r : schedule::races(grid->grid()))
            out << r[1];
        return out;
    }
    // Team names are T, the division, then the index, so four teams of division 2 become T20 to
    // T23.
    void addTeams(const QString& event, int cls, int division, int count) {
        for (int i = 0; i < count; ++i)
            fixtures::addTeam(master(), event, QString("T%1%2").arg(division).arg(i), cls, 20 + i, division);
    }
    // Saved round-robin races of one regular division, numbered from 1.
    void addSavedRaces(const QString& event, int division, int count) {
        // Plain RS inserts with elimrnum 0, numbered 1 to count, which the form loads as the
        // event's saved schedule when the event is chosen.
        for (int i = 1; i <= count; ++i)
            master().execute(
                QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, "
                        "elimrnum) VALUES (?, ?, 0, ?, ?, ?, 0)"),
                {event, i, division, QString("Left team of race %1").arg(i),
                 QString("Right team of race %1").arg(i)});
    }
    // The first column shows whole, and so does the given row.
    [[nodiscard]] bool inView(FlexGrid* grid, int row, const char* when) {
        // Passes only when the horizontal bar is at 0, column 0 starts at the viewport's left edge
        // and the row's first cell lies wholly inside the viewport. Otherwise it records a failure
        // naming the step, the cell's position and the bar's value, and returns false.
        const QRect first = grid->visualRect(grid->model()->index(row, 0));
        const bool shown = grid->horizontalScrollBar()->value() == 0 &&
                           grid->columnViewportPosition(0) == 0 && grid->viewport()->rect().contains(first);
        if (!shown)
            QTest::qFail(qPrintable(QString("%1: row %2 at (%3, %4), horizontal bar at %5")
                                        .arg(QString(when))
                                        .arg(row)
                                        .arg(first.x())
                                        .arg(first.y())
                                        .arg(grid->horizontalScrollBar()->value())),
                         __FILE__, __LINE__);
        return shown;
    }
    // Clicks the part of a race's right lane that shows: the column is wider than the room left.
    void clickRightLane(FlexGrid* grid, int row) {
        // Intersects the cell with the viewport and clicks the centre of the visible part, because
        // the cell's own centre may lie outside the viewport.
        const QRect shown = grid->visualRect(grid->model()->index(row, 3)) & grid->viewport()->rect();
        QVERIFY(!shown.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, shown.center());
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
        // Flushes deferred deletes so the unloaded form is gone before the session is checked.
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
        // With no event chosen, Up is disabled and the grid holds no races.
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));
    }

    void everyCommandWantsAnEvent() {
        openForm();
        // Each of the three commands shows the must-select message once; an Ok answer is queued
        // before each click.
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
        // Renumber and Save on an event with no races are each refused with their own message.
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
        // The message names R1, the division that got no races, while ring 2's four teams give six
        // round-robin races.
        expect({QString(sm::DivisionsWithoutRaces).arg(QString("R1"))});
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));
        QCOMPARE(codes(form->flgRS2).size(), 6);
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdReNum, Qt::LeftButton);
        // Renumbering a built schedule shows no message.
        expect({});
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        expect({QString(sm::Saved)});
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM RS WHERE eventnum = ?"), {TwoRings}).toInt(),
                 6);

        // In two rings a move waits for a grid to be clicked; then it acts on that grid.
        const QStringList before = codes(form->flgRS2);
        const QString first = form->flgRS2->grid().TextMatrix(0, 2);
        // Before any grid is clicked, Down moves nothing: the first race stays in row 0.
        QTest::mouseClick(form->cmdDown, Qt::LeftButton);
        QCOMPARE(form->flgRS2->grid().TextMatrix(0, 2), first);
        // Clicks the centre of row 0's column 2 in ring 2's grid, which makes that grid the active
        // one.
        QTest::mouseClick(form->flgRS2->viewport(), Qt::LeftButton, {},
                          form->flgRS2->visualRect(form->flgRS2->model()->index(0, 2)).center());
        QVERIFY(form->RS2Active());
        QTest::mouseClick(form->cmdDown, Qt::LeftButton);
        // Down now moves the race from row 0 to row 1 of ring 2's grid.
        QCOMPARE(form->flgRS2->grid().TextMatrix(1, 2), first);
    }

    // A click on a race and Up and Down keep the race and the first column (race number,
    // division, left lane) in view, in either layout, also after renumbering and loading another
    // event.
    void aMovedRaceStaysInViewWithTheFirstColumn_data() {
        QTest::addColumn<bool>("twoRings");
        QTest::newRow("one ring") << false;
        QTest::newRow("two rings") << true;
    }
    void aMovedRaceStaysInViewWithTheFirstColumn() {
        QFETCH(bool, twoRings);
        const QString event = twoRings ? TwoRings : OneRing;
        const QString other = twoRings ? OneRing : TwoRings;
        // Ring 2's division of the two-ring event, or the one-ring event's division.
        const int division = twoRings ? 2 : 1;
        // Forty races are more than the grid shows at once, so moving down has to scroll
        // vertically.
        const int races = 40;
        addSavedRaces(event, division, races);
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, event));
        FlexGrid* grid = twoRings ? form->flgRS2 : form->flgRS;
        // All forty saved races load as forty grid rows.
        QCOMPARE(grid->grid().Rows(), races);
        // Clicking the wide right lane could pull the view sideways; inView requires column 0 to
        // stay at the left edge.
        clickRightLane(grid, 0);
        QVERIFY(inView(grid, 0, "clicked"));
        for (int row = 1; row < races; ++row) {
            QTest::mouseClick(form->cmdDown, Qt::LeftButton);
            QCOMPARE(grid->grid().RowSel(), row);
            QVERIFY(inView(grid, row, "moved down"));
        }
        // After the loop row 39 is selected; four Up presses select rows 38 down to 35.
        for (int row = races - 2; row >= races - 5; --row) {
            QTest::mouseClick(form->cmdUp, Qt::LeftButton);
            QVERIFY(inView(grid, row, "moved up"));
        }
        QTest::mouseClick(form->cmdReNum, Qt::LeftButton);
        // After renumbering, the top shown row must have its first column whole in view.
        QVERIFY(inView(grid, grid->grid().TopRow(), "renumbered"));
        // Choosing the other event and then this one again reloads the grid, which again has to
        // start with the first column in view.
        QVERIFY(chooseListItem(form->cboEventNum, other));
        QVERIFY(chooseListItem(form->cboEventNum, event));
        QVERIFY(inView(grid, grid->grid().TopRow(), "loaded again"));
        expect({});
    }

    // A user without a mouse picks a race with the arrow keys and moves it with the move
    // buttons, reached by Tab and pressed with the space bar.
    void theKeyboardAloneMovesARace_data() {
        QTest::addColumn<bool>("twoRings");
        QTest::newRow("one ring") << false;
        QTest::newRow("two rings, ring 2") << true;
    }
    void theKeyboardAloneMovesARace() {
        QFETCH(bool, twoRings);
        const QString event = twoRings ? TwoRings : OneRing;
        addSavedRaces(event, twoRings ? 2 : 1, 12);
        // In two rings the division of ring 1 also gets races, so both grids hold races.
        if (twoRings)
            addSavedRaces(event, 1, 12);
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, event));
        // Keyboard focus needs an active window, so the test waits for it before putting focus on
        // the grid.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        FlexGrid* grid = twoRings ? form->flgRS2 : form->flgRS;
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        // Focus alone leaves the move buttons disabled; the Down arrow chooses a race and enables
        // Up and Down.
        QVERIFY(!form->cmdDown->isEnabled());
        QTest::keyClick(grid, Qt::Key_Down);
        const int row = grid->grid().RowSel();
        const QString race = grid->grid().TextMatrix(row, 2);
        QVERIFY(form->cmdUp->isEnabled());
        QVERIFY(form->cmdDown->isEnabled());
        bool reached = false;
        // Tabs at most 12 times looking for the Down button, so a broken tab order fails instead
        // of looping.
        for (int i = 0; i < 12 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = QApplication::focusWidget() == form->cmdDown;
        }
        QVERIFY(reached);
        QTest::keyClick(form->cmdDown, Qt::Key_Space);
        // QTRY_COMPARE waits because the space-bar press may take effect only after events are
        // processed.
        QTRY_COMPARE(grid->grid().RowSel(), row + 1);
        QCOMPARE(grid->grid().TextMatrix(row + 1, 2), race);
        expect({});
    }

    // An event deleted in another window while it stands chosen here counts as none chosen:
    // nothing is built or saved and the program goes on.
    void anEventDeletedElsewhereIsNoneChosen() {
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, OneRing));
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        expect({});
        QVERIFY(!schedule::gridEmpty(form->flgRS->grid()));
        // Deletes the event from the database while the form still lists and shows it.
        master().execute(QString("DELETE FROM Tournys WHERE eventnum = ?"), {OneRing});
        for (QPushButton* b : {form->cmdSave, form->cmdCreateRS}) {
            script->answer(Answer::Ok);
            QTest::mouseClick(b, Qt::LeftButton);
            expect({QString(sm::MustSelectEvent)});
        }
        // Nothing was saved under any event.
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM RS")).toInt(), 0);
        // Chosen again from the list filled before, it is refused and leaves the list.
        QVERIFY(chooseListItem(form->cboEventNum, TwoRings));
        script->answer(Answer::Ok);
        QVERIFY(chooseListItem(form->cboEventNum, OneRing));
        expect({QString(sm::MustSelectEvent)});
        // The refused event leaves the combo text empty and is removed from the list.
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(form->cboEventNum->findText(OneRing, Qt::MatchStartsWith), -1);
    }

    // Each shown grid is one stop of the tab order, ring 2's included: Tab and Shift+Tab reach
    // the controls beside it, the arrows move the race selection, nothing scrolls sideways.
    void tabLeavesEachGrid_data() {
        QTest::addColumn<bool>("twoRings");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        // The arrows below choose a race, which opens the move buttons: they follow the grids.
        QTest::newRow("one ring") << false << "flgRS"
                                  << "cmdUp"
                                  << "chkShowAll";
        QTest::newRow("two rings, ring 1") << true << "flgRS"
                                           << "flgRS2"
                                           << "chkShowAll";
        QTest::newRow("two rings, ring 2") << true << "flgRS2"
                                           << "cmdUp"
                                           << "flgRS";
    }
    void tabLeavesEachGrid() {
        QFETCH(bool, twoRings);
        QFETCH(QString, grid);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        const QString event = twoRings ? TwoRings : OneRing;
        addSavedRaces(event, twoRings ? 2 : 1, 30);
        if (twoRings)
            addSavedRaces(event, 1, 30);
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, event));
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Looks the grid up by its object name from the data row.
        auto* start = form->findChild<FlexGrid*>(grid);
        QVERIFY(start);
        // Empty when no widget has focus.
        const auto focusName = [] {
            QWidget* w = QApplication::focusWidget();
            return w ? w->objectName() : QString();
        };
        const auto intoGrid = [&] {
            start->setFocus();
            QTRY_COMPARE(focusName(), grid);
        };
        // The grid's horizontal bar, which must stay at 0 through every key press below.
        QScrollBar* sideways = start->horizontalScrollBar();

        intoGrid();
        const int row = start->grid().RowSel();
        QTest::keyClick(start, Qt::Key_Down);
        QTest::keyClick(start, Qt::Key_Down);
        QCOMPARE(start->grid().RowSel(), row + 2);
        QTest::keyClick(start, Qt::Key_Up);
        QCOMPARE(start->grid().RowSel(), row + 1);
        // Eight Right presses neither change the selected row nor scroll sideways.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(start, Qt::Key_Right);
        QCOMPARE(start->grid().RowSel(), row + 1);
        QCOMPARE(sideways->value(), 0);

        QTest::keyClick(start, Qt::Key_Tab);
        QTRY_COMPARE(focusName(), next);
        intoGrid();
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(focusName(), previous);
        QCOMPARE(sideways->value(), 0);
        // From the event list the keyboard reaches every shown grid in turn.
        form->cboEventNum->setFocus();
        QTRY_COMPARE(focusName(), QString("cboEventNum"));
        QStringList reached;
        // Four Tabs from the event list must land on this grid at some point.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << focusName();
        }
        QVERIFY2(reached.contains(grid), qPrintable(reached.join(", ")));
    }

    void savedRacesOfAGoneDivisionAreNamed() {
        // Race 2 belongs to division 7, which has no division row; loading names it as R7 and
        // leaves only the R1 race in the grid.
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
        // Makes row 1 of the three-team template of ftype 0 pit entry 3 against entry 3, which
        // Create has to refuse.
        master().execute(QString("UPDATE rslayout SET leftentry = '3', rightentry = '3' "
                                 "WHERE ftype = 0 AND numteams = 3 AND roworder = 1"));
        openForm();
        QVERIFY(chooseListItem(form->cboEventNum, OneRing));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QCOMPARE(script->messages().size(), 1);
        // Only the start of the one message is compared, against the first line of
        // TemplateRefused.
        QVERIFY(script->messages()[0].startsWith(QString(sm::TemplateRefused).section(u'\n', 0, 0)));
        script->clear();
        // The refused template leaves the grid empty.
        QVERIFY(schedule::gridEmpty(form->flgRS->grid()));
    }
};

QTEST_MAIN(RacingScheduleFormTest)
#include "frmrs_guitest.moc"
