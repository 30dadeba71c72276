/*
 * Splits a two-day class's division between the days, and takes the carried races up again on the
 * second day. PopMultiFlg copies one division's races from a ring grid into the split list, and
 * splitRows reads that list back as rows. makeSplit writes the rows from startRow on to Temprs
 * under the next day's event; once that transaction has committed, removeSplitRaces takes the same
 * races out of the grid. PopFromTepmRS later reads those Temprs rows back into the second day's
 * ring grids. Every step shares the list layout of SplitCols columns, with the race id hidden in
 * column SplitIdCol.
 */
#include "schedule/SplitRules.h"

#include "core/RaceLineage.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/LineageRules.h"
#include "schedule/ScheduleMessages.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace schedule {

std::optional<SplitTexts> splitTexts(QChar letter) {
    // The code indexes four parallel message tables; a negative code means the letter names no
    // class, so nothing is indexed.
    const int code = classCode(letter);
    if (code < 0)
        return std::nullopt;
    namespace sm = msg::schedule;
    return SplitTexts{sm::SplitCaptions[code], sm::SplitFrames[code], sm::SplitInstructions[code],
                      sm::SplitClassTexts[code]};
}

QString nextDayEvent(db::Connection& conn, const QString& eventnum) {
    // The self-join matches events dated one day after eventnum's date, using SQLite's date()
    // arithmetic; ordering by rowid picks the one stored first when several events share that
    // date.
    return conn
        .scalar(u"SELECT n.eventnum FROM Tournys e JOIN Tournys n ON n.date = date(e.date, '+1 day') "
                u"WHERE e.eventnum = ? ORDER BY n.rowid LIMIT 1"_s,
                {eventnum})
        .toString();
}

int GetDivRing(const std::vector<FormatRow>& formats, int division, int classCode) {
    // The first Formats row that matches both division and class decides; later duplicates are
    // never reached.
    for (const FormatRow& f : formats)
        if (f.division == division && f.classCode == classCode)
            return f.ring;
    return 0;
}

int splitRing(int ring, bool twoRings) {
    // Examples: (2, true) gives 2, (0, true) gives 2 and (1, true) gives 1; any ring with false
    // gives 1.
    return twoRings && ring != 1 ? 2 : 1;
}

// The list --------------------------------------------------------------------------------

namespace {

bool ofDivision(const QString& code, QChar letter, int division) {
    // The emptiness test guards code[0]. For letter B and division 12, "B12" matches, while "B1"
    // and "C12" do not.
    return !code.isEmpty() && code[0] == letter && leadingNumber(code.mid(1)) == division;
}

} // namespace

void PopMultiFlg(const FlexGridModel& source, QChar letter, int division, FlexGridModel& list) {
    list.setFixedRows(0);
    list.setFixedCols(0);
    list.setCols(SplitCols);
    list.Clear();
    // Row 0 always exists, so a division with no races leaves exactly one blank row, which
    // splitRows reads as an empty list.
    list.setRows(1);
    int count = 0;
    for (const Race& race : races(source)) {
        if (!ofDivision(race[1], letter, division))
            continue;
        // The first match fills the initial row and each later one grows the list by one, so count
        // is both the 1-based position written to column 0 and the row total.
        if (++count > 1)
            list.setRows(count);
        const int row = count - 1;
        list.setTextMatrix(row, 0, QString::number(count));
        for (int c = 1; c < RaceIdCol; ++c)
            list.setTextMatrix(row, c, race[size_t(c)]);
        // Column 7 takes race[0], the race's number in its ring, which removeSplitRaces compares
        // with grid column 0.
        list.setTextMatrix(row, 7, race[0]);
        list.setTextMatrix(row, SplitIdCol, race[RaceIdCol]);
    }
    // Zero width hides the id column while its text stays readable by splitRows.
    list.setColWidth(SplitIdCol, 0);
}

std::vector<SplitRow> splitRows(const FlexGridModel& list) {
    std::vector<SplitRow> out;
    // A lone row with an empty division code is the blank row PopMultiFlg leaves for a division
    // without races.
    if (list.Rows() <= 1 && list.TextMatrix(0, 1).isEmpty())
        return out;
    for (int r = 0; r < list.Rows(); ++r) {
        SplitRow row;
        for (int c = 0; c < SplitCols && c < list.Cols(); ++c)
            row[size_t(c)] = list.TextMatrix(r, c);
        out.push_back(std::move(row));
    }
    return out;
}

// The split ---------------------------------------------------------------------------------

