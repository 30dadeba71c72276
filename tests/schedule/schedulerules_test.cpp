// Building, renumbering, interleaving, ordering, saving and loading a racing schedule.
#include "EventRows.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/ScheduleRules.h"

#include <gtest/gtest.h>

using schedule::Race;
using schedule::TemplateRow;

namespace {

// Rows of "code:left|right" style for compact comparisons: number, code, left, right.
QStringList rowsOf(const FlexGridModel& grid, std::initializer_list<int> cols = {0, 1, 2, 3}) {
    // Joins the chosen columns of every race in the grid with '|'; the default picks number, code,
    // left and right.
    QStringList out;
    for (const Race& r : schedule::races(grid)) {
        QStringList cells;
        for (int c : cols)
            cells << r[size_t(c)];
        out << cells.join(u'|');
    }
    return out;
}

// Builds a template from lane pairs, giving the rows the orders 1, 2, 3 and so on, in the order
// they are listed.
std::vector<TemplateRow> layout(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<TemplateRow> out;
    int order = 0;
    for (const auto& [first, second] : rows)
        out.push_back(TemplateRow{++order, QString(first), QString(second)});
    return out;
}

// Starts from a reset grid, so the first appended race fills the blank row instead of following
// it.
FlexGridModel& fill(FlexGridModel& grid, const std::vector<Race>& list) {
    schedule::resetGrid(grid);
    for (const Race& r : list)
        schedule::appendRace(grid, r);
    return grid;
}

// A race's cells in column order: number, code, left, right, template row, raw left entry, raw
// right entry.
Race race(const char* num, const char* code, const char* left = "", const char* right = "",
          const char* row = "", const char* rawLeft = "", const char* rawRight = "") {
    return Race{QString(num), QString(code),    QString(left),    QString(right),
                QString(row), QString(rawLeft), QString(rawRight)};
}

const QStringList Teams{QString("A ~ 1"), QString("B ~ 2"), QString("C ~ 3")};

TEST(CreateRR, RoundsOneAndThreePutTheSecondEntryLeft) {
    int count = 0;
    // Three rounds of three races: template row {"3","2"} puts entry 2 (B ~ 2) left in round one
    // (race 1), entry 3 (C ~ 3) left in round two (race 4), and entry 2 left again in round three
    // (race 7).
    const auto races =
        schedule::CreateRR(Teams, 0, 2, 3, layout({{"3", "2"}, {"2", "1"}, {"1", "3"}}), count);
    QStringList got;
    for (const Race& r : races)
        got << r[0] + u'|' + r[1] + u'|' + r[2] + u'|' + r[3];
    EXPECT_EQ(
        got,
        (QStringList{QString("1|R2|B ~ 2|C ~ 3"), QString("2|R2|A ~ 1|B ~ 2"), QString("3|R2|C ~ 3|A ~ 1"),
                     QString("4|R2|C ~ 3|B ~ 2"), QString("5|R2|B ~ 2|A ~ 1"), QString("6|R2|A ~ 1|C ~ 3"),
                     QString("7|R2|B ~ 2|C ~ 3"), QString("8|R2|A ~ 1|B ~ 2"), QString("9|R2|C ~ 3|A ~ 1")}));
    // count comes back as the last race number used, so a following generator can number on from
    // it.
    EXPECT_EQ(count, 9);
    // Round-robin races leave the template row and both raw entry cells empty.
    for (const Race& r : races)
        EXPECT_TRUE(r[4].isEmpty() && r[5].isEmpty() && r[6].isEmpty());
}

TEST(CreateElim, NumbersOnAfterTheRoundRobinAndRenumberingFollows) {
    const QStringList four{QString("A ~ 1"), QString("B ~ 2"), QString("C ~ 3"), QString("D ~ 4")};
    int count = 0;
    auto rr =
        schedule::CreateRR(four, 1, 1, 2, layout({{"1", "2"}, {"3", "4"}, {"1", "3"}, {"2", "4"}}), count);
    ASSERT_EQ(count, 8);
    // count is 8 after two round-robin rounds of four races, so elimination races start at 9.
    // Template row 3 ("w1", "w2") reads as the winners of races 9 and 10, the races made from
    // template rows 1 and 2.
    auto elim = schedule::CreateElim(four, 1, 1, false,
                                     layout({{"1", "4"}, {"2", "3"}, {"w1", "w2"}, {"l1", "W2"}}), count);
    QStringList got;
    for (const Race& r : elim)
        got << QStringList{r[0], r[2], r[3], r[4], r[5], r[6]}.join(u'|');
    EXPECT_EQ(got, (QStringList{QString("9|A ~ 1|D ~ 4|1|1|4"), QString("10|B ~ 2|C ~ 3|2|2|3"),
                                QString("11|Winner of Race 9|Winner of Race 10|3|w1|w2"),
                                QString("12|Loser of Race 9|Loser of Race 10|4|l1|W2")}));

    // Seeded by the round robin: seeds show as entries, references stay the same.
    count = 8;
    // With seeding on, plain numbers show as "Seed n", while the w1 reference still names race 9.
    auto seeded = schedule::CreateElim(four, 1, 1, true, layout({{"1", "4"}, {"w1", "2"}}), count);
    EXPECT_EQ(seeded[0][2], QString("Seed 1"));
    EXPECT_EQ(seeded[1][2], QString("Winner of Race 9"));
    EXPECT_EQ(seeded[1][3], QString("Seed 2"));

    FlexGridModel grid;
    std::vector<Race> all = {race("1", "R1", "x", "y")};
    all.insert(all.end(), rr.begin(), rr.end());
    all.insert(all.end(), elim.begin(), elim.end());
    // The extra race in front shifts every race down one place, so after renumbering race 9 is 10
    // and "Winner of Race 9" reads "Winner of Race 10".
    fill(grid, all);
    schedule::renumberGrid(grid);
    EXPECT_EQ(grid.TextMatrix(11, 2), QString("Winner of Race 10"));
    EXPECT_EQ(grid.TextMatrix(11, 3), QString("Winner of Race 11"));
    EXPECT_EQ(grid.TextMatrix(12, 3), QString("Loser of Race 11"));
}

TEST(Renumber, MovedRacesAndMissingReferences) {
    FlexGridModel grid;
    // Raw entries point at template rows of the same code: R1 race 3's w1 and l2 point at R1
    // template rows 1 and 2.
    fill(grid, {race("1", "R1", "a", "b", "1", "1", "2"), race("2", "R1", "c", "d", "2", "3", "4"),
                race("3", "R1", "Winner of Race 1", "Loser of Race 2", "3", "w1", "l2"),
                race("4", "R2", "Winner of Race 7", "Loser of Race ", "1", "w5", "l1"),
                race("5", "R2", "Winner of Race 2", "e", "2", "", "")});
    // The two first races change places by hand.
    grid.select(1, 0, 1, 6);
    const Race first = schedule::raceAt(grid, 0), second = schedule::raceAt(grid, 1);
    for (int c = 0; c < 7; ++c) {
        grid.setTextMatrix(0, c, second[size_t(c)]);
        grid.setTextMatrix(1, c, first[size_t(c)]);
    }
    // Template row 1 (a|b) is now race 2 and template row 2 (c|d) is race 1, so race 3 reads
    // "Winner of Race 2" and "Loser of Race 1".
    schedule::renumberGrid(grid);
    EXPECT_EQ(rowsOf(grid), (QStringList{QString("1|R1|c|d"), QString("2|R1|a|b"),
                                         QString("3|R1|Winner of Race 2|Loser of Race 1"),
                                         // R2 row 5 is not in the grid; l1 is R2's first row.
                                         QString("4|R2|Winner of Race |Loser of Race 4"),
                                         // No raw entry: the lane cannot be resolved and stays.
                                         QString("5|R2|Winner of Race 2|e")}));
    const QStringList once = rowsOf(grid);
    // Renumbering a second time changes nothing.
    schedule::renumberGrid(grid);
    EXPECT_EQ(rowsOf(grid), once);
}

TEST(Renumber, OnlyRingTwoHoldingRacesStillRenumbers) {
    FlexGridModel one, two;
    schedule::resetGrid(one);
    fill(two, {race("7", "R1"), race("3", "R1")});
    // With the two-ring flag set, races only in ring two still count: 7 and 3 become 1 and 2, and
    // the call reports true.
    EXPECT_TRUE(schedule::renumber({one, two, true}));
    EXPECT_EQ(rowsOf(two, {0}), (QStringList{QString("1"), QString("2")}));
    EXPECT_TRUE(schedule::gridEmpty(one));
    // With the flag cleared, ring two is not looked at, and an empty ring one gives false.
    EXPECT_FALSE(schedule::renumber({one, two, false}));
}

TEST(Interleave, WorkedExample) {
    FlexGridModel grid;
    std::vector<Race> list;
    // Each race is numbered within its code and carries that number as its left lane, so the mixed
    // order can be read off column 2.
    auto add = [&](const char* code, int n) {
        for (int i = 1; i <= n; ++i)
            list.push_back(Race{QString::number(i), QString(code), QString::number(i)});
    };
    add("R1", 6);
    add("R2", 10);
    add("M1", 3);
    fill(grid, list);
    // One segment per division, in grid order. Chunks follow the smallest division, 3 races of M1
    // at one a pass: R1 6 gives 2 a pass and R2 10 gives 3.
    const auto segments = schedule::PopDivS(grid);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ((std::vector<int>{segments[0].chunk, segments[1].chunk, segments[2].chunk}),
              (std::vector<int>{2, 3, 1}));
    // M1 starts at row 16, after R1's 6 rows and R2's 10.
    EXPECT_EQ(segments[2].start, 16);
    schedule::MixRS(grid, segments);
    schedule::SortFlg(grid);
    // Each pass runs the divisions from last to first (M1, R2, R1). R2 has one race left over
    // after three passes, so it ends alone.
    EXPECT_EQ(rowsOf(grid, {1, 2}).join(u' '), QString("M1|1 R2|1 R2|2 R2|3 R1|1 R1|2 M1|2 R2|4 R2|5 R2|6 "
                                                       "R1|3 R1|4 M1|3 R2|7 R2|8 R2|9 R1|5 R1|6 R2|10"));
    // After mixing and sorting, the numbers run 1 to 19 in grid order.
    EXPECT_EQ(rowsOf(grid, {0}).join(u' '), QString("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"));
}

TEST(Interleave, ChunkDivisorThresholds) {
    const struct {
        int smallest, larger, chunkSmall, chunkLarge;
    } cases[] = {{7, 14, 1, 2},  {8, 16, 2, 4},  {13, 26, 2, 4}, {14, 70, 3, 15},
                 {18, 36, 3, 6}, {19, 38, 4, 8}, {10, 15, 2, 3}, {5, 5, 1, 1}};
    for (const auto& c : cases) {
        FlexGridModel grid;
        std::vector<Race> list;
        // The larger division goes into the grid first, so it is segment 0.
        for (int i = 0; i < c.larger; ++i)
            list.push_back(race("0", "R1"));
        for (int i = 0; i < c.smallest; ++i)
            list.push_back(race("0", "R2"));
        fill(grid, list);
        const auto segments = schedule::PopDivS(grid);
        ASSERT_EQ(segments.size(), 2u);
        // The smallest division takes 1 race a pass at 7, 2 at 8 to 13, 3 at 14 to 18 and 4 at 19.
        // The larger takes its share of the same number of passes, for example 14 and 70 give 3
        // and 15.
        EXPECT_EQ(segments[0].chunk, c.chunkLarge) << c.smallest << " " << c.larger;
        EXPECT_EQ(segments[1].chunk, c.chunkSmall) << c.smallest << " " << c.larger;
    }
}

TEST(ClassMoves, TopAndBottomKeepTheOrder) {
    // Letters a to f mark the races so the order after each move can be read off the left lane; m2
    // has a small letter.
    const std::vector<Race> start = {race("1", "R1", "a"), race("2", "M1", "b"), race("3", "O1", "c"),
                                     race("4", "M1", "d"), race("5", "R1", "e"), race("6", "m2", "f")};
    const struct {
        bool top;
        const char* letters;
        const char* order;
    } cases[] = {{true, "M", "b d a c e f"},   {false, "M", "a c e f b d"}, {true, "MO", "c b d a e f"},
                 {false, "MO", "a e f b d c"}, {true, "V", "a b c d e f"},  {false, "R", "b c d f a e"}};
    for (const auto& c : cases) {
        FlexGridModel grid;
        fill(grid, start);
        // Each letter is moved in turn, so with "MO" the O races are moved after the M races.
        // Moving M to the top and then O to the top gives c b d a e f.
        for (const char* l = c.letters; *l; ++l)
            c.top ? schedule::SortMultiToTop(grid, QChar::fromLatin1(*l))
                  : schedule::SortMultiToBottom(grid, QChar::fromLatin1(*l));
        // Races of the moved class keep their order among themselves, as do the others. Matching
        // is by exact letter, so m2 never moves with M, and a letter with no races leaves the grid
        // as it was.
        EXPECT_EQ(rowsOf(grid, {2}).join(u' '), QString(c.order)) << c.letters << c.top;
    }
}

TEST(Grid, AppendingToAOneRaceGridAddsARow) {
    FlexGridModel grid;
    schedule::resetGrid(grid);
    EXPECT_TRUE(schedule::gridEmpty(grid));
    schedule::appendRace(grid, race("1", "R1"));
    // The first race fills the reset grid's blank row; only the second one adds a row.
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_FALSE(schedule::gridEmpty(grid));
    schedule::appendRace(grid, race("2", "R1"));
    EXPECT_EQ(rowsOf(grid, {0}), (QStringList{QString("1"), QString("2")}));
}

// An event in the database ------------------------------------------------------------------

class ScheduleDb : public ::testing::Test {
protected:
    // Each test gets its own program folder and master database.
    TestProgramFolder folder;
    db::Connection conn;
    FlexGridModel one, two;
    // Passed as the split step, so no test of this fixture splits over two days.
    schedule::SplitStep noSplit;
    const QString event = QString("E1");

