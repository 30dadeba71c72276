// Where the update puts a typed result, proved over the schedules the program's own makers produce:
// every round robin of 2 to 8 teams run once, twice or three times, and every single and double
// elimination the templates hold, each changed as a host changes it in the windows (seeds
// corrected, the number of rounds changed, a team withdrawn or added, a race moved and Renumber,
// the days split otherwise, a club renamed with the schedule made again or not, two clubs
// swapping names, a team entered again). Each pair of schedules is checked for what needs no
// second implementation of the rule:
//  - nothing changed keeps every block where it is;
//  - a race's blocks on its two teams' sheets go under the same race, or are both refused;
//  - a round added or taken away changes nothing for the meetings both schedules share: a block
//    refused with the number of rounds kept is refused with it changed too;
//  - a block placed r -> s by a change is placed s -> r, or refused, by the change undone;
//  - the whole book updated at once, and sheet by sheet in either order over separate runs, ends
//    the same, and a second run moves nothing;
//  - no two typed blocks go under one race, and a placed block's race has its opponent (by number
//    while entered) and its day.
// The rule runs alone: the schedules are made and read through the database, the sheets are the
// blocks the fill writes, and no window or workbook is involved.
#include "EventRows.h"
#include "RaceMarks.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "core/GridRoutines.h"
#include "core/mdlProgCode.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/ScheduleRules.h"
#include "schedule/SplitRules.h"
#include "timesheets/SheetDataRules.h"

#include <QDate>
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

// How a sheet's hidden cells were written: by this program, by the releases before it, or none.
enum class Marks { Current, Second, First, None };

const char* marksName(Marks m) {
    switch (m) {
    case Marks::Current:
        return "current";
    case Marks::Second:
        return "second version";
    case Marks::First:
        return "first version";
    case Marks::None:
        break;
    }
    return "without identities";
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

// The two-day steps as the split dialog makes them, without the dialog: each division of the class
// run over both days is split at the same race.
class SplitAt : public schedule::SplitStep {
public:
    explicit SplitAt(int startRow) : startRow_(startRow) {}
    void carryOver(db::Connection& c, const QString& eventnum, schedule::Rings& rings) override {
        schedule::PopFromTepmRS(c, eventnum, rings);
    }
    void splitClass(db::Connection& c, const QString& eventnum, int classCode, int numDivs,
                    const std::vector<schedule::FormatRow>&, schedule::Rings& rings) override {
        for (int division = 1; division <= numDivs; ++division) {
            FlexGridModel list;
            schedule::PopMultiFlg(rings.ring1, schedule::classLetter(classCode), division, list);
            schedule::makeSplit(c, {eventnum, classCode, 1, startRow_}, schedule::splitRows(list),
                                rings.ring1);
        }
    }

private:
    int startRow_;
};

// The host's database: one event (and the next day's, over two days), one division, the teams of
// clubs "Club 01" on, each team seeded by its place.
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

    // A fresh event of n teams in the format; answers the team numbers in seed order.
    std::vector<int> open(int n, const Format& f) {
        format_ = f;
        conn().execute(u"DELETE FROM Tournys WHERE eventnum IN (?, ?)"_s, {Day1, Day2});
        conn().execute(u"DELETE FROM Temprs"_s);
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
        return teams;
    }

    // Makes the schedule again as the Racing Schedule window's Create and Save do (both days).
    void make() {
        SplitAt split(format_.split - 1);
        for (const QString& day : format_.split > 0 ? QStringList{Day1, Day2} : QStringList{Day1}) {
            FlexGridModel one, two;
            schedule::resetGrid(one);
            schedule::resetGrid(two);
            const schedule::Generation made = schedule::createSchedule(conn(), day, {one, two, false}, split);
            ASSERT_TRUE(made.built) << made.refused.join(u"; "_s).toStdString();
            ASSERT_TRUE(schedule::saveSchedule(conn(), day, {one, two, false}))
                << day.toStdString() << ": " << made.noRaces.join(u' ').toStdString();
        }
    }

    // Seeds the teams in this order, the first fastest.
    void seed(const std::vector<int>& order) {
        for (std::size_t i = 0; i < order.size(); ++i)
            conn().execute(u"UPDATE Teams SET seedtime = ? WHERE teamnum = ?"_s, {double(i + 1), order[i]});
    }
    void rounds(int n) {
        conn().execute(u"UPDATE Divisions SET rrnum = ? WHERE eventnum = ?"_s, {n - 1, Day1});
    }
    void split(int startRow) { format_.split = startRow; }

    // Moves the race at row (from 0) of day 1 by `by` rows as the Up and Down buttons do, then
    // Renumber and Save.
    void move(int row, int by) {
        FlexGridModel one, two;
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        for (const schedule::Race& race : schedule::loadSchedule(conn(), Day1, false).ring1)
            schedule::appendRace(one, race);
        one.select(row, 0, row, schedule::RaceCols - 1);
        for (int i = 0; i < std::abs(by); ++i)
            mdlProgCode::MoveRow(one, by < 0);
        schedule::renumber({one, two, false});
        ASSERT_TRUE(schedule::saveSchedule(conn(), Day1, {one, two, false}));
    }
    int raceCount() { return conn().scalar(u"SELECT COUNT(*) FROM RS WHERE eventnum = ?"_s, {Day1}).toInt(); }

    void renameClub(int k, const QString& name) {
        conn().execute(u"UPDATE Clubs SET clubname = ? WHERE clubnum = ?"_s, {name, clubNum(k)});
    }
    void withdraw(int team) { conn().execute(u"DELETE FROM Teams WHERE teamnum = ?"_s, {team}); }
    // The team of club k entered under the number given (so an event made again has the same
    // numbers), with the given seed; answers its number.
    int enter(int k, double seed, int teamNum) {
        conn().execute(
            u"INSERT INTO Teams (teamnum, eventnum, clubnum, teamname, teamalias, seedtime, capnum, "
            u"class, divisionnum) VALUES (?, ?, ?, ?, ?, ?, 2, ?, 1)"_s,
            {teamNum, Day1, clubNum(k), teamName(k), teamName(k), seed, format_.classCode()});
        return teamNum;
    }
    double seedOf(int team) {
        return conn().scalar(u"SELECT seedtime FROM Teams WHERE teamnum = ?"_s, {team}).toDouble();
    }
    int clubOf(int team) {
        return conn()
            .scalar(u"SELECT clubnum FROM Teams WHERE teamnum = ?"_s, {team})
            .toString()
            .mid(1)
            .toInt();
    }

private:
    Format format_;
};

