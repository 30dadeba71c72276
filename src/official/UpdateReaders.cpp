#include "official/UpdateReaders.h"

#include "core/RaceLineage.h"
#include "official/OfficialSheet.h"
#include "official/UpdateMessages.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/XlsxPatcher.h"
#include "schedule/LaneRules.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetDataRules.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <map>

using namespace Qt::Literals::StringLiterals;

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

namespace {

using schedule::EntryKind;
using timesheets::MaxEntryLength;
using timesheets::RaceIdentity;
using timesheets::sameEntry;

// What a cell shows, read no further than one character past the longest text it can hold: a
// longer text is kept cut (and untrimmed), so it equals no race number or entry and nothing later
// runs over all of it.
QString boundedText(const QString& shown, int most) {
    return shown.size() > most ? shown.left(most + 1) : shown;
}

} // namespace

std::vector<RaceBlock> readRaceBlocks(const workbook::PatchedSheet& sheet, const RaceLayout& layout) {
    std::vector<RaceBlock> blocks;
    for (int p = 0; p < layout.positions(); ++p) {
        const int first = layout.raceRow(p);
        RaceBlock b;
        const QString race = sheet.text(first, C);
        b.race = race.size() > MaxRaceNumberLength ? boundedText(race, MaxRaceNumberLength) : race.trimmed();
        b.opponent = boundedText(sheet.text(first, F), MaxEntryLength);
        b.identity =
            boundedText(sheet.text(first, timesheets::RaceIdentityColumn), timesheets::MaxIdentityLength);
        b.row = first;
        for (int row = first; row < first + 5; ++row)
            for (const auto& [col, layoutText] : layout.typedColumns) {
                if (sheet.hasFormula(row, col)) {
                    if (!b.hasFormula)
                        b.formulaCell = workbook::cellAddress(row, col);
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

namespace {

// A cell that marks where a page's blocks stand, with what the layout puts there.
struct LayoutMark {
    int row;
    int col;
    QString text;
    int blockRow = 0; // a heat number's: the race row of its block
};

// Column A from the race headings to below the page's last block (the headings, the heat numbers
// of every block and nothing between them), and a label under the blocks.
std::vector<LayoutMark> pageMarks(SheetKind kind, bool page2) {
    const bool official = kind == SheetKind::Official;
    const RaceLayout layout = raceLayoutOf(kind);
    const int firstRow = page2 ? layout.page2FirstRow : layout.page1FirstRow;
    const int blocks = page2 ? layout.page2Blocks : layout.page1Blocks;
    const int headings = firstRow - 2;
    const int end = firstRow + 6 * blocks; // the row after the last spacer
    std::vector<LayoutMark> marks;
    marks.push_back({headings, 1, official ? u"Heat"_s : u"Heat #"_s});
    for (int row = headings + 1; row <= end; ++row) {
        const int inBlock = (row - firstRow) % 6;
        const bool heat = row >= firstRow && row < end && inBlock < 5;
        marks.push_back(heat ? LayoutMark{row, 1, QString::number(inBlock + 1), row - inBlock}
                             : LayoutMark{row, 1, QString()});
    }
    if (official) {
        const int footer = page2 ? 135 : 64;
        marks.push_back({footer, 1, u"Time Sheet Created By:  Heatsmith"_s});
        if (!page2)
            marks.push_back({66, 3, u"Division:"_s});
    } else {
        marks.push_back({end, 2, u"Tournament Points"_s});
    }
    return marks;
}

// Why the marks out of place say the page's blocks moved: the heat rows of a block sorted among
// themselves (its five heat numbers all there, in another order, and every other mark in place),
// or rows inserted or deleted.
QString marksFault(const workbook::PatchedSheet& sheet, const std::vector<LayoutMark>& misplaced) {
    std::map<int, QStringList> sorted; // block race row -> its heat numbers as shown
    for (const LayoutMark& m : misplaced)
        if (m.blockRow == 0)
            return QString(msg::RowsMoved);
        else
            sorted[m.blockRow];
    for (auto& [first, heats] : sorted) {
        for (int row = first; row < first + 5; ++row)
            heats << sheet.text(row, 1);
        heats.sort();
        if (heats != QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s})
            return QString(msg::RowsMoved);
    }
    const int first = sorted.begin()->first;
    return QString(msg::HeatRowsSorted).arg(first).arg(first + 4);
}

} // namespace

QString layoutFault(const workbook::PatchedSheet& sheet, SheetKind kind) {
    for (const bool page2 : {false, true}) {
        bool laidOut = false;
        std::vector<LayoutMark> misplaced;
        for (const LayoutMark& m : pageMarks(kind, page2)) {
            const QString shown = sheet.text(m.row, m.col);
            laidOut = laidOut || !shown.isEmpty();
            if (shown != m.text)
                misplaced.push_back(m);
        }
        if (laidOut && !misplaced.empty())
            return marksFault(sheet, misplaced);
    }
    return {};
}

bool blocksWhereLaidOut(const workbook::PatchedSheet& sheet, SheetKind kind) {
    return layoutFault(sheet, kind).isEmpty();
}

SheetPlan planSheet(const workbook::PatchedSheet& sheet, SheetKind kind, const std::vector<ListedRace>& races,
                    const PlacementContext& context, int teamNum) {
    SheetPlan plan;
    plan.layout = raceLayoutOf(kind);
    if (const QString fault = layoutFault(sheet, kind); !fault.isEmpty()) {
        plan.races = {RacePlan::Kind::Refuse, {}, fault};
        return plan;
    }
    const PageTwo page2 = pageTwoOf(kind);
    plan.blocks = readRaceBlocks(sheet, plan.layout);
    plan.hasPageTwo = sheet.text(page2.kindRow, 1) == QLatin1String(page2.kindText);
    plan.races =
        planRaces(plan.blocks, races, plan.hasPageTwo ? plan.layout.positions() : plan.layout.page1Blocks,
                  context, teamNum);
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

void keepHostOpponents(workbook::PatchedSheet& sheet, const RaceLayout& layout, const RacePlan& plan) {
    for (const auto& [position, name] : plan.keptOpponents)
        sheet.writeText(layout.raceRow(position), F, name);
}

void clearStaleRaces(workbook::PatchedSheet& sheet, const RaceLayout& layout,
                     const std::vector<RaceBlock>& before, int raceCount) {
    for (int p = std::max(raceCount, 0); p < int(before.size()); ++p) {
        const RaceBlock& b = before[std::size_t(p)];
        // The hidden cell is emptied only when it holds an identity: any other text is not ours.
        const bool identity = timesheets::RaceIdentity::fromText(b.identity).has_value();
        if (b.race.isEmpty() && b.opponent.isEmpty() && !identity)
            continue;
        sheet.writeText(layout.raceRow(p), C, QString());
        sheet.writeText(layout.raceRow(p), F, QString());
        if (identity)
            sheet.writeText(layout.raceRow(p), timesheets::RaceIdentityColumn, QString());
    }
}

namespace {

// The teams that can stand in a lane still to be decided, by every name a host may write them
// by: a seed is any team of the division (its round robin decides), a winner or loser any team
// that can run in the race it names, followed back through the bracket; a race that cannot be
// found could hold any team of the division.
class Entrants {
public:
    Entrants(db::Connection& conn, const QString& eventNum, const QString& nextDay, int classCode,
             int division) {
        db::Recordset teams = conn.query(u"SELECT c.clubname, t.teamname, t.teamalias FROM Teams t "
                                         u"LEFT JOIN Clubs c ON c.clubnum = t.clubnum "
                                         u"WHERE t.eventnum = ? AND t.class = ? AND t.divisionnum = ?"_s,
                                         {eventNum, classCode, division});
        for (; !teams.eof(); teams.moveNext())
            teams_.push_back({teams.text(0) + u" ~ "_s + teams.text(1), teams.text(1), teams.text(2)});
        // A race made again whose old row still stands (a next day not made since) is no race now.
        db::Recordset races = conn.query(
            u"SELECT eventnum, racenum, teamleft, teamright, elimrnum, leftsched, rightsched FROM RS r "
            u"WHERE class = ? AND divisionnum = ? AND elimrnum > 0 AND (eventnum = ? OR eventnum = ?)%1"_s
                .arg(lineage::kept(conn)
                         ? u" AND NOT EXISTS (SELECT 1 FROM RaceSuccession s WHERE s.oldid = r.raceid)"_s
                         : QString()),
            {classCode, division, eventNum, nextDay});
        for (; !races.eof(); races.moveNext())
            races_.push_back({races.text(0),
                              races.value(1).toInt(),
                              {races.text(2), races.text(3)},
                              races.value(4).toInt(),
                              {races.text(5), races.text(6)}});
    }

    // Whether the schedule holds the bracket row twice (the first day made again with its split
    // dialog closed, the next day still holding the races an earlier split carried): its rows name no
    // one race, so who could stand in a lane of it cannot be told.
    bool heldTwice(int row) const {
        return row > 0 && std::count_if(races_.begin(), races_.end(),
                                        [&](const Race& r) { return r.bracketRow == row; }) > 1;
    }

    QStringList namesOf(const QString& lane, const QString& sched, const QString& day) const {
        std::vector<bool> can(teams_.size(), false);
        QStringList names;
        collect(lane, sched, day, 0, can, names);
        for (std::size_t t = 0; t < teams_.size(); ++t)
            if (can[t])
                for (const QString& name : teams_[t])
                    if (!name.trimmed().isEmpty())
                        names << name;
        return names;
    }

private:
    struct Race {
        QString eventnum;
        int racenum = 0;
        std::array<QString, 2> lanes;
        int bracketRow = 0;
        std::array<QString, 2> sched;
    };

    void collect(const QString& lane, const QString& sched, const QString& day, int depth,
                 std::vector<bool>& can, QStringList& others) const {
        const EntryKind kind = schedule::laneKind(lane);
        if (kind == EntryKind::Team) {
            bool known = false;
            for (std::size_t t = 0; t < teams_.size(); ++t)
                if (sameEntry(teams_[t][0], lane))
                    can[t] = known = true;
            if (!known && !lane.trimmed().isEmpty())
                others << lane;
            return;
        }
        const Race* named = kind == EntryKind::Seed ? nullptr : raceNamed(lane, kind, sched, day);
        // The bracket's references run back to earlier rows; a deeper chain is not a bracket.
        if (!named || depth > int(races_.size())) {
            can.assign(can.size(), true);
            return;
        }
        for (int side = 0; side < 2; ++side)
            collect(named->lanes[std::size_t(side)], named->sched[std::size_t(side)], named->eventnum,
                    depth + 1, can, others);
    }

    // The race a winner or loser lane names: by the template row of its raw entry, that day's
    // first; without one, by the number after its prefix on that day.
    const Race* raceNamed(const QString& lane, EntryKind kind, const QString& sched,
                          const QString& day) const {
        const int row = schedule::referencedRow(sched.trimmed());
        const Race* found = nullptr;
        for (const Race& r : races_)
            if (row > 0 && r.bracketRow == row &&
                (!found || (sameEntry(r.eventnum, day) && !sameEntry(found->eventnum, day))))
                found = &r;
        if (found || row > 0)
            return found;
        const QLatin1StringView prefix =
            kind == EntryKind::Winner ? schedule::WinnerText : schedule::LoserText;
        bool ok = false;
        const int number = lane.mid(prefix.size()).trimmed().toInt(&ok);
        for (const Race& r : races_)
            if (ok && r.racenum == number && sameEntry(r.eventnum, day))
                return &r;
        return nullptr;
    }

    std::vector<std::array<QString, 3>> teams_; // race name, team name, short name
    std::vector<Race> races_;
};

} // namespace

std::vector<ListedRace> teamRaces(db::Connection& conn, const QString& eventNum, int teamNum) {
    const timesheets::SheetEvent event = timesheets::readSheetEvent(conn, eventNum);
    const timesheets::SheetTeam team = timesheets::readSheetTeam(conn, teamNum);
    const QString nextDay = timesheets::nextDayEvent(conn, event, team.classCode);
    std::vector<timesheets::TeamRace> races = timesheets::readTeamRaces(
        conn, eventNum, nextDay, team.classCode, team.divisionnum, team.raceName(), team.teamnum);
    timesheets::numberOpponents(conn, eventNum, team.classCode, team.divisionnum, races);
    const bool twoDays = std::any_of(races.begin(), races.end(), [&](const timesheets::TeamRace& r) {
        return !sameEntry(r.eventnum, eventNum);
    });
    std::optional<Entrants> entrants;
    std::vector<ListedRace> out;
    for (const timesheets::TeamRace& race : races) {
        const QString day = !twoDays ? QString() : sameEntry(race.eventnum, eventNum) ? u"1"_s : u"2"_s;
        out.push_back({QString::number(race.racenum), race.opponent, race.identity, day});
        if (!isPlaceholder(race.opponent))
            continue;
        if (!entrants)
            entrants.emplace(conn, eventNum, nextDay, team.classCode, team.divisionnum);
        out.back().opponentCanBe = entrants->namesOf(race.opponent, race.opponentSched, race.eventnum);
        out.back().opponentUntold = entrants->heldTwice(race.elimrnum);
    }
    return out;
}

QString firstNameOf(const std::vector<RaceBlock>& blocks, int teamNum, const QString& raceName) {
    for (const RaceBlock& b : blocks)
        if (const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
            id && !id->firstVersion && id->teamNum > 0 && id->teamNum == teamNum)
            return sameEntry(id->firstName(), raceName) ? QString() : id->firstName();
    return {};
}

void keepFirstName(workbook::PatchedSheet& sheet, const RaceLayout& layout, int raceCount,
                   const QString& firstName) {
    if (firstName.isEmpty())
        return;
    for (int p = 0; p < std::min(raceCount, layout.positions()); ++p) {
        const int row = layout.raceRow(p);
        std::optional<RaceIdentity> id =
            RaceIdentity::fromText(sheet.text(row, timesheets::RaceIdentityColumn));
        if (!id || id->firstVersion)
            continue;
        id->writtenAs = firstName;
        sheet.writeText(row, timesheets::RaceIdentityColumn, id->text());
    }
}

PlacementContext placementContext(db::Connection& conn, const QString& eventNum, const QString& nextDay) {
    PlacementContext context;
    const bool ids = lineage::kept(conn);
    const QString id = ids ? u"raceid"_s : u"NULL"_s;
    context.firstDay = eventNum;
    if (nextDay != timesheets::NoNextDayEvent)
        context.nextDay = nextDay;
    const auto racesOf = [&](const QString& table, std::vector<ScheduledRace>& into) {
        db::Recordset races =
            conn.query(u"SELECT eventnum, class, divisionnum, racenum, teamleft, teamright, "
                       u"%1 FROM %2 WHERE eventnum = ? OR eventnum = ?"_s.arg(id, table),
                       {eventNum, nextDay});
        for (; !races.eof(); races.moveNext())
            into.push_back({races.text(0), races.value(1).toInt(), races.value(2).toInt(),
                            QString::number(races.value(3).toInt()), races.text(4), races.text(5),
                            races.value(6).toLongLong()});
    };
    racesOf(u"RS"_s, context.schedule);
    db::Recordset teams = conn.query(u"SELECT t.teamnum, c.clubname, t.teamname FROM Teams t "
                                     u"LEFT JOIN Clubs c ON c.clubnum = t.clubnum WHERE t.eventnum = ?"_s,
                                     {eventNum});
    context.entered.emplace();
    for (; !teams.eof(); teams.moveNext()) {
        context.entered->insert(teams.value(0).toInt());
        context.names.insert(teams.value(0).toInt(), teams.text(1) + u" ~ "_s + teams.text(2));
    }
    context.idsKept = ids;
    if (!ids)
        return context;
    // Races carried to the next day that its schedule has not taken up: those its schedule lacks.
    std::vector<ScheduledRace> carried;
    racesOf(u"Temprs"_s, carried);
    QSet<qint64> scheduled;
    for (const ScheduledRace& r : context.schedule)
        scheduled.insert(r.id);
    for (ScheduledRace& r : carried)
        if (!scheduled.contains(r.id))
            context.carried.push_back(std::move(r));
    // A split made again since the first day's last save replaced the carry that save left: its
    // races went to the next day all the same, until that day is saved or made.
    db::Recordset lastCarry =
        conn.query(u"SELECT eventnum, class, divisionnum, 0, teamleft, teamright, raceid FROM RaceCarry c "
                   u"WHERE eventnum = ? AND NOT EXISTS (SELECT 1 FROM Temprs t WHERE t.raceid = c.raceid) "
                   u"AND NOT EXISTS (SELECT 1 FROM RS r WHERE r.raceid = c.raceid)"_s,
                   {nextDay});
    for (; !lastCarry.eof(); lastCarry.moveNext())
        context.carried.push_back({lastCarry.text(0), lastCarry.value(1).toInt(), lastCarry.value(2).toInt(),
                                   QString::number(lastCarry.value(3).toInt()), lastCarry.text(4),
                                   lastCarry.text(5), lastCarry.value(6).toLongLong()});
    context.handedOut = lineage::handedOut(conn);
    db::Recordset successors = conn.query(
        u"SELECT oldid, newid, meeting, meetings FROM RaceSuccession WHERE eventnum = ? OR eventnum = ?"_s,
        {eventNum, nextDay});
    for (; !successors.eof(); successors.moveNext())
        context.successors.insert(
            successors.value(0).toLongLong(),
            {successors.value(1).toLongLong(), successors.value(2).toInt(), successors.value(3).toInt()});
    db::Recordset baseline = conn.query(
        u"SELECT eventnum, class, divisionnum, racenum, teamleft, teamright, raceid, leftnum, rightnum "
        u"FROM RaceBaseline WHERE eventnum = ? OR eventnum = ?"_s,
        {eventNum, nextDay});
    for (; !baseline.eof(); baseline.moveNext())
        context.baseline.push_back({baseline.text(0), baseline.value(1).toInt(), baseline.value(2).toInt(),
                                    QString::number(baseline.value(3).toInt()), baseline.text(4),
                                    baseline.text(5), baseline.value(6).toLongLong(),
                                    baseline.value(7).toInt(), baseline.value(8).toInt()});
    return context;
}

// --- the book -------------------------------------------------------------------------------

SheetKind bookKind(workbook::XlsxPatcher& book) {
    for (int i = 1; i <= book.sheetCount(); ++i)
        if (const SheetKind kind = sheetKind(book.sheet(i).text(3, 1)); kind != SheetKind::Unknown)
            return kind;
    return SheetKind::Unknown;
}

bool bookShowsTeam(workbook::XlsxPatcher& book, SheetKind kind, const QString& teamName,
                   const QString& raceName) {
    const RaceLayout layout = raceLayoutOf(kind);
    // The team name stands in C7 of an official sheet and C5 of an enhanced one.
    const int teamRow = kind == SheetKind::Official ? 7 : 5;
    for (int i = 1; i <= book.sheetCount(); ++i) {
        const workbook::PatchedSheet& sheet = book.sheet(i);
        if (sheetKind(sheet.text(3, 1)) != kind)
            continue;
        if (!teamName.isEmpty() && sameEntry(sheet.text(teamRow, C), teamName))
            return true;
        for (int p = 0; p < layout.positions(); ++p)
            if (!raceName.isEmpty() && sameEntry(sheet.text(layout.raceRow(p), F), raceName))
                return true;
    }
    return false;
}

QSet<QString> teamSheetNames(db::Connection& conn, const QString& eventNum) {
    QSet<QString> names;
    db::Recordset rs = conn.query(u"SELECT teamalias FROM Teams WHERE eventnum = ?"_s, {eventNum});
    for (; !rs.eof(); rs.moveNext())
        names.insert(rs.text(0));
    return names;
}

bool copyWithResults(const workbook::PatchedSheet& sheet, SheetKind kind, int teamNum,
                     const QString& teamName, const workbook::PatchedSheet& original) {
    if (sheetKind(sheet.text(3, 1)) != kind)
        return false;
    const RaceLayout layout = raceLayoutOf(kind);
    const std::vector<RaceBlock> blocks = readRaceBlocks(sheet, layout);
    if (std::none_of(blocks.begin(), blocks.end(), [](const RaceBlock& b) { return b.hasResults; }))
        return false;
    bool named = false;
    for (const RaceBlock& b : blocks) {
        const std::optional<RaceIdentity> id = RaceIdentity::fromText(b.identity);
        if (!id || id->firstVersion || id->teamNum <= 0)
            continue;
        if (id->teamNum != teamNum)
            return false;
        named = true;
    }
    // The team name stands in C7 of an official sheet and C5 of an enhanced one.
    if (!named && (teamName.trimmed().isEmpty() ||
                   !sameEntry(sheet.text(kind == SheetKind::Official ? 7 : 5, C), teamName)))
        return false;
    // A copy holds nothing of its own while each of its typed blocks stands alike on the original,
    // in a block of the same race: the same pairing by the hidden identities (an update since may
    // have moved it, renumbered it or turned its lanes), or, without them, the same number and
    // opponent shown (under no number, the same block).
    const std::vector<RaceBlock> originals = readRaceBlocks(original, layout);
    const auto sameRace = [](const RaceBlock& a, const RaceBlock& b) {
        const std::optional<RaceIdentity> x = RaceIdentity::fromText(a.identity),
                                          y = RaceIdentity::fromText(b.identity);
        if (x || y)
            return x && y && x->samePairing(*y);
        return a.race == b.race && sameEntry(a.opponent, b.opponent) && (!a.race.isEmpty() || a.row == b.row);
    };
    const auto alike = [&](const RaceBlock& a, const RaceBlock& b) {
        for (int h = 0; h < 5; ++h)
            for (const auto& column : layout.typedColumns)
                if (sheet.text(a.row + h, column.first) != original.text(b.row + h, column.first))
                    return false;
        return true;
    };
    return std::any_of(blocks.begin(), blocks.end(), [&](const RaceBlock& b) {
        return b.hasResults && std::none_of(originals.begin(), originals.end(), [&](const RaceBlock& o) {
                   return sameRace(b, o) && alike(b, o);
               });
    });
}

} // namespace official