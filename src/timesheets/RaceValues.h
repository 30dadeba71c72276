#pragma once

#include "timesheets/SheetDataRules.h"

#include <QString>
#include <array>
#include <functional>

// The team's races on a time sheet, for both kinds of sheet: the race list read, a second page
// built when the races call for it (on creation), and each race's number and opponent written.
// Exported for other subsystems: the official sheet fills its races with it.
namespace timesheets {

// Which team's races, and how its division runs.
struct TeamRaces {
    QString eventNum;
    QString nextDayEvent;
    int classCode = 0;
    int divisionNum = 0;
    QString teamRaceName;
    bool blankSheets = false;
    bool elim = false;
    int elimNum = 0;
    int teamNum = 0; // the sheet's team, which every race's identity names
};

// What a kind of sheet gives the routine.
struct RaceSheet {
    PageFit fit;
    // The layout steps of a second page built on creation, one progress step each; an empty
    // step only counts.
    std::array<std::function<void()>, 6> page2Layout;
    // The second page's header and roster values (creation and update).
    std::function<void()> page2Values;
    // The second page's locks and print set-up (creation only).
    std::function<void()> page2Permissions;
    // The row the second page starts at: a page break goes there.
    int page2Row = 0;
    // The race rows of the whole sheet, and the row of the k-th race (from 0).
    int maxRaces = 0;
    std::function<int(int)> raceRow;
    // The progress steps taken for a sheet without a second page during an update (creation
    // always takes seven).
    int stepsUpdatingOnePage = 7;
};

// Fills the races of the sheet at sheetIndex. Races past maxRaces are not written: the team goes
// into the job's cut-races warning. overall: also step the all-books bar. An error is a sheet
// error under procedure (reported; the job stops at its next test).
void fillTeamRaces(const char* procedure, int sheetIndex, const TeamRaces& team, bool overall, bool updating,
                   const RaceSheet& sheet);

} // namespace timesheets
