#pragma once

#include "core/RaceLineage.h"
#include "timesheets/SheetDataRules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Where the time-sheet update puts a sheet's typed results when its race list is rewritten:
// the rule, without a window, a database or a book (UpdateReaders.h reads those).
namespace official {

// --- typed results and the race list ---------------------------------------------------------
//
// A race block is five heat rows; its first row is the race row, holding the race number in C
// and the opponent in F. What the scorekeepers type there (dogs, time, win/loss/tie,
// clean/unclean, marks) belongs to the race number above it, so an update must never leave it
// under another race.

// What one block of a saved sheet holds. Each text is read no further than one character past the
// longest it can be (a race number, timesheets::MaxEntryLength, timesheets::MaxIdentityLength):
// a longer one is kept cut, and names nothing.
// The longest text a race row's number cell is read as.
inline constexpr int MaxRaceNumberLength = 16;

struct RaceBlock {
    QString race;            // the race number as the sheet shows it, trimmed; empty when none
    QString opponent;        // as shown
    QString identity;        // the hidden cell's text: the race's identity; empty in older books
    bool hasResults = false; // a typing cell differs from the layout
    bool hasFormula = false; // a typing cell holds a formula, which cannot be moved
    QString formulaCell;     // the first such cell ("I23")
    int row = 0;             // the block's race row
};

// A race of the team's list as its sheet shows it: the number and the other lane's entry, with
// what names it for good and how its other lane was made.
struct ListedRace {
    QString race;
    QString opponent;
    timesheets::RaceIdentity identity{};
    // The day's label in reasons ("2" for the next day's races); empty when the list holds one day.
    QString day{};
    // For an opponent still to be decided: every name (race name, team name, short name) of the
    // teams it can turn out to be, those that can run in the race its placeholder names.
    QStringList opponentCanBe{};
    // The schedule holds the race's bracket twice: who the opponent can turn out to be cannot be told.
    bool opponentUntold = false;
};

// Whether a lane entry names no team yet: "Winner of Race ", "Loser of Race " or "Seed " and
// what follows.
bool isPlaceholder(const QString& entry);

// A race of the schedule as the placement looks up races that are not the team's own.
struct ScheduledRace {
    QString day; // its event
    int classCode = 0;
    int division = 0;
    QString race;
    QString left, right;
    qint64 id = 0;                 // its id (core/RaceLineage.h); 0 where the master keeps none
    int leftNum = 0, rightNum = 0; // the teams its lanes named when it was saved; 0 where not known
};

// What became of a race when its division's schedule was made again: the pair's race of the same
// meeting (0 when the pair now meets fewer times), which meeting it was and how many there are now
// (-1 where the race was taken out and none made in its place, -2 where a race that decides one of
// its entries is not the race it was).
struct Successor {
    qint64 id = 0;
    int meeting = 0;
    int meetings = 0;
};

// What the book and the master tell the placement beyond the team's own list.
struct PlacementContext {
    // The identities the book's sheets hold, as the sheets stood before the run rewrote any: each
    // names the team whose sheet it was written on, by number and race name, whichever sheet it
    // stands on now (a block copied to another sheet still names its own team truly), so each tells
    // which team's block showed a race number and opponent.
    std::vector<timesheets::RaceIdentity> book{};
    // Every race of the days the list can hold, every division's.
    std::vector<ScheduledRace> schedule{};
    // The races carried to the next day that its schedule has not taken up yet: as the carry stands,
    // and as the first day's last save left it where the split was made again since.
    std::vector<ScheduledRace> carried{};
    // What became of the races of those days that a schedule made again took out, by their ids.
    QHash<qint64, Successor> successors{};
    // Those days' races as they stood when the master first kept race ids (a master an earlier
    // build made): what a sheet written before then shows.
    std::vector<ScheduledRace> baseline{};
    // The list's days: the event, and the next day's event when the team's class runs over both.
    QString firstDay{}, nextDay{};
    // Whether the master keeps race ids at all: one that could not be brought up to date when the
    // program opened it does not.
    bool idsKept = true;
    // The ids the master handed out: a mark of another is from another copy of the database.
    lineage::HandedOut handedOut{};
    // The team numbers the event has entered; nothing when not known.
    std::optional<QSet<int>> entered{};
    // Their race names now, by number.
    QHash<int, QString> names{};
};

// Adds an identity the book holds, and every identity of ours the blocks hold (one that names no
// team by number, the first version's, is left out).
void addBookIdentity(PlacementContext& context, const timesheets::RaceIdentity& id);
void addBookIdentities(PlacementContext& context, const std::vector<RaceBlock>& blocks);
// What becomes of a sheet's typed results when its race list is rewritten.
struct RacePlan {
    enum class Kind {
        Keep,   // every block with results keeps its race: write as usual
        Move,   // blocks with results move with their races (moves), then write
        Refuse, // a block with results cannot be placed under its own race: leave the sheet
    };
    Kind kind = Kind::Keep;
    std::vector<std::pair<int, int>> moves; // positions from and to, from 0
    QString reason;                         // why a Refuse leaves the sheet, as the warning says it
    // Names the host wrote over a placeholder opponent ("Winner of Race 16") on the sheet, by the
    // list position of their race: they stay until the schedule names a team there.
    std::vector<std::pair<int, QString>> keptOpponents{};
};

// races: the races the sheet lists now, in order (their identities name the sheet's team);
// usable: the positions the sheet has blocks for (page 2's only when it has that page); teamNum:
// the sheet's team, needed only where it has no race listed. A block with results is the race it
// was typed for, as its mark names it (or, on a sheet of an earlier release, the master's first
// record of its races): it goes under that race wherever the master says it is now, or leaves the
// sheet alone with what happened to it. The rule is written out in UpdateRules.cpp.
RacePlan planRaces(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races, int usable,
                   const PlacementContext& context = {}, int teamNum = 0);

// Whether a sheet's plan may turn on the book's other sheets, whatever it came to without them: a
// numbered block beside an identity it does not agree with (the book may show whose block it was).
// Such a sheet is planned with every sheet of the book read, so no answer depends on which sheets
// were read before it.
bool wantsWholeBook(const std::vector<RaceBlock>& blocks);
} // namespace official
