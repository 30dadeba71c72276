#include "core/RaceLineage.h"

#include <deque>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace lineage {

bool kept(db::Connection& conn) {
    return conn.scalar(u"SELECT count(*) FROM pragma_table_info('RS') WHERE name = 'raceid'"_s).toInt() > 0 &&
           conn.scalar(u"SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                       u"('RaceIds', 'RaceSuccession', 'RaceCarry', 'RaceBaseline')"_s)
                   .toInt() == 4;
}

namespace {

// The team a lane of the row names: of its class and division, entered under its event or the
// day before (a class run over two days is entered on its first), the one whose race name the lane
// holds. Names compare as the schedule compares them: trimmed, without case.
QString laneTeam(const QString& table, const QString& lane) {
    return u"(SELECT CASE WHEN count(*) = 1 THEN min(t.teamnum) END FROM Teams t "
           u"JOIN Clubs c ON c.clubnum = t.clubnum "
           u"WHERE t.class = %1.class AND t.divisionnum = %1.divisionnum "
           u"AND (t.eventnum = %1.eventnum OR t.eventnum IN (SELECT p.eventnum FROM Tournys e "
           u"JOIN Tournys p ON p.date = date(e.date, '-1 day') WHERE e.eventnum = %1.eventnum)) "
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
    qint64 next = conn.scalar(u"SELECT coalesce(max(raceid), 0) FROM RS"_s).toLongLong();
    const db::Recordset carried =
        conn.query(u"SELECT eventnum, class, divisionnum, elimrnum, teamleft, teamright, "
                   u"leftsched, rightsched, rowid FROM Temprs ORDER BY rowid"_s);
    for (const auto& row : carried.rows()) {
        std::deque<qint64>& same = scheduled[key(row)];
        qint64 id = 0;
        if (!same.empty()) {
            id = same.front();
            same.pop_front();
        } else {
            id = ++next;
        }
        conn.execute(u"UPDATE Temprs SET raceid = ? WHERE rowid = ?"_s, {id, row[8]});
    }
    conn.execute(u"INSERT OR REPLACE INTO RaceIds (one, lastid) VALUES (1, ?)"_s, {next});
}

QString numberLanesSql(const QString& table) {
    return u"UPDATE %1 SET leftnum = coalesce(leftnum, %2), rightnum = coalesce(rightnum, %3) "
           u"WHERE leftnum IS NULL OR rightnum IS NULL"_s.arg(table, laneTeam(table, u"teamleft"_s),
                                                              laneTeam(table, u"teamright"_s));
}

} // namespace

void giveIds(db::Connection& conn) {
    conn.execute(u"UPDATE RS SET raceid = rowid WHERE raceid IS NULL"_s);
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

qint64 allocate(db::Connection& conn, int count) {
    conn.execute(u"INSERT OR IGNORE INTO RaceIds (one, lastid) VALUES (1, 0)"_s);
    // Past every id a row holds too: a master restored or mended by hand never hands one out twice.
    conn.execute(u"UPDATE RaceIds SET lastid = max(lastid, (SELECT coalesce(max(raceid), 0) FROM RS), "
                 u"(SELECT coalesce(max(raceid), 0) FROM Temprs), "
                 u"(SELECT coalesce(max(max(oldid, coalesce(newid, 0))), 0) FROM RaceSuccession)) + ?"_s,
                 {count});
    return conn.scalar(u"SELECT lastid FROM RaceIds"_s).toLongLong() - count + 1;
}

void keepCarry(db::Connection& conn, const QString& nextDay, int classCode, int division) {
    const QString which = u"eventnum = ?1 AND class = ?2 AND divisionnum = ?3"_s;
    const db::Params params = nextDay.isEmpty() ? db::Params{} : db::Params{nextDay, classCode, division};
    if (!nextDay.isEmpty())
        conn.execute(u"DELETE FROM RaceCarry WHERE "_s + which, params);
    conn.execute(
        u"INSERT OR REPLACE INTO RaceCarry (raceid, eventnum, class, divisionnum, position, teamleft, "
        u"teamright, leftsched, rightsched, leftnum, rightnum) SELECT raceid, eventnum, class, "
        u"divisionnum, rowid, teamleft, teamright, leftsched, rightsched, leftnum, rightnum FROM Temprs "
        u"WHERE raceid IS NOT NULL"_s +
            (nextDay.isEmpty() ? QString() : u" AND "_s + which),
        params);
}

} // namespace lineage
