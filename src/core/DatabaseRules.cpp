#include "core/DatabaseRules.h"

#include "core/CoreMessages.h"
#include "core/MaintenanceMessages.h"
#include "platform/db/Errors.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace dbmaint {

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
        for (const db::MissingColumn& missing : db::missingColumns(master, programTables()))
            findings << (missing.column.isEmpty()
                             ? QString(msg::MissingTable).arg(missing.table)
                             : QString(msg::MissingColumn).arg(missing.table, missing.column));
        findings << db::quickCheckFindings(master);
    } catch (const AppError& e) {
        if (!db::isDamagedError(e.number(), e.description()))
            throw;
        findings << e.description();
    }
    return findings;
}

QString findingLines(const QStringList& findings) {
    // The box must stay within the screen.
    constexpr int Shown = 5;
    QStringList lines = findings.mid(0, Shown);
    if (findings.size() > Shown)
        lines << QString(msg::maint::DamageMore).arg(findings.size() - Shown);
    return lines.join(u'\n');
}

void addMissingIndexes(db::Connection& master) {
    // As data/master.sql creates them.
    try {
        master.executeScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS RS_left ON RS (teamleft, eventnum);"
                           "CREATE INDEX IF NOT EXISTS RS_right ON RS (teamright, eventnum);"));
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
