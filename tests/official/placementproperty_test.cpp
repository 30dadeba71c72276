// Where the update puts a typed result, proved against what really happened to its race.
//
// The schedules are made by the program's own makers (createSchedule and saveSchedule, the Up and
// Down moves with Renumber, the split dialog's makeSplit, or its Close, and the next day's
// PopFromTepmRS), and changed as a host changes them: seeds corrected, rounds changed, a team added
// or withdrawn, races moved, the split moved, a split made and the first day not saved, a club
// renamed, a lane changed in the database, the day before's teams copied to a second day, a backup
// restored in the middle, a copy of the master used apart, an earlier build's backup restored.
//
// The oracle is this test's own. It never reads what the program keeps to follow a race (its ids,
// RaceSuccession, the lanes' team numbers, RaceCarry, RaceBaseline): it reads the rows the makers
// wrote (lanes, numbers, template entries) and knows who ran each race from its own steps:
//  - a race between two teams is those two teams (as the test named them when the schedule was
//    saved: a team deleted and entered again is another team) and which meeting of the pair it was
//    in running order over the class's days;
//  - a bracket race against an entry still to be decided is its team against the winner or loser of
//    the race that decides it (followed as a race of its own), a seed entry is decided by the whole
//    seeding round robin; where the host wrote a name over the entry, the race was run against that
//    team, decided so;
//  - moves, Renumber, Save, the carry to the next day: the same races;
//  - a schedule made again: a pair's meeting is the pair's meeting of the same number now, where it
//    was made anew (never a race that stood before); a race decided by another is the new race of
//    the same team against the winner or loser of the race that one became, while it is still a
//    race, while the round robin that seeds it is the same, and while a name the host wrote there
//    can still run in it; otherwise it is gone;
//  - a race whose lanes were changed by hand is no longer the race that was run;
//  - the ids the test saw in each copy of the master: a mark whose id this master never showed was
//    written from another copy or after the backup it was restored from, and no id may ever be seen
//    naming two races.
// For every sheet the fill wrote (before the changes, and after a backup or in a copy), each block
// typed alone, and the whole sheet typed:
//  - sound: a block is placed only under the race the oracle names;
//  - complete: a block whose race the oracle names is placed, but where the stored data cannot list
//    it (a renamed team's own sheet before its schedule is made again, a race carried to a next day
//    not made since), which is counted;
//  - true: each refusal's reason says what the oracle knows;
//  - a second update with nothing changed moves nothing.
// Sheets are written with this release's marks, and as books of earlier releases (their marks, or
// none) that this release found when it first opened the master. Properties that need no oracle
// are checked too: nothing changed keeps all, a change undone undoes its answer, changes made in
// either order give the same answers, and the two days of an event give the same answers. The
// figures are printed, with the histories that change nothing counted apart.
#include "EventRows.h"
#include "RaceMarks.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "core/DatabaseRules.h"
#include "core/GridRoutines.h"
#include "core/RaceLineage.h"
#include "core/mdlProgCode.h"
#include "events/TeamRules.h"
#include "official/UpdateMessages.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "platform/db/Copy.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/ScheduleRules.h"
#include "schedule/SplitRules.h"
#include "schedule/TemplateRules.h"
#include "timesheets/SheetDataRules.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <tuple>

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
// The day of races carried to the second day that its schedule has not taken up.
const QString Carried = u"carried"_s;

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
    int split = 0;        // over two days: the division's race (from 1) that begins day 2; 0 for one day
    bool eachDay = false; // a Regular class on each of two days, the second's teams copied from the first

    bool overTwoDays() const { return split > 0; }
};

QString clubNum(int k) {
    return u"P%1"_s.arg(k, 2, 10, QChar(u'0'));
}
QString clubName(int k) {
    return u"Club %1"_s.arg(k, 2, 10, QChar(u'0'));
}
// A team's name by its club and class: "T01" in the Regular class, "M01" in the Multibreed.
QString teamName(int k, int cls) {
    return (cls == 0 ? u"T%1"_s : u"M%1"_s).arg(k, 2, 10, QChar(u'0'));
}

QString folded(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// --- the teams as the test entered and named them ----------------------------------------------

// The teams of one class and division: those entered under the event (a class run over two days
// is entered on its first).
struct Scope {
    QString event;
    int cls = 0;
    int division = 1;
    bool operator==(const Scope&) const = default;
    bool operator<(const Scope& o) const {
        return std::tie(event, cls, division) < std::tie(o.event, o.cls, o.division);
    }
};

std::string describe(const Scope& s) {
    return (s.event + u' ' + schedule::divisionCode(s.cls, s.division)).toStdString();
}

// One entry of a team: a team deleted and entered again is another entry, with another id.
struct Entry {
    int id = 0;      // the oracle's
    int teamnum = 0; // the database's
    Scope scope;
    int club = 0;
    QString name; // the team's name
    bool entered = true;
};

struct Roster {
    std::vector<Entry> entries;
    std::map<int, QString> clubs; // club k's name now

    QString raceName(const Entry& e) const { return clubs.at(e.club) + u" ~ "_s + e.name; }
    // The entered teams of a scope by their race names now (trimmed, case-folded).
    std::map<QString, int> names(const Scope& s) const {
        std::map<QString, int> out;
        for (const Entry& e : entries)
            if (e.entered && e.scope == s)
                out[folded(raceName(e))] = e.id;
        return out;
    }
    const Entry* byId(int id) const {
        for (const Entry& e : entries)
            if (e.id == id)
                return &e;
        return nullptr;
    }
    Entry* entered(const Scope& s, int club) {
        for (Entry& e : entries)
            if (e.entered && e.scope == s && e.club == club)
                return &e;
        return nullptr;
    }
    std::vector<int> enteredIn(const Scope& s) const {
        std::vector<int> out;
        for (const Entry& e : entries)
            if (e.entered && e.scope == s)
                out.push_back(e.id);
        return out;
    }
};

// --- the races as the oracle knows them ---------------------------------------------------------

// A lane as who runs in it: a team, the winner or loser of a race (the oracle's token of it), a
// seed of the round robin, or a name no team has.
struct Lane {
    enum class Kind { Team, Winner, Loser, Seed, Other };
    Kind kind = Kind::Other;
    int team = 0;
    int race = -1;
    int seed = 0;
    QString text;

    bool decided() const { return kind == Kind::Team; }
    bool placeholder() const { return kind == Kind::Winner || kind == Kind::Loser || kind == Kind::Seed; }
};

// A race that was run (the oracle's token names it).
struct Race {
    Scope scope;
    Lane left, right;
    bool rr = false; // a round-robin race
    enum class State { Alive, Gone, Edited };
    State state = State::Alive;
    // Why a race is gone: its pair meets fewer times now, or not at all; a team no longer entered;
    // the pair's meeting of its number is a race that stood before; a race deciding it is not the
    // race it was; its bracket made again without it.
    enum class Why { None, Fewer, NoLongerMeet, OpponentGone, Superseded, Deciding, Reshaped };
    Why why = Why::None;
    int meeting = 0, meetings = 0;
};

// A row the makers wrote, with the race it is (-1 while not known).
struct Row {
    QString day;
    int number = 0;
    int cls = 0, division = 0;
    QString left, right, leftSched, rightSched;
    int bracketRow = 0;
    int token = -1;
};

bool placeholderText(const QString& lane) {
    return lane.startsWith(u"Winner of Race "_s) || lane.startsWith(u"Loser of Race "_s) ||
           lane.startsWith(u"Seed "_s);
}

// A team's races as its sheet shows them: day, number and opponent.
using Shown = std::vector<std::tuple<QString, QString, QString>>;

// Everything the test knows of one copy of the master: its teams, its rows and the races they
// are, the ids it showed, when this release first kept ids in it.
struct Timeline {
    Roster roster;
    std::vector<Scope> scopes;
    std::set<Scope> overTwoDays;
    std::map<QString, std::vector<Row>> rs; // by event, in race order
    std::vector<Row> temprs;                // in the order the next day takes them up
    bool pending = false;                   // temprs is a split whose first day was not saved
    std::vector<Row> carry;                 // the carry the first day's last save left
    bool day2Made = true;                   // the next day's schedule was made from that carry
    std::map<int, Race> races;
    std::map<qint64, std::set<int>> seen;         // the ids this master showed, each with the races it named
    std::optional<std::map<int, Shown>> baseline; // by team number, when this release first opened it
    std::set<int> renamedNotMade;                 // teams renamed since their schedule was made
};

// --- what a reason says -------------------------------------------------------------------------

enum class Said {
    MeetingGone,
    TakenOut,
    PairNoLongerMeets,
    OpponentNotEntered,
    NextDayNotMade,
    LaneChanged,
    NoLongerRunsIn,
    NotMadeAgain,
    RaceNotKept,
    NotFromThisDatabase,
    RecordDamaged,
    DecidingRaceGone,
    NameCannotRun,
    NameCannotBeTold,
    IdsNotKept,
    NumberTypedOver,
    EarlierRelease,
    EarlierReleaseChanged,
    EarlierReleaseNameWritten,
    TwoBlocksOneRace,
    Other,
};

// A reason's template as a pattern: each %n a named group, the same n again the same text.
QRegularExpression patternOf(QLatin1StringView text) {
    const QString t(text);
    QString p = u"^"_s;
    std::set<int> seen;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'%' && i + 1 < t.size() && t[i + 1].isDigit()) {
            const int n = t[i + 1].digitValue();
            p += seen.insert(n).second ? u"(?<p%1>.*?)"_s.arg(n) : u"\\k<p%1>"_s.arg(n);
            ++i;
        } else {
            p += QRegularExpression::escape(QString(t[i]));
        }
    }
    return QRegularExpression(p + u'$', QRegularExpression::DotMatchesEverythingOption);
}

struct Reading {
    Said said = Said::Other;
    QRegularExpressionMatch match;
    QString at(int n) const { return match.captured(u"p%1"_s.arg(n)); }
};

struct Template {
    Said said;
    QLatin1StringView text;
    const char* figure;
};

const std::vector<Template>& templates() {
    namespace m = official::msg;
    static const std::vector<Template> all{
        {Said::MeetingGone, m::MeetingGone, "the pair meets fewer times: that meeting gone"},
        {Said::TakenOut, m::RaceTakenOut, "taken out, none made in its place"},
        {Said::PairNoLongerMeets, m::PairNoLongerMeets, "the pair no longer meets"},
        {Said::OpponentNotEntered, m::OpponentNotEntered, "the opponent withdrawn"},
        {Said::NextDayNotMade, m::NextDayNotMade, "the next day not made again"},
        {Said::LaneChanged, m::LaneChanged, "the race's lanes changed by hand"},
        {Said::NoLongerRunsIn, m::NoLongerRunsIn, "the race's lanes changed by hand"},
        {Said::NotMadeAgain, m::ScheduleNotMadeAgain, "a renamed team's schedule not made again"},
        {Said::RaceNotKept, m::RaceNotKept, "a race the database does not hold"},
        {Said::NotFromThisDatabase, m::NotFromThisDatabase, "a race this database never made"},
        {Said::RecordDamaged, m::RecordDamaged, "the record of its race damaged"},
        {Said::DecidingRaceGone, m::DecidingRaceGone, "a race deciding it is gone"},
        {Said::NameCannotRun, m::NameCannotRun, "the name written over its entry cannot run in it"},
        {Said::NameCannotBeTold, m::NameCannotBeTold,
         "its bracket held twice: who can run there cannot be told"},
        {Said::IdsNotKept, m::IdsNotKept, "the database keeps no ids"},
        {Said::NumberTypedOver, m::NumberTypedOver, "its number typed over"},
        {Said::EarlierRelease, m::EarlierRelease, "an earlier release's sheet, no first record"},
        {Said::EarlierReleaseChanged, m::EarlierReleaseChanged, "an earlier release's sheet that changed"},
        {Said::EarlierReleaseNameWritten, m::EarlierReleaseNameWritten,
         "an earlier release's sheet, a name where its entry was to be decided"},
        {Said::TwoBlocksOneRace, m::TwoBlocksOneRace, "two blocks under one race"},
    };
    return all;
}

Reading read(const QString& reason) {
    static const std::vector<std::pair<Said, QRegularExpression>> patterns = [] {
        std::vector<std::pair<Said, QRegularExpression>> out;
        for (const Template& t : templates())
            out.emplace_back(t.said, patternOf(t.text));
        return out;
    }();
    for (const auto& [said, pattern] : patterns)
        if (QRegularExpressionMatch m = pattern.match(reason); m.hasMatch())
            return {said, m};
    return {};
}

std::string figureOf(const Reading& r, const QString& reason) {
    for (const Template& t : templates())
        if (t.said == r.said)
            return t.figure;
    return reason.toStdString();
}

int timesOf(const QString& text) {
    if (text == QString(official::msg::Once))
        return 1;
    if (text == QString(official::msg::Twice))
        return 2;
    static const QRegularExpression times = patternOf(official::msg::Times);
    const QRegularExpressionMatch m = times.match(text);
    return m.hasMatch() ? m.captured(u"p1"_s).toInt() : -1;
}

// --- the figures --------------------------------------------------------------------------------

struct Figures {
    long histories = 0, unchanged = 0, blocks = 0, placed = 0, refused = 0, unlistable = 0, sheets = 0,
         named = 0;
    std::map<std::string, long> reasons;
};

struct Totals {
    std::map<Marks, Figures> byMarks;
    long ids = 0;         // ids seen, over every copy of every master
    long copies = 0;      // masters restored, copied or compacted in the middle of a history
    long sameAnswers = 0; // answers compared by the properties that need no oracle
};

