#pragma once

#include "platform/db/SchemaCheck.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace dbmaint {

// Every table of the master database with the columns the program reads and writes.
const std::vector<db::TableColumns>& programTables();

// What is wrong with the master as the program needs it, one finding a line: each table or column
// of programTables() it lacks, then what SQLite's quick check finds damaged, or the damage SQLite
// met while looking. Empty when nothing is. Only reads; a failure that is not damage (a file
// locked by another program) is raised.
QStringList masterFindings(db::Connection& master);

// Findings as a box shows them: the first few, a line each, then how many more there are.
QString findingLines(const QStringList& findings);

// Creates the indexes that a master made by an earlier build lacks (the lookups of a team's
// races by its race name). Run where the program opens its master; the tables and the
// database version stay as they are. A master that cannot take them now (read-only, busy)
// works on without them, only slower.
void addMissingIndexes(db::Connection& master);

// Where a file dialog for database files opens: the folder of the file last chosen in it when
// that folder is still there, else the program folder, where the database and its numbered
// backups are (never whatever folder the program was started from).
QString fileDialogFolder(const QString& lastFileName);

} // namespace dbmaint