    void SetUp() override {
        conn.open(folder.masterPath());
        fixtures::addHostClub(conn);
        fixtures::addHostClub(conn, QString("7"), QString("apex"));
        fixtures::addEvent(conn, event, QDate(2026, 6, 6), {true, true, false, false});
        schedule::resetGrid(one);
        schedule::resetGrid(two);
    }
    void team(const char* name, int cls, int div, double seed, const char* club = "123") {
        fixtures::addTeam(conn, event, QString(name), cls, seed, div, QString(club));
    }
    schedule::Generation generate() {
        // Always generates for a one-ring flag, whatever the event's own ring count.
        return schedule::createSchedule(conn, event, {one, two, false}, noSplit);
    }
    QStringList saved() {
        QStringList out;
        // Rows in insertion order, with NULL made visible, so the stored order and the nulls can
        // both be compared.
        const auto rs =
            conn.query(QString("SELECT racenum, class, divisionnum, teamleft, teamright, elimrnum, "
                               "coalesce(leftsched, 'NULL'), coalesce(rightsched, 'NULL') FROM RS "
                               "WHERE eventnum = ? ORDER BY rowid"),
                       {event});
        for (const auto& row : rs.rows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(ScheduleDb, TeamsSeedBySeedTimeThenNameByCharacterCodes) {
    fixtures::addDivision(conn, event, {0, 1, true});
    team("y", 0, 1, 20, "7");
    team("x", 0, 1, 20);
    // Club "7" is apex and the default club is Rockets; the team in division 0 is in no division
    // and is never listed.
    team("a", 0, 1, 19, "7");
    team("unplaced", 0, 0, 1);
    const auto all = schedule::getAllTeams(conn, event);
    // Equal seed times: "Rockets" before "apex", every capital before every small letter.
    EXPECT_EQ(schedule::divisionTeams(all, 0, 1),
              (QStringList{QString("apex ~ a"), QString("Rockets ~ x"), QString("apex ~ y")}));
}

TEST_F(ScheduleDb, TwoRingEventFillsBothRingsAndNamesDivisionsWithoutRaces) {
    fixtures::setDivisionCounts(conn, event, 2, 2, 1);
    fixtures::addDivision(conn, event, {0, 1, true, false, false, 0, 0, 1});
    fixtures::addDivision(conn, event, {0, 2, true, true, false, 0, 0, 2});
    fixtures::addDivision(conn, event, {1, 1, true, false, false, 0, 0, 2});
    for (const char* t : {"r1", "r2", "r3"})
        team(t, 0, 1, 20);
    for (const char* t : {"s1", "s2", "s3", "s4"})
        team(t, 0, 2, 20);
    // Ring one gets the three races of the division with three teams, and ring two the R2 races of
    // the four teams. The M1 division has no teams, so it is named in noRaces instead of failing
    // the build.
    const auto g = generate();
    ASSERT_TRUE(g.built);
    EXPECT_TRUE(g.options.numRings == 2);
    EXPECT_EQ(g.noRaces, QStringList{QString("M1")});
    EXPECT_EQ(schedule::raceCount(one), 3);
    EXPECT_GT(schedule::raceCount(two), 6);
    for (const Race& r : schedule::races(two))
        EXPECT_EQ(r[1], QString("R2"));
    // The elimination references name races of the ring after every step.
    for (const Race& r : schedule::races(two)) {
        if (r[2].startsWith(QString("Winner of Race"))) {
            // Every winner reference in ring two carries a race number, never the bare WinnerText.
            EXPECT_NE(r[2], QString(schedule::WinnerText));
        }
    }
}

TEST_F(ScheduleDb, OneRingEventKeepsEveryRaceInRingOne) {
    fixtures::addDivision(conn, event, {0, 1, true, false, false, 0, 0, 2});
    team("r1", 0, 1, 20);
    team("r2", 0, 1, 21);
    ASSERT_TRUE(generate().built);
    // Two teams make one race, with the lower seed time left.
    EXPECT_EQ(rowsOf(one), QStringList{QString("1|R1|Rockets ~ r1|Rockets ~ r2")});
    EXPECT_TRUE(schedule::gridEmpty(two));
}

TEST_F(ScheduleDb, FaultyTemplateIsRefusedAndTheGridsStay) {
    fixtures::addDivision(conn, event, {0, 1, true});
    team("r1", 0, 1, 20);
    team("r2", 0, 1, 21);
    team("r3", 0, 1, 22);
    // A left entry of 9 in the three-team template points at no team.
    conn.execute(
        QString("UPDATE rslayout SET leftentry = '9' WHERE ftype = 0 AND numteams = 3 AND roworder = 1"));
    fill(one, {race("1", "R5", "kept")});
    const auto g = generate();
    // The refusal is reported in refused and nothing is built; the race already in ring one stays.
    EXPECT_FALSE(g.built);
    ASSERT_FALSE(g.refused.isEmpty());
    EXPECT_TRUE(g.refused[0].startsWith(QString("round-robin template for 3 teams: ")))
        << g.refused[0].toStdString();
    EXPECT_EQ(rowsOf(one, {2}), QStringList{QString("kept")});
}

TEST_F(ScheduleDb, ClassOrderOptionsMoveMultibreedFirst) {
    // With multifirst set, the single M1 race of the two class-1 teams comes before all six R1
    // races of the four class-0 teams.
    conn.execute(QString("UPDATE Tournys SET multifirst = 1 WHERE eventnum = ?"), {event});
    fixtures::addDivision(conn, event, {0, 1, true});
    fixtures::addDivision(conn, event, {1, 1, true});
    for (const char* t : {"r1", "r2", "r3", "r4"})
        team(t, 0, 1, 20);
    team("m1", 1, 1, 20);
    team("m2", 1, 1, 21);
    ASSERT_TRUE(generate().built);
    const auto list = schedule::races(one);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0][1], QString("M1"));
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i][1], QString("R1"));
}

