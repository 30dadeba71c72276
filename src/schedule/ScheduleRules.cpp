/*
 * Builds, renumbers, reorders, saves and loads an event's racing schedule, held in one or two grid
 * models with one race per row: column 0 is the running number, 1 the division code, 2 and 3 the
 * lanes, 4 the template row, 5 and 6 the raw template entries, and RaceIdCol the race id.
 * createSchedule reads the event's options, formats and teams and checks the templates. It then
 * builds each division's round-robin and elimination races, hands the grids to the split step,
 * mixes divisions and moves classes, calling renumber after each step so that winner and loser
 * lanes name the current numbers. saveSchedule rewrites the event's RS rows in one transaction,
 * and loadSchedule reads them back by ring.
 */
#include "schedule/ScheduleRules.h"

#include "core/RaceLineage.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/LineageRules.h"
#include "schedule/MixRules.h"
#include "schedule/ScheduleMessages.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace schedule {

// Skips leading spaces, takes one optional sign, then reads digits up to the first non-digit; no
// digits gives 0. Each step caps the value at 1,000,000,000, so a long run of digits cannot
// overflow int. Example: " -12ab" gives -12 and "W7" gives 0.
int leadingNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i].isDigit(); ++i)
        value = std::min<long long>(value * 10 + text[i].digitValue(), 1'000'000'000);
    return int(negative ? -value : value);
}

// Class codes 0 to 3 map to R, M, O and V; any other code gives '?'.
QChar classLetter(int classCode) {
    static const char letters[] = "RMOV";
    return classCode >= 0 && classCode < 4 ? QChar::fromLatin1(letters[classCode]) : QChar(u'?');
}

// Reverses classLetter; any other character, including the null QChar that saveSchedule passes for
// an empty code, gives -1.
int classCode(QChar letter) {
    switch (letter.unicode()) {
    case u'R':
        return 0;
    case u'M':
        return 1;
    case u'O':
        return 2;
    case u'V':
        return 3;
    default:
        return -1;
    }
}

// Example: class 2, division 3 gives "O3"; readers split it back into the first character and the
// leadingNumber of the rest.
QString divisionCode(int classCode, int division) {
    return QString(classLetter(classCode)) + QString::number(division);
}

// Grids ---------------------------------------------------------------------------------

namespace {

// The race's id is the schedule's own: no one reads or types it.
void hideRaceId(FlexGridModel& grid) {
    if (grid.ColWidth(RaceIdCol) != 0)
        grid.setColWidth(RaceIdCol, 0);
}

} // namespace

// Leaves one blank row rather than zero rows, because gridEmpty reads exactly that shape as no
// races.
void resetGrid(FlexGridModel& grid) {
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(RaceCols);
    grid.Clear();
    grid.setRows(1);
    hideRaceId(grid);
}

// Only column 1 is checked, so a lone row with a blank division code counts as empty whatever its
// other cells hold.
bool gridEmpty(const FlexGridModel& grid) {
    return grid.Rows() <= 1 && grid.TextMatrix(0, 1).isEmpty();
}

Race raceAt(const FlexGridModel& grid, int row) {
    Race race;
    for (int c = 0; c < RaceCols && c < grid.Cols(); ++c)
        race[size_t(c)] = grid.TextMatrix(row, c);
    return race;
}

std::vector<Race> races(const FlexGridModel& grid) {
    std::vector<Race> out;
    if (gridEmpty(grid))
        return out;
    out.reserve(size_t(grid.Rows()));
    for (int r = 0; r < grid.Rows(); ++r)
        out.push_back(raceAt(grid, r));
    return out;
}

int raceCount(const FlexGridModel& grid) {
    return gridEmpty(grid) ? 0 : grid.Rows();
}

