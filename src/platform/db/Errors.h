#pragma once

#include "platform/AppError.h"

#include <QLatin1StringView>
#include <QString>

struct sqlite3;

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

// SQLite's extended codes of a read the file system failed: SQLITE_IOERR_READ, SQLITE_IOERR_SHORT_READ
// and SQLITE_IOERR_CORRUPTFS (a read the system failed with EIO, which SQLite hands on as damage).
inline bool isReadErrorCode(int number) {
    return number == (10 | (1 << 8)) || number == (10 | (2 << 8)) || number == (10 | (33 << 8));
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
                   // journal or its folder could not be written or made
    NotRead,       // SQLITE_IOERR_READ, _SHORT_READ, _CORRUPTFS: the disk failed a read (a failing
                   // disk, a stick pulled out): the file may be whole, only a backup would lose it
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
        if (!says("I/O error"))
            return Fault::None;
        return isReadErrorCode(number) ? Fault::NotRead : Fault::NotWritten;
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

// A database file whose path is longer than SQLite opens: it adds a journal's name to the path
// ("-journal") and opens no path longer than its file system allows, so a database in a folder
// deep enough cannot be opened, made or copied there (its words would be "unable to open database
// file"). Raised before anything is made (ErrNo::NotSaved: a file not saved, naming the folder).
class PathTooLong : public AppError {
public:
    PathTooLong(const QString& folder, int bytes, int limit);
    // The folder as the system resolves it, in its native form, and the bytes its path takes.
    const QString& folder() const { return folder_; }
    int bytes() const { return bytes_; }
    // The most bytes SQLite takes for a database's path (longestDatabasePath()).
    int limit() const { return limit_; }

private:
    QString folder_;
    int bytes_;
    int limit_;
};

// The most bytes a database file's path may take for SQLite to open it, its journal beside it.
int longestDatabasePath();
// Raises PathTooLong when SQLite could not open a database at path: the path as SQLite makes it
// (absolute, every link of it resolved) is longer than longestDatabasePath().
void requireOpenablePath(const QString& path);

// An error of a step on a file that SQLite works on, as the program tells it: SQLite's words,
// the file, the system's reason ("disk I/O error: /media/stick/master.hxd: Input/output error").
inline constexpr QLatin1StringView FileStepFailed{"%1: %2: %3"};

// Why the file at path cannot be read to its end, in the system's words ("Input/output error",
// "No such file or directory"); empty when every byte of it reads. It is read through SQLite's
// own file system, as every connection reads it, so the locks this program's connections hold on
// it stay as they are (closing a plain descriptor on the file would drop them all).
QString whyUnreadable(const QString& path);

// A step on a file through SQLite's file system (a read or write of the file's own handle) that
// failed with rc, the system's errno err: SQLite's words for rc, the file and the system's reason.
AppError fileStepError(int rc, int err, const QString& path);

// The error a step on db failed with (rc, as the step returned it), with SQLite's extended code
// and words. A failure the connection never saw (a step below it, whose words would be "not an
// error") is told by rc's own words. SQLite reports a read the system failed with EIO as a
// damaged database ("database disk image is malformed"); damage is told so only when the file
// reads to its end, else the error is the read error it is (SQLITE_IOERR_READ, fileStepError's
// words), so a disk that failed or was taken away is never told as a damaged database. A read
// error SQLite hands on as one gets the file and the system's reason the same way.
AppError errorOf(sqlite3* db, int rc);

// The same for an error already made from damage (or a read error) met on the file at path: the
// read error, with the file and the system's reason, when the file cannot be read, else the error
// as it is.
AppError unlessUnreadable(const AppError& error, const QString& path);

} // namespace db