// What the update reads of one state of the database: every team's list, and the schedule and
// entries beyond them.
struct State {
    std::map<int, std::vector<ListedRace>> lists;
    PlacementContext context;
};

State readState() {
    State s;
    db::Recordset teams = conn().query(u"SELECT teamnum, class FROM Teams WHERE eventnum = ?"_s, {Day1});
    int cls = 0;
    for (; !teams.eof(); teams.moveNext()) {
        s.lists[teams.value(0).toInt()] = official::teamRaces(conn(), Day1, teams.value(0).toInt());
        cls = teams.value(1).toInt();
    }
    s.context = official::placementContext(
        conn(), Day1, timesheets::nextDayEvent(conn(), timesheets::readSheetEvent(conn(), Day1), cls));
    return s;
}

// --- sheets -------------------------------------------------------------------------------------

// A typed result: where it was typed, named by the day and number of the race it was typed for.
struct Typed {
    QString day;
    int race = 0;
    bool operator<(const Typed& o) const { return std::tie(day, race) < std::tie(o.day, o.race); }
    bool operator==(const Typed& o) const { return day == o.day && race == o.race; }
};

// A sheet as the update finds it: its blocks, and the typed result each block holds.
struct Sheet {
    std::vector<RaceBlock> blocks;
    std::vector<std::optional<Typed>> typed;
};

QString markText(const RaceIdentity& id, Marks marks) {
    switch (marks) {
    case Marks::Current:
        return id.text();
    case Marks::Second:
        return fixtures::secondVersionText(id);
    case Marks::First:
        return fixtures::firstVersionText(id);
    case Marks::None:
        break;
    }
    return {};
}

// The sheet the fill writes for a list, `size` blocks long; firstName: the race name its identities
// keep as the one the sheet was first written under (empty: none).
Sheet sheetOf(const std::vector<ListedRace>& list, int size, Marks marks, const QString& firstName = {}) {
    Sheet s;
    for (int k = 0; k < size; ++k) {
        RaceBlock b;
        b.row = 21 + 6 * k;
        if (k < int(list.size())) {
            RaceIdentity id = list[std::size_t(k)].identity;
            if (!firstName.isEmpty() && !timesheets::sameEntry(firstName, id.team))
                id.writtenAs = firstName;
            b.race = list[std::size_t(k)].race;
            b.opponent = list[std::size_t(k)].opponent;
            b.identity = markText(id, marks);
        }
        s.blocks.push_back(b);
        s.typed.emplace_back();
    }
    return s;
}

// The sheet written for the list with the races typed that `typed` says.
Sheet typedSheet(Sheet s, const std::vector<ListedRace>& list,
                 const std::function<bool(const Typed&)>& typed) {
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Typed t{list[k].identity.day, list[k].identity.raceNum};
        if (typed(t)) {
            s.blocks[k].hasResults = true;
            s.typed[k] = t;
        }
    }
    return s;
}

int sheetSize(const std::vector<ListedRace>& a, const std::vector<ListedRace>& b) {
    return int(std::max(a.size(), b.size()));
}

RacePlan plan(const Sheet& s, const std::vector<ListedRace>& list, const PlacementContext& context,
              int team) {
    return official::planRaces(s.blocks, list, int(s.blocks.size()), context, team);
}

