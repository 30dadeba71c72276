#pragma once

#include "platform/db/Database.h"
#include "timesheets/SheetDataRules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace workbook {
class PatchedSheet;
class XlsxPatcher;
} // namespace workbook

// What the time-sheet update reads of the database and of a workbook, without a window.
namespace official {

// "Regular", "Multibreed", "Open" or "Veterans" for class 0 to 3.
QString classWord(int classCode);

// One division of an event, as the division list shows it ("Regular 2").
struct DivisionItem {
    int classCode = 0;
    int divisionNum = 0;
    QString text;
};
// The event's divisions in the order of their texts.
std::vector<DivisionItem> eventDivisions(db::Connection& conn, const QString& eventNum);

struct TeamItem {
    int teamNum = 0;
    QString teamName;
};
// The teams of one class and division of the event, in the order of their names.
std::vector<TeamItem> divisionTeams(db::Connection& conn, const QString& eventNum, int classCode,
                                    int divisionNum);

// What the update needs of a chosen team: its number, its sheet's name and its division's
// break-out time.
struct UpdateTeam {
    int teamNum = 0;
    QString alias;
    double breakOut = 0;
};
// The team by its number, joined to its division; nothing when it is gone.
std::optional<UpdateTeam> updateTeam(db::Connection& conn, const QString& eventNum, int teamNum);

// The kind of a time sheet by its cell A3: "C.2" official, "Judge" enhanced.
enum class SheetKind { Unknown, Official, Enhanced };
SheetKind sheetKind(const QString& a3);

// The rows a one-page sheet ends before and where a second page shows its kind: a sheet that
// was written at or below firstPage2Row without its second page's kind cell needs re-creating.
struct PageTwo {
    int firstRow;
    int kindRow;
    const char* kindText;
};
PageTwo pageTwoOf(SheetKind kind);

// --- typed results and the race list ---------------------------------------------------------
//
// A race block is five heat rows; its first row is the race row, holding the race number in C
// and the opponent in F. What the scorekeepers type there (dogs, time, win/loss/tie,
// clean/unclean, marks) belongs to the race number above it, so an update must never leave it
// under another race.

// Where a kind's race blocks lie and what the layout prints in the heat rows' typing columns.
struct RaceLayout {
    int page1FirstRow;
    int page1Blocks;
    int page2FirstRow;
    int page2Blocks;
    // The columns of a heat row that hold typed results, each with the layout's own text
    // (empty when the layout leaves the cell empty).
    std::vector<std::pair<int, QString>> typedColumns;