TEST_F(ScheduleDb, SaveLoadRoundTripAndRollback) {
    fixtures::setDivisionCounts(conn, event, 2, 2);
    fixtures::addDivision(conn, event, {0, 1, true, false, false, 0, 0, 1});
    fixtures::addDivision(conn, event, {0, 2, false, true, false, 0, 0, 2});
    // An old row for division 9 is in RS; the save replaces the event's rows, so it does not
    // appear in what is stored.
    conn.execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                         "VALUES (?, 1, 0, 9, 'gone', 'gone')"),
                 {event});
    // An empty template row and "0" both store as elimrnum 0 with NULL raw entries, and ring one's
    // 5 and 6 store as 1 and 2.
    fill(one, {race("5", "R1", "a", "b", ""), race("6", "R1", "c", "d", "0")});
    // Ring 2's second race was moved up by hand.
    fill(two, {race("2", "R2", "g", "h", "2", "3", "4"), race("1", "R2", "e", "f", "1", "1", "2"),
               race("3", "R2", "Winner of Race 1", "Winner of Race 2", "3", "w1", "w2")});
    // Ring two is stored in grid order and renumbered. Template row 1 (e|f) becomes race 2, so
    // race 3's references read "Winner of Race 2" then "Winner of Race 1".
    ASSERT_TRUE(schedule::saveSchedule(conn, event, {one, two, true}));
    const QStringList stored{QString("1|0|1|a|b|0|NULL|NULL"), QString("2|0|1|c|d|0|NULL|NULL"),
                             QString("1|0|2|g|h|2|3|4"), QString("2|0|2|e|f|1|1|2"),
                             QString("3|0|2|Winner of Race 2|Winner of Race 1|3|w1|w2")};
    EXPECT_EQ(saved(), stored);

    const auto loaded = schedule::loadSchedule(conn, event, true);
    EXPECT_TRUE(loaded.orphans.isEmpty());
    ASSERT_EQ(loaded.ring1.size(), 2u);
    ASSERT_EQ(loaded.ring2.size(), 3u);
    // Round-robin rows come back with "0" as their template row and no raw entries; elimination
    // rows keep theirs.
    EXPECT_EQ(loaded.ring1[0][4], QString("0"));
    EXPECT_TRUE(loaded.ring1[0][5].isEmpty());
    EXPECT_EQ(loaded.ring2[2][5], QString("w1"));
    // One ring: everything in ring 1.
    EXPECT_EQ(schedule::loadSchedule(conn, event, false).ring1.size(), 5u);

    // A failing row leaves the old schedule whole.
    conn.execute(QString("CREATE TEMP TRIGGER failsave BEFORE INSERT ON RS WHEN NEW.teamleft = 'c' "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    fill(one, {race("1", "R1", "c", "x")});
    EXPECT_THROW(schedule::saveSchedule(conn, event, {one, two, true}), AppError);
    EXPECT_EQ(saved(), stored);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(ScheduleDb, NothingToSaveWritesNothing) {
    conn.execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, 1, 0, 1)"),
                 {event});
    // Both grids are empty, so the save reports false and the event's existing RS row stays.
    EXPECT_FALSE(schedule::saveSchedule(conn, event, {one, two, true}));
    EXPECT_EQ(saved().size(), 1);
}

