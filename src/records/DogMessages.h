#pragma once

#include <QLatin1StringView>

// Message texts of the dog form, each written once so the code and its tests share them.
// Line breaks inside a box are "\n".
namespace msg::dogs {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView FormCaption = "Dog Information"_L1;

// Required fields, in the order they are tested
inline constexpr QLatin1StringView MustEnterCrn = "You must enter a valid CRN number."_L1;
inline constexpr QLatin1StringView MustSelectClub = "You must select a valid club number."_L1;
inline constexpr QLatin1StringView MustEnterName = "You must enter a name."_L1;
inline constexpr QLatin1StringView MustEnterBreed = "You must enter a breed."_L1;
inline constexpr QLatin1StringView MustEnterOwner = "You must enter an owner."_L1;

inline constexpr QLatin1StringView DogExists =
    "The dog you are adding already exists.  To modify an\nexisting "
    "dog's information use the update feature."_L1;
inline constexpr QLatin1StringView DogAdded = "The dog has been added."_L1;
inline constexpr QLatin1StringView SystemDogNotUpdated = "The system generated dog can not be updated."_L1;
inline constexpr QLatin1StringView UpdateMissing =
    "The dog you tried to update does not exist.\nPlease re-enter the correct CRN."_L1;
inline constexpr QLatin1StringView DogNumberHead = "Dog number "_L1;
inline constexpr QLatin1StringView UpdatedTail = " has been updated"_L1;
inline constexpr QLatin1StringView DeletedTail = " has been deleted"_L1;
inline constexpr QLatin1StringView DeleteMissing =
    "The dog you tried to delete does not exist.\nPlease re-enter the correct CRN."_L1;
inline constexpr QLatin1StringView NoMatches = "No matches found."_L1;

// Our own: the chosen club was deleted since the club list was filled.
inline constexpr QLatin1StringView ClubGone = "The club chosen for this dog is no longer in the database.\n"
                                              "Please refresh the club list and choose the club again."_L1;

} // namespace msg::dogs
