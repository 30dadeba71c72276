// Where the update puts a typed result, proved against what really happened to its race.
//
// The schedules are made by the program's own makers (createSchedule and saveSchedule, the Up and
// Down moves with Renumber, the split dialog's makeSplit and the next day's PopFromTepmRS), and
// changed as a host changes them: seeds corrected, rounds changed, a team added or withdrawn, races
// moved, the split moved, a club renamed, a lane changed in the database, and two or three such
// changes in a row. Every change is also followed by an oracle of this test's own, from the steps
// the test took and the schedules the makers wrote, never from the rule: a race moved is the row it
// moved to; after the schedule is made again, a pair of teams' k-th meeting in running order over
// both days is the pair's k-th meeting of the new schedule, or gone when they meet fewer times; a
// race whose lanes were changed by hand is no longer the race that was run. For every sheet the
// fill wrote before the changes, each block typed alone, and the whole sheet typed:
//  - sound: a block is placed only under the race the oracle names;
//  - complete: a block whose race the oracle names is placed, but where the stored data cannot
//    list it (the renamed team's own sheet before the schedule is made again), which is counted;
//  - true: each refusal's reason says what the oracle knows (the meeting and how many there are
//    now, a lane changed, a schedule not made again);
//  - a second update with nothing changed moves nothing.
// Sheets are written with this release's marks, and as books of earlier releases (their marks, or
// none) that this release found when it first opened the master. The figures are printed, with the
// changes that change nothing counted apart.
#include "EventRows.h"
#include "RaceMarks.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "core/GridRoutines.h"
#include "core/RaceLineage.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/ScheduleRules.h"
#include "schedule/SplitRules.h"
#include "schedule/TemplateRules.h"
#include "timesheets/SheetDataRules.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>

using namespace Qt::Literals::StringLiterals;
using official::ListedRace;
using official::PlacementContext;
using official::RaceBlock;
using official::RacePlan;
using timesheets::RaceIdentity;

namespace {

db::Connection& conn() {
    return mdlProgCode::MasterConn;
}

const QString Day1 = u"PR1"_s;
const QString Day2 = u"PR2"_s;

// How a sheet's hidden cells were written: by this release, by the earlier ones, or none.
enum class Marks { Current, Third, Second, First, None };
constexpr Marks AllMarks[] = {Marks::Current, Marks::Third, Marks::Second, Marks::First, Marks::None};

const char* marksName(Marks m) {
    switch (m) {
    case Marks::Current:
        return "this release's marks";
    case Marks::Third:
        return "the last release's marks";
    case Marks::Second:
        return "second-version marks";
    case Marks::First:
        return "first-version marks";
    case Marks::None:
        break;
    }
    return "no marks";
}

QString markText(const RaceIdentity& id, Marks marks) {
    switch (marks) {
    case Marks::Current:
        return id.text();
    case Marks::Third:
        return fixtures::thirdVersionText(id);
    case Marks::Second:
        return fixtures::secondVersionText(id);
    case Marks::First:
        return fixtures::firstVersionText(id);
    case Marks::None:
        break;
    }
    return {};
}

struct Format {
    bool rr = true;
    int rounds = 1;
    bool elim = false;
    int elimnum = 0;
    bool seeded = false;
    int split = 0; // over two days: the division's race (from 1) that begins day 2; 0 for one day

    int classCode() const { return split > 0 ? 1 : 0; }
};

QString clubNum(int k) {
    return u"P%1"_s.arg(k, 2, 10, QChar(u'0'));
}
QString clubName(int k) {
    return u"Club %1"_s.arg(k, 2, 10, QChar(u'0'));
}
QString teamName(int k) {
    return u"T%1"_s.arg(k, 2, 10, QChar(u'0'));
}

using fixtures::SplitAt;

// --- the schedule as this test reads it, and the oracle -----------------------------------------

// A race as RS holds it.
struct Row {
    QString day;
    int number = 0;
    QString left, right, leftSched, rightSched;
    int bracketRow = 0;
};

// Both days' races in running order: the first day's, then the second's, each by number.
using Schedule = std::vector<Row>;

// The day of races carried to the second day that its schedule has not taken up yet.
const QString Carried = u"carried"_s;

Schedule readSchedule() {
    Schedule out;
    for (const QString& day : {Day1, Day2}) {
        const db::Recordset rs =
            conn().query(u"SELECT racenum, teamleft, teamright, coalesce(leftsched, ''), "
                         u"coalesce(rightsched, ''), elimrnum FROM RS WHERE eventnum = ? "
                         u"ORDER BY racenum"_s,
                         {day});
        for (const auto& r : rs.rows())
            out.push_back({day, r[0].toInt(), r[1].toString(), r[2].toString(), r[3].toString(),
                           r[4].toString(), r[5].toInt()});
    }
    return out;
}

// The first day's races, then those carried to the second day in the order it takes them up: the
// races of both days while the second day's schedule has not been made since the first day's was.
Schedule firstDayAndCarried() {
    Schedule out;
    for (const Row& r : readSchedule())
        if (r.day == Day1)
            out.push_back(r);
    const db::Recordset rs =
        conn().query(u"SELECT racenum, teamleft, teamright, coalesce(leftsched, ''), "
                     u"coalesce(rightsched, ''), elimrnum FROM Temprs WHERE eventnum = ? "
                     u"ORDER BY rowid"_s,
                     {Day2});
    for (const auto& r : rs.rows())
        out.push_back({Carried, r[0].toInt(), r[1].toString(), r[2].toString(), r[3].toString(),
                       r[4].toString(), r[5].toInt()});
    return out;
}

// The race names of the entered teams, as lanes hold them (trimmed, case-folded), by number.
using Names = std::map<QString, int>;

QString folded(const QString& name) {
    return name.trimmed().toCaseFolded();
}

bool placeholder(const QString& lane) {
    return lane.startsWith(u"Winner of Race "_s) || lane.startsWith(u"Loser of Race "_s) ||
           lane.startsWith(u"Seed "_s);
}

// A lane as the pair of teams it makes is told: a team by its number, an entry still to be decided
// by the template entry it was made from.
QString laneKey(const QString& lane, const QString& sched, const Names& names) {
    if (const auto at = names.find(folded(lane)); at != names.end())
        return u'#' + QString::number(at->second);
    if (placeholder(lane))
        return u'@' + sched;
    return u'=' + folded(lane);
}

QString pairKey(const Row& r, const Names& names) {
    const QString a = laneKey(r.left, r.leftSched, names), b = laneKey(r.right, r.rightSched, names);
    return std::min(a, b) + u'|' + std::max(a, b);
}

// What became of a race of the first schedule.
struct Fate {
    enum class Kind { Here, Gone, Edited, Carried };
    Kind kind = Kind::Here;
    int at = -1;      // Here, Carried: its row in the schedule now (a carried row, for Carried)
    int meeting = 0;  // Gone: which meeting of its pair it was when the schedule was made again,
    int meetings = 0; // and how many meetings the pair had then
};

// Follows each race of the first schedule through the changes, knowing only what each step did.
class Oracle {
public:
    Oracle(Schedule first, Names names) : now_(std::move(first)), rowNames_(std::move(names)) {
        for (int i = 0; i < int(now_.size()); ++i)
            fates_.push_back({Fate::Kind::Here, i, 0, 0});
    }