void print(const char* title, const Totals& totals) {
    std::cout << title << ": " << totals.ids << " race ids seen, " << totals.copies
              << " masters restored, copied or compacted, " << totals.sameAnswers
              << " answers compared without the oracle\n";
    for (const Marks marks : AllMarks) {
        const auto found = totals.byMarks.find(marks);
        if (found == totals.byMarks.end())
            continue;
        const Figures& f = found->second;
        std::cout << "  " << marksName(marks) << ": " << f.histories << " histories (" << f.unchanged
                  << " of them leave the schedule as it was), " << f.blocks << " blocks (" << f.named
                  << " with a name written over an entry to be decided): " << f.placed << " placed, "
                  << f.refused << " refused (" << f.unlistable
                  << " of them under a race the schedule cannot list), " << f.sheets << " whole sheets\n";
        for (const auto& [reason, count] : f.reasons)
            std::cout << "      refused, " << reason << ": " << count << '\n';
    }
}

// --- the two-day steps of generation as the split dialog makes them -----------------------------

// The split dialog closed at every division (its Close, or the close box): the races carried over
// are taken up, and no split is made, so Temprs keeps what an earlier split stored.
class SplitClosed : public schedule::SplitStep {
public:
    void carryOver(db::Connection& c, const QString& eventnum, schedule::Rings& rings) override {
        schedule::PopFromTepmRS(c, eventnum, rings);
    }
};

// --- a sheet as the fill wrote it ---------------------------------------------------------------

struct Sheet {
    int team = 0;         // the oracle's
    bool earlier = false; // written when this release first opened the master: earlier releases' marks apply
    std::vector<ListedRace> list;
    std::vector<int> tokens;        // the race each listed race is
    std::vector<qint64> ids;        // the id its mark names
    std::vector<int> written;       // the team the host wrote over an entry to be decided; 0 for none
    std::vector<QString> writtenAs; // as the host wrote it
    std::string when;
};

// What the oracle says of one typed block.
struct Expect {
    enum class Kind {
        Here,            // its race is at row
        Carried,         // its race is carried to a next day not made since
        Gone,            // race: why
        Edited,          // its race's lanes were changed by hand
        CannotRun,       // the name written over its entry cannot run in its race (at row) now
        Foreign,         // its mark names a race this master never showed by that id
        Lost,            // the oracle lost the race (a fault of the test)
        NoBaseline,      // a sheet of an earlier release, and the master has no first record
        BaselineChanged, // such a sheet no longer shows its races as the first record does
    };
    Kind kind = Kind::Here;
    const Row* row = nullptr;
    const Race* race = nullptr;
    // Its mark's id was seen naming another race too (here, or in another copy of the master): the
    // update cannot tell which it is, and any refusal is safe.
    bool clash = false;
    // A sheet of an earlier release whose marks do not hold the opponent written (none, or the first
    // version's for a bracket race), where the host wrote a name over an entry to be decided: the
    // sheet cannot tell that name from an older race's opponent, and leaving it alone is safe.
    bool ambiguous = false;
};

const char* kindName(Expect::Kind k) {
    switch (k) {
    case Expect::Kind::Here:
        return "its race stands";
    case Expect::Kind::Carried:
        return "its race is carried to a next day not made since";
    case Expect::Kind::Gone:
        return "its race is gone";
    case Expect::Kind::Edited:
        return "its race's lanes were changed by hand";
    case Expect::Kind::CannotRun:
        return "the name written over its entry cannot run in its race";
    case Expect::Kind::Foreign:
        return "its mark names a race this master never showed";
    case Expect::Kind::Lost:
        return "the oracle lost its race";
    case Expect::Kind::NoBaseline:
        return "an earlier release's sheet, and no first record";
    case Expect::Kind::BaselineChanged:
        return "an earlier release's sheet that no longer shows the first record";
    }
    return "?";
}

const char* whyName(Race::Why w) {
    switch (w) {
    case Race::Why::None:
        return "-";
    case Race::Why::Fewer:
        return "its pair meets fewer times";
    case Race::Why::NoLongerMeet:
        return "its pair no longer meets";
    case Race::Why::OpponentGone:
        return "a team of it is no longer entered";
    case Race::Why::Superseded:
        return "its meeting is now a race that stood before";
    case Race::Why::Deciding:
        return "a race deciding it is not the race it was";
    case Race::Why::Reshaped:
        return "its bracket was made again without it";
    }
    return "?";
}

// --- the host's database and the oracle, step by step --------------------------------------------

class World {
public:
    enum class Split { Select, Close, NotSaved };

    World(const TestProgramFolder& folder, Totals& totals) : folder_(folder), totals_(&totals) {
        tune();
        fixtures::addHostClub(conn());
        for (int k = 1; k <= 18; ++k)
            conn().execute(u"INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, 2)"_s,
                           {clubNum(k), clubName(k)});
    }
    ~World() { useMaster(); }

    // A fresh history: the events of n teams in the format, their schedules made, this release's
    // first record of them kept (as when it first opened a master of an earlier build), and every
    // team's sheet written from them.
    void open(int n, const Format& f, const std::string& name) {
        useMaster();
        f_ = f;
        name_ = name;
        // Who wins each race, the same for every history of the same name.
        outcomes_ = unsigned(qHash(QString::fromStdString(name)));
        t_ = Timeline{};
        saved_.clear();
        sheets_.clear();
        damaged_.clear();
        edits_.clear();
        idNames_.clear();
        clashed_ = false;
        changed_ = false;
        conn().execute(u"DELETE FROM Tournys WHERE eventnum IN (?, ?)"_s, {Day1, Day2});
        conn().execute(u"DELETE FROM Temprs"_s);
        for (int k = 1; k <= 18; ++k) {
            conn().execute(u"UPDATE Clubs SET clubname = ? WHERE clubnum = ?"_s, {clubName(k), clubNum(k)});
            t_.roster.clubs[k] = clubName(k);
        }
        const bool two = f.overTwoDays();
        std::vector<int> firstDay, secondDay;
        if (f.eachDay || !two)
            firstDay.push_back(0);
        if (two)
            firstDay.push_back(1);
        if (f.eachDay)
            secondDay.push_back(0);
        if (two)
            secondDay.push_back(1); // the class's division there holds no team: its races are carried
        const auto event = [&](const QString& day, const QDate& date, const std::vector<int>& classes) {
            const auto has = [&](int c) { return std::count(classes.begin(), classes.end(), c) > 0; };
            fixtures::addEvent(conn(), day, date, {has(0), has(1), false, false});
            fixtures::setDivisionCounts(conn(), day, 1, has(0) ? 1 : 0, has(1) ? 1 : 0);
            for (const int c : classes) {
                fixtures::DivisionFormat d;
                d.classCode = c;
                d.rr = f.rr;
                d.rrnum = f.rounds - 1;
                d.elim = f.elim;
                d.elimnum = f.elimnum;
                d.seeded = f.seeded;
                fixtures::addDivision(conn(), day, d);
            }
        };
        event(Day1, QDate(2031, 6, 7), firstDay);
        if (two)
            fixtures::setOverBoth(conn(), Day1, 1);
        if (!secondDay.empty())
            event(Day2, QDate(2031, 6, 8), secondDay);
        for (const int c : firstDay) {
            t_.scopes.push_back({Day1, c, 1});
            for (int k = 1; k <= n; ++k)
                enter(k, k, {Day1, c, 1});
        }
        if (two)
            t_.overTwoDays.insert({Day1, 1, 1});
        if (f.eachDay) {
            t_.scopes.push_back({Day2, 0, 1});
            copyTeams();
        }
        make();
        recordBaseline();
        firstRows_ = t_.rs;
        writeSheets(true, u"when the schedule was first made"_s);
        changed_ = false;
    }

    // The entered teams of the first day's first class, by club.
    std::vector<int> teams() const { return t_.roster.enteredIn(t_.scopes.front()); }
    const Entry& entry(int id) const { return *t_.roster.byId(id); }
    int raceCount(const QString& day) const {
        const auto rows = t_.rs.find(day);
        return rows == t_.rs.end() ? 0 : int(rows->second.size());
    }

    // --- the host's steps -------------------------------------------------------------------

    // Seeds the teams in this order (the oracle's ids), the first fastest.
    void seed(const std::vector<int>& order) {
        for (std::size_t i = 0; i < order.size(); ++i)
            conn().execute(u"UPDATE Teams SET seedtime = ? WHERE teamnum = ?"_s,
                           {double(i + 1), entry(order[i]).teamnum});
        changed_ = true;
    }
    void rounds(int n) {
        conn().execute(u"UPDATE Divisions SET rrnum = ? WHERE eventnum IN (?, ?)"_s, {n - 1, Day1, Day2});
        changed_ = true;
    }
    void elimination(int elimnum) {
        conn().execute(u"UPDATE Divisions SET elimnum = ? WHERE eventnum IN (?, ?)"_s, {elimnum, Day1, Day2});
        changed_ = true;
    }
    // The split of the class over two days: its division's race (from 1) that begins day 2.
    void split(int startRow) { f_.split = startRow; }
    void renameClub(int k, const QString& name) {
        conn().execute(u"UPDATE Clubs SET clubname = ? WHERE clubnum = ?"_s, {name, clubNum(k)});
        t_.roster.clubs[k] = name;
        for (const Entry& e : t_.roster.entries)
            if (e.entered && e.club == k)
                t_.renamedNotMade.insert(e.id);
        changed_ = true;
    }
    void withdraw(int id) {
        for (Entry& e : t_.roster.entries)
            if (e.id == id && e.entered) {
                conn().execute(u"DELETE FROM Teams WHERE teamnum = ?"_s, {e.teamnum});
                e.entered = false;
            }
        changed_ = true;
    }
    // The team of club k entered in the scope with the given seed: a new entry; answers its id.
    int enter(int k, double seed, const Scope& s) {
        const int number = std::max(
            nextTeamNum_, conn().scalar(u"SELECT coalesce(max(teamnum), 0) + 1 FROM Teams"_s).toInt());
        nextTeamNum_ = number + 1;
        conn().execute(
            u"INSERT INTO Teams (teamnum, eventnum, clubnum, teamname, teamalias, seedtime, capnum, "
            u"class, divisionnum) VALUES (?, ?, ?, ?, ?, ?, 2, ?, ?)"_s,
            {number, s.event, clubNum(k), teamName(k, s.cls), teamName(k, s.cls), seed, s.cls, s.division});
        t_.roster.entries.push_back({++lastTeam_, number, s, k, teamName(k, s.cls), true});
        changed_ = true;
        return lastTeam_;
    }
    int enter(int k, double seed) { return enter(k, seed, t_.scopes.front()); }

    // The second day's teams copied from the first (File > Teams, the day before's teams) and placed
    // in the second day's division.
    void copyTeams() {
        const std::optional<teams::DayBefore> before = teams::dayBeforeEvent(conn(), Day2);
        ASSERT_TRUE(before.has_value());
        teams::copyDayBeforeTeams(conn(), *before, Day2);
        conn().execute(u"UPDATE Teams SET divisionnum = 1 WHERE eventnum = ? AND divisionnum = 0"_s, {Day2});
        const db::Recordset rs = conn().query(
            u"SELECT teamnum, clubnum, teamname, class FROM Teams WHERE eventnum = ? ORDER BY teamnum"_s,
            {Day2});
        for (const auto& r : rs.rows()) {
            const int number = r[0].toInt();
            const bool known = std::any_of(t_.roster.entries.begin(), t_.roster.entries.end(),
                                           [&](const Entry& e) { return e.teamnum == number; });
            if (!known)
                t_.roster.entries.push_back({++lastTeam_,
                                             number,
                                             {Day2, r[3].toInt(), 1},
                                             r[1].toString().mid(1).toInt(),
                                             r[2].toString(),
                                             true});
            nextTeamNum_ = std::max(nextTeamNum_, number + 1);
        }
        changed_ = true;
    }

    // Makes the schedule again as the Racing Schedule window's Create and Save do (every day).
    void make() {
        makeDay(Day1);
        if (f_.overTwoDays() || f_.eachDay)
            makeDay(Day2);
    }
    // One day's schedule made: the split dialog answered with Select at the format's split, or
    // closed; or the split made and the day not saved.
    void makeDay(const QString& day, Split how = Split::Select) {
        const std::map<Scope, std::vector<int>> before = views();
        FlexGridModel one, two;
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        std::unique_ptr<schedule::SplitStep> split;
        if (how == Split::Close)
            split = std::make_unique<SplitClosed>();
        else
            split = std::make_unique<fixtures::SplitAt>(f_.split - 1);
        const schedule::Generation made = schedule::createSchedule(conn(), day, {one, two, false}, *split);
        ASSERT_TRUE(made.built) << made.refused.join(u"; "_s).toStdString();
        changed_ = true;
        if (how == Split::NotSaved) {
            if (day == Day1 && !t_.overTwoDays.empty()) {
                t_.temprs = readTemprs();
                t_.pending = true;
            }
            recordIds();
            return;
        }
        ASSERT_TRUE(schedule::saveSchedule(conn(), day, {one, two, false}))
            << day.toStdString() << ": " << made.noRaces.join(u' ').toStdString();
        afterSave(day, readRs(day), true, how == Split::Select, before);
        // The day's schedule names its teams as they are named now.
        for (const Entry& e : t_.roster.entries)
            if (e.scope.event == day)
                t_.renamedNotMade.erase(e.id);
    }

