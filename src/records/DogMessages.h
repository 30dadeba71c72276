#pragma once

// Message texts of the dog form, each written once so the code and its tests share them.
// Line breaks inside a box are "\n".
namespace msg::dogs {

inline constexpr const char* FormCaption = "Dog Information";

// Required fields, in the order they are tested
inline constexpr const char* MustEnterCrn = "You must enter a valid CRN number.";
inline constexpr const char* MustSelectClub = "You must select a valid club number.";
inline constexpr const char* MustEnterName = "You must enter a name.";
inline constexpr const char* MustEnterBreed = "You must enter a breed.";
inline constexpr const char* MustEnterOwner = "You must enter an owner.";

inline constexpr const char* DogExists = "The dog you are adding already exists.  To modify an\nexisting "
                                         "dog's information use the update feature.";
inline constexpr const char* DogAdded = "The dog has been added.";
inline constexpr const char* SystemDogNotUpdated = "The system generated dog can not be updated.";
inline constexpr const char* UpdateMissing =
    "The dog you tried to update does not exist.\nPlease re-enter the correct CRN.";
inline constexpr const char* DogNumberHead = "Dog number ";
inline constexpr const char* UpdatedTail = " has been updated";
inline constexpr const char* DeletedTail = " has been deleted";
inline constexpr const char* DeleteMissing =
    "The dog you tried to delete does not exist.\nPlease re-enter the correct CRN.";
inline constexpr const char* NoMatches = "No matches found.";

// Our own: the chosen club was deleted since the club list was filled.
inline constexpr const char* ClubGone = "The club chosen for this dog is no longer in the database.\n"
                                        "Please refresh the club list and choose the club again.";

} // namespace msg::dogs
