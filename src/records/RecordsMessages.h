#pragma once

// Message texts of the club, captain and dog records, each written once so the code and
// its tests share them. Line breaks inside a box are "\n".
namespace msg::records {

// Import from another database file
inline constexpr const char* ImportCaption = "Import";
inline constexpr const char* ImportFrame = "Import Data From Another Database";
inline constexpr const char* ImportFileLabel = "Database File Name:";
inline constexpr const char* NotSelected = "Not Selected";
inline constexpr const char* ImportFilter = "Database Files (*.hxd)|*.hxd";
inline constexpr const char* CannotImportMaster = "You cannot import from Heatsmith's Master database.";
inline constexpr const char* BadFileFormat = "Bad file format.";
inline constexpr const char* NotCompatible = "The file you chose is not a compatible database format.";
inline constexpr const char* MustSelectFile = "You must select a compatible database file.";
inline constexpr const char* NothingImported =
    "No new records where found to import.  One reason might be that your\n"
    "current database is the same as the database you imported from.";
inline constexpr const char* ImportSucceeded = "Import competed successfully.\n";
inline constexpr const char* OneRecordImported = " record was imported.";
inline constexpr const char* RecordsImported = " records were imported.";
inline constexpr const char* ImportFailed =
    "There was an unexpected error during to import procss.\nThe data was not successfully imported.";

} // namespace msg::records
