#pragma once

#include <QLatin1StringView>

// Texts of the database upkeep commands (backup, repair and compaction, restore), each written
// once so the code and its tests share them. Line breaks inside a box are "\n".
namespace msg::maint {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView BackupFilter = "Database Backup Files (*.hxb)|*.hxb"_L1;

// Numbered backup
inline constexpr QLatin1StringView NumberedBackupCreated = "Backup successfully created."_L1;
// The numbered backup before a repair was not made: its copy of the database failed the check.
// Followed by what the check found (a line each, the first few, then DamageMore), then
// BackupOfDamagedTail.
inline constexpr QLatin1StringView BackupOfDamaged =
    "No backup was made: the database is damaged. The database check found:\n\n"_L1;
inline constexpr QLatin1StringView BackupOfDamagedTail =
    "\n\nThe repair goes on: it replaces the database only with a copy that passes the check."_L1;

// Backup under a name the user chooses
inline constexpr QLatin1StringView BackupCompleted = "Backup completed successfully"_L1;
inline constexpr QLatin1StringView BackupNotCompleted = "Backup not completed successfully"_L1;
// Between BackupNotCompleted and the reason the backup failed for (anything but a cancel).
inline constexpr QLatin1StringView BackupNotCompletedReason = "\n\n"_L1;

// Repair / compact
inline constexpr QLatin1StringView BackupFirstQuestion =
    "Would you like to create a back of\nthe database before proceeding?"_L1;
inline constexpr QLatin1StringView Repaired = "Database successfully repaired and compacted."_L1;
// Followed by the failure's description.
inline constexpr QLatin1StringView RepairFailed =
    "The database could not be repaired and compacted.\nYour database was left as it was.\n\n"_L1;
// The repair rebuilt what it could, but the result still fails the database's check: followed by
// what the check found (a line each, the first few, then DamageMore), then DamageRemainsAdvice.
inline constexpr QLatin1StringView DamageRemains =
    "The database is damaged, and the repair could not mend it. The database check found:\n\n"_L1;
// "%1" is how many more findings there are.
inline constexpr QLatin1StringView DamageMore = "... and %1 more"_L1;
inline constexpr QLatin1StringView DamageRemainsAdvice =
    "\n\nYour database was left as it was. Restore a backup made before the damage "
    "(Tools > Restore Database Backup), then enter again what was changed since it was made."_L1;

// Restore
inline constexpr QLatin1StringView BadFileFormat = "Bad file format."_L1;
inline constexpr QLatin1StringView NotCompatible =
    "The file you chose is not a compatible database format or "
    "version.\nThe database was not successfully restored."_L1;
// After NotCompatible, in the same box, when the chosen file is damaged beyond what rebuilding its
// indexes mends: followed by what the check found (a line each, the first few, then DamageMore).
inline constexpr QLatin1StringView RestoreDamaged =
    "\n\nThe file you chose is damaged, and rebuilding its indexes could not mend it. "
    "The database check of its copy found:\n\n"_L1;
inline constexpr QLatin1StringView RestoreCompleted = "Restore completed successfully"_L1;
// After RestoreCompleted, in the same box, when the backup's indexes had to be rebuilt.
inline constexpr QLatin1StringView RestoreRebuiltIndexes =
    "\n\nThe backup's indexes did not match its tables; they were rebuilt from the tables."_L1;
// The copy over the master file failed; followed by the failure's description.
inline constexpr QLatin1StringView RestoreFailed = "The database was not successfully restored.\n\n"_L1;

inline constexpr QLatin1StringView RestoreFromItself = "The file you chose is the database itself."_L1;
// The disk failed to read the file chosen to restore (a failing disk, a memory stick pulled out):
// SQLite tells such a read as damage or as no database at all, but the file is not known to be
// either. "%1" is the file, "%2" what the system reported.
inline constexpr QLatin1StringView RestoreUnreadable =
    "The file you chose could not be read:\n%1\n\nThe system reported:\n\n%2\n\n"
    "The database was not successfully restored; it was left as it was."_L1;
// Another program holds the file chosen to restore locked (a database tool writing it, or holding
// it in exclusive locking mode): that file is in use, the database is not. "%1" is the file.
inline constexpr QLatin1StringView RestoreInUse =
    "The file you chose is in use by another program, which holds it locked:\n%1\n\n"
    "Please try again once that program has let it go.\n\n"
    "The database was not successfully restored; it was left as it was."_L1;

// A database file in a folder whose path is too long for the database engine: nothing was made and
// the database is as it was. "%1" the folder, "%2" the bytes its path takes, "%3" the most a file's
// path may take, its name included. Where a backup was to be written (after BackupNotCompleted and
// BackupNotCompletedReason); where the program folder is that deep (a numbered backup, the repair's
// scratch file, the copy a restore puts in the database's place; after RepairFailed or
// RestoreFailed); where the backup chosen to restore lies (after RestoreFailed).
inline constexpr QLatin1StringView BackupFolderTooDeep =
    "The folder you chose lies too deep for a database file:\n%1\n\nIts path takes %2 bytes, and the "
    "database engine opens no file whose path, its name included, takes more than %3. Please choose a "
    "folder with a shorter path."_L1;
inline constexpr QLatin1StringView ProgramFolderTooDeep =
    "The program folder lies too deep for a database file:\n%1\n\nIts path takes %2 bytes, and the "
    "database engine opens no file whose path, its name included, takes more than %3. Please move the "
    "program folder to a folder with a shorter path and start the program from there."_L1;
inline constexpr QLatin1StringView ChosenFolderTooDeep =
    "The file you chose lies in a folder too deep for a database file:\n%1\n\nThe folder's path takes "
    "%2 bytes, and the database engine opens no file whose path, its name included, takes more than %3. "
    "Please move the file to a folder with a shorter path and choose it there."_L1;

// The database could not be opened again after a repair or restore; followed by the reason.
inline constexpr QLatin1StringView ReopenFailed = "The database could not be opened again:\n"_L1;

} // namespace msg::maint