    // Moves the race at a day's row (from 0) to another row as the Up and Down buttons do, one row
    // at a time, then Renumber and Save.
    void move(const QString& day, int from, int to) {
        const std::map<Scope, std::vector<int>> before = views();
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
        changed_ = true;
        // The rows are the same races, in another order.
        std::vector<Row> after = readRs(day);
        const std::vector<Row>& was = t_.rs[day];
        ASSERT_EQ(after.size(), was.size()) << name_ << ": a move changed the number of races";
        std::vector<int> order(was.size());
        std::iota(order.begin(), order.end(), 0);
        const int moving = order[std::size_t(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, moving);
        for (std::size_t p = 0; p < after.size(); ++p) {
            const Row& w = was[std::size_t(order[p])];
            ASSERT_TRUE(sameRace(w, after[p])) << name_ << ": a move made another race of row " << order[p];
            after[p].token = w.token;
        }
        afterSave(day, std::move(after), false, false, before);
    }

    // The right lane of the race in a day's row changed in the database, by hand.
    void editRight(const QString& day, int row, const QString& lane) {
        conn().execute(u"UPDATE RS SET teamright = ? WHERE rowid = (SELECT rowid FROM RS WHERE eventnum = ? "
                       u"ORDER BY racenum LIMIT 1 OFFSET ?)"_s,
                       {lane, day, row});
        Row& r = t_.rs[day][std::size_t(row)];
        Race& race = t_.races[r.token];
        edits_[{day, row}] = {r.right, race.right, race.state};
        r.right = lane;
        race.right = Lane{Lane::Kind::Other, 0, -1, 0, lane};
        race.state = Race::State::Edited;
        changed_ = true;
    }
    // And put back as it was.
    void editBack(const QString& day, int row) {
        const auto& [lane, was, state] = edits_.at({day, row});
        conn().execute(u"UPDATE RS SET teamright = ? WHERE rowid = (SELECT rowid FROM RS WHERE eventnum = ? "
                       u"ORDER BY racenum LIMIT 1 OFFSET ?)"_s,
                       {lane, day, row});
        Row& r = t_.rs[day][std::size_t(row)];
        r.right = lane;
        Race& race = t_.races[r.token];
        race.right = was;
        race.state = state;
    }

    // This release's first record of the races (as when it first opens a master of an earlier
    // build): sheets written before carry no id.
    void recordBaseline() {
        conn().execute(u"DELETE FROM RaceBaseline"_s);
        lineage::recordBaseline(conn());
        t_.baseline = shownNow();
        changed_ = true;
    }

    // --- the master as a whole ----------------------------------------------------------------

    // A backup (Tools > Backup: a consistent copy of the master) kept under a name.
    void backup(const QString& name) {
        const QString path = folder_.file(name + u".hxb"_s);
        QFile::remove(path);
        db::copyDatabase(conn().path(), path, db::CopyCheck::Quick);
        saved_[name] = {path, t_, false};
    }
    // A backup of the master as an earlier build would have made it, of the races as they stand.
    void earlierBuildsBackup(const QString& name) {
        backup(name);
        db::Connection old;
        old.open(saved_[name].path);
        fixtures::asAnEarlierBuildMadeIt(old);
        old.close();
        saved_[name].earlierBuild = true;
    }
    // Tools > Restore: the backup copied over the master, which is opened again as the program does.
    void restore(const QString& name) {
        const Saved& from = saved_.at(name);
        conn().close();
        db::copyDatabase(from.path, folder_.masterPath(), db::CopyCheck::Full);
        reopen(folder_.masterPath());
        t_ = from.timeline;
        if (from.earlierBuild) {
            // It showed no id before this release gave it ids, and this is its first record.
            t_.seen.clear();
            t_.baseline = shownNow();
        }
        ++totals_->copies;
        recordIds();
        changed_ = true;
    }
    // Tools > Repair / Compact: a compacted copy put in the master's place.
    void compact() {
        const QString scratch = folder_.file(u"tempcomp.hxd"_s);
        conn().close();
        QFile::remove(scratch);
        db::compactDatabase(folder_.masterPath(), scratch);
        db::replaceFile(scratch, folder_.masterPath());
        reopen(folder_.masterPath());
        ++totals_->copies;
        recordIds();
    }
    // The master copied to another computer (a copy of its file), used apart from here on.
    void copyApart(const QString& name) {
        const QString path = folder_.file(name + u".hxd"_s);
        QFile::remove(path);
        db::copyDatabase(conn().path(), path, db::CopyCheck::Quick);
        copies_[name] = {path, t_, false};
        ++totals_->copies;
    }
    // Works on another copy from here: the master ("master") or a copy made apart.
    void use(const QString& name) {
        if (name == using_)
            return;
        copies_[using_] = {conn().path(), t_, false};
        const Saved& other = copies_.at(name);
        conn().close();
        reopen(other.path);
        t_ = other.timeline;
        using_ = name;
    }

    // Every entered team's sheet written from the schedule as it stands (the fill's list), and for a
    // bracket a second book where the host wrote who runs over the entries still to be decided.
    void writeSheets(bool earlier, const QString& when) {
        for (const Entry& e : t_.roster.entries) {
            if (!e.entered)
                continue;
            Sheet s;
            s.team = e.id;
            s.earlier = earlier;
            s.when = when.toStdString();
            s.list = official::teamRaces(conn(), e.scope.event, e.teamnum);
            bool toDecide = false;
            for (const ListedRace& r : s.list) {
                int token = -1;
                for (const Row& row : t_.rs[r.identity.day])
                    if (row.number == r.identity.raceNum)
                        token = row.token;
                ASSERT_GE(token, 0) << name_ << ": the fill listed a race the schedule does not hold";
                s.tokens.push_back(token);
                s.ids.push_back(r.identity.raceId);
                toDecide = toDecide || official::isPlaceholder(r.opponent);
            }
            s.written.assign(s.list.size(), 0);
            s.writtenAs.assign(s.list.size(), QString());
            sheets_.push_back(s);
            if (!toDecide)
                continue;
            // The host writes who ran: the winner of the deciding race, or now and then a team that
            // could have been (the loser); by the team's name or its race name.
            int placeholders = 0;
            for (std::size_t k = 0; k < s.list.size(); ++k) {
                const Race& race = t_.races.at(s.tokens[k]);
                const Lane& other =
                    race.left.kind == Lane::Kind::Team && race.left.team == e.id ? race.right : race.left;
                if (!other.placeholder())
                    continue;
                const bool wrong = placeholders++ % 3 == 2;
                const int team = wrong ? possibleOther(other, e.scope) : resolve(other, e.scope);
                if (team <= 0 || team == e.id)
                    continue;
                const Entry& w = entry(team);
                s.written[k] = team;
                s.writtenAs[k] = k % 2 ? w.name : t_.roster.raceName(w);
            }
            s.when += " (names written over the entries to be decided)";
            sheets_.push_back(s);
        }
    }

    // One team's sheet written with the host's names over its entries still to be decided: by its
    // list position, the team (the oracle's id) written there by its race name.
    void writeNamed(int team, const std::map<int, int>& names, const QString& when) {
        const std::size_t from = sheets_.size();
        writeSheets(false, when);
        std::vector<Sheet> written(sheets_.begin() + std::ptrdiff_t(from), sheets_.end());
        sheets_.resize(from);
        for (Sheet& s : written) {
            if (s.team != team ||
                std::any_of(s.written.begin(), s.written.end(), [](int w) { return w > 0; }))
                continue;
            for (const auto& [k, w] : names) {
                s.written[std::size_t(k)] = w;
                s.writtenAs[std::size_t(k)] = t_.roster.raceName(entry(w));
            }
            s.when += " (names written by hand)";
            sheets_.push_back(s);
        }
    }
    // Whether an id was seen in any copy of the master in this history.
    bool showed(qint64 id) const { return idNames_.count(id) > 0; }
    // The race of a day's row.
    int tokenAt(const QString& day, int row) const { return t_.rs.at(day)[std::size_t(row)].token; }
    // The record of the race of this sheet's block was damaged by hand: the update may say so.
    void damaged(int token) { damaged_.insert(token); }
    // The team of club k in a scope.
    int teamOf(int club, const Scope& s) {
        const Entry* e = t_.roster.entered(s, club);
        return e ? e->id : 0;
    }

    // The two days of a Regular class run on each day separately give the same answers: each block
    // of a first-day team's sheet as the block of the same club's second-day sheet written alike.
    void sameOnBothDays(const std::string& what) {
        const auto dayless = [](std::string a) {
            for (const QString& day : {Day1, Day2})
                if (const auto at = a.find(" of " + day.toStdString()); at != std::string::npos)
                    a.erase(at, 4 + std::size_t(day.size()));
            return a;
        };
        for (const auto& [key, answer] : answers_) {
            const auto& [i, marks, k] = key;
            const Entry& first = entry(sheets_[i].team);
            if (first.scope != Scope{Day1, 0, 1})
                continue;
            for (std::size_t j = 0; j < sheets_.size(); ++j) {
                const Entry& second = entry(sheets_[j].team);
                if (second.scope != Scope{Day2, 0, 1} || second.club != first.club ||
                    sheets_[j].when != sheets_[i].when)
                    continue;
                const auto other = answers_.find({j, marks, k});
                if (other == answers_.end())
                    continue;
                EXPECT_EQ(dayless(answer), dayless(other->second))
                    << name_ << ", " << what << ": " << marksName(marks) << ", the sheets of club "
                    << first.club << " written " << sheets_[i].when << ", block " << k
                    << " on the first day and the second";
                ++totals_->sameAnswers;
            }
        }
    }

    // Each scope's races in running order, by the rows the makers wrote, with what the oracle
    // knows of each; and the carry.
    std::string dump() {
        std::string out;
        for (const Scope& sc : t_.scopes) {
            out += describe(sc) + (t_.day2Made ? " (day 2 made)" : " (carried)") + ":\n";
            for (const Row* r : view(sc))
                out += "  " + r->day.toStdString() + " " + std::to_string(r->number) + ": " +
                       r->left.toStdString() + " v " + r->right.toStdString() + "  = " +
                       describeRace(r->token) + "\n";
        }
        out += "Temprs" + std::string(t_.pending ? " (pending)" : "") + ":\n";
        for (const Row& r : t_.temprs)
            out += "  " + std::to_string(r.number) + ": " + r.left.toStdString() + " v " +
                   r.right.toStdString() + " = " + std::to_string(r.token) + "\n";
        return out;
    }

    // --- the checks -----------------------------------------------------------------------------

    void check(const std::string& what) {
        std::map<int, std::vector<ListedRace>> lists;
        std::map<int, const PlacementContext*> contexts;
        std::map<std::pair<QString, int>, PlacementContext> byClass;
        for (const Entry& e : t_.roster.entries) {
            if (!e.entered)
                continue;
            lists[e.teamnum] = official::teamRaces(conn(), e.scope.event, e.teamnum);
            const auto key = std::pair{e.scope.event, e.scope.cls};
            if (!byClass.count(key))
                byClass[key] = official::placementContext(
                    conn(), e.scope.event,
                    timesheets::nextDayEvent(conn(), timesheets::readSheetEvent(conn(), e.scope.event),
                                             e.scope.cls));
            contexts[e.teamnum] = &byClass[key];
        }
        const bool changesNothing = t_.rs.size() == firstRows_.size() &&
                                    std::all_of(t_.rs.begin(), t_.rs.end(), [&](const auto& day) {
                                        const auto& first = firstRows_[day.first];
                                        return std::equal(day.second.begin(), day.second.end(), first.begin(),
                                                          first.end(), [](const Row& a, const Row& b) {
                                                              return a.number == b.number &&
                                                                     a.left == b.left && a.right == b.right &&
                                                                     a.leftSched == b.leftSched;
                                                          });
                                    });
        answers_.clear();
        const int before =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        for (const Marks marks : AllMarks) {
            Figures& f = totals_->byMarks[marks];
            ++f.histories;
            if (changesNothing)
                ++f.unchanged;
            for (std::size_t i = 0; i < sheets_.size(); ++i) {
                const Sheet& s = sheets_[i];
                if (marks != Marks::Current && !s.earlier)
                    continue;
                const Entry* e = t_.roster.byId(s.team);
                if (!e || !e->entered)
                    continue; // withdrawn, or entered in another copy: its sheet is not updated
                checkSheet(f, marks, i, *e, lists.at(e->teamnum), *contexts.at(e->teamnum),
                           name_ + ", " + what + ": " + marksName(marks) + ", the sheet written " + s.when);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
        // The schedule as the oracle knows it, for the first few histories that failed.
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before &&
            dumped_++ < 3)
            std::cout << name_ << ", " << what << ": the races as the oracle knows them\n" << dump();
    }

    // Every block of the last check went where it was written (no change, or one undone): under the
    // race it was written for, by its number.
    void keptAll(const std::string& what) {
        for (const auto& [key, answer] : answers_) {
            const auto& [i, marks, k] = key;
            // An earlier release's sheet that cannot tell the host's names from older races is left
            // alone whatever happened.
            if ((marks == Marks::First || marks == Marks::None) &&
                std::any_of(sheets_[i].written.begin(), sheets_[i].written.end(),
                            [](int w) { return w > 0; }))
                continue;
            const RaceIdentity& r = sheets_[i].list[std::size_t(k)].identity;
            EXPECT_EQ(answer, std::to_string(r.raceNum) + " of " + r.day.toStdString())
                << name_ << ", " << what << ": " << marksName(marks) << ", the sheet written "
                << sheets_[i].when << ", block " << k;
            ++totals_->sameAnswers;
        }
    }

    // Each block's answer of the last check, for the properties that compare answers: the race it
    // went under ("5 of PR1"), or the reason's kind; by sheet, marks and block.
    const std::map<std::tuple<std::size_t, Marks, int>, std::string>& answers() const { return answers_; }
    const std::vector<Sheet>& sheets() const { return sheets_; }

private:
    struct Saved {
        QString path;
        Timeline timeline;
        bool earlierBuild = false;
    };

    void tune() {
        // The property tests make thousands of schedules: the journal in memory is enough here.
        conn().execute(u"PRAGMA synchronous = OFF"_s);
        conn().query(u"PRAGMA journal_mode = MEMORY"_s);
    }
    void reopen(const QString& path) {
        conn().open(path);
        tune();
        dbmaint::addMissingSchema(conn());
    }
    void useMaster() {
        if (!conn().isOpen() || conn().path() != folder_.masterPath()) {
            conn().close();
            conn().open(folder_.masterPath());
            tune();
        }
        using_ = u"master"_s;
        copies_.clear();
    }

    static std::vector<Row> readRows(const QString& sql, const db::Params& params, const QString& day) {
        std::vector<Row> out;
        const db::Recordset rs = conn().query(sql, params);
        for (const auto& r : rs.rows())
            out.push_back({day, r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toString(), r[4].toString(),
                           r[5].toString(), r[6].toString(), r[7].toInt()});
        return out;
    }
    static std::vector<Row> readRs(const QString& day) {
        return readRows(u"SELECT racenum, class, divisionnum, teamleft, teamright, coalesce(leftsched, ''), "
                        u"coalesce(rightsched, ''), elimrnum FROM RS WHERE eventnum = ? ORDER BY racenum"_s,
                        {day}, day);
    }
    static std::vector<Row> readTemprs() {
        return readRows(u"SELECT racenum, class, divisionnum, teamleft, teamright, coalesce(leftsched, ''), "
                        u"coalesce(rightsched, ''), elimrnum FROM Temprs WHERE eventnum = ? ORDER BY rowid"_s,
                        {Day2}, Carried);
    }

    // The same race written again (moved, or taken up by the next day): its lanes, an entry still to
    // be decided whatever number it names now.
    static bool sameRace(const Row& a, const Row& b) {
        const auto lane = [](const QString& x, const QString& y) {
            return placeholderText(x) ? placeholderText(y) : folded(x) == folded(y);
        };
        return a.cls == b.cls && a.division == b.division && a.bracketRow == b.bracketRow &&
               a.leftSched == b.leftSched && a.rightSched == b.rightSched && lane(a.left, b.left) &&
               lane(a.right, b.right);
    }

    // The rows of a scope in running order: the first day's, then the second's of a class over two
    // days (its schedule's, or the carry it has not been made from yet).
    std::vector<Row*> view(const Scope& s) {
        std::vector<Row*> out;
        const auto add = [&](std::vector<Row>& rows) {
            for (Row& r : rows)
                if (r.cls == s.cls && r.division == s.division)
                    out.push_back(&r);
        };
        add(t_.rs[s.event]);
        if (t_.overTwoDays.count(s))
            add(t_.day2Made ? t_.rs[Day2] : t_.carry);
        return out;
    }
    std::map<Scope, std::vector<int>> views() {
        std::map<Scope, std::vector<int>> out;
        for (const Scope& s : t_.scopes)
            for (const Row* r : view(s))
                out[s].push_back(r->token);
        return out;
    }

    // After a save of the day (its schedule made, or races moved): the rows it wrote (a race that was
    // already one, moved or taken up from the carry, with its token), then every race made anew
    // told by who runs in it.
    void afterSave(const QString& day, std::vector<Row> rows, bool made, bool newSplit,
                   const std::map<Scope, std::vector<int>>& before) {
        const bool firstOfTwo = day == Day1 && !t_.overTwoDays.empty();
        const bool secondOfTwo = made && day == Day2 && !t_.overTwoDays.empty();
        if (firstOfTwo) {
            if (newSplit) {
                t_.temprs = readTemprs();
                t_.pending = true;
            }
            // A save of the first day makes the carry in Temprs the second day's races.
            if (t_.pending) {
                t_.carry = t_.temprs;
                t_.day2Made = false;
                t_.pending = false;
            }
        }
        if (secondOfTwo) {
            for (const Scope& s : t_.overTwoDays) {
                std::vector<Row*> taken;
                for (Row& r : rows)
                    if (r.cls == s.cls && r.division == s.division)
                        taken.push_back(&r);
                std::vector<const Row*> carried;
                for (const Row& r : t_.temprs)
                    if (r.cls == s.cls && r.division == s.division)
                        carried.push_back(&r);
                ASSERT_EQ(taken.size(), carried.size())
                    << name_ << ": the second day holds other races than those carried";
                for (std::size_t i = 0; i < taken.size(); ++i) {
                    ASSERT_TRUE(sameRace(*carried[i], *taken[i]))
                        << name_ << ": the second day took up another race in row " << i;
                    taken[i]->token = carried[i]->token;
                }
            }
            t_.pending = false;
            t_.day2Made = true;
        }
        t_.rs[day] = std::move(rows);
        for (const Scope& s : t_.scopes) {
            const auto was = before.find(s);
            settle(s, was == before.end() ? std::vector<int>() : was->second);
        }
        // The carry and Temprs are one.
        if (firstOfTwo)
            t_.temprs = t_.carry;
        if (secondOfTwo) {
            for (const Scope& s : t_.overTwoDays) {
                std::vector<const Row*> taken;
                for (const Row& d : t_.rs[Day2])
                    if (d.cls == s.cls && d.division == s.division)
                        taken.push_back(&d);
                std::size_t i = 0;
                for (Row& r : t_.temprs)
                    if (r.cls == s.cls && r.division == s.division && i < taken.size())
                        r.token = taken[i++]->token;
            }
            t_.carry = t_.temprs;
        }
        recordIds();
    }

    // A lane of a row made anew, as who runs in it.
    Lane laneOf(const QString& text, const QString& sched, const std::map<QString, int>& names,
                const std::vector<Row*>& rows, const QString& day) const {
        Lane l;
        if (text.startsWith(u"Seed "_s)) {
            l.kind = Lane::Kind::Seed;
            l.seed = text.mid(5).trimmed().toInt();
            return l;
        }
        if (text.startsWith(u"Winner of Race "_s) || text.startsWith(u"Loser of Race "_s)) {
            l.kind = text.startsWith(u"Winner"_s) ? Lane::Kind::Winner : Lane::Kind::Loser;
            // The race of that bracket row, on the same day where a split and a first day not saved
            // left it on both.
            const int bracketRow = sched.mid(1).toInt();
            for (const Row* r : rows)
                if (r->bracketRow == bracketRow && (l.race < 0 || r->day == day))
                    l.race = r->token;
            return l;
        }
        if (const auto found = names.find(folded(text)); found != names.end()) {
            l.kind = Lane::Kind::Team;
            l.team = found->second;
            return l;
        }
        l.text = folded(text);
        return l;
    }

    static QString pairOf(const Race& r) {
        if (!r.left.decided() || !r.right.decided())
            return {};
        const int a = std::min(r.left.team, r.right.team), b = std::max(r.left.team, r.right.team);
        return u"%1|%2"_s.arg(a).arg(b);
    }
    QString keyOf(const Race& r, bool seedsSame) const {
        const auto lane = [&](const Lane& l) {
            switch (l.kind) {
            case Lane::Kind::Team:
                return u"T%1"_s.arg(l.team);
            case Lane::Kind::Winner:
                return u"W%1"_s.arg(l.race);
            case Lane::Kind::Loser:
                return u"L%1"_s.arg(l.race);
            case Lane::Kind::Seed:
                return u"S%1%2"_s.arg(l.seed).arg(seedsSame ? u""_s : u"*"_s);
            case Lane::Kind::Other:
                break;
            }
            return u"O"_s + l.text;
        };
        const QString a = lane(r.left), b = lane(r.right);
        return std::min(a, b) + u'/' + std::max(a, b);
    }

    // Which race each row made anew in a scope is, from the races that stood before (before, in
    // running order) and were taken out: a pair's meeting by its number in running order, a race
    // against an entry still to be decided by who runs in it. A race taken out and made anew nowhere
    // is gone.
    void settle(const Scope& s, const std::vector<int>& before) {
        const std::vector<Row*> now = view(s);
        std::set<int> held;
        bool fresh = false;
        for (const Row* r : now) {
            if (r->token >= 0)
                held.insert(r->token);
            fresh = fresh || r->token < 0;
        }
        std::vector<int> takenOut;
        for (const int token : before)
            if (!held.count(token) && t_.races.at(token).state == Race::State::Alive)
                takenOut.push_back(token);
        if (!fresh && takenOut.empty())
            return;
        const std::map<QString, int> names = t_.roster.names(s);
        std::map<const Row*, Race> made;
        const auto raceOf = [&](const Row* r) -> const Race& {
            return r->token >= 0 ? t_.races.at(r->token) : made.at(r);
        };
        // Races between two teams first: none waits for another.
        for (Row* r : now)
            if (r->token < 0 && !placeholderText(r->left) && !placeholderText(r->right))
                made[r] = {s, laneOf(r->left, r->leftSched, names, now, r->day),
                           laneOf(r->right, r->rightSched, names, now, r->day), r->bracketRow == 0};
        std::map<std::pair<QString, int>, int> oldPairs;
        {
            std::map<QString, int> seen;
            for (const int token : before) {
                const Race& race = t_.races.at(token);
                if (race.state == Race::State::Edited)
                    continue;
                if (const QString pair = pairOf(race); !pair.isEmpty())
                    oldPairs[{pair, ++seen[pair]}] = token;
            }
        }
        std::map<QString, int> pairCounts;
        std::set<int> reused;
        std::map<const Row*, std::pair<QString, int>> meetingOf;
        for (const Row* r : now) {
            if (r->token < 0 && !made.count(r))
                continue;
            const Race& race = raceOf(r);
            if (race.state == Race::State::Edited)
                continue;
            if (const QString pair = pairOf(race); !pair.isEmpty())
                meetingOf[r] = {pair, ++pairCounts[pair]};
        }
        for (Row* r : now) {
            if (r->token >= 0 || !made.count(r) || !meetingOf.count(r))
                continue;
            const auto was = oldPairs.find(meetingOf[r]);
            if (was != oldPairs.end() && std::count(takenOut.begin(), takenOut.end(), was->second) &&
                reused.insert(was->second).second) {
                r->token = was->second;
                made.erase(r);
            }
        }
        // The seeding round robin is the same while every race of it is and no race was added.
        std::set<int> nowTokens;
        for (const Row* r : now)
            if (r->token >= 0)
                nowTokens.insert(r->token);
        bool seedsSame = true;
        for (const int token : before)
            if (t_.races.at(token).rr && !nowTokens.count(token))
                seedsSame = false;
        for (const Row* r : now)
            if (r->bracketRow == 0 &&
                (r->token < 0 || std::find(before.begin(), before.end(), r->token) == before.end()))
                seedsSame = false;
        // Then races against an entry still to be decided, in running order: the races deciding
        // them run before.
        std::map<QString, std::vector<int>> oldKeys;
        for (const int token : takenOut) {
            const Race& race = t_.races.at(token);
            if (race.left.decided() && race.right.decided())
                continue;
            oldKeys[keyOf(race, true)].push_back(token);
        }
        std::map<QString, int> keyCounts;
        for (Row* r : now) {
            if (r->token >= 0)
                continue;
            if (!made.count(r))
                made[r] = {s, laneOf(r->left, r->leftSched, names, now, r->day),
                           laneOf(r->right, r->rightSched, names, now, r->day), r->bracketRow == 0};
            const Race& race = made.at(r);
            if (race.left.decided() && race.right.decided()) {
                r->token = nextToken_++;
                t_.races[r->token] = race;
                continue;
            }
            const QString key = keyOf(race, seedsSame);
            const int k = keyCounts[key]++;
            const auto was = oldKeys.find(key);
            if (was != oldKeys.end() && k < int(was->second.size()) &&
                reused.insert(was->second[std::size_t(k)]).second)
                r->token = was->second[std::size_t(k)];
            else {
                r->token = nextToken_++;
                t_.races[r->token] = race;
            }
        }
        std::set<int> alive;
        for (const Row* r : now)
            alive.insert(r->token);
        // The races taken out and made anew nowhere are gone, and why.
        std::map<QString, int> oldMeeting;
        std::map<int, int> meetingOfOld;
        for (const int token : before) {
            const Race& race = t_.races.at(token);
            if (race.state == Race::State::Edited)
                continue;
            if (const QString pair = pairOf(race); !pair.isEmpty())
                meetingOfOld[token] = ++oldMeeting[pair];
        }
        for (const int token : takenOut) {
            if (reused.count(token))
                continue;
            Race& race = t_.races.at(token);
            race.state = Race::State::Gone;
            if (const QString pair = pairOf(race); !pair.isEmpty()) {
                race.meeting = meetingOfOld[token];
                race.meetings = pairCounts[pair];
                const auto entered = [&](int team) {
                    const Entry* e = t_.roster.byId(team);
                    return e && e->entered;
                };
                race.why = !entered(race.left.team) || !entered(race.right.team) ? Race::Why::OpponentGone
                           : race.meetings == 0                                  ? Race::Why::NoLongerMeet
                           : race.meeting > race.meetings                        ? Race::Why::Fewer
                                                                                 : Race::Why::Superseded;
            } else {
                race.why = deciderGone(race, alive, seedsSame, 0) ? Race::Why::Deciding : Race::Why::Reshaped;
            }
        }
    }

    // Whether a race that decides who runs in this one, followed back, is not the race it was.
    bool deciderGone(const Race& race, const std::set<int>& alive, bool seedsSame, int depth) const {
        if (depth > 64)
            return true;
        for (const Lane* l : {&race.left, &race.right}) {
            if (l->kind == Lane::Kind::Seed && !seedsSame)
                return true;
            if (l->kind != Lane::Kind::Winner && l->kind != Lane::Kind::Loser)
                continue;
            const auto d = t_.races.find(l->race);
            if (d == t_.races.end() || !alive.count(l->race) || d->second.state != Race::State::Alive ||
                deciderGone(d->second, alive, seedsSame, depth + 1))
                return true;
        }
        return false;
    }

    // The teams that can run in a lane as the races stand now.
    std::set<int> reach(const Lane& l, const Scope& s, int depth = 0) const {
        switch (l.kind) {
        case Lane::Kind::Team:
            return {l.team};
        case Lane::Kind::Seed: {
            const std::vector<int> all = t_.roster.enteredIn(s);
            return {all.begin(), all.end()};
        }
        case Lane::Kind::Winner:
        case Lane::Kind::Loser: {
            // No team is the winner or loser of a race that is gone (a stale carry's race decided by
            // a first-day race made again without it).
            const auto d = t_.races.find(l.race);
            if (d == t_.races.end() || depth > 64 || d->second.state == Race::State::Gone)
                return {};
            std::set<int> out = reach(d->second.left, s, depth + 1);
            const std::set<int> right = reach(d->second.right, s, depth + 1);
            out.insert(right.begin(), right.end());
            return out;
        }
        case Lane::Kind::Other:
            break;
        }
        return {};
    }

    // How a team's race in a lane came out: its teams' strength decides (fixed per history).
    int strength(int team) const {
        const Entry& e = entry(team);
        return int((unsigned(e.club * 4 + e.scope.cls) * 2654435761u ^ outcomes_ * 40503u) % 10007u);
    }
    int resolve(const Lane& l, const Scope& s, int depth = 0) const {
        switch (l.kind) {
        case Lane::Kind::Team:
            return l.team;
        case Lane::Kind::Seed: {
            std::vector<int> all = t_.roster.enteredIn(s);
            std::sort(all.begin(), all.end(), [&](int a, int b) { return strength(a) > strength(b); });
            return l.seed >= 1 && l.seed <= int(all.size()) ? all[std::size_t(l.seed - 1)] : 0;
        }
        case Lane::Kind::Winner:
        case Lane::Kind::Loser: {
            const auto d = t_.races.find(l.race);
            if (d == t_.races.end() || depth > 64)
                return 0;
            const int a = resolve(d->second.left, s, depth + 1), b = resolve(d->second.right, s, depth + 1);
            if (a <= 0 || b <= 0)
                return 0;
            const bool aWins = strength(a) >= strength(b);
            return (l.kind == Lane::Kind::Winner) == aWins ? a : b;
        }
        case Lane::Kind::Other:
            break;
        }
        return 0;
    }
    // A team that could have been what the lane stands for, but is not.
    int possibleOther(const Lane& l, const Scope& s) const {
        const int truly = resolve(l, s);
        for (const int team : reach(l, s))
            if (team != truly)
                return team;
        return truly;
    }

    // Every team's races as its sheet would show them now, from the rows.
    std::map<int, Shown> shownNow() {
        std::map<int, Shown> out;
        for (const Entry& e : t_.roster.entries) {
            if (!e.entered)
                continue;
            Shown& shown = out[e.teamnum];
            for (const QString& day : {e.scope.event, t_.overTwoDays.count(e.scope) ? Day2 : QString()}) {
                if (day.isEmpty())
                    continue;
                for (const Row& r : t_.rs[day]) {
                    if (r.cls != e.scope.cls || r.division != e.scope.division)
                        continue;
                    const QString name = folded(t_.roster.raceName(e));
                    if (folded(r.left) == name)
                        shown.emplace_back(day, QString::number(r.number), r.right);
                    else if (folded(r.right) == name)
                        shown.emplace_back(day, QString::number(r.number), r.left);
                }
            }
        }
        return out;
    }

    // The ids each row of the master carries now: this master showed them, and each names its race
    // for good.
    void recordIds() {
        if (!lineage::kept(conn()))
            return;
        for (auto& [day, rows] : t_.rs) {
            const db::Recordset rs =
                conn().query(u"SELECT raceid FROM RS WHERE eventnum = ? ORDER BY racenum"_s, {day});
            for (int i = 0; i < rs.recordCount() && i < int(rows.size()); ++i)
                note(rs.rows()[i][0].toLongLong(), rows[std::size_t(i)].token, day);
        }
        const db::Recordset rs =
            conn().query(u"SELECT raceid FROM Temprs WHERE eventnum = ? ORDER BY rowid"_s, {Day2});
        for (int i = 0; i < rs.recordCount() && i < int(t_.temprs.size()) && !t_.pending; ++i)
            note(rs.rows()[i][0].toLongLong(), t_.temprs[std::size_t(i)].token, Carried);
    }
    void note(qint64 id, int token, const QString& where) {
        if (id <= 0 || token < 0)
            return;
        if (!t_.seen.count(id))
            ++totals_->ids;
        t_.seen[id].insert(token);
        std::set<int>& named = idNames_[id];
        named.insert(token);
        if (named.size() > 1 && !clashed_) {
            clashed_ = true;
            std::string races;
            for (const int n : named)
                races += "\n    " + describeRace(n);
            ADD_FAILURE() << "[id] " << name_ << ": race id " << id << " (seen in " << where.toStdString()
                          << ") names two races:" << races;
        }
    }

    std::string describeLane(const Lane& l, int depth = 0) const {
        switch (l.kind) {
        case Lane::Kind::Team: {
            const Entry* e = t_.roster.byId(l.team);
            return e ? e->name.toStdString() + "#" + std::to_string(e->teamnum) : "team?";
        }
        case Lane::Kind::Seed:
            return "seed " + std::to_string(l.seed);
        case Lane::Kind::Winner:
        case Lane::Kind::Loser: {
            const auto d = t_.races.find(l.race);
            const std::string of = d == t_.races.end() || depth > 3
                                       ? "race " + std::to_string(l.race)
                                       : "(" + describeLane(d->second.left, depth + 1) + " v " +
                                             describeLane(d->second.right, depth + 1) + ")";
            return (l.kind == Lane::Kind::Winner ? "winner of " : "loser of ") + of;
        }
        case Lane::Kind::Other:
            break;
        }
        return "\"" + l.text.toStdString() + "\"";
    }
    std::string describeRace(int token) const {
        const auto r = t_.races.find(token);
        if (r == t_.races.end())
            return "the oracle's race " + std::to_string(token) + " (of another copy of the master)";
        return "the race " + describeLane(r->second.left) + " v " + describeLane(r->second.right) + " of " +
               describe(r->second.scope) + " (the oracle's " + std::to_string(token) + ")";
    }

    // What the oracle says of block k of a sheet, read with the marks given.
    Expect expect(const Sheet& s, int k, Marks marks) {
        Expect x;
        const int token = s.tokens[std::size_t(k)];
        if (marks == Marks::Current) {
            const qint64 id = s.ids[std::size_t(k)];
            const auto here = t_.seen.find(id);
            x.clash = idNames_[id].size() > 1;
            if (here == t_.seen.end() || !here->second.count(token)) {
                x.kind = Expect::Kind::Foreign;
                return x;
            }
        } else {
            if (!t_.baseline) {
                x.kind = Expect::Kind::NoBaseline;
                return x;
            }
            const Entry* e = t_.roster.byId(s.team);
            const auto shown = t_.baseline->find(e->teamnum);
            Shown written;
            for (const ListedRace& r : s.list)
                written.emplace_back(r.identity.day, r.race, r.opponent);
            const auto same = [](const auto& a, const auto& b) {
                return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b) &&
                       folded(std::get<2>(a)) == folded(std::get<2>(b));
            };
            if (shown == t_.baseline->end() ||
                !std::equal(written.begin(), written.end(), shown->second.begin(), shown->second.end(),
                            same)) {
                x.kind = Expect::Kind::BaselineChanged;
                return x;
            }
            x.ambiguous = (marks == Marks::First || marks == Marks::None) &&
                          std::any_of(s.written.begin(), s.written.end(), [](int w) { return w > 0; });
        }
        const auto r = t_.races.find(token);
        if (r == t_.races.end()) {
            x.kind = Expect::Kind::Foreign;
            return x;
        }
        x.race = &r->second;
        if (r->second.state == Race::State::Gone) {
            x.kind = Expect::Kind::Gone;
            return x;
        }
        if (r->second.state == Race::State::Edited) {
            x.kind = Expect::Kind::Edited;
            return x;
        }
        for (const Row* row : view(r->second.scope))
            if (row->token == token)
                x.row = row;
        if (!x.row) {
            ADD_FAILURE() << name_ << ": the oracle lost " << describeRace(token);
            x.kind = Expect::Kind::Lost;
            return x;
        }
        x.kind = x.row->day == Carried ? Expect::Kind::Carried : Expect::Kind::Here;
        if (const int w = s.written[std::size_t(k)]; w > 0) {
            const Lane& other = r->second.left.kind == Lane::Kind::Team && r->second.left.team == s.team
                                    ? r->second.right
                                    : r->second.left;
            if (other.placeholder() && !reach(other, r->second.scope).count(w))
                x.kind = Expect::Kind::CannotRun;
        }
        return x;
    }

    std::vector<RaceBlock> blocksOf(const Sheet& s, Marks marks, int size) const {
        std::vector<RaceBlock> blocks;
        for (int k = 0; k < size; ++k) {
            RaceBlock b;
            b.row = 21 + 6 * k;
            if (k < int(s.list.size())) {
                const ListedRace& r = s.list[std::size_t(k)];
                b.race = r.race;
                b.opponent = s.written[std::size_t(k)] > 0 ? s.writtenAs[std::size_t(k)] : r.opponent;
                b.identity = markText(r.identity, marks);
            }
            blocks.push_back(b);
        }
        return blocks;
    }

    void checkSheet(Figures& f, Marks marks, std::size_t index, const Entry& team,
                    const std::vector<ListedRace>& now, const PlacementContext& context,
                    const std::string& where) {
        const Sheet& s = sheets_[index];
        std::vector<RaceBlock> blocks = blocksOf(s, marks, int(std::max(s.list.size(), now.size())));
        std::vector<int> alone;
        for (int k = 0; k < int(s.list.size()); ++k) {
            for (RaceBlock& b : blocks)
                b.hasResults = false;
            blocks[std::size_t(k)].hasResults = true;
            const RacePlan p = official::planRaces(blocks, now, int(blocks.size()), context, team.teamnum);
            int v = k;
            if (p.kind == RacePlan::Kind::Refuse)
                v = -1;
            for (const auto& [from, to] : p.moves)
                if (from == k)
                    v = to;
            alone.push_back(v);
            ++f.blocks;
            if (s.written[std::size_t(k)] > 0)
                ++f.named;
            const std::string at = where + ", team " + team.name.toStdString() + "#" +
                                   std::to_string(team.teamnum) + " block " + std::to_string(k) + " (" +
                                   s.list[std::size_t(k)].race.toStdString() + " v " +
                                   blocks[std::size_t(k)].opponent.toStdString() + ")";
            judge(f, at, s, k, v, p.reason, now, expect(s, k, marks), team);
            answers_[{index, marks, k}] =
                v >= 0 ? (now[std::size_t(v)].identity.raceNum
                              ? std::to_string(now[std::size_t(v)].identity.raceNum) + " of " +
                                    now[std::size_t(v)].identity.day.toStdString()
                              : std::string("?"))
                       : "refused: " + figureOf(read(p.reason), p.reason);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        wholeSheet(f, where + ", team " + team.name.toStdString(), blocks, alone, now, context, team.teamnum);
    }

    void judge(Figures& f, const std::string& where, const Sheet& s, int k, int v, const QString& reason,
               const std::vector<ListedRace>& now, const Expect& x, const Entry& team) {
        const auto oracle = [&] {
            std::string out = kindName(x.kind);
            if (x.race)
                out += " (" + describeRace(s.tokens[std::size_t(k)]) + ")";
            if (x.kind == Expect::Kind::Gone)
                out += std::string(": ") + whyName(x.race->why) + ", meeting " +
                       std::to_string(x.race->meeting) + " of " + std::to_string(x.race->meetings);
            if (x.row)
                out += ", now race " + std::to_string(x.row->number) + " of " + x.row->day.toStdString();
            return out;
        };
        if (v >= 0) {
            ++f.placed;
            const RaceIdentity& got = now[std::size_t(v)].identity;
            if (x.kind != Expect::Kind::Here) {
                ADD_FAILURE() << "[unsound] " << where << ": placed under race " << got.raceNum << " of "
                              << got.day.toStdString() << ", while the oracle says " << oracle();
                return;
            }
            EXPECT_TRUE(got.day == x.row->day && got.raceNum == x.row->number)
                << "[unsound] " << where << ": placed under race " << got.raceNum << " of "
                << got.day.toStdString() << ", while the oracle says " << oracle();
            if (!changed_) {
                EXPECT_EQ(v, k) << where << ": nothing changed, yet it moved";
            }
            return;
        }
        ++f.refused;
        const Reading said = read(reason);
        ++f.reasons[figureOf(said, reason)];
        const std::string told =
            where + ": refused \"" + reason.toStdString() + "\", while the oracle says " + oracle();
        const auto gone = [&](std::initializer_list<Race::Why> whys) {
            return x.kind == Expect::Kind::Gone &&
                   std::find(whys.begin(), whys.end(), x.race->why) != whys.end();
        };
        bool truthful = false;
        switch (said.said) {
        case Said::MeetingGone: {
            const int meeting = said.at(3).toInt(), meetings = timesOf(said.at(4));
            truthful = gone({Race::Why::Fewer}) && meeting == x.race->meeting &&
                       meetings == x.race->meetings && meeting > meetings;
            break;
        }
        case Said::PairNoLongerMeets:
            // No race of the schedule runs the team against that opponent now: the team it was, the
            // team the host wrote over its entry, or (none written) the entry itself, whose race no
            // race of the team's is decided by now.
            truthful = gone({Race::Why::NoLongerMeet, Race::Why::OpponentGone}) ||
                       (gone({Race::Why::Deciding, Race::Why::Reshaped}) &&
                        (s.written[std::size_t(k)] == 0 || !mayRace(team, s.written[std::size_t(k)])));
            break;
        case Said::OpponentNotEntered:
            truthful = gone({Race::Why::OpponentGone});
            break;
        case Said::TakenOut:
            truthful = x.kind == Expect::Kind::Gone;
            break;
        case Said::DecidingRaceGone:
            truthful = gone({Race::Why::Deciding});
            break;
        case Said::NameCannotRun:
            // The name written cannot run where the block would go; or its race is gone and the name
            // cannot run in the race the reason names either. A name written by hand that no longer
            // names its team (its club renamed since) cannot be told by the stored data.
            truthful =
                s.written[std::size_t(k)] > 0 &&
                timesheets::sameEntry(said.at(2), s.writtenAs[std::size_t(k)]) &&
                (x.kind == Expect::Kind::CannotRun ||
                 (x.kind == Expect::Kind::Gone && cannotRunIn(said.at(4), s.written[std::size_t(k)], team)));
            if (!truthful && x.kind == Expect::Kind::Here && s.written[std::size_t(k)] > 0 &&
                !namesNow(s.writtenAs[std::size_t(k)], s.written[std::size_t(k)])) {
                truthful = true;
                ++f.unlistable;
            }
            break;
        case Said::NameCannotBeTold:
            // The schedule holds the race's bracket twice (a first day made again with its split
            // dialog closed): which race decides the entry cannot be told from the stored data.
            truthful = s.written[std::size_t(k)] > 0 && x.row &&
                       (x.kind == Expect::Kind::Here || x.kind == Expect::Kind::CannotRun) &&
                       heldTwice(team.scope, x.row->bracketRow);
            if (truthful)
                ++f.unlistable;
            break;
        case Said::LaneChanged:
        case Said::NoLongerRunsIn:
            truthful = x.kind == Expect::Kind::Edited;
            break;
        case Said::NextDayNotMade:
            truthful = x.kind == Expect::Kind::Carried && reason.contains(Day2);
            if (truthful)
                ++f.unlistable;
            break;
        case Said::NotMadeAgain:
            // The renamed team's own sheet: its race is there, but the schedule, not made again, does
            // not list it under the team's name now.
            truthful = (x.kind == Expect::Kind::Here || x.kind == Expect::Kind::CannotRun) &&
                       t_.renamedNotMade.count(team.id) && now.empty();
            if (truthful)
                ++f.unlistable;
            break;
        case Said::NotFromThisDatabase:
            truthful = x.kind == Expect::Kind::Foreign;
            break;
        case Said::EarlierRelease:
            truthful = x.kind == Expect::Kind::NoBaseline;
            break;
        case Said::EarlierReleaseChanged:
        case Said::EarlierReleaseNameWritten:
            truthful = x.kind == Expect::Kind::BaselineChanged;
            if (!truthful && x.ambiguous) {
                truthful = true;
                ++f.unlistable;
            }
            break;
        default:
            break;
        }
        // An id seen naming two races: no answer is right, and any refusal is safe. A record the
        // history damaged by hand may be told so.
        truthful = truthful || x.clash ||
                   (said.said == Said::RecordDamaged && damaged_.count(s.tokens[std::size_t(k)]));
        EXPECT_TRUE(truthful) << (x.kind == Expect::Kind::Here ? "[withheld] " : "[untrue] ") << told;
    }

    // Whether the scope's schedule holds a bracket row twice.
    bool heldTwice(const Scope& s, int bracketRow) {
        const std::vector<Row*> rows = view(s);
        return bracketRow > 0 && std::count_if(rows.begin(), rows.end(),
                                               [&](const Row* r) { return r->bracketRow == bracketRow; }) > 1;
    }

    // Whether a name written by hand names the team now: its race name, its team name or its short
    // name, as the update reads a name.
    bool namesNow(const QString& name, int team) const {
        const Entry& e = entry(team);
        return timesheets::sameEntry(name, t_.roster.raceName(e)) || timesheets::sameEntry(name, e.name);
    }

    // Whether a race of the team's can still run it against the other team now.
    bool mayRace(const Entry& team, int other) {
        for (const Row* r : view(team.scope)) {
            const Race& race = t_.races.at(r->token);
            if (race.state != Race::State::Alive)
                continue;
            const bool left = race.left.kind == Lane::Kind::Team && race.left.team == team.id;
            const bool right = race.right.kind == Lane::Kind::Team && race.right.team == team.id;
            if ((left && reach(race.right, team.scope).count(other)) ||
                (right && reach(race.left, team.scope).count(other)))
                return true;
        }
        return false;
    }

    // Whether the team written cannot run in the team's race of that label ("5", "5 of day 2") now.
    bool cannotRunIn(const QString& label, int written, const Entry& team) {
        const QStringList parts = label.split(u" of day "_s);
        const QString day = parts.size() > 1 && parts[1].trimmed() == u"2" ? Day2 : team.scope.event;
        for (const Row* r : view(team.scope)) {
            if (r->day != day || QString::number(r->number) != parts[0].trimmed())
                continue;
            const Race& race = t_.races.at(r->token);
            const Lane& other =
                race.left.kind == Lane::Kind::Team && race.left.team == team.id ? race.right : race.left;
            return !reach(other, team.scope).count(written);
        }
        return false;
    }

    // The whole sheet typed: refused when a block alone is, else every block where it goes alone;
    // then rewritten so (the names the host wrote kept) and updated again with nothing changed,
    // nothing moves.
    void wholeSheet(Figures& f, const std::string& where, std::vector<RaceBlock> blocks,
                    const std::vector<int>& alone, const std::vector<ListedRace>& now,
                    const PlacementContext& context, int teamNum) {
        ++f.sheets;
        for (std::size_t k = 0; k < alone.size(); ++k)
            blocks[k].hasResults = true;
        const RacePlan p = official::planRaces(blocks, now, int(blocks.size()), context, teamNum);
        const bool anyRefused = std::any_of(alone.begin(), alone.end(), [](int v) { return v < 0; });
        const std::string at = where + ", every block typed";
        EXPECT_EQ(p.kind == RacePlan::Kind::Refuse, anyRefused)
            << "[whole sheet] " << at << ": " << p.reason.toStdString();
        if (anyRefused || p.kind == RacePlan::Kind::Refuse)
            return;
        std::map<int, int> to;
        for (std::size_t k = 0; k < alone.size(); ++k)
            to[int(k)] = alone[k];
        for (const auto& [from, target] : p.moves)
            EXPECT_EQ(to[from], target) << at;
        Sheet rewritten;
        rewritten.list = now;
        rewritten.written.assign(now.size(), 0);
        rewritten.writtenAs.assign(now.size(), QString());
        std::vector<RaceBlock> again = blocksOf(rewritten, Marks::Current, int(blocks.size()));
        for (const auto& [position, name] : p.keptOpponents)
            again[std::size_t(position)].opponent = name;
        for (const auto& [from, target] : to)
            again[std::size_t(target)].hasResults = true;
        const RacePlan second = official::planRaces(again, now, int(again.size()), context, teamNum);
        EXPECT_EQ(second.kind, RacePlan::Kind::Keep)
            << at << ", updated again: " << second.reason.toStdString();
        EXPECT_EQ(second.keptOpponents.size(), p.keptOpponents.size()) << at << ", updated again";
    }

    const TestProgramFolder& folder_;
    Totals* totals_;
    Format f_;
    std::string name_;
    unsigned outcomes_ = 0;
    Timeline t_;
    std::map<QString, std::vector<Row>> firstRows_;
    std::map<QString, Saved> saved_;  // backups
    std::map<QString, Saved> copies_; // masters used apart
    QString using_ = u"master"_s;
    std::vector<Sheet> sheets_;
    std::map<qint64, std::set<int>> idNames_; // every race each id was seen naming, in every copy
    bool clashed_ = false;
    bool changed_ = false;
    int dumped_ = 0;
    std::map<std::pair<QString, int>, std::tuple<QString, Lane, Race::State>> edits_;
    std::map<std::tuple<std::size_t, Marks, int>, std::string> answers_;
    std::set<int> damaged_; // races whose record the history damaged by hand
    int nextToken_ = 0;
    int lastTeam_ = 0;
    int nextTeamNum_ = 1;
};

} // namespace

namespace {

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

std::string formatName(const Format& f) {
    std::string s;
    if (f.rr)
        s = std::to_string(f.rounds) + (f.rounds == 1 ? " round" : " rounds");
    if (f.elim)
        s += std::string(s.empty()  ? ""
                         : f.seeded ? " seeding a "
                                    : " then a ") +
             (f.elimnum == 0 ? "single elimination" : "double elimination");
    if (f.overTwoDays())
        s += ", over two days split at race " + std::to_string(f.split);
    if (f.eachDay)
        s += ", a Regular class on each day, the second's teams copied";
    return s;
}

class PlacementProperty : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};
    Totals totals;
};