// Where one block goes with it alone typed: its list position, or -1 when it is refused.
int verdictOf(Sheet s, int k, const std::vector<ListedRace>& list, const PlacementContext& context, int team,
              QString* reason = nullptr) {
    for (RaceBlock& b : s.blocks)
        b.hasResults = false;
    s.blocks[std::size_t(k)].hasResults = true;
    const RacePlan p = plan(s, list, context, team);
    if (p.kind == RacePlan::Kind::Refuse) {
        if (reason)
            *reason = p.reason;
        return -1;
    }
    for (const auto& [from, to] : p.moves)
        if (from == k)
            return to;
    return k;
}

// The sheet as this program writes it for a list, over the blocks it held before: with the marks of
// today, and the name the sheet was first written under where its team has another now.
Sheet writtenAgain(const Sheet& before, const std::vector<ListedRace>& list, int team) {
    const QString first =
        list.empty() ? QString() : official::firstNameOf(before.blocks, team, list.front().identity.team);
    return sheetOf(list, int(before.blocks.size()), Marks::Current, first);
}

// The sheet the update writes after a plan that is not a refusal: the list's races, each typed
// result under the block it went to.
Sheet rewritten(const Sheet& before, const RacePlan& p, const std::vector<ListedRace>& list, int team) {
    Sheet after = writtenAgain(before, list, team);
    std::map<int, int> to;
    for (const auto& [f, t] : p.moves)
        to[f] = t;
    for (std::size_t k = 0; k < before.blocks.size(); ++k) {
        if (!before.typed[k])
            continue;
        const int at = to.count(int(k)) ? to[int(k)] : int(k);
        after.blocks[std::size_t(at)].hasResults = true;
        after.typed[std::size_t(at)] = before.typed[k];
    }
    return after;
}

// --- the checks ---------------------------------------------------------------------------------

// What a refusal says, in short, for the figures.
std::string kindOf(const QString& reason) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"by its lane it is race", "lane and order name two races"},
        {"by its lane but", "the pair's races reordered"},
        {"number of races against", "the number of meetings changed, that meeting gone"},
        {"is no longer in the schedule", "race gone"},
        {"no longer runs in that bracket race", "the team left the bracket race"},
        {"cannot tell whether", "a name over a lane to be decided, without marks"},
        {"its bracket race is now against", "the bracket race's opponent changed"},
        {"is no longer entered", "opponent no longer entered"},
        {"still shows", "another block shows the race"},
        {"by its old name", "schedule not made again after a rename"},
        {"the schedule still names", "schedule names no team entered"},
        {"no team entered now is named", "opponent's name no team has"},
        {"by its number it is race", "number and order name two races"},
        {"which day's race", "day not shown"},
        {"renumbered or reseeded", "bracket race without marks renumbered"},
        {"would both come under", "two blocks under one race"},
        {"twice, in rows", "a race shown twice"},
    };
    for (const auto& [words, kind] : kinds)
        if (reason.contains(QLatin1String(words)))
            return kind;
    return reason.toStdString();
}

struct Figures {
    long pairs = 0, blocks = 0, placed = 0, refused = 0, sheets = 0, sheetsRefused = 0;
    std::map<std::string, long> reasons; // refusals by the first words of their reason
};

// A failure names the case, so a counterexample can be made a row of the rule's table.
class Checker {
public:
    Checker(Figures& figures, Marks marks) : figures_(figures), marks_(marks) {}

    // Every check of one change: `before` as the sheets were written, `after` the state the update
    // reads, `undone` the state the change undone gives (nothing when it cannot be undone).
    // Answers each block's verdict (a list position of after, or -1), by team.
    std::map<int, std::vector<int>> check(const std::string& what, const State& before, const State& after,
                                          const State* undone, bool nothingChanged) {
        ++figures_.pairs;
        name_ = what + " (" + marksName(marks_) + ")";
        // Each team's sheet as the fill wrote it, untyped; a team withdrawn since has no sheet updated.
        written_.clear();
        for (const auto& [team, list] : before.lists)
            if (const auto now = after.lists.find(team); now != after.lists.end())
                written_[team] =
                    sheetOf(list, std::max(sheetSize(list, now->second), undoneSize(team, undone)), marks_);
        withBook_ = withBook(after.context, written_);
        std::map<int, std::vector<int>> verdicts;
        for (const auto& [team, list] : before.lists) {
            const auto now = after.lists.find(team);
            if (now == after.lists.end())
                continue;
            const Sheet& sheet = written_.at(team);
            const PlacementContext& context = contextFor(sheet, after.context, withBook_);
            std::vector<int>& v = verdicts[team];
            for (int k = 0; k < int(list.size()); ++k) {
                QString reason;
                v.push_back(verdictOf(sheet, k, now->second, context, team, &reason));
                ++figures_.blocks;
                if (v.back() < 0) {
                    ++figures_.refused;
                    ++figures_.reasons[kindOf(reason)];
                } else {
                    ++figures_.placed;
                }
                placedAsTyped(team, list[std::size_t(k)], v.back(), now->second, after);
                if (nothingChanged) {
                    EXPECT_EQ(v.back(), k)
                        << name_ << ": team " << team << " block " << k << ": " << reason.toStdString();
                }
            }
        }
        bothSides(before, after, verdicts);
        if (undone)
            backAndForth(before, after, *undone, verdicts);
        typings(before, after, verdicts, nothingChanged);
        book(before, after);
        return verdicts;
    }

