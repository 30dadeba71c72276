// What the schedule keeps so that a typed result can follow its race: each race's id through moves,
// Renumber, the split and the carry to the next day; what became of each race when a division was
// made again; and a master of an earlier build brought up to date.
#include "EventRows.h"
#include "FullDisk.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "core/DatabaseRules.h"
#include "core/GridRoutines.h"
#include "core/RaceLineage.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/LineageRules.h"
#include "schedule/ScheduleRules.h"
#include "schedule/SplitRules.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

db::Connection& conn() {
    return mdlProgCode::MasterConn;
}

const QString Day1 = u"LN1"_s;
const QString Day2 = u"LN2"_s;

using fixtures::SplitAt;

// A race as RS holds it: its day's number, its lanes (club names dropped) and its id.
struct Saved {
    int number;
    QString left, right;
    qint64 id;
};

std::vector<Saved> saved(const QString& day) {
    std::vector<Saved> out;
    const db::Recordset rs = conn().query(
        u"SELECT racenum, teamleft, teamright, raceid FROM RS WHERE eventnum = ? ORDER BY racenum"_s, {day});
    for (const auto& r : rs.rows())
        out.push_back({r[0].toInt(), r[1].toString().section(u" ~ "_s, 1),
                       r[2].toString().section(u" ~ "_s, 1), r[3].toLongLong()});
    return out;
}

std::map<qint64, std::pair<qint64, std::pair<int, int>>> successions() {
    std::map<qint64, std::pair<qint64, std::pair<int, int>>> out;
    const db::Recordset rs =
        conn().query(u"SELECT oldid, coalesce(newid, 0), meeting, meetings FROM RaceSuccession"_s);
    for (const auto& r : rs.rows())
        out[r[0].toLongLong()] = {r[1].toLongLong(), {r[2].toInt(), r[3].toInt()}};
    return out;
}

class Lineage : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};

    // One event of n teams "A", "B", ... of club Rockets in one division run `rounds` times; over
    // two days the division is Multibreed, split at race `split`.
    void event(int n, int rounds, int split = 0) {
        split_ = split;
        fixtures::addHostClub(conn());
        const int cls = split > 0 ? 1 : 0;
        const std::array<bool, 4> offered{cls == 0, cls == 1, false, false};
        fixtures::addEvent(conn(), Day1, QDate(2031, 6, 7), offered);
        fixtures::setDivisionCounts(conn(), Day1, 1, cls == 0 ? 1 : 0, cls == 1 ? 1 : 0);
        fixtures::DivisionFormat f;
        f.classCode = cls;
        f.rrnum = rounds - 1;
        fixtures::addDivision(conn(), Day1, f);
        if (split > 0) {
            fixtures::setOverBoth(conn(), Day1, 1);
            fixtures::addEvent(conn(), Day2, QDate(2031, 6, 8), offered);
            fixtures::setDivisionCounts(conn(), Day2, 1, 0, 1);
            fixtures::addDivision(conn(), Day2, f);
        }
        for (int k = 0; k < n; ++k)
            teams_.push_back(fixtures::addTeam(conn(), Day1, QString(QChar(u'A' + k)), cls, 20 + k, 1));
    }
    void make(const QString& day = Day1) {
        SplitAt split(split_ - 1);
        FlexGridModel one, two;
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        ASSERT_TRUE(schedule::createSchedule(conn(), day, {one, two, false}, split).built);
        ASSERT_TRUE(schedule::saveSchedule(conn(), day, {one, two, false}));
    }

    // The day's saved races in the ring grid, as the Racing Schedule window loads them.
    static void load(FlexGridModel& one, FlexGridModel& two, const QString& day = Day1) {
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        for (const schedule::Race& race : schedule::loadSchedule(conn(), day, false).ring1)
            schedule::appendRace(one, race);
    }

    std::vector<qint64> teams_;
    int split_ = 0;
};

} // namespace

