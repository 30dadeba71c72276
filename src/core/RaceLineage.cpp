#include "core/RaceLineage.h"

#include <QRandomGenerator>
#include <algorithm>
#include <deque>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace lineage {

bool kept(db::Connection& conn) {
    return conn.scalar(u"SELECT (SELECT count(*) FROM pragma_table_info('RS') WHERE name = 'raceid') + "
                       u"(SELECT count(*) FROM pragma_table_info('RaceCarry') WHERE name = 'elimrnum') + "
                       u"(SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                       u"('RaceIds', 'RaceBatches', 'RaceSuccession', 'RaceCarry', 'RaceBaseline'))"_s)
               .toInt() == 7;
}

std::vector<qint64> allocate(db::Connection& conn, int count) {
    std::vector<qint64> ids;
    ids.reserve(std::size_t(std::max(count, 0)));
    while (count > 0) {
        const int size = int(std::min<qint64>(count, SerialMask));
        qint64 origin = 0;
        do
            origin = qint64(QRandomGenerator::system()->generate64() % quint64(Origins)) + 1;
        while (conn.scalar(u"SELECT count(*) FROM RaceBatches WHERE origin = ?"_s, {origin}).toInt() > 0);
        conn.execute(u"INSERT INTO RaceBatches (origin, count) VALUES (?, ?)"_s, {origin, size});
        for (int serial = 1; serial <= size; ++serial)
            ids.push_back((origin << SerialBits) | serial);
        count -= size;
    }
    return ids;
}

bool HandedOut::contains(qint64 id) const {
    if (id <= 0)
        return false;
    const qint64 origin = id >> SerialBits;
    if (origin == 0)
        return id <= countedUpTo;
    return (id & SerialMask) <= batches.value(origin, 0);
}

HandedOut handedOut(db::Connection& conn) {
    HandedOut out;
    if (!kept(conn))
        return out;
    out.countedUpTo = conn.scalar(u"SELECT coalesce(max(lastid), 0) FROM RaceIds"_s).toLongLong();
    const db::Recordset rs = conn.query(u"SELECT origin, count FROM RaceBatches"_s);
    out.batches.reserve(int(rs.recordCount()));
    for (const auto& row : rs.rows())
        out.batches.insert(row[0].toLongLong(), row[1].toLongLong());
    return out;
}

