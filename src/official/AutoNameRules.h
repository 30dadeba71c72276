#pragma once

#include "platform/db/Database.h"
#include "timesheets/AutoSaveRules.h"

#include <QString>
#include <optional>

// What the Auto Save dialog reads and writes of Autonamedata, and the checks of its New Folder.
namespace official {

// The table as the dialog sees it: record 1 (the current pattern), record 2 (the default) and
// record 3's folder.
struct AutoNameSettings {
    timesheets::AutoNamePattern current;
    timesheets::AutoNamePattern defaults;
    QString folder; // empty when none was ever chosen
};

// The pattern the program falls back on when the table lacks its default: event number, class
// and division, sheet type, joined by " - ".
timesheets::AutoNamePattern builtInPattern();

// Reads the three records by RecNum. A missing record or NULL value takes the default: the
// default pattern for the current one, the built-in pattern for the default, no folder.
AutoNameSettings readAutoNameSettings(db::Connection& conn);

// Stores the current pattern in record 1 and the folder (ending in "/") in record 3, both or
// neither: one transaction. A missing record is added.
void saveAutoNameSettings(db::Connection& conn, const timesheets::AutoNamePattern& pattern,
                          const QString& folder);

// The folder as stored: ending in one "/".
QString storedFolder(const QString& folder);

// The name a field combo's pattern gives, its items' texts standing for the values.
QString previewFileName(const timesheets::AutoNamePattern& pattern);

// Makes the folder name inside parent. Nothing when the name is refused ("/", NUL, "." or
// "..") or the folder cannot be made (it exists, or parent is not writable); else its path.
std::optional<QString> makeFolder(const QString& parent, const QString& name);

} // namespace official
