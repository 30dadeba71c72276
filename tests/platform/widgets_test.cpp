/*
 * Exercises the form widgets through their public calls, Qt's own calls and simulated keys and
 * mouse clicks, checking what each one shows and which change events it raises. MaskedBox cases
 * check that the text keeps every literal of its mask. ListCombo cases count clicked signals
 * across choices made from code, user keys and refills. FlexGridModel cases check row and column
 * rules, addressing, selection events and sorting, and FlexGrid cases check that the view and its
 * model stay in step. DateBox cases type key scripts into a live window and compare the dates the
 * box commits, the date it ends on and any message shown.
 */
#include "TypedKeys.h"
#include "platform/AppError.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "platform/widgets/WidgetMessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------------------
// MaskedBox

TEST(MaskedBox, TextKeepsTheWholePattern) {
    struct Case {
        const char* mask;
        QString set;      // text put in from code
        QString expected; // Text() afterwards
    };
    // Each '#' is one place, shown as a space while empty, and every other mask character stays
    // where it is; for example the empty text under "(###)###-####" reads back as "(", three
    // spaces, ")", three spaces, "-" and four spaces. Blanks put in from code are kept where they
    // fall, and an empty mask takes text as it comes.
    const Case cases[] = {
        {"(###)###-####", "", "(   )   -    "},
        {"(###)###-####", "(613)555-1234", "(613)555-1234"},
        {"(###)###-####", "(613)   -    ", "(613)   -    "},
        {"(###)###-####", "(6 3)5 5-12 4", "(6 3)5 5-12 4"},
        {"(###) ###-####", "", "(   )    -    "},
        {"######", "", "      "},
        {"######", "  1234", "  1234"},
        {"##\"", "", "  \""},
        {"##\"", " 8\"", " 8\""},
        {"##\"", "12\"", "12\""},
        {"", "free text", "free text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask + std::string(" <- ") + c.set.toStdString());
        MaskedBox box;
        box.setMask(c.mask);
        box.setText(c.set);
        EXPECT_EQ(box.Text(), c.expected);
        EXPECT_EQ(box.text(), c.expected); // read as the forms read it
        EXPECT_EQ(box.Mask(), c.mask);
    }
}

TEST(MaskedBox, TypingFillsPlacesAndClearingRestoresBlanks) {
    MaskedBox box;
    box.setMask("(###)###-####");
    // Typing starts at the first place: the literal "(" is passed over, so "613" fills the three
    // places inside the brackets.
    box.setCursorPosition(0);
    QTest::keyClicks(&box, "613");
    EXPECT_EQ(box.Text(), "(613)   -    ");
    // The letter is refused by a digit place and leaves no mark, so the 5 lands in the first place
    // after ")".
    QTest::keyClicks(&box, "x5");
    EXPECT_EQ(box.Text(), "(613)5  -    ");

    // Clear empties the places but keeps the literals.
    box.Clear();
    EXPECT_EQ(box.Text(), "(   )   -    ");

    // The clear-form way: mask off, text emptied, mask on again.
    box.setText("(613)555-1234");
    // With the mask gone the literals are plain text, so the emptied text reads back as an empty
    // string; putting the mask back shows its blank pattern again.
    box.setMask("");
    box.setText("");
    EXPECT_EQ(box.Text(), "");
    box.setMask("(###)###-####");
    EXPECT_EQ(box.Text(), "(   )   -    ");
}

// ---------------------------------------------------------------------------------------
// ListCombo

class ListComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test counts clicked signals in this one counter, and the tests reset it before the
        // action they check.
        QObject::connect(&combo, &ListCombo::clicked, [this] { ++clicks; });
    }
    // Empties the list through Clear before adding, so each test starts from exactly these items.
    void fill(const QStringList& items) {
        combo.Clear();
        for (const QString& item : items)
            combo.AddItem(item);
    }
    ListCombo combo;
    int clicks = 0;
};

