/*
 * Unit tests for the pick-list dialogs and their free functions, run under GoogleTest on
 * recordsets built in memory from rows of strings. Each test builds a PickListDialog or a bare
 * FlexGridModel from such a recordset, then checks the answer strings, sort order, selection
 * window, type-ahead, wheel and keys. An answer goes from pickRowAnswer to the matching cut
 * function and back. The dialog layer is driven through ScriptedDialogs, whose answerDialog
 * callback clicks buttons where a user would.
 */
#include "records/PickLists.h"

#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using records::PickKind;
using records::PickListDialog;

namespace {

// Builds a recordset with the six captain columns. Each row gives first name, last name and
// capnum, and every row gets the same street, city and province, which is where the later "1 Main
// St - Ottawa, ON" expectations come from. capnum is stored as an int via toInt.
db::Recordset captains(const QVector<QStringList>& rows) {
    QVector<QVector<QVariant>> data;
    for (const QStringList& r : rows) // first, last, capnum; a fixed address
        data.append({r[0], r[1], QString("1 Main St"), QString("Ottawa"), QString("ON"), r[2].toInt()});
    return db::Recordset({QString("capfname"), QString("caplname"), QString("capaddr"), QString("capcity"),
                          QString("capprov"), QString("capnum")},
                         data);
}

// Stores every value as a QString variant, so digit columns keep leading zeros such as "0042" and
// "000011" for the tests that depend on them.
db::Recordset table(const QStringList& columns, const QVector<QStringList>& rows) {
    QVector<QVector<QVariant>> data;
    for (const QStringList& r : rows) {
        QVector<QVariant> row;
        for (const QString& v : r)
            row.append(v);
        data.append(row);
    }
    return db::Recordset(columns, data);
}

// Reads column 0 of every grid row, top to bottom, so a whole sort order can be compared in one
// expression.
QStringList column0(const FlexGridModel& g) {
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r)
        out << g.TextMatrix(r, 0);
    return out;
}

class PickListTest : public testing::Test {
protected:
    // Resets the shared program state before each test; frmsearchClubs writes
    // mdlProgCode::SearchResult, and later tests read it.
    void SetUp() override { mdlProgCode::resetState(); }
};

} // namespace

