#pragma once

#include <QLatin1StringView>

// Message texts of the club, captain and dog records, each written once so the code and
// its tests share them. Line breaks inside a box are "\n".
namespace msg::records {

using namespace Qt::Literals::StringLiterals;

// Import from another database file
inline constexpr QLatin1StringView ImportCaption = "Import"_L1;
inline constexpr QLatin1StringView ImportFrame = "Import Data From Another Database"_L1;
inline constexpr QLatin1StringView ImportFileLabel = "Database File Name:"_L1;
inline constexpr QLatin1StringView NotSelected = "Not Selected"_L1;
inline constexpr QLatin1StringView ImportFilter = "Database Files (*.hxd)|*.hxd"_L1;
inline constexpr QLatin1StringView CannotImportMaster =
    "You cannot import from Heatsmith's Master database."_L1;
inline constexpr QLatin1StringView BadFileFormat = "Bad file format."_L1;
inline constexpr QLatin1StringView NotCompatible =
    "The file you chose is not a compatible database format."_L1;
inline constexpr QLatin1StringView MustSelectFile = "You must select a compatible database file."_L1;
inline constexpr QLatin1StringView NothingImported =
    "No new records where found to import.  One reason might be that your\n"
    "current database is the same as the database you imported from."_L1;
inline constexpr QLatin1StringView ImportSucceeded = "Import competed successfully.\n"_L1;
inline constexpr QLatin1StringView OneRecordImported = " record was imported."_L1;
inline constexpr QLatin1StringView RecordsImported = " records were imported."_L1;
inline constexpr QLatin1StringView ImportFailed =
    "There was an unexpected error during to import procss.\nThe data was not successfully imported."_L1;

} // namespace msg::records
