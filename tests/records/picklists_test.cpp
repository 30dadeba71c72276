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

QString s(const char* text) {
    return QString::fromUtf8(text);
}

db::Recordset captains(const QVector<QStringList>& rows) {
    QVector<QVector<QVariant>> data;
    for (const QStringList& r : rows) // first, last, capnum; a fixed address
        data.append({r[0], r[1], s("1 Main St"), s("Ottawa"), s("ON"), r[2].toInt()});
    return db::Recordset(
        {s("capfname"), s("caplname"), s("capaddr"), s("capcity"), s("capprov"), s("capnum")}, data);
}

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

QStringList column0(const FlexGridModel& g) {
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r)
        out << g.TextMatrix(r, 0);
    return out;
}

class PickListTest : public testing::Test {
protected:
    void SetUp() override { mdlProgCode::resetState(); }
};

} // namespace

// Each kind's answer, built from a listed row, cuts back into the keys its callers take, however
// many hyphens, underscores and commas the names hold.
TEST_F(PickListTest, AnswersBuildAndCutBack) {
    {
        db::Recordset rs = captains({{s("Ann"), s("Smith-Jones"), s("12")}});
        PickListDialog dlg(PickKind::Captains, rs);
        const QString answer = records::pickRowAnswer(PickKind::Captains, dlg.grid(), 0);
        EXPECT_EQ(answer, s("Ann, Smith-Jones - 12"));
        const auto pick = records::cutCaptainAnswer(answer);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->firstName, s("Ann"));
        EXPECT_EQ(pick->lastName, s("Smith-Jones"));
        EXPECT_EQ(pick->capnum, 12);
    }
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
        const auto pick = records::cutCaptainAnswer(s(c.answer));
        ASSERT_TRUE(pick) << c.answer;
        EXPECT_EQ(pick->firstName, s(c.first)) << c.answer;
        EXPECT_EQ(pick->lastName, s(c.last)) << c.answer;
        EXPECT_EQ(pick->capnum, c.capnum) << c.answer;
    }

    {
        db::Recordset rs =
            table({s("clubname"), s("clubnum"), s("capnum")}, {{s("Fly-Ball_Kings"), s("0042"), s("9")}});
        PickListDialog dlg(PickKind::Clubs, rs);
        const QString answer = records::pickRowAnswer(PickKind::Clubs, dlg.grid(), 0);
        EXPECT_EQ(answer, s("Fly-Ball_Kings-0042_9"));
        const auto pick = records::cutClubAnswer(answer);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->clubName, s("Fly-Ball_Kings"));
        EXPECT_EQ(pick->clubNum, s("0042"));
        EXPECT_EQ(pick->capnum, 9);
    }
    {
        db::Recordset rs = table({s("crn"), s("dogname"), s("dogbreed"), s("clubnum")},
                                 {{s("123456"), s("Rex-the_Dog"), s("Border-Collie"), s("7")}});
        PickListDialog dlg(PickKind::Dogs, rs);
        const QString answer = records::pickRowAnswer(PickKind::Dogs, dlg.grid(), 0);
        EXPECT_EQ(answer, s("123456-Rex-the_Dog_Border-Collie"));
        EXPECT_EQ(records::cutDogAnswer(answer), s("123456"));
    }
    {
        db::Recordset rs = table({s("eventnum"), s("teamname"), s("clubnum")},
                                 {{s("20240042"), s("Fast_and-Furious"), s("042")}});
        PickListDialog dlg(PickKind::Teams, rs);
        const QString answer = records::pickRowAnswer(PickKind::Teams, dlg.grid(), 0);
        EXPECT_EQ(answer, s("20240042-Fast_and-Furious_042"));
        const auto pick = records::cutTeamAnswer(answer);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->eventNum, s("20240042"));
        EXPECT_EQ(pick->teamName, s("Fast_and-Furious"));
        EXPECT_EQ(pick->clubNum, s("042"));
    }

    // No choice, and lines of no layout, cut to nothing.
    for (const char* bad : {"", "Ann Smith 12", "Ann, Smith - x"})
        EXPECT_FALSE(records::cutCaptainAnswer(s(bad))) << bad;
    for (const char* bad : {"", "Club-12", "Club_3-12", "Club-x_3"})
        EXPECT_FALSE(records::cutClubAnswer(s(bad))) << bad;
    EXPECT_FALSE(records::cutDogAnswer(QString()));
    EXPECT_FALSE(records::cutTeamAnswer(s("20240042-Team")));
}

