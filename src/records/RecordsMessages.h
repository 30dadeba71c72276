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
// The chosen file failed as it was read: its own fault, told as that file's, so that no one
// restores a backup over Heatsmith's own database, which is sound. "%1" is the chosen file, "%2"
// what was reported. A damaged page:
inline constexpr QLatin1StringView SourceDamaged =
    "The file you chose is damaged:\n%1\n\nThe database reported:\n\n%2\n\n"
    "Nothing was imported. Heatsmith's own database is not affected."_L1;
// A read its disk failed (a memory stick pulled out, a failing disk), at Browse or at Import:
inline constexpr QLatin1StringView SourceUnreadable =
    "The file you chose could not be read:\n%1\n\nThe system reported:\n\n%2\n\n"
    "Nothing was imported. Heatsmith's own database is not affected."_L1;
// Another program holds it locked (a club's database open in a database tool that is writing it or
// holds it in exclusive locking mode), at Browse or at Import: a database all the same, in use.
inline constexpr QLatin1StringView SourceInUse =
    "The file you chose is in use by another program, which holds it locked:\n%1\n\n"
    "Please try again once that program has let it go.\n\n"
    "Nothing was imported. Heatsmith's own database is not affected."_L1;
// Anything else it met (a table gone since it was chosen):
inline constexpr QLatin1StringView SourceFailed =
    "The file you chose could not be imported from:\n%1\n\nThe database reported:\n\n%2\n\n"
    "Nothing was imported. Heatsmith's own database is not affected."_L1;

} // namespace msg::records