// The changes a host makes to a schedule of n teams in the format, each from the schedule as it
// was made: nothing, made again as it was, a team withdrawn or added, races moved (up, down, to
// the end) and Renumber, a race moved and moved back, a club renamed with the schedule made again
// or not, two clubs swapping names through a third, a team entered again, a lane changed in the
// database (and put back), and chains: moves then the schedule made again with a team added, made
// again with seeds corrected then moves, two teams added.
void hostChanges(World& w, int n, const Format& f, std::mt19937& random) {
    const std::string base = std::to_string(n) + " teams, " + formatName(f);
    const bool twoDays = f.overTwoDays() || f.eachDay;
    w.open(n, f, base);
    w.check("nothing changed");
    w.open(n, f, base);
    w.make();
    w.check("made again as it was");
    // Over two days, at least two races stay on the first day (a schedule of no race is not saved).
    const int fewest = std::max(f.overTwoDays() ? 3 : 2, f.rr ? 2 : schedule::minTeams(f.elimnum + 1));
    for (int i = 0; i < n && n > fewest; i += std::max(1, n / 3)) {
        w.open(n, f, base);
        w.withdraw(w.teams()[std::size_t(i)]);
        w.make();
        w.check("team " + std::to_string(i + 1) + " withdrawn");
    }
    if (n < 16)
        for (const double seed : {0.5, 1.5, double(n + 1)}) {
            w.open(n, f, base);
            w.enter(n + 1, seed);
            w.make();
            w.check("a team added at seed " + std::to_string(seed));
        }
    if (n < 15) {
        w.open(n, f, base);
        w.enter(n + 1, 0.5);
        w.enter(n + 2, 2.5);
        w.make();
        w.check("two teams added");
    }
    for (const QString& day : twoDays ? QStringList{Day1, Day2} : QStringList{Day1}) {
        w.open(n, f, base);
        const int races = w.raceCount(day);
        for (int row = 0; row < races; row += std::max(1, races / 4))
            for (const int by : {1, -1, 3, races}) {
                const int to = std::clamp(row + by, 0, races - 1);
                if (to == row)
                    continue;
                w.open(n, f, base);
                w.move(day, row, to);
                w.check("race " + std::to_string(row + 1) + " of " + day.toStdString() + " moved to " +
                        std::to_string(to + 1));
            }
        if (races > 2) {
            // A move undone: every block where it was.
            w.open(n, f, base);
            w.move(day, 0, races - 1);
            w.move(day, races - 1, 0);
            w.check("race 1 of " + day.toStdString() + " moved to the end and back");
            w.keptAll("moved and moved back");
        }
    }
    {
        w.open(n, f, base);
        w.renameClub(1, u"Renamed 01"_s);
        w.check("club 1 renamed, the schedule not made again");
    }
    {
        w.open(n, f, base);
        w.renameClub(1, u"Renamed 01"_s);
        w.make();
        w.check("club 1 renamed");
    }
    {
        // Sheets written while the schedule still shows a club's old name (no team has it), then
        // the schedule made again: the races are the same, whatever name each block shows.
        w.open(n, f, base);
        w.renameClub(2, u"Renamed 02"_s);
        w.writeSheets(false, u"with club 2 renamed, the schedule not made again"_s);
        w.make();
        w.check("club 2 renamed, sheets written, then the schedule made again");
    }
    if (n > 1) {
        w.open(n, f, base);
        for (const auto& [club, name] :
             std::vector<std::pair<int, QString>>{{1, u"Swapping"_s}, {2, clubName(1)}, {1, clubName(2)}}) {
            w.renameClub(club, name);
            w.make();
        }
        w.check("clubs 1 and 2 swapped names");
    }
    {
        w.open(n, f, base);
        w.withdraw(w.teams().back());
        w.enter(n, double(n));
        w.make();
        w.check("team " + std::to_string(n) + " entered again");
    }
    {
        // A lane of one race changed in the database: that race alone is no longer the one run (and
        // a race it decides, against a name written over its entry that can no longer run there).
        w.open(n, f, base);
        w.editRight(Day1, 0, clubName(18) + u" ~ "_s + teamName(18, 0));
        w.check("the opponent of race 1 changed in the database");
        w.editBack(Day1, 0);
        w.check("the opponent of race 1 changed in the database and put back");
        w.keptAll("a lane changed and put back");
    }
    {
        // Moves, then the schedule made again with a team added.
        w.open(n, f, base);
        const int races = w.raceCount(Day1);
        if (races > 1)
            w.move(Day1, races - 1, 0);
        if (races > 2)
            w.move(Day1, 1, races - 1);
        if (n < 16)
            w.enter(n + 1, 0.5);
        w.make();
        w.check("races moved, then a team added");
    }
    {
        // Seeds corrected, then races moved: the moves follow the races made again.
        w.open(n, f, base);
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        w.seed(seeded(w.teams(), order));
        w.make();
        const int races = w.raceCount(Day1);
        if (races > 1) {
            w.move(Day1, 0, races - 1);
            w.move(Day1, races - 1, races / 2);
        }
        w.check("seeds " + describe(order) + ", then races moved");
    }
}

