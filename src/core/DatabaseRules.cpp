#include "core/DatabaseRules.h"

#include "core/CoreMessages.h"
#include "core/MaintenanceMessages.h"
#include "core/ProgramSchema.h"
#include "core/RaceLineage.h"
#include "platform/db/Errors.h"
#include "platform/system/Folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <optional>

namespace dbmaint {
namespace {

bool isLocked(const AppError& e) {
    return db::isLockedError(e.number(), e.description());
}

// Row 1 of VersionTable: the version it names, or nothing when there is none to read (no table,
// no row, no text, or damage where it lies). A lock, or a failure that says nothing of the file,
// is raised.
std::optional<QString> storedVersion(db::Connection& master) {
    try {
        const QString version =
            master.scalar(QStringLiteral("SELECT dbVersion FROM VersionTable WHERE ID = 1")).toString();
        if (version.isEmpty())
            return std::nullopt;
        return version;
    } catch (const AppError& e) {
        if (db::isDamagedError(e.number(), e.description()) ||
            db::isMissingSchemaError(e.number(), e.description()))
            return std::nullopt;
        throw;
    }
}

// One look at the master; raises what keeps it from being looked at (a lock, a missing file).
MasterAtStart lookAtMaster(db::Connection& master, const QString& path) {
    MasterAtStart found;
    try {
        master.open(path);
    } catch (const AppError& e) {
        // Not even its schema reads: a truncated file, damage in the first page, another kind of file.
        if (!db::isDamagedError(e.number(), e.description()))
            throw;
        master.openAsItIs(path);
        found.state = MasterAtStart::State::Damaged;
        found.findings = {e.description()};
        return found;
    }
    const std::optional<QString> version = storedVersion(master);
    if (version && *version != ProgramDbVersion) {
        master.close();
        found.state = MasterAtStart::State::OtherVersion;
        found.version = *version;
        return found;
    }
    found.findings = masterFindings(master);
    if (!version && found.findings.isEmpty())
        found.findings << QString(msg::NoVersion);
    if (!found.findings.isEmpty())
        found.state = MasterAtStart::State::Damaged;
    return found;
}

} // namespace

const std::vector<db::TableColumns>& programTables() {
    static const std::vector<db::TableColumns> tables{
        {QStringLiteral("VersionTable"), {QStringLiteral("ID"), QStringLiteral("dbVersion")}},
        {QStringLiteral("Captains"),
         QStringLiteral("capnum capfname caplname capaddr capcity capprov cappc capphone capemail")
             .split(u' ')},
        {QStringLiteral("Clubs"), QStringLiteral("clubnum clubname capnum").split(u' ')},
        {QStringLiteral("Dogs"),
         QStringLiteral("crn dogname dogbreed dogjumpheight handlername clubnum").split(u' ')},
        {QStringLiteral("Tournys"),
         QStringLiteral("eventnum eventname clubnum city prov judge date regdiv multidiv opendiv vetsdiv "
                        "multioverboth openoverboth vetsoverboth multifirst openfirst vetsfirst multilast "
                        "openlast vetslast nomix SepBooks BlankSheets numrings numregdiv nummultidiv "
                        "numopendiv numvetsdiv")
             .split(u' ')},
        {QStringLiteral("Teams"),
         QStringLiteral("teamnum eventnum clubnum teamname dog1 dog2 dog3 dog4 dog5 dog6 teamalias seedtime "
                        "capnum class divisionnum")
             .split(u' ')},
        {QStringLiteral("Divisions"),
         QStringLiteral("eventnum divisionnum class rr elim cons rrnum elimnum ring bo").split(u' ')},
        {QStringLiteral("RS"),
         QStringLiteral("eventnum racenum class divisionnum teamleft teamright elimrnum leftsched rightsched")
             .split(u' ')},
        {QStringLiteral("Temprs"),
         QStringLiteral(
             "eventnum racenum class divisionnum teamleft teamright elimrnum leftsched rightsched ring")
             .split(u' ')},
        {QStringLiteral("rslayout"),
         QStringLiteral("ftype numteams roworder leftentry rightentry").split(u' ')},
        {QStringLiteral("TempTeams"),
         QStringLiteral("eventnum teamnum teamname seedtime clubnum divisionnum class").split(u' ')},
        {QStringLiteral("Autonamedata"),
         QStringLiteral("RecNum SavePath Field1 Field2 Field3 Field4 Delimiter").split(u' ')},
    };
    return tables;
}

QStringList masterFindings(db::Connection& master) {
    QStringList findings;
    try {
        // Every table missing would say less than this.
        if (master.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema")).toLongLong() == 0)
            return {QString(msg::EmptyDatabase)};
        for (const db::MissingColumn& missing : db::missingColumns(master, programTables()))
            findings << (missing.column.isEmpty()
                             ? QString(msg::MissingTable).arg(missing.table)
                             : QString(msg::MissingColumn).arg(missing.table, missing.column));
        findings << db::quickCheckFindings(master);
        if (findings.isEmpty() &&
            master.scalar(QStringLiteral("SELECT count(*) FROM VersionTable WHERE ID = 1 AND "
                                         "coalesce(dbVersion, '') <> ''"))
                    .toLongLong() == 0)
            findings << QString(msg::NoVersion);
    } catch (const AppError& e) {
        if (!db::isDamagedError(e.number(), e.description()))
            throw;
        findings << e.description();
    }
    return findings;
}

MasterAtStart openMasterAtStart(db::Connection& master, const QString& path,
                                std::chrono::milliseconds lockWait) {
    const QDeadlineTimer deadline(lockWait);
    for (;;) {
        try {
            return lookAtMaster(master, path);
        } catch (const AppError& e) {
            master.close();
            // Each try waits for the lock as any statement does (the connection's busy timeout).
            if (isLocked(e) && !deadline.hasExpired()) {
                QThread::msleep(50);
                continue;
            }
            MasterAtStart failed;
            failed.state = isLocked(e) ? MasterAtStart::State::Locked : MasterAtStart::State::NotOpened;
            failed.reason = e.description();
            failed.error = e.number();
            return failed;
        }
    }
}

QString findingLines(const QStringList& findings) {
    // The box must stay within the screen.
    constexpr int Shown = 5;
    QStringList lines = findings.mid(0, Shown);
    if (findings.size() > Shown)
        lines << QString(msg::maint::DamageMore).arg(findings.size() - Shown);
    return lines.join(u'\n');
}

namespace {

// What a master of an earlier build lacks to follow a typed result's race, made as data/master.sql
// makes it for a new master, in one transaction: the columns, then the tables and their indexes it
// lacks, what they hold (lineage::giveIds, where its races had no ids yet), then the triggers. A
// master of the release that counted ids keeps them, and gets the batches that ids are handed out
// in from now on, the carry's template rows and the triggers that hand ids out so.
void addRaceLineage(db::Connection& master) {
    if (lineage::kept(master))
        return;
    const auto hasColumn = [&](const QString& table, const QString& column) {
        return master
                   .scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?"),
                           {table, column})
                   .toInt() > 0;
    };
    db::Transaction tx(master);
    const bool hadIds = hasColumn(QStringLiteral("RS"), QStringLiteral("raceid"));
    for (const QString& table : {QStringLiteral("RS"), QStringLiteral("Temprs")})
        for (const QString& column :
             {QStringLiteral("raceid"), QStringLiteral("leftnum"), QStringLiteral("rightnum")})
            if (!hasColumn(table, column))
                master.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(table, column));
    QSet<QString> present;
    const db::Recordset names = master.query(QStringLiteral("SELECT name FROM sqlite_schema"));
    for (const auto& row : names.rows())
        present.insert(row[0].toString().toCaseFolded());
    const auto make = [&](const QString& types) {
        const db::Recordset made = programSchema().query(
            QStringLiteral(
                "SELECT sql, name FROM sqlite_schema WHERE type IN (%1) AND (tbl_name LIKE 'Race%' OR name "
                "IN ('RS_raceid', 'Temprs_raceid')) ORDER BY type = 'index', rowid")
                .arg(types));
        for (const auto& row : made.rows())
            if (!present.contains(row[1].toString().toCaseFolded()))
                master.execute(row[0].toString());
    };
    make(QStringLiteral("'table', 'index'"));
    if (!hasColumn(QStringLiteral("RaceCarry"), QStringLiteral("elimrnum"))) {
        master.execute(QStringLiteral("ALTER TABLE RaceCarry ADD COLUMN elimrnum INTEGER"));
        master.execute(QStringLiteral(
            "UPDATE RaceCarry SET elimrnum = coalesce((SELECT t.elimrnum FROM Temprs t WHERE t.raceid = "
            "RaceCarry.raceid), (SELECT r.elimrnum FROM RS r WHERE r.raceid = RaceCarry.raceid))"));
    }
    if (!hadIds)
        lineage::giveIds(master);
    // The counting release's triggers count on from the last id the file holds: a restored file
    // would hand out again what it handed out after its backup.
    master.executeScript(
        QStringLiteral("DROP TRIGGER IF EXISTS RS_raceid; DROP TRIGGER IF EXISTS Temprs_raceid;"));
    present.remove(QStringLiteral("rs_raceid"));
    present.remove(QStringLiteral("temprs_raceid"));
    make(QStringLiteral("'trigger'"));
    tx.commit();
}

} // namespace

void addMissingSchema(db::Connection& master) {
    // As data/master.sql creates them.
    try {
        master.executeScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS RS_left ON RS (teamleft, eventnum);"
                           "CREATE INDEX IF NOT EXISTS RS_right ON RS (teamright, eventnum);"));
    } catch (const AppError&) {
    }
    try {
        addRaceLineage(master);
    } catch (const AppError&) {
    }
}

QString fileDialogFolder(const QString& lastFileName) {
    if (!lastFileName.isEmpty()) {
        const QFileInfo last(lastFileName);
        if (last.isAbsolute() && last.dir().exists())
            return last.absolutePath();
    }
    return sysfolders::programFolder();
}

} // namespace dbmaint