TEST_F(ScheduleDb, LoadNamesOrphansAndShowsADoubleMatchOnce) {
    // P, the day before, runs the multibreed class over both days and places its two M divisions
    // in ring two.
    fixtures::addEvent(conn, QString("P"), QDate(2026, 6, 5), {true, true, false, false});
    conn.execute(QString("UPDATE Tournys SET multioverboth = 1 WHERE eventnum = 'P'"));
    fixtures::addDivision(conn, event, {1, 1, true, false, false, 0, 0, 1});
    fixtures::addDivision(conn, QString("P"), {1, 1, true, false, false, 0, 0, 2});
    fixtures::addDivision(conn, QString("P"), {1, 2, true, false, false, 0, 0, 2});
    EXPECT_EQ(schedule::previousDayEvent(conn, event), QString("P"));
    for (const char* row : {"1, 1, 1", "2, 1, 2", "3, 0, 4"})
        conn.execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, %1)")
                         .arg(QString(row)),
                     {event});
    // M1 is defined by the event itself and by P, but its race shows once, in ring one. M2 is
    // defined only by P and goes to ring two. R4 has no division, so it is listed among the
    // orphans.
    const auto loaded = schedule::loadSchedule(conn, event, true);
    ASSERT_EQ(loaded.ring1.size(), 1u);
    EXPECT_EQ(loaded.ring1[0][1], QString("M1"));
    ASSERT_EQ(loaded.ring2.size(), 1u);
    EXPECT_EQ(loaded.ring2[0][1], QString("M2"));
    EXPECT_EQ(loaded.orphans, QStringList{QString("R4")});
}

} // namespace