    const Schedule& now() const { return now_; }
    const Fate& fate(int token) const { return fates_[std::size_t(token)]; }
    int tokens() const { return int(fates_.size()); }
    bool madeAgain() const { return madeAgain_; }

    // The race at a day's grid row moved to another row (Up and Down), then Renumber and Save.
    ::testing::AssertionResult moved(const QString& day, int from, int to, const Schedule& after) {
        int first = -1, count = 0;
        for (int i = 0; i < int(now_.size()); ++i)
            if (now_[std::size_t(i)].day == day) {
                first = first < 0 ? i : first;
                ++count;
            }
        std::vector<int> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), first);
        const int moving = order[std::size_t(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, moving);
        std::vector<int> newIndex(now_.size());
        std::iota(newIndex.begin(), newIndex.end(), 0);
        for (int p = 0; p < count; ++p)
            newIndex[std::size_t(order[std::size_t(p)])] = first + p;
        if (after.size() != now_.size())
            return ::testing::AssertionFailure() << "a move changed the number of races";
        // The rows are the same races, only in another order.
        for (int i = 0; i < int(now_.size()); ++i) {
            const Row &was = now_[std::size_t(i)], &is = after[std::size_t(newIndex[std::size_t(i)])];
            const auto same = [](const QString& a, const QString& b) { return placeholder(a) || a == b; };
            if (was.day != is.day || was.bracketRow != is.bracketRow || !same(was.left, is.left) ||
                !same(was.right, is.right) || was.leftSched != is.leftSched)
                return ::testing::AssertionFailure() << "a move made another race of row " << i;
        }
        for (Fate& f : fates_)
            if (f.kind == Fate::Kind::Here)
                f.at = newIndex[std::size_t(f.at)];
        now_ = after;
        return ::testing::AssertionSuccess();
    }

    // The schedule made again: a pair's k-th meeting over both days is its k-th meeting now.
    void madeAgain(const Schedule& after, const Names& names) {
        std::map<std::pair<QString, int>, int> newRows;
        std::map<QString, int> counts;
        for (int j = 0; j < int(after.size()); ++j) {
            const QString pair = pairKey(after[std::size_t(j)], names);
            newRows[{pair, ++counts[pair]}] = j;
        }
        std::map<QString, int> seen;
        std::vector<std::pair<QString, int>> meetings;
        for (const Row& r : now_) {
            const QString pair = pairKey(r, rowNames_);
            meetings.emplace_back(pair, ++seen[pair]);
        }
        for (Fate& f : fates_) {
            if (f.kind != Fate::Kind::Here && f.kind != Fate::Kind::Carried)
                continue;
            const auto& m = meetings[std::size_t(f.at)];
            if (const auto to = newRows.find(m); to != newRows.end()) {
                f.at = to->second;
                f.kind = after[std::size_t(f.at)].day == Carried ? Fate::Kind::Carried : Fate::Kind::Here;
            } else {
                f = {Fate::Kind::Gone, -1, m.second, counts[m.first]};
            }
        }
        now_ = after;
        rowNames_ = names;
        madeAgain_ = true;
    }

    // The second day's schedule made from the races carried to it: each is the race carried, in the
    // order carried.
    ::testing::AssertionResult secondDayMade(const Schedule& after) {
        if (after.size() != now_.size())
            return ::testing::AssertionFailure() << "the second day holds other races than those carried";
        for (std::size_t i = 0; i < now_.size(); ++i)
            if (now_[i].day == Carried && (after[i].day != Day2 || after[i].leftSched != now_[i].leftSched ||
                                           (!placeholder(now_[i].left) && after[i].left != now_[i].left)))
                return ::testing::AssertionFailure() << "the second day took up another race in row " << i;
        for (Fate& f : fates_)
            if (f.kind == Fate::Kind::Carried)
                f.kind = Fate::Kind::Here;
        now_ = after;
        return ::testing::AssertionSuccess();
    }

