#pragma once

#include "platform/db/SchemaCheck.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

namespace dbmaint {

// The only database version this program runs against: row 1 of VersionTable holds it.
inline constexpr QLatin1StringView ProgramDbVersion{"3.1"};

// Every table of the master database with the columns the program reads and writes.
const std::vector<db::TableColumns>& programTables();

// What is wrong with the master as the program needs it, one finding a line: a file with no tables
// at all (an empty one) said so once; else each table or column of programTables() it lacks, then
// what SQLite's quick check finds damaged, or the damage SQLite met while looking; when nothing of
// that, a VersionTable without its version row. Empty when nothing is. Only reads; a failure that
// is not damage (a file locked by another program) is raised.
QStringList masterFindings(db::Connection& master);

// What start-up found of the master.
struct MasterAtStart {
    enum class State {
        Usable,       // this program's master, and the check finds nothing wrong
        Damaged,      // findings say what is wrong; the file is open as it is, for the way out
        OtherVersion, // VersionTable names another version, in version
        Locked,       // another program held the file all the while; reason is SQLite's words
        NotOpened,    // the file could not be opened (missing, no rights); reason says why
    };
    State state = State::Usable;
    QString version;
    QStringList findings;
    QString reason;
    int error = 0; // the number of the error reason is the words of
};

// Opens master on path for the run and checks it as start-up does: the version in VersionTable,
// then masterFindings. While another program holds the file locked it tries again, until lockWait
// has passed. Damage in the first pages (VersionTable's among them), a file that SQLite cannot
// read as a database, or one that is empty, is told as damage, never as another version: the file
// is then opened as it is, so that the program starts and its Tools menu can restore a backup.
// Nothing is written to the file. Only Usable and Damaged leave master open.
MasterAtStart openMasterAtStart(db::Connection& master, const QString& path,
                                std::chrono::milliseconds lockWait);

// Findings as a box shows them: the first few, a line each, then how many more there are.
QString findingLines(const QStringList& findings);

// Adds what a master made by an earlier build lacks: the indexes of the lookups of a team's races
// by its race name, and what lets a typed result follow its race (core/RaceLineage.h). Run where
// the program opens its master; the database version stays as it is. A master that cannot take
// them now (read-only, busy) works on without them: slower, and its sheets' results are followed
// only as far as what it holds can tell.
void addMissingSchema(db::Connection& master);

// Where a file dialog for database files opens: the folder of the file last chosen in it when
// that folder is still there, else the program folder, where the database and its numbered
// backups are (never whatever folder the program was started from).
QString fileDialogFolder(const QString& lastFileName);

} // namespace dbmaint