    // A block refused with the rounds kept is refused with them changed; placed in both, it goes
    // under the same meeting. Only the meetings both schedules share are compared.
    void roundsShare(const std::string& what, const State& before, const State& kept,
                     const std::map<int, std::vector<int>>& keptVerdicts, const State& changed,
                     const std::map<int, std::vector<int>>& changedVerdicts, int sharedRounds) {
        for (const auto& [team, list] : before.lists) {
            const auto k1 = keptVerdicts.find(team), k2 = changedVerdicts.find(team);
            if (k1 == keptVerdicts.end() || k2 == changedVerdicts.end())
                continue;
            for (std::size_t k = 0; k < list.size(); ++k) {
                if (list[k].identity.bracketRow > 0 || meetingIndex(list, k) >= sharedRounds)
                    continue;
                const int a = k1->second[k], b = k2->second[k];
                if (a < 0) {
                    EXPECT_LT(b, 0) << what << ": team " << team << " race " << list[k].race.toStdString()
                                    << " refused with the rounds kept, placed with them changed";
                } else if (b >= 0) {
                    EXPECT_TRUE(kept.lists.at(team)[std::size_t(a)].identity.sameRace(
                        changed.lists.at(team)[std::size_t(b)].identity))
                        << what << ": team " << team << " race " << list[k].race.toStdString()
                        << " goes under another meeting with the rounds changed";
                }
            }
        }
    }

    // The meeting (from 0) of race k among the team's races against that opponent that day.
    static int meetingIndex(const std::vector<ListedRace>& list, std::size_t k) {
        int m = 0;
        for (std::size_t j = 0; j < k; ++j)
            m += list[j].identity.bracketRow == 0 && list[j].identity.day == list[k].identity.day &&
                 list[j].identity.opponentNum == list[k].identity.opponentNum &&
                 timesheets::sameEntry(list[j].opponent, list[k].opponent);
        return m;
    }

private:
    // A placed block's race has its day, and its opponent (by number while entered) or its bracket
    // row.
    void placedAsTyped(int team, const ListedRace& was, int to, const std::vector<ListedRace>& now,
                       const State& after) {
        if (to < 0)
            return;
        const RaceIdentity& a = was.identity;
        const RaceIdentity& b = now[std::size_t(to)].identity;
        EXPECT_TRUE(timesheets::sameEntry(a.day, b.day) && a.classCode == b.classCode &&
                    a.division == b.division)
            << name_ << ": team " << team << " race " << was.race.toStdString() << " placed on another day";
        if (a.bracketRow > 0) {
            EXPECT_EQ(a.bracketRow, b.bracketRow)
                << name_ << ": team " << team << " race " << was.race.toStdString();
            return;
        }
        const bool entered = a.opponentNum > 0 && after.context.entered->contains(a.opponentNum);
        if (entered) {
            EXPECT_EQ(a.opponentNum, b.opponentNum)
                << name_ << ": team " << team << " race " << was.race.toStdString() << " placed against "
                << now[std::size_t(to)].opponent.toStdString();
        } else {
            EXPECT_TRUE(timesheets::sameEntry(a.opponent, b.opponent))
                << name_ << ": team " << team << " race " << was.race.toStdString() << " placed against "
                << now[std::size_t(to)].opponent.toStdString();
        }
    }

    // A race's blocks on its two teams' sheets: both under the same race, or both refused.
    void bothSides(const State& before, const State& after, const std::map<int, std::vector<int>>& verdicts) {
        std::map<Typed, std::vector<std::pair<int, int>>> blocksOfRace; // race -> (team, verdict)
        for (const auto& [team, list] : before.lists) {
            const auto v = verdicts.find(team);
            if (v == verdicts.end())
                continue;
            for (std::size_t k = 0; k < list.size(); ++k)
                blocksOfRace[{list[k].identity.day, list[k].identity.raceNum}].emplace_back(team,
                                                                                            v->second[k]);
        }
        for (const auto& [race, blocks] : blocksOfRace) {
            if (blocks.size() != 2)
                continue;
            const auto [ta, va] = blocks[0];
            const auto [tb, vb] = blocks[1];
            const std::string where = name_ + ": race " + race.day.toStdString() + "/" +
                                      std::to_string(race.race) + " of teams " + std::to_string(ta) +
                                      " and " + std::to_string(tb);
            EXPECT_EQ(va < 0, vb < 0) << where << ": placed on one sheet, refused on the other";
            if (va < 0 || vb < 0)
                continue;
            const RaceIdentity& a = after.lists.at(ta)[std::size_t(va)].identity;
            const RaceIdentity& b = after.lists.at(tb)[std::size_t(vb)].identity;
            EXPECT_TRUE(a.day == b.day && a.raceNum == b.raceNum)
                << where << ": placed under races " << a.raceNum << " and " << b.raceNum;
        }
    }