    // A race's lanes changed by hand in the database: it is no longer the race that was run.
    void edited(int row, const Schedule& after) {
        for (Fate& f : fates_)
            if (f.kind == Fate::Kind::Here && f.at == row)
                f = {Fate::Kind::Edited, -1, 0, 0};
        now_ = after;
    }

    // Nothing done to the schedule (a club renamed and the schedule not made again).
    void unchanged(const Schedule& after) { now_ = after; }

private:
    Schedule now_;
    Names rowNames_; // the names the rows were made with
    std::vector<Fate> fates_;
    bool madeAgain_ = false;
};

// --- the host's database ------------------------------------------------------------------------

// One event (and the next day's, over two days), one division, the teams of clubs "Club 01" on,
// each team seeded by its place.
class Host {
public:
    Host() {
        // The property tests make thousands of schedules: the journal in memory is enough here.
        conn().execute(u"PRAGMA synchronous = OFF"_s);
        conn().query(u"PRAGMA journal_mode = MEMORY"_s);
        fixtures::addHostClub(conn());
        for (int k = 1; k <= 18; ++k)
            conn().execute(u"INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, 2)"_s,
                           {clubNum(k), clubName(k)});
    }

    // A fresh event of n teams in the format, its schedule made; answers the team numbers in seed
    // order.
    std::vector<int> open(int n, const Format& f) {
        format_ = f;
        conn().execute(u"DELETE FROM Tournys WHERE eventnum IN (?, ?)"_s, {Day1, Day2});
        conn().execute(u"DELETE FROM Temprs"_s);
        for (int k = 1; k <= 18; ++k)
            conn().execute(u"UPDATE Clubs SET clubname = ? WHERE clubnum = ?"_s, {clubName(k), clubNum(k)});
        const int cls = f.classCode();
        const std::array<bool, 4> offered{cls == 0, cls == 1, false, false};
        fixtures::addEvent(conn(), Day1, QDate(2031, 6, 7), offered);
        fixtures::setDivisionCounts(conn(), Day1, 1, cls == 0 ? 1 : 0, cls == 1 ? 1 : 0);
        fixtures::DivisionFormat d;
        d.classCode = cls;
        d.rr = f.rr;
        d.rrnum = f.rounds - 1;
        d.elim = f.elim;
        d.elimnum = f.elimnum;
        d.seeded = f.seeded;
        fixtures::addDivision(conn(), Day1, d);
        if (f.split > 0) {
            fixtures::setOverBoth(conn(), Day1, 1);
            fixtures::addEvent(conn(), Day2, QDate(2031, 6, 8), offered);
            fixtures::setDivisionCounts(conn(), Day2, 1, 0, 1);
            fixtures::addDivision(conn(), Day2, d);
        }
        std::vector<int> teams;
        for (int k = 1; k <= n; ++k)
            teams.push_back(enter(k, k, k));
        make();
        return teams;
    }

    // Makes the schedule again as the Racing Schedule window's Create and Save do (both days).
    void make() {
        for (const QString& day : format_.split > 0 ? QStringList{Day1, Day2} : QStringList{Day1})
            makeDay(day);
    }
    void makeDay(const QString& day) {
        SplitAt split(format_.split - 1);
        FlexGridModel one, two;
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        const schedule::Generation made = schedule::createSchedule(conn(), day, {one, two, false}, split);
        ASSERT_TRUE(made.built) << made.refused.join(u"; "_s).toStdString();
        ASSERT_TRUE(schedule::saveSchedule(conn(), day, {one, two, false}))
            << day.toStdString() << ": " << made.noRaces.join(u' ').toStdString();
    }

    // Moves the race at a day's row (from 0) to another row as the Up and Down buttons do, one row at
    // a time, then Renumber and Save.
    void move(const QString& day, int from, int to) {
        FlexGridModel one, two;
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        for (const schedule::Race& race : schedule::loadSchedule(conn(), day, false).ring1)
            schedule::appendRace(one, race);
        one.select(from, 0, from, schedule::RaceIdCol - 1);
        for (int i = 0; i < std::abs(to - from); ++i)
            mdlProgCode::MoveRow(one, to < from);
        schedule::renumber({one, two, false});
        ASSERT_TRUE(schedule::saveSchedule(conn(), day, {one, two, false}));
    }
    int raceCount(const QString& day) {
        return conn().scalar(u"SELECT COUNT(*) FROM RS WHERE eventnum = ?"_s, {day}).toInt();
    }

    // Seeds the teams in this order, the first fastest.
    void seed(const std::vector<int>& order) {
        for (std::size_t i = 0; i < order.size(); ++i)
            conn().execute(u"UPDATE Teams SET seedtime = ? WHERE teamnum = ?"_s, {double(i + 1), order[i]});
    }
    void rounds(int n) {
        conn().execute(u"UPDATE Divisions SET rrnum = ? WHERE eventnum IN (?, ?)"_s, {n - 1, Day1, Day2});
    }
    void elimination(int elimnum) {
        conn().execute(u"UPDATE Divisions SET elimnum = ? WHERE eventnum IN (?, ?)"_s, {elimnum, Day1, Day2});
    }
    void split(int startRow) { format_.split = startRow; }
    void renameClub(int k, const QString& name) {
        conn().execute(u"UPDATE Clubs SET clubname = ? WHERE clubnum = ?"_s, {name, clubNum(k)});
    }
    void withdraw(int team) { conn().execute(u"DELETE FROM Teams WHERE teamnum = ?"_s, {team}); }
    // The team of club k entered under the number given, with the given seed; answers its number.
    int enter(int k, double seed, int teamNum) {
        conn().execute(
            u"INSERT INTO Teams (teamnum, eventnum, clubnum, teamname, teamalias, seedtime, capnum, "
            u"class, divisionnum) VALUES (?, ?, ?, ?, ?, ?, 2, ?, 1)"_s,
            {teamNum, Day1, clubNum(k), teamName(k), teamName(k), seed, format_.classCode()});
        return teamNum;
    }
    // A lane of the race in a day's row changed in the database: the right one, to another team.
    void editRight(const QString& day, int row, const QString& lane) {
        conn().execute(u"UPDATE RS SET teamright = ? WHERE rowid = (SELECT rowid FROM RS WHERE eventnum = ? "
                       u"ORDER BY racenum LIMIT 1 OFFSET ?)"_s,
                       {lane, day, row});
    }

