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
// reason (one of those below), which says what happened and what to do.
inline constexpr QLatin1StringView LeftAlone = "The sheet %1 was not updated: %2."_L1;
// Reasons: a race is told by its number and opponent as the sheet shows them ("%1", "%2").
// In a list of two days' races the number says its day: "5 of day 2".
inline constexpr QLatin1StringView RaceOfDay = "%1 of day %2"_L1;
// The schedule was made again and the pair of teams meets fewer times now: the race was their
// meeting "%3" (in running order, over both days of a class run over two) and they meet "%4" now
// (Once, Twice or Times).
inline constexpr QLatin1StringView MeetingGone =
    "race %1 against %2 was meeting %3 of these two teams, and the schedule was made again with them "
    "meeting %4, so that race is gone; move its results off the sheet by hand, then update the sheet"_L1;
inline constexpr QLatin1StringView Once = "once"_L1;
inline constexpr QLatin1StringView Twice = "twice"_L1;
inline constexpr QLatin1StringView Times = "%1 times"_L1;
// The race was taken out of the schedule, and no race made anew in its place.
inline constexpr QLatin1StringView RaceTakenOut =
    "race %1 against %2 was taken out of the schedule, and no race was made in its place; move its "
    "results off the sheet by hand, then update the sheet"_L1;
// The schedule was made again without any race of the pair.
inline constexpr QLatin1StringView PairNoLongerMeets =
    "race %1 against %2 is gone: the schedule was made again and these two teams no longer race each "
    "other; move its results off the sheet by hand, then update the sheet"_L1;
// A round-robin race typed against a team ("%2") whose entry was deleted since, the schedule made
// again without it: a team deleted and entered again is a new entry, so its races are not the typed
// ones.
inline constexpr QLatin1StringView OpponentNotEntered =
    "race %1 against %2 is gone: %2 is no longer entered (a team deleted and entered again is a new "
    "entry, whose results do not follow it by themselves); move its results off the sheet by hand, "
    "then update the sheet"_L1;
// The race went to the next day's schedule ("%3" its event) when this day's was made again, and the
// next day's has not been made since.
inline constexpr QLatin1StringView NextDayNotMade =
    "race %1 against %2 went to the next day's races when the schedule was made again, and the "
    "schedule of event %3 has not been made since; make it, then update the sheet"_L1;
// The lanes of the race the block was written for were changed by hand since: it runs against "%3"
// now.
inline constexpr QLatin1StringView LaneChanged =
    "race %1 against %2 is now against %3: its lanes were changed since the sheet was written; put them "
    "back, or move its results by hand, then update the sheet"_L1;
// The race the block was written for ("%3" now, "%4" against "%5") no longer has this team in it:
// its lanes were changed by hand.
inline constexpr QLatin1StringView NoLongerRunsIn =
    "race %1 against %2 is now race %3, %4 against %5, which this team no longer runs in: its lanes were "
    "changed since the sheet was written; put them back, or move its results by hand, then update the "
    "sheet"_L1;
// A club or team renamed and the schedule not made again since: the schedule still shows the team
// now called "%3" by the name it had ("%4").
inline constexpr QLatin1StringView ScheduleNotMadeAgain =
    "race %1 against %2 cannot be placed: the schedule still names %3 by its old name, %4; make the "
    "schedule again, then update the sheet"_L1;
// The race the block was written for is one this database made, and it is in no schedule of the
// database, nor is what became of it.
inline constexpr QLatin1StringView RaceNotKept =
    "race %1 against %2 is in no schedule this database holds, nor is what became of it (taken out of "
    "the database by another program); re-create the sheet, or move its results by hand"_L1;
// The block's mark names a race this database never made: the sheet was written from a copy of the
// database used apart, or from this one after the backup it was since restored from.
inline constexpr QLatin1StringView NotFromThisDatabase =
    "race %1 against %2 cannot be placed: its mark names a race this database never made (the sheet was "
    "written from another copy of the database, or after the backup it was restored from); update it "
    "with the database it was written from, or re-create the sheet, or move its results by hand"_L1;
// What the database recorded of the race's fate goes round in a circle, or leads to a race it does
// not hold: the record was damaged (mended by hand, or by another program).
inline constexpr QLatin1StringView RecordDamaged =
    "race %1 against %2 cannot be placed: this database's record of what became of its race is damaged "
    "(it goes round in a circle, or leads to a race the database does not hold); re-create the sheet, "
    "or move its results by hand"_L1;
// A bracket race against an entry still to be decided: the schedule was made again, and a race that
// decides who runs in it was made again as another race (or is gone), so this race is gone too.
inline constexpr QLatin1StringView DecidingRaceGone =
    "race %1 against %2 is gone: the schedule was made again, and a race that decides who runs in it is "
    "not the race it was; move its results off the sheet by hand, then update the sheet"_L1;
// The host wrote a team ("%2") over an opponent still to be decided ("%3"), and that team cannot run
// in the race ("%4") as the schedule stands now.
// The host wrote a team ("%2") over an opponent still to be decided ("%3") of a race ("%4") whose
// bracket the schedule holds twice (the first day made again with its split dialog closed, the next
// day still holding the races an earlier split carried): which race decides it cannot be told.
inline constexpr QLatin1StringView NameCannotBeTold =
    "race %1 against %2 cannot be placed: the schedule holds the bracket of race %4 twice (the first "
    "day made again with its split dialog closed), so whether %2, written over %3, can run in it cannot "
    "be told; make the schedule again with its split, then update the sheet"_L1;
inline constexpr QLatin1StringView NameCannotRun =
    "race %1 against %2 cannot be placed: %2, written over %3, cannot run in race %4 as the schedule "
    "stands now; correct the name, or move its results by hand, then update the sheet"_L1;
