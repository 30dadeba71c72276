/*
 * Fixed message texts for the tournament form, grouped by the action that shows them. Each is an
 * inline constexpr QLatin1StringView, so every file that includes the header shares one definition
 * and no string is built at run time.
 */
#pragma once

#include <QLatin1StringView>

// Message texts of the tournament form, each written once so the code and its tests share
// them. Line breaks inside a box are "\n".
namespace msg::events {

using namespace Qt::Literals::StringLiterals;

// Being QLatin1StringView, every text here must keep to Latin-1 characters.
inline constexpr QLatin1StringView TournyCaption = "Tournament Information"_L1;

// Typing
inline constexpr QLatin1StringView OnlyNumbers = "Only numbers may be entered."_L1;
// The eight here must match EventNumberLength in EventRules.h.
inline constexpr QLatin1StringView EventNumberTooLong = "Event numbers can only be 8 digits long."_L1;
// Adjacent literals join before the _L1 suffix applies, so each multi-line text is still one view.
inline constexpr QLatin1StringView EventNameBadCharacter =
    "This character can not be used in the tournament name.\n"
    "The charaters that can not be used are: \" ' ,"_L1;

// Completeness of the form
inline constexpr QLatin1StringView MustEnterEventNumber = "You must enter an event number."_L1;
inline constexpr QLatin1StringView MustSelectClub = "You must select a club number."_L1;
inline constexpr QLatin1StringView MustEnterCity = "You must enter a city."_L1;
inline constexpr QLatin1StringView MustEnterProv = "You must enter a province or state code."_L1;
inline constexpr QLatin1StringView MustEnterEventName = "You must enter an event name."_L1;
inline constexpr QLatin1StringView MustEnterJudge = "You must enter a judge."_L1;
// Regular and multibreed are the regdiv and multidiv columns that dayEventFrom reads.
inline constexpr QLatin1StringView NeedRegularOrMulti =
    "Your tournament must have either a regular or multibreed division."_L1;
// The single \n puts the question on a line of its own.
inline constexpr QLatin1StringView PastDateQuestion =
    "The date you entered is less than today's date.\nAre you sure you want to continue?"_L1;

// Add
inline constexpr QLatin1StringView TournyExists =
    "The tournament you tried to add already exists.  Try using\n"
    "the update feature to modify an existing tournament."_L1;
inline constexpr QLatin1StringView TournyAdded = "Tournament added successfully."_L1;

// Delete and Update of a number that has no event
inline constexpr QLatin1StringView TournyNotFound =
    "The tournament number you entered can not be found.\nPlease re-enter the correct tournament number."_L1;

// Delete
inline constexpr QLatin1StringView DeleteQuestion =
    "Warning!!!\n"
    "Deleting this tournament will cause all teams, divisions, and\n"
    "racing schedules that may have been created for this tournament\n"
    "to also be deleted.\n"
    "Are you sure you want to delete this tournament?"_L1;
// TournyNotDeleted and TournyDeleted differ by one word, so code and tests must use the constant
// rather than a typed copy.
inline constexpr QLatin1StringView TournyNotDeleted = "The tournament was not deleted."_L1;
inline constexpr QLatin1StringView TournyDeleted = "Tournament successfully deleted."_L1;

// Loading an event
inline constexpr QLatin1StringView HostClubMissing =
    "The club that hosted this tournament could not be "
    "found.\nThe club may have been deleted from the database."_L1;

// Update
inline constexpr QLatin1StringView CancelClassQuestion =
    "It appears that you have cancelled multibreed, open, or veterans for this tournament.\n"
    "This will cause all teams and divisions for the cancelled class that you may have\n"
    "entered for this tournament to be deleted.  If you have already created\n"
    "a racing schedule for this tournament you will need to re-number it to\n"
    "remove gaps where cancelled races existed.\n"
    "Are you sure you want to continue with the update?"_L1;
inline constexpr QLatin1StringView UpdateCancelled = "Update cancelled."_L1;
inline constexpr QLatin1StringView UpdateCompleted = "Update completed successfully."_L1;

// Show All Events
inline constexpr QLatin1StringView ShowPastEventsTip = "Click to show past events."_L1;
// Its wording matches the ShowPastTip and HidePastTip pair in TeamMessages.h word for word.
inline constexpr QLatin1StringView HidePastEventsTip = "Click to hide past events."_L1;

// Notices of classes carried over from the day before
inline constexpr QLatin1StringView MultiCarried = "* Multibreed settings carried over from previous day."_L1;
// With MultiCarried, there is one notice per optional class in OptionalClasses order; carryOver's
// noticeVisible decides when a class shows its notice.
inline constexpr QLatin1StringView OpenCarried = "* Open settings carried over from previous day."_L1;
inline constexpr QLatin1StringView VetsCarried = "* Veterans settings carried over from previous day."_L1;

} // namespace msg::events