TEST_F(ListComboTest, ClicksOncePerChoiceAndNeverOnRefill) {
    struct Step {
        const char* name;
        std::function<void(ListCombo&)> act;
        int clicks;
        int index;
    };
    // Steps run in order on the same combo, so each expected index follows from the step before:
    // after "add while chosen" the list is a b c d with c at 2; removing a moves c to 1 without a
    // click; removing c leaves b d with nothing chosen; "d" is then found at 1. Only a real change
    // of choice clicks, whether it comes from code, Qt's setCurrentIndex or the Down key; adding,
    // removing, refilling, choosing the same index, choosing -1 and unknown text do not.
    const Step steps[] = {
        {"fill an empty list", [](ListCombo& c) { c.AddItem("a"), c.AddItem("b"), c.AddItem("c"); }, 0, -1},
        {"choose from code", [](ListCombo& c) { c.setListIndex(1); }, 1, 1},
        {"choose the same again", [](ListCombo& c) { c.setListIndex(1); }, 0, 1},
        {"choose through Qt", [](ListCombo& c) { c.setCurrentIndex(2); }, 1, 2},
        {"add while chosen", [](ListCombo& c) { c.AddItem("d"); }, 0, 2},
        {"remove an item above", [](ListCombo& c) { c.removeItem(0); }, 0, 1},
        {"remove the chosen item", [](ListCombo& c) { c.removeItem(1); }, 0, -1},
        {"choose by text", [](ListCombo& c) { c.setText("d"); }, 1, 1},
        {"choose nothing", [](ListCombo& c) { c.setListIndex(-1); }, 0, -1},
        {"text no item has", [](ListCombo& c) { c.setText("zz"); }, 0, -1},
        {"refill", [](ListCombo& c) { c.Clear(), c.addItem("x"), c.AddItem("y"); }, 0, -1},
        {"user presses Down", [](ListCombo& c) { QTest::keyClick(&c, Qt::Key_Down); }, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Reset for each step so the count covers only that step's action.
        clicks = 0;
        s.act(combo);
        EXPECT_EQ(clicks, s.clicks);
        EXPECT_EQ(combo.ListIndex(), s.index);
    }
}

// The user taking the chosen item again from the drop-down clicks only in a list that asks for
// it; moving the choice afterwards clicks once per change either way.
TEST_F(ListComboTest, TheChosenItemTakenAgainClicksWhenAsked) {
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeating list" : "plain list");
        // The same combo serves both passes; fill clears the items left by the first pass.
        combo.setRepeatClicks(repeat);
        fill({"a", "b", "c"});
        // Shown so the drop-down can open and take keys.
        combo.show();
        combo.setListIndex(1);
        // Choosing 1 from code has clicked once; that click is dropped so only the re-take is
        // counted.
        clicks = 0;
        combo.showPopup();
        // Return in the open drop-down takes the item already chosen, index 1, again.
        QTest::keyClick(combo.view(), Qt::Key_Return);
        EXPECT_EQ(clicks, repeat ? 1 : 0);
        EXPECT_EQ(combo.ListIndex(), 1);
        // Lets the events left by the closing drop-down run before keys go to the combo itself.
        QCoreApplication::processEvents();
        clicks = 0;
        QTest::keyClick(&combo, Qt::Key_Down);
        QTest::keyClick(&combo, Qt::Key_Up);
        // Down moves 1 to 2 and Up moves back to 1: two real changes, one click each, in both
        // kinds of list.
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(combo.ListIndex(), 1);
        combo.hide();
    }
}

TEST_F(ListComboTest, HandlerSeesTheChosenItem) {
    fill({"1 - One", "2 - Two"});
    QString seen;
    // Connected after the counting connection from SetUp; the check shows Text already gives the
    // new item while clicked is being handled.
    QObject::connect(&combo, &ListCombo::clicked, [&] { seen = combo.Text(); });
    combo.setListIndex(1);
    EXPECT_EQ(seen, "2 - Two");
}