// Up, Down and Renumber move races: each keeps its id, and nothing is recorded as made again; the
// grid saved twice keeps the ids its first save gave.
TEST_F(Lineage, RacesMovedKeepTheirIds) {
    event(4, 1);
    make();
    const std::vector<Saved> before = saved(Day1);
    FlexGridModel one, two;
    load(one, two);
    one.select(0, 0, 0, schedule::RaceIdCol - 1);
    for (int i = 0; i < 3; ++i)
        mdlProgCode::MoveRow(one, false);
    ASSERT_TRUE(schedule::saveSchedule(conn(), Day1, {one, two, false}));
    ASSERT_TRUE(schedule::saveSchedule(conn(), Day1, {one, two, false}));
    const std::vector<Saved> after = saved(Day1);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[3].id, before[0].id);
    EXPECT_EQ(after[3].left, before[0].left);
    EXPECT_EQ(after[0].id, before[1].id);
    EXPECT_TRUE(successions().empty());
    // The grid's own ids are the saved ones: the id column is hidden.
    EXPECT_EQ(one.TextMatrix(3, schedule::RaceIdCol).toLongLong(), before[0].id);
    EXPECT_EQ(one.ColWidth(schedule::RaceIdCol), 0);
}

// A race taken out of the grid and the rest saved is gone, never another race of its pair that the
// schedule held before: nothing was made again in its place.
TEST_F(Lineage, ARaceTakenOutIsGoneNotItsPairsOtherMeeting) {
    event(3, 2);
    make();
    const std::vector<Saved> before = saved(Day1);
    FlexGridModel one, two;
    load(one, two);
    one.RemoveItem(0);
    ASSERT_TRUE(schedule::saveSchedule(conn(), Day1, {one, two, false}));
    const auto follow = successions();
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(follow.at(before[0].id), (std::pair{qint64(0), std::pair{1, -1}}));
}

// A schedule made again: each race goes to its pair's race of the same meeting in running order;
// a meeting past the new count is gone, saying which meeting it was and how many there are now.
TEST_F(Lineage, AScheduleMadeAgainFollowsEachPairsMeetings) {
    event(3, 2);
    make();
    const std::vector<Saved> before = saved(Day1);
    // Seeds corrected and one round taken away.
    conn().execute(u"UPDATE Teams SET seedtime = 40 - seedtime"_s);
    conn().execute(u"UPDATE Divisions SET rrnum = 0"_s);
    make();
    const std::vector<Saved> after = saved(Day1);
    const auto pair = [](const Saved& s) {
        return std::min(s.left, s.right) + u'|' + std::max(s.left, s.right);
    };
    const auto follow = successions();
    ASSERT_EQ(follow.size(), before.size());
    std::map<QString, int> meetings;
    for (const Saved& was : before) {
        const int k = ++meetings[pair(was)];
        const auto& [to, m] = follow.at(was.id);
        EXPECT_EQ(m, (std::pair{k, 1})) << was.number;
        if (k == 1) {
            const auto now =
                std::find_if(after.begin(), after.end(), [&](const Saved& s) { return s.id == to; });
            ASSERT_NE(now, after.end()) << was.number;
            EXPECT_EQ(pair(*now), pair(was)) << was.number;
        } else {
            EXPECT_EQ(to, 0) << was.number << ": its pair meets once now";
        }
    }
    // Ids are never handed out twice.
    for (const Saved& now : after)
        EXPECT_FALSE(follow.count(now.id)) << now.number;
}

