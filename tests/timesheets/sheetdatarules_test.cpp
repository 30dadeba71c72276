/*
 * Checks what the time-sheet data layer reads from a test master database: event and team rows,
 * rosters, divisions, the next day's event and a team's races with their opponents. A fixture
 * opens the master file in a fresh program folder and writes the standard events and teams, whose
 * numbers it keeps in teams. Each test compares the layer's results with the values that data
 * holds. The last two tests need no database: they check the second-page rule and the fixed
 * division names and ring titles.
 */
#include "TestProgramFolder.h"
#include "TimeSheetEvent.h"
#include "platform/AppError.h"
#include "timesheets/SheetDataRules.h"

#include <QLocale>
#include <map>

#include <gtest/gtest.h>

using namespace timesheets;
namespace tse = timesheetevent;

namespace {

class SheetDataRulesTest : public ::testing::Test {
protected:
    // Each test gets its own folder and freshly written events, so changes a test makes, such as
    // the captain update below, do not reach other tests.
    void SetUp() override {
        conn.open(folder.masterPath());
        teams = tse::write(conn);
    }
    // Lists a team's race numbers as a sheet would: it looks up the team's event, asks for the
    // next day's event in the team's own class, and reads the races of both under the team's race
    // name.
    std::vector<int> raceNumbers(const SheetTeam& t) {
        const SheetEvent e = readSheetEvent(conn, t.eventnum);
        std::vector<int> n;
        for (const TeamRace& r : readTeamRaces(conn, t.eventnum, nextDayEvent(conn, e, t.classCode),
                                               t.classCode, t.divisionnum, t.raceName()))
            n.push_back(r.racenum);
        return n;
    }
    // The folder is declared before the connection, so it is built first and the connection can
    // open its master file in SetUp.
    TestProgramFolder folder;
    db::Connection conn;
    tse::Teams teams;
};

TEST_F(SheetDataRulesTest, EventRow) {
    const SheetEvent e = readSheetEvent(conn, tse::Day1);
    EXPECT_EQ(e.eventname, QStringLiteral("Cup 20000001"));
    EXPECT_EQ(e.judge, QStringLiteral("Jo Judge"));
    EXPECT_EQ(e.date, tse::day1Date());
    EXPECT_EQ(eventPlace(e), QStringLiteral("Halifax, NS"));
    EXPECT_EQ(e.numrings, 2);
    // The event has two rings, so ring 1 runs over both days; ring 2 and ring 0 do not.
    EXPECT_TRUE(e.runsOverBoth(1));
    EXPECT_FALSE(e.runsOverBoth(2));
    EXPECT_FALSE(e.runsOverBoth(0));
    EXPECT_FALSE(e.blankSheets);
    // The long date follows the default locale's long format, not a fixed pattern.
    EXPECT_EQ(longDate(e.date), QLocale().toString(tse::day1Date(), QLocale::LongFormat));
}

TEST_F(SheetDataRulesTest, MissingEventOrTeamIsAnError) {
    // An unknown event or team number throws rather than returning an empty row.
    EXPECT_THROW(readSheetEvent(conn, QStringLiteral("99999999")), AppError);
    EXPECT_THROW(readSheetTeam(conn, 9999), AppError);
}

TEST_F(SheetDataRulesTest, TeamWithCaptainAndClub) {
    const SheetTeam t = readSheetTeam(conn, teams.y2002);
    EXPECT_EQ(t.teamname, QStringLiteral("2002"));
    EXPECT_EQ(t.raceName(), QStringLiteral("Jumpers ~ 2002"));
    EXPECT_EQ(t.clubnum, QStringLiteral("045"));
    EXPECT_EQ(t.captainName(), QStringLiteral("Bea Quinn"));
    EXPECT_EQ(t.cappc, QStringLiteral("01234"));
    EXPECT_EQ(t.capphone, QStringLiteral("(902)555-0101"));
    EXPECT_EQ(t.classCode, 0);
    EXPECT_EQ(t.divisionnum, 2);
    EXPECT_EQ(t.roster[2], QStringLiteral("123456"));
    // The seed time is read as a number, 17.25, not as text.
    EXPECT_DOUBLE_EQ(readSheetTeam(conn, teams.flash).seedtime, 17.25);
}

TEST_F(SheetDataRulesTest, NullFieldsReadAsEmptyText) {
    // A NULL in a text column comes back as an empty string, so sheet code need not test for NULL.
    conn.execute(QStringLiteral("UPDATE Captains SET capaddr = NULL, cappc = NULL WHERE capnum = 3"));
    const SheetTeam t = readSheetTeam(conn, teams.flash);
    EXPECT_TRUE(t.capaddr.isEmpty());
    EXPECT_TRUE(t.cappc.isEmpty());
    EXPECT_TRUE(t.roster[4].isEmpty());
}

// The shown numbers are 1-based places in the six-entry array. In the first case, place 2 holds
// sys and is skipped, while places 3 and 4 are still listed. In the second, the third entry and
// everything after it are dropped. In the third, the empty second place ends the list before place
// 3. A list made only of sys places and empties shows nothing.
TEST_F(SheetDataRulesTest, Roster) {
    const QString sys = QStringLiteral("999999");
    const struct {
        const char* name;
        std::array<QString, 6> places;
        std::vector<int> shown;
    } cases[] = {
        {"known, system, two known, two empty",
         {QStringLiteral("100001"), sys, QStringLiteral("100002"), QStringLiteral("100003"), {}, {}},
         {1, 3, 4}},
        {"third no longer a dog",
         {QStringLiteral("100001"),
          QStringLiteral("100002"),
          QStringLiteral("123456"),
          QStringLiteral("100003"),
          {},
          {}},
         {1, 2}},
        {"empty place before a dog",
         {QStringLiteral("100001"), {}, QStringLiteral("100002"), {}, {}, {}},
         {1}},
        {"all six",
         {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003"),
          QStringLiteral("100004"), QStringLiteral("100005"), sys},
         {1, 2, 3, 4, 5}},
        {"only system dogs", {sys, sys, sys, sys, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> shown;
        for (const RosterDog& d : readRoster(conn, c.places))
            shown.push_back(d.place);
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // Rex is read from the first place and Al Quinn from the second. The second dog's empty
    // jump-height mask gives empty text.
    const auto dogs = readRoster(conn, {QStringLiteral("100001"), QStringLiteral("100002"), {}, {}, {}, {}});
    ASSERT_EQ(dogs.size(), 2u);
    EXPECT_EQ(dogs[0].dogname, QStringLiteral("Rex"));
    EXPECT_EQ(dogs[0].jumpHeight, QStringLiteral("16\""));
    EXPECT_EQ(dogs[0].clubnum, QStringLiteral("045"));
    EXPECT_EQ(dogs[1].handlername, QStringLiteral("Al Quinn"));
    EXPECT_TRUE(dogs[1].jumpHeight.isEmpty()); // the empty mask
}

TEST_F(SheetDataRulesTest, Divisions) {
    // Class 0, division 2 is an elimination division in ring 2. A division that does not exist
    // reads as exists false, with elim and ring at their defaults.
    const SheetDivision single = readSheetDivision(conn, tse::Day1, 0, 2);
    EXPECT_TRUE(single.exists);
    EXPECT_TRUE(single.elim);
    EXPECT_EQ(single.elimnum, 0);
    EXPECT_EQ(single.ring, 2);
    const SheetDivision missing = readSheetDivision(conn, tse::Day1, 0, 0);
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.elim);
    EXPECT_EQ(missing.ring, 0);
}

TEST_F(SheetDataRulesTest, NextDayOnlyForTheTeamsOwnTwoDayClass) {
    const SheetEvent day1 = readSheetEvent(conn, tse::Day1);
    // Only class 1 gets Day2 as a next day from Day1. Classes 0 and 2 get NoNextDayEvent, and so
    // does Day2 itself, which has no event dated after it.
    EXPECT_EQ(nextDayEvent(conn, day1, 1), tse::Day2);
    EXPECT_EQ(nextDayEvent(conn, day1, 0), QString(NoNextDayEvent));
    EXPECT_EQ(nextDayEvent(conn, day1, 2), QString(NoNextDayEvent)); // Open runs one day
    const SheetEvent day2 = readSheetEvent(conn, tse::Day2);
    EXPECT_EQ(nextDayEvent(conn, day2, 1), QString(NoNextDayEvent)); // nothing dated the day after
}

// Races come in date order, then by number within a date. Zoom's day-one races 4 and 7 come before
// day-two races 1 and 2.
TEST_F(SheetDataRulesTest, RacesByDateThenNumber) {
    const struct {
        const char* name;
        int team;
        std::vector<int> races;
    } cases[] = {
        {"regular: own day only", teams.flash, {3, 5, 9}},
        {"two-day class: day one then day two", teams.zoom, {4, 7, 1, 2}},
        {"one-day open class ignores the other day", teams.open, {6}},
        {"no races", teams.y2002, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raceNumbers(readSheetTeam(conn, c.team)), c.races) << c.name;
}

TEST_F(SheetDataRulesTest, SecondDayListsItsOwnRaces) {
    // A team entered on Day2 in the same class and division gets only that day's races 1 and 2.
    // Day2 has no next day, so nothing earlier is added.
    const int late = tse::addTeam(conn, tse::Day2, QStringLiteral("Zoom"), 1, 1, {});
    EXPECT_EQ(raceNumbers(readSheetTeam(conn, late)), (std::vector<int>{1, 2}));
}

TEST_F(SheetDataRulesTest, OpponentIsTheOtherLane) {
    const SheetTeam t = readSheetTeam(conn, teams.flash);
    // The race name is passed upper-cased and the same three races still come back, so names are
    // matched without regard to case. Each opponent is the text in the other lane, and that text
    // may be a placeholder such as a winner of an earlier race.
    const auto races = readTeamRaces(conn, tse::Day1, NoNextDayEvent, 0, 1, t.raceName().toUpper());
    ASSERT_EQ(races.size(), 3u);
    EXPECT_EQ(races[0].opponent, QStringLiteral("Other ~ Bolt"));
    EXPECT_EQ(races[1].opponent, QStringLiteral("Other ~ Dash"));
    EXPECT_EQ(races[2].opponent, QStringLiteral("Winner of Race 1"));
}

// A race's opponent is known by its team number too, which a club renamed since keeps: the
// division's team whose race name the lane holds, as the schedule compares names.
TEST_F(SheetDataRulesTest, OpponentsAreKnownByNumber) {
    const SheetTeam t = readSheetTeam(conn, teams.flash);
    // Bolt is entered in division 1, the same division as flash, while Dash is entered in division
    // 2.
    const int bolt = tse::addTeam(conn, tse::Day1, QStringLiteral("Bolt"), 0, 1, {});
    const int elsewhere = tse::addTeam(conn, tse::Day1, QStringLiteral("Dash"), 0, 2, {});
    // Race 30 names Bolt in a different case and race 31 names Dash. Only the lane text that
    // matches a team in the division, compared without case, gets a number.
    for (const auto& [race, opponent] : {std::pair{30, "JUMPERS ~ bolt"}, std::pair{31, "Jumpers ~ Dash"}})
        conn.execute(
            QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, "
                           "elimrnum) VALUES (?, ?, 0, 1, ?, ?, 0)"),
            {tse::Day1, race, t.raceName(), QString::fromLatin1(opponent)});
    std::vector<TeamRace> races =
        readTeamRaces(conn, tse::Day1, NoNextDayEvent, 0, 1, t.raceName(), t.teamnum);
    numberOpponents(conn, tse::Day1, 0, 1, races);
    std::map<int, int> numbers;
    for (const TeamRace& r : races)
        numbers[r.racenum] = r.identity.opponentNum;
    // Other ~ Bolt and Other ~ Dash are no entered team; the winner of race 1 is none yet; Dash
    // of Jumpers runs in another division.
    EXPECT_EQ(numbers, (std::map<int, int>{{3, 0}, {5, 0}, {9, 0}, {30, bolt}, {31, 0}}));
    // Dash really was entered, so the 0 for race 31 comes from the division and not from a missing
    // team.
    EXPECT_NE(elsewhere, 0);
    // The number goes with the identity's text and back, with the race's id in the schedule.
    const RaceIdentity& id = races[3].identity;
    ASSERT_TRUE(id.text().startsWith(QStringLiteral("HSRACE5|")));
    EXPECT_GT(id.raceId, 0);
    // Parsing the identity's text gives back both the opponent number and the schedule's race id.
    const auto back = RaceIdentity::fromText(id.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->opponentNum, bolt);
    EXPECT_EQ(back->raceId, id.raceId);
}

TEST_F(SheetDataRulesTest, RaceNameIsBoundNotSpliced) {
    // The quoted text is compared as one value, so its OR clause matches nothing and no races come
    // back.
    EXPECT_TRUE(readTeamRaces(conn, tse::Day1, NoNextDayEvent, 0, 1, QStringLiteral("x' OR '1'='1")).empty());
}

// The three divisions differ only in elim and elimnum. With OfficialPageFit a second page comes at
// 8 races for the default division, 6 with elim set, and 5 with elimnum 1. EnhancedPageFit allows
// one more race in each case, so those thresholds are 9, 7 and 6. A blank sheet needs a second
// page under both fits, even with 0 races.
TEST(SheetDataTexts, SecondPageDecision) {
    SheetDivision rr;
    SheetDivision single;
    single.elim = true;
    SheetDivision dbl;
    dbl.elim = true;
    dbl.elimnum = 1;
    const struct {
        int races;
        bool blank;
        const SheetDivision& division;
        bool enhanced;
        bool official;
    } cases[] = {
        {8, false, rr, false, true},     {9, false, rr, true, true},     {7, false, rr, false, false},
        {6, false, single, false, true}, {7, false, single, true, true}, {5, false, single, false, false},
        {5, false, dbl, false, true},    {6, false, dbl, true, true},    {4, false, dbl, false, false},
        {0, true, rr, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(needsSecondPage(c.races, c.blank, c.division, EnhancedPageFit), c.enhanced) << c.races;
        EXPECT_EQ(needsSecondPage(c.races, c.blank, c.division, OfficialPageFit), c.official) << c.races;
    }
}

TEST(SheetDataTexts, DivisionNamesAndRingTitles) {
    // Classes 0 to 3 have names; class 4 gives an empty string.
    EXPECT_EQ(longDivisionName(0, 3), QStringLiteral("Regular Division 3"));
    EXPECT_EQ(longDivisionName(1, 1), QStringLiteral("Multibreed Division 1"));
    EXPECT_EQ(longDivisionName(2, 12), QStringLiteral("Open Division 12"));
    EXPECT_EQ(longDivisionName(3, 2), QStringLiteral("Veterans Division 2"));
    EXPECT_EQ(longDivisionName(4, 2), QString());
    // The ring number is followed by two spaces, and the second page adds " - Page 2".
    EXPECT_EQ(ringTitle(2, false), QStringLiteral("RING 2  TIME SHEET"));
    EXPECT_EQ(ringTitle(1, true), QStringLiteral("RING 1  TIME SHEET - Page 2"));
}

} // namespace
