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

// What SQLite, or the file system under it, said when a step failed, as the program tells it.
// Each is told from the program's own error numbers by SQLite's words as well as its number.
enum class Fault {
    None,          // none of these: the program's own error, or one nobody named
    Locked,        // isLockedError: another program holds the file; try again in a moment
    Damaged,       // isDamagedError: only a backup or a repair can help
    MissingSchema, // isMissingSchemaError: a table or column the statement names is not there
    DiskFull,      // SQLITE_FULL: the disk (or the file-size limit) has no room for the write
    NotWritten,    // SQLITE_IOERR*, SQLITE_READONLY*, SQLITE_CANTOPEN, SQLITE_PERM: the file, its
                   // journal or its folder could not be read, written or made
    TooBig,        // SQLITE_TOOBIG: a value longer than the database takes
    Constraint,    // SQLITE_CONSTRAINT*: the database's own rules refused the write
};

inline Fault faultOf(int number, const QString& description) {
    if (number <= 0)
        return Fault::None;
    if (isLockedError(number, description))
        return Fault::Locked;
    if (isDamagedError(number, description))
        return Fault::Damaged;
    if (isMissingSchemaError(number, description))
        return Fault::MissingSchema;
    const auto says = [&description](const char* words) {
        return description.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    switch (number & 0xff) {
    case 13: // SQLITE_FULL, "database or disk is full"
        return says("is full") ? Fault::DiskFull : Fault::None;
    case 10: // SQLITE_IOERR and its extended codes, "disk I/O error"
        return says("I/O error") ? Fault::NotWritten : Fault::None;
    case 8: // SQLITE_READONLY and its extended codes, "attempt to write a readonly database"
        return says("readonly") ? Fault::NotWritten : Fault::None;
    case 14: // SQLITE_CANTOPEN, "unable to open database file"
        return says("unable to open") ? Fault::NotWritten : Fault::None;
    case 3: // SQLITE_PERM, "access permission denied"
        return says("permission denied") ? Fault::NotWritten : Fault::None;
    case 18: // SQLITE_TOOBIG, "string or blob too big"
        return says("too big") ? Fault::TooBig : Fault::None;
    case 19: // SQLITE_CONSTRAINT: its extended codes, or a text naming the kind of constraint
        return number > 0xff || says("constraint failed") ? Fault::Constraint : Fault::None;
    default:
        return Fault::None;
    }
}

} // namespace db
