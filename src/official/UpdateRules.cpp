#include "official/UpdateRules.h"

#include "official/OfficialSheet.h"
#include "official/UpdateMessages.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/XlsxPatcher.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetDataRules.h"

#include <QSet>
#include <algorithm>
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

std::vector<RaceBlock> readRaceBlocks(const workbook::PatchedSheet& sheet, const RaceLayout& layout) {
    std::vector<RaceBlock> blocks;
    for (int p = 0; p < layout.positions(); ++p) {
        const int first = layout.raceRow(p);
        RaceBlock b;
        b.race = sheet.text(first, C).trimmed();
        b.opponent = sheet.text(first, F);
        b.identity = sheet.text(first, timesheets::RaceIdentityColumn);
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

bool sameOpponent(const QString& a, const QString& b) {
    // The schedule compares team names without case; so does the update.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

enum class Entry { Team, Winner, Loser, Seed };

// A lane entry as the schedule tells it, by its exact prefix.
Entry entryOf(const QString& entry) {
    if (entry.startsWith(u"Winner of Race"))
        return Entry::Winner;
    if (entry.startsWith(u"Loser of Race"))
        return Entry::Loser;
    if (entry.startsWith(u"Seed "))
        return Entry::Seed;
    return Entry::Team;
}

// What a block of a book without identities is matched by: a team by its name; an opponent still
// to be decided (or decided since, in the schedule or by the host on the sheet) by the kind of
// entry the race's lane was made from, since its number changes with every renumbering.
QString entryKey(Entry entry) {
    switch (entry) {
    case Entry::Winner:
        return QStringLiteral("#winner");
    case Entry::Loser:
        return QStringLiteral("#loser");
    case Entry::Seed:
        return QStringLiteral("#seed");
    case Entry::Team:
        break;
    }
    return {};
}

QString nameKey(const QString& name) {
    return u'=' + name.trimmed().toCaseFolded();
}

QString listedKey(const ListedRace& r) {
    const Entry shown = entryOf(r.opponent);
    if (r.identity.bracketRow > 0 && !r.opponentSched.trimmed().isEmpty()) {
        // A template entry that reads as a number is a seed; one starting with a lower-case w
        // names a winner; any other, a loser.
        bool seed = false;
        r.opponentSched.trimmed().toInt(&seed);
        if (!seed)
            return entryKey(r.opponentSched.startsWith(u'w') ? Entry::Winner : Entry::Loser);
        if (shown == Entry::Seed)
            return entryKey(Entry::Seed);
    }
    return shown == Entry::Team ? nameKey(r.opponent) : entryKey(shown);
}

QString blockKey(const RaceBlock& b, const std::vector<ListedRace>& races, const std::vector<QString>& keys) {
    if (const Entry shown = entryOf(b.opponent); shown != Entry::Team)
        return entryKey(shown);
    for (std::size_t i = 0; i < races.size(); ++i)
        if (races[i].race == b.race && sameOpponent(races[i].opponent, b.opponent))
            return keys[i];
    QSet<QString> named;
    for (std::size_t i = 0; i < races.size(); ++i)
        if (sameOpponent(races[i].opponent, b.opponent))
            named.insert(keys[i]);
    return named.size() == 1 ? *named.begin() : nameKey(b.opponent);
}

// The key of the race listed under the block's number when that race's opponent is still to be
// decided (or was decided since): the block may show a name the host wrote over it.
QString keyUnderNumber(const RaceBlock& b, const std::vector<ListedRace>& races,
                       const std::vector<QString>& keys) {
    if (b.race.isEmpty() || entryOf(b.opponent) != Entry::Team)
        return {};
    for (std::size_t i = 0; i < races.size(); ++i)
        if (races[i].race == b.race && keys[i].startsWith(u'#') &&
            !sameOpponent(races[i].opponent, b.opponent))
            return keys[i];
    return {};
}

// Where each block goes, and why a block with results cannot go anywhere.
class Placement {
public:
    Placement(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races)
        : blocks_(blocks), races_(races) {
        for (const ListedRace& r : races)
            listedKeys_.push_back(listedKey(r));
        for (const RaceBlock& b : blocks) {
            blockKeys_.push_back(b.race.isEmpty() ? QString() : blockKey(b, races, listedKeys_));
            identities_.push_back(timesheets::RaceIdentity::fromText(b.identity));
        }
        // A name that places nowhere, above the number of a race still to be decided: the host
        // wrote the winner over the placeholder. It is taken as that race only when its number,
        // its meeting and the count of such races all agree, since a guess would be unsafe.
        hostWritten_.assign(blocks.size(), false);
        for (std::size_t p = 0; p < blocks.size(); ++p) {
            if (identities_[p])
                continue;
            const QString under = keyUnderNumber(blocks[p], races, listedKeys_);
            QString ignored;
            if (under.isEmpty() || byNumberAndMeeting(int(p), &ignored) >= 0)
                continue;
            const QString asShown = blockKeys_[p];
            blockKeys_[p] = under;
            hostWritten_[p] = true;
            if (byNumberAndMeeting(int(p), &ignored) < 0) {
                blockKeys_[p] = asShown;
                hostWritten_[p] = false;
            }
        }
    }

    // The list position of block p's race; -1 with the reason when it has none for sure.
    int target(int p, QString* reason) const {
        const RaceBlock& b = blocks_[std::size_t(p)];
        if (const auto& id = identities_[std::size_t(p)])
            return byIdentity(b, *id, reason);
        return byNumberAndMeeting(p, reason);
    }

private:
    // The race as the reasons name it: its number, and its day when the list holds two.
    QString raceLabel(const RaceBlock& b, const timesheets::RaceIdentity* id) const {
        if (!id)
            return b.race;
        for (const ListedRace& r : races_)
            if (!r.day.isEmpty() && sameOpponent(r.identity.day, id->day))
                return QString(official::msg::RaceOfDay).arg(b.race, r.day);
        return b.race;
    }

    int byIdentity(const RaceBlock& b, const timesheets::RaceIdentity& id, QString* reason) const {
        namespace msg = official::msg;
        std::vector<int> found;
        for (int i = 0; i < int(races_.size()); ++i)
            if (races_[std::size_t(i)].identity.sameRace(id))
                found.push_back(i);
        const QString label = raceLabel(b, &id);
        const QString opponent = b.opponent.trimmed();
        if (found.size() > 1) {
            *reason = QString(msg::RaceAmbiguous).arg(label, opponent);
            return -1;
        }
        // A bracket race keeps its row whatever its lanes show now, unless the team it was typed
        // against came from a seed and the seeding now gives another team.
        if (found.size() == 1 && id.bracketRow > 0) {
            const ListedRace& r = races_[std::size_t(found.front())];
            if (listedKey(r).startsWith(u'=') && entryOf(b.opponent) == Entry::Team &&
                !sameOpponent(r.opponent, b.opponent))
                found.clear();
        }
        if (found.empty()) {
            *reason = QString(msg::RaceGone).arg(label, opponent);
            return -1;
        }
        return found.front();
    }

    int byNumberAndMeeting(int p, QString* reason) const {
        namespace msg = official::msg;
        const RaceBlock& b = blocks_[std::size_t(p)];
        const QString& key = blockKeys_[std::size_t(p)];
        std::vector<int> before, now;
        for (int q = 0; q < int(blocks_.size()); ++q)
            if (!blocks_[std::size_t(q)].race.isEmpty() && blockKeys_[std::size_t(q)] == key)
                before.push_back(q);
        for (int i = 0; i < int(races_.size()); ++i)
            if (listedKeys_[std::size_t(i)] == key)
                now.push_back(i);
        const int meeting = int(std::find(before.begin(), before.end(), p) - before.begin());
        const bool sameNumber =
            meeting < int(now.size()) && races_[std::size_t(now[std::size_t(meeting)])].race == b.race;
        const bool sameCount = before.size() == now.size();
        // (a) the same number against the same opponent, as the same meeting with it; (b) the
        // k-th meeting, when the team meets that opponent as many times as before. A name the
        // host wrote over a placeholder needs both.
        if (hostWritten_[std::size_t(p)] ? sameNumber && sameCount : sameNumber || sameCount)
            return now[std::size_t(meeting)];
        const QString opponent = b.opponent.trimmed();
        *reason = QString(now.empty() ? msg::RaceGone : msg::MeetingsChanged).arg(b.race, opponent);
        return -1;
    }

    const std::vector<RaceBlock>& blocks_;
    const std::vector<ListedRace>& races_;
    std::vector<QString> listedKeys_, blockKeys_;
    std::vector<std::optional<timesheets::RaceIdentity>> identities_;
    std::vector<bool> hostWritten_;
};

} // namespace

bool isPlaceholder(const QString& entry) {
    return entryOf(entry) != Entry::Team;
}

RacePlan planRaces(const std::vector<RaceBlock>& blocks, const std::vector<ListedRace>& races, int usable) {
    namespace msg = official::msg;
    RacePlan plan;
    const int written = std::min(int(races.size()), int(blocks.size()));
    const auto refuse = [](const QString& reason) {
        return RacePlan{RacePlan::Kind::Refuse, {}, reason, {}};
    };
    const Placement placement(blocks, races);
    std::map<int, int> taken;                    // list position -> the block going there
    std::vector<int> targets(blocks.size(), -1); // block -> its list position, when it has results
    for (int p = 0; p < int(blocks.size()); ++p) {
        const RaceBlock& b = blocks[std::size_t(p)];
        if (!b.hasResults)
            continue;
        if (b.hasFormula)
            return refuse(QString(msg::FormulaTyped).arg(b.formulaCell));
        if (b.race.isEmpty() && b.identity.isEmpty()) {
            // Results under no race number: they stay only where no race comes to stand.
            if (p < written)
                return refuse(QString(msg::ResultsUnderNoRace)
                                  .arg(b.row)
                                  .arg(b.row + 4)
                                  .arg(races[std::size_t(p)].race));
            continue;
        }
        QString reason;
        const int to = placement.target(p, &reason);
        if (to < 0)
            return refuse(reason);
        if (to != p && to >= usable)
            return refuse(QString(msg::NoBlockForRace).arg(b.race, b.opponent.trimmed()));
        if (!taken.emplace(to, p).second)
            return refuse(QString(msg::RaceAmbiguous).arg(b.race, b.opponent.trimmed()));
        targets[std::size_t(p)] = to;
        if (to != p)
            plan.moves.emplace_back(p, to);
    }
    // A name the host wrote over an opponent still to be decided goes with its race, results or
    // none, until the schedule names a team there.
    std::map<int, int> named = taken;
    for (int p = 0; p < int(blocks.size()); ++p) {
        const RaceBlock& b = blocks[std::size_t(p)];
        if ((b.race.isEmpty() && b.identity.isEmpty()) || b.opponent.trimmed().isEmpty() ||
            isPlaceholder(b.opponent))
            continue;
        QString ignored;
        const int to = b.hasResults ? targets[std::size_t(p)] : placement.target(p, &ignored);
        if (to < 0 || to >= usable || to >= written || !isPlaceholder(races[std::size_t(to)].opponent))
            continue;
        if (!b.hasResults && !named.emplace(to, p).second)
            continue;
        plan.keptOpponents.emplace_back(to, b.opponent);
    }
    plan.kind = plan.moves.empty() ? RacePlan::Kind::Keep : RacePlan::Kind::Move;
    return plan;
}

namespace {

// A cell that marks where a page's blocks stand, with what the layout puts there.
struct LayoutMark {
    int row;
    int col;
    QString text;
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
    marks.push_back({headings, 1, official ? QStringLiteral("Heat") : QStringLiteral("Heat #")});
    for (int row = headings + 1; row <= end; ++row) {
        const int inBlock = (row - firstRow) % 6;
        const bool heat = row >= firstRow && row < end && inBlock < 5;
        marks.push_back({row, 1, heat ? QString::number(inBlock + 1) : QString()});
    }
    if (official) {
        const int footer = page2 ? 135 : 64;
        marks.push_back({footer, 1, QStringLiteral("Time Sheet Created By:  Heatsmith")});
        if (!page2)
            marks.push_back({66, 3, QStringLiteral("Division:")});
    } else {
        marks.push_back({end, 2, QStringLiteral("Tournament Points")});
    }
    return marks;
}

} // namespace

bool blocksWhereLaidOut(const workbook::PatchedSheet& sheet, SheetKind kind) {
    for (const bool page2 : {false, true}) {
        const std::vector<LayoutMark> marks = pageMarks(kind, page2);
        bool laidOut = false;
        bool inPlace = true;
        for (const LayoutMark& m : marks) {
            const QString shown = sheet.text(m.row, m.col);
            laidOut = laidOut || !shown.isEmpty();
            inPlace = inPlace && shown == m.text;
        }
        if (laidOut && !inPlace)
            return false;
    }
    return true;
}

SheetPlan planSheet(const workbook::PatchedSheet& sheet, SheetKind kind,
                    const std::vector<ListedRace>& races) {
    SheetPlan plan;
    plan.layout = raceLayoutOf(kind);
    if (!blocksWhereLaidOut(sheet, kind)) {
        plan.races = {RacePlan::Kind::Refuse, {}, QString(official::msg::RowsMoved)};
        return plan;
    }
    const PageTwo page2 = pageTwoOf(kind);
    plan.blocks = readRaceBlocks(sheet, plan.layout);
    plan.hasPageTwo = sheet.text(page2.kindRow, 1) == QLatin1String(page2.kindText);
    plan.races =
        planRaces(plan.blocks, races, plan.hasPageTwo ? plan.layout.positions() : plan.layout.page1Blocks);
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
        if (b.race.isEmpty() && b.opponent.isEmpty() && b.identity.isEmpty())
            continue;
        sheet.writeText(layout.raceRow(p), C, QString());
        sheet.writeText(layout.raceRow(p), F, QString());
        sheet.writeText(layout.raceRow(p), timesheets::RaceIdentityColumn, QString());
    }
}

std::vector<ListedRace> teamRaces(db::Connection& conn, const QString& eventNum, int teamNum) {
    const timesheets::SheetEvent event = timesheets::readSheetEvent(conn, eventNum);
    const timesheets::SheetTeam team = timesheets::readSheetTeam(conn, teamNum);
    const std::vector<timesheets::TeamRace> races =
        timesheets::readTeamRaces(conn, eventNum, timesheets::nextDayEvent(conn, event, team.classCode),
                                  team.classCode, team.divisionnum, team.raceName());
    const bool twoDays = std::any_of(races.begin(), races.end(), [&](const timesheets::TeamRace& r) {
        return !sameOpponent(r.eventnum, eventNum);
    });
    std::vector<ListedRace> out;
    for (const timesheets::TeamRace& race : races) {
        const QString day = !twoDays ? QString() : sameOpponent(race.eventnum, eventNum) ? u"1"_s : u"2"_s;
        out.push_back({QString::number(race.racenum), race.opponent, race.identity, race.opponentSched, day});
    }
    return out;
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
        if (!teamName.isEmpty() && sameOpponent(sheet.text(teamRow, C), teamName))
            return true;
        for (int p = 0; p < layout.positions(); ++p)
            if (!raceName.isEmpty() && sameOpponent(sheet.text(layout.raceRow(p), F), raceName))
                return true;
    }
    return false;
}

} // namespace official
