/*
 * Tests the rules behind creating time sheets: how teams are ordered, how seeds are read,
 * break-out times, caption words, colour band choice, the colour card text, and how an event's
 * teams are grouped into books with a progress count. The pure helpers are checked on TeamRow
 * values built in memory. The Books fixture writes a host club and one event into MasterConn in
 * SetUp. Each of its tests then adds divisions and teams before calling GetTeams and passing that
 * result to GetDivs.
 */
#include "EventRows.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "timesheets/ColorSettingsRules.h"
#include "timesheets/CreateSheetsRules.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace timesheets;
using mdlProgCode::MasterConn;

namespace {

// Keeps the vector's order, so one comparison checks the whole sorted order.
QStringList aliases(const std::vector<TeamRow>& teams) {
    QStringList out;
    for (const TeamRow& t : teams)
        out << t.teamalias;
    return out;
}

// Fills TeamRow in the order teamnum, alias, seed, division, class, with the numbers turned into
// text; teamnum defaults to "1".
TeamRow team(const char* alias, int cls, int div, const char* seed, const char* num = "1") {
    return {QString::fromUtf8(num), QString::fromUtf8(alias), QString::fromUtf8(seed), QString::number(div),
            QString::number(cls)};
}

// The sort key runs class, then division, then seed by number, then alias by character code. So
// class 1 "Ace" comes last, "Zed" precedes "abe" because capitals have lower codes, and "10"
// precedes "9".
TEST(TeamOrder, ClassDivisionSeedAliasThenReadingOrder) {
    const struct {
        const char* name;
        std::vector<TeamRow> in;
        QStringList order;
    } cases[] = {
        {"the example",
         {team("Zed", 0, 1, "4.5"), team("abe", 0, 1, "4.5"), team("Max", 0, 1, "4.2"),
          team("Ace", 1, 1, "4.0"), team("Bo", 0, 2, "4.1")},
         {u"Max"_s, u"Zed"_s, u"abe"_s, u"Bo"_s, u"Ace"_s}},
        {"division 0 first", {team("A", 0, 1, "3.9"), team("B", 0, 0, "5.0")}, {u"B"_s, u"A"_s}},
        {"alias by character code", {team("9", 0, 1, "4"), team("10", 0, 1, "4")}, {u"10"_s, u"9"_s}},
        {"seed numerically", {team("A", 0, 1, "10.1"), team("B", 0, 1, "9.5")}, {u"B"_s, u"A"_s}},
        {"ties keep the teamnum order",
         {team("Same", 0, 1, "4", "1"), team("Same", 0, 1, "4", "2"), team("Same", 0, 1, "4", "3")},
         {u"Same"_s, u"Same"_s, u"Same"_s}},
    };
    for (const auto& c : cases) {
        std::vector<TeamRow> teams = c.in;
        SortTeamNumArray(teams);
        EXPECT_EQ(aliases(teams), c.order) << c.name;
    }
    // The tied rows share one alias, so comparing aliases cannot show their order; teamnum 1 first
    // and 3 last shows the sort keeps the input order of ties.
    std::vector<TeamRow> ties = cases[4].in;
    SortTeamNumArray(ties);
    EXPECT_EQ(ties[0].teamnum, u"1"_s);
    EXPECT_EQ(ties[2].teamnum, u"3"_s);
}

// Reads only the number at the start of the text and gives 0 when there is none, so "10abc" gives
// 10.
TEST(TeamOrder, LeadingNumbers) {
    EXPECT_EQ(leadingNumber(u"4.5"_s), 4.5);
    EXPECT_EQ(leadingNumber(u"10abc"_s), 10);
    EXPECT_EQ(leadingNumber(u""_s), 0);
    EXPECT_EQ(leadingNumber(u"abc"_s), 0);
}

TEST(BreakOut, FastestSeedLessOneWithinAClassAndDivision) {
    const TeamRow r2a = team("A", 0, 2, "4.2"), r2b = team("B", 0, 2, "4.5"), m2 = team("C", 1, 2, "5.5"),
                  r1 = team("D", 0, 1, "3.9"), r3 = team("E", 0, 3, "6");
    EXPECT_DOUBLE_EQ(breakOutTime(r1, nullptr, 0), 0);     // division 1: none
    EXPECT_DOUBLE_EQ(breakOutTime(r2a, &r1, 0), 3.2);      // first of division 2
    EXPECT_DOUBLE_EQ(breakOutTime(r2b, &r2a, 3.2), 3.2);   // carried
    EXPECT_DOUBLE_EQ(breakOutTime(m2, &r2b, 3.2), 4.5);    // a class boundary starts anew
    EXPECT_DOUBLE_EQ(breakOutTime(r3, nullptr, 3.2), 5.0); // the first team of the order
}

// The spelling follows the flag or the run kind ("Multibreed" against "MultiBreed"), and class 4
// has no word. When bookCaption's second argument is true, it gives the caption as spelled here
// with no save suffix.
TEST(Captions, ClassWordsAndBookCaptions) {
    EXPECT_EQ(classWord(1, false), u"Multibreed Division "_s);
    EXPECT_EQ(classWord(1, true), u"MultiBreed Division "_s);
    EXPECT_EQ(classWord(4, true), QString());
    BookRow regular2{2, 0, {}};
    EXPECT_EQ(bookCaption(regular2, false, RunKind::Enhanced).saveSuffix, u" - Regular Division 2"_s);
    BookRow multi3{3, 1, {}};
    EXPECT_EQ(bookCaption(multi3, false, RunKind::Enhanced).caption, u"Multibreed Division 3"_s);
    EXPECT_EQ(bookCaption(multi3, false, RunKind::Official).caption, u"MultiBreed Division 3"_s);
    EXPECT_EQ(bookCaption(regular2, true, RunKind::Enhanced).caption, u"Initiallizing"_s);
    EXPECT_EQ(bookCaption(regular2, true, RunKind::Enhanced).saveSuffix, QString());
    EXPECT_EQ(sheetCaption(team("A", 1, 4, "4")), u"MultiBreed Division 4"_s);
}

TEST(Bands, SixteenthBookAndDivisionsOutsideTheTable) {
    BandTables bands;
    for (auto& t : bands)
        t.fill(u"255"_s);
    // This is the only entry that differs, so getting "65535" proves class 1, division 15 reads
    // bands[1][14]. Book index 15, division 16 and division 0 fall outside the table and give
    // "None".
    bands[1][14] = u"65535"_s;
    EXPECT_EQ(chooseBand(bands, 0, team("A", 1, 15, "4")), u"65535"_s);
    EXPECT_EQ(chooseBand(bands, 14, team("A", 0, 1, "4")), u"255"_s);
    EXPECT_EQ(chooseBand(bands, 15, team("A", 0, 1, "4")), u"None"_s);
    EXPECT_EQ(chooseBand(bands, 0, team("A", 0, 16, "4")), u"None"_s);
    EXPECT_EQ(chooseBand(bands, 0, team("A", 0, 0, "4")), u"None"_s);
}

// Each of the 60 lines ends in "\r\n", so splitting at '\n' leaves 61 pieces, the last one empty.
// The prefixes r, m, o, v each cover 15 divisions, which puts m3 at 17 and o1 at 30.
TEST(ColorSettingsFile, SixtyQuotedLinesAndColoursWithoutLeadingZeros) {
    BandTable bands;
    for (auto& t : bands)
        t.fill(u"None"_s);
    bands[0][0] = u"00255"_s;
    bands[1][2] = u"65535"_s;
    bands[3][14] = u"garbage"_s;
    bands[2][0] = u"16777216"_s;
    const QByteArray text = colorCardText(bands);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 61);
    EXPECT_EQ(lines[0], QByteArray("\"r1<>255\"\r"));
    EXPECT_EQ(lines[17], QByteArray("\"m3<>65535\"\r"));
    EXPECT_EQ(lines[30], QByteArray("\"o1<>None\"\r"));
    EXPECT_EQ(lines[59], QByteArray("\"v15<>None\"\r"));
    EXPECT_EQ(bandColour(u"16777215"_s), 16777215);
    EXPECT_EQ(bandColour(u"-1"_s), std::nullopt);
    EXPECT_EQ(bandColour(u""_s), std::nullopt);
    // 255 turns into pure red, so the lowest byte of the Windows value holds red. Values outside
    // 0..16777215, such as "garbage" and 16777216 above, are written as "None".
    EXPECT_EQ(toWindowsColour(fromWindowsColour(0x123456)), 0x123456);
    EXPECT_EQ(fromWindowsColour(255), QColor(255, 0, 0));
}

