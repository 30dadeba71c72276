// The official sheet's values: header, roster, division line and races, the second page when
// the races call for it, and the print set-up. Values go through the job's sink, so the update
// refills a saved sheet with the same code; layout and print set-up go to the new sheet only.
#include "official/OfficialMessages.h"
#include "official/OfficialSheet.h"
#include "official/mdExcelCodeOfficial.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Workbook.h"
#include "timesheets/RaceValues.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"

using namespace workbook;
using namespace timesheets;
using namespace Qt::Literals::StringLiterals;

namespace mdExcelCodeOfficial {

namespace {

// Columns of the header and roster rows.
enum Col { A = 1, C = 3, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, L = 12 };

void writeBreakOut(CellSink& out, int row, double breakOut) {
    if (breakOut == 0)
        out.writeText(row, L, u"NA"_s);
    else
        out.writeNumber(row, L, breakOut);
}

// Roster place k goes into row headerRow + k; places the reads left out stay as they are.
void writeRoster(CellSink& out, int headerRow, const std::vector<RosterDog>& dogs) {
    for (const RosterDog& dog : dogs) {
        const int row = headerRow + dog.place;
        out.writeText(row, C, dog.dogname);
        out.writeText(row, F, dog.dogbreed);
        if (!dog.jumpHeight.isEmpty())
            out.writeText(row, G, dog.jumpHeight);
        out.writeText(row, H, dog.handlername);
        out.writeText(row, I, dog.crn);
    }
}

// A team without its captain's row shows blank captain cells rather than a lone blank.
QString captainName(const SheetTeam& team) {
    return team.capfname.isEmpty() && team.caplname.isEmpty() ? QString() : team.captainName();
}

// The race row of the sheet's k-th race (from 0): page 1's blocks, then page 2's.
int raceRow(int k) {
    return k < Page1Blocks.count ? Page1Blocks.firstRow + 6 * k
                                 : Page2Blocks.firstRow + 6 * (k - Page1Blocks.count);
}

// Hides what lies below the page and right of column M, selects A20 and sets the print
// set-up. The model needs no printer, so the print-settings warning is only for a set-up the
// model refuses.
void finishForPrint(const char* procedure, int sheetIndex, int firstHiddenRow, QStringView printArea) {
    Sheet* sheet = nullptr;
    sheetRoutine(procedure, [&] {
        Sheet& s = layoutSheet(sheetIndex);
        const CellRef down = s.endDown(firstHiddenRow, A);
        s.setRowsHidden(cellAddress(firstHiddenRow, A) + u':' + cellAddress(down.row, down.col), true);
        const CellRef right = s.endRight(1, 15);
        s.setColumnsHidden(u"o1:"_s + cellAddress(right.row, right.col), true);
        s.select(20, A);
        sheet = &s;
    });
    if (!sheet)
        return;
    try {
        sheet->setPrintArea(printArea);
        PageSetup& p = sheet->pageSetup();
        p.zoom = 69;
        p.centerHorizontally = true;
        p.centerVertically = true;
        p.bottomMargin = p.footerMargin = p.headerMargin = p.leftMargin = p.rightMargin = 0;
        p.topMargin = 0.3;
    } catch (const AppError&) {
        dialogs::msgBox(QString(msg::PrintSettingsFailed), dialogs::Buttons::Ok, dialogs::Icon::Warning);
    }
}

} // namespace

void OSetValuesP1(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, bool fillRaces,
                  bool overall, bool updating) {
    sheetRoutine("OSetValuesP1", [&] {
        db::Connection& conn = mdlProgCode::MasterConn;
        CellSink& out = sheetSink(sheetIndex);
        writeBreakOut(out, 2, breakOut);
        const SheetEvent event = readSheetEvent(conn, eventNum);
        out.writeText(5, C, event.eventname);
        out.writeText(2, E, eventNum);
        out.writeText(6, C, event.judge);
        out.writeText(5, K, eventPlace(event));
        out.writeText(6, J, longDate(event.date));
        const SheetTeam team = readSheetTeam(conn, teamNum);
        out.writeText(7, C, team.teamname);
        const QString division = longDivisionName(team.classCode, team.divisionnum);
        if (!division.isEmpty())
            out.writeText(66, E, division);
        out.writeNumber(7, L, team.seedtime);
        out.writeText(7, I, team.clubnum);
        out.writeText(8, C, captainName(team));
        out.writeText(8, K, team.capphone);
        writeRoster(out, 11, readRoster(conn, team.roster));
        const SheetDivision div = readSheetDivision(conn, eventNum, team.classCode, team.divisionnum);
        if (event.numrings > 1 && div.ring > 0)
            out.writeText(1, A, ringTitle(div.ring, false));
        if (!fillRaces)
            return;
        SetRaceValues(sheetIndex, eventNum, nextDayEvent(conn, event, team.classCode), team.classCode,
                      team.divisionnum, team.raceName(), teamNum, breakOut, event.blankSheets, div.elim,
                      div.elimnum, overall, updating, div.ring, event.numrings);
        try {
            layoutSheet(sheetIndex).select(20, A);
        } catch (const AppError&) {
        }
    });
}

void SetRaceValues(int sheetIndex, const QString& eventNum, const QString& nextDayEvent, int classCode,
                   int divisionNum, const QString& teamRaceName, int teamNum, double breakOut,
                   bool blankSheets, bool elim, int elimNum, bool overall, bool updating, int ring,
                   int numRings) {
    RaceSheet sheet;
    sheet.fit = OfficialPageFit;
    // The fifth step has no routine of its own; the progress counts it all the same.
    sheet.page2Layout = {[&] { OFormatSheetP2(sheetIndex); },
                         [&] { OFormatBordersP2(sheetIndex); },
                         [&] { OFormatFontsP2(sheetIndex); },
                         [&] { OFormatTextP2(sheetIndex); },
                         nullptr,
                         [&] { OSetFormulasP2(sheetIndex); }};
    sheet.page2Values = [&] { OSetValuesP2(sheetIndex, eventNum, teamNum, breakOut, ring, numRings); };
    sheet.page2Permissions = [&] { OSetPermissionsP2(sheetIndex); };
    sheet.page2Row = 67;
    // Races past the second page's last block would print nowhere.
    sheet.maxRaces = SheetRaces;
    sheet.raceRow = raceRow;
    fillTeamRaces(
        "SetRaceValues", sheetIndex,
        {eventNum, nextDayEvent, classCode, divisionNum, teamRaceName, blankSheets, elim, elimNum, teamNum},
        overall, updating, sheet);
}

void OSetValuesP2(int sheetIndex, const QString& eventNum, int teamNum, double breakOut, int ring,
                  int numRings) {
    sheetRoutine("OSetValuesP2", [&] {
        db::Connection& conn = mdlProgCode::MasterConn;
        CellSink& out = sheetSink(sheetIndex);
        writeBreakOut(out, 69, breakOut);
        if (numRings > 1 && ring > 0)
            out.writeText(68, A, ringTitle(ring, true));
        const SheetEvent event = readSheetEvent(conn, eventNum);
        out.writeText(72, C, event.eventname);
        out.writeText(69, E, eventNum);
        out.writeText(72, K, eventPlace(event));
        const SheetTeam team = readSheetTeam(conn, teamNum);
        out.writeText(73, C, team.teamname);
        out.writeNumber(73, L, team.seedtime);
        out.writeText(73, I, team.clubnum);
        writeRoster(out, 76, readRoster(conn, team.roster));
    });
}

void OSetPermissionsP1(int sheetIndex) {
    finishForPrint("OSetPermissionsP1", sheetIndex, 67, u"a1:m66");
}

void OSetPermissionsP2(int sheetIndex) {
    finishForPrint("OSetPermissionsP2", sheetIndex, 136, u"$a$1:$m$135");
}

} // namespace mdExcelCodeOfficial