    // The entered teams' race names now.
    Names names() const {
        Names out;
        const db::Recordset rs =
            conn().query(u"SELECT t.teamnum, c.clubname, t.teamname FROM Teams t JOIN Clubs c "
                         u"ON c.clubnum = t.clubnum WHERE t.eventnum = ?"_s,
                         {Day1});
        for (const auto& r : rs.rows())
            out[folded(r[1].toString() + u" ~ "_s + r[2].toString())] = r[0].toInt();
        return out;
    }
    std::vector<int> teams() const {
        std::vector<int> out;
        const db::Recordset rs =
            conn().query(u"SELECT teamnum FROM Teams WHERE eventnum = ? ORDER BY teamnum"_s, {Day1});
        for (const auto& r : rs.rows())
            out.push_back(r[0].toInt());
        return out;
    }

private:
    Format format_;
};

// --- what the update reads ----------------------------------------------------------------------

struct State {
    std::map<int, std::vector<ListedRace>> lists;
    PlacementContext context;
};

State readState() {
    State s;
    const db::Recordset teams =
        conn().query(u"SELECT teamnum, class FROM Teams WHERE eventnum = ?"_s, {Day1});
    int cls = 0;
    for (const auto& r : teams.rows()) {
        s.lists[r[0].toInt()] = official::teamRaces(conn(), Day1, r[0].toInt());
        cls = r[1].toInt();
    }
    s.context = official::placementContext(
        conn(), Day1, timesheets::nextDayEvent(conn(), timesheets::readSheetEvent(conn(), Day1), cls));
    return s;
}

// A sheet as the update finds it: its blocks, and the race of the first schedule (the oracle's
// token) each block's list race is.
struct Sheet {
    std::vector<RaceBlock> blocks;
    std::vector<int> tokens;
};

Sheet sheetOf(const std::vector<ListedRace>& list, int size, Marks marks, const Schedule& first) {
    Sheet s;
    for (int k = 0; k < size; ++k) {
        RaceBlock b;
        b.row = 21 + 6 * k;
        int token = -1;
        if (k < int(list.size())) {
            const ListedRace& r = list[std::size_t(k)];
            b.race = r.race;
            b.opponent = r.opponent;
            b.identity = markText(r.identity, marks);
            for (int i = 0; i < int(first.size()); ++i)
                if (first[std::size_t(i)].day == r.identity.day &&
                    first[std::size_t(i)].number == r.identity.raceNum)
                    token = i;
        }
        s.blocks.push_back(b);
        s.tokens.push_back(token);
    }
    return s;
}

// Where one block goes with it alone typed: its list position, or -1 when it is refused.
int verdictOf(Sheet s, int k, const std::vector<ListedRace>& list, const PlacementContext& context, int team,
              QString* reason) {
    for (RaceBlock& b : s.blocks)
        b.hasResults = false;
    s.blocks[std::size_t(k)].hasResults = true;
    const RacePlan p = official::planRaces(s.blocks, list, int(s.blocks.size()), context, team);
    if (p.kind == RacePlan::Kind::Refuse) {
        *reason = p.reason;
        return -1;
    }
    for (const auto& [from, to] : p.moves)
        if (from == k)
            return to;
    return k;
}

// --- the checks ---------------------------------------------------------------------------------

// What a refusal says, in short, for the figures.
std::string kindOf(const QString& reason) {
    static const std::pair<QLatin1StringView, const char*> kinds[] = {
        {official::msg::MeetingGone, "the pair meets fewer times: that meeting gone"},
        {official::msg::PairNoLongerMeets, "the pair no longer meets"},
        {official::msg::OpponentNotEntered, "the opponent withdrawn"},
        {official::msg::ScheduleNotMadeAgain, "a renamed team's schedule not made again"},
        {official::msg::LaneChanged, "the race's lanes changed by hand"},
        {official::msg::NoLongerRunsIn, "the race's lanes changed by hand"},
        {official::msg::NextDayNotMade, "the next day not made again"},
        {official::msg::EarlierRelease, "an earlier release's sheet, no first record"},
        {official::msg::EarlierReleaseChanged, "an earlier release's sheet that changed"},
        {official::msg::RaceNotKept, "a race the database does not hold"},
    };
    for (const auto& [text, kind] : kinds) {
        const QString start = QString(text).section(u'%', 2, 2).mid(1).left(24);
        if (reason.contains(start))
            return kind;
    }
    return reason.toStdString();
}

struct Figures {
    long pairs = 0, unchanged = 0, blocks = 0, placed = 0, refused = 0, unlistable = 0, sheets = 0;
    std::map<std::string, long> reasons;
};

