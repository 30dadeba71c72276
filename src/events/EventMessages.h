#pragma once

// Message texts of the tournament form, each written once so the code and its tests share
// them. Line breaks inside a box are "\n".
namespace msg::events {

inline constexpr const char* TournyCaption = "Tournament Information";

// Typing
inline constexpr const char* OnlyNumbers = "Only numbers may be entered.";
inline constexpr const char* EventNumberTooLong = "Event numbers can only be 8 digits long.";
inline constexpr const char* EventNameBadCharacter =
    "This character can not be used in the tournament name.\n"
    "The charaters that can not be used are: \" ' ,";

// Completeness of the form
inline constexpr const char* MustEnterEventNumber = "You must enter an event number.";
inline constexpr const char* MustSelectClub = "You must select a club number.";
inline constexpr const char* MustEnterCity = "You must enter a city.";
inline constexpr const char* MustEnterProv = "You must enter a province or state code.";
inline constexpr const char* MustEnterEventName = "You must enter an event name.";
inline constexpr const char* MustEnterJudge = "You must enter a judge.";
inline constexpr const char* NeedRegularOrMulti =
    "Your tournament must have either a regular or multibreed division.";
inline constexpr const char* PastDateQuestion =
    "The date you entered is less than today's date.\nAre you sure you want to continue?";

// Add
inline constexpr const char* TournyExists = "The tournament you tried to add already exists.  Try using\n"
                                            "the update feature to modify an existing tournament.";
inline constexpr const char* TournyAdded = "Tournament added successfully.";

// Delete and Update of a number that has no event
inline constexpr const char* TournyNotFound =
    "The tournament number you entered can not be found.\nPlease re-enter the correct tournament number.";

// Delete
inline constexpr const char* DeleteQuestion =
    "Warning!!!\n"
    "Deleting this tournament will cause all teams, divisions, and\n"
    "racing schedules that may have been created for this tournament\n"
    "to also be deleted.\n"
    "Are you sure you want to delete this tournament?";
inline constexpr const char* TournyNotDeleted = "The tournament was not deleted.";
inline constexpr const char* TournyDeleted = "Tournament successfully deleted.";

// Loading an event
inline constexpr const char* HostClubMissing = "The club that hosted this tournament could not be "
                                               "found.\nThe club may have been deleted from the database.";

// Update
inline constexpr const char* CancelClassQuestion =
    "It appears that you have cancelled multibreed, open, or veterans for this tournament.\n"
    "This will cause all teams and divisions for the cancelled class that you may have\n"
    "entered for this tournament to be deleted.  If you have already created\n"
    "a racing schedule for this tournament you will need to re-number it to\n"
    "remove gaps where cancelled races existed.\n"
    "Are you sure you want to continue with the update?";
inline constexpr const char* UpdateCancelled = "Update cancelled.";
inline constexpr const char* UpdateCompleted = "Update completed successfully.";

// Show All Events
inline constexpr const char* ShowPastEventsTip = "Click to show past events.";
inline constexpr const char* HidePastEventsTip = "Click to hide past events.";

// Notices of classes carried over from the day before
inline constexpr const char* MultiCarried = "* Multibreed settings carried over from previous day.";
inline constexpr const char* OpenCarried = "* Open settings carried over from previous day.";
inline constexpr const char* VetsCarried = "* Veterans settings carried over from previous day.";

} // namespace msg::events
