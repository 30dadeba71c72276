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

// A table the database lacks (column empty), or a column that a table it has lacks.
struct MissingColumn {
    QString table;
    QString column;
};

// What the database lacks of these tables, in their order (names compared without case); a table
// missing whole is named once, without its columns.
std::vector<MissingColumn> missingColumns(Connection& conn, const std::vector<TableColumns>& tables);

// True when every table exists with at least these columns (names compared without case).
bool hasColumns(Connection& conn, const std::vector<TableColumns>& tables);

// True when SQLite's own integrity check of the open database finds nothing wrong.
bool passesIntegrityCheck(Connection& conn);

// What SQLite's quick check (every page and record well formed; indexes not held against their
// tables) finds wrong with the open database, one finding a line as SQLite words it (without the
// line that names the database the findings are of); empty when nothing. Only reads. Findings
// of a file the disk fails to read are raised as the read error (db::unlessUnreadable).
QStringList quickCheckFindings(Connection& conn);

} // namespace db