// Two histories whose steps are the same but in another order end in the same schedule: every
// block's answer is the same.
void sameEitherWay(World& w, int n, const Format& f, const std::string& what,
                   const std::function<void(World&)>& first, const std::function<void(World&)>& second) {
    const std::string base = std::to_string(n) + " teams, " + formatName(f) + ", " + what;
    w.open(n, f, base);
    first(w);
    second(w);
    w.make();
    w.check("one way");
    const auto oneWay = w.answers();
    w.open(n, f, base);
    second(w);
    first(w);
    w.make();
    w.check("the other way");
    EXPECT_EQ(oneWay.size(), w.answers().size()) << base;
    for (const auto& [key, answer] : w.answers()) {
        const auto was = oneWay.find(key);
        if (was == oneWay.end())
            continue;
        EXPECT_EQ(was->second, answer)
            << base << ": block " << std::get<2>(key) << " of the sheet written "
            << w.sheets()[std::get<0>(key)].when << " (" << marksName(std::get<1>(key)) << ")";
    }
}

} // namespace

// Round robins of 2 to 8 teams run once, twice and three times: seeds corrected (every order up to
// five teams, a fixed sample above) with the number of rounds kept or changed.
TEST_F(PlacementProperty, RoundRobinsSeededAndRoundsChanged) {
    World w(folder, totals);
    std::mt19937 random(20261216);
    for (int n = 2; n <= 8; ++n) {
        const std::vector<std::vector<int>> orders = permutations(n, random);
        for (int rounds = 1; rounds <= 3; ++rounds)
            for (const std::vector<int>& order : orders)
                for (int now = 1; now <= 3; ++now) {
                    w.open(n, {true, rounds},
                           std::to_string(n) + " teams, " + std::to_string(rounds) + " rounds");
                    w.seed(seeded(w.teams(), order));
                    w.rounds(now);
                    w.make();
                    w.check("made with " + std::to_string(now) + " rounds, seeds " + describe(order));
                    if (HasFatalFailure())
                        return;
                }
    }
    print("Round robins seeded and rounds changed", totals);
}