TEST_F(ListComboTest, SortedListOrdersByTextIgnoringCase) {
    // Sorting is switched on before filling, so each item is placed as it is added.
    combo.setSorted(true);
    fill({"b", "C", "a", "B"});
    EXPECT_EQ(combo.ListCount(), 4);
    QStringList items;
    for (int i = 0; i < combo.ListCount(); ++i)
        items << combo.List(i);
    // Case is ignored, and "b", added before "B", stays ahead of it, so texts equal but for case
    // keep their order of adding.
    EXPECT_EQ(items, QStringList({"a", "b", "B", "C"}));
    // Indexes outside 0 to ListCount()-1 give an empty string rather than failing.
    EXPECT_EQ(combo.List(4), "");
    EXPECT_EQ(combo.List(-1), "");
    // Filling a sorted list raises no click.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ListComboTest, EditableListTextIsWhatStandsInTheBox) {
    combo.setEditable(true);
    fill({"12345678 - Spring"});
    // Adding an item to an editable list leaves the box empty and nothing chosen.
    EXPECT_EQ(combo.Text(), "");
    combo.setListIndex(0);
    EXPECT_EQ(clicks, 1);
    combo.setText("12345678"); // the bare number, as the form puts it
    EXPECT_EQ(combo.Text(), "12345678");
    // Text that matches no item whole, even one that starts with it, stands in the box and
    // unchooses the list without a click.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks, 1);
    combo.setListIndex(0); // choosing the item again is a change
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(combo.Text(), "12345678 - Spring");
    combo.setText("typed");
    fill({"x"}); // a refill empties the box and chooses nothing
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks, 2);
}

// ---------------------------------------------------------------------------------------
// FlexGrid

FlexGridModel& plainGrid(FlexGridModel& g, int rows, int cols) {
    // Fixed rows and columns are zeroed first, so every row and column of the grid is an ordinary
    // cell; the grid is returned for chaining.
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(rows);
    g.setCols(cols);
    return g;
}

TEST(FlexGridModel, KeepsOneRowBelowTheFixedRows) {
    FlexGridModel g;
    plainGrid(g, 2, 3);
    g.setTextMatrix(0, 0, "a");
    g.setTextMatrix(1, 0, "b");
    // Removing row 0 of two leaves "b" at row 0; the next removal would leave no row, so it throws
    // an AppError carrying ErrLastRow.
    g.RemoveItem(0);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), "b");
    try {
        g.RemoveItem(0);
        FAIL() << "the last row went";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), FlexGridModel::ErrLastRow);
    }
    // Asking for no rows fails the same way.
    EXPECT_THROW(g.setRows(0), AppError);
    g.Clear(); // the empty grid: one row of blank cells
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), "");
}

TEST(FlexGridModel, ShapeAndAddressing) {
    FlexGridModel g; // two rows and columns, one of each fixed, like a new grid
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.Row(), 1);
    // With only the fixed heading row left, the current row falls back to 0.
    g.setRows(1); // headings only
    EXPECT_EQ(g.Row(), 0);
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setCols(7);
    g.setRows(3);
    // Cells are also numbered row by row across all columns: with 7 columns, 17 is row 2 (2 × 7 =
    // 14) plus column 3.
    g.setTextArray(17, "x");
    EXPECT_EQ(g.TextMatrix(2, 3), "x");
    // The tab-separated text fills row 1 from column 0 and the rows below move down, so the "x" at
    // (2, 3) is now at (3, 3).
    g.AddItem("a\tb\tc", 1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 1), "b");
    EXPECT_EQ(g.TextMatrix(3, 3), "x");
    // Row 4 of 4 rows and column 7 of 7 columns lie past the end and throw.
    EXPECT_THROW(g.TextMatrix(4, 0), AppError);
    EXPECT_THROW(g.setCol(7), AppError);
}

TEST(FlexGridModel, SelectionFromCodeRaisesSelChange) {
    FlexGridModel g;
    plainGrid(g, 5, 4);
    int selChanges = 0, rowColChanges = 0;
    QObject::connect(&g, &FlexGridModel::SelChange, [&] { ++selChanges; });
    QObject::connect(&g, &FlexGridModel::RowColChange, [&] { ++rowColChanges; });
    g.select(1, 1, 3, 2); // the current cell stays (1, 1): no RowColChange
    g.setRow(2);          // the current row is also the selected row again
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 2);
    g.setColSel(3);
    g.setColSel(3); // no change, no event
    // Three SelChange events: the select call, setRow (which also moves RowSel to 2) and the first
    // setColSel; only setRow moved the current cell.
    EXPECT_EQ(selChanges, 3);
    EXPECT_EQ(rowColChanges, 1);
    // TopRow is held between 0 and the last row, so 9 in a five-row grid becomes 4 and -1 becomes
    // 0.
    g.setTopRow(9);
    EXPECT_EQ(g.TopRow(), 4);
    g.setTopRow(-1);
    EXPECT_EQ(g.TopRow(), 0);
}

