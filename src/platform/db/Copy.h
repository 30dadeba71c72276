#pragma once

#include <QString>

// Whole-file operations on database files: copies, compaction and the replace step that
// both end with. Each raises AppError on failure and leaves an existing target whole.
namespace db {

// How a copy is checked before it takes its place.
enum class CopyCheck {
    // PRAGMA quick_check: every page and record well formed. Enough for a copy of the
    // program's own master: the copy holds the master's pages as they are, and the master
    // is kept whole by the program's transactions.
    Quick,
    // PRAGMA integrity_check: also every index against its table. For a file from outside
    // (a restore), which nothing vouches for.
    Full,
};

// Copies the database at fromPath to toPath as a consistent snapshot, even while another
// connection has the source open: with Quick, the file's bytes copied under a read transaction
// (SQLite's online backup for a file in WAL mode); with Full, SQLite's online backup. The copy
// is written to a temp file beside toPath, checked, flushed to disk and renamed over it, so a
// failure leaves toPath as it was. The source is only read and never created.
void copyDatabase(const QString& fromPath, const QString& toPath, CopyCheck check = CopyCheck::Full);

// Writes a compacted copy of fromPath to toPath (which must not exist) with VACUUM INTO,
// checks the copy (quick_check: VACUUM builds every index afresh from its table, so the
// full check's comparison of the two has nothing to find) and flushes it to disk. On failure
// toPath is removed. The source is opened read-only and never changed.
void compactDatabase(const QString& fromPath, const QString& toPath);

// Renames fromPath over toPath in one step. An existing target's permissions carry over
// to the file that replaces it.
void replaceFile(const QString& fromPath, const QString& toPath);

// Same file on disk (links and relative paths resolved); false when either is missing.
bool sameFile(const QString& a, const QString& b);

} // namespace db
