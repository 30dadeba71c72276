#pragma once

// Message texts of the team form and its roster, each written once so the code and its
// tests share them. Line breaks inside a box are "\n".
namespace msg::teams {

inline constexpr const char* FormCaption = "Team Information";

// Required fields, in the order they are tested
inline constexpr const char* MustSelectEvent = "You must select an event number.";
inline constexpr const char* MustSelectClub = "You must select a valid club number.";
inline constexpr const char* MustEnterTeamName = "You must enter a team name.";
inline constexpr const char* MustEnterAlias =
    "You must enter a short name for the team which\nis used later to name the Microsoft Excel Worksheets.";
inline constexpr const char* MustEnterSeedTime = "You must enter a seed time.";
inline constexpr const char* MustSelectCaptain = "You must select a captain.";

// Add, Update, Delete, Search
inline constexpr const char* TeamExists = "The team you are adding already exists.  To modify an\nexisting "
                                          "team's information use the update feature.";
inline constexpr const char* AliasTaken =
    "There is another team with the same short name in this tournament.  Two teams cannot have \n"
    "the same short name.  Please type a different short name for this team.";
inline constexpr const char* TeamAdded = "The team has been added.";
inline constexpr const char* UpdateMissing = "The team you tried to update does not exist.\nPlease re-enter "
                                             "the correct event number, club number, and team name.";
inline constexpr const char* UpdatedHead = "The team ";
inline constexpr const char* UpdatedTail = " has been updated";
inline constexpr const char* DeleteNeedsIdentity =
    "You must select an event number and club number, and enter a team name.";
inline constexpr const char* DeleteMissing = "The team you tried to delete does not exist.\nPlease re-enter "
                                             "the correct event number, club number, and team name.";
inline constexpr const char* TeamDeleted = "The team has been deleted";
inline constexpr const char* NoMatches = "No matches found.";

// Our own: a short name that cannot name a worksheet (pasted, or followed from the team name).
inline constexpr const char* AliasNotSheetName =
    "The short name cannot hold any of the characters : \\ / ? * [ ]\n"
    "and cannot begin or end with an apostrophe, because it names\n"
    "the team's worksheet.  Please type a different short name for this team.";
// Our own: the team's club or captain was deleted since the lists were filled.
inline constexpr const char* ClubOrCaptainGone =
    "The club or the captain of this team is no longer in the database.\n"
    "Please refresh the lists and choose them again.";

// Key filters
inline constexpr const char* AliasCharRefused = "That character can not be used in the short name.  Be sure\n"
                                                "not to use any of following characters in the short name:\n"
                                                "                 / \\ ? * [ ] or space";
inline constexpr const char* TeamNameCharRefused = "This character can not be used in the team name.";

// Seed time
inline constexpr const char* SeedNotNumber =
    "The seed time you enter must be a number.\nPlease re-enter a valid seed time.";
inline constexpr const char* SeedNegative =
    "The seed time you enter cannot be negative.\nPlease re-enter a valid seed time.";

// Tool tips of Show All Events
inline constexpr const char* ShowPastTip = "Click to show past events.";
inline constexpr const char* HidePastTip = "Click to hide past events.";

// The item a team led by the system captain shows.
inline constexpr const char* SystemCaptainItem = "System Generated Captain - 1";

// Roster entry
inline constexpr const char* SystemDogRefused = "The system generated dog can not added to a team.";
inline constexpr const char* DogNotStored = "The dog you have just entered is not stored in the database.\n"
                                            "Would you like to enter this dog into the database now?";
inline constexpr const char* DogOtherClub = "The dog you have just entered does not belong to this club.\n"
                                            "Would you like to update this dog's club number now?";
inline constexpr const char* DogClubUpdated = "The dog's club number has been updated successfully.";
inline constexpr const char* MustEnterCrn = "You must enter a crn to add.";
inline constexpr const char* RosterFull = "You have already entered 6 dogs on this team.";
inline constexpr const char* DogAlreadyListed =
    "The dogs you tried to add is already in the list.\nPlease re-enter the correct crn.";
// Our own: the team's club was deleted since the club list was filled.
inline constexpr const char* DogClubGone = "The club chosen on this form is no longer in the database.\n"
                                           "The dog's club number was not changed.";

// Copy of the day-before's teams
inline constexpr const char* CopyQuestion = "Heatsmith has detected an event held the\n"
                                            "day before the event you just selected.\n"
                                            "\n"
                                            "Would you like to copy the teams from that event to this event?";

} // namespace msg::teams