// Each kind's answer, built from a listed row, cuts back into the keys its callers take, however
// many hyphens, underscores and commas the names hold.
TEST_F(PickListTest, AnswersBuildAndCutBack) {
    {
        // The captain answer has the form "first, last - capnum"; the hyphen inside Smith-Jones
        // must come back unchanged.
        db::Recordset rs = captains({{QString("Ann"), QString("Smith-Jones"), QString("12")}});
        PickListDialog dlg(PickKind::Captains, rs);
        const QString answer = records::pickRowAnswer(PickKind::Captains, dlg.grid(), 0);
        EXPECT_EQ(answer, QString("Ann, Smith-Jones - 12"));
        const auto pick = records::cutCaptainAnswer(answer);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->firstName, QString("Ann"));
        EXPECT_EQ(pick->lastName, QString("Smith-Jones"));
        EXPECT_EQ(pick->capnum, 12);
    }
    // Cut-only cases. "Bob, Smith, Jr. - 30000" keeps its second comma in the last name, so the
    // first name ends at the first comma. "Mary-Kate, O - Neil - 7" keeps "O - Neil", so only the
    // final " - " comes before the number. "Solo,  - 4" shows that an empty last name is accepted.
    struct CaptainCase {
        const char* answer;
        const char* first;
        const char* last;
        int capnum;
    } captainCases[] = {
        {"Ann, Smith-Jones - 12", "Ann", "Smith-Jones", 12},
        {"Mary-Kate, O - Neil - 7", "Mary-Kate", "O - Neil", 7}, // " - " inside a name
        {"Bob, Smith, Jr. - 30000", "Bob", "Smith, Jr.", 30000}, // an imported name with a comma
        {"Solo,  - 4", "Solo", "", 4},
    };
    for (const auto& c : captainCases) {
        const auto pick = records::cutCaptainAnswer(QString(c.answer));
        ASSERT_TRUE(pick) << c.answer;
        EXPECT_EQ(pick->firstName, QString(c.first)) << c.answer;
        EXPECT_EQ(pick->lastName, QString(c.last)) << c.answer;
        EXPECT_EQ(pick->capnum, c.capnum) << c.answer;
    }

    {
        // The club answer is name, "-", club number, "_", capnum: "Fly-Ball_Kings-0042_9". The
        // name holds both separators itself, yet the name, "0042" and 9 must all come back whole.
        db::Recordset rs = table({QString("clubname"), QString("clubnum"), QString("capnum")},
                                 {{QString("Fly-Ball_Kings"), QString("0042"), QString("9")}});
        PickListDialog dlg(PickKind::Clubs, rs);
        const QString answer = records::pickRowAnswer(PickKind::Clubs, dlg.grid(), 0);
        EXPECT_EQ(answer, QString("Fly-Ball_Kings-0042_9"));
        const auto pick = records::cutClubAnswer(answer);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->clubName, QString("Fly-Ball_Kings"));
        EXPECT_EQ(pick->clubNum, QString("0042"));
        EXPECT_EQ(pick->capnum, 9);
    }
    {
        // The dog answer is crn-name_breed. Only the CRN comes back from the cut, here the
        // "123456" ahead of the first hyphen, although the name and breed hold more hyphens and
        // underscores.
        db::Recordset rs =
            table({QString("crn"), QString("dogname"), QString("dogbreed"), QString("clubnum")},
                  {{QString("123456"), QString("Rex-the_Dog"), QString("Border-Collie"), QString("7")}});
        PickListDialog dlg(PickKind::Dogs, rs);
        const QString answer = records::pickRowAnswer(PickKind::Dogs, dlg.grid(), 0);
        EXPECT_EQ(answer, QString("123456-Rex-the_Dog_Border-Collie"));
        EXPECT_EQ(records::cutDogAnswer(answer), QString("123456"));
    }
    {
        // The team answer is eventnum-teamname_clubnum, cut back into all three strings with the
        // club number's leading zero kept.
        db::Recordset rs = table({QString("eventnum"), QString("teamname"), QString("clubnum")},
                                 {{QString("20240042"), QString("Fast_and-Furious"), QString("042")}});
        PickListDialog dlg(PickKind::Teams, rs);
        const QString answer = records::pickRowAnswer(PickKind::Teams, dlg.grid(), 0);
        EXPECT_EQ(answer, QString("20240042-Fast_and-Furious_042"));
        const auto pick = records::cutTeamAnswer(answer);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->eventNum, QString("20240042"));
        EXPECT_EQ(pick->teamName, QString("Fast_and-Furious"));
        EXPECT_EQ(pick->clubNum, QString("042"));
    }

    // No choice, and lines of no layout, cut to nothing.
    for (const char* bad : {"", "Ann Smith 12", "Ann, Smith - x"})
        EXPECT_FALSE(records::cutCaptainAnswer(QString(bad))) << bad;
    // Each line must fail. "Club-12" has no underscore part, "Club_3-12" puts the underscore
    // before the hyphen, and "Club-x_3" has a club number that is not digits.
    for (const char* bad : {"", "Club-12", "Club_3-12", "Club-x_3"})
        EXPECT_FALSE(records::cutClubAnswer(QString(bad))) << bad;
    EXPECT_FALSE(records::cutDogAnswer(QString()));
    // A team answer with no underscore part, and so no club number, cuts to nothing.
    EXPECT_FALSE(records::cutTeamAnswer(QString("20240042-Team")));
}

