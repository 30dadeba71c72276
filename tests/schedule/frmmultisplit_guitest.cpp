/*
 * Tests the multibreed and veterans split dialog that frmRS raises when Create builds a schedule
 * for a first day with a division running over both days. init builds two events on consecutive
 * dates, a regular division of three teams and a multibreed division of four on the first day.
 * Each test opens frmRS, chooses the first day and queues an answer for the dialog through
 * fixtures::splitAt before clicking Create. That answer gives the 0-based row of the first race
 * for the second day, or -1 for none, the way the dialog is left and optional checks run while it
 * is open. Results are read from both sides: the races carried into the second day's rows in the
 * database and the races left in the window's grids.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "SplitDialog.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/SplitRules.h"
#include "schedule/frmMultiSplit.h"
#include "schedule/frmRS.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using dialogs::Answer;
using fixtures::SplitPress;
namespace sm = msg::schedule;

namespace {

// Shortcut to the program's global master connection, used both by the fixtures and by the direct
// SQL in the tests.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Event numbers of the two days; only Day1 gets divisions and teams, while Day2 receives the
// carried races.
const QString Day1 = QString("20261211");
const QString Day2 = QString("20261212");

} // namespace

// The split dialog as generation in the Racing Schedule window shows it: a first day running
// its multibreed class over both days, with a regular round robin of three teams and a
// multibreed double elimination of four (six races).
class MultiSplitFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmRS> form;

    // Checks the message boxes shown so far against the given texts, then clears the script so the
    // next check starts from nothing.
    void expect(const QStringList& texts) {
        QVERIFY(checkBoxes(texts));
        script->clear();
    }
    // Division code of each race in a grid, taken from field 1 of each race, such as M1 or R1.
    QStringList codes(FlexGrid* grid) const {
        QStringList out;
        for (const schedule::Race& r : schedule::races(grid->grid()))
            out << r[1];
        return out;
    }
    void openAndChoose(const QString& event) {
        form = new frmRS;
        form->Load();
        form->Show();
        QVERIFY(chooseListItem(form->cboEventNum, event));
    }
    void create() { QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton); }
    // First pipe-separated field of each row carriedRows returns for Day2, which is that race's
    // number.
    QStringList carriedNumbers() {
        QStringList out;
        for (const QString& row : fixtures::carriedRows(master(), Day2))
            out << row.section(u'|', 0, 0);
        return out;
    }

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(master());
        const QDate today = QDate::currentDate();
        fixtures::addEvent(master(), Day1, today, {true, true, false, false});
        // The second day is a plain event dated one day after the first.
        fixtures::addEvent(master(), Day2, today.addDays(1));
        fixtures::setOverBoth(master(), Day1, 1);
        fixtures::setDivisionCounts(master(), Day1, 1, 1, 1, 0, 0);
        fixtures::addDivision(master(), Day1, {0, 1, true});
        fixtures::addDivision(master(), Day1, {1, 1, false, true, false, 0, 1, 1});
        // Three teams for the class 0 division and four for the class 1 division give the
        // three-team round robin and the six-race double elimination.
        for (int i = 1; i <= 3; ++i)
            fixtures::addTeam(master(), Day1, QString("r%1").arg(i), 0, 20 + i, 1);
        for (int i = 1; i <= 4; ++i)
            fixtures::addTeam(master(), Day1, QString("m%1").arg(i), 1, 20 + i, 1);
    }

    void cleanup() {
        if (form)
            form->Unload();
        // Flushes deferred deletes so the unloaded form is destroyed before the session is closed
        // and checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // The dialog's texts, its list of the division's races, and a split at the clicked row.
    void showsTheDivisionAndSplitsAtTheClickedRow() {
        openAndChoose(Day1);
        QStringList listed;
        // Row 3, counted from 0, is race 4, so races 4 to 6 go to the second day; the lambda
        // checks the dialog's texts while it is open and copies its race list out.
        script->answerDialog(fixtures::splitAt(3, SplitPress::Select, [&](frmMultiSplit& d) {
            QCOMPARE(d.objectName(), QString("frmMultiSplit"));
            QCOMPARE(d.windowTitle(), QString("Multibreed Split"));
            QCOMPARE(d.fraMultiSplit->title(), QString("Select Multibreed Split"));
            QCOMPARE(d.lblMultiSplit->text(), QString(sm::SplitInstructions[1]));
            QCOMPARE(d.flgRS->toolTip(), QString("Click tp pick the first race for the second day."));
            QCOMPARE(d.cmdSelect->text(), QString("&Select"));
            QCOMPARE(d.cmdSelect->toolTip(), QString("Click to save your selection."));
            QCOMPARE(d.cmdClose->text(), QString("&Close"));
            QCOMPARE(d.cmdClose->toolTip(), QString("Click to cancel you selection."));
            QCOMPARE(d.lblclass->text(), QString("1"));
            QCOMPARE(d.lblRing->text(), QString("1"));
            QVERIFY(d.lblclass->isHidden() && d.lblRing->isHidden());
            QVERIFY(d.isModal());
            QCOMPARE(d.flgRS->grid().Cols(), schedule::SplitCols);
            listed = fixtures::splitList(d);
        }));
        create();
        expect({});
        // The queued dialog answer has been used up.
        QCOMPARE(script->pending(), 0);
        QCOMPARE(listed.size(), 6);
        // Each listed race starts with its 1-based position and the M1 code.
        for (int i = 0; i < listed.size(); ++i)
            QVERIFY2(listed[i].startsWith(QString::number(i + 1) + QString("|M1|")), qPrintable(listed[i]));
        // Races 4, 5 and 6 of the list went to the next day; the window shows the rest, renumbered.
        QCOMPARE(carriedNumbers(), (QStringList{QString("4"), QString("5"), QString("6")}));
        // Fields 5 to 8 of the first carried row, compared as one pipe-joined string.
        QCOMPARE(fixtures::carriedRows(master(), Day2)[0].section(u'|', 5, 8), QString("4|l1|l2|1"));
        // Six multibreed races minus the three carried leave three M1 races beside the three
        // regular R1 races.
        QCOMPARE(codes(form->flgRS).count(QString("M1")), 3);
        QCOMPARE(codes(form->flgRS).count(QString("R1")), 3);
        const auto left = schedule::races(form->flgRS->grid());
        // The races left are renumbered from 1 with no gaps.
        for (size_t i = 0; i < left.size(); ++i)
            QCOMPARE(left[i][0], QString::number(i + 1));
    }

    void aDoubleClickSplitsAtThatRow() {
        openAndChoose(Day1);
        // Double-clicking row 5 carries only race 6 and leaves five M1 races on the first day.
        script->answerDialog(fixtures::splitAt(5, SplitPress::DoubleClick));
        create();
        expect({});
        QCOMPARE(carriedNumbers(), QStringList{QString("6")});
        QCOMPARE(codes(form->flgRS).count(QString("M1")), 5);
    }

    void selectWithoutMovingTakesTheWholeDivision() {
        openAndChoose(Day1);
        // -1 leaves no row selected; Select then carries all six races, and only the three R1
        // races remain in the window.
        script->answerDialog(fixtures::splitAt(-1));
        create();
        expect({});
        QCOMPARE(carriedNumbers(), (QStringList{QString("1"), QString("2"), QString("3"), QString("4"),
                                                QString("5"), QString("6")}));
        QCOMPARE(codes(form->flgRS), (QStringList{QString("R1"), QString("R1"), QString("R1")}));
    }

    // Close and the close box keep an earlier split's rows and every race.
    void closeLeavesTheSplitAsItWas() {
        // A race already carried by an earlier split, number 5; neither way of closing may remove
        // it.
        fixtures::addCarriedRace(master(), Day2,
                                 {5, 1, 1, QString("earlier"), QString("split"), 0, {}, {}, 1});
        openAndChoose(Day1);
        for (SplitPress press : {SplitPress::Close, SplitPress::CloseBox}) {
            script->answerDialog(fixtures::splitAt(2, press));
            create();
            expect({});
            QCOMPARE(carriedNumbers(), QStringList{QString("5")});
            // Both closings keep all nine races in the grid: three regular and six multibreed.
            QCOMPARE(codes(form->flgRS).size(), 9);
        }
    }

    // Without a next-day event the organiser is told once, and no dialog comes up.
    void noNextDayEventIsToldOnceBeforeAnyDialog() {
        // The over-both setting moves to class 3 and a two-team veterans division is added, then
        // the second day's event is deleted.
        fixtures::setOverBoth(master(), Day1, 3);
        master().execute(QString("UPDATE Tournys SET vetsdiv = 1 WHERE eventnum = ?"), {Day1});
        fixtures::setDivisionCounts(master(), Day1, 1, 1, 1, 0, 1);
        fixtures::addDivision(master(), Day1, {3, 1, true});
        fixtures::addTeam(master(), Day1, QString("v1"), 3, 20, 1);
        fixtures::addTeam(master(), Day1, QString("v2"), 3, 21, 1);
        master().execute(QString("DELETE FROM Tournys WHERE eventnum = ?"), {Day2});
        openAndChoose(Day1);
        script->answer(Answer::Ok);
        create();
        // Only the one message box is shown, and no split dialog.
        QCOMPARE(script->shown().size(), 1);
        expect({QString(sm::NoNextDayEvent)});
        // Nothing is split off: 3 regular, 6 multibreed and 1 veterans race make the 10 races
        // left.
        QCOMPARE(codes(form->flgRS).size(), 10);
    }

    // Veterans over both days while open is not: the veterans dialog comes up with its own texts.
    void veteransHaveTheirOwnTexts() {
        // Veterans run over both days while multibreed does not, so the veterans division is the
        // one offered for splitting.
        master().execute(
            QString("UPDATE Tournys SET multioverboth = 0, vetsoverboth = 1, vetsdiv = 1 WHERE eventnum = ?"),
            {Day1});
        fixtures::setDivisionCounts(master(), Day1, 1, 1, 1, 0, 1);
        fixtures::addDivision(master(), Day1, {3, 1, true});
        fixtures::addTeam(master(), Day1, QString("v1"), 3, 20, 1);
        fixtures::addTeam(master(), Day1, QString("v2"), 3, 21, 1);
        openAndChoose(Day1);
        // Row 0 of the one-race veterans list carries that single race to the second day.
        script->answerDialog(fixtures::splitAt(0, SplitPress::Select, [](frmMultiSplit& d) {
            QCOMPARE(d.windowTitle(), QString("Veterans Split"));
            QCOMPARE(d.fraMultiSplit->title(), QString("Select Verterans Split"));
            QCOMPARE(d.lblMultiSplit->text(), QString(sm::SplitInstructions[3]));
            QCOMPARE(d.lblclass->text(), QString("3"));
            QCOMPARE(fixtures::splitList(d).size(), 1);
        }));
        create();
        expect({});
        QCOMPARE(fixtures::carriedRows(master(), Day2),
                 QStringList{QString("1|3|1|Rockets ~ v1|Rockets ~ v2|0|NULL|NULL|1")});
        // The carried veterans race is not also left in the window's grid.
        QVERIFY(!codes(form->flgRS).contains(QString("V1")));
    }

    // In two rings the division's races are listed from, and taken out of, its ring's grid.
    void twoRingsSplitTheDivisionsRing() {
        fixtures::setDivisionCounts(master(), Day1, 2, 1, 1, 0, 0);
        // The class 1 division moves to ring 2, so its races fill the second grid and are split
        // from there.
        master().execute(QString("UPDATE Divisions SET ring = 2 WHERE eventnum = ? AND class = 1"), {Day1});
        openAndChoose(Day1);
        QVERIFY(form->twoRings());
        script->answerDialog(fixtures::splitAt(
            4, SplitPress::Select, [](frmMultiSplit& d) { QCOMPARE(d.lblRing->text(), QString("2")); }));
        create();
        expect({});
        // A split at row 4 carries races 5 and 6, each with ring 2 in its last field.
        QCOMPARE(carriedNumbers(), (QStringList{QString("5"), QString("6")}));
        for (const QString& row : fixtures::carriedRows(master(), Day2))
            QVERIFY(row.endsWith(QString("|2")));
        // Ring 2 keeps four multibreed races and ring 1 the three regular ones.
        QCOMPARE(codes(form->flgRS2).size(), 4);
        QCOMPARE(codes(form->flgRS).size(), 3);
    }

    // The wheel scrolls the list once the pointer has been over it; the frame and the instruction
    // keep that, a button or the window's margin end it.
    void theWheelFollowsThePointer() {
        openAndChoose(Day1);
        script->answerDialog(fixtures::splitAt(-1, SplitPress::Close, [](frmMultiSplit& d) {
            // Sends a synthetic mouse move at (2, 2) inside the widget, as a pointer passing over
            // it would.
            auto moveOver = [](QWidget* w) {
                QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(w, &move);
            };
            QVERIFY(!d.mouseOverGrid());
            // The viewport is the widget that receives the grid's mouse events.
            moveOver(d.flgRS->viewport());
            QVERIFY(d.mouseOverGrid());
            moveOver(d.lblMultiSplit);
            moveOver(d.fraMultiSplit);
            QVERIFY(d.mouseOverGrid());
            moveOver(d.cmdSelect);
            QVERIFY(!d.mouseOverGrid());
            moveOver(d.flgRS->viewport());
            moveOver(&d);
            QVERIFY(!d.mouseOverGrid());
        }));
        // Close ends the dialog after the checks, so nothing is split and no message box is
        // expected.
        create();
        expect({});
    }
};

QTEST_MAIN(MultiSplitFormTest)
#include "frmmultisplit_guitest.moc"