namespace {

// A grid made elsewhere gets the race row's shape before races go in.
void ensureShape(FlexGridModel& grid) {
    if (grid.Cols() == RaceCols && grid.FixedRows() == 0 && grid.FixedCols() == 0)
        return;
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(RaceCols);
    hideRaceId(grid);
}

void writeRow(FlexGridModel& grid, int row, const Race& race) {
    for (int c = 0; c < RaceCols; ++c)
        grid.setTextMatrix(row, c, race[size_t(c)]);
}

// Puts the races into the grid, one a row, in one resize.
void setRaces(FlexGridModel& grid, const std::vector<Race>& list) {
    // An empty list goes through resetGrid, so the grid ends as the single blank row that
    // gridEmpty expects rather than with zero rows.
    if (list.empty()) {
        resetGrid(grid);
        return;
    }
    ensureShape(grid);
    // The grid is resized once, and then every column of every row is overwritten, so kept rows
    // hold no stale text.
    grid.setRows(int(list.size()));
    for (size_t r = 0; r < list.size(); ++r)
        writeRow(grid, int(r), list[r]);
}

} // namespace

void appendRace(FlexGridModel& grid, const Race& race) {
    ensureShape(grid);
    // The blank placeholder row is filled in place; adding a row there would leave an empty race
    // at the top.
    if (gridEmpty(grid)) {
        writeRow(grid, 0, race);
        return;
    }
    grid.setRows(grid.Rows() + 1);
    writeRow(grid, grid.Rows() - 1, race);
}

// Reading the event ---------------------------------------------------------------------

Options getOptions(db::Connection& conn, const QString& eventnum) {
    db::Recordset rs =
        conn.query(u"SELECT multioverboth, multifirst, multilast, openoverboth, openfirst, openlast, "
                   u"vetsoverboth, vetsfirst, vetslast, nomix, numrings, nummultidiv, numopendiv, numvetsdiv "
                   u"FROM Tournys WHERE eventnum = ?"_s,
                   {eventnum});
    // A missing event stops the build with an AppError that names it.
    if (rs.eof())
        throw AppError(0, QString(msg::schedule::EventMissing).arg(eventnum));
    auto n = [&](int i) { return rs.value(i).toInt(); };
    Options o;
    // An over-both flag or NoMix counts as set unless stored as 0; First wins over Last.
    o.multiOverBoth = n(0) != 0;
    o.multiFirst = n(1) == 1;
    o.multiLast = !o.multiFirst && n(2) == 1;
    o.openOverBoth = n(3) != 0;
    o.openFirst = n(4) == 1;
    o.openLast = !o.openFirst && n(5) == 1;
    o.vetsOverBoth = n(6) != 0;
    o.vetsFirst = n(7) == 1;
    o.vetsLast = !o.vetsFirst && n(8) == 1;
    o.noMix = n(9) != 0;
    // Any stored ring count other than 2, including null or 0, means one ring.
    o.numRings = n(10) == 2 ? 2 : 1;
    o.numMultiDivs = n(11);
    o.numOpenDivs = n(12);
    o.numVetsDivs = n(13);
    return o;
}

std::vector<FormatRow> getFormats(db::Connection& conn, const QString& eventnum) {
    db::Recordset rs = conn.query(u"SELECT divisionnum, class, rr, elim, cons, rrnum, elimnum, ring "
                                  u"FROM Divisions WHERE eventnum = ? ORDER BY divisionnum"_s,
                                  {eventnum});
    std::vector<FormatRow> out;
    for (const auto& row : rs.rows()) {
        FormatRow f;
        f.division = row[0].toInt();
        f.classCode = row[1].toInt();
        f.rr = row[2].toInt() == 1;
        f.elim = row[3].toInt() == 1;
        f.seededByRR = row[4].toInt() == 1;
        f.rrnum = row[5].toInt();
        f.elimnum = row[6].toInt();
        f.ring = row[7].toInt();
        out.push_back(f);
    }
    // The stable sort keeps the divisions of one ring together, with classes in code order.
    // createSchedule builds races in this order, so it is also each grid's order before mixing.
    std::stable_sort(out.begin(), out.end(), [](const FormatRow& a, const FormatRow& b) {
        return std::tie(a.ring, a.classCode, a.division) < std::tie(b.ring, b.classCode, b.division);
    });
    return out;
}

