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

} // namespace db
