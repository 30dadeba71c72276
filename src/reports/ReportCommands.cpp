/*
 * Builds the SQL for the event reports and returns the rows through report::queryRows. Race and
 * team rows are joined to their divisions by divisionJoin. Callers bind the event as ?1 and the
 * previous day's event from GetPrevEnum as ?2, which lets classes 1 to 3 run over both days use
 * the previous day's divisions. CopyToTempTeams fills TempTeams for an event and must run before
 * decmdRSTeams1_Grouping reads that event. Otherwise the team report shows stale teams or none.
 */
#include "reports/ReportCommands.h"

#include "events/EventRules.h"
#include "reports/ReportMessages.h"

namespace reports {
namespace {

using report::ReportData;

// Division code of a race or team row aliased r.
const QString DivisionCode =
    QStringLiteral("CASE WHEN r.class BETWEEN 0 AND 3 THEN substr('RMOV', r.class + 1, 1) || r.divisionnum"
                   " ELSE '' END");
// A breakout of 0 is shown as 'NA'. Any other value is shown as stored.
const QString Breakout = QStringLiteral("CASE WHEN d.bo = 0 THEN 'NA' ELSE d.bo END");

// Joins rows aliased r (class, divisionnum, own event in ownEvent) to their division d: under
// their own event, or for classes 1 to 3 under the previous day's event (?2) when that event
// runs the class over both days.
QString divisionJoin(const QString& ownEvent) {
    // %1 is the column holding the row's own event. ?2 must be bound to the previous event. The
    // CASE picks the flag for each class: 1 multioverboth, 2 openoverboth, 3 vetsoverboth. If ?2
    // matches no Tournys row, only the own-event division joins.
    return QStringLiteral(
               " JOIN Divisions d ON d.class = r.class AND d.divisionnum = r.divisionnum"
               " AND (d.eventnum = %1 OR (r.class IN (1, 2, 3) AND d.eventnum = ?2 AND EXISTS ("
               "SELECT 1 FROM Tournys p WHERE p.eventnum = ?2 AND CASE r.class WHEN 1 THEN p.multioverboth"
               " WHEN 2 THEN p.openoverboth ELSE p.vetsoverboth END = 1)))")
        .arg(ownEvent);
}

QString raceSelect(bool withRing) {
    // Class 2 in division 5 gets the code substr('RMOV', 3, 1) || 5 = 'O5'. A class outside 0 to 3
    // gets ''. withRing adds the ring column that the grouping report needs.
    return QStringLiteral("SELECT r.racenum AS RaceNum, %1 AS Expr1001, r.teamleft AS TeamLeft,"
                          " r.teamright AS TeamRight, %2 AS Expr1004%3 FROM RS r")
               .arg(DivisionCode, Breakout, withRing ? QStringLiteral(", d.ring AS ring") : QString()) +
           divisionJoin(QStringLiteral("r.eventnum")) + QStringLiteral(" WHERE r.eventnum = ?1");
}

std::int16_t flag(db::Connection& conn, const char* column, const QString& eventnum) {
    // The column name is spliced into the text because a placeholder cannot name a column. Callers
    // pass only the three fixed flag names. The value is narrowed to int16.
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT %1 FROM Tournys WHERE eventnum = ?").arg(QLatin1String(column)), {eventnum});
    return std::int16_t(rs.value(0).toInt());
}

} // namespace

QString teamRaceName(const QString& clubname, const QString& teamname) {
    // The "club ~ team" form matches the Expr1006 text of the formats report and the team names
    // compared with teamleft and teamright in the races query.
    return clubname + QStringLiteral(" ~ ") + teamname;
}

QString GetPrevEnum(db::Connection& conn, const QString& eventnum) {
    const std::optional<events::DayEvent> event = events::findEvent(conn, eventnum);
    // NotFound is returned if the event is unknown, has no valid date, has no event on the
    // previous day, or if that event runs none of the optional classes over both days.
    if (!event || !event->date.isValid())
        return msg::reports::NotFound;
    const std::optional<events::DayEvent> prev = events::previousDayEvent(conn, event->date);
    if (!prev)
        return msg::reports::NotFound;
    // Any one class run over both days is enough to return the previous event number.
    for (int c : events::OptionalClasses)
        if (prev->flags(c).overBoth)
            return prev->eventnum;
    return msg::reports::NotFound;
}

std::int16_t GetMOB(db::Connection& conn, const QString& eventnum) {
    return flag(conn, "multioverboth", eventnum);
}
std::int16_t GetOOB(db::Connection& conn, const QString& eventnum) {
    return flag(conn, "openoverboth", eventnum);
}
std::int16_t GetVOB(db::Connection& conn, const QString& eventnum) {
    return flag(conn, "vetsoverboth", eventnum);
}

// TempTeams is emptied and then filled with this event's teams. Teams of each class that the
// previous day runs over both days are copied from that day with their eventnum rewritten to this
// event, so one table holds both days. The commit follows all the inserts.
void CopyToTempTeams(db::Connection& conn, const QString& eventnum) {
    const QString prev = GetPrevEnum(conn, eventnum);
    const QString copy = QStringLiteral(
        "INSERT INTO TempTeams (eventnum, teamnum, teamname, seedtime, clubnum, divisionnum, class)"
        " SELECT ?1, teamnum, teamname, seedtime, clubnum, divisionnum, class FROM Teams WHERE eventnum = "
        "?2");
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM TempTeams"));
    // Both parameters are the current event: it is both the target eventnum and the source.
    conn.execute(copy + QStringLiteral(" ORDER BY teamnum"), {eventnum, eventnum});
    if (prev != msg::reports::NotFound) {
        // The flags are indexed by class minus one, so class 1 reads MOB, class 2 OOB and class 3
        // VOB. Only a flag equal to 1 copies that class.
        const std::int16_t flags[] = {GetMOB(conn, prev), GetOOB(conn, prev), GetVOB(conn, prev)};
        for (int c : events::OptionalClasses)
            if (flags[c - 1] == 1)
                conn.execute(copy + QStringLiteral(" AND class = ?3 ORDER BY teamnum"), {eventnum, prev, c});
    }
    tx.commit();
}

ReportData decmdRS_Grouping(db::Connection& conn, const QString& eventnum, const QString& prevEvent) {
    // Rows are ordered by ring first, and the named columns are passed to queryRows as its column
    // list. rowid breaks ties between rows with the same race number.
    return report::queryRows(
        conn, raceSelect(true) + QStringLiteral(" ORDER BY d.ring, r.racenum, r.rowid"),
        {eventnum, prevEvent},
        {{QStringLiteral("RaceNum"), QStringLiteral("Expr1001"), QStringLiteral("TeamLeft"),
          QStringLiteral("TeamRight"), QStringLiteral("Expr1004"), QStringLiteral("ring")}});
}

ReportData decmdRSSingle(db::Connection& conn, const QString& eventnum, const QString& prevEvent) {
    // Without the ring column the order is by race number, then ring.
    return report::queryRows(conn, raceSelect(false) + QStringLiteral(" ORDER BY r.racenum, d.ring, r.rowid"),
                             {eventnum, prevEvent});
}

ReportData decmdRSRing(db::Connection& conn, const QString& eventnum, const QString& prevEvent, int ring) {
    // The ring filter ?3 is added to the WHERE clause, after the own event ?1.
    return report::queryRows(
        conn, raceSelect(false) + QStringLiteral(" AND d.ring = ?3 ORDER BY d.ring, r.racenum, r.rowid"),
        {eventnum, prevEvent, ring});
}

ReportData decmdFormats_Grouping(db::Connection& conn, const QString& eventnum) {
    // Divisions are joined only under the team's own event. The club join is a LEFT JOIN, so a
    // team without a club still appears with an empty club name. Class 1 in division 2 shows as
    // 'Multibreed Division 2'.
    const QString sql =
        QStringLiteral(
            "SELECT CASE t.class WHEN 0 THEN 'Regular Division ' WHEN 1 THEN 'Multibreed Division '"
            " WHEN 2 THEN 'Open Division ' WHEN 3 THEN 'Veterans Division ' ELSE '' END || t.divisionnum AS "
            "Expr1000,"
            " d.divisionnum AS divisionnum, %1 AS Expr1002,"
            " CASE WHEN d.rr = 1 THEN CASE d.rrnum WHEN 0 THEN 'Single Round Robin' WHEN 1 THEN 'Double "
            "Round Robin'"
            " WHEN 2 THEN 'Triple Round Robin' WHEN 3 THEN 'Quad Round Robin' ELSE ' ' END ELSE ' ' END AS "
            "Expr1003,"
            " CASE WHEN d.elim = 1 THEN CASE d.elimnum WHEN 0 THEN 'Single Elimination' WHEN 1 THEN"
            " 'Double Elimination' ELSE ' ' END ELSE ' ' END AS Expr1004,"
            " CASE WHEN d.rr = 1 AND d.elim = 1 THEN '+' ELSE ' ' END AS Expr1005,"
            " coalesce(c.clubname, '') || ' ~ ' || coalesce(t.teamname, '') AS Expr1006,"
            " t.seedtime AS seedtime, d.ring AS ring"
            " FROM Teams t JOIN Divisions d ON d.eventnum = t.eventnum AND d.class = t.class"
            " AND d.divisionnum = t.divisionnum LEFT JOIN Clubs c ON c.clubnum = t.clubnum"
            " WHERE t.eventnum = ? ORDER BY t.class, t.divisionnum, t.seedtime, t.teamname")
            .arg(Breakout);
    return report::queryRows(
        conn, sql, {eventnum},
        {{QStringLiteral("Expr1000"), QStringLiteral("divisionnum"), QStringLiteral("Expr1002"),
          QStringLiteral("Expr1003"), QStringLiteral("Expr1004"), QStringLiteral("Expr1005"),
          QStringLiteral("ring")}});
}

ReportData decmdAllOwners(db::Connection& conn) {
    // Clubs whose captain number is 1 are left out. The inner join also drops any club whose
    // captain row is missing.
    return report::queryRows(
        conn,
        QStringLiteral("SELECT coalesce(p.capfname, '') || ' ' || coalesce(p.caplname, '') AS Expr1000,"
                       " p.capaddr AS capaddr, p.capcity AS capcity, p.capprov AS capprov, p.cappc AS cappc,"
                       " p.capphone AS capphone, p.capemail AS capemail, c.clubname AS clubname"
                       " FROM Clubs c JOIN Captains p ON p.capnum = c.capnum WHERE c.capnum <> 1"
                       " ORDER BY p.capfname, c.clubname, c.clubnum"),
        {});
}

ReportData decmdSeedList(db::Connection& conn, const QString& eventnum) {
    // The class sort is descending, so Veterans come first and Regular last. Within a class teams
    // go by seed time. A class outside 0 to 3 gets a NULL label.
    return report::queryRows(
        conn,
        QStringLiteral("SELECT coalesce(c.clubname, '') || ' ' || coalesce(t.teamname, '') AS Expr1000,"
                       " t.seedtime AS seedtime, CASE t.class WHEN 0 THEN 'Regular' WHEN 1 THEN 'Multibreed'"
                       " WHEN 2 THEN 'Open' WHEN 3 THEN 'Veterans' END AS Expr1002"
                       " FROM Teams t LEFT JOIN Clubs c ON c.clubnum = t.clubnum WHERE t.eventnum = ?"
                       " ORDER BY t.class DESC, t.seedtime, t.teamname"),
        {eventnum});
}

ReportData decmdRSTeams1_Grouping(db::Connection& conn, const QString& eventnum, const QString& prevEvent) {
    // Club rows group the TempTeams teams, grouped on clubnum and clubname. The ordering keeps
    // each club's teams together by class, division and name.
    ReportData data = report::queryRows(
        conn,
        QStringLiteral(
            "SELECT r.clubnum AS clubnum, coalesce(c.clubname, '') AS clubname, r.eventnum AS eventnum,"
            " r.teamname AS teamname, r.class AS class, r.divisionnum AS divisionnum, d.ring AS ring"
            " FROM TempTeams r LEFT JOIN Clubs c ON c.clubnum = r.clubnum") +
            divisionJoin(QStringLiteral("r.eventnum")) +
            QStringLiteral(
                " WHERE r.eventnum = ?1"
                " ORDER BY coalesce(c.clubname, ''), r.clubnum, r.class, r.divisionnum, r.teamname"),
        {eventnum, prevEvent}, {{QStringLiteral("clubnum"), QStringLiteral("clubname")}});
    // Each team's races come by its own query, so only rows naming the team are read.
    const QString races =
        QStringLiteral("SELECT r.eventnum AS \"rs.eventnum\", r.teamleft AS teamleft,"
                       " r.teamright AS teamright, ?2 AS \"t.eventnum\", ?3 AS teamname,"
                       " ?4 AS clubnum, r.racenum AS racenum, %1 AS Expr1007 FROM RS r"
                       " WHERE r.eventnum = ?1 AND ?2 = ?1 AND (r.teamleft = ?5 OR r.teamright = ?5)"
                       " ORDER BY r.racenum, r.rowid")
            .arg(DivisionCode);
    // One races query runs per team. ?2 = ?1 lets races through only when the team row's event is
    // the report's event.
    for (report::DataRow& club : data.rows)
        for (report::DataRow& team : club.children) {
            const QString teamname = team.value(QStringLiteral("teamname")).toString();
            const QString clubnum = team.value(QStringLiteral("clubnum")).toString();
            // Races store each side as "club ~ team" text, so the team is matched through this
            // combined name.
            const QString name = teamRaceName(club.value(QStringLiteral("clubname")).toString(), teamname);
            team.children =
                report::queryRows(conn, races,
                                  {eventnum, team.value(QStringLiteral("eventnum")), teamname, clubnum, name})
                    .rows;
        }
    // The data has three levels: club, team, race.
    data.levels = 3;
    return data;
}

} // namespace reports