std::vector<TeamRow> getAllTeams(db::Connection& conn, const QString& eventnum) {
    // The inner join with Divisions drops teams whose division has no row for the event.
    db::Recordset rs =
        conn.query(u"SELECT c.clubname, t.teamname, t.seedtime, t.divisionnum, t.class, d.ring "
                   u"FROM Teams t "
                   u"JOIN Divisions d ON d.eventnum = t.eventnum AND d.divisionnum = t.divisionnum "
                   u"AND d.class = t.class "
                   u"JOIN Clubs c ON c.clubnum = t.clubnum "
                   u"WHERE t.eventnum = ? ORDER BY t.teamnum"_s,
                   {eventnum});
    std::vector<TeamRow> out;
    out.reserve(size_t(rs.recordCount()));
    for (const auto& row : rs.rows()) {
        TeamRow t;
        // The club ~ team shape is the same one laneTeams builds its keys from.
        t.name = row[0].toString() + u" ~ "_s + row[1].toString();
        t.seed = row[2].toDouble();
        t.division = row[3].toInt();
        t.classCode = row[4].toInt();
        t.ring = row[5].toInt();
        out.push_back(std::move(t));
    }
    // Names by character codes: every capital before every small letter.
    std::stable_sort(out.begin(), out.end(), [](const TeamRow& a, const TeamRow& b) {
        if (a.ring != b.ring)
            return a.ring < b.ring;
        if (a.classCode != b.classCode)
            return a.classCode < b.classCode;
        if (a.division != b.division)
            return a.division < b.division;
        // Lower seed times come first, so a team's place in its division's list from divisionTeams
        // is its seed number, which seedName counts from 1.
        if (a.seed != b.seed)
            return a.seed < b.seed;
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return out;
}

QStringList divisionTeams(const std::vector<TeamRow>& all, int classCode, int division) {
    QStringList out;
    for (const TeamRow& t : all)
        if (t.classCode == classCode && t.division == division)
            out << t.name;
    return out;
}

// Building one division -----------------------------------------------------------------

namespace {

// A seed beyond the division's teams gives an empty lane.
QString seedName(const QStringList& teams, int seed) {
    return seed >= 1 && seed <= teams.size() ? teams[seed - 1] : QString();
}

} // namespace

// raceCount is the division's running counter, and CreateElim continues from it, so elimination
// races follow the round-robin ones. Columns 4 to 6 stay empty, which marks these rows as
// round-robin (template row 0) for renumbering and saving.
std::vector<Race> CreateRR(const QStringList& teams, int classCode, int division, int rounds,
                           const std::vector<TemplateRow>& layout, int& raceCount) {
    Template t{RoundRobin, int(teams.size()), layout};
    const QString code = divisionCode(classCode, division);
    std::vector<Race> out;
    for (const LaneRace& lanes : roundRobinRaces(t, rounds)) {
        Race race;
        race[0] = QString::number(++raceCount);
        race[1] = code;
        race[2] = seedName(teams, lanes.left);
        race[3] = seedName(teams, lanes.right);
        out.push_back(std::move(race));
    }
    return out;
}

// Returns the number of the built race with the same class letter, division and template row, or
// empty if there is none. It is called while CreateElim is still filling out, so only earlier rows
// can match.
QString GetArrayRaceNum(const std::vector<Race>& built, QChar letter, int division, int templateRow) {
    for (const Race& r : built)
        if (!r[1].isEmpty() && r[1][0] == letter && leadingNumber(r[1].mid(1)) == division &&
            leadingNumber(r[4]) == templateRow)
            return r[0];
    return {};
}

std::vector<Race> CreateElim(const QStringList& teams, int classCode, int division, bool seededByRR,
                             const std::vector<TemplateRow>& layout, int& raceCount) {
    const QString code = divisionCode(classCode, division);
    const QChar letter = classLetter(classCode);
    std::vector<Race> out;
    // A seed entry becomes the team of that seed, or, with seededByRR, SeedText followed by the
    // raw entry. A winner or loser entry becomes WinnerText or LoserText followed by the number of
    // the race built for the row it refers to.
    auto lane = [&](const QString& entry) {
        const EntryKind kind = templateEntryKind(entry);
        if (kind == EntryKind::Seed)
            return seededByRR ? QString(SeedText + entry) : seedName(teams, leadingNumber(entry));
        return QString(kind == EntryKind::Winner ? WinnerText : LoserText) +
               GetArrayRaceNum(out, letter, division, referencedRow(entry));
    };
    for (size_t i = 0; i < layout.size(); ++i) {
        Race race;
        race[0] = QString::number(++raceCount);
        race[1] = code;
        race[2] = lane(layout[i].first);
        race[3] = lane(layout[i].second);
        // Template rows are stored counting from 1; the raw entries kept in columns 5 and 6 let
        // renumberRaces resolve the lanes again after races move.
        race[4] = QString::number(i + 1);
        race[5] = layout[i].first;
        race[6] = layout[i].second;
        out.push_back(std::move(race));
    }
    return out;
}

// Renumbering ---------------------------------------------------------------------------

QString GetFLGRaceNum(const FlexGridModel& grid, const QString& code, int templateRow) {
    // Round-robin rows store template row 0, so a row below 1 never matches.
    if (templateRow < 1)
        return {};
    for (int r = 0; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, 1) == code && leadingNumber(grid.TextMatrix(r, 4)) == templateRow)
            return grid.TextMatrix(r, 0);
    return {};
}

namespace {

void renumberRaces(std::vector<Race>& list) {
    // (code, template row) -> number of the first such row; round-robin rows never match.
    QHash<QString, QString> byRow;
    // Numbers follow the list order from 1, so renumbering after any sort makes column 0 match the
    // row order.
    for (size_t r = 0; r < list.size(); ++r)
        list[r][0] = QString::number(r + 1);
    // Walked from the bottom, so the first such row from the top is the one kept.
    for (size_t r = list.size(); r-- > 0;) {
        const int templateRow = leadingNumber(list[r][4]);
        if (templateRow >= 1)
            byRow.insert(list[r][1] + u'\t' + QString::number(templateRow), list[r][0]);
    }
    for (Race& race : list) {
        for (int side = 0; side < 2; ++side) {
            QString& laneText = race[size_t(2 + side)];
            const QString& raw = race[size_t(5 + side)];
            const EntryKind kind = laneKind(laneText);
            // Only winner and loser lanes are rewritten; team names and seed lanes keep their
            // text.
            if (kind != EntryKind::Winner && kind != EntryKind::Loser)
                continue;
            // Without its raw entry a lane cannot be resolved: it keeps what it says.
            if (raw.isEmpty())
                continue;
            // The key drops the raw entry's first character. Example: raw "w3" in division "O3"
            // gives the key "O3\t3", which looks up the new number of that division's template row
            // 3.
            const QString key = race[1] + u'\t' + QString::number(leadingNumber(raw.mid(1)));
            // A key with no match gives the bare prefix with no number.
            laneText = QString(kind == EntryKind::Winner ? WinnerText : LoserText) + byRow.value(key);
        }
    }
}

} // namespace

void renumberGrid(FlexGridModel& grid) {
    if (gridEmpty(grid))
        return;
    std::vector<Race> list = races(grid);
    renumberRaces(list);
    setRaces(grid, list);
}

bool renumber(Rings rings) {
    // Reports whether any shown ring holds races, counting ring 2 only when two rings run;
    // saveSchedule relies on false meaning nothing was changed.
    const bool any = !gridEmpty(rings.ring1) || (rings.twoRings && !gridEmpty(rings.ring2));
    if (!any)
        return false;
    renumberGrid(rings.ring1);
    if (rings.twoRings)
        renumberGrid(rings.ring2);
    return true;
}

// Interleaving and class order ------------------------------------------------------------

std::vector<Segment> PopDivS(const FlexGridModel& grid) {
    std::vector<Segment> out;
    // A run of rows with the same division code forms one segment that starts at its first row; a
    // code that comes back after another code opens a new segment.
    for (int r = 0; r < grid.Rows(); ++r) {
        const QString code = grid.TextMatrix(r, 1);
        if (out.empty() || out.back().label != code)
            out.push_back(Segment{code, 0, 0, r});
        ++out.back().count;
    }
    std::vector<int> counts;
    for (const Segment& s : out)
        counts.push_back(s.count);
    const std::vector<int> chunks = mixChunks(counts);
    for (size_t i = 0; i < out.size(); ++i)
        out[i].chunk = chunks[i];
    return out;
}

// Only column 0 changes: mixOrder's numbers go into the rows, which stay in place until SortFlg
// sorts by them. Example: segments of 10 and 25 races at rows 0 and 10 with chunks 2 and 5: rows
// 10 to 14 get 1 to 5, then rows 0 and 1 get 6 and 7.
void MixRS(FlexGridModel& grid, const std::vector<Segment>& segments) {
    std::vector<int> counts;
    for (const Segment& s : segments)
        counts.push_back(s.count);
    int number = 0;
    for (const auto& [segment, index] : mixOrder(counts))
        grid.setTextMatrix(segments[size_t(segment)].start + index, 0, QString::number(++number));
}

// The sort is stable and goes by the leading number of column 0. Winner and loser lanes still name
// the old numbers until the next renumber.
void SortFlg(FlexGridModel& grid) {
    std::vector<Race> list = races(grid);
    if (list.empty())
        return;
    std::stable_sort(list.begin(), list.end(),
                     [](const Race& a, const Race& b) { return leadingNumber(a[0]) < leadingNumber(b[0]); });
    setRaces(grid, list);
}

namespace {

// stable_partition keeps the running order both inside the moved class and inside the rest.
void moveClass(FlexGridModel& grid, QChar letter, bool toTop) {
    std::vector<Race> list = races(grid);
    if (list.empty())
        return;
    auto ofClass = [letter](const Race& r) { return !r[1].isEmpty() && r[1][0] == letter; };
    if (toTop)
        std::stable_partition(list.begin(), list.end(), ofClass);
    else
        std::stable_partition(list.begin(), list.end(), [&](const Race& r) { return !ofClass(r); });
    setRaces(grid, list);
}

} // namespace

void SortMultiToTop(FlexGridModel& grid, QChar letter) {
    moveClass(grid, letter, true);
}
void SortMultiToBottom(FlexGridModel& grid, QChar letter) {
    moveClass(grid, letter, false);
}

// The pipeline --------------------------------------------------------------------------

namespace {

// A division's round-robin and elimination template rows; each is empty where the format does not
// use it, the division has no teams, or no template exists.
struct DivisionLayouts {
    std::vector<TemplateRow> rr, elim;
};

} // namespace

namespace {

// A template's problems, worked out once for each text it has: checking an elimination template
// runs every outcome of its races, and the schedule is made again many times a day.
QStringList checkedTemplateProblems(const Template& t) {
    // The cache key spells out the kind, the team count and every row, so two templates share a
    // result only when all of these match.
    QString text = QString::number(t.kind) + u'/' + QString::number(t.numteams);
    for (const TemplateRow& row : t.rows)
        text += u'|' + QString::number(row.roworder) + u',' + row.first + u',' + row.second;
    static QHash<QString, QStringList> checked;
    if (const auto at = checked.constFind(text); at != checked.constEnd())
        return *at;
    // The cache is cleared whole once it reaches 256 entries, which bounds its size; results are
    // then worked out again.
    if (checked.size() >= 256)
        checked.clear();
    return *checked.insert(text, templateProblems(t));
}

} // namespace

Generation createSchedule(db::Connection& conn, const QString& eventnum, Rings rings, SplitStep& split) {
    Generation g;
    g.options = getOptions(conn, eventnum);
    // The ring count stored for the event overrides whatever the caller set.
    rings.twoRings = g.options.numRings == 2;
    const std::vector<FormatRow> formats = getFormats(conn, eventnum);
    const std::vector<TeamRow> teams = getAllTeams(conn, eventnum);

    // Read and check every template first, so a faulty one stops the build with the grids whole.
    std::map<std::pair<int, int>, std::vector<TemplateRow>> layouts;
    // Reads each kind and team count once. Its problems are added to refused only on that first
    // read, and an empty template adds none, so those divisions end up in noRaces.
    auto layoutFor = [&](int kind, int numteams) -> const std::vector<TemplateRow>& {
        const auto key = std::make_pair(kind, numteams);
        auto it = layouts.find(key);
        if (it != layouts.end())
            return it->second;
        std::vector<TemplateRow> rows = readTemplateRows(conn, kind, numteams);
        if (!rows.empty()) {
            const QStringList problems = checkedTemplateProblems(Template{kind, numteams, rows});
            for (const QString& p : problems)
                g.refused << msg::schedule::TemplateName.arg(msg::schedule::KindNames[kind]).arg(numteams) +
                                 u": "_s + p;
        }
        return layouts.emplace(key, std::move(rows)).first->second;
    };
    std::vector<DivisionLayouts> perDivision;
    std::vector<QStringList> divTeams;
    for (const FormatRow& f : formats) {
        divTeams.push_back(divisionTeams(teams, f.classCode, f.division));
        const int n = int(divTeams.back().size());
        DivisionLayouts d;
        if (f.rr && n > 0)
            d.rr = layoutFor(RoundRobin, n);
        // Elimination kinds are elimnum + 1, the same numbering that KindNames is indexed by.
        if (f.elim && n > 0)
            d.elim = layoutFor(f.elimnum + 1, n);
        perDivision.push_back(std::move(d));
    }
    // Stops before any grid is touched, so built stays false.
    if (!g.refused.isEmpty())
        return g;

    std::vector<Race> ring1, ring2;
    for (size_t i = 0; i < formats.size(); ++i) {
        const FormatRow& f = formats[i];
        // The counter is reset per division, so numbers restart at 1 in each division until
        // renumber numbers each grid as a whole.
        int raceCount = 0;
        // With one ring every division goes to ring1; with two rings, every ring other than 1 goes
        // to ring2.
        std::vector<Race>& target = rings.twoRings && f.ring != 1 ? ring2 : ring1;
        const size_t before = target.size();
        if (f.rr && !perDivision[i].rr.empty()) {
            auto built =
                CreateRR(divTeams[i], f.classCode, f.division, f.rrnum + 1, perDivision[i].rr, raceCount);
            target.insert(target.end(), built.begin(), built.end());
        }
        if (f.elim && !perDivision[i].elim.empty()) {
            auto built = CreateElim(divTeams[i], f.classCode, f.division, f.seededByRR, perDivision[i].elim,
                                    raceCount);
            target.insert(target.end(), built.begin(), built.end());
        }
        // A division that added nothing is reported by its code.
        if (target.size() == before)
            g.noRaces << divisionCode(f.classCode, f.division);
    }
    // A step that fails from here (the carried races unreadable while another program holds the
    // master) leaves the grids as they were, never a schedule built half-way that could be saved.
    const std::vector<Race> shown1 = races(rings.ring1), shown2 = races(rings.ring2);
    // Any exception before dismiss puts the grids back as they were shown; putBack is dismissed
    // only after every step below.
    auto putBack = qScopeGuard([&] {
        setRaces(rings.ring1, shown1);
        setRaces(rings.ring2, shown2);
    });
    setRaces(rings.ring1, ring1);
    setRaces(rings.ring2, ring2);
    g.built = true;

    split.carryOver(conn, eventnum, rings);
    // Renumbering after carryOver brings the numbers and the winner and loser lanes back in line
    // with the row order.
    renumber(rings);
    const Options& o = g.options;
    const std::pair<bool, int> splits[] = {
        {o.multiOverBoth, o.numMultiDivs}, {o.openOverBoth, o.numOpenDivs}, {o.vetsOverBoth, o.numVetsDivs}};
    const bool anySplit = std::any_of(std::begin(splits), std::end(splits),
                                      [](const std::pair<bool, int>& s) { return s.first && s.second > 0; });
    // beginSplits must agree before any class is split; splitClass gets class codes 1 to 3, in the
    // M, O, V order of splits.
    if (anySplit && split.beginSplits(conn, eventnum)) {
        for (int c = 0; c < 3; ++c)
            if (splits[c].first)
                split.splitClass(conn, eventnum, c + 1, splits[c].second, formats, rings);
    }
    renumber(rings);

    if (!o.noMix) {
        for (FlexGridModel* grid : {&rings.ring1, &rings.ring2}) {
            // Ring 2 is skipped when only one ring runs, and an empty grid has nothing to mix.
            if ((grid == &rings.ring2 && !rings.twoRings) || gridEmpty(*grid))
                continue;
            MixRS(*grid, PopDivS(*grid));
            SortFlg(*grid);
        }
        renumber(rings);
    }
    // Classes are moved in the order M, O, V, each over both rings. Each move goes to the very top
    // or bottom, so when Multi and Open are both set First, Open is moved later and ends above
    // Multi.
    const std::pair<bool, bool> order[] = {
        {o.multiFirst, o.multiLast}, {o.openFirst, o.openLast}, {o.vetsFirst, o.vetsLast}};
    for (int c = 0; c < 3; ++c) {
        const QChar letter = classLetter(c + 1);
        if (!order[c].first && !order[c].second)
            continue;
        for (FlexGridModel* grid : {&rings.ring1, &rings.ring2}) {
            if (grid == &rings.ring2 && !rings.twoRings)
                continue;
            if (order[c].first)
                SortMultiToTop(*grid, letter);
            else
                SortMultiToBottom(*grid, letter);
        }
        renumber(rings);
    }
    // Ring 2 counts only when two rings run.
    g.races = raceCount(rings.ring1) + (rings.twoRings ? raceCount(rings.ring2) : 0);
    putBack.dismiss();
    return g;
}

// Saving and loading --------------------------------------------------------------------

namespace {

// Where a saved grid row's new id goes once its save has committed.
struct GivenId {
    FlexGridModel* grid;
    int row;
    qint64 id;
};

} // namespace

bool saveSchedule(db::Connection& conn, const QString& eventnum, Rings rings) {
    // When nothing is shown, this returns false before the database is touched. Renumbering first
    // puts the saved numbers and lanes in row order.
    if (!renumber(rings))
        return false;
    std::vector<FlexGridModel*> grids{&rings.ring1};
    if (rings.twoRings)
        grids.push_back(&rings.ring2);
    // Race ids, team numbers and succession are handled only where lineage::kept reports that the
    // master keeps them.
    const bool ids = lineage::kept(conn);
    std::vector<GivenId> given;
    db::Transaction tx(conn);
    std::vector<LineageRace> before;
    if (ids) {
        // The event's races as stored before this save, for recordSuccession.
        before = lineageRaces(conn, u"RS"_s, eventnum);
        // A row keeps the id it was loaded or carried over with; any other (a race made since, or
        // one a grid holds twice) gets a new one.
        QSet<qint64> known, used;
        for (const LineageRace& r : before)
            known.insert(r.id);
        // Ids held in the event's Temprs rows count as known too, so grid rows holding them keep
        // them.
        for (const LineageRace& r : lineageRaces(conn, u"Temprs"_s, eventnum))
            known.insert(r.id);
        for (FlexGridModel* grid : grids)
            for (int row = 0; row < raceCount(*grid); ++row) {
                const qint64 id = grid->TextMatrix(row, RaceIdCol).toLongLong();
                // Example: if two rows hold the known id 42, the first keeps 42 and the second is
                // given a fresh id; a row whose id is not known is also given one.
                if (!known.contains(id) || used.contains(id))
                    given.push_back({grid, row, 0});
                else
                    used.insert(id);
            }
        const std::vector<qint64> fresh = lineage::allocate(conn, int(given.size()));
        for (std::size_t i = 0; i < given.size(); ++i)
            given[i].id = fresh[i];
    }
    // Every RS row of the event is deleted, so divisions that are no longer shown disappear with
    // this save.
    conn.execute(u"DELETE FROM RS WHERE eventnum = ?"_s, {eventnum});
    const QString insert =
        u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, elimrnum, leftsched, "
        u"rightsched%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?%2)"_s.arg(
            ids ? u", raceid, leftnum, rightnum"_s : QString(), ids ? u", ?, ?, ?"_s : QString());
    // laneTeams is read once per class and division.
    std::map<std::pair<int, int>, QHash<QString, qint64>> teams;
    // given was filled in the same grid and row order that this loop visits, so one forward
    // iterator meets each entry at its row.
    auto givenAt = given.begin();
    for (FlexGridModel* grid : grids) {
        const std::vector<Race> list = races(*grid);
        for (int row = 0; row < int(list.size()); ++row) {
            const Race& r = list[std::size_t(row)];
            const bool raw = !r[5].isEmpty();
            // An empty or unknown class letter is stored as -1.
            const int cls = classCode(r[1].isEmpty() ? QChar() : r[1][0]);
            const int division = leadingNumber(r[1].mid(1));
            db::Params values{eventnum,
                              leadingNumber(r[0]),
                              cls,
                              division,
                              r[2],
                              r[3],
                              leadingNumber(r[4]),
                              raw ? QVariant(r[5]) : QVariant(),
                              raw ? QVariant(r[6]) : QVariant()};
            if (ids) {
                qint64 id = r[RaceIdCol].toLongLong();
                if (givenAt != given.end() && givenAt->grid == grid && givenAt->row == row)
                    id = (givenAt++)->id;
                auto at = teams.find({cls, division});
                if (at == teams.end())
                    at = teams.emplace(std::pair{cls, division}, laneTeams(conn, eventnum, cls, division))
                             .first;
                const auto number = [&](const QString& lane) {
                    const qint64 n = laneTeam(at->second, lane);
                    return n > 0 ? QVariant(n) : QVariant();
                };
                // A lane that names no single team stores NULL.
                values << id << number(r[2]) << number(r[3]);
            }
            conn.execute(insert, values);
        }
    }
    // Succession is recorded inside the same transaction, after the new rows exist.
    if (ids)
        recordSuccession(conn, eventnum, before);
    tx.commit();
    // New ids reach the grids only after the commit, so a failed save leaves no grid holding an id
    // that was never stored.
    for (const GivenId& g : given)
        g.grid->setTextMatrix(g.row, RaceIdCol, QString::number(g.id));
    return true;
}

// Takes the first event dated the day before, by rowid, and returns it only when one of its three
// over-both flags is exactly 1; otherwise the result is empty.
QString previousDayEvent(db::Connection& conn, const QString& eventnum) {
    db::Recordset rs = conn.query(
        u"SELECT p.eventnum, p.multioverboth, p.openoverboth, p.vetsoverboth FROM Tournys e "
        u"JOIN Tournys p ON p.date = date(e.date, '-1 day') WHERE e.eventnum = ? ORDER BY p.rowid LIMIT 1"_s,
        {eventnum});
    if (rs.eof())
        return {};
    const bool over = rs.value(1).toInt() == 1 || rs.value(2).toInt() == 1 || rs.value(3).toInt() == 1;
    return over ? rs.text(0) : QString();
}

Loaded loadSchedule(db::Connection& conn, const QString& eventnum, bool twoRings) {
    const QString previous = previousDayEvent(conn, eventnum);
    // Today's division first: a race that matches both days' divisions is read once.
    db::Recordset rs = conn.query(
        u"SELECT r.racenum, r.class, r.divisionnum, r.teamleft, r.teamright, r.elimrnum, r.leftsched, "
        u"r.rightsched, COALESCE(de.ring, dp.ring), %1 FROM RS r "
        u"LEFT JOIN Divisions de ON de.eventnum = ?1 AND de.class = r.class AND de.divisionnum = "
        u"r.divisionnum "
        u"LEFT JOIN Divisions dp ON dp.eventnum = ?2 AND dp.class IN (1, 2, 3) AND dp.class = r.class "
        u"AND dp.divisionnum = r.divisionnum "
        u"WHERE r.eventnum = ?1 ORDER BY r.racenum, r.rowid"_s.arg(lineage::kept(conn) ? u"r.raceid"_s
                                                                                       : u"NULL"_s),
        {eventnum, previous});
    Loaded out;
    for (const auto& row : rs.rows()) {
        const QString code = divisionCode(row[1].toInt(), row[2].toInt());
        // A row whose division exists on neither day is an orphan: its code is listed once and the
        // race is not loaded.
        if (row[8].isNull()) {
            if (!out.orphans.contains(code))
                out.orphans << code;
            continue;
        }
        Race race;
        race[0] = row[0].toString();
        race[1] = code;
        race[2] = row[3].toString();
        race[3] = row[4].toString();
        race[4] = row[5].toString();
        // Raw entries are loaded only when the left one is non-empty, so a round-robin row keeps
        // columns 5 and 6 empty.
        if (!row[6].toString().isEmpty()) {
            race[5] = row[6].toString();
            race[6] = row[7].toString();
        }
        if (!row[9].isNull())
            race[RaceIdCol] = row[9].toString();
        (twoRings && row[8].toInt() != 1 ? out.ring2 : out.ring1).push_back(std::move(race));
    }
    return out;
}

} // namespace schedule