// Column 0 sorts numbers as numbers and names alphabetically, letter case ignored; the list is
// read from the recordset's current record to its end and leaves it there.
TEST_F(PickListTest, FillSortsNumericAwareAndReadsToTheEnd) {
    db::Recordset dogs =
        table({s("crn"), s("dogname"), s("dogbreed"), s("clubnum")}, {{s("10"), s("b"), s(""), s("1")},
                                                                      {s("9"), s("a"), s(""), s("1")},
                                                                      {s("100"), s("c"), s(""), s("1")},
                                                                      {s("000011"), s("d"), s(""), s("1")}});
    FlexGridModel grid;
    records::fillPickGrid(PickKind::Dogs, grid, dogs);
    EXPECT_EQ(column0(grid), (QStringList{s("9"), s("10"), s("000011"), s("100")}));
    EXPECT_TRUE(dogs.eof());
    EXPECT_EQ(grid.RowSel(), 0);
    EXPECT_EQ(grid.ColSel(), 3);

    db::Recordset names =
        captains({{s("bob"), s("X"), s("2")}, {s("Al"), s("Y"), s("3")}, {s("Carl"), s("Z"), s("4")}});
    names.moveNext(); // a caller positioned past the first record offers the rest
    records::fillPickGrid(PickKind::Captains, grid, names);
    EXPECT_EQ(column0(grid), (QStringList{s("Al"), s("Carl")}));
    EXPECT_EQ(grid.TextMatrix(0, 2), s("1 Main St - Ottawa, ON"));

    db::Recordset teams = table(
        {s("eventnum"), s("teamname"), s("clubnum")},
        {{s("20240102"), s("A"), s("1")}, {s("9990101"), s("B"), s("1")}, {s("20240101"), s("C"), s("1")}});
    records::fillPickGrid(PickKind::Teams, grid, teams);
    EXPECT_EQ(column0(grid), (QStringList{s("9990101"), s("20240101"), s("20240102")}));
    EXPECT_EQ(grid.TextMatrix(0, 3), QString());

    EXPECT_TRUE(records::pickLess(s("9"), s("10")));
    EXPECT_TRUE(records::pickLess(s("apple"), s("Banana")));
    EXPECT_TRUE(records::pickLess(s("99"), s("Apple"))); // numbers ahead of names keeps one order
}

// The labels, the scrolling window of N rows and one-row selection after a drag.
TEST_F(PickListTest, SelectionKeepsOneRowInItsWindow) {
    QVector<QStringList> rows;
    for (int i = 0; i < 20; ++i)
        rows << QStringList{QString::number(100 + i), s("Name") + QString::number(i), s("Club"), s("7")};
    for (PickKind kind : {PickKind::Captains, PickKind::Clubs}) {
        db::Recordset rs = kind == PickKind::Captains
                               ? captains([&] {
                                     QVector<QStringList> c;
                                     for (const QStringList& r : rows)
                                         c << QStringList{r[0], r[1], QString::number(2 + c.size())};
                                     return c;
                                 }())
                               : table({s("clubname"), s("clubnum"), s("capnum")}, rows);
        PickListDialog dlg(kind, rs);
        FlexGridModel& g = dlg.grid();
        g.select(15, 0, 15, 0);
        EXPECT_EQ(g.TopRow(), kind == PickKind::Clubs ? 6 : 5);
        EXPECT_EQ(g.ColSel(), g.Cols() - 1);
        g.select(3, 1, 3, 1);
        EXPECT_EQ(g.TopRow(), 3);
        // A drag from row 2 to row 5 leaves row 5 alone selected.
        g.select(2, 0, 5, 1);
        EXPECT_EQ(g.Row(), 5);
        EXPECT_EQ(g.RowSel(), 5);
        EXPECT_EQ(g.Col(), 0);
        EXPECT_EQ(g.ColSel(), g.Cols() - 1);
        const auto* label = dlg.findChild<QLabel*>(s("lblSelItem"));
        EXPECT_EQ(label->text(),
                  kind == PickKind::Clubs ? s("105 - Name5") : s("105 Name5  -  1 Main St - Ottawa, ON"));
    }
}

