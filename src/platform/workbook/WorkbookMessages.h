#pragma once

#include <QLatin1StringView>
#include <QString>

// Why the workbook layer refuses something, each text written once for code and tests.
// "%1" is the name or path concerned.
namespace workbook::msg {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView SheetNameEmpty = "A sheet name cannot be empty."_L1;
inline constexpr QLatin1StringView SheetNameTooLong =
    "The sheet name \"%1\" is longer than 31 characters."_L1;
inline constexpr QLatin1StringView SheetNameBadCharacter =
    "The sheet name \"%1\" holds one of the characters [ ] : * ? / \\."_L1;
inline constexpr QLatin1StringView SheetNameApostrophe =
    "The sheet name \"%1\" begins or ends with an apostrophe."_L1;
inline constexpr QLatin1StringView SheetNameControlCharacter =
    "The sheet name \"%1\" holds a control character (shown as a symbol here)."_L1;
inline constexpr QLatin1StringView SheetNameTaken =
    "The sheet name \"%1\" is already used by another sheet of the workbook."_L1;

inline constexpr QLatin1StringView WriteFailed = "The workbook could not be written to \"%1\": %2"_L1;
inline constexpr QLatin1StringView PatchFailed =
    "The workbook written to \"%1\" could not be finished: %2"_L1;
inline constexpr QLatin1StringView ReplaceFailed = "The workbook could not be saved as \"%1\": %2"_L1;

// Updating a saved workbook in place
inline constexpr QLatin1StringView UpdateNotFound = "The workbook \"%1\" could not be found."_L1;
inline constexpr QLatin1StringView UpdateNotWorkbook =
    "The file \"%1\" is not a workbook that can be updated (%2)."_L1;
inline constexpr QLatin1StringView UpdateOldOrEncrypted =
    "The file \"%1\" is an older (.xls) or password-encrypted workbook, which cannot be updated.  "
    "Save it as an .xlsx workbook without a password to open and try again."_L1;
inline constexpr QLatin1StringView UpdateBinary =
    "The file \"%1\" is a binary (.xlsb) workbook, which cannot be updated.  Save it as an .xlsx "
    "workbook and try again."_L1;
inline constexpr QLatin1StringView UpdateOpenDocument =
    "The file \"%1\" is an OpenDocument (.ods) spreadsheet, which cannot be updated.  Save it as an "
    ".xlsx workbook and try again."_L1;
inline constexpr QLatin1StringView UpdateReadOnly =
    "The workbook \"%1\" cannot be changed (%2), so it was not updated.  Make it writable and try "
    "again."_L1;
inline constexpr QLatin1StringView UpdateLocked =
    "The workbook \"%1\" is open in another program.  Close it there and try again."_L1;
inline constexpr QLatin1StringView UpdateChangedMeanwhile =
    "The workbook \"%1\" was changed by another program during the update, so the update was not "
    "saved."_L1;
// The reason given with UpdateNotWorkbook for a sheet protection that would take minutes to check:
// "%1" the sheet's name, "%2" the rounds it asks for.
inline constexpr QLatin1StringView SpinCountTooHigh =
    "the protection of the sheet \"%1\" asks for %2 rounds of hashing, far more than any workbook uses"_L1;
// Reasons given with UpdateNotWorkbook for a package no spreadsheet program opens: what it lacks
// of what leads a program to its workbook ("%1" the workbook part, "%2" the type given it).
inline constexpr QLatin1StringView PackageNoContentTypes =
    "it lacks [Content_Types].xml, the list of its parts' types, without which no spreadsheet program "
    "opens it"_L1;
inline constexpr QLatin1StringView PackageNoRelationships =
    "it lacks _rels/.rels, the list that leads to its workbook, without which no spreadsheet program "
    "opens it"_L1;
inline constexpr QLatin1StringView PackageNamesNoWorkbook = "its list _rels/.rels leads to no workbook"_L1;
inline constexpr QLatin1StringView PackageWorkbookMissing =
    "its list _rels/.rels leads to the workbook part \"%1\", which it does not hold"_L1;
inline constexpr QLatin1StringView PackageWorkbookUntyped =
    "its list of its parts' types, [Content_Types].xml, gives its workbook part \"%1\" no type"_L1;
inline constexpr QLatin1StringView PackageWorkbookMistyped =
    "its list of its parts' types, [Content_Types].xml, gives its workbook part \"%1\" the type \"%2\", "
    "which is not a workbook's"_L1;
// Reasons given with UpdateNotWorkbook for a package no spreadsheet program writes.
inline constexpr QLatin1StringView SheetsShareAPart =
    "its sheets \"%1\" and \"%2\" are stored in the same part"_L1;
inline constexpr QLatin1StringView SheetPastItsEnd =
    "the sheet \"%1\" holds a row or a cell past the last one a sheet can have"_L1;
inline constexpr QLatin1StringView SheetRowNotNumbered =
    "the sheet \"%1\" holds a row numbered with something other than a row number"_L1;
// "%2" the row.
inline constexpr QLatin1StringView SheetCellNotACell =
    "the sheet \"%1\" holds in row %2 a cell whose reference names no cell"_L1;
// "%2" the row, "%3" the cell its reference names.
inline constexpr QLatin1StringView SheetCellInAnotherRow =
    "the sheet \"%1\" holds in row %2 the cell %3 of another row"_L1;
// "%2" the row, "%3" the row before it (a row without its number is the one after that).
inline constexpr QLatin1StringView SheetRowTwice = "the sheet \"%1\" holds row %2 twice"_L1;
inline constexpr QLatin1StringView SheetRowsOutOfOrder = "the sheet \"%1\" holds row %2 after row %3"_L1;
// "%2" the cell, "%3" the cell before it in its row (a cell without its reference is the one
// after that).
inline constexpr QLatin1StringView SheetCellTwice = "the sheet \"%1\" holds the cell %2 twice"_L1;
inline constexpr QLatin1StringView SheetCellsOutOfOrder =
    "the sheet \"%1\" holds the cell %2 after the cell %3"_L1;
inline constexpr QLatin1StringView SheetColumnsNotColumns =
    "the sheet \"%1\" describes columns that no sheet has"_L1;
// "%2" the column's letters.
inline constexpr QLatin1StringView SheetColumnTwice = "the sheet \"%1\" describes the column %2 twice"_L1;
// Reasons given with UpdateNotWorkbook for a package that unpacks past what the update reads:
// a part ("%1") past "%2" MB, the parts together past "%1" MB, the file itself past "%1" MB.
inline constexpr QLatin1StringView PartExpandsTooFar = "%1 expands to more than %2 MB"_L1;
inline constexpr QLatin1StringView PartsExpandTooFar = "its parts expand to more than %1 MB"_L1;
inline constexpr QLatin1StringView FileTooLarge = "it is larger than %1 MB"_L1;
// A part that is there but does not unpack to what its header says ("%1"), and the reader's
// word for why ("%2": "CRC error", "Zlib error: ..."), where it has one.
inline constexpr QLatin1StringView PartUnreadable = "%1 could not be read"_L1;
inline constexpr QLatin1StringView PartUnreadableBecause = "%1 could not be read (%2)"_L1;
inline constexpr QLatin1StringView UpdateSaveFailed = "The workbook \"%1\" could not be saved: %2"_L1;
// A part the update copies as it lies whose data do not unpack to what its header says (a
// flipped bit, a cut): "%2" the part.
inline constexpr QLatin1StringView UpdatePartDamaged =
    "The workbook \"%1\" is damaged: its part \"%2\" does not unpack to what was saved in it, so the "
    "workbook was not updated.  Open it in your spreadsheet program to repair it, save it, and try "
    "again."_L1;

// Reasons given with UpdateNotWorkbook for a part that is not well-formed XML, as a package may
// hold it: "%1" the sheet's name or the part's, "%2" what is wrong (one of the Xml... texts
// below).
inline constexpr QLatin1StringView SheetNotXml = "the sheet \"%1\" is not well-formed XML: %2"_L1;
inline constexpr QLatin1StringView PartNotXml = "its part \"%1\" is not well-formed XML: %2"_L1;
// What is wrong: the XML reader's own words for it ("%1": "undefined entity", "duplicate
// attribute", "mismatched tag", ...) and where it met it.
inline constexpr QLatin1StringView XmlFaultAt = "%1 at line %2, column %3"_L1;
// "%1" the encoding the declaration names, "%2" the one the part is written in.
inline constexpr QLatin1StringView XmlDeclaresAnother = "it declares the encoding %1 but is written in %2"_L1;
inline constexpr QLatin1StringView XmlEncodingNotAllowed =
    "it declares the encoding %1, where a workbook's parts are written in UTF-8 or UTF-16"_L1;
inline constexpr QLatin1StringView XmlDocumentType =
    "it holds a document type declaration, which a workbook's parts may not hold"_L1;
// "%1" the byte where the half begins.
inline constexpr QLatin1StringView XmlHalfACharacter = "it holds half of a UTF-16 character at byte %1"_L1;
inline constexpr QLatin1StringView XmlCutCharacter = "it ends in the middle of a UTF-16 character"_L1;
inline constexpr QLatin1StringView XmlUnmarkedUtf16 =
    "it is written in UTF-16 but neither begins with the byte-order mark nor declares that encoding"_L1;
// "%1" the version the declaration gives.
inline constexpr QLatin1StringView XmlUnknownVersion =
    "its declaration gives the version \"%1\", which is no version of XML"_L1;

// A workbook that would take far more memory or work to update than any time-sheet book, or more
// memory than the computer has free: "%2" why, one of the reasons below ("%1" in them the
// sheet's name).
inline constexpr QLatin1StringView UpdateTooLarge =
    "The workbook \"%1\" is too large to be updated (%2), so it was not changed."_L1;
inline constexpr QLatin1StringView SheetTooLarge = "the sheet \"%1\" holds far more than any time sheet"_L1;
inline constexpr QLatin1StringView SharedStringsTooLarge =
    "its shared strings hold far more than those of any time-sheet workbook"_L1;
inline constexpr QLatin1StringView SheetsTooLargeTogether =
    "the sheets to update hold far more together than those of any time-sheet workbook"_L1;
inline constexpr QLatin1StringView PartTooLarge =
    "its part \"%1\" holds far more than that of any time-sheet workbook"_L1;
inline constexpr QLatin1StringView NotEnoughMemory = "there is not enough memory for it"_L1;

} // namespace workbook::msg