// Over two days: the races carried keep their ids into the next day's schedule; the split moved
// and the first day made again follows the next day's races too, recorded under the next day.
// Made again twice before the next day is made, the carry between is followed, not the next day's
// old schedule.
TEST_F(Lineage, TwoDaysCarriedAndMadeAgain) {
    event(4, 1, 3);
    make(Day1);
    make(Day2);
    const std::vector<Saved> second = saved(Day2);
    ASSERT_FALSE(second.empty());
    const db::Recordset carried =
        conn().query(u"SELECT raceid FROM Temprs WHERE eventnum = ? ORDER BY rowid"_s, {Day2});
    ASSERT_EQ(std::size_t(carried.recordCount()), second.size());
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(carried.rows()[qsizetype(i)][0].toLongLong(), second[i].id);

    split_ = 5;
    make(Day1);
    auto follow = successions();
    for (const Saved& s : second)
        ASSERT_TRUE(follow.count(s.id)) << "day 2's race " << s.number << " not followed";
    EXPECT_EQ(conn().scalar(u"SELECT count(*) FROM RaceSuccession WHERE eventnum = ?"_s, {Day2}).toInt(),
              int(second.size()));
    // The next day's races were carried to where the split puts them now: their successors stand in
    // the first day's schedule or in the new carry.
    const std::vector<Saved> first = saved(Day1);
    for (const Saved& s : second) {
        const qint64 to = follow.at(s.id).first;
        const bool onDayOne =
            std::any_of(first.begin(), first.end(), [&](const Saved& r) { return r.id == to; });
        const bool carriedNow =
            conn().scalar(u"SELECT count(*) FROM Temprs WHERE raceid = ?"_s, {to}).toInt() == 1;
        EXPECT_TRUE(onDayOne || carriedNow) << "day 2's race " << s.number;
    }
    // Made again once more, the next day not made meanwhile: the carry of the last save is what the
    // next day held, and each carried race is followed.
    const db::Recordset lastCarry = conn().query(u"SELECT raceid FROM Temprs WHERE eventnum = ?"_s, {Day2});
    split_ = 2;
    make(Day1);
    follow = successions();
    for (const auto& r : lastCarry.rows())
        EXPECT_TRUE(follow.count(r[0].toLongLong()))
            << "carried race " << r[0].toLongLong() << " not followed";
}

// A record of the event's race kept under another event is damaged: the save goes on, and what it
// knows of the race replaces it.
TEST_F(Lineage, ADamagedRecordNeverStopsTheSave) {
    event(3, 1);
    make();
    const std::vector<Saved> before = saved(Day1);
    fixtures::addEvent(conn(), u"FAR"_s, QDate(2031, 9, 1), {true, false, false, false});
    conn().execute(u"INSERT INTO RaceSuccession (oldid, newid, eventnum, meeting, meetings) VALUES (?, NULL, "
                   u"'FAR', 1, 0)"_s,
                   {before[0].id});
    conn().execute(u"UPDATE Teams SET seedtime = 40 - seedtime"_s);
    make();
    const std::vector<Saved> after = saved(Day1);
    EXPECT_EQ(
        conn().scalar(u"SELECT eventnum FROM RaceSuccession WHERE oldid = ?"_s, {before[0].id}).toString(),
        Day1);
    const qint64 to = successions().at(before[0].id).first;
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const Saved& s) { return s.id == to; }));
}

// A class run on each day apart has its own teams each day, copied from the day before under new
// numbers: each day's lanes name that day's teams, and a club renamed with the second day made
// again follows its races there as it would on the first.
TEST_F(Lineage, ASecondDaysCopiedTeamsAreItsOwn) {
    event(3, 1);
    fixtures::addEvent(conn(), Day2, QDate(2031, 6, 8), {true, false, false, false});
    fixtures::setDivisionCounts(conn(), Day2, 1, 1);
    fixtures::DivisionFormat f;
    fixtures::addDivision(conn(), Day2, f);
    std::vector<qint64> copies;
    for (int k = 0; k < 3; ++k)
        copies.push_back(fixtures::addTeam(conn(), Day2, QString(QChar(u'A' + k)), 0, 20 + k, 1));
    make(Day1);
    make(Day2);
    const auto numbers = [](const QString& day) {
        std::set<qint64> out;
        const db::Recordset rs =
            conn().query(u"SELECT leftnum, rightnum FROM RS WHERE eventnum = ?"_s, {day});
        for (const auto& row : rs.rows())
            for (const QVariant& v : row)
                out.insert(v.isNull() ? 0 : v.toLongLong());
        return out;
    };
    EXPECT_EQ(numbers(Day1), std::set<qint64>(teams_.begin(), teams_.end()));
    EXPECT_EQ(numbers(Day2), std::set<qint64>(copies.begin(), copies.end()));

    const std::vector<Saved> before = saved(Day2);
    conn().execute(u"UPDATE Clubs SET clubname = 'Comets' WHERE clubname = 'Rockets'"_s);
    conn().execute(u"UPDATE Teams SET seedtime = 40 - seedtime WHERE eventnum = ?"_s, {Day2});
    make(Day2);
    const auto follow = successions();
    for (const Saved& was : before) {
        ASSERT_TRUE(follow.count(was.id)) << was.number;
        EXPECT_NE(follow.at(was.id).first, 0) << "day 2's race " << was.number << " lost its pair";
    }
}