// Column 0 sorts numbers as numbers and names alphabetically, letter case ignored; the list is
// read from the recordset's current record to its end and leaves it there.
TEST_F(PickListTest, FillSortsNumericAwareAndReadsToTheEnd) {
    // The dog CRNs sort by value, not as text: 9, 10, "000011" (read as 11), 100. A text sort
    // would put "000011" first.
    db::Recordset dogs = table({QString("crn"), QString("dogname"), QString("dogbreed"), QString("clubnum")},
                               {{QString("10"), QString("b"), QString(""), QString("1")},
                                {QString("9"), QString("a"), QString(""), QString("1")},
                                {QString("100"), QString("c"), QString(""), QString("1")},
                                {QString("000011"), QString("d"), QString(""), QString("1")}});
    FlexGridModel grid;
    records::fillPickGrid(PickKind::Dogs, grid, dogs);
    EXPECT_EQ(column0(grid), (QStringList{QString("9"), QString("10"), QString("000011"), QString("100")}));
    // The fill reads the recordset to its end, so a caller that wants to fill again must move back
    // first, as the dialog-layer test does with moveFirst.
    EXPECT_TRUE(dogs.eof());
    // After the fill, row 0 is selected and the selection runs to column 3, so the whole row is
    // selected.
    EXPECT_EQ(grid.RowSel(), 0);
    EXPECT_EQ(grid.ColSel(), 3);

    db::Recordset names = captains({{QString("bob"), QString("X"), QString("2")},
                                    {QString("Al"), QString("Y"), QString("3")},
                                    {QString("Carl"), QString("Z"), QString("4")}});
    // With "bob" skipped by the caller, only Al and Carl are listed; Al comes before Carl because
    // letter case is ignored.
    names.moveNext(); // a caller positioned past the first record offers the rest
    records::fillPickGrid(PickKind::Captains, grid, names);
    EXPECT_EQ(column0(grid), (QStringList{QString("Al"), QString("Carl")}));
    // The captain grid's column 2 joins the address as "street - city, prov".
    EXPECT_EQ(grid.TextMatrix(0, 2), QString("1 Main St - Ottawa, ON"));

    db::Recordset teams = table({QString("eventnum"), QString("teamname"), QString("clubnum")},
                                {{QString("20240102"), QString("A"), QString("1")},
                                 {QString("9990101"), QString("B"), QString("1")},
                                 {QString("20240101"), QString("C"), QString("1")}});
    // The team grid is filled again, replacing the rows the captain fill left behind.
    records::fillPickGrid(PickKind::Teams, grid, teams);
    // The event numbers compare as numbers: the seven-digit 9990101 sorts ahead of the eight-digit
    // 20240101.
    EXPECT_EQ(column0(grid), (QStringList{QString("9990101"), QString("20240101"), QString("20240102")}));
    EXPECT_EQ(grid.TextMatrix(0, 3), QString());

    // pickLess puts every number ahead of every name, as 99 against "Apple" shows; this keeps the
    // mixed sort consistent.
    EXPECT_TRUE(records::pickLess(QString("9"), QString("10")));
    EXPECT_TRUE(records::pickLess(QString("apple"), QString("Banana")));
    EXPECT_TRUE(records::pickLess(QString("99"), QString("Apple"))); // numbers ahead of names keeps one order
}