// What the oracle knows of the host's steps beyond the races: the teams renamed since the schedule
// was last made.
struct Situation {
    std::set<int> renamedNotMade;
    bool nothingChanged = false; // no step taken
    bool changesNothing =
        false; // the schedule is as it was, race for race (steps may have undone each other)
};

class Checker {
public:
    Checker(Figures& figures, Marks marks) : figures_(figures), marks_(marks) {}

    // Every check of one history: the sheets written from `first`, the oracle after the steps, the
    // state the update reads now.
    void check(const std::string& what, const Schedule& first, const State& before, const Oracle& oracle,
               const State& after, const Situation& situation) {
        ++figures_.pairs;
        if (situation.changesNothing)
            ++figures_.unchanged;
        name_ = what + " (" + marksName(marks_) + ")";
        for (const auto& [team, list] : before.lists) {
            const auto now = after.lists.find(team);
            if (now == after.lists.end())
                continue; // withdrawn: its sheet is not updated
            const Sheet sheet = sheetOf(list, int(std::max(list.size(), now->second.size())), marks_, first);
            std::vector<int> alone;
            for (int k = 0; k < int(list.size()); ++k) {
                QString reason;
                const int v = verdictOf(sheet, k, now->second, after.context, team, &reason);
                alone.push_back(v);
                ++figures_.blocks;
                block(team, k, sheet.tokens[std::size_t(k)], v, reason, now->second, oracle, situation);
                if (v < 0) {
                    ++figures_.refused;
                    ++figures_.reasons[kindOf(reason)];
                } else {
                    ++figures_.placed;
                }
            }
            wholeSheet(team, sheet, alone, now->second, after.context);
        }
    }

private:
    void block(int team, int k, int token, int v, const QString& reason, const std::vector<ListedRace>& now,
               const Oracle& oracle, const Situation& situation) {
        const std::string where = name_ + ": team " + std::to_string(team) + " block " + std::to_string(k);
        ASSERT_GE(token, 0) << where << ": a listed race the first schedule does not hold";
        const Fate& fate = oracle.fate(token);
        const Row* expected = fate.kind == Fate::Kind::Here ? &oracle.now()[std::size_t(fate.at)] : nullptr;
        if (v >= 0) {
            const RaceIdentity& got = now[std::size_t(v)].identity;
            ASSERT_TRUE(expected) << where << ": placed under race " << got.raceNum << " of "
                                  << got.day.toStdString() << ", while the race it was typed for is gone";
            EXPECT_TRUE(got.day == expected->day && got.raceNum == expected->number)
                << where << ": placed under race " << got.raceNum << " of " << got.day.toStdString()
                << ", while its race is now race " << expected->number << " of "
                << expected->day.toStdString();
            if (situation.nothingChanged) {
                EXPECT_EQ(v, k) << where << ": nothing changed, yet it moved";
            }
            return;
        }
        // Refused: the reason must be true, and only the unlistable may be refused with a race known.
        const std::string told = where + ": " + reason.toStdString();
        const QRegularExpression gone(
            u"was meeting (\\d+) of these two teams, and the schedule was made again with "
            u"them meeting (once|twice|(\\d+) times),"_s);
        if (const auto m = gone.match(reason); m.hasMatch()) {
            EXPECT_EQ(fate.kind, Fate::Kind::Gone) << told;
            EXPECT_EQ(m.captured(1).toInt(), fate.meeting) << told;
            const int meetings = m.captured(2) == u"once"    ? 1
                                 : m.captured(2) == u"twice" ? 2
                                                             : m.captured(3).toInt();
            EXPECT_GT(meetings, 2 * (m.captured(3).isEmpty() ? 0 : 1)) << told;
            EXPECT_EQ(meetings, fate.meetings) << told;
            EXPECT_GT(fate.meeting, fate.meetings) << told;
            return;
        }
        if (reason.contains(u"these two teams no longer race each other"_s) ||
            reason.contains(u"is no longer entered"_s)) {
            EXPECT_EQ(fate.kind, Fate::Kind::Gone) << told;
            EXPECT_EQ(fate.meetings, 0) << told;
            return;
        }
        if (reason.contains(u"its lanes were changed since the sheet was written"_s)) {
            EXPECT_EQ(fate.kind, Fate::Kind::Edited) << told;
            return;
        }
        if (reason.contains(u"went to the next day's races when the schedule was made again"_s)) {
            // Its race is known, carried to a second day whose schedule does not list it yet.
            EXPECT_EQ(fate.kind, Fate::Kind::Carried) << told;
            EXPECT_TRUE(reason.contains(Day2)) << told;
            ++figures_.unlistable;
            return;
        }
        if (reason.contains(u"by its old name"_s)) {
            // The renamed team's own sheet: its race is there, but the schedule, not made again, does
            // not list it under the team's name now.
            EXPECT_TRUE(situation.renamedNotMade.count(team)) << told;
            EXPECT_TRUE(now.empty()) << told;
            ++figures_.unlistable;
            return;
        }
        ADD_FAILURE() << told << " (a reason the oracle cannot account for)";
    }