// A bracket race against the winner of a race is the same race only while that race is: made again
// with the same first round it is followed, its first round changed it is gone with what decides it.
TEST_F(Lineage, ABracketRaceFollowsTheRaceThatDecidesIt) {
    fixtures::addHostClub(conn());
    fixtures::addEvent(conn(), Day1, QDate(2031, 6, 7), {true, false, false, false});
    fixtures::setDivisionCounts(conn(), Day1, 1, 1);
    fixtures::DivisionFormat f;
    f.rr = false;
    f.elim = true;
    fixtures::addDivision(conn(), Day1, f);
    for (int k = 0; k < 5; ++k)
        teams_.push_back(fixtures::addTeam(conn(), Day1, QString(QChar(u'A' + k)), 0, 20 + k, 1));
    make();
    // The races between a team and the winner of a race: each by its id, with the id of the race that
    // decides its other lane.
    const auto againstWinner = [] {
        std::map<qint64, qint64> out;
        const db::Recordset rs =
            conn().query(u"SELECT raceid, teamleft, teamright, leftsched, rightsched, elimrnum FROM RS"_s);
        std::map<int, qint64> byRow;
        for (const auto& row : rs.rows())
            byRow[row[5].toInt()] = row[0].toLongLong();
        for (const auto& row : rs.rows())
            for (int lane = 0; lane < 2; ++lane)
                if (row[1 + lane].toString().startsWith(u"Winner of Race"_s) &&
                    !row[2 - lane].toString().contains(u"of Race"_s))
                    out[row[0].toLongLong()] = byRow[row[3 + lane].toString().mid(1).toInt()];
        return out;
    };
    const auto first = againstWinner();
    ASSERT_FALSE(first.empty());
    // Made again as it was: every such race is followed to a race made anew.
    make();
    auto follow = successions();
    for (const auto& [id, decidedBy] : first) {
        ASSERT_TRUE(follow.count(id));
        EXPECT_NE(follow.at(id).first, 0);
    }
    // A sixth team seeded first: the bracket is another. A race whose deciding race is gone is gone
    // with it; one whose deciding race stands is gone only where no race against its winner is.
    const auto second = againstWinner();
    teams_.push_back(fixtures::addTeam(conn(), Day1, u"F"_s, 0, 1, 1));
    make();
    follow = successions();
    int withItsDecider = 0;
    for (const auto& [id, decidedBy] : second) {
        ASSERT_TRUE(follow.count(id) && follow.count(decidedBy));
        if (follow.at(decidedBy).first == 0) {
            ++withItsDecider;
            EXPECT_EQ(follow.at(id), (std::pair{qint64(0), std::pair{1, -2}}));
        } else if (follow.at(id).first == 0) {
            EXPECT_EQ(follow.at(id).second.second, -1);
        }
    }
    EXPECT_GT(withItsDecider, 0);
}