namespace {

void storeSplit(db::Connection& conn, const QString& nextEvent, const SplitRequest& request,
                const std::vector<SplitRow>& list) {
    // The list holds one division, so the first row's code gives it. Callers pass a non-empty list
    // and a startRow inside it, as makeSplit does.
    const int division = leadingNumber(list.front()[1].mid(1));
    db::Transaction tx(conn);
    // The delete does not filter on ring, so rows carried earlier for this class and division in
    // either ring are replaced, and it commits together with the inserts.
    conn.execute(u"DELETE FROM Temprs WHERE eventnum = ? AND class = ? AND divisionnum = ?"_s,
                 {nextEvent, request.classCode, division});
    const bool ids = lineage::kept(conn);
    // With lineage kept, three more columns and placeholders are appended, giving thirteen values
    // per row instead of ten.
    const QString insert =
        u"INSERT INTO Temprs (eventnum, racenum, class, divisionnum, teamleft, teamright, elimrnum, "
        u"leftsched, "
        u"rightsched, ring%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)"_s.arg(
            ids ? u", raceid, leftnum, rightnum"_s : QString(), ids ? u", ?, ?, ?"_s : QString());
    // A race saved before keeps its id; the races a split of a schedule just made carries get theirs
    // now, as the rows that stay get theirs when the day's schedule is saved.
    std::vector<qint64> fresh;
    if (ids) {
        // An empty or non-positive id marks a race never saved. Counting with the same test and
        // range as the insert loop gives exactly one fresh id per such row.
        int count = 0;
        for (size_t i = size_t(request.startRow); i < list.size(); ++i)
            count += list[i][SplitIdCol].toLongLong() <= 0;
        fresh = lineage::allocate(conn, count);
    }
    auto next = fresh.begin();
    const QHash<QString, qint64> teams =
        ids ? laneTeams(conn, nextEvent, request.classCode, division) : QHash<QString, qint64>();
    for (size_t i = size_t(request.startRow); i < list.size(); ++i) {
        const SplitRow& r = list[i];
        // Raw entries go as a pair: when column 5 is empty, both schedule columns are stored as
        // NULL.
        const bool raw = !r[5].isEmpty();
        // racenum is read from column 0, the race's position in the list, and the class code comes
        // from the division code's letter.
        db::Params values{nextEvent,
                          leadingNumber(r[0]),
                          classCode(r[1].isEmpty() ? QChar() : r[1][0]),
                          leadingNumber(r[1].mid(1)),
                          r[2],
                          r[3],
                          leadingNumber(r[4]),
                          raw ? QVariant(r[5]) : QVariant(),
                          raw ? QVariant(r[6]) : QVariant(),
                          request.ring};
        if (ids) {
            const qint64 id = r[SplitIdCol].toLongLong();
            // A lane whose team does not resolve to a positive number is stored as NULL.
            const auto number = [&](const QString& lane) {
                const qint64 n = laneTeam(teams, lane);
                return n > 0 ? QVariant(n) : QVariant();
            };
            // A saved race keeps its id; an unsaved one takes the next fresh id in list order.
            values << (id > 0 ? id : *next++) << number(r[2]) << number(r[3]);
        }
        conn.execute(insert, values);
    }
    tx.commit();
}

} // namespace

SplitResult makeSplit(db::Connection& conn, const SplitRequest& request, const std::vector<SplitRow>& list,
                      FlexGridModel& grid) {
    const QString next = nextDayEvent(conn, request.eventnum);
    // Both checks come before any write, so either early result leaves the database and the grid
    // untouched.
    if (next.isEmpty())
        return SplitResult::NoNextDay;
    if (list.empty())
        return SplitResult::NothingListed;
    // Clamping keeps startRow inside the list: with three rows, 5 becomes 2 and -1 becomes 0.
    // storeSplit is given the clamped copy.
    const size_t start = size_t(std::clamp(request.startRow, 0, int(list.size()) - 1));
    SplitRequest clamped = request;
    clamped.startRow = int(start);
    storeSplit(conn, next, clamped, list);
    // Only what the database now holds leaves the grid.
    removeSplitRaces(grid, std::vector<SplitRow>(list.begin() + std::ptrdiff_t(start), list.end()));
    return SplitResult::Split;
}

void removeSplitRaces(FlexGridModel& grid, const std::vector<SplitRow>& moved) {
    for (const SplitRow& m : moved) {
        // Scanning upward and breaking after the first match removes at most one grid row per
        // moved race, the lowest matching one.
        for (int r = grid.Rows() - 1; r >= 0; --r) {
            // Grid column 0 holds the ring number, which the list keeps in column 7; the other
            // three columns compare directly.
            if (grid.TextMatrix(r, 3) != m[3] || grid.TextMatrix(r, 2) != m[2] ||
                grid.TextMatrix(r, 1) != m[1] || grid.TextMatrix(r, 0) != m[7])
                continue;
            // The grid's last row is blanked rather than removed, so the grid always keeps at
            // least one row.
            if (grid.Rows() > 1) {
                grid.RemoveItem(r);
            } else {
                for (int c = 0; c < grid.Cols(); ++c)
                    grid.setTextMatrix(r, c, QString());
            }
            break;
        }
    }
}

// The carry-over ------------------------------------------------------------------------------

int PopFromTepmRS(db::Connection& conn, const QString& eventnum, Rings& rings) {
    // Selecting NULL when lineage is not kept leaves raceid at index 9 either way, so the reads
    // below need no branch.
    const db::Recordset rs =
        conn.query(u"SELECT class, divisionnum, ring, racenum, teamleft, teamright, elimrnum, leftsched, "
                   u"rightsched, %1 FROM Temprs WHERE eventnum = ? ORDER BY rowid"_s.arg(
                       lineage::kept(conn) ? u"raceid"_s : u"NULL"_s),
                   {eventnum});
    for (const auto& row : rs.rows()) {
        Race race;
        // Columns follow the race row layout: 0 race number, 1 division code rebuilt from class
        // and division, 2 and 3 lanes, 4 template row.
        race[0] = QString::number(row[3].toLongLong());
        race[1] = divisionCode(row[0].toInt(), row[1].toInt());
        race[2] = row[4].toString();
        race[3] = row[5].toString();
        race[4] = QString::number(row[6].toLongLong());
        // The raw entries are taken as a pair, and only when leftsched was stored, matching the
        // NULL pair storeSplit writes.
        if (!row[7].isNull()) {
            race[5] = row[7].toString();
            race[6] = row[8].toString();
        }
        // A carried race is the race the first day split off: it keeps its id.
        if (!row[9].isNull())
            race[RaceIdCol] = row[9].toString();
        // Same rule as splitRing: with two rings, anything but ring 1 goes to ring 2.
        const bool ringTwo = rings.twoRings && row[2].toInt() != 1;
        appendRace(ringTwo ? rings.ring2 : rings.ring1, race);
    }
    return int(rs.recordCount());
}

} // namespace schedule