// Members are built in declaration order, so folder exists before open is constructed from it, and
// both exist before SetUp writes to MasterConn.
class Books : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};
    const QString ev = u"20260612"_s;

    void SetUp() override {
        fixtures::addHostClub(MasterConn);
        fixtures::addEvent(MasterConn, ev, QDate(2026, 6, 12), {true, true, false, false});
    }
    void sepBooks(int value) {
        MasterConn.execute(u"UPDATE Tournys SET SepBooks = ? WHERE eventnum = ?"_s, {value, ev});
    }
    void division(int cls, int div) {
        fixtures::DivisionFormat f;
        f.classCode = cls;
        f.division = div;
        fixtures::addDivision(MasterConn, ev, f);
    }
    // Aliases are the prefix plus an index, and seeds rise by 0.1, so the insertion order is also
    // the sorted order.
    void teams(int cls, int div, int count, const char* prefix) {
        for (int i = 0; i < count; ++i)
            fixtures::addTeam(MasterConn, ev, QString::fromUtf8(prefix) + QString::number(i), cls,
                              4.0 + i * 0.1, div);
    }
    RunBooks books() { return GetDivs(MasterConn, ev, GetTeams(MasterConn, ev)); }
};

// Division (0,1) has no teams and gets no book. The maximum is 17 steps per team plus 2 per book:
// 5 teams and 2 books give 89.
TEST_F(Books, AnEmptyDivisionGivesNoBook) {
    sepBooks(1);
    division(0, 1);
    division(0, 2);
    division(1, 1);
    teams(1, 1, 2, "M");
    teams(0, 2, 3, "R");
    const RunBooks run = books();
    EXPECT_FALSE(run.oneBook);
    EXPECT_EQ(run.eventName, u"Cup 20260612"_s);
    ASSERT_EQ(run.books.size(), 2u);
    EXPECT_EQ(run.books[0].classCode, 0);
    EXPECT_EQ(run.books[0].division, 2);
    EXPECT_EQ(run.books[0].teams.size(), 3u);
    EXPECT_EQ(run.books[1].classCode, 1);
    EXPECT_EQ(run.books[1].teams.size(), 2u);
    EXPECT_TRUE(progressShape(run).overall);
    EXPECT_EQ(progressShape(run).overallMaximum, 5 * 17 + 2 * 2);
}

