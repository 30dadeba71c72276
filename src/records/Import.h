#pragma once

#include "platform/db/Database.h"

#include <QString>

// Copying captains, clubs and dogs from another database file of this program into the
// master. Only rows the master lacks are added; nothing the master holds is changed, and the
// other file is only read.
namespace records {

// What to copy; the values are the indexes of the import dialog's option buttons.
enum class ImportChoice { Dogs = 0, Clubs = 1, Captains = 2, All = 3 };

// The verdict on a file chosen to import from.
enum class ImportSource { Accepted, IsMaster, NotCompatible };

// A copy or one of its lookups failed. Names the routine for the error reporter; the
// master is as it was before the import began.
struct ImportFailure {
    QString procedure;
    int number = 0;
    QString description;
};

// True when path names the master file, however it is spelt (links, "..", relative parts).
bool isMasterFile(const QString& path, const QString& masterPath);

// True when the open database holds Captains, Clubs and Dogs with every column the copies read.
bool hasImportTables(db::Connection& source);

// Opens path read-only into source when it is not the master, exists, is a database and holds
// the three tables; otherwise source is left closed and the file untouched.
ImportSource openImportSource(const QString& path, const QString& masterPath, db::Connection& source);

// Copies what was chosen from source into master as one transaction and returns the number of
// rows added. With ImportChoice::All the captains go first, then the clubs (whose owners may be
// among the captains just added), then the dogs (whose clubs may be). Throws ImportFailure.
int importRecords(db::Connection& master, db::Connection& source, ImportChoice choice);

// The box that reports how many rows an import added.
QString importResultMessage(int count);

// The order the copies walk both lists in and match keys by: text compared as the database
// compares it, letter case ignored for A to Z, otherwise by character code, a text that is the
// beginning of a longer one coming first. Negative, zero or positive.
int compareKeys(const QByteArray& a, const QByteArray& b);

} // namespace records
