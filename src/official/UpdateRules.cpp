#include "official/UpdateRules.h"

#include "official/OfficialSheet.h"
#include "platform/workbook/XlsxPatcher.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetDataRules.h"

#include <algorithm>
#include <map>

namespace official {

QString classWord(int classCode) {
    static const char* const words[] = {"Regular", "Multibreed", "Open", "Veterans"};
    return classCode >= 0 && classCode <= 3 ? QString::fromLatin1(words[classCode]) : QString();
}

std::vector<DivisionItem> eventDivisions(db::Connection& conn, const QString& eventNum) {
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT divisionnum, class FROM Divisions WHERE eventnum = ?"), {eventNum});
    std::vector<DivisionItem> out;
    for (const auto& row : rs.rows()) {
        DivisionItem d;
        d.divisionNum = row[0].toInt();
        d.classCode = row[1].toInt();
        d.text = classWord(d.classCode) + u' ' + QString::number(d.divisionNum);
        out.push_back(d);
    }
    std::stable_sort(out.begin(), out.end(), [](const DivisionItem& a, const DivisionItem& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

std::vector<TeamItem> divisionTeams(db::Connection& conn, const QString& eventNum, int classCode,
                                    int divisionNum) {
    db::Recordset rs = conn.query(QStringLiteral("SELECT teamnum, teamname FROM Teams WHERE eventnum = ? AND "
                                                 "class = ? AND divisionnum = ? ORDER BY teamname, teamnum"),
                                  {eventNum, classCode, divisionNum});
    std::vector<TeamItem> out;
    for (const auto& row : rs.rows())
        out.push_back({row[0].toInt(), row[1].toString()});
    return out;
}

std::optional<UpdateTeam> updateTeam(db::Connection& conn, const QString& eventNum, int teamNum) {
    db::Recordset rs = conn.query(
        QStringLiteral(
            "SELECT t.teamnum, t.teamalias, d.bo FROM Teams t JOIN Divisions d ON d.eventnum = "
            "t.eventnum AND d.class = t.class AND d.divisionnum = t.divisionnum WHERE t.eventnum = ? "
            "AND t.teamnum = ?"),
        {eventNum, teamNum});
    if (rs.recordCount() == 0)
        return std::nullopt;
    const auto& row = rs.rows().front();
    return UpdateTeam{row[0].toInt(), row[1].toString(), row[2].toDouble()};
}

SheetKind sheetKind(const QString& a3) {
    if (a3 == u"C.2")
        return SheetKind::Official;
    if (a3 == u"Judge")
        return SheetKind::Enhanced;
    return SheetKind::Unknown;
}

PageTwo pageTwoOf(SheetKind kind) {
    // Official page 2 fills rows 68 to 135 and repeats "C.2" in A70; the enhanced page 2 starts
    // 76 rows down, with "Judge" in A79.
    return kind == SheetKind::Official ? PageTwo{68, 70, "C.2"} : PageTwo{77, 79, "Judge"};
}

// --- typed results and the race list ---------------------------------------------------------

namespace {

enum Col { C = 3, D = 4, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, L = 12, M = 13 };

const QString DogDigits = QStringLiteral("1     2     3     4     5     6");
const QString WinLossTie = QStringLiteral("W     L     T");
const QString CleanUnclean = QStringLiteral("C     U");

void writeValue(workbook::PatchedSheet& sheet, int row, int col, const workbook::Cached& v) {
    if (const double* d = std::get_if<double>(&v))
        sheet.writeNumber(row, col, *d);
    else if (const QString* t = std::get_if<QString>(&v))
        sheet.writeText(row, col, *t);
    else if (const workbook::CachedError* e = std::get_if<workbook::CachedError>(&v))
        sheet.writeText(row, col, e->code);
    else
        sheet.writeText(row, col, QString());
}

} // namespace

int RaceLayout::raceRow(int position) const {
    return position < page1Blocks ? page1FirstRow + 6 * position
                                  : page2FirstRow + 6 * (position - page1Blocks);
}

RaceLayout raceLayoutOf(SheetKind kind) {
    using namespace mdExcelCodeOfficial;
    if (kind == SheetKind::Official)
        return {Page1Blocks.firstRow,
                Page1Blocks.count,
                Page2Blocks.firstRow,
                Page2Blocks.count,
                {{D, {}}, {G, {}}, {H, DogDigits}, {I, {}}, {J, {}}, {K, WinLossTie}, {L, {}}, {M, {}}}};
    const int perPage = mdlExcelCode::RacesPerPage;
    return {
        21,
        perPage,
        21 + mdlExcelCode::Page2Offset,
        mdlExcelCode::MaxRaces - perPage,
        {{D, {}}, {G, {}}, {H, DogDigits}, {I, {}}, {J, WinLossTie}, {K, {}}, {L, CleanUnclean}, {M, {}}}};
}

std::vector<RaceBlock> readRaceBlocks(const workbook::PatchedSheet& sheet, const RaceLayout& layout) {
    std::vector<RaceBlock> blocks;
    for (int p = 0; p < layout.positions(); ++p) {
        const int first = layout.raceRow(p);
        RaceBlock b;
        b.race = sheet.text(first, C).trimmed();
        b.opponent = sheet.text(first, F);
        for (int row = first; row < first + 5; ++row)
            for (const auto& [col, layoutText] : layout.typedColumns) {
                if (sheet.hasFormula(row, col)) {
                    b.hasResults = b.hasFormula = true;
                    continue;
                }
                const workbook::Cached v = sheet.value(row, col);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                if (sheet.text(row, col) != layoutText)
                    b.hasResults = true;
            }
        blocks.push_back(b);
    }
    return blocks;
}

RacePlan planRaces(const std::vector<RaceBlock>& blocks, const QStringList& races, int usable) {
    RacePlan plan;
    const int written = std::min(int(races.size()), int(blocks.size()));
    const RacePlan refuse{RacePlan::Kind::Refuse, {}};
    for (int p = 0; p < int(blocks.size()); ++p) {
        const RaceBlock& b = blocks[std::size_t(p)];
        if (!b.hasResults)
            continue;
        if (b.hasFormula)
            return refuse;
        if (b.race.isEmpty()) {
            // Results under no race number: they stay only where no race comes to stand.
            if (p < written)
                return refuse;
            continue;
        }
        // A race number twice on the sheet (two days' numbering) or in the list cannot say
        // which block is which.
        const auto same = [&](const RaceBlock& o) { return o.race == b.race; };
        if (std::count_if(blocks.begin(), blocks.end(), same) != 1 ||
            races.mid(0, written).count(b.race) != 1)
            return refuse;
        const int to = int(races.indexOf(b.race));
        if (to != p && to >= usable)
            return refuse;
        if (to != p)
            plan.moves.emplace_back(p, to);
    }
    plan.kind = plan.moves.empty() ? RacePlan::Kind::Keep : RacePlan::Kind::Move;
    return plan;
}

void moveResults(workbook::PatchedSheet& sheet, const RaceLayout& layout, const RacePlan& plan) {
    if (plan.kind != RacePlan::Kind::Move)
        return;
    // Every moving block is read before any is written: one's old block may be another's new.
    std::map<int, std::vector<workbook::Cached>> taken;
    for (const auto& [from, to] : plan.moves) {
        std::vector<workbook::Cached>& cells = taken[from];
        const int first = layout.raceRow(from);
        for (int row = first; row < first + 5; ++row)
            for (const auto& column : layout.typedColumns)
                cells.push_back(sheet.value(row, column.first));
    }
    for (const auto& [from, to] : plan.moves) {
        const int first = layout.raceRow(from);
        for (int row = first; row < first + 5; ++row)
            for (const auto& [col, layoutText] : layout.typedColumns)
                sheet.writeText(row, col, layoutText);
    }
    for (const auto& [from, to] : plan.moves) {
        const std::vector<workbook::Cached>& cells = taken[from];
        const int first = layout.raceRow(to);
        std::size_t i = 0;
        for (int row = first; row < first + 5; ++row)
            for (const auto& column : layout.typedColumns)
                writeValue(sheet, row, column.first, cells[i++]);
    }
}

void clearStaleRaces(workbook::PatchedSheet& sheet, const RaceLayout& layout,
                     const std::vector<RaceBlock>& before, int raceCount) {
    for (int p = std::max(raceCount, 0); p < int(before.size()); ++p) {
        if (before[std::size_t(p)].race.isEmpty() && before[std::size_t(p)].opponent.isEmpty())
            continue;
        sheet.writeText(layout.raceRow(p), C, QString());
        sheet.writeText(layout.raceRow(p), F, QString());
    }
}

QStringList teamRaceNumbers(db::Connection& conn, const QString& eventNum, int teamNum) {
    const timesheets::SheetEvent event = timesheets::readSheetEvent(conn, eventNum);
    const timesheets::SheetTeam team = timesheets::readSheetTeam(conn, teamNum);
    QStringList out;
    for (const timesheets::TeamRace& race :
         timesheets::readTeamRaces(conn, eventNum, timesheets::nextDayEvent(conn, event, team.classCode),
                                   team.classCode, team.divisionnum, team.raceName()))
        out << QString::number(race.racenum);
    return out;
}

} // namespace official