// Type-ahead: key text is cell 0 and cell 1 run together, compared in upper case; the timer's
// tick starts a new search; no match leaves the selection; the teams list has none.
TEST_F(PickListTest, TypeAheadFindsAndResets) {
    db::Recordset rs = captains({{s("Mary"), s("Lee"), s("2")},
                                 {s("John"), s("Adams"), s("3")},
                                 {s("joan"), s("Baker"), s("4")},
                                 {s("John"), s("Smith"), s("5")},
                                 {s("Zed"), s("Last"), s("6")}});
    PickListDialog dlg(PickKind::Captains, rs);
    FlexGridModel& g = dlg.grid(); // sorted: joan, John Adams, John Smith, Mary, Zed
    auto type = [&](const char* text) {
        for (QChar c : s(text))
            dlg.flgSearch_KeyPress(c);
    };
    auto selected = [&] {
        return g.TextMatrix(g.RowSel(), 0) + QLatin1Char(' ') + g.TextMatrix(g.RowSel(), 1);
    };

    type("jo");
    EXPECT_EQ(selected(), s("joan Baker"));
    EXPECT_TRUE(dlg.Timer1()->isActive());
    EXPECT_EQ(dlg.Timer1()->interval(), 1000);
    type("hnS");
    EXPECT_EQ(selected(), s("John Smith"));
    dlg.Timer1_Timer();
    EXPECT_TRUE(dlg.TypeAhead().isEmpty());
    EXPECT_FALSE(dlg.Timer1()->isActive());
    type("John S"); // the key text has no blank between the names
    EXPECT_EQ(selected(), s("John Adams"));
    dlg.Timer1_Timer();
    type("zedl"); // the only match is the last row
    EXPECT_EQ(selected(), s("Zed Last"));
    type("q");
    EXPECT_EQ(selected(), s("Zed Last"));
    EXPECT_EQ(dlg.TypeAhead(), s("zedlq"));

    // The dogs' key text starts with the CRN: digits find a dog, its name alone none.
    db::Recordset dogs =
        table({s("crn"), s("dogname"), s("dogbreed"), s("clubnum")},
              {{s("123456"), s("Ace"), s(""), s("1")}, {s("100200"), s("Rex"), s(""), s("1")}});
    FlexGridModel dogGrid;
    records::fillPickGrid(PickKind::Dogs, dogGrid, dogs); // sorted: 100200, 123456
    EXPECT_EQ(records::typeAheadRow(dogGrid, s("1234")), 1);
    EXPECT_EQ(records::typeAheadRow(dogGrid, s("100200re")), 0);
    EXPECT_EQ(records::typeAheadRow(dogGrid, s("Rex")), -1);

    db::Recordset teams = table({s("eventnum"), s("teamname"), s("clubnum")}, {{s("1"), s("A"), s("1")}});
    PickListDialog teamList(PickKind::Teams, teams);
    EXPECT_EQ(teamList.Timer1(), nullptr);
    teamList.flgSearch_KeyPress(QLatin1Char('1'));
    EXPECT_TRUE(teamList.TypeAhead().isEmpty());
}

