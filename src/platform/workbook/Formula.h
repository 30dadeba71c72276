#pragma once

#include <QString>
#include <QStringView>

// Formula text as the spreadsheet keeps it. Both functions leave string literals ("w", "")
// exactly as written.
namespace workbook {

// The formula with everything outside string literals in upper case: "=if(c21<>"",c21,"")"
// becomes "=IF(C21<>"",C21,"")", "=IF(J21="w",1,0)" keeps its "w".
QString upperOutsideStrings(QStringView formula);

// The formula as it reads in a cell dRows below and dCols right of the cell it was written
// for: every relative row or column of a cell reference moves, "$"-anchored parts stay.
// This is how one formula assigned to a range fills each of its cells. A reference moved
// off the sheet becomes "#REF!", as the spreadsheet shows it.
QString shiftReferences(QStringView formula, int dRows, int dCols);

} // namespace workbook