// Without sepBooks the run is one book, and it takes the division-0 team too.
TEST_F(Books, OneBookTakesEveryTeam) {
    division(0, 1);
    teams(0, 1, 2, "R");
    teams(0, 0, 1, "U");
    const RunBooks run = books();
    EXPECT_TRUE(run.oneBook);
    ASSERT_EQ(run.books.size(), 1u);
    EXPECT_EQ(run.books[0].teams.size(), 3u);
    EXPECT_TRUE(run.unplaced.empty());
    EXPECT_FALSE(progressShape(run).overall);
}

// 20 teams × 17 + 3 books × 2 = 346.
TEST_F(Books, ThreeBooksOfTwentyTeamsCount346Steps) {
    sepBooks(1);
    for (int d = 1; d <= 3; ++d)
        division(0, d);
    teams(0, 1, 7, "A");
    teams(0, 2, 7, "B");
    teams(0, 3, 6, "C");
    const ProgressShape shape = progressShape(books());
    EXPECT_TRUE(shape.overall);
    EXPECT_EQ(shape.overallMaximum, 346);
}

// Unplaced teams are counted in neither the books nor the maximum (4 × 17 + 2 × 2 = 72). Their
// text has one newline per team and ends with the alias and its sheet caption.
TEST_F(Books, UnplacedTeamsGoIntoNoBookAndAreNotCounted) {
    sepBooks(1);
    division(0, 1);
    division(0, 2);
    teams(0, 0, 2, "U"); // not placed yet: sorted first, before division 1
    teams(0, 1, 2, "A");
    teams(0, 2, 2, "B");
    teams(1, 4, 1, "M"); // a division the event does not list
    const RunBooks run = books();
    ASSERT_EQ(run.books.size(), 2u);
    EXPECT_EQ(aliases(run.books[0].teams), (QStringList{u"A0"_s, u"A1"_s}));
    EXPECT_EQ(aliases(run.books[1].teams), (QStringList{u"B0"_s, u"B1"_s}));
    EXPECT_EQ(aliases(run.unplaced), (QStringList{u"U0"_s, u"U1"_s, u"M0"_s}));
    EXPECT_EQ(progressShape(run).overallMaximum, 4 * 17 + 2 * 2);
    EXPECT_EQ(unplacedTeamsText(run.unplaced).count(u'\n'), 3);
    EXPECT_TRUE(unplacedTeamsText(run.unplaced).endsWith(u"M0 (MultiBreed Division 4)"_s));
}

// An unknown event number and a NULL alias both raise AppError, from GetDivs and GetTeams
// respectively.
TEST_F(Books, AMissingEventOrANullAliasRaises) {
    EXPECT_THROW(GetDivs(MasterConn, u"99999999"_s, {}), AppError);
    teams(0, 1, 1, "A");
    MasterConn.execute(u"UPDATE Teams SET teamalias = NULL"_s);
    EXPECT_THROW(GetTeams(MasterConn, ev), AppError);
}

} // namespace