    // The sheets rewritten by the change, then updated with the change undone: a block placed r -> s
    // goes s -> r or is refused.
    void backAndForth(const State& before, const State& after, const State& undone,
                      const std::map<int, std::vector<int>>& verdicts) {
        std::map<int, Sheet> rewrittenBook;
        for (const auto& [team, written] : written_)
            rewrittenBook[team] = writtenAgain(written, after.lists.at(team), team);
        const PlacementContext undoneWithBook = withBook(undone.context, rewrittenBook);
        for (const auto& [team, list] : before.lists) {
            const auto v = verdicts.find(team);
            const auto back = undone.lists.find(team);
            if (v == verdicts.end() || back == undone.lists.end())
                continue;
            const std::vector<ListedRace>& now = after.lists.at(team);
            const Sheet& again = rewrittenBook.at(team);
            for (std::size_t r = 0; r < list.size(); ++r) {
                const int s = v->second[r];
                if (s < 0)
                    continue;
                const int returned = verdictOf(again, s, back->second,
                                               contextFor(again, undone.context, undoneWithBook), team);
                EXPECT_TRUE(returned < 0 || returned == int(r))
                    << name_ << ": team " << team << " race " << list[r].race.toStdString()
                    << " placed under " << now[std::size_t(s)].race.toStdString() << ", then under "
                    << back->second[std::size_t(returned)].race.toStdString() << " with the change undone";
            }
        }
    }

    // Sheets typed in full, in their first blocks, and in one meeting of each pair only: a plan that
    // is not refused puts every typed block where it goes alone, never two under one race; a refusal
    // has a block refused alone, or two going under one race.
    void typings(const State& before, const State& after, const std::map<int, std::vector<int>>& verdicts,
                 bool nothingChanged) {
        std::set<Typed> races;
        for (const auto& [team, list] : before.lists)
            for (const ListedRace& r : list)
                races.insert({r.identity.day, r.identity.raceNum});
        const std::vector<Typed> ordered(races.begin(), races.end());
        std::vector<std::pair<std::string, std::function<bool(const Typed&)>>> typings{
            {"in full", [](const Typed&) { return true; }}};
        for (const std::size_t cut : {ordered.size() / 4, ordered.size() / 2, ordered.size() * 3 / 4})
            if (cut > 0)
                typings.emplace_back("in the first " + std::to_string(cut) + " races",
                                     [cut, &ordered](const Typed& t) { return t < ordered[cut]; });
        for (int m = 0; m < 3; ++m)
            typings.emplace_back("in meeting " + std::to_string(m + 1) + " of each pair",
                                 [m, &before](const Typed& t) { return meetingOf(before, t) == m; });
        for (const auto& [how, typed] : typings)
            for (const auto& [team, list] : before.lists) {
                const auto now = after.lists.find(team);
                if (now == after.lists.end())
                    continue;
                const Sheet sheet = typedSheet(written_.at(team), list, typed);
                const RacePlan p =
                    plan(sheet, now->second, contextFor(sheet, after.context, withBook_), team);
                ++figures_.sheets;
                const std::vector<int>& alone = verdicts.at(team);
                std::map<int, int> to;
                for (const auto& [f, t] : p.moves)
                    to[f] = t;
                if (nothingChanged) {
                    EXPECT_TRUE(p.kind == RacePlan::Kind::Keep && p.keptOpponents.empty())
                        << name_ << ", typed " << how << ": team " << team << ": " << p.reason.toStdString();
                }
                std::set<int> under;
                bool twice = false, refusedAlone = false;
                for (std::size_t k = 0; k < list.size(); ++k) {
                    if (!sheet.typed[k])
                        continue;
                    refusedAlone = refusedAlone || alone[k] < 0;
                    twice = twice || (alone[k] >= 0 && !under.insert(alone[k]).second);
                    if (p.kind == RacePlan::Kind::Refuse)
                        continue;
                    const int at = to.count(int(k)) ? to[int(k)] : int(k);
                    EXPECT_EQ(at, alone[k])
                        << name_ << ", typed " << how << ": team " << team << " block " << k;
                }
                if (p.kind == RacePlan::Kind::Refuse) {
                    ++figures_.sheetsRefused;
                    EXPECT_TRUE(refusedAlone || twice) << name_ << ", typed " << how << ": team " << team
                                                       << " refused for no block: " << p.reason.toStdString();
                } else {
                    EXPECT_FALSE(twice) << name_ << ", typed " << how << ": team " << team
                                        << ": two typed blocks under one race";
                }
            }
    }