// A master made by an earlier build, without race ids: brought up to date when the program opens it,
// in one go, its version row as it was; the next day's races carried take the ids of the races its
// schedule made of them; what it holds now is its baseline; a row written without an id gets one.
TEST(LineageOfAnOldMaster, IsAddedWhenTheProgramOpensIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"master.hxd"_s);
    TestProgramFolder::makeDatabase(path);
    db::Connection old;
    old.open(path);
    fixtures::asAnEarlierBuildMadeIt(old);
    ASSERT_FALSE(lineage::kept(old));
    fixtures::addHostClub(old);
    fixtures::addEvent(old, u"D1"_s, QDate(2031, 6, 7), {false, true, false, false});
    fixtures::addEvent(old, u"D2"_s, QDate(2031, 6, 8), {false, true, false, false});
    const qint64 a = fixtures::addTeam(old, u"D1"_s, u"A"_s, 1, 20, 1);
    const qint64 b = fixtures::addTeam(old, u"D1"_s, u"B"_s, 1, 21, 1);
    for (const auto& [day, number, left, right] :
         {std::tuple{"D1", 1, "A", "B"}, std::tuple{"D2", 1, "B", "A"}, std::tuple{"D2", 2, "A", "B"}})
        old.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                    u"VALUES (?, ?, 1, 1, ?, ?)"_s,
                    {QString::fromLatin1(day), number, u"Rockets ~ "_s + QString::fromLatin1(left),
                     u"Rockets ~ "_s + QString::fromLatin1(right)});
    // Carried in the split's order, the second day's schedule made from them in the other order.
    for (const auto& [left, right] : {std::pair{"A", "B"}, std::pair{"B", "A"}})
        fixtures::addCarriedRace(old, u"D2"_s,
                                 {1, 1, 1, u"Rockets ~ "_s + QString::fromLatin1(left),
                                  u"Rockets ~ "_s + QString::fromLatin1(right), 0, QVariant(), QVariant(),
                                  1});
    const QVariant version = old.scalar(u"SELECT dbVersion FROM VersionTable WHERE ID = 1"_s);

    dbmaint::addMissingSchema(old);
    dbmaint::addMissingSchema(old); // a second time changes nothing
    ASSERT_TRUE(lineage::kept(old));
    EXPECT_EQ(old.scalar(u"SELECT dbVersion FROM VersionTable WHERE ID = 1"_s), version);
    EXPECT_TRUE(db::passesIntegrityCheck(old));
    EXPECT_EQ(old.scalar(u"SELECT count(*) FROM RS WHERE raceid IS NULL"_s).toInt(), 0);
    EXPECT_EQ(old.scalar(u"SELECT count(DISTINCT raceid) FROM RS"_s).toInt(), 3);
    // Each carried race is the next day's race of the same lanes.
    for (const auto& [left, right] : {std::pair{"A", "B"}, std::pair{"B", "A"}})
        EXPECT_EQ(
            old.scalar(u"SELECT t.raceid = r.raceid FROM Temprs t JOIN RS r ON r.eventnum = t.eventnum AND "
                       u"r.teamleft = t.teamleft WHERE t.teamleft = ?"_s,
                       {u"Rockets ~ "_s + QString::fromLatin1(left)})
                .toInt(),
            1)
            << left;
    EXPECT_EQ(old.scalar(u"SELECT count(*) FROM RaceBaseline"_s).toInt(), 3);
    EXPECT_EQ(old.scalar(u"SELECT count(*) FROM RaceCarry"_s).toInt(), 2);
    EXPECT_EQ(old.scalar(u"SELECT leftnum FROM RS WHERE eventnum = 'D1'"_s).toLongLong(), a);
    EXPECT_EQ(old.scalar(u"SELECT rightnum FROM RS WHERE eventnum = 'D1'"_s).toLongLong(), b);
    // A race written without its id, even after the one given last was deleted, gets one never
    // handed out, as the program hands them out.
    QSet<qint64> given;
    const db::Recordset held = old.query(u"SELECT raceid FROM RS UNION SELECT raceid FROM Temprs"_s);
    for (const auto& row : held.rows())
        given.insert(row[0].toLongLong());
    old.execute(u"DELETE FROM RS WHERE raceid = (SELECT max(raceid) FROM RS)"_s);
    old.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                u"VALUES ('D1', 9, 1, 1, 'x', 'y')"_s);
    const qint64 written = old.scalar(u"SELECT raceid FROM RS WHERE racenum = 9"_s).toLongLong();
    EXPECT_FALSE(given.contains(written));
    EXPECT_TRUE(lineage::handedOut(old).contains(written));
}

namespace {

// The master as the release that counted race ids made it: ids 1 on, the last in RaceIds, a trigger
// counting on from it, and no template rows in its carry.
void asTheCountingReleaseMadeIt(db::Connection& master) {
    master.executeScript(
        u"DROP TRIGGER RS_raceid; DROP TRIGGER Temprs_raceid; DROP TABLE RaceBatches; "
        u"ALTER TABLE RaceCarry DROP COLUMN elimrnum; "
        u"CREATE TRIGGER RS_raceid AFTER INSERT ON RS WHEN NEW.raceid IS NULL BEGIN "
        u"UPDATE RaceIds SET lastid = lastid + 1; "
        u"UPDATE RS SET raceid = (SELECT lastid FROM RaceIds) WHERE rowid = NEW.rowid; END; "
        u"CREATE TRIGGER Temprs_raceid AFTER INSERT ON Temprs WHEN NEW.raceid IS NULL BEGIN "
        u"UPDATE RaceIds SET lastid = lastid + 1; "
        u"UPDATE Temprs SET raceid = (SELECT lastid FROM RaceIds) WHERE rowid = NEW.rowid; END;"_s);
}

} // namespace