// The labels, the scrolling window of N rows and one-row selection after a drag.
TEST_F(PickListTest, SelectionKeepsOneRowInItsWindow) {
    // Twenty rows keyed "100" to "119", so the key column's sort keeps them in this order and grid
    // row n holds key 100+n.
    QVector<QStringList> rows;
    for (int i = 0; i < 20; ++i)
        rows << QStringList{QString::number(100 + i), QString("Name") + QString::number(i), QString("Club"),
                            QString("7")};
    for (PickKind kind : {PickKind::Captains, PickKind::Clubs}) {
        db::Recordset rs = kind == PickKind::Captains
                               ? captains([&] {
                                     QVector<QStringList> c;
                                     for (const QStringList& r : rows)
                                         c << QStringList{r[0], r[1], QString::number(2 + c.size())};
                                     return c;
                                 }())
                               : table({QString("clubname"), QString("clubnum"), QString("capnum")}, rows);
        PickListDialog dlg(kind, rs);
        FlexGridModel& g = dlg.grid();
        // Selecting row 15 scrolls the window down. With row 15 at its bottom, a top row of 6
        // means a 10-row window for clubs, and 5 means 11 rows for captains.
        g.select(15, 0, 15, 0);
        EXPECT_EQ(g.TopRow(), kind == PickKind::Clubs ? 6 : 5);
        EXPECT_EQ(g.ColSel(), g.Cols() - 1);
        // A row above the window scrolls it so that the row becomes the top row.
        g.select(3, 1, 3, 1);
        EXPECT_EQ(g.TopRow(), 3);
        // A drag from row 2 to row 5 leaves row 5 alone selected.
        g.select(2, 0, 5, 1);
        EXPECT_EQ(g.Row(), 5);
        EXPECT_EQ(g.RowSel(), 5);
        EXPECT_EQ(g.Col(), 0);
        EXPECT_EQ(g.ColSel(), g.Cols() - 1);
        const auto* label = dlg.findChild<QLabel*>(QString("lblSelItem"));
        // Row 5 holds key "105". Clubs label it "cell0 - cell1"; captains add the joined address
        // after a spaced dash.
        EXPECT_EQ(label->text(), kind == PickKind::Clubs ? QString("105 - Name5")
                                                         : QString("105 Name5  -  1 Main St - Ottawa, ON"));
    }
}

// Type-ahead: key text is cell 0 and cell 1 run together, compared in upper case; the timer's
// tick starts a new search; no match leaves the selection; the teams list has none.
TEST_F(PickListTest, TypeAheadFindsAndResets) {
    db::Recordset rs = captains({{QString("Mary"), QString("Lee"), QString("2")},
                                 {QString("John"), QString("Adams"), QString("3")},
                                 {QString("joan"), QString("Baker"), QString("4")},
                                 {QString("John"), QString("Smith"), QString("5")},
                                 {QString("Zed"), QString("Last"), QString("6")}});
    PickListDialog dlg(PickKind::Captains, rs);
    // Type-ahead compares against cell 0 and cell 1 run together in upper case, so John Smith's
    // key is "JOHNSMITH".
    FlexGridModel& g = dlg.grid(); // sorted: joan, John Adams, John Smith, Mary, Zed
    auto type = [&](const char* text) {
        for (QChar c : QString(text))
            dlg.flgSearch_KeyPress(c);
    };
    auto selected = [&] {
        return g.TextMatrix(g.RowSel(), 0) + QLatin1Char(' ') + g.TextMatrix(g.RowSel(), 1);
    };

    // "JO" first matches joan, the top row, and starts the one-second reset timer.
    type("jo");
    EXPECT_EQ(selected(), QString("joan Baker"));
    EXPECT_TRUE(dlg.Timer1()->isActive());
    EXPECT_EQ(dlg.Timer1()->interval(), 1000);
    // The buffer grows to "JOHNS", which only "JOHNSMITH" starts with.
    type("hnS");
    EXPECT_EQ(selected(), QString("John Smith"));
    // Calling the timer slot directly empties the buffer and stops the timer, as one tick would.
    dlg.Timer1_Timer();
    EXPECT_TRUE(dlg.TypeAhead().isEmpty());
    EXPECT_FALSE(dlg.Timer1()->isActive());
    // "JOHN" picks John Adams. Once the blank is added, no key matches, so that selection stays.
    type("John S"); // the key text has no blank between the names
    EXPECT_EQ(selected(), QString("John Adams"));
    dlg.Timer1_Timer();
    type("zedl"); // the only match is the last row
    EXPECT_EQ(selected(), QString("Zed Last"));
    // An unmatched key still goes into the buffer ("zedlq") but leaves the selection on Zed Last.
    type("q");
    EXPECT_EQ(selected(), QString("Zed Last"));
    EXPECT_EQ(dlg.TypeAhead(), QString("zedlq"));

    // The dogs' key text starts with the CRN: digits find a dog, its name alone none.
    db::Recordset dogs = table({QString("crn"), QString("dogname"), QString("dogbreed"), QString("clubnum")},
                               {{QString("123456"), QString("Ace"), QString(""), QString("1")},
                                {QString("100200"), QString("Rex"), QString(""), QString("1")}});
    FlexGridModel dogGrid;
    records::fillPickGrid(PickKind::Dogs, dogGrid, dogs); // sorted: 100200, 123456
    // The CRN prefix "1234" finds row 1 (123456). "100200re" runs on from the CRN into the dog's
    // name and finds row 0. The name "Rex" alone finds nothing (-1).
    EXPECT_EQ(records::typeAheadRow(dogGrid, QString("1234")), 1);
    EXPECT_EQ(records::typeAheadRow(dogGrid, QString("100200re")), 0);
    EXPECT_EQ(records::typeAheadRow(dogGrid, QString("Rex")), -1);

    db::Recordset teams = table({QString("eventnum"), QString("teamname"), QString("clubnum")},
                                {{QString("1"), QString("A"), QString("1")}});
    PickListDialog teamList(PickKind::Teams, teams);
    // The teams list has no timer at all, and a key press leaves its buffer empty.
    EXPECT_EQ(teamList.Timer1(), nullptr);
    teamList.flgSearch_KeyPress(QLatin1Char('1'));
    EXPECT_TRUE(teamList.TypeAhead().isEmpty());
}