// Every round robin of 2 to 8 teams run once, twice and three times, changed as a host changes it.
TEST_F(PlacementProperty, RoundRobinsChangedInTheWindows) {
    World w(folder, totals);
    std::mt19937 random(61216);
    for (int n = 2; n <= 8; ++n)
        for (int rounds = 1; rounds <= 3; ++rounds) {
            hostChanges(w, n, {true, rounds}, random);
            if (HasFatalFailure())
                return;
        }
    // Changes made in either order.
    for (int n = 3; n <= 5; ++n)
        for (int rounds = 1; rounds <= 2; ++rounds) {
            const Format f{true, rounds};
            sameEitherWay(
                w, n, f, "a team withdrawn and one added", [](World& x) { x.withdraw(x.teams()[1]); },
                [n](World& x) { x.enter(n + 1, 0.5); });
            sameEitherWay(
                w, n, f, "seeds corrected and rounds changed",
                [](World& x) {
                    std::vector<int> t = x.teams();
                    std::reverse(t.begin(), t.end());
                    x.seed(t);
                },
                [rounds](World& x) { x.rounds(rounds + 1); });
        }
    print("Round robins changed in the windows", totals);
}

// Single elimination of 2 to 16 teams and double elimination of 3 to 16, and brackets seeded by a
// round robin, changed as a host changes them, the host having written who runs over the entries
// still to be decided (the winner, or a team that could have been); the brackets' seeds corrected
// too, and a double elimination made a single one.
TEST_F(PlacementProperty, BracketsChangedWithNamesWritten) {
    World w(folder, totals);
    std::mt19937 random(1612);
    for (int elimnum = 0; elimnum <= 1; ++elimnum)
        for (int n = 2 + elimnum; n <= 16; ++n) {
            const Format f{false, 1, true, elimnum};
            hostChanges(w, n, f, random);
            for (const std::vector<int>& order : permutations(n, random, 4)) {
                w.open(n, f, std::to_string(n) + " teams, " + formatName(f));
                w.seed(seeded(w.teams(), order));
                w.make();
                w.check("seeds " + describe(order));
            }
            if (elimnum == 1 && n >= schedule::minTeams(1)) {
                w.open(n, f, std::to_string(n) + " teams, " + formatName(f));
                w.elimination(0);
                w.make();
                w.check("made a single elimination");
            }
            if (HasFatalFailure())
                return;
        }
    // Changes made in either order.
    for (int elimnum = 0; elimnum <= 1; ++elimnum)
        for (int n = 4; n <= 7; ++n)
            sameEitherWay(
                w, n, {false, 1, true, elimnum}, "a team withdrawn and one added",
                [](World& x) { x.withdraw(x.teams()[2]); }, [n](World& x) { x.enter(n + 1, 1.5); });
    for (int n = 4; n <= 6; ++n) {
        const Format f{true, 1, true, 0, true};
        hostChanges(w, n, f, random);
        for (const std::vector<int>& order : permutations(n, random, 4)) {
            w.open(n, f, std::to_string(n) + " teams, " + formatName(f));
            w.seed(seeded(w.teams(), order));
            w.make();
            w.check("seeds " + describe(order));
        }
        if (HasFatalFailure())
            return;
    }
    print("Brackets changed, names written over their entries", totals);
}