    // The whole sheet typed: refused when a block alone is, else every block where it goes alone;
    // then rewritten so and updated again with nothing changed, nothing moves.
    void wholeSheet(int team, Sheet sheet, const std::vector<int>& alone, const std::vector<ListedRace>& now,
                    const PlacementContext& context) {
        ++figures_.sheets;
        for (std::size_t k = 0; k < alone.size(); ++k)
            sheet.blocks[k].hasResults = true;
        const RacePlan p = official::planRaces(sheet.blocks, now, int(sheet.blocks.size()), context, team);
        const bool anyRefused = std::any_of(alone.begin(), alone.end(), [](int v) { return v < 0; });
        const std::string where = name_ + ": team " + std::to_string(team) + ", every block typed";
        ASSERT_EQ(p.kind == RacePlan::Kind::Refuse, anyRefused) << where << ": " << p.reason.toStdString();
        if (anyRefused)
            return;
        std::map<int, int> to;
        for (std::size_t k = 0; k < alone.size(); ++k)
            to[int(k)] = alone[k];
        for (const auto& [from, target] : p.moves)
            EXPECT_EQ(to[from], target) << where;
        // Rewritten as the update writes it (this release's marks), each result under its race.
        Sheet again = sheetOf(now, int(sheet.blocks.size()), Marks::Current, {});
        for (const auto& [from, target] : to)
            again.blocks[std::size_t(target)].hasResults = true;
        const RacePlan second =
            official::planRaces(again.blocks, now, int(again.blocks.size()), context, team);
        EXPECT_EQ(second.kind, RacePlan::Kind::Keep)
            << where << ", updated again: " << second.reason.toStdString();
    }

    Figures& figures_;
    Marks marks_;
    std::string name_;
};

void print(const char* title, const Figures& f) {
    std::cout << title << ": " << f.pairs << " histories (" << f.unchanged
              << " of them leave the schedule as it was), " << f.blocks << " blocks: " << f.placed
              << " placed, " << f.refused << " refused (" << f.unlistable
              << " of them under a race the schedule cannot list), " << f.sheets << " whole sheets\n";
    for (const auto& [reason, count] : f.reasons)
        std::cout << "    refused, " << reason << ": " << count << '\n';
}

// One history: the event opened in a format and its sheets written, the steps taken (each telling
// the oracle what it did), then every kind of mark checked against the oracle.
class History {
public:
    History(Host& host, int n, const Format& f) : host_(host) {
        teams_ = host.open(n, f);
        first_ = readSchedule();
        before_ = readState();
        oracle_.emplace(first_, host.names());
        // The sheets of earlier releases were written before this release first opened the master.
        conn().execute(u"DELETE FROM RaceBaseline"_s);
        lineage::recordBaseline(conn());
    }

    const std::vector<int>& teams() const { return teams_; }
    Host& host() { return host_; }

    void moved(const QString& day, int from, int to) {
        host_.move(day, from, to);
        EXPECT_TRUE(oracle_->moved(day, from, to, readSchedule()));
        changed_ = true;
    }
    void madeAgain() {
        host_.make();
        oracle_->madeAgain(readSchedule(), host_.names());
        renamedNotMade_.clear();
        changed_ = true;
    }
    // Only the first day's schedule made again: its split carries races to a second day whose
    // schedule is not made from them yet.
    void firstDayMadeAgain() {
        host_.makeDay(Day1);
        oracle_->madeAgain(firstDayAndCarried(), host_.names());
        renamedNotMade_.clear();
        changed_ = true;
    }
    void secondDayMade() {
        host_.makeDay(Day2);
        EXPECT_TRUE(oracle_->secondDayMade(readSchedule()));
    }
    void renamed(int club, const QString& name, int team) {
        host_.renameClub(club, name);
        oracle_->unchanged(readSchedule());
        renamedNotMade_.insert(team);
        changed_ = true;
    }
    void editedRight(const QString& day, int row, const QString& lane) {
        host_.editRight(day, row, lane);
        int index = 0;
        for (int seen = -1; index < int(oracle_->now().size()); ++index)
            if (oracle_->now()[std::size_t(index)].day == day && ++seen == row)
                break;
        oracle_->edited(index, readSchedule());
        changed_ = true;
    }

    void check(std::map<Marks, Figures>& figures, const std::string& what) {
        const State after = readState();
        Situation situation;
        situation.renamedNotMade = renamedNotMade_;
        situation.nothingChanged = !changed_;
        // Steps taken that leave every race where it was, number and lanes, are counted apart.
        const Schedule now = readSchedule();
        situation.changesNothing =
            std::equal(now.begin(), now.end(), first_.begin(), first_.end(), [](const Row& a, const Row& b) {
                return a.day == b.day && a.number == b.number && a.left == b.left && a.right == b.right &&
                       a.leftSched == b.leftSched;
            });
        for (const Marks marks : AllMarks) {
            Checker checker(figures[marks], marks);
            checker.check(what, first_, before_, *oracle_, after, situation);
        }
    }

private:
    Host& host_;
    std::vector<int> teams_;
    Schedule first_;
    State before_;
    std::optional<Oracle> oracle_;
    std::set<int> renamedNotMade_;
    bool changed_ = false;
};

// Every order of n seeds up to `every` teams; above, the order as it is and a fixed sample.
std::vector<std::vector<int>> permutations(int n, std::mt19937& random, int every = 5) {
    std::vector<int> order(static_cast<std::size_t>(n), 0);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<int>> out;
    if (n <= every) {
        do
            out.push_back(order);
        while (std::next_permutation(order.begin(), order.end()));
        return out;
    }
    out.push_back(order);
    for (int i = 0; i < 8; ++i) {
        std::shuffle(order.begin(), order.end(), random);
        out.push_back(order);
    }
    return out;
}

std::string describe(const std::vector<int>& order) {
    std::string s;
    for (const int i : order)
        s += std::to_string(i + 1);
    return s;
}

std::vector<int> seeded(const std::vector<int>& teams, const std::vector<int>& order) {
    std::vector<int> out;
    for (const int i : order)
        out.push_back(teams[std::size_t(i)]);
    return out;
}

