#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <vector>

// Looks at a database file before the program trusts it: a restore, an import or the copy
// behind a backup must not take in a damaged file or one that lacks the tables it reads.
namespace db {

struct TableColumns {
    QString table;
    QStringList columns;
};

// True when every table exists with at least these columns (names compared without case).
bool hasColumns(Connection& conn, const std::vector<TableColumns>& tables);

// True when SQLite's own integrity check of the open database finds nothing wrong.
bool passesIntegrityCheck(Connection& conn);

} // namespace db