namespace {

// One step of a history, given the history's name; a check is one too.
using Act = std::function<void(World&, const std::string& what)>;

Act day(const QString& d, World::Split how = World::Split::Select) {
    return [d, how](World& w, const std::string&) { w.makeDay(d, how); };
}
Act bothDays() {
    return [](World& w, const std::string&) { w.make(); };
}
Act splitAt(int race) {
    return [race](World& w, const std::string&) { w.split(race); };
}
Act entered(int club, double seed) {
    return [club, seed](World& w, const std::string&) { w.enter(club, seed); };
}
Act oneRound() {
    return [](World& w, const std::string&) { w.rounds(1); };
}
Act moved(const QString& d, bool toEnd) {
    return [d, toEnd](World& w, const std::string&) {
        if (const int races = w.raceCount(d); races > 1)
            w.move(d, toEnd ? 0 : races - 1, toEnd ? races - 1 : 0);
    };
}
// Checks, naming the history as it stands: its name with the steps so far ("" for all of them).
Act checked(const std::string& sofar = {}) {
    return [sofar](World& w, const std::string& what) { w.check(sofar.empty() ? what : sofar); };
}

// The histories of a class over two days split at race `from`, `later` being a split that leaves
// fewer races on the first day: the split moved and the first day made alone, then the second; the
// first day made twice before the second; moves on both days then a team added; the split dialog
// closed on a schedule made again (a team added, as it was, fewer rounds); a split made and the
// first day not saved, after the first day was made alone too; and the first day saved at last.
std::vector<std::pair<std::string, std::vector<Act>>> twoDayHistories(int n, const Format& format, int from,
                                                                      int later) {
    const std::string at = "made at race " + std::to_string(later);
    std::vector<std::pair<std::string, std::vector<Act>>> out{
        {at + ", the first day, then the second",
         {splitAt(later), day(Day1), checked(at + ", the first day only"), day(Day2), checked()}},
        {at + ", then a team added, the first day twice before the second",
         {splitAt(later), day(Day1), entered(n + 1, 1.5), day(Day1), day(Day2), checked()}},
        {"split moved, races moved on both days, then a team added",
         {splitAt(later), bothDays(), moved(Day1, true), moved(Day2, false), entered(n + 1, 0.5), bothDays(),
          checked()}},
        {"a team added, made again with the split dialog closed, then the second day",
         {entered(n + 1, 0.5), day(Day1, World::Split::Close),
          checked("a team added, made again with the split dialog closed"), day(Day2), checked()}},
        {"made again as it was with the split dialog closed, both days",
         {day(Day1, World::Split::Close), day(Day2), checked()}},
        {at + ", the first day not saved, then the second day made",
         {splitAt(later), day(Day1, World::Split::NotSaved), checked(at + ", the first day not saved"),
          day(Day2), checked()}},
        {at + ", the first day only, then split again and not saved, the second made",
         {splitAt(later), day(Day1), splitAt(from), day(Day1, World::Split::NotSaved),
          checked(at + ", the first day only, then split again and not saved"), day(Day2), checked()}},
        {"a team added, " + at + ", the first day not saved, the second made, then both",
         {entered(n + 1, 0.5), splitAt(later), day(Day1, World::Split::NotSaved), day(Day2),
          checked("a team added, " + at + ", the first day not saved, the second made"), splitAt(from),
          bothDays(), checked()}},
    };
    if (format.rr && format.rounds > 1)
        out.push_back(
            {"one round, made again with the split dialog closed, then the second day",
             {oneRound(), day(Day1, World::Split::Close),
              checked("one round, made again with the split dialog closed"), day(Day2), checked()}});
    return out;
}

} // namespace

// A class run over both days: its round robin (run once, twice and three times) or its bracket
// split between them, the split moved either way and both days made again; moves on either day, a
// late entry and a withdrawal; the first day made again alone, with the split dialog answered, or
// closed, or the split made and the first day not saved; and chains of them.
TEST_F(PlacementProperty, ClassesOverTwoDays) {
    World w(folder, totals);
    std::mt19937 random(1216);
    std::vector<Format> formats;
    for (int rounds = 1; rounds <= 3; ++rounds)
        formats.push_back({true, rounds});
    formats.push_back({false, 1, true, 0});
    formats.push_back({false, 1, true, 1});
    for (const Format& format : formats)
        for (int n = 3; n <= 5; ++n) {
            Format probe = format;
            probe.split = 2;
            w.open(n, probe, "probe");
            const int total = w.raceCount(Day1) + w.raceCount(Day2);
            for (int from = 2; from <= total; from += std::max(1, total / 5)) {
                Format f = format;
                f.split = from;
                const std::string base = std::to_string(n) + " teams, " + formatName(f);
                for (int to = 2; to <= total; ++to) {
                    w.open(n, f, base);
                    w.split(to);
                    w.make();
                    w.check("made at race " + std::to_string(to));
                    if (HasFatalFailure())
                        return;
                }
                hostChanges(w, n, f, random);
                const int later = std::max(2, total - from + 2);
                for (const auto& [what, acts] : twoDayHistories(n, format, from, later)) {
                    w.open(n, f, base);
                    for (const Act& act : acts)
                        act(w, what);
                }
                if (HasFatalFailure())
                    return;
            }
        }
    print("Classes over two days", totals);
}

