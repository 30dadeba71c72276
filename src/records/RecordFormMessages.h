#pragma once

// Message texts of the captain and club forms, each written once so the code and its tests
// share them. Line breaks inside a box are "\n".
namespace msg::recordforms {

// Shared by the record forms
inline constexpr const char* NoMatches = "No matches found.";

// Captain form
inline constexpr const char* NeedFirstName = "You must enter a first name.";
inline constexpr const char* NeedLastName = "You must enter an last name.";
inline constexpr const char* NeedStreet = "You must enter a street.";
inline constexpr const char* NeedCity = "You must enter a city.";
inline constexpr const char* NeedProvince = "You must enter a province.";
inline constexpr const char* CaptainNameChar = "This character can not be used in the captain name.\n"
                                               "The charaters that can not be used are: \" ' ,";
inline constexpr const char* CaptainExists =
    "The captain you are adding aready exsists in the captains list.\n"
    "Are you sure you want to are this captain again?";
inline constexpr const char* SystemCaptainNoUpdate = "The system generated captain can not be updated.";
inline constexpr const char* CaptainNotFoundForUpdate =
    "The captain you entered can not be found.  Please re-enter\n"
    "the correct first name and last name.  If you tried to\n"
    "change a captain's first or last name, you must add a new\n"
    "captain with the new name and then delete the old name.";
inline constexpr const char* CaptainUpdated = "Captain updated successfully.";
inline constexpr const char* CaptainNotUpdated = "Captain not updated.";
inline constexpr const char* SystemCaptainNoDelete = "The system generated captain can not be deleted.";
inline constexpr const char* CaptainNotFoundForDelete =
    "The captain you entered can not be found.\n"
    "Please re-enter the correct first name and last name.";
inline constexpr const char* CaptainDeleteWarning =
    "Warning!!!\n"
    "Deleting this captain will also cause any team they are captain for\n"
    "and any clubs that have this captian as the owner to also be deleted.\n"
    "Are you sure you want to delete this captain?";
inline constexpr const char* CaptainNotDeleted = "The captain was not deleted";
inline constexpr const char* CaptainDeleted = "The captain was deleted successfully.";
// Our own refusals: the system club must keep an owner, and a row gone meanwhile is not rewritten.
inline constexpr const char* CaptainOwnsSystemClub =
    "This captain owns the system generated club (000) and can not be deleted.\n"
    "Choose another owner for club 000 on the club form first.";
inline constexpr const char* CaptainKeptRecords =
    "The captain can not be deleted because records the program must keep depend on it.\n"
    "The captain was not deleted.";
inline constexpr const char* CaptainGoneMeanwhile =
    "The captain you are updating no longer exists in the database.\n"
    "Captain not updated.";

// Club form
inline constexpr const char* NeedClubNumber = "You must enter a valid club number.";
inline constexpr const char* NeedClubName = "You must enter a club name.";
inline constexpr const char* NeedOwner = "You must select an owner for this club.";
inline constexpr const char* ClubExists = "The club you are adding already exists.  To modify an\n"
                                          "existing club's information use the update feature.";
inline constexpr const char* ClubNumberPrefix = "Club number ";
inline constexpr const char* ClubAddedSuffix = " has been added";
inline constexpr const char* ClubUpdatedSuffix = " has been updated";
inline constexpr const char* ClubDeletedSuffix = " has been deleted";
inline constexpr const char* ClubNotFoundForUpdate = "The club you tried to update does not exist.\n"
                                                     "Please re-enter the correct club number.";
inline constexpr const char* SystemClubNoDelete = "The System Generated club can not be deleted.";
inline constexpr const char* ClubNotFoundForDelete = "The club you tried to delete does not exist.\n"
                                                     "Please re-enter the correct club number.";
inline constexpr const char* ClubDeleteQuestion =
    "Warning!!!\n"
    "Deleting this club will cause any teams, and dogs that are associated with this\n"
    "club to also be deleted.  Would you like to associate all dogs from this club\n"
    "with the system generated club instead of deleting them?\n"
    "\n"
    "Note: All teams associated with this club will still be deleted.";
inline constexpr const char* ClubNotDeleted = "The club was not deleted.";
inline constexpr const char* ClubNameChar = "This character can not be used in the club name.\n"
                                            "The charaters that can not be used are: \" ' ,";
// Our own refusals: an owner deleted meanwhile, a row the program must keep.
inline constexpr const char* OwnerGoneMeanwhile = "The owner you selected no longer exists in the database.\n"
                                                  "Please select the owner again.  Nothing was saved.";
inline constexpr const char* ClubKeptRecords =
    "The club can not be deleted because records the program must keep depend on it.\n"
    "The club was not deleted.";

} // namespace msg::recordforms