// The master could not be brought up to date when the program opened it (its disk full, say), so
// it keeps no race ids and no record of what became of a race.
inline constexpr QLatin1StringView IdsNotKept =
    "race %1 against %2 cannot be placed: the database could not be brought up to date when Heatsmith "
    "opened it, so it keeps no record of which race is which; make room on its disk, start Heatsmith "
    "again, then update the sheet"_L1;
// A block that no longer shows the number and opponent its race was written with ("%3", "%4"): typed
// over since, so the hidden mark and the block disagree.
inline constexpr QLatin1StringView NumberTypedOver =
    "race %1 against %2 was written as race %3 against %4, and the block and its hidden mark no longer "
    "agree (its number or opponent typed over, or the mark moved from another block), so which race its "
    "results are cannot be told; put them back as they were written, then update the sheet"_L1;
// A block without a mark of this release, in a database that holds no record of the races as they
// stood before this release first opened it (a sheet of an earlier release, or marks overwritten).
inline constexpr QLatin1StringView EarlierRelease =
    "race %1 against %2 cannot be placed: its block carries no mark of which race it is (the sheet was "
    "written by an earlier release of Heatsmith, or its hidden marks were overwritten), and this "
    "database holds no record of the races as they stood before; re-create the sheet, or move its "
    "results by hand"_L1;
// Such a sheet that no longer shows its races as they stood when this release first opened the
// database: the block in row "%3" shows another race.
inline constexpr QLatin1StringView EarlierReleaseChanged =
    "race %1 against %2 cannot be placed: its block carries no mark of which race it is (the sheet was "
    "written by an earlier release of Heatsmith, or its hidden marks were overwritten), and the sheet no "
    "longer shows its races as they stood when this release first opened the database (row %3 shows "
    "another), so which race each block is cannot be told; re-create the sheet, or move its results by "
    "hand"_L1;
// Such a sheet whose block in row "%3" differs from that record only by a name ("%4") where the
// record holds an entry still to be decided ("%5"): the host may have written the winner there, or
// the sheet may show an older race; without a mark nothing tells which.
inline constexpr QLatin1StringView EarlierReleaseNameWritten =
    "race %1 against %2 cannot be placed: its block carries no mark of which race it is (the sheet was "
    "written by an earlier release of Heatsmith, or its hidden marks were overwritten), and row %3 shows "
    "%4 where its race had %5 when this release first opened the database, so whether %4 was written "
    "there by hand or the sheet shows an older race cannot be told; if it was written by hand, write %5 "
    "there again, then update the sheet"_L1;
// Two typed blocks ("%1" against "%2", "%3" against "%4") that would come under one race ("%5").
inline constexpr QLatin1StringView TwoBlocksOneRace =
    "race %1 against %2 and race %3 against %4 would both come under race %5; move one of them by hand, "
    "then update the sheet"_L1;
// The same race shown by two typed blocks of the sheet ("%3", "%4" their rows): one was copied over
// the other.
inline constexpr QLatin1StringView RaceShownTwice =
    "it shows race %1 against %2 twice, in rows %3 and %4; clear the copy, then update the sheet"_L1;
// The visible columns of a block of another division's sheet pasted over one of this sheet: the
// opponent shown ("%2") races in another division ("%3", its long name).
inline constexpr QLatin1StringView CopiedFromOtherDivision =
    "race %1 against %2 was copied from another division's sheet: %2 races in %3; move it back by hand, "
    "then update the sheet"_L1;
inline constexpr QLatin1StringView NoBlockForRace =
    "race %1 against %2 would move past the sheet's last race block; re-create the sheet, or move its "
    "results by hand"_L1;
inline constexpr QLatin1StringView ResultsUnderNoRace =
    "results typed in rows %1 to %2 under no race would come under race %3; move them by hand, then "
    "update the sheet"_L1;
inline constexpr QLatin1StringView FormulaTyped =
    "a formula is typed in %1; type its value in its place, then update the sheet"_L1;
inline constexpr QLatin1StringView RowsMoved =
    "rows were inserted or deleted (the race blocks are not where the sheet puts them); re-create it, or "
    "move the results by hand"_L1;
inline constexpr QLatin1StringView HeatRowsSorted =
    "the heat rows %1 to %2 were put in another order (sorted): their heat numbers no longer run 1 to 5; "
    "put them back in order, then update the sheet"_L1;
// The races a sheet holds were written for another team ("%1" its race name): its name was
// swapped with another sheet's, or a block was copied from that team's sheet.
inline constexpr QLatin1StringView SheetOfOtherTeam =
    "its races were written for another team, %1; give the sheets back their names, or re-create it"_L1;
inline constexpr QLatin1StringView TypedOnOtherSheet =
    "race %1 against %2 was copied from the sheet of %3; move it back by hand, then update the sheet"_L1;
// The races a sheet holds were written for a team ("%1") whose entry was deleted since: a team
// deleted and added again is a new entry, whose races the sheet cannot take by itself.
inline constexpr QLatin1StringView SheetTeamNotEntered =
    "its races were written for %1, a team no longer entered (a team deleted and entered again is a "
    "new entry, whose results do not follow it by themselves); re-create it, or move the results by "
    "hand"_L1;
// In a book made before blocks named their team: a race against the sheet's own team.
inline constexpr QLatin1StringView OwnTeamAsOpponent =
    "race %1 is against %2, the team of this sheet, so the sheet holds another team's races; give the "
    "sheets back their names, or re-create it"_L1;
// A race row holding a text longer than any race number or opponent can be ("%1" its row).
inline constexpr QLatin1StringView TextTooLong =
    "row %1 holds a text longer than any race number or opponent where its race is shown; shorten it, "
    "then update the sheet"_L1;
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