// Through the dialog layer: Select without touching the list answers the top row; Close answers
// "" even after a row was chosen; an empty list answers "".
TEST_F(PickListTest, SelectAndCloseAnswerThroughTheDialogLayer) {
    dialogs::ScriptedDialogs script;
    db::Recordset rs = table(
        {QString("clubname"), QString("clubnum"), QString("capnum")},
        {{QString("Zoom"), QString("12"), QString("3")}, {QString("Arrow"), QString("7"), QString("2")}});
    // The callback clicks Select at once. The sorted list puts Arrow first, so the answer is
    // "Arrow-7_2", and the same text goes to SearchResult.
    script.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QString("cmdSelect"))->click(); });
    EXPECT_EQ(records::frmsearchClubs(rs), QString("Arrow-7_2"));
    EXPECT_EQ(mdlProgCode::SearchResult, QString("Arrow-7_2"));
    ASSERT_EQ(script.shown().size(), 1);
    // The scripted layer records the shown dialog under the text "frmsearchClubs".
    EXPECT_EQ(script.shown()[0].text, QString("frmsearchClubs"));

    // The first search read rs to its end; without moving back, the second list would be empty.
    rs.moveFirst();
    script.answerDialog([](QDialog& d) {
        // A row is chosen before Close, yet Close still answers "" and clears SearchResult.
        static_cast<PickListDialog&>(d).grid().select(1, 0, 1, 0);
        d.findChild<QPushButton*>(QString("cmdClose"))->click();
    });
    EXPECT_EQ(records::frmsearchClubs(rs), QString());
    EXPECT_EQ(mdlProgCode::SearchResult, QString());

    db::Recordset none = captains({});
    script.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QString("cmdSelect"))->click(); });
    EXPECT_EQ(records::frmSearchCaptains(none), QString());
    // An empty list answers "" to Select, and no dialog went unanswered by the script.
    EXPECT_TRUE(script.unexpected().isEmpty());
}