namespace {

struct Step {
    std::string what;
    std::function<void(World&)> take;
};

// The steps a host takes on a master, each possible at any point of a history.
std::vector<Step> someSteps(int n, const Format& f) {
    const int fewest = std::max(f.overTwoDays() ? 3 : 2, f.rr ? 2 : schedule::minTeams(f.elimnum + 1));
    std::vector<Step> steps{
        {"made again as it was", [](World& x) { x.make(); }},
        {"two late entries, made again",
         [n](World& x) {
             x.enter(n + 1, 0.5);
             x.enter(n + 2, n + 2);
             x.make();
         }},
        {"races moved",
         [](World& x) {
             if (const int races = x.raceCount(Day1); races > 1)
                 x.move(Day1, 0, races - 1);
         }},
    };
    if (n > fewest)
        steps.push_back({"a team withdrawn, made again", [](World& x) {
                             x.withdraw(x.teams().front());
                             x.make();
                         }});
    return steps;
}

// A backup restored in the middle of a history: the master changed after the backup and sheets
// written then, the backup restored, the master changed again; every sheet updated after, those
// written before the backup and after it. And sheets written after a restore, a compaction after.
void restoredInTheMiddle(World& w, int n, const Format& f) {
    const std::string base = std::to_string(n) + " teams, " + formatName(f);
    const std::vector<Step> steps = someSteps(n, f);
    for (const Step& before : steps)
        for (const Step& after : steps) {
            w.open(n, f, base);
            w.backup(u"before"_s);
            before.take(w);
            w.writeSheets(false, u"after the backup, %1"_s.arg(QString::fromStdString(before.what)));
            w.restore(u"before"_s);
            after.take(w);
            w.check("backup, " + before.what + ", sheets written, restored, " + after.what);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    for (const Step& step : steps) {
        w.open(n, f, base);
        w.backup(u"before"_s);
        w.make();
        w.restore(u"before"_s);
        w.writeSheets(false, u"after the restore"_s);
        step.take(w);
        w.compact();
        w.make();
        w.check("backup, made again, restored, sheets written, " + step.what + ", compacted, made again");
    }
}

// A master copied to another computer and both used apart: sheets of each updated with the other.
void copiesUsedApart(World& w, int n, const Format& f) {
    const std::string base = std::to_string(n) + " teams, " + formatName(f);
    const std::vector<Step> steps = someSteps(n, f);
    for (std::size_t a = 0; a < steps.size(); ++a)
        for (std::size_t b = 0; b < steps.size(); ++b) {
            if (a == b)
                continue;
            w.open(n, f, base);
            w.copyApart(u"apart"_s);
            steps[a].take(w);
            w.writeSheets(false, u"in the master, %1"_s.arg(QString::fromStdString(steps[a].what)));
            w.use(u"apart"_s);
            steps[b].take(w);
            w.writeSheets(false, u"in the copy, %1"_s.arg(QString::fromStdString(steps[b].what)));
            const std::string what = "copied, the master " + steps[a].what + ", the copy " + steps[b].what;
            w.check(what + ": updated with the copy");
            w.use(u"master"_s);
            w.check(what + ": updated with the master");
            if (::testing::Test::HasFatalFailure())
                return;
        }
}

// A backup an earlier build made (without race ids) restored over a master that handed ids out
// since: the ids it gets never name a race another id named, the sheets written since are not its.
void earlierBuildRestored(World& w, int n, const Format& f) {
    const std::string base = std::to_string(n) + " teams, " + formatName(f);
    for (const Step& step : someSteps(n, f)) {
        w.open(n, f, base);
        w.earlierBuildsBackup(u"earlier"_s);
        step.take(w);
        w.make();
        w.writeSheets(false, u"before the earlier build's backup was restored"_s);
        w.restore(u"earlier"_s);
        w.check("an earlier build's backup restored after " + step.what);
        w.make();
        w.check("an earlier build's backup restored after " + step.what + ", then made again");
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace

// Backups restored in the middle of histories, for round robins, brackets and classes over two
// days: every step before the restore and after it.
TEST_F(PlacementProperty, BackupsRestoredInTheMiddle) {
    World w(folder, totals);
    for (int n = 3; n <= 5; ++n)
        for (int rounds = 1; rounds <= 2; ++rounds)
            restoredInTheMiddle(w, n, {true, rounds});
    for (int n = 4; n <= 8; ++n)
        restoredInTheMiddle(w, n, {false, 1, true, 0});
    for (int n = 4; n <= 6; ++n)
        restoredInTheMiddle(w, n, {false, 1, true, 1});
    restoredInTheMiddle(w, 5, {true, 1, true, 0, true});
    restoredInTheMiddle(w, 4, {true, 2, false, 0, false, 5});
    restoredInTheMiddle(w, 5, {false, 1, true, 0, false, 4});
    restoredInTheMiddle(w, 4, {true, 1, false, 0, false, 0, true});
    print("Backups restored in the middle", totals);
}

// Copies of one master used apart, and backups of an earlier build restored.
TEST_F(PlacementProperty, CopiesUsedApartAndEarlierBuildsBackups) {
    World w(folder, totals);
    for (int n = 3; n <= 5; ++n)
        for (int rounds = 1; rounds <= 2; ++rounds) {
            copiesUsedApart(w, n, {true, rounds});
            earlierBuildRestored(w, n, {true, rounds});
        }
    for (int n = 4; n <= 7; ++n) {
        copiesUsedApart(w, n, {false, 1, true, 0});
        earlierBuildRestored(w, n, {false, 1, true, 0});
    }
    for (const Format& f : {Format{false, 1, true, 1}, Format{true, 1, true, 0, true},
                            Format{true, 2, false, 0, false, 5}, Format{true, 1, false, 0, false, 0, true}}) {
        copiesUsedApart(w, 5, f);
        earlierBuildRestored(w, 5, f);
    }
    print("Copies used apart, earlier builds' backups restored", totals);
}

// A Regular class on each of two days, the second day's teams copied from the day before, alone
// and beside a class run over both days: changed as a host changes them, clubs renamed with one day
// made again, teams deleted and entered again on either day; the two days answer alike.
TEST_F(PlacementProperty, SecondDayWithTheDayBeforesTeams) {
    World w(folder, totals);
    std::mt19937 random(2612);
    std::vector<std::pair<int, Format>> formats;
    for (int n = 3; n <= 6; ++n)
        for (int rounds = 1; rounds <= 2; ++rounds)
            formats.push_back({n, {true, rounds, false, 0, false, 0, true}});
    for (int n = 4; n <= 6; ++n)
        formats.push_back({n, {false, 1, true, 0, false, 0, true}});
    formats.push_back({4, {true, 1, false, 0, false, 4, true}});
    formats.push_back({5, {false, 1, true, 0, false, 3, true}});
    const Scope first{Day1, 0, 1}, second{Day2, 0, 1};
    for (const auto& [n, f] : formats) {
        const std::string base = std::to_string(n) + " teams, " + formatName(f);
        hostChanges(w, n, f, random);
        {
            w.open(n, f, base);
            w.renameClub(1, u"Renamed 01"_s);
            w.makeDay(Day2);
            w.check("club 1 renamed, the second day made again");
        }
        {
            w.open(n, f, base);
            w.renameClub(2, u"Renamed 02"_s);
            w.make();
            w.check("club 2 renamed, both days made again");
            w.sameOnBothDays("club 2 renamed, both days made again");
        }
        for (const Scope& day : {first, second}) {
            w.open(n, f, base);
            w.withdraw(w.teamOf(n, day));
            w.enter(n, n, day);
            w.makeDay(day.event);
            w.check("the team of club " + std::to_string(n) + " entered again on " + day.event.toStdString());
        }
        {
            w.open(n, f, base);
            for (const Scope& day : {first, second}) {
                w.withdraw(w.teamOf(2, day));
                w.enter(2, 2, day);
            }
            w.make();
            w.check("the team of club 2 entered again on both days");
            w.sameOnBothDays("the team of club 2 entered again on both days");
        }
        {
            w.open(n, f, base);
            for (const Scope& day : {first, second})
                w.enter(n + 1, 0.5, day);
            w.make();
            w.check("a team added on both days");
            w.sameOnBothDays("a team added on both days");
        }
        if (HasFatalFailure())
            return;
    }
    print("A second day with the day before's teams", totals);
}

// Sheets an earlier release wrote (no id in their marks) before the schedule was changed, found
// when this release first opened the master: a sheet that no longer shows its races as they stood
// then is never placed; one that does is followed from there.
TEST_F(PlacementProperty, EarlierReleasesSheetsThatNoLongerMatch) {
    World w(folder, totals);
    std::vector<std::pair<int, Format>> formats;
    for (int n = 3; n <= 5; ++n)
        for (int rounds = 1; rounds <= 2; ++rounds)
            formats.push_back({n, {true, rounds}});
    for (int n = 4; n <= 7; ++n)
        formats.push_back({n, {false, 1, true, 0}});
    for (int n = 4; n <= 6; ++n)
        formats.push_back({n, {false, 1, true, 1}});
    formats.push_back({5, {true, 1, true, 0, true}});
    formats.push_back({4, {true, 2, false, 0, false, 5}});
    for (const auto& [n, f] : formats) {
        const std::string base = std::to_string(n) + " teams, " + formatName(f);
        std::vector<Step> steps = someSteps(n, f);
        steps.push_back({"seeds reversed, made again", [](World& x) {
                             std::vector<int> t = x.teams();
                             std::reverse(t.begin(), t.end());
                             x.seed(t);
                             x.make();
                         }});
        for (const Step& step : steps) {
            w.open(n, f, base);
            step.take(w);
            w.recordBaseline();
            w.check(step.what + " by an earlier release, then this release opened the master");
            w.make();
            w.check(step.what + " by an earlier release, then this release opened the master, made again");
            if (HasFatalFailure())
                return;
        }
    }
    print("Earlier releases' sheets that no longer match", totals);
}

namespace {

// The answer of the last check for a block of a team's sheet written at a time ("when" holds it):
// the race it went under ("5 of PR1"), or "refused: " and the reason's kind.
std::vector<std::string> answersOf(const World& w, int team, const std::string& when,
                                   Marks marks = Marks::Current) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < w.sheets().size(); ++i) {
        const Sheet& s = w.sheets()[i];
        if (s.team != team || s.when != when)
            continue;
        for (int k = 0; k < int(s.list.size()); ++k)
            if (const auto a = w.answers().find({i, marks, k}); a != w.answers().end())
                out.push_back(a->second);
    }
    return out;
}

const std::string NeverMade = "refused: a race this database never made";

} // namespace

// The cases this program once got wrong, as they were found; the oracle checks every block, and the
// blocks those cases named are checked by name.
TEST_F(PlacementProperty, CasesOnceGotWrong) {
    World w(folder, totals);
    const Scope first{Day1, 0, 1}, second{Day2, 0, 1};
    // A restore hands race ids out again: after the restore, two late entries and the bracket made
    // again, the sheets written after the backup name races this master never made.
    for (const auto& [n, f, name] : {std::tuple{6, Format{false, 1, true, 0}, "single elimination of 6"},
                                     std::tuple{3, Format{true, 2}, "double round robin of 3"}}) {
        w.open(n, f, name);
        w.backup(u"before"_s);
        w.make();
        w.writeSheets(false, u"after the backup"_s);
        w.restore(u"before"_s);
        w.enter(n + 1, n + 1);
        w.enter(n + 2, n + 2);
        w.make();
        w.check("backup, made again, sheets written, restored, two late entries, made again");
        int blocks = 0;
        for (const int team : w.teams())
            for (const std::string& answer : answersOf(w, team, "after the backup")) {
                EXPECT_EQ(answer, NeverMade) << name << ": " << w.entry(team).name.toStdString();
                ++blocks;
            }
        EXPECT_GT(blocks, 0) << name;
    }
    // The second day's teams copied from the day before: a club renamed and the second day made
    // again places that team's races there, as a one-day event does; a team deleted and entered
    // again is refused on both days alike.
    {
        const Format f{true, 1, false, 0, false, 0, true};
        w.open(3, f, "round robin of 3 on each day, the second's teams copied");
        w.renameClub(1, u"Renamed 01"_s);
        w.makeDay(Day2);
        w.check("club 1 renamed, the second day made again");
        const std::vector<std::string> answers =
            answersOf(w, w.teamOf(1, second), "when the schedule was first made");
        EXPECT_FALSE(answers.empty());
        for (const std::string& answer : answers)
            EXPECT_EQ(answer.rfind("refused", 0), std::string::npos)
                << "the renamed club's team on the second day";
        w.open(3, f, "round robin of 3 on each day, the second's teams copied");
        for (const Scope& day : {first, second}) {
            w.withdraw(w.teamOf(3, day));
            w.enter(3, 3, day);
        }
        w.make();
        w.check("the team of club 3 entered again on both days");
        w.sameOnBothDays("the team of club 3 entered again on both days");
        for (const Scope& day : {first, second}) {
            int refused = 0;
            for (const std::string& answer :
                 answersOf(w, w.teamOf(1, day), "when the schedule was first made"))
                refused += answer.rfind("refused", 0) == 0;
            EXPECT_GT(refused, 0) << "club 1's team on " << day.event.toStdString()
                                  << ": its race against the team entered again";
        }
    }
    // A bracket race against an entry still to be decided, the host's name written over it: a sixth
    // team entered and the bracket made again, the race that decided it is another now.
    {
        w.open(5, {false, 1, true, 0}, "single elimination of 5");
        const int t01 = w.teamOf(1, first), t05 = w.teamOf(5, first);
        const Sheet* sheet = nullptr;
        for (const Sheet& s : w.sheets())
            if (s.team == t01 && !sheet)
                sheet = &s;
        ASSERT_TRUE(sheet);
        int k = -1;
        for (int i = 0; i < int(sheet->list.size()); ++i)
            if (sheet->list[std::size_t(i)].opponent.startsWith(u"Winner of Race 1"_s) && k < 0)
                k = i;
        ASSERT_GE(k, 0) << "T01 races the winner of race 1";
        w.writeNamed(t01, {{k, t05}}, u"with T05 written over the winner of race 1"_s);
        w.enter(6, 0.5);
        w.make();
        w.check("T05 written over the winner of race 1, a sixth team entered, made again");
        const std::vector<std::string> answers =
            answersOf(w, t01, "with T05 written over the winner of race 1 (names written by hand)");
        ASSERT_GT(int(answers.size()), k);
        EXPECT_EQ(answers[std::size_t(k)].rfind("refused", 0), 0u) << answers[std::size_t(k)];
    }
    print("Cases once got wrong", totals);
}

// A damaged record of what became of a race never blocks the day: the schedule is saved whatever it
// holds, and a race whose record goes round in a circle or leads nowhere is told so. A row written
// without an id gets one past every id a row holds.
TEST_F(PlacementProperty, ADamagedRecordNeverBlocksTheDay) {
    World w(folder, totals);
    const Format f{true, 2};
    {
        // A race of this event whose record is kept under another event: the save goes on.
        w.open(4, f, "double round robin of 4");
        fixtures::addEvent(conn(), u"PR9"_s, QDate(2031, 9, 9));
        const qint64 id =
            conn()
                .scalar(u"SELECT raceid FROM RS WHERE eventnum = ? ORDER BY racenum LIMIT 1"_s, {Day1})
                .toLongLong();
        conn().execute(u"INSERT INTO RaceSuccession (oldid, newid, eventnum, meeting, meetings) "
                       u"VALUES (?, NULL, 'PR9', 1, 0)"_s,
                       {id});
        w.damaged(w.tokenAt(Day1, 0));
        bool saved = false;
        EXPECT_NO_THROW({
            w.make();
            saved = true;
        }) << "the schedule saved with race 1's record kept under another event";
        if (saved) {
            w.check("race 1's record kept under another event, made again");
            w.make();
            w.check("race 1's record kept under another event, made again twice");
        }
        conn().execute(u"DELETE FROM Tournys WHERE eventnum = 'PR9'"_s);
    }
    {
        // The record of two races going round in a circle, and of a third leading to no race.
        w.open(4, f, "double round robin of 4");
        w.make();
        const Sheet& s = w.sheets().front();
        ASSERT_GE(s.ids.size(), 3u);
        conn().execute(u"UPDATE RaceSuccession SET newid = ? WHERE oldid = ?"_s, {s.ids[1], s.ids[0]});
        conn().execute(u"UPDATE RaceSuccession SET newid = ? WHERE oldid = ?"_s, {s.ids[0], s.ids[1]});
        conn().execute(u"UPDATE RaceSuccession SET newid = 987654321 WHERE oldid = ?"_s, {s.ids[2]});
        for (int k = 0; k < 3; ++k)
            w.damaged(s.tokens[std::size_t(k)]);
        w.check("a circle and a race leading nowhere in the record");
        const std::vector<std::string> answers = answersOf(w, s.team, s.when);
        ASSERT_GE(answers.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(answers[std::size_t(k)], "refused: the record of its race damaged") << "block " << k;
        EXPECT_NO_THROW(w.make()) << "the schedule saved with a circle in the record";
        w.check("a circle and a race leading nowhere in the record, made again");
    }
    {
        // Rows written without their ids (by another program), the count an earlier release kept
        // set back: each gets an id no row holds and none this master showed, and an update counts
        // it as one this master made.
        w.open(4, f, "double round robin of 4");
        w.make();
        conn().execute(u"UPDATE RaceIds SET lastid = 0"_s);
        std::set<qint64> given;
        for (const QString& table : {u"RS"_s, u"RS"_s, u"Temprs"_s}) {
            conn().execute(u"INSERT INTO %1 (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                           u"VALUES (?, 99, 0, 1, 'x', 'y')"_s.arg(table),
                           {Day1});
            const qint64 id =
                conn()
                    .scalar(
                        u"SELECT raceid FROM %1 WHERE racenum = 99 ORDER BY rowid DESC LIMIT 1"_s.arg(table))
                    .toLongLong();
            const int held =
                conn()
                    .scalar(
                        u"SELECT (SELECT count(*) FROM RS WHERE raceid = ?1) + (SELECT count(*) FROM Temprs "
                        u"WHERE raceid = ?1) + (SELECT count(*) FROM RaceSuccession WHERE oldid = ?1 OR "
                        u"newid "
                        u"= ?1) + (SELECT count(*) FROM RaceCarry WHERE raceid = ?1) + (SELECT count(*) FROM "
                        u"RaceBaseline WHERE raceid = ?1)"_s,
                        {id})
                    .toInt();
            const std::string what =
                "a row of " + table.toStdString() + " written without an id: " + std::to_string(id);
            EXPECT_GT(id, 0) << what;
            EXPECT_EQ(held, 1) << what;
            EXPECT_FALSE(w.showed(id)) << what;
            EXPECT_TRUE(lineage::handedOut(conn()).contains(id)) << what;
            EXPECT_TRUE(given.insert(id).second) << what;
        }
        conn().execute(u"DELETE FROM RS WHERE racenum = 99"_s);
        conn().execute(u"DELETE FROM Temprs WHERE racenum = 99"_s);
    }
    print("A damaged record", totals);
}