    static int meetingOf(const State& s, const Typed& t) {
        for (const auto& [team, list] : s.lists)
            for (std::size_t k = 0; k < list.size(); ++k)
                if (list[k].identity.day == t.day && list[k].identity.raceNum == t.race)
                    return list[k].identity.bracketRow > 0 ? -1 : meetingIndex(list, k);
        return -1;
    }

    // The book updated as the window does it (every sheet read before any is planned once one
    // needs the book), all teams in one run, or one team a run in either order: every typed result
    // ends in the same place; and a second run moves nothing.
    using Book = std::map<int, Sheet>;
    struct Outcome {
        Book book;
        std::map<int, QString> refused;
    };

    // One run of the update over the teams, as the window plans a sheet: with the identities of
    // the sheets read so far this run, its own added once planned, and every sheet of the book read
    // (as it stands) once a sheet's plan may turn on them.
    Outcome run(Outcome in, const std::vector<int>& teams, const State& after) {
        PlacementContext context = after.context;
        std::set<int> read;
        bool wholeBook = false;
        for (const int team : teams) {
            const Sheet sheet = in.book.at(team);
            const std::vector<ListedRace>& list = after.lists.at(team);
            RacePlan p = plan(sheet, list, context, team);
            if (read.insert(team).second)
                official::addBookIdentities(context, sheet.blocks);
            if (!wholeBook && official::wantsWholeBook(sheet.blocks)) {
                wholeBook = true;
                for (const auto& [other, otherSheet] : in.book)
                    if (read.insert(other).second)
                        official::addBookIdentities(context, otherSheet.blocks);
                p = plan(sheet, list, context, team);
            }
            if (p.kind == RacePlan::Kind::Refuse) {
                in.refused[team] = p.reason;
                continue;
            }
            in.refused.erase(team);
            in.book[team] = rewritten(sheet, p, list, team);
        }
        return in;
    }

    void book(const State& before, const State& after) {
        Outcome start;
        std::vector<int> teams;
        for (const auto& [team, list] : before.lists) {
            const auto now = after.lists.find(team);
            if (now == after.lists.end())
                continue;
            teams.push_back(team);
            start.book[team] = typedSheet(written_.at(team), list, [](const Typed&) { return true; });
        }
        const Outcome whole = run(start, teams, after);
        Outcome forward = start, backward = start;
        for (const int team : teams)
            forward = run(forward, {team}, after);
        for (auto t = teams.rbegin(); t != teams.rend(); ++t)
            backward = run(backward, {*t}, after);
        for (const auto* parts : {&forward, &backward})
            for (const int team : teams) {
                EXPECT_EQ(whole.refused.count(team), parts->refused.count(team))
                    << name_ << ": team " << team << " refused "
                    << (whole.refused.count(team) ? "in one run only" : "in separate runs only") << ": "
                    << reasonOf(whole.refused, team).toStdString()
                    << reasonOf(parts->refused, team).toStdString();
                EXPECT_EQ(whole.book.at(team).typed, parts->book.at(team).typed)
                    << name_ << ": team " << team << "'s typed results end elsewhere in separate runs";
            }
        const Outcome second = run(whole, teams, after);
        for (const int team : teams) {
            EXPECT_EQ(reasonOf(second.refused, team), reasonOf(whole.refused, team))
                << name_ << ": team " << team << " on a second run";
            EXPECT_EQ(second.book.at(team).typed, whole.book.at(team).typed)
                << name_ << ": team " << team << " moved on a second run";
        }
    }

    // The context with every sheet of the book read, and the one a sheet is planned with: the
    // window reads the whole book for a sheet whose plan may turn on it.
    static PlacementContext withBook(PlacementContext context, const std::map<int, Sheet>& book) {
        for (const auto& [team, sheet] : book)
            official::addBookIdentities(context, sheet.blocks);
        return context;
    }
    static const PlacementContext& contextFor(const Sheet& sheet, const PlacementContext& alone,
                                              const PlacementContext& whole) {
        return official::wantsWholeBook(sheet.blocks) ? whole : alone;
    }

    static QString reasonOf(const std::map<int, QString>& refused, int team) {
        const auto at = refused.find(team);
        return at == refused.end() ? QString() : at->second;
    }

    static int undoneSize(int team, const State* undone) {
        if (!undone)
            return 0;
        const auto at = undone->lists.find(team);
        return at == undone->lists.end() ? 0 : int(at->second.size());
    }

    Figures& figures_;
    Marks marks_;
    std::string name_;
    std::map<int, Sheet> written_;
    PlacementContext withBook_;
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

class PlacementProperty : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};
};

