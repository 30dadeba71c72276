#include "schedule/LineageRules.h"

#include "core/RaceLineage.h"
#include "schedule/LaneRules.h"
#include "schedule/SplitRules.h"

#include <QSet>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace schedule {

std::vector<LineageRace> lineageRaces(db::Connection& conn, const QString& table, const QString& eventnum,
                                      int classCode, int division) {
    std::vector<LineageRace> out;
    if (!lineage::kept(conn))
        return out;
    const QString order = table == u"Temprs"_s ? u"rowid"_s : u"racenum, rowid"_s;
    const db::Recordset rs = conn.query(
        u"SELECT raceid, class, divisionnum, teamleft, teamright, leftsched, rightsched, leftnum, rightnum "
        u"FROM %1 WHERE eventnum = ?1 AND (?2 < 0 OR (class = ?2 AND divisionnum = ?3)) ORDER BY %2"_s.arg(
            table, order),
        {eventnum, classCode, division});
    out.reserve(std::size_t(rs.recordCount()));
    for (const auto& row : rs.rows()) {
        LineageRace r;
        r.id = row[0].toLongLong();
        r.classCode = row[1].toInt();
        r.division = row[2].toInt();
        r.left = row[3].toString();
        r.right = row[4].toString();
        r.leftSched = row[5].toString();
        r.rightSched = row[6].toString();
        r.leftNum = row[7].toLongLong();
        r.rightNum = row[8].toLongLong();
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

QString nameKey(const QString& name) {
    return name.trimmed().toCaseFolded();
}

} // namespace

QHash<QString, qint64> laneTeams(db::Connection& conn, const QString& eventnum, int classCode, int division) {
    const db::Recordset rs = conn.query(
        u"SELECT t.teamnum, c.clubname, t.teamname FROM Teams t JOIN Clubs c ON c.clubnum = t.clubnum "
        u"WHERE t.class = ?2 AND t.divisionnum = ?3 AND (t.eventnum = ?1 OR t.eventnum IN "
        u"(SELECT p.eventnum FROM Tournys e JOIN Tournys p ON p.date = date(e.date, '-1 day') "
        u"WHERE e.eventnum = ?1))"_s,
        {eventnum, classCode, division});
    QHash<QString, qint64> teams;
    for (const auto& row : rs.rows()) {
        const QString key = nameKey(row[1].toString() + u" ~ "_s + row[2].toString());
        const qint64 number = row[0].toLongLong();
        const auto at = teams.constFind(key);
        teams.insert(key, at == teams.constEnd() || *at == number ? number : 0);
    }
    return teams;
}

qint64 laneTeam(const QHash<QString, qint64>& teams, const QString& lane) {
    return laneKind(lane) == EntryKind::Team ? teams.value(nameKey(lane), 0) : 0;
}

ClassDays classDays(db::Connection& conn, const QString& eventnum, int classCode) {
    static const char* const overBoth[] = {nullptr, "multioverboth", "openoverboth", "vetsoverboth"};
    if (classCode < 1 || classCode > 3)
        return {};
    const QString flag = QString::fromLatin1(overBoth[classCode]);
    const auto runsOverBoth = [&](const QString& day) {
        return conn.scalar(u"SELECT %1 FROM Tournys WHERE eventnum = ?"_s.arg(flag), {day}).toInt() != 0;
    };
    if (const QString next = nextDayEvent(conn, eventnum); !next.isEmpty() && runsOverBoth(eventnum))
        return {eventnum, next};
    const QString before =
        conn.scalar(u"SELECT p.eventnum FROM Tournys e JOIN Tournys p ON p.date = "
                    u"date(e.date, '-1 day') WHERE e.eventnum = ? ORDER BY p.rowid LIMIT 1"_s,
                    {eventnum})
            .toString();
    // The day before's next day is this event only when it is the first event of this date.
    if (!before.isEmpty() && runsOverBoth(before) && nextDayEvent(conn, before) == eventnum)
        return {before, eventnum};
    return {};
}

namespace {

// A lane as a pair of teams is told by: its team by number, else an entry still to be decided by
// its raw template entry (its race's number changes with every renumbering), else its name.
QString laneKey(const QString& lane, qint64 number, const QString& sched,
                const QHash<QString, qint64>& teams) {
    if (number <= 0)
        number = laneTeam(teams, lane);
    if (number > 0)
        return u'#' + QString::number(number);
    if (laneKind(lane) != EntryKind::Team && !sched.isEmpty())
        return u'@' + sched;
    return u'=' + nameKey(lane);
}

QString pairKey(const LineageRace& r, const QHash<QString, qint64>& teams) {
    const QString a = laneKey(r.left, r.leftNum, r.leftSched, teams);
    const QString b = laneKey(r.right, r.rightNum, r.rightSched, teams);
    return a < b ? a + u'|' + b : b + u'|' + a;
}

// Each race's pair and meeting (from 1) in running order.
struct Meeting {
    QString pair;
    int k = 0;
};
std::vector<Meeting> meetings(const std::vector<LineageRace>& order, const QHash<QString, qint64>& teams) {
    std::map<QString, int> seen;
    std::vector<Meeting> out;
    out.reserve(order.size());
    for (const LineageRace& r : order) {
        QString pair = pairKey(r, teams);
        const int k = ++seen[pair];
        out.push_back({std::move(pair), k});
    }
    return out;
}

std::vector<LineageRace> ofDivision(const std::vector<LineageRace>& races, int classCode, int division) {
    std::vector<LineageRace> out;
    for (const LineageRace& r : races)
        if (r.classCode == classCode && r.division == division)
            out.push_back(r);
    return out;
}

std::vector<LineageRace> joined(std::vector<LineageRace> first, const std::vector<LineageRace>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

namespace {

// The next day's races of a division as the first day's last save carried them.
std::vector<LineageRace> carriedAtLastSave(db::Connection& conn, const QString& nextDay, int classCode,
                                           int division) {
    std::vector<LineageRace> out;
    const db::Recordset rs = conn.query(
        u"SELECT raceid, class, divisionnum, teamleft, teamright, leftsched, rightsched, leftnum, rightnum "
        u"FROM RaceCarry WHERE eventnum = ? AND class = ? AND divisionnum = ? ORDER BY position"_s,
        {nextDay, classCode, division});
    for (const auto& row : rs.rows())
        out.push_back({row[0].toLongLong(), row[1].toInt(), row[2].toInt(), row[3].toString(),
                       row[4].toString(), row[5].toString(), row[6].toString(), row[7].toLongLong(),
                       row[8].toLongLong()});
    return out;
}

QSet<qint64> idsOf(const std::vector<LineageRace>& races) {
    QSet<qint64> ids;
    for (const LineageRace& r : races)
        ids.insert(r.id);
    return ids;
}

// The next day's races before a save of the first day: its schedule, when it was made from the
// carry the first day's last save left (its races moved there keep their ids); else that carry,
// which the next day has not been made from yet.
std::vector<LineageRace> nextDayBefore(db::Connection& conn, const QString& nextDay, int classCode,
                                       int division) {
    std::vector<LineageRace> scheduled = lineageRaces(conn, u"RS"_s, nextDay, classCode, division);
    std::vector<LineageRace> carried = carriedAtLastSave(conn, nextDay, classCode, division);
    return carried.empty() || idsOf(scheduled) == idsOf(carried) ? scheduled : carried;
}

} // namespace

void recordSuccession(db::Connection& conn, const QString& eventnum, const std::vector<LineageRace>& before) {
    if (!lineage::kept(conn))
        return;
    const std::vector<LineageRace> after = lineageRaces(conn, u"RS"_s, eventnum);
    // The races already followed that this save can meet: of the event and the days beside it.
    QSet<qint64> followed;
    const db::Recordset recorded = conn.query(
        u"SELECT oldid FROM RaceSuccession WHERE eventnum = ?1 OR eventnum IN (SELECT o.eventnum FROM "
        u"Tournys e "
        u"JOIN Tournys o ON o.date IN (date(e.date, '-1 day'), date(e.date, '+1 day')) WHERE e.eventnum = ?1)"_s,
        {eventnum});
    for (const auto& row : recorded.rows())
        followed.insert(row[0].toLongLong());

    // Every division the save touched, and on the first day of a class run over two days every
    // division carried to the next day.
    std::set<std::pair<int, int>> divisions;
    for (const LineageRace& r : joined(before, after))
        divisions.insert({r.classCode, r.division});
    for (int classCode = 1; classCode <= 3; ++classCode)
        if (const ClassDays days = classDays(conn, eventnum, classCode); days.first == eventnum)
            for (const char* table : {"Temprs", "RS", "RaceCarry"}) {
                const db::Recordset rs =
                    conn.query(u"SELECT DISTINCT divisionnum FROM %1 WHERE eventnum = ? AND class = ?"_s.arg(
                                   QString::fromLatin1(table)),
                               {days.second, classCode});
                for (const auto& row : rs.rows())
                    divisions.insert({classCode, row[0].toInt()});
            }

    for (const auto& [classCode, division] : divisions) {
        const ClassDays days = classDays(conn, eventnum, classCode);
        const std::vector<LineageRace> was = ofDivision(before, classCode, division);
        const std::vector<LineageRace> now = ofDivision(after, classCode, division);
        // Both days' races of the division in running order, before and after; which event held each
        // race before.
        std::vector<LineageRace> oldOrder = was, newOrder = now;
        std::vector<QString> heldBy(was.size(), eventnum);
        if (days.overBoth() && days.first == eventnum) {
            const std::vector<LineageRace> second = nextDayBefore(conn, days.second, classCode, division);
            oldOrder = joined(was, second);
            heldBy.insert(heldBy.end(), second.size(), days.second);
            newOrder = joined(now, lineageRaces(conn, u"Temprs"_s, days.second, classCode, division));
            lineage::keepCarry(conn, days.second, classCode, division);
        } else if (days.overBoth()) {
            const std::vector<LineageRace> first =
                lineageRaces(conn, u"RS"_s, days.first, classCode, division);
            oldOrder = joined(first, was);
            heldBy.insert(heldBy.begin(), first.size(), days.first);
            newOrder = joined(first, now);
        }
        const QSet<qint64> alive = idsOf(newOrder), held = idsOf(oldOrder);
        bool takenOut = false;
        for (const LineageRace& r : oldOrder)
            takenOut = takenOut || (r.id > 0 && !alive.contains(r.id) && !followed.contains(r.id));
        if (!takenOut)
            continue;
        const QHash<QString, qint64> teams = laneTeams(conn, eventnum, classCode, division);
        const std::vector<Meeting> oldMeetings = meetings(oldOrder, teams),
                                   newMeetings = meetings(newOrder, teams);
        // A race goes only to a race made anew: one the old schedule held is a race of its own. Where
        // the save made none, its races were taken out, not made again (meetings -1).
        std::map<std::pair<QString, int>, qint64> madeAgainAs;
        std::map<QString, int> counts;
        for (std::size_t i = 0; i < newOrder.size(); ++i) {
            if (!held.contains(newOrder[i].id))
                madeAgainAs[{newMeetings[i].pair, newMeetings[i].k}] = newOrder[i].id;
            ++counts[newMeetings[i].pair];
        }
        const bool madeAgain = !madeAgainAs.empty();
        for (std::size_t i = 0; i < oldOrder.size(); ++i) {
            const LineageRace& r = oldOrder[i];
            if (r.id <= 0 || alive.contains(r.id) || followed.contains(r.id))
                continue;
            const Meeting& m = oldMeetings[i];
            const auto to = madeAgainAs.find({m.pair, m.k});
            conn.execute(u"INSERT INTO RaceSuccession (oldid, newid, eventnum, meeting, meetings) "
                         u"VALUES (?, ?, ?, ?, ?)"_s,
                         {r.id, to == madeAgainAs.end() ? QVariant() : QVariant(to->second), heldBy[i], m.k,
                          madeAgain ? counts[m.pair] : -1});
            followed.insert(r.id);
        }
    }
}

} // namespace schedule
