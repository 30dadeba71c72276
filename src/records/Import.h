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
enum class ImportSource {
    Accepted,
    IsMaster,
    NotCompatible,
    Unreadable, // the disk failed to read it: not known to be of another format
    InUse,      // another program holds it locked: a database all the same
};

// A copy or one of its lookups failed. Names the routine for the error reporter; the
// master is as it was before the import began.
struct ImportFailure {
    QString procedure;
    int number = 0;
    QString description;
    // The chosen file, when it failed as it was read (a damaged page, a read its disk failed, a
    // lock another program holds on it); empty for a failure of the master.
    QString sourceFile;
};

// True when path names the master file, however it is spelt (links, "..", relative parts).
bool isMasterFile(const QString& path, const QString& masterPath);

// True when the open database holds Captains, Clubs and Dogs with every column the copies read.
bool hasImportTables(db::Connection& source);

// Opens path read-only into source when it is not the master, exists, is a database and holds
// the three tables; otherwise source is left closed and the file untouched. When the disk failed
// to read it, why (if given) gets what was reported. A file another program holds locked is in
// use, never taken for one of another format.
ImportSource openImportSource(const QString& path, const QString& masterPath, db::Connection& source,
                              QString* why = nullptr);

// Copies what was chosen from source into master as one transaction and returns the number of
// rows added. With ImportChoice::All the captains go first, then the clubs (whose owners may be
// among the captains just added), then the dogs (whose clubs may be). Throws ImportFailure.
int importRecords(db::Connection& master, db::Connection& source, ImportChoice choice);

// The box that reports how many rows an import added.
QString importResultMessage(int count);

// The box that tells a failure of the chosen file as that file's (damaged, not read, in use by
// another program, or what it reported), saying that nothing was imported and the master is not
// affected; empty when the failure is the master's or the program's own, for the error reporter.
QString sourceFaultMessage(const ImportFailure& failure);

// The box that tells that the disk failed to read the file at path, with what was reported.
QString sourceUnreadableMessage(const QString& path, const QString& reported);

// The box that tells that another program holds the file at path locked.
QString sourceInUseMessage(const QString& path);

// The order the copies walk both lists in and match keys by: text compared as the database
// compares it, letter case ignored for A to Z, otherwise by character code, a text that is the
// beginning of a longer one coming first. Negative, zero or positive.
int compareKeys(const QByteArray& a, const QByteArray& b);

} // namespace records
