/*
 * Holds every user-visible text of the time-sheet creation window, its creation runs and the Color
 * Settings dialog as Latin-1 string views. Each text becomes a QString only where code converts
 * it, for example when unplacedTeamsText starts from UnplacedTeamsIntro. The texts are grouped by
 * the window that shows them. A text that is split across several literals is joined by the
 * language into one literal before _L1 applies.
 */
#pragma once

#include <QLatin1StringView>

// Texts of the Create Time Sheets window, its runs and the Color Settings dialog, each written
// once so the code and its tests share them. Line breaks inside a box are "\n".
namespace timesheets::msg {

using namespace Qt::Literals::StringLiterals;

// Create Time Sheets window
inline constexpr QLatin1StringView CreateCaption = "Create Time Sheets"_L1;
inline constexpr QLatin1StringView SelectEventTitle = "Select An Event Number"_L1;
inline constexpr QLatin1StringView EventTip = "Click to select an event number from the drop down list."_L1;
inline constexpr QLatin1StringView ShowAllCaption = "Show All Events"_L1;
inline constexpr QLatin1StringView ShowPastTip = "Click to show past events."_L1;
// Worded as the opposite of ShowPastTip, for the same Show All Events check box.
inline constexpr QLatin1StringView HidePastTip = "Click to hide past events."_L1;
inline constexpr QLatin1StringView SheetTypeTitle = "Sheet Type"_L1;
inline constexpr QLatin1StringView OfficialCaption = "Standard Official VARO Time Sheets"_L1;
inline constexpr QLatin1StringView OfficialTip =
    "Click if you want to create only standard VARO time sheets."_L1;
inline constexpr QLatin1StringView EnhancedCaption = "Enhanced Unofficial Time Sheets"_L1;
inline constexpr QLatin1StringView EnhancedTip = "Click if you want to create only enhanced time sheets."_L1;
inline constexpr QLatin1StringView BothCaption = "Both Official and Enhanced"_L1;
inline constexpr QLatin1StringView BothTip =
    "Click if you want to create both standard and enhanced time sheets."_L1;
inline constexpr QLatin1StringView OptionsTitle = "Options"_L1;
inline constexpr QLatin1StringView NoColorCaption = "Do Not Use Color In Sheets"_L1;
inline constexpr QLatin1StringView NoColorTip =
    "Check this box if you want to create black/white sheets with no color."_L1;
inline constexpr QLatin1StringView SettingsCaption = "Settings"_L1;
inline constexpr QLatin1StringView ColorSettingsTip =
    "Click to change the color bands that appear at the top of each division's time sheets."_L1;
inline constexpr QLatin1StringView NoFreezeCaption = "Do Not Freeze Sheet Panes"_L1;
inline constexpr QLatin1StringView NoFreezeTip =
    "Check this box if you do not want the top portion of each sheet to be frozen (not scrolling)."_L1;
inline constexpr QLatin1StringView AutoSaveCaption = "Auto Save Time Sheets"_L1;
inline constexpr QLatin1StringView AutoSaveTip =
    "Check this box if you want to auto save the sheets in a folder of your choice."_L1;
inline constexpr QLatin1StringView AutoSaveSettingsTip =
    "Click to change the auto save location and file name."_L1;
inline constexpr QLatin1StringView CreateButtonCaption = "Create Time Sheets"_L1;
inline constexpr QLatin1StringView CreateButtonTip = "Click to begin creating time sheets."_L1;

// Shown when creation starts with no event number chosen.
inline constexpr QLatin1StringView MustSelectEvent = "You must select an event number."_L1;
// The four pieces join into one literal, and each piece but the last ends in "\n", so the box
// shows four lines; the double spaces after each sentence are part of the text.
inline constexpr QLatin1StringView CreateNotice =
    "Heatsmith is now going to create VARO time sheets for each team entered\n"
    "in your tournament.  This may take several minutes depending on the speed of your computer\n"
    "and the number of teams.  If you are not using the auto save feature you will be prompted\n"
    "to specify a file name and location to save each Microsoft Excel Workbook."_L1;

// Creation runs
inline constexpr QLatin1StringView CreatingEnhanced = "Creating Enhanced Time Sheets"_L1;
inline constexpr QLatin1StringView CreatingOfficial = "Creating Official Time Sheets"_L1;
// bookCaption returns this as the caption of an event's single book, and also of a book whose
// class code is outside 0 to 3, where the save suffix is empty.
inline constexpr QLatin1StringView Initializing = "Initiallizing"_L1;
inline constexpr QLatin1StringView InitializingWorkbook = "Initiallizing Workbook"_L1;
// Ends with a space so that the sheet's name can be appended straight after it.
inline constexpr QLatin1StringView CreatingSheet = "Creating Sheet: "_L1;
inline constexpr QLatin1StringView SavingWorkbook = "Saving Workbook"_L1;
inline constexpr QLatin1StringView SheetTypeEnhanced = "Enhanced"_L1;
inline constexpr QLatin1StringView SheetTypeOfficial = "Official"_L1;
// A run that is canceled shows this text instead of RunSucceeded.
inline constexpr QLatin1StringView RunCanceled = "The creating of timesheets has been canceled."_L1;
inline constexpr QLatin1StringView RunSucceeded = "Time sheets created successfully."_L1;
// After the success text, a line per kept copy follows (a few, then how many more and where).
inline constexpr QLatin1StringView KeptCopiesIntro =
    "Workbooks of the same names were already in the auto save folder; they were kept as:"_L1;
// Used when a run ends with nothing saved, so none of the sheets it made are kept.
inline constexpr QLatin1StringView NoWorkbookSaved =
    "No workbook was saved, so the time sheets just made were not kept."_L1;
// In per-division mode GetDivs lists only divisions that have teams, so this case appears as an
// empty book list.
inline constexpr QLatin1StringView NoDivisionsWithTeams =
    "No time sheets were made: the event has no divisions with teams."_L1;
// A line per team follows: its alias, class and division.
inline constexpr QLatin1StringView UnplacedTeamsIntro =
    "These teams are not in a division of the event, so no time sheets were made for them:"_L1;

// Color Settings dialog
inline constexpr QLatin1StringView ColorSettingsCaption = "Color Settings"_L1;
inline constexpr QLatin1StringView RegularColorsTitle = "Regular Division Colors"_L1;
inline constexpr QLatin1StringView MultibreedColorsTitle = "Multibreed Division Colors"_L1;
inline constexpr QLatin1StringView OpenColorsTitle = "Open Division Colors"_L1;
inline constexpr QLatin1StringView VeteransColorsTitle = "Veterans Division Colors"_L1;
// The two literals join into one; the double space after the first sentence comes from the end of
// the first piece.
inline constexpr QLatin1StringView SwatchTip =
    "Double click here to pick a color band for this division.  Right "
    "click here to clear the color band for this division."_L1;
// In Qt button text, "&" marks the next letter as the keyboard mnemonic; ColorCancel follows the
// same rule.
inline constexpr QLatin1StringView ColorOk = "&OK"_L1;
inline constexpr QLatin1StringView ColorOkTip = "Click to save these color settings and close this form."_L1;
inline constexpr QLatin1StringView ColorCancel = "&Cancel"_L1;
inline constexpr QLatin1StringView ColorCancelTip =
    "Click to discard these color settings and close this form."_L1;
// chooseBand returns this for a sheet that has no band, and colorCardText writes the same word for
// an entry that is no colour, so the value survives a save and a reload.
inline constexpr QLatin1StringView NoBand = "None"_L1;
inline constexpr QLatin1StringView ClearBand = "Clear"_L1;

} // namespace timesheets::msg