// The figures, printed with the test's output.
void print(const char* title, const Figures& f) {
    std::cout << title << ": " << f.pairs << " pairs of schedules, " << f.blocks << " blocks (" << f.placed
              << " placed, " << f.refused << " refused), " << f.sheets << " typed sheets (" << f.sheetsRefused
              << " refused)\n";
    for (const auto& [reason, count] : f.reasons)
        std::cout << "    refused, " << reason << "...: " << count << '\n';
}

} // namespace

// Round robins of 2 to 8 teams run once, twice and three times: seeds corrected (every order up to
// five teams, a fixed sample above) with the number of rounds kept or changed.
TEST_F(PlacementProperty, RoundRobinsSeededAndRoundsChanged) {
    Host host;
    std::mt19937 random(20261216);
    for (const Marks marks : {Marks::Current, Marks::Second, Marks::First, Marks::None}) {
        Figures figures;
        Checker checker(figures, marks);
        // The books of earlier releases over a smaller space: every order up to four teams.
        const int every = marks == Marks::Current ? 5 : 4;
        for (int n = 2; n <= (marks == Marks::Current ? 8 : 4); ++n) {
            const std::vector<std::vector<int>> orders = permutations(n, random, every);
            std::vector<int> teams = host.open(n, {});
            // Every state once: the seeds in one order and the number of rounds.
            std::map<std::pair<std::size_t, int>, State> states;
            for (std::size_t o = 0; o < orders.size(); ++o)
                for (int rounds = 1; rounds <= 3; ++rounds) {
                    std::vector<int> seeded;
                    for (const int i : orders[o])
                        seeded.push_back(teams[std::size_t(i)]);
                    host.seed(seeded);
                    host.rounds(rounds);
                    host.make();
                    states[{o, rounds}] = readState();
                }
            for (int rounds = 1; rounds <= 3; ++rounds) {
                const State& before = states.at({0, rounds});
                for (std::size_t o = 0; o < orders.size(); ++o) {
                    std::map<int, std::map<int, std::vector<int>>> byRounds;
                    for (int now = 1; now <= 3; ++now) {
                        const std::string what = std::to_string(n) + " teams, " + std::to_string(rounds) +
                                                 " rounds made " + std::to_string(now) + ", seeds " +
                                                 describe(orders[o]);
                        byRounds[now] = checker.check(what, before, states.at({o, now}), &before,
                                                      o == 0 && now == rounds);
                    }
                    for (int now = 1; now <= 3; ++now)
                        if (now != rounds)
                            checker.roundsShare(std::to_string(n) + " teams, " + std::to_string(rounds) +
                                                    " rounds, seeds " + describe(orders[o]) +
                                                    ", rounds made " + std::to_string(now),
                                                before, states.at({o, rounds}), byRounds[rounds],
                                                states.at({o, now}), byRounds[now], std::min(rounds, now));
                    if (HasFatalFailure())
                        return;
                }
            }
        }
        print(marksName(marks), figures);
    }
}

namespace {

// The changes a host makes in the windows to a schedule of n teams in the format, each checked
// against the schedule as it was: a team withdrawn or added, a race moved and Renumber, a club
// renamed with the schedule made again or not, two clubs swapping names, a team entered again.
void checkHostChanges(Host& host, Checker& checker, int n, const Format& f, const std::string& format,
                      bool renames) {
    const std::vector<int> teams = host.open(n, f);
    host.make();
    const State before = readState();
    const std::string base = std::to_string(n) + " teams, " + format;
    const auto again = [&] {
        host.open(n, f);
        host.make();
    };
    checker.check(base + ", nothing changed", before, before, &before, true);
    // Withdrawn: the sheets of the others are updated; a team withdrawn cannot come back as itself.
    const int fewest = f.rr ? 2 : schedule::minTeams(f.elimnum + 1);
    for (std::size_t i = 0; i < teams.size() && n > fewest; i += std::max<std::size_t>(1, teams.size() / 3)) {
        host.withdraw(teams[i]);
        host.make();
        checker.check(base + ", team " + std::to_string(i + 1) + " withdrawn", before, readState(), nullptr,
                      false);
        again();
    }
    // Added between the first two seeds, and withdrawn again.
    if (n < 16) {
        host.enter(n + 1, 1.5, 100 + n + 1);
        host.make();
        checker.check(base + ", a team added", before, readState(), &before, false);
        again();
    }
    // A race moved up or down and Renumber; moved back, the schedule is as it was.
    const int races = host.raceCount();
    for (int row = 0; row < races; row += std::max(1, races / 4))
        for (const int by : {1, -1, 3, races}) {
            const int to = std::clamp(row + by, 0, races - 1);
            if (to == row)
                continue;
            host.move(row, to - row);
            const State moved = readState();
            host.move(to, row - to);
            checker.check(base + ", race " + std::to_string(row + 1) + " moved to " + std::to_string(to + 1),
                          before, moved, &before, false);
            again();
        }
    if (renames) {
        // A club renamed, the schedule made again or not; named back, it is as it was.
        host.renameClub(1, u"Renamed 01"_s);
        checker.check(base + ", club 1 renamed, the schedule not made again", before, readState(), &before,
                      false);
        host.make();
        checker.check(base + ", club 1 renamed", before, readState(), &before, false);
        host.renameClub(1, clubName(1));
        host.make();
        if (n > 1) {
            // Two clubs swap names through a third, the schedule made again after each step.
            for (const auto& [club, name] : std::vector<std::pair<int, QString>>{
                     {1, u"Swapping"_s}, {2, clubName(1)}, {1, clubName(2)}}) {
                host.renameClub(club, name);
                host.make();
            }
            checker.check(base + ", clubs 1 and 2 swapped names", before, readState(), nullptr, false);
            host.renameClub(1, clubName(1));
            host.renameClub(2, clubName(2));
            host.make();
        }
    }
    // A team deleted and entered again: a new entry under the same name.
    host.withdraw(teams.back());
    host.enter(n, double(n), 200 + n);
    host.make();
    checker.check(base + ", team " + std::to_string(n) + " entered again", before, readState(), nullptr,
                  false);
}

} // namespace

