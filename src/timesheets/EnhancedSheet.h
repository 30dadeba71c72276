#pragma once

#include "core/ProgramTexts.h"

#include <QLatin1StringView>
#include <QString>

// The enhanced time sheet's page layout on a sheet of mdlProgCode::xlSheets. A page occupies 73
// rows after a row offset: 0 for page 1, 76 for page 2. The four routines run in this order for
// a page; each reports an error through ReportSheetError under its own name and stops, leaving
// what it had already set (the caller checks CancelSheets after the step).
// Exported for other subsystems: the official sheets and the time-sheet update.
namespace mdlExcelCode {

using namespace Qt::Literals::StringLiterals;

// The credit texts of the totals box and the line under it: settings shared with the reports.
inline QString SheetHomePage() {
    return programtexts::homePage();
}
inline QString SheetContactEmail() {
    return programtexts::contactEmail();
}
inline QString SheetOwnershipNotice() {
    return programtexts::ownershipNotice();
}

inline constexpr int Page2Offset = 76;

// Column widths and row heights.
void formatSheet(int sheetIndex, int rowOffset);
// Lines and the heat-time number format.
void FormatBorders(int sheetIndex, int rowOffset);
// Sizes, bold, underline, merges and alignment of titles and the credit lines.
void FormatFonts(int sheetIndex, int rowOffset);
// Captions, fixed texts, dog and heat numbers, field formats and alignment.
void FormatText(int sheetIndex, int rowOffset);
// The scoring formulas in the hidden columns T to AG, the page's visible totals and, on page 1,
// the best time of both pages in K74. They are written without results: those follow from the
// values written later and are stored when the book is saved.
void SetFormulas(int sheetIndex, int rowOffset);
// The footer line of page 1 (row 74): the division (shown from O1), place and best time.
void SetSheetFooter(int sheetIndex);
// The page's colours: the band colour (a decimal colour in the Windows encoding, or "None") on
// the title, the fixed colours of the team name and entry columns, and, above division level
// 1, the highlight of heat times faster than the break-out time in K1. A band that is neither
// "None" nor a whole number 0 to 16777215 paints nothing.
void FormatColors(int sheetIndex, int rowOffset, const QString& band, int divisionLevel);
// Unlocks the page's input cells. Unless hasPage2 (the second page's pass has finished the
// sheet already), also hides the rows below the sheet's pages and the columns from O, selects
// A20 and sets the print area (rows 1 to rowOffset + 74), scale and margins. Errors pass to the
// caller as AppError; the sheet's protection is the caller's.
void SetPermissions(int sheetIndex, int rowOffset, bool hasPage2);

} // namespace mdlExcelCode