    int positions() const { return page1Blocks + page2Blocks; }
    // The race row of the block at position (from 0): page 1's blocks, then page 2's.
    int raceRow(int position) const;
};
RaceLayout raceLayoutOf(SheetKind kind);

// What one block of a saved sheet holds. Each text is read no further than one character past the
// longest it can be (a race number, timesheets::MaxEntryLength, timesheets::MaxIdentityLength):
// a longer one is kept cut, and names nothing.
struct RaceBlock {
    QString race;            // the race number as the sheet shows it, trimmed; empty when none
    QString opponent;        // as shown
    QString identity;        // the hidden cell's text: the race's identity; empty in older books
    bool hasResults = false; // a typing cell differs from the layout
    bool hasFormula = false; // a typing cell holds a formula, which cannot be moved
    QString formulaCell;     // the first such cell ("I23")
    int row = 0;             // the block's race row
};

// The blocks of the sheet, every position of the layout.
std::vector<RaceBlock> readRaceBlocks(const workbook::PatchedSheet& sheet, const RaceLayout& layout);

// A race of the team's list as its sheet shows it: the number and the other lane's entry, with
// what names it for good and how its other lane was made.
struct ListedRace {
    QString race;
    QString opponent;
    timesheets::RaceIdentity identity{};
    // The other lane's raw template entry of an elimination race ("w3", "L3", a seed number);
    // empty for a round-robin race.
    QString opponentSched{};
    // The day's label in reasons ("2" for the next day's races); empty when the list holds one day.
    QString day{};
    // For an opponent still to be decided: every name (race name, team name, short name) of the
    // teams it can turn out to be, those that can run in the race its placeholder names.
    QStringList opponentCanBe{};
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
    int bracketRow = 0; // 0 for a round-robin race
    QString left, right;
};

// What the book and the database tell the placement beyond the team's own list.
struct PlacementContext {
    // The identities the book's sheets were written with (those that name their sheet's team),
    // as the sheets stood before the run rewrote any: each names its team by number and race
    // name, so a name an older identity gives an opponent is known by its number after a rename,
    // and each tells which team's block showed a race number and opponent.
    std::vector<timesheets::RaceIdentity> book{};
    // Their teams' numbers by the race name each sheet was first written under (trimmed and
    // case-folded), the name older identities know it by whichever sheets were rewritten since;
    // 0 where two numbers share one.
    QHash<QString, int> bookTeams{};
    // Every race of the days the list can hold, every division's.
    std::vector<ScheduledRace> schedule{};
    // The team numbers the event has entered; nothing when not known.
    std::optional<QSet<int>> entered{};
};

// The team number the book's identities give a race name: 0 when none does, or two numbers do.
int bookTeamNumber(const PlacementContext& context, const QString& raceName);
// Adds an identity a sheet of the book was written with, and those of the blocks that name their
// sheet's team.
void addBookIdentity(PlacementContext& context, const timesheets::RaceIdentity& id);
void addBookIdentities(PlacementContext& context, const std::vector<RaceBlock>& blocks);
// The races of the event and of the next day's event (NoNextDayEvent: none), and the teams the
// event has entered.
PlacementContext placementContext(db::Connection& conn, const QString& eventNum, const QString& nextDay);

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
// usable: the positions the sheet has blocks for (page 2's only when it has that page). A block
// with results is the race it was typed for. A block carrying its race's identity, while it still
// shows what the program wrote with it, goes under the listed race of that identity: the same
// day, class and division, and the same bracket row or the same pairing (told apart by lane and
// meeting where a pair meets more than once that day). In a book without identities a block is
// told by its number and opponent shown: it goes under the listed race where number, opponent and
// k-th meeting agree, or, when the team meets that opponent as many times as the sheet shows,
// under the k-th meeting; a name the host wrote over a placeholder only where that team can be
// what it stands for. A race that cannot be placed for sure, a block from another team's sheet or
// a sheet of another team leaves the sheet alone, never under another race. Results under no race
// number stay only where no race comes to stand. The rules are listed in order in UpdateRules.cpp.
RacePlan planRaces(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races, int usable,
                   const PlacementContext& context = {});

// Why the labels and heat numbers that mark the race blocks of a laid-out page are not in the rows
// the kind puts them (the update would write races into the wrong rows): a block's heat rows
// sorted among themselves, or rows inserted or deleted. Empty when they are, or when the page has
// none of them (not laid out).
QString layoutFault(const workbook::PatchedSheet& sheet, SheetKind kind);
bool blocksWhereLaidOut(const workbook::PatchedSheet& sheet, SheetKind kind);

// The whole decision for one sheet before anything is written to it: its layout, its blocks and
// whether it has its second page, and what becomes of its typed results.
struct SheetPlan {
    RaceLayout layout;
    std::vector<RaceBlock> blocks;
    bool hasPageTwo = false;
    RacePlan races;
};
// Whether the sheet's plan may turn on the book's other sheets, whatever it came to without them:
// a round-robin identity that names its opponent by name alone (the book may know the team's
// number), or a numbered block beside an identity it does not agree with (the book may show whose
// block it was). Such a sheet is planned with every sheet of the book read, so no answer depends
// on which sheets were read before it.
bool wantsWholeBook(const SheetPlan& plan);
SheetPlan planSheet(const workbook::PatchedSheet& sheet, SheetKind kind, const std::vector<ListedRace>& races,
                    const PlacementContext& context = {});

// Carries out a Move plan: the moving blocks' typed cells go to their new blocks, and a block
// they leave takes the layout's texts again. Values only: the cells keep their formats.
void moveResults(workbook::PatchedSheet& sheet, const RaceLayout& layout, const RacePlan& plan);

// Writes back the names the host wrote over placeholder opponents. Call after the races are
// written.
void keepHostOpponents(workbook::PatchedSheet& sheet, const RaceLayout& layout, const RacePlan& plan);

// The race name the team's sheet was first written under, from the identities it holds before it
// is rewritten (those that name the team): empty when it is raceName, the team's name now.
QString firstNameOf(const std::vector<RaceBlock>& blocks, int teamNum, const QString& raceName);
// Puts that name into the identities the fill wrote for the first raceCount races, so the book
// keeps the name older identities on its other sheets know the team by. Call after the races
// are written.
void keepFirstName(workbook::PatchedSheet& sheet, const RaceLayout& layout, int raceCount,
                   const QString& firstName);

// Empties the race number, opponent and identity of the blocks after the new list's last race
// that still show an old race, so no race stands twice. Call after the races are written.
void clearStaleRaces(workbook::PatchedSheet& sheet, const RaceLayout& layout,
                     const std::vector<RaceBlock>& before, int raceCount);

// The races the team's sheet lists now, in order, as the sheet fills do.
std::vector<ListedRace> teamRaces(db::Connection& conn, const QString& eventNum, int teamNum);

// --- the book -------------------------------------------------------------------------------

// The kind of the book: that of its first sheet that is a time sheet of ours (a sheet the host
// added in front does not count); Unknown when none is.
SheetKind bookKind(workbook::XlsxPatcher& book);

// Whether the book shows the team anywhere: a sheet of the kind naming it as its team (a sheet
// renamed) or as the opponent of a race (its sheet was there when the others were written).
// A team the book never shows was entered or placed after the book was made.
bool bookShowsTeam(workbook::XlsxPatcher& book, SheetKind kind, const QString& teamName,
                   const QString& raceName);

// The names of the event's teams' sheets (their short names).
QSet<QString> teamSheetNames(db::Connection& conn, const QString& eventNum);

// Whether a sheet of the kind, named as no team's sheet is, is a copy of the team's sheet holding
// typed results: every identity of ours it holds names the team by number, or, holding none that
// names a team, it shows the team's name where the kind puts it; and a race block holds results.
bool copyWithResults(const workbook::PatchedSheet& sheet, SheetKind kind, int teamNum,
                     const QString& teamName);

} // namespace official