// The wheel scrolls the list one row only while the pointer was last over it.
TEST_F(PickListTest, WheelScrollsOnlyOverTheList) {
    QVector<QStringList> rows;
    for (int i = 0; i < 30; ++i)
        rows << QStringList{QString::number(i), QString("n"), QString("b"), QString("1")};
    db::Recordset rs =
        table({QString("crn"), QString("dogname"), QString("dogbreed"), QString("clubnum")}, rows);
    PickListDialog dlg(PickKind::Dogs, rs);
    // A wheel step before the pointer has been over the list does not scroll it.
    dlg.MouseWheel(-120);
    EXPECT_EQ(dlg.grid().TopRow(), 0);
    QMouseEvent overList(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
    // A mouse move delivered to the grid's viewport marks the pointer as over the list.
    QCoreApplication::sendEvent(dlg.flgSearch()->viewport(), &overList);
    EXPECT_TRUE(dlg.mouseOverGrid());
    // One -120 step scrolls down one row; the selection stays on row 0.
    dlg.MouseWheel(-120);
    EXPECT_EQ(dlg.grid().TopRow(), 1);
    EXPECT_EQ(dlg.grid().RowSel(), 0);
    QMouseEvent overButton(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    // A move over a button clears the mark, so the next wheel step leaves the top row at 1.
    QCoreApplication::sendEvent(dlg.findChild<QPushButton*>(QString("cmdClose")), &overButton);
    dlg.MouseWheel(-120);
    EXPECT_EQ(dlg.grid().TopRow(), 1);
}

// On screen: the first control of the tab order has the focus; typed keys search the list
// without its own letter search; Escape and Enter close nothing; a double-click chooses the row
// under the pointer.
TEST_F(PickListTest, KeysAndDoubleClickOnTheShownList) {
    const struct {
        PickKind kind;
        const char* focused;
    } focus[] = {
        {PickKind::Captains, "cmdSelect"}, {PickKind::Clubs, "flgSearch"}, {PickKind::Teams, "cmdClose"}};
    for (const auto& f : focus) {
        db::Recordset rs = f.kind == PickKind::Clubs
                               ? table({QString("clubname"), QString("clubnum"), QString("capnum")},
                                       {{QString("A"), QString("1"), QString("2")}})
                           : f.kind == PickKind::Teams
                               ? table({QString("eventnum"), QString("teamname"), QString("clubnum")},
                                       {{QString("1"), QString("A"), QString("2")}})
                               : captains({{QString("A"), QString("B"), QString("2")}});
        PickListDialog dlg(f.kind, rs);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString(f.focused)) << f.focused;
        // Each list is application-modal while shown.
        EXPECT_EQ(dlg.windowModality(), Qt::ApplicationModal);
    }

    db::Recordset rs = table({QString("clubname"), QString("clubnum"), QString("capnum")},
                             {{QString("Arrow"), QString("1"), QString("2")},
                              {QString("Bolt"), QString("2"), QString("2")},
                              {QString("Comet"), QString("3"), QString("4")}});
    PickListDialog dlg(PickKind::Clubs, rs);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Keys typed into the shown grid feed the dialog's type-ahead: "CO" selects Comet, the third
    // of Arrow, Bolt, Comet.
    QTest::keyClicks(dlg.flgSearch(), QString("co"));
    EXPECT_EQ(dlg.grid().RowSel(), 2);
    EXPECT_EQ(dlg.TypeAhead(), QString("co"));
    // The arrow keys still move the selection while the type-ahead is in use.
    QTest::keyClick(dlg.flgSearch(), Qt::Key_Up); // arrows still move the selection
    EXPECT_EQ(dlg.grid().RowSel(), 1);
    QTest::keyClick(dlg.flgSearch(), Qt::Key_Escape);
    QTest::keyClick(dlg.flgSearch(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    // The buffer grows from two characters to four across these keys and the dialog stays shown,
    // so Escape and Return go to the type-ahead instead of closing it.
    EXPECT_EQ(dlg.TypeAhead().size(), 4);

    // Cleared so that only the double-click below can write the result.
    mdlProgCode::SearchResult.clear();
    const QRect row0 = dlg.flgSearch()->visualRect(dlg.flgSearch()->model()->index(0, 0));
    // Both clicks land at the centre of row 0's first cell. The double-click chooses Arrow, hides
    // the dialog and stops the type-ahead timer that "co" started.
    QTest::mouseClick(dlg.flgSearch()->viewport(), Qt::LeftButton, {}, row0.center());
    QTest::mouseDClick(dlg.flgSearch()->viewport(), Qt::LeftButton, {}, row0.center());
    EXPECT_EQ(mdlProgCode::SearchResult, QString("Arrow-1_2"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.Timer1()->isActive());
}
