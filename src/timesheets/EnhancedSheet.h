#pragma once

#include <QLatin1StringView>

// The enhanced time sheet's page layout on a sheet of mdlProgCode::xlSheets. A page occupies 73
// rows after a row offset: 0 for page 1, 76 for page 2. The four routines run in this order for
// a page; each reports an error through ReportSheetError under its own name and stops, leaving
// what it had already set (the caller checks CancelSheets after the step). Exported for the
// official sheets and the time-sheet update.
namespace mdlExcelCode {

using namespace Qt::Literals::StringLiterals;

// The credit texts of the totals box and the line under it.
inline constexpr QLatin1StringView SheetHomePage = "https://heatsmith.example.org"_L1;
inline constexpr QLatin1StringView SheetContactEmail = "support@heatsmith.example.org"_L1;
inline constexpr QLatin1StringView SheetOwnershipNotice =
    "This time sheet was produced by Heatsmith. All rights reserved."_L1;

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
// the best time of both pages in K74. Cached results are an empty sheet's, so a reader that
// does not recalculate shows blanks.
void SetFormulas(int sheetIndex, int rowOffset);

} // namespace mdlExcelCode
