/*
 * Holds, as Latin-1 views, the texts the captain and club forms show in their message boxes. Each
 * is a fixed string except the three club suffixes, which go behind ClubNumberPrefix and a club
 * number.
 */
#pragma once

#include <QLatin1StringView>

// Message texts of the captain and club forms, each written once so the code and its tests
// share them. Line breaks inside a box are "\n".
namespace msg::recordforms {

using namespace Qt::Literals::StringLiterals;

// Shared by the record forms
inline constexpr QLatin1StringView NoMatches = "No matches found."_L1;

// Captain form
inline constexpr QLatin1StringView NeedFirstName = "You must enter a first name."_L1;
// Shown by the captain form when the last-name box is empty, with the other Need texts, in the
// form's check order: first name, last name, street, city, province.
inline constexpr QLatin1StringView NeedLastName = "You must enter an last name."_L1;
inline constexpr QLatin1StringView NeedStreet = "You must enter a street."_L1;
inline constexpr QLatin1StringView NeedCity = "You must enter a city."_L1;
inline constexpr QLatin1StringView NeedProvince = "You must enter a province."_L1;
// Told whenever a refused character is typed into a name box, or found in a pasted name. Refused:
// the comma, both quotes and the backquote.
inline constexpr QLatin1StringView CaptainNameChar = "This character can not be used in the captain name.\n"
                                                     "The charaters that can not be used are: \" ' ,"_L1;
// Asked as a Yes/No question before adding a captain whose names are already stored. Only Yes goes
// on to insert the second captain.
inline constexpr QLatin1StringView CaptainExists =
    "The captain you are adding aready exsists in the captains list.\n"
    "Are you sure you want to are this captain again?"_L1;
inline constexpr QLatin1StringView SystemCaptainNoUpdate =
    "The system generated captain can not be updated."_L1;
// Told when an update finds no captain with the form's names. Captains are found by name, so
// renaming one means adding the new name and deleting the old.
inline constexpr QLatin1StringView CaptainNotFoundForUpdate =
    "The captain you entered can not be found.  Please re-enter\n"
    "the correct first name and last name.  If you tried to\n"
    "change a captain's first or last name, you must add a new\n"
    "captain with the new name and then delete the old name."_L1;
inline constexpr QLatin1StringView CaptainUpdated = "Captain updated successfully."_L1;
// Told when several captains share the names and the pick list closed without a choice.
inline constexpr QLatin1StringView CaptainNotUpdated = "Captain not updated."_L1;
inline constexpr QLatin1StringView SystemCaptainNoDelete =
    "The system generated captain can not be deleted."_L1;
// Told when no captain has the names, and also when the delete itself removed no rows.
inline constexpr QLatin1StringView CaptainNotFoundForDelete =
    "The captain you entered can not be found.\n"
    "Please re-enter the correct first name and last name."_L1;
// Asked as a Yes/No question before any delete, even before choosing among captains who share the
// names.
inline constexpr QLatin1StringView CaptainDeleteWarning =
    "Warning!!!\n"
    "Deleting this captain will also cause any team they are captain for\n"
    "and any clubs that have this captian as the owner to also be deleted.\n"
    "Are you sure you want to delete this captain?"_L1;
inline constexpr QLatin1StringView CaptainNotDeleted = "The captain was not deleted"_L1;
inline constexpr QLatin1StringView CaptainDeleted = "The captain was deleted successfully."_L1;
// Our own refusals: the system club must keep an owner, and a row gone meanwhile is not rewritten.
inline constexpr QLatin1StringView CaptainOwnsSystemClub =
    "This captain owns the system generated club (000) and can not be deleted.\n"
    "Choose another owner for club 000 on the club form first."_L1;
// Told when the delete broke a constraint of the program's own schema.
inline constexpr QLatin1StringView CaptainKeptRecords =
    "The captain can not be deleted because records the program must keep depend on it.\n"
    "The captain was not deleted."_L1;
// Told when the captain vanished between being found and being rewritten.
inline constexpr QLatin1StringView CaptainGoneMeanwhile =
    "The captain you are updating no longer exists in the database.\n"
    "Captain not updated."_L1;

// Club form
inline constexpr QLatin1StringView NeedClubNumber = "You must enter a valid club number."_L1;
inline constexpr QLatin1StringView NeedClubName = "You must enter a club name."_L1;
inline constexpr QLatin1StringView NeedOwner = "You must select an owner for this club."_L1;
inline constexpr QLatin1StringView ClubExists = "The club you are adding already exists.  To modify an\n"
                                                "existing club's information use the update feature."_L1;
// Ends with a blank, as each suffix below starts with one, so "Club number " + "007" + " has been
// added" reads as one sentence.
inline constexpr QLatin1StringView ClubNumberPrefix = "Club number "_L1;
inline constexpr QLatin1StringView ClubAddedSuffix = " has been added"_L1;
inline constexpr QLatin1StringView ClubUpdatedSuffix = " has been updated"_L1;
inline constexpr QLatin1StringView ClubDeletedSuffix = " has been deleted"_L1;
inline constexpr QLatin1StringView ClubNotFoundForUpdate = "The club you tried to update does not exist.\n"
                                                           "Please re-enter the correct club number."_L1;
inline constexpr QLatin1StringView SystemClubNoDelete = "The System Generated club can not be deleted."_L1;
inline constexpr QLatin1StringView ClubNotFoundForDelete = "The club you tried to delete does not exist.\n"
                                                           "Please re-enter the correct club number."_L1;
// A Yes/No question whose Yes keeps the club's dogs under the system club. Its note says the teams
// go either way.
inline constexpr QLatin1StringView ClubDeleteQuestion =
    "Warning!!!\n"
    "Deleting this club will cause any teams, and dogs that are associated with this\n"
    "club to also be deleted.  Would you like to associate all dogs from this club\n"
    "with the system generated club instead of deleting them?\n"
    "\n"
    "Note: All teams associated with this club will still be deleted."_L1;
inline constexpr QLatin1StringView ClubNotDeleted = "The club was not deleted."_L1;
inline constexpr QLatin1StringView ClubNameChar = "This character can not be used in the club name.\n"
                                                  "The charaters that can not be used are: \" ' ,"_L1;
// Our own refusals: an owner deleted meanwhile, a row the program must keep.
inline constexpr QLatin1StringView OwnerGoneMeanwhile =
    "The owner you selected no longer exists in the database.\n"
    "Please select the owner again.  Nothing was saved."_L1;
// The club form's counterpart of CaptainKeptRecords.
inline constexpr QLatin1StringView ClubKeptRecords =
    "The club can not be deleted because records the program must keep depend on it.\n"
    "The club was not deleted."_L1;

} // namespace msg::recordforms