// Every round robin of 2 to 8 teams once, twice and three times, every single elimination of 2 to
// 16 teams and double elimination of 3 to 16, and brackets seeded by a round robin, changed as a
// host changes them in the windows; the brackets' seeds corrected too. Renames are left out for
// sheets whose marks name no team by number (the first version's, and sheets without marks): a
// renamed team's own sheet shows nothing of it, while its opponents' sheets show a name no team has
// now, which they refuse with that reason; what the book holds cannot tell more.
TEST_F(PlacementProperty, SchedulesChangedInTheWindows) {
    Host host;
    std::mt19937 random(61216);
    for (const Marks marks : {Marks::Current, Marks::Second, Marks::First, Marks::None}) {
        Figures figures;
        Checker checker(figures, marks);
        const bool current = marks == Marks::Current;
        const bool numbers = marks == Marks::Current || marks == Marks::Second;
        for (int n = 2; n <= 8; ++n)
            for (int rounds = 1; rounds <= 3; ++rounds)
                if (current || n <= 4)
                    checkHostChanges(host, checker, n, {true, rounds}, std::to_string(rounds) + " rounds",
                                     numbers);
        for (int elimnum = 0; elimnum <= 1; ++elimnum)
            for (int n = 2 + elimnum; n <= 16; ++n) {
                if (!current && n > 5)
                    continue;
                const Format f{false, 1, true, elimnum};
                const std::string format = elimnum == 0 ? "single elimination" : "double elimination";
                checkHostChanges(host, checker, n, f, format, numbers);
                // Seeds corrected.
                const std::vector<int> teams = host.open(n, f);
                host.make();
                const State before = readState();
                for (const std::vector<int>& order : permutations(n, random, current ? 5 : 4)) {
                    std::vector<int> seeded;
                    for (const int i : order)
                        seeded.push_back(teams[std::size_t(i)]);
                    host.seed(seeded);
                    host.make();
                    checker.check(std::to_string(n) + " teams, " + format + ", seeds " + describe(order),
                                  before, readState(), &before, false);
                }
                if (HasFatalFailure())
                    return;
            }
        for (int n = 4; n <= (current ? 6 : 4); ++n)
            checkHostChanges(host, checker, n, {true, 1, true, 0, true},
                             "a round robin seeding a single elimination", numbers);
        print(marksName(marks), figures);
    }
}

// A class run over both days, its round robin split between them: the split made at another race
// and both days' schedules made again. Sheets without identities are left out here: with nothing
// to tell a day's race from the other day's of the same number and opponent, a sheet showing
// "1 against B, 2 against C" was written alike for race 2 on the first day and on the second, so
// no rule can both keep it as it is and never take a result to the other day.
TEST_F(PlacementProperty, TheDaysSplitOtherwise) {
    Host host;
    for (const Marks marks : {Marks::Current, Marks::Second, Marks::First}) {
        Figures figures;
        Checker checker(figures, marks);
        for (int n = 3; n <= 5; ++n)
            for (int rounds = 1; rounds <= 2; ++rounds) {
                Format f{true, rounds};
                f.split = 2;
                host.open(n, f);
                host.make();
                const int races =
                    host.raceCount() +
                    conn().scalar(u"SELECT COUNT(*) FROM RS WHERE eventnum = ?"_s, {Day2}).toInt();
                std::map<int, State> states;
                for (int split = 2; split <= races; ++split) {
                    host.split(split);
                    host.make();
                    states[split] = readState();
                }
                for (const auto& [from, before] : states)
                    for (const auto& [to, after] : states)
                        checker.check(std::to_string(n) + " teams, " + std::to_string(rounds) +
                                          " rounds over two days, split at race " + std::to_string(from) +
                                          " made at race " + std::to_string(to),
                                      before, after, &before, from == to);
                if (HasFatalFailure())
                    return;
            }
        print(marksName(marks), figures);
    }
}