TEST(FlexGridModel, SortsRowsBelowTheHeadings) {
    struct Case {
        int order;
        QStringList expected;
    };
    // Every key is distinct, so each sorted row can be traced back to its first position.
    const QStringList keys = {"10", "9", "apple", "Banana", "2x", "banana"};
    // Generic order puts numbers first by value, then the rest without regard to case, with
    // "Banana" and "banana" keeping their entry order in both directions; string order compares by
    // character code, so digits and capitals come before lower case. In numeric order the keys
    // that are not numbers come first.
    const Case cases[] = {
        {FlexGridModel::SortGenericAscending, {"9", "10", "2x", "apple", "Banana", "banana"}},
        {FlexGridModel::SortGenericDescending, {"Banana", "banana", "apple", "2x", "10", "9"}},
        {FlexGridModel::SortNumericAscending, {"apple", "Banana", "banana", "2x", "9", "10"}},
        {FlexGridModel::SortStringAscending, {"10", "2x", "9", "Banana", "apple", "banana"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        FlexGridModel g;
        // One heading row stays above the keys: the default single fixed row is kept, and only the
        // fixed column is dropped.
        g.setRows(keys.size() + 1);
        g.setFixedCols(0);
        g.setTextMatrix(0, 0, "heading");
        for (int i = 0; i < keys.size(); ++i) {
            g.setTextMatrix(i + 1, 0, keys[i]);
            g.setTextMatrix(i + 1, 1, QString::number(i)); // the rest of the row moves along
            // Column 1 holds the key's first position as text and as a colour, to check that whole
            // rows move with their keys.
            g.setCellBackColor(i + 1, 1, QColor(i, 0, 0));
        }
        // The selection covers only column 0, the column whose keys the expected orders follow.
        g.select(1, 0, 1, 0);
        g.setSort(c.order);
        EXPECT_EQ(g.TextMatrix(0, 0), "heading");
        QStringList sorted;
        for (int r = 1; r < g.Rows(); ++r) {
            sorted << g.TextMatrix(r, 0);
            const int was = keys.indexOf(g.TextMatrix(r, 0));
            // Guards the position lookup, which is unambiguous only for keys that occur once.
            if (keys.count(g.TextMatrix(r, 0)) == 1) {
                EXPECT_EQ(g.TextMatrix(r, 1), QString::number(was));
                EXPECT_EQ(g.CellBackColor(r, 1), QColor(was, 0, 0));
            }
        }
        EXPECT_EQ(sorted, c.expected);
    }
}

TEST(FlexGrid, ViewFollowsTheModelAndTheUserMovesIt) {
    FlexGrid view;
    view.setObjectName("flgSearch");
    FlexGridModel& g = view.grid();
    // Setting the view's object name also names its model.
    EXPECT_EQ(g.objectName(), "flgSearch");
    plainGrid(g, 30, 3);
    g.setColWidth(0, 1500);
    // Widths are given in grid units, 15 to a pixel here: 1500 shows as 100 pixels.
    EXPECT_EQ(view.columnWidth(0), 100);
    view.resize(300, 200);
    view.show();

    g.select(2, 0, 2, 2);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 3);
    // The view's current index sits at (2, 2), the far end of the selected row.
    EXPECT_EQ(view.currentIndex(), g.index(2, 2));

    int selChanges = 0;
    QObject::connect(&g, &FlexGridModel::SelChange, [&] { ++selChanges; });
    const QRect cell = view.visualRect(g.index(4, 1));
    // A click in the centre of cell (4, 1) makes it both the current cell and the one-cell
    // selection.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_GE(selChanges, 1);
    // Down moves the current row on from 4 to 5.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 5);

    // A SelChange handler that narrows the user's selection to one row is shown so.
    QObject::connect(&g, &FlexGridModel::SelChange, [&g] {
        // Acts only when the selection differs, so its own setRow and setColSel calls, which raise
        // SelChange again, find nothing left to change and stop.
        if (g.RowSel() != g.Row() || g.ColSel() != 2) {
            g.setRow(g.RowSel());
            g.setColSel(2);
        }
    });
    // Shift+Down from row 5 stretches RowSel to 6; the handler then moves the current row to 6 and
    // ColSel to 2, and the view redraws to match.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 6);
    EXPECT_EQ(g.RowSel(), 6);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 2); // columns 1 and 2 of row 6

    // Row numbers are held fixed: after a row goes in at 0, row 6 is the row that was 5.
    g.AddItem("new", 0); // rows come in above: the current row keeps its number
    EXPECT_EQ(g.Row(), 6);
    EXPECT_EQ(view.currentIndex().row(), 6);

    g.setTopRow(6);
    // TopRow and the vertical scroll bar's value move each other, in both directions.
    EXPECT_EQ(view.verticalScrollBar()->value(), 6);
    view.verticalScrollBar()->setValue(3);
    EXPECT_EQ(g.TopRow(), 3);
}