namespace {

// The team a lane of the row names: of its class and division, entered under its event, or the day
// before where that day runs the class over both days and this event is its next day (such a class
// is entered on its first day), the one whose race name the lane holds. Names compare as the
// schedule compares them: trimmed, without case. A class run on each day apart has its own teams
// each day (copied from the day before under new numbers): those of the day before are other teams.
QString laneTeam(const QString& table, const QString& lane) {
    return u"(SELECT CASE WHEN count(*) = 1 THEN min(t.teamnum) END FROM Teams t "
           u"JOIN Clubs c ON c.clubnum = t.clubnum "
           u"WHERE t.class = %1.class AND t.divisionnum = %1.divisionnum "
           u"AND (t.eventnum = %1.eventnum OR t.eventnum = (SELECT p.eventnum FROM Tournys e "
           u"JOIN Tournys p ON p.date = date(e.date, '-1 day') WHERE e.eventnum = %1.eventnum "
           u"AND (CASE %1.class WHEN 1 THEN p.multioverboth WHEN 2 THEN p.openoverboth "
           u"WHEN 3 THEN p.vetsoverboth ELSE 0 END) = 1 "
           u"AND e.eventnum = (SELECT n.eventnum FROM Tournys n WHERE n.date = e.date ORDER BY n.rowid "
           u"LIMIT 1) "
           u"ORDER BY p.rowid LIMIT 1)) "
           u"AND trim(%1.%2) = trim(c.clubname || ' ~ ' || t.teamname) COLLATE NOCASE)"_s.arg(table, lane);
}

// A race carried to the next day is the race the next day's schedule holds, when it was made from
// that carry: each carried row takes the id of the next day's race of the same division and lanes
// (an entry still to be decided by its template entry, whose race's number the next day renumbers),
// in their order; others get new ids.
void carriedAsScheduled(db::Connection& conn) {
    const auto key = [](const QVariantList& r) {
        QStringList k{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
        for (int lane = 0; lane < 2; ++lane)
            k << (r[6 + lane].toString().isEmpty() ? r[4 + lane].toString() : r[6 + lane].toString())
                     .trimmed()
                     .toCaseFolded();
        return k.join(u'\x1f');
    };
    std::map<QString, std::deque<qint64>> scheduled;
    const db::Recordset rs =
        conn.query(u"SELECT eventnum, class, divisionnum, elimrnum, teamleft, teamright, "
                   u"leftsched, rightsched, raceid FROM RS ORDER BY racenum, rowid"_s);
    for (const auto& row : rs.rows())
        scheduled[key(row)].push_back(row[8].toLongLong());
    const db::Recordset carried =
        conn.query(u"SELECT eventnum, class, divisionnum, elimrnum, teamleft, teamright, "
                   u"leftsched, rightsched, rowid FROM Temprs WHERE raceid IS NULL ORDER BY rowid"_s);
    std::vector<qint64> taken;
    int fresh = 0;
    for (const auto& row : carried.rows()) {
        std::deque<qint64>& same = scheduled[key(row)];
        taken.push_back(same.empty() ? 0 : same.front());
        if (same.empty())
            ++fresh;
        else
            same.pop_front();
    }
    const std::vector<qint64> ids = allocate(conn, fresh);
    auto next = ids.begin();
    for (std::size_t i = 0; i < taken.size(); ++i)
        conn.execute(u"UPDATE Temprs SET raceid = ? WHERE rowid = ?"_s,
                     {taken[i] > 0 ? taken[i] : *next++, carried.rows()[i][8]});
}

QString numberLanesSql(const QString& table) {
    return u"UPDATE %1 SET leftnum = coalesce(leftnum, %2), rightnum = coalesce(rightnum, %3) "
           u"WHERE leftnum IS NULL OR rightnum IS NULL"_s.arg(table, laneTeam(table, u"teamleft"_s),
                                                              laneTeam(table, u"teamright"_s));
}

} // namespace

void giveIds(db::Connection& conn) {
    // Ids handed out as any race's are, never by row: a row's number is what an earlier build's
    // backup, restored here, would give its races too.
    const db::Recordset rows = conn.query(u"SELECT rowid FROM RS WHERE raceid IS NULL ORDER BY rowid"_s);
    const std::vector<qint64> ids = allocate(conn, int(rows.recordCount()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        conn.execute(u"UPDATE RS SET raceid = ? WHERE rowid = ?"_s, {ids[i], rows.rows()[i][0]});
    carriedAsScheduled(conn);
    for (const QString& table : {u"RS"_s, u"Temprs"_s})
        conn.execute(numberLanesSql(table));
    keepCarry(conn);
    recordBaseline(conn);
}

void recordBaseline(db::Connection& conn) {
    conn.execute(u"INSERT OR IGNORE INTO RaceBaseline (raceid, eventnum, racenum, class, divisionnum, "
                 u"teamleft, teamright, "
                 u"leftnum, rightnum) SELECT raceid, eventnum, racenum, class, divisionnum, teamleft, "
                 u"teamright, leftnum, "
                 u"rightnum FROM RS WHERE raceid IS NOT NULL"_s);
}

void keepCarry(db::Connection& conn, const QString& nextDay, int classCode, int division) {
    const QString which = u"eventnum = ?1 AND class = ?2 AND divisionnum = ?3"_s;
    const db::Params params = nextDay.isEmpty() ? db::Params{} : db::Params{nextDay, classCode, division};
    if (!nextDay.isEmpty())
        conn.execute(u"DELETE FROM RaceCarry WHERE "_s + which, params);
    conn.execute(
        u"INSERT OR REPLACE INTO RaceCarry (raceid, eventnum, class, divisionnum, position, elimrnum, "
        u"teamleft, teamright, leftsched, rightsched, leftnum, rightnum) SELECT raceid, eventnum, class, "
        u"divisionnum, rowid, elimrnum, teamleft, teamright, leftsched, rightsched, leftnum, rightnum "
        u"FROM Temprs "
        u"WHERE raceid IS NOT NULL"_s +
            (nextDay.isEmpty() ? QString() : u" AND "_s + which),
        params);
}

} // namespace lineage
