#pragma once

// Texts of the database upkeep commands (backup, repair and compaction, restore), each written
// once so the code and its tests share them. Line breaks inside a box are "\n".
namespace msg::maint {

inline constexpr const char* BackupFilter = "Database Backup Files (*.hxb)|*.hxb";

// Numbered backup
inline constexpr const char* NumberedBackupCreated = "Backup successfully created.";

// Backup under a name the user chooses
inline constexpr const char* BackupCompleted = "Backup completed successfully";
inline constexpr const char* BackupNotCompleted = "Backup not completed successfully";

// Repair / compact
inline constexpr const char* BackupFirstQuestion =
    "Would you like to create a back of\nthe database before proceeding?";
inline constexpr const char* Repaired = "Database successfully repaired and compacted.";
// Followed by the failure's description.
inline constexpr const char* RepairFailed =
    "The database could not be repaired and compacted.\nYour database was left as it was.\n\n";

// Restore
inline constexpr const char* BadFileFormat = "Bad file format.";
inline constexpr const char* NotCompatible = "The file you chose is not a compatible database format or "
                                             "version.\nThe database was not successfully restored.";
inline constexpr const char* RestoreCompleted = "Restore completed successfully";
// The copy over the master file failed; followed by the failure's description.
inline constexpr const char* RestoreFailed = "The database was not successfully restored.\n\n";

inline constexpr const char* RestoreFromItself = "The file you chose is the database itself.";

// The database could not be opened again after a repair or restore; followed by the reason.
inline constexpr const char* ReopenFailed = "The database could not be opened again:\n";

} // namespace msg::maint