class PlacementProperty : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};

    void printAll(const std::map<Marks, Figures>& figures) {
        for (const Marks marks : AllMarks)
            if (const auto f = figures.find(marks); f != figures.end())
                print(marksName(marks), f->second);
    }
};

// The changes a host makes to a schedule of n teams in the format, each from the schedule as it
// was made: nothing, made again as it was, a team withdrawn or added, races moved (up, down, to
// the end) and Renumber, a club renamed with the schedule made again or not, two clubs swapping
// names through a third, a team entered again, a lane changed in the database, and chains: moves
// then the schedule made again with a team added, made again with seeds corrected then moves.
void hostChanges(Host& host, std::map<Marks, Figures>& figures, int n, const Format& f,
                 const std::string& format, std::mt19937& random) {
    const std::string base = std::to_string(n) + " teams, " + format;
    const bool twoDays = f.split > 0;
    {
        History h(host, n, f);
        h.check(figures, base + ", nothing changed");
    }
    {
        History h(host, n, f);
        h.madeAgain();
        h.check(figures, base + ", made again as it was");
    }
    // Over two days, at least two races stay on the first day (a schedule of no race is not saved).
    const int fewest = std::max(twoDays ? 3 : 2, f.rr ? 2 : schedule::minTeams(f.elimnum + 1));
    for (int i = 0; i < n && n > fewest; i += std::max(1, n / 3)) {
        History h(host, n, f);
        h.host().withdraw(h.teams()[std::size_t(i)]);
        h.madeAgain();
        h.check(figures, base + ", team " + std::to_string(i + 1) + " withdrawn");
    }
    if (n < 16)
        for (const double seed : {0.5, 1.5, double(n + 1)}) {
            History h(host, n, f);
            h.host().enter(n + 1, seed, 100 + n + 1);
            h.madeAgain();
            h.check(figures, base + ", a team added at seed " + std::to_string(seed));
        }
    for (const QString& day : twoDays ? QStringList{Day1, Day2} : QStringList{Day1}) {
        host.open(n, f);
        const int races = host.raceCount(day);
        for (int row = 0; row < races; row += std::max(1, races / 4))
            for (const int by : {1, -1, 3, races}) {
                const int to = std::clamp(row + by, 0, races - 1);
                if (to == row)
                    continue;
                History h(host, n, f);
                h.moved(day, row, to);
                h.check(figures, base + ", race " + std::to_string(row + 1) + " of " + day.toStdString() +
                                     " moved to " + std::to_string(to + 1));
            }
    }
    {
        History h(host, n, f);
        h.renamed(1, u"Renamed 01"_s, h.teams()[0]);
        h.check(figures, base + ", club 1 renamed, the schedule not made again");
    }
    {
        History h(host, n, f);
        h.host().renameClub(1, u"Renamed 01"_s);
        h.madeAgain();
        h.check(figures, base + ", club 1 renamed");
    }
    if (n > 1) {
        History h(host, n, f);
        for (const auto& [club, name] :
             std::vector<std::pair<int, QString>>{{1, u"Swapping"_s}, {2, clubName(1)}, {1, clubName(2)}}) {
            h.host().renameClub(club, name);
            h.madeAgain();
        }
        h.check(figures, base + ", clubs 1 and 2 swapped names");
    }
    {
        History h(host, n, f);
        h.host().withdraw(h.teams().back());
        h.host().enter(n, double(n), 200 + n);
        h.madeAgain();
        h.check(figures, base + ", team " + std::to_string(n) + " entered again");
    }
    {
        // A lane of one race changed in the database: that race alone is no longer the one run.
        History h(host, n, f);
        h.editedRight(Day1, 0, clubName(18) + u" ~ "_s + teamName(18));
        h.check(figures, base + ", the opponent of race 1 changed in the database");
    }
    {
        // Moves, then the schedule made again with a team added.
        History h(host, n, f);
        const int races = host.raceCount(Day1);
        if (races > 1)
            h.moved(Day1, races - 1, 0);
        if (races > 2)
            h.moved(Day1, 1, races - 1);
        if (n < 16)
            h.host().enter(n + 1, 0.5, 100 + n + 1);
        h.madeAgain();
        h.check(figures, base + ", races moved, then a team added");
    }
    {
        // Seeds corrected, then races moved: the moves follow the races made again.
        History h(host, n, f);
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        h.host().seed(seeded(h.teams(), order));
        h.madeAgain();
        const int races = host.raceCount(Day1);
        if (races > 1) {
            h.moved(Day1, 0, races - 1);
            h.moved(Day1, races - 1, races / 2);
        }
        h.check(figures, base + ", seeds " + describe(order) + ", then races moved");
    }
}

} // namespace

// Round robins of 2 to 8 teams run once, twice and three times: seeds corrected (every order up to
// five teams, a fixed sample above) with the number of rounds kept or changed, and with races moved
// by hand before.
TEST_F(PlacementProperty, RoundRobinsSeededAndRoundsChanged) {
    Host host;
    std::mt19937 random(20261216);
    std::map<Marks, Figures> figures;
    for (int n = 2; n <= 8; ++n) {
        const std::vector<std::vector<int>> orders = permutations(n, random);
        for (int rounds = 1; rounds <= 3; ++rounds)
            for (const std::vector<int>& order : orders)
                for (int now = 1; now <= 3; ++now) {
                    History h(host, n, {true, rounds});
                    h.host().seed(seeded(h.teams(), order));
                    h.host().rounds(now);
                    h.madeAgain();
                    h.check(figures, std::to_string(n) + " teams, " + std::to_string(rounds) +
                                         " rounds made " + std::to_string(now) + ", seeds " +
                                         describe(order));
                    if (HasFatalFailure())
                        return;
                }
    }
    printAll(figures);
}

