#pragma once

#include <QLatin1StringView>

// The time-sheet subsystem's message texts, each written once so the code and its tests share
// them. Line breaks inside a box are "\n".
namespace timesheets::msg {

using namespace Qt::Literals::StringLiterals;

// Saving workbooks
inline constexpr QLatin1StringView SaveFailed =
    "There was an error saving the file.  It might be in use or\n"
    "the drive might be write protected.  Please choose a different\n"
    "file name or location."_L1;
inline constexpr QLatin1StringView AutoSaveFailed =
    "Heatsmith could not automatically save the file.\n"
    "It might be in use or the drive might be write protected.  Please\n"
    "choose a different file name or location."_L1;
// The name an automatic save gives the book it replaces: the book's name and the date and time.
inline constexpr QLatin1StringView KeptCopyName = "%1 (replaced %2)"_L1;
// After the few kept copies a box names: how many more there are (%1) and in which folder (%2).
inline constexpr QLatin1StringView KeptCopiesMore = "and %1 more in %2"_L1;
inline constexpr QLatin1StringView KeepCopyFailed =
    "The workbook %1 could not be kept as %2 before it was replaced."_L1;
inline constexpr QLatin1StringView WorkbookFilter = "Excel Files (*.xlsx)|*.xlsx"_L1;
inline constexpr QLatin1StringView WorkbookExtension = "xlsx"_L1;
inline constexpr QLatin1StringView NoWorkbook = "Object variable or With block variable not set"_L1;

// Reading a team's sheet data; %1 is the event or team number.
inline constexpr QLatin1StringView NoSheetEvent = "Event %1 is not in the database."_L1;
inline constexpr QLatin1StringView NoSheetTeam =
    "Team %1 is not in the database, or its captain or club is missing."_L1;

// Progress dialog
inline constexpr QLatin1StringView ProgressCaption = "Creating Timesheets"_L1;
inline constexpr QLatin1StringView DivisionProgress = "Division Progress:"_L1;
inline constexpr QLatin1StringView OverallProgress = "Overall Progress:"_L1;
inline constexpr QLatin1StringView Cancel = "Cancel"_L1;
inline constexpr QLatin1StringView CancelTip = "Click to cancel the creation of time sheets."_L1;

// End of a run or update in which some teams had more races than their sheets hold; a line
// per team follows.
inline constexpr QLatin1StringView CutRacesIntro =
    "Some teams have more races than their time sheets can hold. Only the races that fit were\n"
    "written; write the others by hand:"_L1;

} // namespace timesheets::msg