// Through the dialog layer: Select without touching the list answers the top row; Close answers
// "" even after a row was chosen; an empty list answers "".
TEST_F(PickListTest, SelectAndCloseAnswerThroughTheDialogLayer) {
    dialogs::ScriptedDialogs script;
    db::Recordset rs = table({s("clubname"), s("clubnum"), s("capnum")},
                             {{s("Zoom"), s("12"), s("3")}, {s("Arrow"), s("7"), s("2")}});
    script.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(s("cmdSelect"))->click(); });
    EXPECT_EQ(records::frmsearchClubs(rs), s("Arrow-7_2"));
    EXPECT_EQ(mdlProgCode::SearchResult, s("Arrow-7_2"));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, s("frmsearchClubs"));

    rs.moveFirst();
    script.answerDialog([](QDialog& d) {
        static_cast<PickListDialog&>(d).grid().select(1, 0, 1, 0);
        d.findChild<QPushButton*>(s("cmdClose"))->click();
    });
    EXPECT_EQ(records::frmsearchClubs(rs), QString());
    EXPECT_EQ(mdlProgCode::SearchResult, QString());

    db::Recordset none = captains({});
    script.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(s("cmdSelect"))->click(); });
    EXPECT_EQ(records::frmSearchCaptains(none), QString());
    EXPECT_TRUE(script.unexpected().isEmpty());
}

// The wheel scrolls the list one row only while the pointer was last over it.
TEST_F(PickListTest, WheelScrollsOnlyOverTheList) {
    QVector<QStringList> rows;
    for (int i = 0; i < 30; ++i)
        rows << QStringList{QString::number(i), s("n"), s("b"), s("1")};
    db::Recordset rs = table({s("crn"), s("dogname"), s("dogbreed"), s("clubnum")}, rows);
    PickListDialog dlg(PickKind::Dogs, rs);
    dlg.MouseWheel(-120);
    EXPECT_EQ(dlg.grid().TopRow(), 0);
    QMouseEvent overList(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.flgSearch()->viewport(), &overList);
    EXPECT_TRUE(dlg.mouseOverGrid());
    dlg.MouseWheel(-120);
    EXPECT_EQ(dlg.grid().TopRow(), 1);
    EXPECT_EQ(dlg.grid().RowSel(), 0);
    QMouseEvent overButton(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.findChild<QPushButton*>(s("cmdClose")), &overButton);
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
                               ? table({s("clubname"), s("clubnum"), s("capnum")}, {{s("A"), s("1"), s("2")}})
                           : f.kind == PickKind::Teams ? table({s("eventnum"), s("teamname"), s("clubnum")},
                                                               {{s("1"), s("A"), s("2")}})
                                                       : captains({{s("A"), s("B"), s("2")}});
        PickListDialog dlg(f.kind, rs);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), s(f.focused)) << f.focused;
        EXPECT_EQ(dlg.windowModality(), Qt::ApplicationModal);
    }

    db::Recordset rs =
        table({s("clubname"), s("clubnum"), s("capnum")},
              {{s("Arrow"), s("1"), s("2")}, {s("Bolt"), s("2"), s("2")}, {s("Comet"), s("3"), s("4")}});
    PickListDialog dlg(PickKind::Clubs, rs);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClicks(dlg.flgSearch(), s("co"));
    EXPECT_EQ(dlg.grid().RowSel(), 2);
    EXPECT_EQ(dlg.TypeAhead(), s("co"));
    QTest::keyClick(dlg.flgSearch(), Qt::Key_Up); // arrows still move the selection
    EXPECT_EQ(dlg.grid().RowSel(), 1);
    QTest::keyClick(dlg.flgSearch(), Qt::Key_Escape);
    QTest::keyClick(dlg.flgSearch(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.TypeAhead().size(), 4);

    mdlProgCode::SearchResult.clear();
    const QRect row0 = dlg.flgSearch()->visualRect(dlg.flgSearch()->model()->index(0, 0));
    QTest::mouseClick(dlg.flgSearch()->viewport(), Qt::LeftButton, {}, row0.center());
    QTest::mouseDClick(dlg.flgSearch()->viewport(), Qt::LeftButton, {}, row0.center());
    EXPECT_EQ(mdlProgCode::SearchResult, s("Arrow-1_2"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.Timer1()->isActive());
}