// Every round robin of 2 to 8 teams run once, twice and three times, single elimination of 2 to 16
// teams and double elimination of 3 to 16, and brackets seeded by a round robin, changed as a host
// changes them; the brackets' seeds corrected too, and a double elimination made a single one.
TEST_F(PlacementProperty, SchedulesChangedInTheWindows) {
    Host host;
    std::mt19937 random(61216);
    std::map<Marks, Figures> figures;
    for (int n = 2; n <= 8; ++n)
        for (int rounds = 1; rounds <= 3; ++rounds) {
            hostChanges(host, figures, n, {true, rounds}, std::to_string(rounds) + " rounds", random);
            if (HasFatalFailure())
                return;
        }
    for (int elimnum = 0; elimnum <= 1; ++elimnum)
        for (int n = 2 + elimnum; n <= 16; ++n) {
            const Format f{false, 1, true, elimnum};
            const std::string format = elimnum == 0 ? "single elimination" : "double elimination";
            hostChanges(host, figures, n, f, format, random);
            for (const std::vector<int>& order : permutations(n, random, 4)) {
                History h(host, n, f);
                h.host().seed(seeded(h.teams(), order));
                h.madeAgain();
                h.check(figures, std::to_string(n) + " teams, " + format + ", seeds " + describe(order));
            }
            if (elimnum == 1 && n >= schedule::minTeams(1)) {
                History h(host, n, f);
                h.host().elimination(0);
                h.madeAgain();
                h.check(figures, std::to_string(n) + " teams, double elimination made single");
            }
            if (HasFatalFailure())
                return;
        }
    for (int n = 4; n <= 6; ++n) {
        const Format f{true, 1, true, 0, true};
        hostChanges(host, figures, n, f, "a round robin seeding a single elimination", random);
        for (const std::vector<int>& order : permutations(n, random, 4)) {
            History h(host, n, f);
            h.host().seed(seeded(h.teams(), order));
            h.madeAgain();
            h.check(figures, std::to_string(n) +
                                 " teams, a round robin seeding a single elimination, seeds " +
                                 describe(order));
        }
    }
    printAll(figures);
}

// A class run over both days: its round robin (run once, twice and three times) or its bracket
// split between them, the split moved either way and both days made again; moves on either day, a
// late entry and a withdrawal; and chains of them.
TEST_F(PlacementProperty, ClassesOverTwoDays) {
    Host host;
    std::mt19937 random(1216);
    std::map<Marks, Figures> figures;
    const auto races = [&](int n, Format f) {
        f.split = 2;
        host.open(n, f);
        return host.raceCount(Day1) + host.raceCount(Day2);
    };
    std::vector<std::pair<Format, std::string>> formats;
    for (int rounds = 1; rounds <= 3; ++rounds)
        formats.push_back({{true, rounds}, std::to_string(rounds) + " rounds over two days"});
    formats.push_back({{false, 1, true, 0}, "single elimination over two days"});
    formats.push_back({{false, 1, true, 1}, "double elimination over two days"});
    for (const auto& [format, name] : formats)
        for (int n = 3; n <= 5; ++n) {
            const int total = races(n, format);
            for (int from = 2; from <= total; from += std::max(1, total / 5)) {
                Format f = format;
                f.split = from;
                const std::string base =
                    std::to_string(n) + " teams, " + name + ", split at race " + std::to_string(from);
                for (int to = 2; to <= total; ++to) {
                    History h(host, n, f);
                    h.host().split(to);
                    h.madeAgain();
                    h.check(figures, base + ", made at race " + std::to_string(to));
                    if (HasFatalFailure())
                        return;
                }
                hostChanges(host, figures, n, f, name + ", split at race " + std::to_string(from), random);
                const int later = std::max(2, total - from + 2);
                {
                    // The split moved and only the first day made again: the races carried are known,
                    // not listed yet.
                    History h(host, n, f);
                    h.host().split(later);
                    h.firstDayMadeAgain();
                    h.check(figures,
                            base + ", made at race " + std::to_string(later) + ", the first day only");
                }
                {
                    // Then the second day made too.
                    History h(host, n, f);
                    h.host().split(later);
                    h.firstDayMadeAgain();
                    h.secondDayMade();
                    h.check(figures, base + ", made at race " + std::to_string(later) +
                                         ", the first day, then the second");
                }
                {
                    // The first day made again twice before the second: the split moved, then a team
                    // added.
                    History h(host, n, f);
                    h.host().split(later);
                    h.firstDayMadeAgain();
                    h.host().enter(n + 1, 1.5, 100 + n + 1);
                    h.firstDayMadeAgain();
                    h.secondDayMade();
                    h.check(figures, base + ", made at race " + std::to_string(later) +
                                         ", then a team added, the first day twice before the second");
                }
                {
                    // The split moved, then moves on both days, then a team added: a chain of three.
                    History h(host, n, f);
                    h.host().split(later);
                    h.madeAgain();
                    const int first = host.raceCount(Day1), second = host.raceCount(Day2);
                    if (first > 1)
                        h.moved(Day1, 0, first - 1);
                    if (second > 1)
                        h.moved(Day2, second - 1, 0);
                    h.host().enter(n + 1, 0.5, 100 + n + 1);
                    h.madeAgain();
                    h.check(figures, base + ", split moved, races moved on both days, then a team added");
                }
                if (HasFatalFailure())
                    return;
            }
        }
    printAll(figures);
}
