#pragma once

#include <QLatin1StringView>

// Message texts of the team form and its roster, each written once so the code and its
// tests share them. Line breaks inside a box are "\n".
namespace msg::teams {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView FormCaption = "Team Information"_L1;

// Required fields, in the order they are tested
inline constexpr QLatin1StringView MustSelectEvent = "You must select an event number."_L1;
inline constexpr QLatin1StringView MustSelectClub = "You must select a valid club number."_L1;
inline constexpr QLatin1StringView MustEnterTeamName = "You must enter a team name."_L1;
inline constexpr QLatin1StringView MustEnterAlias =
    "You must enter a short name for the team which\nis used later to name the Microsoft Excel Worksheets."_L1;
inline constexpr QLatin1StringView MustEnterSeedTime = "You must enter a seed time."_L1;
inline constexpr QLatin1StringView MustSelectCaptain = "You must select a captain."_L1;

// Add, Update, Delete, Search
inline constexpr QLatin1StringView TeamExists =
    "The team you are adding already exists.  To modify an\nexisting "
    "team's information use the update feature."_L1;
inline constexpr QLatin1StringView AliasTaken =
    "There is another team with the same short name in this tournament.  Two teams cannot have \n"
    "the same short name.  Please type a different short name for this team."_L1;
inline constexpr QLatin1StringView TeamAdded = "The team has been added."_L1;
inline constexpr QLatin1StringView UpdateMissing =
    "The team you tried to update does not exist.\nPlease re-enter "
    "the correct event number, club number, and team name."_L1;
inline constexpr QLatin1StringView UpdatedHead = "The team "_L1;
inline constexpr QLatin1StringView UpdatedTail = " has been updated"_L1;
inline constexpr QLatin1StringView DeleteNeedsIdentity =
    "You must select an event number and club number, and enter a team name."_L1;
inline constexpr QLatin1StringView DeleteMissing =
    "The team you tried to delete does not exist.\nPlease re-enter "
    "the correct event number, club number, and team name."_L1;
inline constexpr QLatin1StringView TeamDeleted = "The team has been deleted"_L1;
inline constexpr QLatin1StringView NoMatches = "No matches found."_L1;

// Our own: a short name that cannot name a worksheet (pasted, or followed from the team name).
inline constexpr QLatin1StringView AliasNotSheetName =
    "The short name cannot hold any of the characters : \\ / ? * [ ] or a control\n"
    "character (a tab, a line break), and cannot begin or end with an apostrophe, because it\n"
    "names the team's worksheet.  Please type a different short name for this team."_L1;
// Our own: the team's club or captain was deleted since the lists were filled.
inline constexpr QLatin1StringView ClubOrCaptainGone =
    "The club or the captain of this team is no longer in the database.\n"
    "Please refresh the lists and choose them again."_L1;

// Key filters
inline constexpr QLatin1StringView AliasCharRefused =
    "That character can not be used in the short name.  Be sure\n"
    "not to use any of following characters in the short name:\n"
    "                 / \\ ? * [ ] or space"_L1;
inline constexpr QLatin1StringView TeamNameCharRefused =
    "This character can not be used in the team name."_L1;

// Seed time
inline constexpr QLatin1StringView SeedNotNumber =
    "The seed time you enter must be a number.\nPlease re-enter a valid seed time."_L1;
inline constexpr QLatin1StringView SeedNegative =
    "The seed time you enter cannot be negative.\nPlease re-enter a valid seed time."_L1;

// Tool tips of Show All Events
inline constexpr QLatin1StringView ShowPastTip = "Click to show past events."_L1;
inline constexpr QLatin1StringView HidePastTip = "Click to hide past events."_L1;

// The item a team led by the system captain shows.
inline constexpr QLatin1StringView SystemCaptainItem = "System Generated Captain - 1"_L1;

// Roster entry
inline constexpr QLatin1StringView SystemDogRefused = "The system generated dog can not added to a team."_L1;
inline constexpr QLatin1StringView DogNotStored =
    "The dog you have just entered is not stored in the database.\n"
    "Would you like to enter this dog into the database now?"_L1;
inline constexpr QLatin1StringView DogOtherClub =
    "The dog you have just entered does not belong to this club.\n"
    "Would you like to update this dog's club number now?"_L1;
inline constexpr QLatin1StringView DogClubUpdated = "The dog's club number has been updated successfully."_L1;
inline constexpr QLatin1StringView MustEnterCrn = "You must enter a crn to add."_L1;
inline constexpr QLatin1StringView RosterFull = "You have already entered 6 dogs on this team."_L1;
inline constexpr QLatin1StringView DogAlreadyListed =
    "The dogs you tried to add is already in the list.\nPlease re-enter the correct crn."_L1;
// Our own: the team's club was deleted since the club list was filled.
inline constexpr QLatin1StringView DogClubGone =
    "The club chosen on this form is no longer in the database.\n"
    "The dog's club number was not changed."_L1;

// Copy of the day-before's teams
inline constexpr QLatin1StringView CopyQuestion =
    "Heatsmith has detected an event held the\n"
    "day before the event you just selected.\n"
    "\n"
    "Would you like to copy the teams from that event to this event?"_L1;

} // namespace msg::teams
