#pragma once

#include "official/UpdateRules.h"
#include "platform/db/Database.h"

#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace workbook {
class PatchedSheet;
class XlsxPatcher;
} // namespace workbook

// What the time-sheet update reads of the database, of a workbook and of its sheets, and what it
// writes back to a sheet to carry out a plan, without a window.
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

// The blocks of the sheet, every position of the layout.
std::vector<RaceBlock> readRaceBlocks(const workbook::PatchedSheet& sheet, const RaceLayout& layout);

// The races of the event and of the next day's event (NoNextDayEvent: none), and the teams the
// event has entered.
PlacementContext placementContext(db::Connection& conn, const QString& eventNum, const QString& nextDay);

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
SheetPlan planSheet(const workbook::PatchedSheet& sheet, SheetKind kind, const std::vector<ListedRace>& races,
                    const PlacementContext& context = {}, int teamNum = 0);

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
// typed results of its own: every identity of ours it holds names the team by number, or, holding
// none that names a team, it shows the team's name where the kind puts it; and a race block holds
// results that the team's sheet (original, as it stands before the update writes it) does not hold
// alike under the same race. A copy not typed into since it was made holds none.
bool copyWithResults(const workbook::PatchedSheet& sheet, SheetKind kind, int teamNum,
                     const QString& teamName, const workbook::PatchedSheet& original);

} // namespace official
