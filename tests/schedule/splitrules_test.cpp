// Classes run over two days: listing a division's races, the split into Temprs and the
// second day's carry-over.
#include "DatabaseRows.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "core/Handlers.h"
#include "platform/AppError.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/SplitRules.h"
#include "schedule/TwoDaySplit.h"

#include <gtest/gtest.h>
#include <tuple>

using schedule::Race;
using schedule::SplitResult;

namespace {

// A race's cells in grid column order: number, code, left, right, template row, raw left, raw
// right.
Race race(const char* num, const char* code, const char* left, const char* right, const char* row = "",
          const char* rawLeft = "", const char* rawRight = "") {
    return Race{QString(num), QString(code),    QString(left),    QString(right),
                QString(row), QString(rawLeft), QString(rawRight)};
}

// A reset grid whose first cell is blank gives no rows. Otherwise each row's first cols cells are
// joined with '|'; the default stops before the id column.
QStringList rowsOf(const FlexGridModel& grid, int cols = schedule::RaceIdCol) {
    QStringList out;
    if (schedule::gridEmpty(grid) && grid.TextMatrix(0, 0).isEmpty())
        return out;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << grid.TextMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

void fill(FlexGridModel& grid, const std::vector<Race>& list) {
    schedule::resetGrid(grid);
    for (const Race& r : list)
        schedule::appendRace(grid, r);
}

// Ring 1 of a first day after renumbering: an R1 round robin interleaved with an M1 double
// elimination of four teams (template rows 1 to 6: 1v4, 2v3, w1 w2, l1 l2, w4 l3, w3 w5).
const std::vector<Race> DayOne = {
    race("1", "R1", "a", "b"),
    race("2", "M1", "P ~ 1", "P ~ 4", "1", "1", "4"),
    race("3", "M1", "P ~ 2", "P ~ 3", "2", "2", "3"),
    race("4", "R1", "b", "c"),
    race("5", "M1", "Winner of Race 2", "Winner of Race 3", "3", "w1", "w2"),
    race("6", "M1", "Loser of Race 2", "Loser of Race 3", "4", "l1", "l2"),
    race("7", "R1", "c", "a"),
    race("8", "M1", "Winner of Race 6", "Loser of Race 5", "5", "w4", "l3"),
    race("9", "M1", "Winner of Race 5", "Winner of Race 8", "6", "w3", "w5"),
};

// Ring one starts each test as DayOne and ring two empty. list is refilled by every PopMultiFlg
// call.
class SplitDb : public ::testing::Test {
protected:
    TestProgramFolder folder;
    db::Connection conn;
    FlexGridModel one, two, list;
    // Consecutive dates, so day2 is day1's next day.
    const QString day1 = QString("20260606"), day2 = QString("20260607");

    void SetUp() override {
        conn.open(folder.masterPath());
        fixtures::addHostClub(conn);
        fixtures::addEvent(conn, day1, QDate(2026, 6, 6), {true, true, false, false});
        fixtures::addEvent(conn, day2, QDate(2026, 6, 7));
        fill(one, DayOne);
        schedule::resetGrid(two);
    }
    // Lists ring one or ring two races of the class letter and division into list, then splits at
    // startRow, a 0-based list row. With the defaults, splitting at 3 moves the fourth M1 race (l1
    // l2) and those after it.
    SplitResult split(int startRow, int classCode = 1, int ring = 1, const char* letter = "M",
                      int division = 1) {
        schedule::PopMultiFlg(ring == 1 ? one : two, QChar::fromLatin1(*letter), division, list);
        return schedule::makeSplit(conn, {day1, classCode, ring, startRow}, schedule::splitRows(list),
                                   ring == 1 ? one : two);
    }
    // day2's Temprs rows as the fixture formats them: race number, class, division, left, right,
    // elimrnum, leftsched, rightsched and one more stored value.
    QStringList carried() { return fixtures::carriedRows(conn, day2); }
    QStringList codesLeft() {
        QStringList out;
        // Number and code of each race still in ring one, showing what the split took and left.
        for (const Race& r : schedule::races(one))
            out << r[0] + r[1];
        return out;
    }
};

TEST_F(SplitDb, ListHoldsTheDivisionsRacesWithPositionAndNumber) {
    schedule::PopMultiFlg(one, u'M', 1, list);
    EXPECT_EQ(list.Cols(), schedule::SplitCols);
    // Each list row holds the list position (1 to 6), the race's cells and, after them, its number
    // in the grid (2, 3, 5, 6, 8, 9).
    EXPECT_EQ(rowsOf(list, schedule::SplitIdCol),
              (QStringList{QString("1|M1|P ~ 1|P ~ 4|1|1|4|2"), QString("2|M1|P ~ 2|P ~ 3|2|2|3|3"),
                           QString("3|M1|Winner of Race 2|Winner of Race 3|3|w1|w2|5"),
                           QString("4|M1|Loser of Race 2|Loser of Race 3|4|l1|l2|6"),
                           QString("5|M1|Winner of Race 6|Loser of Race 5|5|w4|l3|8"),
                           QString("6|M1|Winner of Race 5|Winner of Race 8|6|w3|w5|9")}));
    // Another division, another class letter or an empty ring list nothing.
    for (const auto& [grid, letter, division] :
         {std::tuple{&one, u'M', 2}, std::tuple{&one, u'm', 1}, std::tuple{&two, u'M', 1}}) {
        // Whatever was listed before is replaced: nothing matches, so the list is one blank row
        // and splitRows gives nothing.
        schedule::PopMultiFlg(*grid, QChar(letter), division, list);
        EXPECT_EQ(list.Rows(), 1);
        EXPECT_TRUE(schedule::splitRows(list).empty());
    }
}

// The first, a middle and the last listed race: the races from there on go, numbered by their
// place in the list; round-robin races carry no raw entries.
TEST_F(SplitDb, SplitAtFirstMiddleAndLastRace) {
    const struct {
        int start;
        QStringList carried;
        QStringList left;
    } cases[] = {
        {0,
         {QString("1|1|1|P ~ 1|P ~ 4|1|1|4|1"), QString("2|1|1|P ~ 2|P ~ 3|2|2|3|1"),
          QString("3|1|1|Winner of Race 2|Winner of Race 3|3|w1|w2|1"),
          QString("4|1|1|Loser of Race 2|Loser of Race 3|4|l1|l2|1"),
          QString("5|1|1|Winner of Race 6|Loser of Race 5|5|w4|l3|1"),
          QString("6|1|1|Winner of Race 5|Winner of Race 8|6|w3|w5|1")},
         {QString("1R1"), QString("4R1"), QString("7R1")}},
        {3,
         {QString("4|1|1|Loser of Race 2|Loser of Race 3|4|l1|l2|1"),
          QString("5|1|1|Winner of Race 6|Loser of Race 5|5|w4|l3|1"),
          QString("6|1|1|Winner of Race 5|Winner of Race 8|6|w3|w5|1")},
         {QString("1R1"), QString("2M1"), QString("3M1"), QString("4R1"), QString("5M1"), QString("7R1")}},
        {5,
         {QString("6|1|1|Winner of Race 5|Winner of Race 8|6|w3|w5|1")},
         {QString("1R1"), QString("2M1"), QString("3M1"), QString("4R1"), QString("5M1"), QString("6M1"),
          QString("7R1"), QString("8M1")}},
    };
    // Carried races are numbered by list position, not by grid number. Races left in the grid keep
    // their numbers: 1, 4, 7 stay even when every M1 race goes.
    for (const auto& c : cases) {
        fill(one, DayOne);
        EXPECT_EQ(split(c.start), SplitResult::Split) << c.start;
        EXPECT_EQ(carried(), c.carried) << c.start;
        EXPECT_EQ(codesLeft(), c.left) << c.start;
    }
    // A round-robin division leaves leftsched and rightsched Null.
    fill(one, DayOne);
    // Start row 1 of the R1 list (a|b, b|c, c|a) carries b|c and c|a as races 2 and 3, with
    // elimrnum 0 and no raw entries.
    ASSERT_EQ(split(1, 0, 1, "R"), SplitResult::Split);
    // Temprs still holds the M1 row from the last loop case, a different class that this split
    // leaves alone, so only the last two rows are compared.
    EXPECT_EQ(carried().mid(carried().size() - 2),
              (QStringList{QString("2|0|1|b|c|0|NULL|NULL|1"), QString("3|0|1|c|a|0|NULL|NULL|1")}));
}

TEST_F(SplitDb, SplittingAgainReplacesTheDivisionsRowsOfBothRingsOnly) {
    // Earlier rows: this division in ring 2, another division, another class, another event.
    fixtures::addCarriedRace(conn, day2, {9, 1, 1, QString("old"), QString("old"), 0, {}, {}, 2});
    fixtures::addCarriedRace(conn, day2, {1, 1, 2, QString("M2"), QString("x"), 0, {}, {}, 1});
    fixtures::addCarriedRace(conn, day2, {1, 2, 1, QString("O1"), QString("x"), 0, {}, {}, 1});
    fixtures::addCarriedRace(conn, day1, {1, 1, 1, QString("other day"), QString("x"), 0, {}, {}, 1});
    // Start row 4 carries list rows 5 and 6; the other division, the other class and day one's row
    // are all kept.
    ASSERT_EQ(split(4), SplitResult::Split);
    EXPECT_EQ(carried(),
              (QStringList{QString("1|1|2|M2|x|0|NULL|NULL|1"), QString("1|2|1|O1|x|0|NULL|NULL|1"),
                           QString("5|1|1|Winner of Race 6|Loser of Race 5|5|w4|l3|1"),
                           QString("6|1|1|Winner of Race 5|Winner of Race 8|6|w3|w5|1")}));
    EXPECT_EQ(fixtures::carriedRows(conn, day1), QStringList{QString("1|1|1|other day|x|0|NULL|NULL|1")});
}

TEST_F(SplitDb, WithoutNextDayOrRacesNothingChanges) {
    fixtures::addCarriedRace(conn, day2, {1, 1, 1, QString("kept"), QString("kept"), 0, {}, {}, 1});
    const QStringList before = carried();
    // A division with no race in the ring: the list is one blank row and Select does nothing.
    EXPECT_EQ(split(0, 1, 2), SplitResult::NothingListed);
    EXPECT_EQ(carried(), before);

    // Moved two days on, day2 is no longer the next day, so no event follows day1 and the split
    // stops before writing.
    conn.execute(QString("UPDATE Tournys SET date = '2026-06-09' WHERE eventnum = ?"), {day2});
    EXPECT_EQ(split(2), SplitResult::NoNextDay);
    EXPECT_EQ(carried(), before);
    FlexGridModel whole;
    fill(whole, DayOne);
    // Neither refused split took any race out of ring one.
    EXPECT_EQ(rowsOf(one), rowsOf(whole));
}

TEST_F(SplitDb, NextDayIsTheFirstEventStoredForTheDate) {
    // A second event stored for the same date as day2 is not chosen; the first stored one is.
    fixtures::addEvent(conn, QString("20260608"), QDate(2026, 6, 7));
    EXPECT_EQ(schedule::nextDayEvent(conn, day1), day2);
    // An event with no event on the next day, and an unknown event, both give an empty string.
    EXPECT_EQ(schedule::nextDayEvent(conn, day2), QString());
    EXPECT_EQ(schedule::nextDayEvent(conn, QString("nosuch")), QString());
}

// A failing write undoes the deletion too, and the grid keeps every race.
TEST_F(SplitDb, AFailedSplitChangesNeitherTempRSNorTheGrid) {
    fixtures::addCarriedRace(conn, day2, {1, 1, 1, QString("earlier split"), QString("x"), 0, {}, {}, 1});
    // The trigger aborts the third insert. The earlier row deleted by the split must come back and
    // all nine races must stay in the grid.
    conn.execute(QString("CREATE TEMP TRIGGER fail_third BEFORE INSERT ON main.Temprs WHEN NEW.racenum = 3 "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QStringList before = carried();
    EXPECT_THROW(split(0), AppError);
    EXPECT_EQ(carried(), before);
    EXPECT_EQ(schedule::raceCount(one), int(DayOne.size()));
}

TEST_F(SplitDb, RemovingTakesTheRowNearestTheBottomAndEmptiesTheLastRace) {
    // Rows 0 and 2 both match the moved race by number, code and lanes; only the raw right entry
    // "x" tells them apart.
    fill(one, {race("1", "M1", "a", "b", "", "", "x"), race("2", "M1", "a", "b"), race("1", "M1", "a", "b")});
    schedule::SplitRow moved;
    moved[1] = QString("M1");
    moved[2] = QString("a");
    moved[3] = QString("b");
    moved[7] = QString("1");
    // Only the matching row nearest the bottom, row 2, is removed; row 0 with its "x" stays.
    schedule::removeSplitRaces(one, {moved});
    EXPECT_EQ(rowsOf(one), (QStringList{QString("1|M1|a|b|||x"), QString("2|M1|a|b|||")}));
    // No row matches: nothing goes.
    moved[2] = QString("z");
    // With no match on the left lane, nothing is removed.
    schedule::removeSplitRaces(one, {moved});
    EXPECT_EQ(one.Rows(), 2);

    fill(one, {race("3", "V1", "a", "b", "2", "w1", "w2")});
    schedule::PopMultiFlg(one, u'V', 1, list);
    // Splitting off the only race leaves the grid's single row with its cells cleared instead of
    // removing it.
    ASSERT_EQ(schedule::makeSplit(conn, {day1, 3, 1, 0}, schedule::splitRows(list), one), SplitResult::Split);
    EXPECT_EQ(one.Rows(), 1);
    EXPECT_TRUE(schedule::gridEmpty(one));
    EXPECT_TRUE(one.TextMatrix(0, 0).isEmpty() && one.TextMatrix(0, 5).isEmpty());
}

TEST(SplitRules, RingsAndTexts) {
    const std::vector<schedule::FormatRow> formats = {{1, 1, true, false, false, 0, 0, 2},
                                                      {1, 2, true, false, false, 0, 0, 1}};
    // The ring is read from the matching class and division row; no match, or no rows at all,
    // gives 0.
    EXPECT_EQ(schedule::GetDivRing(formats, 1, 1), 2);
    EXPECT_EQ(schedule::GetDivRing(formats, 1, 2), 1);
    EXPECT_EQ(schedule::GetDivRing(formats, 2, 1), 0);
    EXPECT_EQ(schedule::GetDivRing({}, 1, 1), 0);
    // One ring holds every race; in two, a division without a ring is looked for in ring 2.
    const struct {
        int ring;
        bool two;
        int grid;
    } rings[] = {{1, false, 1}, {2, false, 1}, {0, false, 1}, {1, true, 1}, {2, true, 2}, {0, true, 2}};
    for (const auto& r : rings)
        EXPECT_EQ(schedule::splitRing(r.ring, r.two), r.grid) << r.ring << r.two;

    // The texts for the veterans split; class text "3" is the class code that V stands for.
    const auto vets = schedule::splitTexts(u'V');
    ASSERT_TRUE(vets);
    EXPECT_EQ(QString(vets->caption), QString("Veterans Split"));
    EXPECT_EQ(QString(vets->frame), QString("Select Verterans Split"));
    EXPECT_EQ(QString(vets->classText), QString("3"));
    const auto regular = schedule::splitTexts(u'R');
    ASSERT_TRUE(regular);
    EXPECT_EQ(
        QString(regular->instruction),
        QString("Please select the first regular race to be run on the second day.  All races from that race "
                "forward will be automatically run on the second day."));
    // An unknown letter gives no texts.
    EXPECT_FALSE(schedule::splitTexts(u'X'));
}

// The second day ------------------------------------------------------------------------------

class CarryDb : public SplitDb {
protected:
    void SetUp() override {
        SplitDb::SetUp();
        // Three carried races for day2: one class-1 race stored for ring two, and two class-2
        // races of division 3, one for each ring. Class 1 shows as M and class 2 as O.
        fixtures::addCarriedRace(conn, day2, {1, 1, 1, QString("x"), QString("y"), 0, {}, {}, 2});
        fixtures::addCarriedRace(conn, day2,
                                 {4, 2, 3, QString("Winner of Race 9"), QString("Loser of Race 8"), 4,
                                  QString("w2"), QString("l1"), 1});
        fixtures::addCarriedRace(
            conn, day2, {5, 2, 3, QString("Winner of Race 10"), QString("u"), 5, QString("w4"), {}, 2});
    }
    int carry(bool twoRings) {
        schedule::Rings rings{one, two, twoRings};
        // Returns how many carried races were placed in the grids.
        return schedule::PopFromTepmRS(conn, day2, rings);
    }
};

TEST_F(CarryDb, OneRingTakesEveryCarriedRaceAfterItsOwn) {
    fill(one, {race("1", "R1", "a", "b")});
    fill(two, {race("1", "R2", "c", "d")});
    // With one ring, every carried race goes after ring one's own race, in stored order and with
    // stored numbers; ring two stays as it was.
    EXPECT_EQ(carry(false), 3);
    // A carried elimrnum of 0 shows as "0" in the template-row column, and a missing raw entry
    // shows empty.
    EXPECT_EQ(rowsOf(one), (QStringList{QString("1|R1|a|b|||"), QString("1|M1|x|y|0||"),
                                        QString("4|O3|Winner of Race 9|Loser of Race 8|4|w2|l1"),
                                        QString("5|O3|Winner of Race 10|u|5|w4|")}));
    EXPECT_EQ(rowsOf(two), QStringList{QString("1|R2|c|d|||")});
}

TEST_F(CarryDb, TwoRingsTakeEachRaceInItsRingAndAnEmptyRingFillsItsFirstRow) {
    fill(one, {race("1", "R1", "a", "b")});
    schedule::resetGrid(two);
    // Each race goes to the ring it was stored for: one to ring one, two to ring two.
    EXPECT_EQ(carry(true), 3);
    EXPECT_EQ(rowsOf(one), (QStringList{QString("1|R1|a|b|||"),
                                        QString("4|O3|Winner of Race 9|Loser of Race 8|4|w2|l1")}));
    EXPECT_EQ(rowsOf(two), (QStringList{QString("1|M1|x|y|0||"), QString("5|O3|Winner of Race 10|u|5|w4|")}));
    // Ring two was reset, so its first carried race fills the blank row and the ring ends with two
    // rows, not three.
    EXPECT_EQ(two.Rows(), 2);
}

TEST_F(CarryDb, NoCarriedRacesLeaveTheGridsAsTheyAre) {
    fill(one, {race("1", "R1", "a", "b")});
    schedule::Rings rings{one, two, true};
    // day1 has no carried races: nothing is placed, and both grids stay as they were.
    EXPECT_EQ(schedule::PopFromTepmRS(conn, day1, rings), 0);
    EXPECT_EQ(rowsOf(one), QStringList{QString("1|R1|a|b|||")});
    EXPECT_TRUE(schedule::gridEmpty(two));
}

// The whole road through generation: day one split at its fourth M1 race, day two generated
// twice with its own R1 division; the carried races are numbered into it and the references
// among them follow their races.
class TwoDayGeneration : public ::testing::Test {
protected:
    TestProgramFolder folder;
    db::Connection conn;
    FlexGridModel one, two;
    const QString day1 = QString("20260606"), day2 = QString("20260607");

    void SetUp() override {
        conn.open(folder.masterPath());
        fixtures::addHostClub(conn);
        fixtures::addEvent(conn, day1, QDate(2026, 6, 6), {true, true, false, false});
        fixtures::addEvent(conn, day2, QDate(2026, 6, 7));
        // Class 1 runs over both days on each day.
        fixtures::setOverBoth(conn, day1, 1);
        fixtures::setOverBoth(conn, day2, 1);
        fixtures::setDivisionCounts(conn, day1, 1, 0, 1);
        fixtures::setDivisionCounts(conn, day2, 1, 1);
        fixtures::addDivision(conn, day1, {1, 1, false, true, false, 0, 1, 1});
        fixtures::addDivision(conn, day2, {0, 1, true, false, false, 0, 0, 1});
        for (int i = 1; i <= 4; ++i)
            fixtures::addTeam(conn, day1, QString("m%1").arg(i), 1, 20 + i, 1);
        for (int i = 1; i <= 3; ++i)
            fixtures::addTeam(conn, day2, QString("r%1").arg(i), 0, 20 + i, 1);
    }
};

// Splits each over-both class's first division at a fixed list row; counts the calls.
class FixedSplit : public schedule::TwoDaySplit {
public:
    // List row where splitClass cuts, 0-based.
    int startRow = 0;
    // Count the calls to beginSplits and to splitClass.
    int begun = 0, classes = 0;
    // What beginSplits answers; false means no next day to split to.
    bool nextDay = true;
    FixedSplit() : TwoDaySplit(nullptr) {}
    bool beginSplits(db::Connection&, const QString&) override {
        ++begun;
        return nextDay;
    }
    // Ignores the division and format arguments: it always lists division 1 of the class from ring
    // one and splits there at startRow.
    void splitClass(db::Connection& conn, const QString& eventnum, int classCode, int,
                    const std::vector<schedule::FormatRow>&, schedule::Rings& rings) override {
        ++classes;
        FlexGridModel list;
        schedule::PopMultiFlg(rings.ring1, schedule::classLetter(classCode), 1, list);
        schedule::makeSplit(conn, {eventnum, classCode, 1, startRow}, schedule::splitRows(list), rings.ring1);
    }
};

TEST_F(TwoDayGeneration, CarriedRacesAreNumberedIntoTheNextDay) {
    FixedSplit step;
    // Start row 3 carries template rows 4, 5 and 6 to day2 and leaves day one three races.
    step.startRow = 3;
    ASSERT_TRUE(schedule::createSchedule(conn, day1, {one, two, false}, step).built);
    EXPECT_EQ(step.begun, 1);
    EXPECT_EQ(schedule::raceCount(one), 3);
    ASSERT_EQ(fixtures::carriedRows(conn, day2).size(), 3);

    QStringList first;
    for (int run = 0; run < 2; ++run) {
        schedule::TwoDaySplit carry(nullptr);
        // Generating day2 twice gives the same rows both times. The carried races stay in Temprs
        // after they are read, as the count of 3 at the end shows.
        ASSERT_TRUE(schedule::createSchedule(conn, day2, {one, two, false}, carry).built);
        const QStringList got = rowsOf(one, 5);
        if (run == 0)
            first = got;
        else
            EXPECT_EQ(got, first);
    }
    // Three round-robin races of R1, then the carried M1 races 4 to 6 of the template, mixed.
    QStringList carried;
    for (const QString& row : first)
        if (row.section(u'|', 1, 1) == QString("M1"))
            carried << row;
    ASSERT_EQ(carried.size(), 3);
    const QString numOf4 = carried[0].section(u'|', 0, 0), numOf5 = carried[1].section(u'|', 0, 0);
    // Row 4 (l1 l2) refers to day one's races: the bare prefixes. Row 5 (w4 l3) follows row 4;
    // row 6 (w3 w5) follows row 5.
    EXPECT_EQ(carried[0].section(u'|', 2, 4), QString("Loser of Race |Loser of Race |4"));
    // Row 5's w4 follows template row 4 to its new day-two number; its l3 points at a day-one race
    // and stays bare.
    EXPECT_EQ(carried[1].section(u'|', 2, 4),
              QString("Winner of Race ") + numOf4 + QString("|Loser of Race |5"));
    // Row 6's w5 follows row 5's new number; w3 points at a day-one race and stays bare.
    EXPECT_EQ(carried[2].section(u'|', 2, 4),
              QString("Winner of Race |Winner of Race ") + numOf5 + QString("|6"));
    EXPECT_EQ(fixtures::carriedRows(conn, day2).size(), 3);
}

// The carried races read while another program holds the master: the failure is told, and the
// build stops with the grids as they were, so no schedule short of those races can be saved.
class LockedCarry : public schedule::TwoDaySplit {
public:
    LockedCarry(const QString& master) : TwoDaySplit(nullptr), master_(master) {}
    // Holds a lock on the master file while the base class reads the carried races, so that read
    // fails.
    void carryOver(db::Connection& conn, const QString& eventnum, schedule::Rings& rings) override {
        DatabaseLock other(master_);
        TwoDaySplit::carryOver(conn, eventnum, rings);
    }

private:
    QString master_;
};

TEST_F(TwoDayGeneration, CarriedRacesThatCannotBeReadStopTheBuildWithTheGridsAsTheyWere) {
    FixedSplit step;
    step.startRow = 3;
    ASSERT_TRUE(schedule::createSchedule(conn, day1, {one, two, false}, step).built);
    schedule::TwoDaySplit carry(nullptr);
    ASSERT_TRUE(schedule::createSchedule(conn, day2, {one, two, false}, carry).built);
    const QStringList before = rowsOf(one, 5);
    // A fourth team makes the next successful build differ from before, so the final check can
    // tell that a build happened.
    fixtures::setDivisionCounts(conn, day2, 1, 1);
    fixtures::addTeam(conn, day2, QString("r4"), 0, 24, 1);

    dialogs::ScriptedDialogs script;
    // Ok answers the single lock message the failed build shows.
    script.answer(dialogs::Answer::Ok);
    LockedCarry locked(folder.masterPath());
    // The failure is told once and thrown as handlers::Reported, and ring one still shows the
    // earlier build.
    EXPECT_THROW(schedule::createSchedule(conn, day2, {one, two, false}, locked), handlers::Reported);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().front().startsWith(QString("The database is locked by another program")))
        << script.messages().front().toStdString();
    EXPECT_EQ(rowsOf(one, 5), before);

    // Without the lock, the same build goes through and the new team's races change ring one.
    ASSERT_TRUE(schedule::createSchedule(conn, day2, {one, two, false}, carry).built);
    EXPECT_NE(rowsOf(one, 5), before);
}

TEST_F(TwoDayGeneration, SplitsBeginOnceAndNotWithoutDivisions) {
    // Classes 2 and 3 are also set to run over both days, yet beginSplits is still called once.
    fixtures::setOverBoth(conn, day1, 2);
    fixtures::setOverBoth(conn, day1, 3);
    FixedSplit step;
    // With no next day, splitClass is never called and all six day-one races stay in ring one.
    step.nextDay = false;
    ASSERT_TRUE(schedule::createSchedule(conn, day1, {one, two, false}, step).built);
    EXPECT_EQ(step.begun, 1);
    EXPECT_EQ(step.classes, 0);
    EXPECT_EQ(schedule::raceCount(one), 6);

    // After the division counts are changed to these values, generation never calls beginSplits at
    // all.
    fixtures::setDivisionCounts(conn, day1, 1, 0, 0);
    FixedSplit idle;
    ASSERT_TRUE(schedule::createSchedule(conn, day1, {one, two, false}, idle).built);
    EXPECT_EQ(idle.begun, 0);
}

} // namespace
