/*
 * Fills a team's races on either kind of time sheet. fillTeamRaces reads the races, numbers their
 * opponents and asks needsSecondPage. On creation it then runs the RaceSheet's page-2 layout
 * steps, values and permissions and adds a page break; on update it runs only the values. Steps
 * takes a progress step and a cancel test after each of these. Then at most maxRaces races are
 * written, at the rows raceRow gives.
 */
#include "timesheets/RaceValues.h"

#include "core/mdlProgCode.h"
#include "platform/workbook/Workbook.h"
#include "timesheets/SheetJob.h"
#include "timesheets/frmProgress.h"

#include <algorithm>

namespace timesheets {

namespace {

// Columns of the race rows: the race number and the opponent.
enum Col { C = 3, F = 6 };

// The job's progress between steps; outside a job nothing is stepped and only a cancel already
// set (a sheet error) stops the work.
class Steps {
public:
    // When the current job has no progress dialog, step does nothing and test reads only
    // CancelSheets.
    explicit Steps(bool overall) : dlg_(currentJob().progress), overall_(overall) {}
    void step(int n) {
        if (dlg_)
            JobSteps(*dlg_, overall_).step(n);
    }
    [[nodiscard]] bool test() { return dlg_ ? JobSteps(*dlg_, overall_).test() : mdlProgCode::CancelSheets; }

private:
    frmProgress* dlg_;
    bool overall_;
};

} // namespace

void fillTeamRaces(const char* procedure, int sheetIndex, const TeamRaces& team, bool overall, bool updating,
                   const RaceSheet& sheet) {
    sheetRoutine(procedure, [&] {
        std::vector<TeamRace> races =
            readTeamRaces(mdlProgCode::MasterConn, team.eventNum, team.nextDayEvent, team.classCode,
                          team.divisionNum, team.teamRaceName, team.teamNum);
        numberOpponents(mdlProgCode::MasterConn, team.eventNum, team.classCode, team.divisionNum, races);
        SheetDivision format;
        format.elim = team.elim;
        format.elimnum = team.elimNum;
        Steps steps(overall);
        if (needsSecondPage(int(races.size()), team.blankSheets, format, sheet.fit)) {
            if (!updating) {
                // This is set before any layout runs, so it stays set even when a later step is
                // cancelled.
                mdlProgCode::Page2Built = true;
                for (const auto& layout : sheet.page2Layout) {
                    if (layout)
                        layout();
                    steps.step(1);
                    if (steps.test())
                        return;
                }
            }
            sheet.page2Values();
            steps.step(1);
            if (steps.test())
                return;
            if (!updating) {
                sheet.page2Permissions();
                if (steps.test())
                    return;
                // The break is added only once, so a sheet whose page 2 is built again still has a
                // single break at page2Row.
                std::vector<int>& breaks = layoutSheet(sheetIndex).pageSetup().rowBreaks;
                if (std::find(breaks.begin(), breaks.end(), sheet.page2Row) == breaks.end())
                    breaks.push_back(sheet.page2Row);
            }
        } else {
            // Seven matches a creation with a second page: six layout steps plus the values step.
            steps.step(updating ? sheet.stepsUpdatingOnePage : 7);
        }
        workbook::CellSink& out = sheetSink(sheetIndex);
        // Races past maxRaces are counted but not written; noteCutRaces gets both the full count
        // and the written count.
        const int written = std::min(int(races.size()), sheet.maxRaces);
        for (int k = 0; k < written; ++k) {
            const TeamRace& race = races[std::size_t(k)];
            out.writeNumber(sheet.raceRow(k), C, race.racenum);
            out.writeText(sheet.raceRow(k), F, race.opponent);
            out.writeText(sheet.raceRow(k), RaceIdentityColumn, race.identity.text());
        }
        if (written < int(races.size()))
            noteCutRaces(team.teamRaceName, int(races.size()), written);
    });
}

} // namespace timesheets
