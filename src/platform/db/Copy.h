#pragma once

#include "platform/AppError.h"

#include <QString>
#include <QStringList>

// Whole-file operations on database files: copies, compaction and the replace step that
// both end with. Each raises AppError on failure and leaves an existing target whole.
namespace db {

class Connection;

// How a copy is checked before it takes its place.
enum class CopyCheck {
    // PRAGMA quick_check: every page and record well formed. Enough for a copy of the
    // program's own master, which a restore then checks in full.
    Quick,
    // PRAGMA integrity_check: also every index against its table. For a file from outside
    // (a restore), which nothing vouches for. A copy whose indexes alone are at fault gets them
    // rebuilt from its tables (REINDEX) and is checked again: a master whose index fell out of
    // step with its table (a crash on a bad disk, an outside tool) passes the quick check, so
    // its backups carry that index and must still restore.
    Full,
};

// What a copy needed before it passed its check.
enum class Mended {
    Nothing,
    Indexes, // its indexes were rebuilt from its tables
};

// A database file that fails SQLite's check, after its indexes were rebuilt where the full check
// applies: a damaged file, not a failure of the copy. The description says what the check found.
class DamagedDatabase : public AppError {
public:
    DamagedDatabase(const QString& what, QStringList problems);
    // What the check found, one finding a line, as SQLite words it.
    const QStringList& problems() const { return problems_; }

private:
    QStringList problems_;
};

// Copies the database at fromPath to toPath as a consistent snapshot, even while another
// connection has the source open: with Quick, the file's bytes copied under a read transaction
// (SQLite's online backup for a file in WAL mode); with Full, SQLite's online backup. The copy
// is written beside toPath under the program's temporary name (files::PendingFile: a copy left
// by a killed run is cleared as a save's is), checked, flushed to disk and renamed over it, so a
// failure leaves toPath as it was. The source is only read and never created. Raises
// DamagedDatabase when the copy fails its check or the source is damaged; files::SaveError naming
// toPath, with the system's reason, when the copy cannot be written (a full disk, the file-size
// limit) or read back for its check (its disk failing, another program holding it locked); AppError
// on any other failure (SQLite's own words: a source another program holds locked, a read the
// source's disk failed, a full disk under the online backup). So a read error or a lock raised is
// always the source's, never the copy's.
Mended copyDatabase(const QString& fromPath, const QString& toPath, CopyCheck check = CopyCheck::Full);

// Writes a compacted copy of fromPath to toPath (which must not exist) with VACUUM INTO,
// checks the copy in full, rebuilding its indexes when they are at fault (VACUUM copies an
// index's entries as they are, a stale one included), and flushes it to disk. On failure toPath
// is removed; DamagedDatabase when the damage remains, files::SaveError naming toPath when the copy
// cannot be read back (its disk failing, another program holding it locked). The source is opened
// read-only and never changed; or it is read through `through`, a connection open on it that holds
// it (its locking mode exclusive) so that no other program reads or writes it until the copy
// replaces it.
Mended compactDatabase(const QString& fromPath, const QString& toPath, Connection* through = nullptr);

// Renames fromPath over toPath in one step. An existing target's permissions carry over
// to the file that replaces it.
void replaceFile(const QString& fromPath, const QString& toPath);

// Same file on disk (links and relative paths resolved); false when either is missing.
bool sameFile(const QString& a, const QString& b);

} // namespace db
