/*
 * Compile-time Latin-1 views of the Reports window's message boxes, tooltips, ring-list entries
 * and report captions, grouped by where they appear. Each is a view over a literal, so it is
 * joined to QString text at run time wherever a box needs more than one piece. Adjacent literals
 * in one definition join into a single literal before _L1 applies, so a multi-line box is still
 * one view.
 */
#pragma once

#include <QLatin1StringView>

// The reports' texts, each written once so the code and its tests share them. Line breaks
// inside a box are "\n".
namespace msg::reports {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView Caption = "Reports"_L1;
inline constexpr QLatin1StringView FrameTitle = "Select a Report to Generate"_L1;

inline constexpr QLatin1StringView MustSelectEvent = "You must select an event number."_L1;
// Shown as a warning before a report is built; generation goes on after the user closes it, since
// preview and PDF work without a printer.
inline constexpr QLatin1StringView NoPrinters = "There are no printers installed on this computer.  This\n"
                                                "may cause unexpected problems when creating reports."_L1;
// The printer box: the support contact stands between Head and Tail.
inline constexpr QLatin1StringView PrinterHead =
    "Your printer settings could not be changed to match the report\n"
    "dimensions.  Please make sure your printer is installed correctly.\n"
    "If you believe you printer is installed correctly contact:\n"_L1;
// PrinterHead ends with a line break and PrinterTail starts with a space, so the support contact
// placed between them stands at the start of its own line and is followed by " for further
// assistance."
inline constexpr QLatin1StringView PrinterTail =
    " for further assistance.\n"
    "  Note:  Your printer must support printing on letter size paper\n"
    "             in both portrait and landscape orientations."_L1;

// Tooltips
inline constexpr QLatin1StringView EventTip = "Click to pick an event from the drop down list."_L1;
// Passed to EventPicker together with EventTip, ShowPastTip and HidePastTip, in the order of
// EventPicker::Texts.
inline constexpr QLatin1StringView ShowAllCaption = "Show All Events"_L1;
inline constexpr QLatin1StringView ShowPastTip = "Click to show past events."_L1;
inline constexpr QLatin1StringView HidePastTip = "Click to hide past events."_L1;
inline constexpr QLatin1StringView SeedListTip = "Click if you want ot create a seeding list report."_L1;
inline constexpr QLatin1StringView DivsTip = "Click if you want to create a divisional formats report."_L1;
inline constexpr QLatin1StringView GenRSTip = "Click if you want to create a racing schedule report."_L1;
inline constexpr QLatin1StringView GroupTeamTip =
    "Check this box if you want to group the racing schedule by club and team."_L1;
inline constexpr QLatin1StringView ClubOwnersTip = "Click if you want to create a club owners report."_L1;
inline constexpr QLatin1StringView TimePostTip =
    "Click if you want to create a simple time posting sheets report."_L1;
inline constexpr QLatin1StringView TimePostLabelsTip =
    "Click if you want to create an enhanced time posting labels report."_L1;
inline constexpr QLatin1StringView GenTip = "Click to generate the selected report."_L1;

// The ring list
inline constexpr QLatin1StringView AllRings = "All Rings"_L1;
// Followed by the ring number to form each ring entry, e.g. ring 3 gives "Ring 3"; entries are
// added after AllRings, one per ring.
inline constexpr QLatin1StringView RingPrefix = "Ring "_L1;

// The previous day's event when there is none with a class run over both days.
inline constexpr QLatin1StringView NotFound = "NotFound"_L1;

// Report captions and footer texts
inline constexpr QLatin1StringView RacingSchedule = "Racing Schedule"_L1;
// Caption of the racing schedule when Group By Team is checked.
inline constexpr QLatin1StringView RacingScheduleByTeam = "Racing Schedule Grouped By Team"_L1;
inline constexpr QLatin1StringView DivisionalFormats = "Divisional Layout and Formats"_L1;
inline constexpr QLatin1StringView SeedList = "Seed List"_L1;
inline constexpr QLatin1StringView ClubOwnerInformation = "Club Owner Information"_L1;
inline constexpr QLatin1StringView PostingTimeSheets = "Postimg Time Sheets"_L1;
inline constexpr QLatin1StringView TimePostingLabels = "Time Posting Labels (Avery Label # 08163)"_L1;
// The two footer variants differ only in the number of blanks after the colon; a report definition
// that compares against one will not match the other.
inline constexpr QLatin1StringView CreatedBy = "Created By:  Heatsmith"_L1;
inline constexpr QLatin1StringView CreatedByOneBlank = "Created By: Heatsmith"_L1;
// The maker's name on its own, for places that show it without the "Created By:" lead.
inline constexpr QLatin1StringView MakerName = "Heatsmith"_L1;

} // namespace msg::reports
