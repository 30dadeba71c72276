#pragma once

#include "platform/db/Database.h"
#include "platform/report/Paginator.h"

#include <QString>
#include <optional>

// What the Reports window's Generate button decides and builds, without the window.
namespace reports {

// The six report options of the window; None when no option is chosen.
enum class ReportOption { None, GenRS, Divs, TimePost, TimePostLabels, ClubOwners, SeedList };

// The commands of the data source.
enum class Command {
    RS_Grouping,
    RSSingle,
    RSRing,
    Formats_Grouping,
    AllOwners,
    SeedList,
    RSTeams1_Grouping
};

struct GenerateChoice {
    ReportOption option = ReportOption::None;
    bool groupTeam = false;
    int ringIndex = -1; // the ring list's index: 0 "All Rings", k ring k, -1 empty
    int numrings = 1;
};

// One branch of the dispatcher: the report, the command it reads and how it is set up.
struct Branch {
    QString report;
    Command command = Command::RS_Grouping;
    bool copyTeams = false; // CopyToTempTeams first (the schedule by team)
    int leftMargin = 720;
    int rightMargin = 720;
    int topMargin = 720;
    int bottomMargin = 720;
    bool landscape = false;
    bool operator==(const Branch&) const = default;
};

// The branch for a choice; none when no option is chosen. Racing schedule: Group By Team
// first, then a one-ring event, then a chosen ring, else all rings.
std::optional<Branch> chooseBranch(const GenerateChoice& choice);
// Every option but Club Owners needs an event.
bool needsEvent(ReportOption option);

// The event's number of rings; none when no event has that number.
std::optional<int> eventRings(db::Connection& conn, const QString& eventnum);

// The rows of a command for the event, the previous day's event and the ring parameter.
report::ReportData runCommand(db::Connection& conn, Command command, const QString& eventnum,
                              const QString& prevEvent, int ring);

// Builds a branch's report: a fresh definition with the branch's margins and orientation,
// its start-up step, the command's rows, laid out on pages. Raises AppError (8542 when the
// report does not fit its page).
report::DisplayList buildReport(db::Connection& conn, const Branch& branch, const QString& eventnum,
                                const QString& prevEvent, int ring);

} // namespace reports