// The grid is one stop of the tab order: Tab and Shift+Tab leave it for its neighbours, arrows
// move within it, and no key scrolls it sideways or walks into the columns past its edge.
TEST(FlexGrid, TabLeavesTheGridAndKeysNeverScrollSideways) {
    QWidget window;
    auto* before = new QLineEdit(&window);
    before->setObjectName("before");
    auto* view = new FlexGrid(&window);
    auto* after = new QLineEdit(&window);
    after->setObjectName("after");
    FlexGridModel& g = view->grid();
    // Seven columns with no fixed ones, of which the first four are narrowed below.
    plainGrid(g, 30, 7);
    g.setFixedRows(0);
    g.setFixedCols(0);
    for (int c = 0; c < 4; ++c)
        g.setColWidth(c, 900); // 60 pixels each; the three others stand past the edge
    before->setGeometry(0, 0, 100, 20);
    view->setGeometry(0, 30, 300, 200);
    after->setGeometry(0, 240, 100, 20);
    window.resize(320, 280);
    window.show();
    // Focus and Tab movement need this window to be the active one.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollBar* sideways = view->horizontalScrollBar();
    // The columns overflow the 300-pixel view, so a sideways scroll is possible.
    ASSERT_GT(sideways->maximum(), 0);

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        QWidget* focus; // where the focus ends
        int row, col;   // the grid's current cell afterwards
    };
    // Each case starts at cell (0, 0) in a focused grid with the scroll bar at 0. Tab and
    // Shift+Tab take the focus out and leave the cell alone; Down and Right move the cell; Right
    // pressed six times and End both stop at column 3, the last one standing wholly inside the
    // view (4 × 60 = 240 of 300 pixels).
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, {}, 1, after, 0, 0},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 1, before, 0, 0},
        {"Down", Qt::Key_Down, {}, 2, view, 2, 0},
        {"Right", Qt::Key_Right, {}, 2, view, 0, 2},
        {"Right past the last whole column", Qt::Key_Right, {}, 6, view, 0, 3},
        {"End", Qt::Key_End, {}, 1, view, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.select(0, 0, 0, 0);
        sideways->setValue(0);
        view->setFocus();
        ASSERT_TRUE(view->hasFocus());
        for (int i = 0; i < c.times; ++i)
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_EQ(g.Row(), c.row);
        EXPECT_EQ(g.Col(), c.col);
        // The horizontal scroll bar, reset to 0 above, must still be there.
        EXPECT_EQ(sideways->value(), 0);
    }
    // A cell standing partly past the edge, clicked, then moved from by the keys, still does
    // not scroll the grid sideways.
    g.select(0, 4, 0, 4);
    // Cell (0, 4) starts at pixel 240 and runs past the edge; Down from it moves to row 1 without
    // scrolling.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(sideways->value(), 0);
}

// ---------------------------------------------------------------------------------------
// DateBox

