#pragma once

#include <QLatin1StringView>
#include <QString>

// The values of an enhanced time sheet: the event and team header, the captain, the roster,
// the division and ring titles and the team's races; on creation also the second page when
// the races call for it. Values go through timesheets::sheetSink, so the update rewrites a
// saved sheet with the same code (updating true: nothing is laid out, one progress step).
// Exported for other subsystems: the update calls SetValues.
namespace mdlExcelCode {

using namespace Qt::Literals::StringLiterals;

// The colour argument when the sheets are made without colours ("Do Not Use Color In Sheets"):
// a page 2 built here gets no colours at all. "None" is a band without colour; the page still
// gets the sheet's fixed colours.
inline constexpr QLatin1StringView SheetColoursOff = ""_L1;
// Race rows of a page, and of the sheet.
inline constexpr int RacesPerPage = 8;
inline constexpr int MaxRaces = 16;

// rowOffset: 0 for page 1, Page2Offset for page 2. breakOut: seconds, 0 for none ("NA").
// colour: the band the creation run chose ("None" for none); used only for a page 2 built here.
// overall: also step the all-books bar. An error (no such event or team, a failing query or
// sheet call) is a sheet error under "SetValues": reported, and the job stops at its next test.
void SetValues(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, int rowOffset,
               bool fillRaces, const QString& colour, bool overall, bool updating);

// The team's race list (and the page-2 decision and build); called by SetValues only. Races
// after the 16th are not written: the team goes into the job's cut-races warning. Errors are
// sheet errors under "SetEnhancedRaceValues".
void SetEnhancedRaceValues(int sheetIndex, const QString& eventNum, const QString& nextDayEvent,
                           int classCode, int divisionNum, const QString& teamRaceName, int teamNum,
                           double breakOut, bool blankSheets, bool elim, int elimNum, const QString& colour,
                           bool overall, bool updating);

} // namespace mdlExcelCode
