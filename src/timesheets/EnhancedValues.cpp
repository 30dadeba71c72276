/*
 * Writes one page of an enhanced time sheet. SetValues fills the header, captain, roster and ring
 * title at the page's row offset through the sheet's sink, all inside sheetRoutine, so a thrown
 * error becomes the "SetValues" sheet error. With fillRaces it hands on to SetEnhancedRaceValues.
 * That routine packs the page-2 layout, values and permission steps into a RaceSheet for
 * fillTeamRaces. Its page-2 values step calls SetValues again with fillRaces false, so the
 * recursion goes only one level deep.
 */
#include "timesheets/EnhancedValues.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/workbook/Workbook.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/RaceValues.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"

using namespace timesheets;
using namespace Qt::Literals::StringLiterals;

namespace mdlExcelCode {

namespace {

// Columns of the sheet by letter.
enum Col { B = 2, C = 3, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, O = 15 };

// The new sheet at sheetIndex, for the layout of a page 2 built here; null during an update.
workbook::Sheet* layoutSheet(int sheetIndex) {
    const auto& sheets = mdlProgCode::xlSheets;
    if (sheetIndex < 0 || std::size_t(sheetIndex) >= sheets.size())
        return nullptr;
    return sheets[std::size_t(sheetIndex)];
}

// The team's k-th race (from 0): rows 21 to 63 of page 1, then 97 to 139 of page 2.
int raceRow(int k) {
    // Each race takes six rows: k 0 gives 21, k 7 gives 63, k 8 gives 76 + 21 = 97 and k 15 gives
    // 97 + 42 = 139.
    return k < RacesPerPage ? 21 + 6 * k : Page2Offset + 21 + 6 * (k - RacesPerPage);
}

} // namespace

void SetValues(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, int rowOffset,
               bool fillRaces, const QString& colour, bool overall, bool updating) {
    sheetRoutine("SetValues", [&] {
        db::Connection& conn = mdlProgCode::MasterConn;
        workbook::CellSink& out = sheetSink(sheetIndex);
        const int p = rowOffset;

        // A break-out time of exactly zero means none, and the text NA is shown in K of the page's
        // first row.
        if (breakOut != 0)
            out.writeNumber(p + 1, K, breakOut);
        else
            out.writeText(p + 1, K, u"NA"_s);

        // A missing event throws; sheetRoutine turns that into the sheet error, and nothing more
        // is written on the page.
        const SheetEvent event = readSheetEvent(conn, eventNum);
        out.writeText(p + 2, C, event.eventname);
        out.writeText(p + 1, B, eventNum);
        out.writeText(p + 3, C, event.judge);
        out.writeText(p + 2, J, eventPlace(event));
        out.writeText(p + 3, J, longDate(event.date));

        const SheetTeam team = readSheetTeam(conn, teamNum);
        out.writeText(p + 5, C, team.teamname);
        // This is empty for a class code outside 0 to 3, and the division cell then keeps what it
        // held.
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

        // Places run 1 to 6, so the dogs land on rows p + 12 to p + 17. A place that readRoster
        // skips leaves its row untouched.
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
        // The ring title is written only when the event has more than one ring and the division
        // row exists. p != 0 picks the page-2 wording.
        if (event.numrings > 1 && div.exists)
            out.writeText(p + 1, F, ringTitle(div.ring, p != 0));

        // The page-2 pass arrives here with fillRaces false, which keeps it from filling the races
        // a second time.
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
    // The lambdas capture this call's arguments and locals by reference. That is sound because
    // fillTeamRaces runs them before this function returns.
    RaceSheet sheet;
    sheet.fit = EnhancedPageFit;
    // Page 2 is highlighted like page 1: at the team's division level.
    sheet.page2Layout = {
        [&] { formatSheet(sheetIndex, Page2Offset); },
        [&] { FormatBorders(sheetIndex, Page2Offset); },
        [&] { FormatFonts(sheetIndex, Page2Offset); },
        [&] { FormatText(sheetIndex, Page2Offset); },
        [&] {
            // With colours off this step does nothing, but it still counts as one of the six
            // progress steps.
            if (colour != SheetColoursOff)
                FormatColors(sheetIndex, Page2Offset, colour, divisionNum);
        },
        [&] { SetFormulas(sheetIndex, Page2Offset); },
    };
    sheet.page2Values = [&] {
        SetValues(sheetIndex, eventNum, teamNum, breakOut, Page2Offset, false, colour, overall, updating);
    };
    // Passing false lets the page-2 pass hide the rows and columns and set the print area to rows
    // 1 to 150.
    sheet.page2Permissions = [&] { SetPermissions(sheetIndex, Page2Offset, false); };
    sheet.page2Row = Page2Offset;
    // The layout has rows for 16 races; a 17th would land in page 2's totals.
    sheet.maxRaces = MaxRaces;
    sheet.raceRow = raceRow;
    // An update without a second page takes one step. That matches an update with a second page,
    // which steps once after the page-2 values.
    sheet.stepsUpdatingOnePage = 1;
    fillTeamRaces(
        "SetEnhancedRaceValues", sheetIndex,
        {eventNum, nextDayEvent, classCode, divisionNum, teamRaceName, blankSheets, elim, elimNum, teamNum},
        overall, updating, sheet);
}

} // namespace mdlExcelCode