// A date box between two other controls of a window, as on a form, and what it tells.
struct DateBoxWindow {
    QWidget window;
    // Owned by the window through parenting and created in declaration order, which Qt also takes
    // as the tab order, so Tab from before lands in box.
    QLineEdit* before = new QLineEdit(&window);
    DateBox* box = new DateBox(&window);
    QLineEdit* after = new QLineEdit(&window);
    QList<QDate> told; // the dates the box said were chosen

    explicit DateBoxWindow(const QDate& shown) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        box->setDate(shown);
        // Each committed date is appended, so a case can check that a choice is told once and
        // dates passed on the way not at all.
        QObject::connect(box, &DateBox::dateCommitted, &window, [this](const QDate& d) { told << d; });
        window.show();
        window.activateWindow();
        // Every key script starts from the control before the box, so its first {Tab} enters the
        // box.
        before->setFocus(Qt::OtherFocusReason);
    }

    // Keys as a host presses them (fixtures::pressTypedKeys).
    static void press(const QString& keys) {
        // The fixture returns an empty string on success, or else a description of what went
        // wrong; a failed assertion ends only this call, not the test.
        const QString fault = fixtures::pressTypedKeys(keys);
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
};

// Joins the dates as ISO text so a mismatch prints readable dates.
std::string datesText(const QList<QDate>& dates) {
    QStringList out;
    for (const QDate& d : dates)
        out << d.toString(Qt::ISODate);
    return out.join(u' ').toStdString();
}

