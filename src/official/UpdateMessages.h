#pragma once

#include <QLatin1StringView>

// The Update Time Sheets window's texts, each written once so the code and its tests share them.
// Line breaks inside a box are "\n".
namespace official::msg {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView UpdateCaption = "Update Time Sheets"_L1;
inline constexpr QLatin1StringView UpdateFrame = "Select an Event Number"_L1;
inline constexpr QLatin1StringView EventTip = "Click to select an event number from the drop down list."_L1;
inline constexpr QLatin1StringView ShowAllEvents = "Show All Events"_L1;
inline constexpr QLatin1StringView ShowPastTip = "Click to show past events."_L1;
inline constexpr QLatin1StringView HidePastTip = "Click to hide past events."_L1;
inline constexpr QLatin1StringView SelectDivision = "Select Division"_L1;
inline constexpr QLatin1StringView SelectTeams = "Select Team(s)"_L1;
inline constexpr QLatin1StringView FileToUpdate = "File To Update:"_L1;
inline constexpr QLatin1StringView Update = "Update"_L1;
inline constexpr QLatin1StringView UpdateNotice =
    "Only enhanced and official time sheets that have been created by Heatsmith can be updated.  The "
    "update will not delete any data that has been entered into the sheets (ie: times, wins/losses).  The "
    "update process will only update basic team information from the database (ie: races, dog info, ect.).  "
    "The update will not reformat a time sheet (ie: adding a second page, adding color, ect).  If you need "
    "to "
    "reformat time sheets you must re-create them, not update them."_L1;
inline constexpr QLatin1StringView WorkbookFilter =
    "Excel Files (*.xlsx *.xlsm)|*.xlsx;*.xlsm|All Files (*.*)|*"_L1;

inline constexpr QLatin1StringView NoDivisions = "This tournament has no divisions."_L1;
inline constexpr QLatin1StringView NoTeams = "This division has no teams."_L1;
inline constexpr QLatin1StringView MustSelectEvent = "You must select an event number."_L1;
inline constexpr QLatin1StringView MustSelectDivision = "You must select a division."_L1;
inline constexpr QLatin1StringView MustSelectTeam = "You must select a team."_L1;
inline constexpr QLatin1StringView MustSelectFile = "You must select a file to update."_L1;

inline constexpr QLatin1StringView OpeningWorkbook = "Opening Workbook"_L1;
inline constexpr QLatin1StringView Initializing = "Initializing..."_L1;
inline constexpr QLatin1StringView CreatingSheet = "Creating Sheet: "_L1;
inline constexpr QLatin1StringView SavingWorkbook = "Saving Workbook"_L1;
inline constexpr QLatin1StringView UpdatingOfficial = "Updating Official Time Sheets"_L1;
inline constexpr QLatin1StringView UpdatingEnhanced = "Updating Enhanced Time Sheets"_L1;

inline constexpr QLatin1StringView NoValidSheets =
    "The file you selected does not contain any valid\ntimesheets.  Please select another file."_L1;
inline constexpr QLatin1StringView InvalidFormat =
    "Invalid time sheet format.  Only enhanced or official sheets\ncreated by heatsmith can be updated."_L1;
inline constexpr QLatin1StringView SheetNotFound = "The sheet \"%1\" could not be found."_L1;
// Our own: a chosen team deleted since the list was filled ("%1" its name).
inline constexpr QLatin1StringView TeamGone =
    "The team \"%1\" is no longer in the database, so its sheet was not updated."_L1;
inline constexpr QLatin1StringView SheetOfOtherKind =
    "The sheet \"%1\" is not an %2 time sheet and was not updated."_L1;
inline constexpr QLatin1StringView KindOfficial = "official"_L1;
inline constexpr QLatin1StringView KindEnhanced = "enhanced"_L1;
inline constexpr QLatin1StringView ForeignPassword =
    "The sheet \"%1\" is protected with a password Heatsmith does not know, so the workbook was not "
    "updated.  Remove the sheet's password and try again."_L1;
inline constexpr QLatin1StringView UpdateCancelled = "Time sheets update cancelled."_L1;
inline constexpr QLatin1StringView NoTeamsInFile =
    "The file you selected does not contain any of the teams\nyou selected to update.  Make sure you have "
    "chosen the\ncorrect division or file to update."_L1;
inline constexpr QLatin1StringView UpdatedSuccessfully = "Time sheets updated successfully."_L1;
inline constexpr QLatin1StringView SomeTeamsMissing = "Some of the teams you selected for update could not "
                                                      "be\nfound in the file you selected.  This could have "
                                                      "if any\nof the sheet names have been changed."_L1;
// A sheet the update cannot rewrite without moving typed results away from their race is left
// as it was; the run ends with one warning holding this line for each such sheet, with its
// reason (one of those below).
inline constexpr QLatin1StringView LeftAlone =
    "The sheet %1 was not updated: %2; re-create it or move the results by hand."_L1;
// Reasons: a race is told by its number and opponent as the sheet shows them ("%1", "%2").
// In a list of two days' races the number says its day: "5 of day 2".
inline constexpr QLatin1StringView RaceOfDay = "%1 of day %2"_L1;
inline constexpr QLatin1StringView RaceGone = "race %1 against %2 is no longer in the schedule"_L1;
inline constexpr QLatin1StringView MeetingsChanged =
    "race %1 against %2 cannot be placed: the team's number of races against %2 changed"_L1;
inline constexpr QLatin1StringView RaceAmbiguous =
    "race %1 against %2 cannot be told apart from the team's other races against %2"_L1;
// A bracket race written against one team, which no longer runs in it: it is against "%3" now.
inline constexpr QLatin1StringView BracketReseeded =
    "race %1 against %2 cannot be placed: its bracket race is now against %3"_L1;
// A pair that meets more than once that day, whose block is named by its lane and meeting as one
// race ("%3") and by its place among the pair's races as another ("%4"): a corrected seeding, a
// changed number of rounds and races traded by hand each make this, so which result is which
// cannot be told.
inline constexpr QLatin1StringView LanesCannotTell =
    "race %1 against %2 cannot be placed: the team meets %2 more than once that day, and by its lane "
    "it is race %3 now while by its order among those races it is race %4 (a corrected seeding, a "
    "changed number of rounds and races traded by hand all do this), so which result is which cannot "
    "be told"_L1;
// A pair that meets more than once that day whose races were moved among themselves: another of
// its blocks ("%3", in row "%4") is one race by its lane ("%5") and another by its order ("%6"),
// so neither tells the typed block's race for sure.
inline constexpr QLatin1StringView MeetingsReordered =
    "race %1 against %2 cannot be placed: the team meets %2 more than once that day, and its race %3 "
    "(row %4) is %5 by its lane but %6 by its order, so the order of these races changed and which "
    "result is which cannot be told"_L1;
// A listed race and a meeting the list no longer has, as MeetingsReordered names them.
inline constexpr QLatin1StringView RaceNamed = "race %1"_L1;
inline constexpr QLatin1StringView NoRace = "no race"_L1;
// In a book without race marks: by the number and opponent shown one race ("%3"), by its place
// among the team's races against that opponent another ("%4").
inline constexpr QLatin1StringView NumberAndOrderDisagree =
    "race %1 against %2 cannot be placed: by its number it is race %3 now, but by its order among the "
    "team's races against %2 it is race %4, so which is its race cannot be told"_L1;
// A block of a sheet written before races were marked, whose team races on two days: where its
// numbers do not part the days, which day's race it is cannot be told.
inline constexpr QLatin1StringView DayNotShown =
    "race %1 against %2 cannot be placed: the team races on two days, and the sheet, written before "
    "its races were marked, does not show which day's race this is"_L1;
// The race a block would go under ("%3") is still shown by another block of the sheet ("%4" its
// row), which is not placed elsewhere for sure: which of the two is gone cannot be told.
inline constexpr QLatin1StringView RaceStillShown =
    "race %1 against %2 cannot be placed: it would come under race %3, which row %4 still shows, so "
    "which of the two races is gone cannot be told"_L1;
// Two typed blocks ("%1" against "%2", "%3" against "%4") that would come under one race ("%5").
inline constexpr QLatin1StringView TwoBlocksOneRace =
    "race %1 against %2 and race %3 against %4 would both come under race %5"_L1;
// A club or team renamed and the schedule not made again since: the schedule still shows the team
// now called "%3" by the name it had ("%4").
inline constexpr QLatin1StringView ScheduleNotMadeAgain =
    "race %1 against %2 cannot be placed: the schedule still names %3 by its old name, %4; make the "
    "schedule again, then update the sheet"_L1;
// A block known by name alone (a sheet written before blocks named teams by number) whose race the
// schedule lists against a name ("%3") no team entered has now: renamed or withdrawn since.
inline constexpr QLatin1StringView ScheduleStillNames =
    "race %1 against %2 cannot be placed: the schedule still names %3, a name no team entered has now "
    "(renamed or withdrawn since), and the sheet was written before it named teams by number; make the "
    "schedule again, then update the sheet"_L1;
// A bracket race of a sheet written before races were marked, whose number no longer names it: a
// bracket renumbered and one reseeded cannot be told apart.
inline constexpr QLatin1StringView BracketNotMarked =
    "race %1 against %2 cannot be placed: the sheet was written before its races were marked, and a "
    "bracket race renumbered or reseeded since cannot be told apart"_L1;
// A block whose race mark names its opponent by name alone (a sheet written before the marks held
// team numbers), a name no team entered now has: renamed or withdrawn since.
inline constexpr QLatin1StringView OpponentNameNotEntered =
    "race %1 against %2 cannot be placed: no team entered now is named %2, and the sheet was written "
    "before it named teams by number, so it cannot tell which team that is now; if %2 was renamed, "
    "give it that name again, make the schedule again and update this sheet, then rename it"_L1;
// A bracket race of a sheet written before its races were fully marked, showing a team ("%2")
// where the schedule has a lane still to be decided ("%3"): written over it by hand, or the
// program's before the bracket changed, cannot be told apart.
inline constexpr QLatin1StringView HandOrBracketChanged =
    "race %1 against %2 cannot be placed: its bracket race is now against %3, and the sheet, written "
    "before its races were marked, cannot tell whether %2 was written over that by hand or the bracket "
    "changed since"_L1;
// A bracket race the schedule still holds, without the sheet's team since its seeding or a winner
// changed: "%3" its number now, "%4" and "%5" its lanes.
inline constexpr QLatin1StringView LeftBracketRace =
    "race %1 against %2 cannot be placed: the team no longer runs in that bracket race, which is now "
    "race %3, %4 against %5"_L1;
// A round-robin race typed against a team ("%2") whose entry was deleted since: a team deleted and
// entered again is a new entry, so its races are not the typed ones. "%3": the team the race of
// that number now runs against.
inline constexpr QLatin1StringView OpponentNotEntered =
    "race %1 against %2 cannot be placed: %2 is no longer entered (a team deleted and entered again "
    "is a new entry, whose results do not follow it by themselves)"_L1;
inline constexpr QLatin1StringView OpponentEnteredAgain =
    "race %1 against %2 cannot be placed: %2 is no longer entered, and race %1 is now against %3 (a "
    "team deleted and entered again is a new entry, whose results do not follow it by themselves)"_L1;
// The same race (number and opponent) shown by two blocks of the sheet ("%3", "%4" their rows):
// one was pasted over the other.
inline constexpr QLatin1StringView RaceShownTwice = "it shows race %1 against %2 twice, in rows %3 and %4"_L1;
// The visible columns of a block of another division's sheet pasted over one of this sheet: the
// opponent shown ("%2") races in another division ("%3", its long name).
inline constexpr QLatin1StringView CopiedFromOtherDivision =
    "race %1 against %2 was copied from another division's sheet: %2 races in %3"_L1;
inline constexpr QLatin1StringView NoBlockForRace =
    "race %1 against %2 would move past the sheet's last race block"_L1;
inline constexpr QLatin1StringView ResultsUnderNoRace =
    "results typed in rows %1 to %2 under no race would come under race %3"_L1;
inline constexpr QLatin1StringView FormulaTyped = "a formula is typed in %1"_L1;
inline constexpr QLatin1StringView RowsMoved =
    "rows were inserted or deleted (the race blocks are not where the sheet puts them)"_L1;
inline constexpr QLatin1StringView HeatRowsSorted =
    "the heat rows %1 to %2 were put in another order (sorted): their heat numbers no longer run 1 to 5"_L1;
// The races a sheet holds were written for another team ("%1" its race name): its name was
// swapped with another sheet's, or a block was copied from that team's sheet.
inline constexpr QLatin1StringView SheetOfOtherTeam = "its races were written for another team, %1"_L1;
inline constexpr QLatin1StringView TypedOnOtherSheet =
    "race %1 against %2 was copied from the sheet of %3"_L1;
// The races a sheet holds were written for a team ("%1") whose entry was deleted since: a team
// deleted and added again is a new entry, whose races the sheet cannot take by itself.
inline constexpr QLatin1StringView SheetTeamNotEntered =
    "its races were written for %1, a team no longer entered (a team deleted and entered again is a "
    "new entry, whose results do not follow it by themselves)"_L1;
// In a book made before blocks named their team: a race against the sheet's own team.
inline constexpr QLatin1StringView OwnTeamAsOpponent =
    "race %1 is against %2, the team of this sheet, so the sheet holds another team's races"_L1;
// A race row holding a text longer than any race number or opponent can be ("%1" its row).
inline constexpr QLatin1StringView TextTooLong =
    "row %1 holds a text longer than any race number or opponent where its race is shown"_L1;
// Our own: a chosen team the book shows nowhere, neither as a sheet's team nor as an opponent.
inline constexpr QLatin1StringView NoSheetForTeam =
    "The workbook has no sheet for the team \"%1\": it was entered or placed in this division after the "
    "workbook was made.  File > Create > Time Sheets makes its sheet."_L1;
// A copy of a chosen team's sheet ("%1", the sheet "%2" copied inside the book) holding typed
// results: the update reads and writes only the team's own sheet, so they stay where they are.
inline constexpr QLatin1StringView CopyNotRead =
    "The sheet %1 was not read: it is a copy of the sheet %2 and holds typed results, which the update "
    "does not read; copy them to %2 by hand."_L1;
inline constexpr QLatin1StringView NeedSecondPage =
    "These sheets were updated, but their races no longer fit on one page and an update does not add a "
    "second page:\n%1\nRe-create these time sheets to print every race."_L1;

} // namespace official::msg
