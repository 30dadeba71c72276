#pragma once

#include <QString>

namespace db {

// True for an error from SQLite meaning another connection held the database longer than the
// busy timeout (SQLITE_BUSY, SQLITE_LOCKED and their extended codes, "database is locked"):
// the step may succeed when tried again. The text tells it from the program's own numbers.
inline bool isLockedError(int number, const QString& description) {
    const int primary = number & 0xff;
    return number > 0 && (primary == 5 || primary == 6) && description.contains(QLatin1String("is locked"));
}

// True for an error from SQLite meaning the database file itself is damaged (SQLITE_CORRUPT and
// its extended codes, "database disk image is malformed"; SQLITE_NOTADB, "file is not a
// database"): trying again cannot help, only a backup or a repair can. The text tells it from the
// program's own numbers.
inline bool isDamagedError(int number, const QString& description) {
    const int primary = number & 0xff;
    return number > 0 && ((primary == 11 && description.contains(QLatin1String("malformed"))) ||
                          (primary == 26 && description.contains(QLatin1String("not a database"))));
}

// True for an error from SQLite naming a table or a column the database does not have
// ("no such table: Dogs", "no such column: teamalias"): the program's own statement at fault, or
// a database that is not the program's.
inline bool isMissingSchemaError(int number, const QString& description) {
    return (number & 0xff) == 1 && (description.startsWith(QLatin1String("no such table")) ||
                                    description.startsWith(QLatin1String("no such column")));
}

} // namespace db