// A master of the release that counted ids keeps every id it gave, and every one stays its race's; a
// restored copy of it never hands one out again, nor does the trigger that counted.
TEST(LineageOfAnOldMaster, TheCountingReleasesIdsStayTheirRaces) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"master.hxd"_s);
    TestProgramFolder::makeDatabase(path);
    db::Connection old;
    old.open(path);
    asTheCountingReleaseMadeIt(old);
    ASSERT_FALSE(lineage::kept(old));
    fixtures::addHostClub(old);
    fixtures::addEvent(old, u"D1"_s, QDate(2031, 6, 7), {false, true, false, false});
    fixtures::addEvent(old, u"D2"_s, QDate(2031, 6, 8), {false, true, false, false});
    for (int number = 1; number <= 3; ++number)
        old.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, elimrnum) "
                    u"VALUES ('D1', ?, 1, 1, 'a', 'b', ?)"_s,
                    {number, number});
    fixtures::addCarriedRace(old, u"D2"_s,
                             {4, 1, 1, u"Winner of Race 1"_s, u"Winner of Race 2"_s, 4, u"w1"_s, u"w2"_s, 1});
    old.execute(
        u"INSERT INTO RaceCarry (raceid, eventnum, class, divisionnum, position, teamleft, teamright) "
        u"SELECT raceid, eventnum, class, divisionnum, rowid, teamleft, teamright FROM Temprs"_s);
    std::map<qint64, int> races;
    const db::Recordset before =
        old.query(u"SELECT raceid, racenum FROM RS UNION SELECT raceid, racenum FROM Temprs"_s);
    for (const auto& row : before.rows())
        races[row[0].toLongLong()] = row[1].toInt();
    ASSERT_EQ(races.size(), 4u);
    ASSERT_EQ(old.scalar(u"SELECT lastid FROM RaceIds"_s).toLongLong(), 4);
    // Its backup, taken now.
    const QString backup = dir.filePath(u"backup.hxd"_s);
    old.execute(u"VACUUM INTO ?"_s, {backup});

    dbmaint::addMissingSchema(old);
    ASSERT_TRUE(lineage::kept(old));
    for (const auto& [id, number] : races)
        EXPECT_EQ(old.scalar(u"SELECT racenum FROM RS WHERE raceid = ? UNION SELECT racenum FROM Temprs "
                             u"WHERE raceid = ?"_s,
                             {id, id})
                      .toInt(),
                  number);
    EXPECT_EQ(old.scalar(u"SELECT elimrnum FROM RaceCarry"_s).toInt(), 4);
    const lineage::HandedOut handed = lineage::handedOut(old);
    for (const auto& [id, number] : races)
        EXPECT_TRUE(handed.contains(id)) << id;
    EXPECT_FALSE(handed.contains(5));

    // Ids handed out since, by the program and by the trigger.
    QSet<qint64> since;
    db::Transaction tx(old);
    for (const qint64 id : lineage::allocate(old, 3))
        since.insert(id);
    tx.commit();
    old.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                u"VALUES ('D1', 9, 1, 1, 'x', 'y')"_s);
    since.insert(old.scalar(u"SELECT raceid FROM RS WHERE racenum = 9"_s).toLongLong());
    EXPECT_EQ(since.size(), 4);
    for (const qint64 id : since) {
        EXPECT_FALSE(races.count(id)) << id;
        EXPECT_TRUE(lineage::handedOut(old).contains(id)) << id;
    }

    // The backup restored: brought up to date as it opens, it knows none of what was handed out since,
    // and what it hands out is none of it.
    db::Connection restored;
    restored.open(backup);
    dbmaint::addMissingSchema(restored);
    ASSERT_TRUE(lineage::kept(restored));
    const lineage::HandedOut known = lineage::handedOut(restored);
    for (const qint64 id : since)
        EXPECT_FALSE(known.contains(id)) << id;
    db::Transaction again(restored);
    for (const qint64 id : lineage::allocate(restored, 50)) {
        EXPECT_FALSE(since.contains(id)) << id;
        EXPECT_FALSE(races.count(id)) << id;
    }
    again.commit();
}

