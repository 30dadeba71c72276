#pragma once

#include <QString>

// The official time sheet: its two pages' layout and its values, on the sheet xlSheets holds
// at sheetIndex. Each routine reports its own errors through ReportSheetError under its name
// and stops there, keeping what it had set. Values go through timesheets::sheetSink, so the
// update rewrites a saved sheet with the same code. Exported for other subsystems: the creation
// run calls them.
namespace mdExcelCodeOfficial {

void OFormatSheetP1(int sheetIndex);
void OFormatBordersP1(int sheetIndex);
void OFormatFontsP1(int sheetIndex);
void OSetFormulasP1(int sheetIndex);
void OFormatTextP1(int sheetIndex);
void OFormatSheetP2(int sheetIndex);
void OFormatBordersP2(int sheetIndex);
void OFormatFontsP2(int sheetIndex);
void OFormatTextP2(int sheetIndex);
void OSetFormulasP2(int sheetIndex);

// breakOut: seconds, 0 for none ("NA"). fillRaces false ends after the ring title.
void OSetValuesP1(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, bool fillRaces,
                  bool overall, bool updating);
void SetRaceValues(int sheetIndex, const QString& eventNum, const QString& nextDayEvent, int classCode,
                   int divisionNum, const QString& teamRaceName, int teamNum, double breakOut,
                   bool blankSheets, bool elim, int elimNum, bool overall, bool updating, int ring,
                   int numRings);
void OSetValuesP2(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, int ring,
                  int numRings);
// The finish of a one-page sheet (creation, while Page2Built is false) and of a two-page one.
void OSetPermissionsP1(int sheetIndex);
void OSetPermissionsP2(int sheetIndex);

} // namespace mdExcelCodeOfficial
