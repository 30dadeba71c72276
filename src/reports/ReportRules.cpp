/*
 * Turns the Reports window's choice into a Branch (report definition name, data command, margins,
 * orientation), looks up an event's ring count, and builds the paginated report. chooseBranch and
 * needsEvent only inspect their arguments; eventRings and buildReport query the database through
 * the connection passed in. buildReport takes a fresh definition, lets configure set it up for the
 * event and ring, then overwrites its margins from the branch and paginates the rows of the
 * branch's command.
 */
#include "reports/ReportRules.h"

#include "reports/ReportCommands.h"
#include "reports/ReportDefinitions.h"

namespace reports {

std::optional<Branch> chooseBranch(const GenerateChoice& c) {
    Branch b;
    switch (c.option) {
    case ReportOption::None:
        return std::nullopt;
    case ReportOption::GenRS:
        // Precedence worked through: groupTeam with numrings 3 and ringIndex 2 still gives
        // drRSTeam; no grouping with numrings 1 gives drRSSingle whatever the ring index; numrings
        // 4 with ringIndex 0 ("All Rings") or -1 falls through to drRS.
        if (c.groupTeam) {
            b.report = QStringLiteral("drRSTeam");
            b.command = Command::RSTeams1_Grouping;
            b.copyTeams = true;
        } else if (c.numrings == 1) {
            b.report = QStringLiteral("drRSSingle");
            b.command = Command::RSSingle;
        } else if (c.ringIndex >= 1) {
            b.report = QStringLiteral("drRSRing");
            b.command = Command::RSRing;
        } else {
            b.report = QStringLiteral("drRS");
            b.command = Command::RS_Grouping;
        }
        return b;
    case ReportOption::Divs:
        b.report = QStringLiteral("drFormats");
        b.command = Command::Formats_Grouping;
        return b;
    case ReportOption::TimePost:
        b.report = QStringLiteral("drPostTime");
        // Time posting sheets read the racing schedule rows, so the generator also looks up the
        // previous day's event for this command.
        b.command = Command::RS_Grouping;
        return b;
    case ReportOption::TimePostLabels:
        b.report = QStringLiteral("drPostTimeLabels");
        b.command = Command::RS_Grouping;
        // Fields not set here keep Branch's defaults: 720 on each side and portrait.
        b.leftMargin = 400;
        b.rightMargin = 810;
        return b;
    case ReportOption::ClubOwners:
        b.report = QStringLiteral("drAllOwners");
        b.command = Command::AllOwners;
        b.landscape = true;
        return b;
    case ReportOption::SeedList:
        b.report = QStringLiteral("drSeedList");
        b.command = Command::SeedList;
        b.rightMargin = 810;
        b.topMargin = 400;
        b.bottomMargin = 450;
        return b;
    }
    // Reached only for a value outside the enumerators, since each case above returns.
    return std::nullopt;
}

bool needsEvent(ReportOption option) {
    return option != ReportOption::ClubOwners;
}

std::optional<int> eventRings(db::Connection& conn, const QString& eventnum) {
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT numrings FROM Tournys WHERE eventnum = ?"), {eventnum});
    // No matching row gives a null value and so none; otherwise toInt, which yields 0 for a value
    // that is not a number.
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

report::ReportData runCommand(db::Connection& conn, Command command, const QString& eventnum,
                              const QString& prevEvent, int ring) {
    switch (command) {
    case Command::RS_Grouping:
        return decmdRS_Grouping(conn, eventnum, prevEvent);
    case Command::RSSingle:
        return decmdRSSingle(conn, eventnum, prevEvent);
    case Command::RSRing:
        return decmdRSRing(conn, eventnum, prevEvent, ring);
    case Command::Formats_Grouping:
        return decmdFormats_Grouping(conn, eventnum);
    case Command::AllOwners:
        return decmdAllOwners(conn);
    case Command::SeedList:
        return decmdSeedList(conn, eventnum);
    case Command::RSTeams1_Grouping:
        return decmdRSTeams1_Grouping(conn, eventnum, prevEvent);
    }
    // Reached only for a value outside the enumerators; gives empty rows.
    return {};
}

report::DisplayList buildReport(db::Connection& conn, const Branch& branch, const QString& eventnum,
                                const QString& prevEvent, int ring) {
    report::ReportDefinition def = definition(branch.report);
    // configure runs before the overrides, so any margins it sets are replaced by the branch's,
    // while its orientation is only ever forced to landscape, never reset to portrait.
    configure(def, conn, eventnum, ring);
    if (branch.landscape)
        def.orientation = report::Orientation::Landscape;
    def.leftMargin = branch.leftMargin;
    def.rightMargin = branch.rightMargin;
    def.topMargin = branch.topMargin;
    def.bottomMargin = branch.bottomMargin;
    // Of the commands, only RSRing receives the ring; AllOwners reads no event at all.
    return report::paginate(def, runCommand(conn, branch.command, eventnum, prevEvent, ring));
}

} // namespace reports
