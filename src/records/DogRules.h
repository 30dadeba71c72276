#pragma once

#include <QLatin1StringView>

#include "platform/db/Database.h"

#include <QString>
#include <optional>

// Exported for other subsystems: the reads and writes of the dog form, on a connection and plain
// values (the team form reads and moves dogs through them).
namespace dogs {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView SystemDog = "999999"_L1;
inline constexpr QLatin1StringView CrnMask = "######"_L1;
// Two digit places and the inch mark.
inline constexpr QLatin1StringView JumpHeightMask = "##\""_L1;

// A dog as the form writes it: every text as its box holds it (masks included).
struct Dog {
    QString crn;
    QString clubnum;
    QString name;
    QString breed;
    QString owner;
    QString jumpHeight;
};

void addDog(db::Connection& conn, const Dog& dog);
// Rewrites every column but the CRN; false when no dog has that CRN.
bool updateDog(db::Connection& conn, const Dog& dog);
// Deletes the dog; false when there was none.
bool deleteDog(db::Connection& conn, const QString& crn);
// Every column of the dog of that CRN.
db::Recordset readDog(db::Connection& conn, const QString& crn);
// Moves the dog to another club; false when no dog has that CRN.
bool moveDog(db::Connection& conn, const QString& crn, const QString& clubnum);
// "clubnum - clubname" of a club, as the club lists show it; none when the club is gone.
std::optional<QString> clubItem(db::Connection& conn, const QString& clubnum);

// What the dog search looks for: each value is "contained" in its column (typed text taken
// literally, letter case ignored); an empty value matches every value that is not null.
struct DogSearch {
    QString crn;
    QString clubnum;
    QString name;
    QString breed;
    QString owner;
    QString jumpHeight;
};
// Every column of the matching dogs, the system dog left out.
db::Recordset searchDogs(db::Connection& conn, const DogSearch& search);

} // namespace dogs