// A master that could not take what lineage adds when it was opened (read-only then, or its disk
// full) works on without it: its schedule is made, saved, moved and loaded as before, its races
// carrying no ids.
TEST_F(Lineage, AMasterWithoutItWorksOn) {
    conn().executeScript(
        u"DROP TRIGGER RS_raceid; DROP TRIGGER Temprs_raceid; DROP TABLE RaceIds; "
        u"DROP TABLE RaceBatches; DROP TABLE RaceSuccession; DROP TABLE RaceCarry; DROP TABLE RaceBaseline; "
        u"ALTER TABLE RS DROP COLUMN raceid; ALTER TABLE Temprs DROP COLUMN raceid;"_s);
    ASSERT_FALSE(lineage::kept(conn()));
    event(4, 1, 3);
    make(Day1);
    make(Day2);
    EXPECT_EQ(conn().scalar(u"SELECT count(*) FROM RS WHERE eventnum = ?"_s, {Day2}).toInt(),
              conn().scalar(u"SELECT count(*) FROM Temprs WHERE eventnum = ?"_s, {Day2}).toInt());
    const schedule::Loaded loaded = schedule::loadSchedule(conn(), Day1, false);
    ASSERT_FALSE(loaded.ring1.empty());
    for (const schedule::Race& race : loaded.ring1)
        EXPECT_TRUE(race[schedule::RaceIdCol].isEmpty());
    EXPECT_TRUE(schedule::lineageRaces(conn(), u"RS"_s, Day1).empty());

    // Read-only, it is not brought up to date, and nothing is raised.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"old.hxd"_s);
    ASSERT_TRUE(QFile::copy(conn().path(), path));
    db::Connection readOnly;
    readOnly.openReadOnly(path);
    EXPECT_NO_THROW(dbmaint::addMissingSchema(readOnly));
    EXPECT_FALSE(lineage::kept(readOnly));
}

// A master of an earlier build that cannot be brought up to date as it is opened (its disk full, or
// failing, or gone; another program holding it locked) is left whole as it was, and nothing is
// raised: the program starts and works on without race ids. Opened again once the fault is gone,
// it is brought up to date.
TEST(LineageOfAnOldMaster, AFaultWhileBringingItUpToDateLeavesItWhole) {
    for (const auto& [name, kind] :
         {std::pair{"a full disk", DiskFault::Kind::Full},
          std::pair{"a failing disk", DiskFault::Kind::WriteError},
          std::pair{"a disk gone", DiskFault::Kind::Vanished}, std::pair{"a lock", DiskFault::Kind::Full}}) {
        const bool lock = std::string(name) == "a lock";
        QTemporaryDir dir;
        const QString path = dir.filePath(u"faulty.hxd"_s);
        TestProgramFolder::makeDatabase(path);
        {
            db::Connection made;
            made.open(path);
            fixtures::asAnEarlierBuildMadeIt(made);
            made.execute(
                u"INSERT INTO Tournys (eventnum, eventname, date) VALUES ('D1', 'Day', '2031-06-07')"_s);
            made.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                         u"VALUES ('D1', 1, 0, 1, 'a', 'b')"_s);
        }
        const QByteArray before = fileBytes(path);
        {
            DiskFault disk("faulty.hxd");
            db::Connection master;
            master.open(path);
            db::Connection other;
            if (lock) {
                other.open(path);
                other.execute(u"BEGIN EXCLUSIVE"_s);
            } else {
                disk.fail(kind);
            }
            EXPECT_NO_THROW(dbmaint::addMissingSchema(master)) << name;
            if (lock)
                other.execute(u"ROLLBACK"_s);
            disk.heal();
            EXPECT_FALSE(lineage::kept(master)) << name;
            EXPECT_EQ(master.scalar(u"SELECT count(*) FROM RS"_s).toInt(), 1) << name;
            EXPECT_TRUE(db::passesIntegrityCheck(master)) << name;
        }
        EXPECT_EQ(fileBytes(path), before) << name;
        db::Connection again;
        again.open(path);
        dbmaint::addMissingSchema(again);
        EXPECT_TRUE(lineage::kept(again)) << name;
        EXPECT_EQ(again.scalar(u"SELECT count(*) FROM RS WHERE raceid IS NOT NULL"_s).toInt(), 1) << name;
    }
}
