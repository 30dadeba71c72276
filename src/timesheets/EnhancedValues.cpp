#include "timesheets/EnhancedValues.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/workbook/Workbook.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/frmProgress.h"

#include <algorithm>
#include <functional>

using namespace timesheets;
using namespace Qt::Literals::StringLiterals;

namespace mdlExcelCode {

namespace {

// Columns of the sheet by letter.
enum Col { B = 2, C = 3, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, O = 15 };

// The job's progress dialog, when there is one: a sheet filled outside a job steps nothing and
// stops only on the cancel flag.
class Progress {
public:
    explicit Progress(bool overall) : dlg_(currentJob().progress), overall_(overall) {}
    void step(int n) {
        if (dlg_)
            JobSteps(*dlg_, overall_).step(n);
    }
    // Lets pending events run (the Cancel button) and says whether the job must stop.
    bool cancelled() {
        if (dlg_)
            return JobSteps(*dlg_, overall_).test();
        return mdlProgCode::CancelSheets;
    }

private:
    frmProgress* dlg_;
    bool overall_;
};

// The new sheet at sheetIndex, for the layout of a page 2 built here; null during an update.
workbook::Sheet* layoutSheet(int sheetIndex) {
    const auto& sheets = mdlProgCode::xlSheets;
    if (sheetIndex < 0 || std::size_t(sheetIndex) >= sheets.size())
        return nullptr;
    return sheets[std::size_t(sheetIndex)];
}

// Runs the body, reporting its first error as a sheet error under the routine's name: the job
// stops at its next cancel test, as the other sheet routines do.
template <typename Body> void asSheetRoutine(const char* procedure, Body body) {
    try {
        body();
    } catch (const AppError& e) {
        mdlProgCode::ReportSheetError(QString::fromLatin1(procedure), e.description(), e.number());
    }
}

// Race i (from 1) of the team: rows 21 to 63 of page 1, then 97 to 139 of page 2.
int raceRow(int race) {
    return race <= RacesPerPage ? 21 + 6 * (race - 1) : Page2Offset + 21 + 6 * (race - RacesPerPage - 1);
}

} // namespace

void SetValues(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, int rowOffset,
               bool fillRaces, const QString& colour, bool overall, bool updating) {
    asSheetRoutine("SetValues", [&] {
        db::Connection& conn = mdlProgCode::MasterConn;
        workbook::CellSink& out = sheetSink(sheetIndex);
        const int p = rowOffset;

        if (breakOut != 0)
            out.writeNumber(p + 1, K, breakOut);
        else
            out.writeText(p + 1, K, u"NA"_s);

        const SheetEvent event = readSheetEvent(conn, eventNum);
        out.writeText(p + 2, C, event.eventname);
        out.writeText(p + 1, B, eventNum);
        out.writeText(p + 3, C, event.judge);
        out.writeText(p + 2, J, eventPlace(event));
        out.writeText(p + 3, J, longDate(event.date));

        const SheetTeam team = readSheetTeam(conn, teamNum);
        out.writeText(p + 5, C, team.teamname);
        const QString division = longDivisionName(team.classCode, team.divisionnum);
        if (!division.isEmpty())
            out.writeText(p + 1, O, division);
        out.writeNumber(p + 6, J, team.seedtime);
        out.writeText(p + 5, H, u"Club #: "_s + team.clubnum);
        out.writeText(p + 6, C, team.captainName());
        out.writeText(p + 7, C, team.capaddr);
        out.writeText(p + 8, C, team.capcity);
        out.writeText(p + 8, H, team.capprov);
        out.writeText(p + 7, J, team.capphone);
        out.writeText(p + 8, J, team.cappc);

        for (const RosterDog& dog : readRoster(conn, team.roster)) {
            const int row = p + 11 + dog.place;
            out.writeText(row, C, dog.dogname);
            out.writeText(row, F, dog.dogbreed);
            if (!dog.jumpHeight.isEmpty())
                out.writeText(row, G, dog.jumpHeight);
            out.writeText(row, H, dog.handlername);
            out.writeText(row, I, dog.clubnum);
            out.writeText(row, J, dog.crn);
        }

        const SheetDivision div = readSheetDivision(conn, eventNum, team.classCode, team.divisionnum);
        if (event.numrings > 1 && div.exists)
            out.writeText(p + 1, F, ringTitle(div.ring, p != 0));

        if (!fillRaces)
            return;
        SetEnhancedRaceValues(sheetIndex, eventNum, nextDayEvent(conn, event, team.classCode), team.classCode,
                              team.divisionnum, team.raceName(), teamNum, breakOut, event.blankSheets,
                              div.elim, div.elimnum, colour, overall, updating);
        // Only the active sheet can take a selection; an update's saved sheet has none to set.
        if (workbook::Sheet* sheet = layoutSheet(sheetIndex))
            sheet->select(p + 20, 1);
    });
}

void SetEnhancedRaceValues(int sheetIndex, const QString& eventNum, const QString& nextDayEvent,
                           int classCode, int divisionNum, const QString& teamRaceName, int teamNum,
                           double breakOut, bool blankSheets, bool elim, int elimNum, const QString& colour,
                           bool overall, bool updating) {
    asSheetRoutine("SetEnhancedRaceValues", [&] {
        const std::vector<TeamRace> races = readTeamRaces(mdlProgCode::MasterConn, eventNum, nextDayEvent,
                                                          classCode, divisionNum, teamRaceName);
        SheetDivision format;
        format.elim = elim;
        format.elimnum = elimNum;
        Progress progress(overall);

        if (needsSecondPage(int(races.size()), blankSheets, format, EnhancedPageFit)) {
            if (!updating) {
                mdlProgCode::Page2Built = true;
                // Page 2 is highlighted like page 1: at the team's division level.
                const std::function<void()> layout[] = {
                    [&] { formatSheet(sheetIndex, Page2Offset); },
                    [&] { FormatBorders(sheetIndex, Page2Offset); },
                    [&] { FormatFonts(sheetIndex, Page2Offset); },
                    [&] { FormatText(sheetIndex, Page2Offset); },
                    [&] {
                        if (colour != SheetColoursOff)
                            FormatColors(sheetIndex, Page2Offset, colour, divisionNum);
                    },
                    [&] { SetFormulas(sheetIndex, Page2Offset); },
                };
                for (const auto& routine : layout) {
                    routine();
                    progress.step(1);
                    if (progress.cancelled())
                        return;
                }
            }
            SetValues(sheetIndex, eventNum, teamNum, breakOut, Page2Offset, false, colour, overall, updating);
            progress.step(1);
            if (progress.cancelled())
                return;
            if (!updating) {
                SetPermissions(sheetIndex, Page2Offset, false);
                if (progress.cancelled())
                    return;
                if (workbook::Sheet* sheet = layoutSheet(sheetIndex)) {
                    auto& breaks = sheet->pageSetup().rowBreaks;
                    if (std::find(breaks.begin(), breaks.end(), Page2Offset) == breaks.end())
                        breaks.push_back(Page2Offset);
                }
            }
        } else {
            progress.step(updating ? 1 : 7);
        }

        // The layout has rows for 16 races; a 17th would land in page 2's totals. The rest are
        // named in the job's closing warning.
        workbook::CellSink& out = sheetSink(sheetIndex);
        const int written = std::min(int(races.size()), MaxRaces);
        for (int i = 1; i <= written; ++i) {
            const TeamRace& race = races[std::size_t(i - 1)];
            out.writeNumber(raceRow(i), C, race.racenum);
            out.writeText(raceRow(i), F, race.opponent);
        }
        if (int(races.size()) > written)
            noteCutRaces(teamRaceName, int(races.size()), written);
    });
}

} // namespace mdlExcelCode