// Keys through the date box, from the control before it: the dates the box says were chosen (one
// per choice, none for the dates passed on the way) and the date it shows at the end. A date no
// calendar has is told ("told"), the date shown before the typing comes back, and the keyboard
// stays in the box.
TEST(DateBox, TellsEachDateChosenOnce) {
    // Every case starts from 11 December 2026, with the year field taking the first keys once the
    // box is entered.
    const QDate shown(2026, 12, 11);
    struct Case {
        const char* name;
        QString keys;
        QList<QDate> chosen;
        QDate end;
        // Set for the cases that expect the no-such-date message.
        bool told = false;
    };
    const QDate nov11(2027, 11, 11);
    // Worked steps: two Rights reach the day and two Ups make 11 into 13; Up on the year gives
    // 2027, then Down on month 12 and on day 11 gives 11 and 10; two Downs in the calendar move
    // two weeks, 11 to 25; Right moves one day. After a full year the Right is the one move to the
    // month, so "1105" fills month then day. An unfinished month gives way to the old 12, and
    // typing the day 4 that already stands raises no second tell.
    const Case cases[] = {
        {"typed, then Tab", "{Tab}2027-11-11{Tab}", {nov11}, nov11},
        {"typed as digits, then Return", "{Tab}20271111{Return}", {nov11}, nov11},
        {"nothing typed", "{Tab}{Tab}", {}, shown},
        {"stepped twice, then Tab",
         "{Tab}{Right}{Right}{Up}{Up}{Tab}",
         {QDate(2026, 12, 13)},
         QDate(2026, 12, 13)},
        {"Up, Right, Down, Right, Down",
         "{Tab}{Up}{Right}{Down}{Right}{Down}{Tab}",
         {QDate(2027, 11, 10)},
         QDate(2027, 11, 10)},
        {"Left from a full day to the month",
         "{Tab}2027-11-11{Left}5{Tab}",
         {QDate(2027, 5, 11)},
         QDate(2027, 5, 11)},
        {"Left at the year stays on it", "{Tab}{Left}2030{Tab}", {QDate(2030, 12, 11)}, QDate(2030, 12, 11)},
        {"Right after a full year is the step made",
         "{Tab}2027{Right}1105{Tab}",
         {QDate(2027, 11, 5)},
         QDate(2027, 11, 5)},
        {"calendar browsed, Return",
         "{Tab}{AltDown}{Down}{Down}{Return}{Tab}",
         {QDate(2026, 12, 25)},
         QDate(2026, 12, 25)},
        {"calendar browsed, Escape", "{Tab}{AltDown}{Down}{Down}{Escape}{Tab}", {}, shown},
        {"calendar by F4, chosen by F4",
         "{Tab}{F4}{Right}{F4}{Tab}",
         {QDate(2026, 12, 12)},
         QDate(2026, 12, 12)},
        {"calendar chosen by Alt+Up",
         "{Tab}{AltDown}{Left}{AltUp}",
         {QDate(2026, 12, 10)},
         QDate(2026, 12, 10)},
        {"calendar on the date typed",
         "{Tab}2027-11-11{AltDown}{Right}{Return}",
         {QDate(2027, 11, 12)},
         QDate(2027, 11, 12)},
        {"Alt+Up in the box does nothing", "{Tab}{Right}{Right}{AltUp}{Tab}", {}, shown},
        {"no 30 February", "{Tab}2027-02-30{Tab}", {}, shown, true},
        {"no 29 February in 2027", "{Tab}2027-02-29{Return}", {}, shown, true},
        {"no month 13", "{Tab}2027-13-01{Tab}", {}, shown, true},
        {"no day 32", "{Tab}2027-01-32{Tab}", {}, shown, true},
        {"no month 00", "{Tab}2027-00-01{Tab}", {}, shown, true},
        {"no month 13 before a step", "{Tab}2027-13-01{Up}", {}, shown, true},
        {"no month 13 before the calendar", "{Tab}2027-13-01{AltDown}", {}, shown, true},
        {"a month unfinished gives way", "{Tab}2027-0{Tab}", {QDate(2027, 12, 11)}, QDate(2027, 12, 11)},
        {"a day typed as it already stands",
         "{Tab}{Right}{Right}4{Tab}{BackTab}{Right}{Right}4{Tab}",
         {QDate(2026, 12, 4)},
         QDate(2026, 12, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Message boxes in the case are answered from this script; Ok is queued only where the
        // no-such-date message is expected.
        dialogs::ScriptedDialogs script;
        if (c.told)
            script.answer(dialogs::Answer::Ok);
        DateBoxWindow w(shown);
        // Keys are pressed only once the window is active, so they reach the focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        w.press(c.keys);
        EXPECT_EQ(datesText(w.told), datesText(c.chosen));
        EXPECT_EQ(w.box->date().toString(Qt::ISODate).toStdString(),
                  c.end.toString(Qt::ISODate).toStdString());
        // The text shown must match the date, not a half-typed or refused entry.
        EXPECT_EQ(w.box->text().toStdString(), c.end.toString(Qt::ISODate).toStdString());
        // No case leaves the calendar open.
        EXPECT_EQ(w.box->shownCalendar(), nullptr);
        // No dialog may appear without a queued answer, and the no-such-date message appears
        // exactly in the told cases.
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages().join(u'|').toStdString(),
                  c.told ? QString(msg::widgets::NoSuchDate).toStdString() : std::string());
        if (c.told) {
            // After a refused date the focus stays in the box instead of moving on with the Tab.
            EXPECT_EQ(QApplication::focusWidget(), w.box);
        }
    }
}

// The calendar drops down below the box on the date shown, and browsing in it leaves the box alone.
TEST(DateBox, CalendarBrowsesWithoutTouchingTheBox) {
    dialogs::ScriptedDialogs script;
    const QDate shown(2026, 12, 11);
    DateBoxWindow w(shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    // Tab enters the box and Alt+Down opens the calendar.
    w.press("{Tab}{AltDown}");
    QCalendarWidget* calendar = w.box->shownCalendar();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), shown);
    // The calendar window's top is at or below the box's bottom edge in screen coordinates, with
    // one pixel of slack.
    EXPECT_GE(calendar->window()->geometry().top(), w.box->mapToGlobal(QPoint(0, w.box->height())).y() - 1);
    w.press("{Down}{Down}{Right}");
    // Two Downs and a Right move 11 on by 14 and then 1 day, to 26, while the box still shows 11
    // and no date is committed.
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 26));
    EXPECT_EQ(w.box->date(), shown);
    EXPECT_TRUE(w.told.isEmpty());
    w.press("{Escape}");
    // Escape closes the calendar without a choice and gives the keyboard back to the box.
    EXPECT_EQ(w.box->shownCalendar(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w.box);
}

} // namespace
