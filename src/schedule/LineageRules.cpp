#include "schedule/LineageRules.h"

#include "core/RaceLineage.h"
#include "schedule/LaneRules.h"
#include "schedule/SplitRules.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace schedule {

namespace {

// A race as its row reads: raceid, class, divisionnum, elimrnum, teamleft, teamright, leftsched,
// rightsched, leftnum, rightnum.
LineageRace lineageRace(const QVariantList& row) {
    return {row[0].toLongLong(), row[1].toInt(),     row[2].toInt(),    row[3].toInt(),
            row[4].toString(),   row[5].toString(),  row[6].toString(), row[7].toString(),
            row[8].toLongLong(), row[9].toLongLong()};
}

} // namespace

std::vector<LineageRace> lineageRaces(db::Connection& conn, const QString& table, const QString& eventnum,
                                      int classCode, int division) {
    std::vector<LineageRace> out;
    if (!lineage::kept(conn))
        return out;
    const QString order = table == u"Temprs"_s ? u"rowid"_s : u"racenum, rowid"_s;
    const db::Recordset rs = conn.query(
        u"SELECT raceid, class, divisionnum, elimrnum, teamleft, teamright, leftsched, rightsched, leftnum, "
        u"rightnum FROM %1 WHERE eventnum = ?1 AND (?2 < 0 OR (class = ?2 AND divisionnum = ?3)) ORDER BY %2"_s
            .arg(table, order),
        {eventnum, classCode, division});
    out.reserve(std::size_t(rs.recordCount()));
    for (const auto& row : rs.rows())
        out.push_back(lineageRace(row));
    return out;
}

namespace {

QString nameKey(const QString& name) {
    return name.trimmed().toCaseFolded();
}

} // namespace

QHash<QString, qint64> laneTeams(db::Connection& conn, const QString& eventnum, int classCode, int division) {
    const ClassDays days = classDays(conn, eventnum, classCode);
    const QString entered = days.overBoth() ? days.first : eventnum;
    const db::Recordset rs = conn.query(
        u"SELECT t.teamnum, c.clubname, t.teamname FROM Teams t JOIN Clubs c ON c.clubnum = t.clubnum "
        u"WHERE t.class = ?2 AND t.divisionnum = ?3 AND t.eventnum IN (?1, ?4)"_s,
        {eventnum, classCode, division, entered});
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

// --- a race as a pair of entries ------------------------------------------------------------------
//
// A race is told by the pair of entries it runs between, and which meeting of that pair it is in
// running order. An entry is a team, by its number (or its name where no single team has it); an
// entry still to be decided is the winner or loser of the race that decides it, by that race's id
// as the schedule made again has it (a race followed to none decides nothing any race now runs), or
// a seed of the round robin, while every race of the round robin is the same race and none was
// added. A lane the host decided by hand is still the entry of its template: a schedule made again
// takes it back to be decided.

struct Keyed {
    QString pair;
    bool undecided = false; // an entry is decided by a race, or a round robin, that is not the same
};

using IdNow = std::function<qint64(qint64)>;

class Pairs {
public:
    // order: one division's races in running order.
    Pairs(const std::vector<LineageRace>& order, const QHash<QString, qint64>& teams) : teams_(teams) {
        for (const LineageRace& r : order)
            if (r.bracketRow > 0 && !byRow_.contains(r.bracketRow))
                byRow_.insert(r.bracketRow, &r);
    }

    // When a race can be told: 0 between teams, 1 against a seed of the round robin (once its races
    // are told), 2 against the winner or loser of a race (once that race is told).
    int rank(const LineageRace& r) const {
        if (decidingRow(r.leftSched) > 0 || decidingRow(r.rightSched) > 0)
            return 2;
        return seedLane(r.left, r.leftSched) || seedLane(r.right, r.rightSched) ? 1 : 0;
    }

    // now: a deciding race's id in the schedule made again (0 where it is gone); seedsHold: the round
    // robin that decides the seeds is the same.
    Keyed keyOf(const LineageRace& r, const IdNow& now, bool seedsHold) const {
        Keyed k;
        const QString a = lane(r, r.left, r.leftNum, r.leftSched, now, seedsHold, k);
        const QString b = lane(r, r.right, r.rightNum, r.rightSched, now, seedsHold, k);
        k.pair = a < b ? a + u'|' + b : b + u'|' + a;
        return k;
    }

private:
    static bool seedLane(const QString& text, const QString& sched) {
        return isSeedEntry(sched.trimmed()) && laneKind(text) == EntryKind::Seed;
    }

    int decidingRow(const QString& sched) const {
        const QString entry = sched.trimmed();
        if (entry.isEmpty() || isSeedEntry(entry))
            return 0;
        const int row = referencedRow(entry);
        return byRow_.contains(row) ? row : 0;
    }

    QString lane(const LineageRace& r, const QString& text, qint64 number, const QString& sched,
                 const IdNow& now, bool seedsHold, Keyed& k) const {
        const QString entry = sched.trimmed();
        if (const int row = decidingRow(entry); row > 0) {
            const qint64 by = now(byRow_.value(row)->id);
            const QChar kind = templateEntryKind(entry) == EntryKind::Winner ? u'W' : u'L';
            if (by > 0)
                return kind + QString::number(by);
            k.undecided = true;
            return u'!' + QString::number(r.id); // meets no race
        }
        if (seedLane(text, entry)) {
            if (seedsHold)
                return u'S' + entry;
            k.undecided = true;
            return u'!' + QString::number(r.id);
        }
        if (number <= 0)
            number = laneTeam(teams_, text);
        if (number > 0)
            return u'#' + QString::number(number);
        if (laneKind(text) != EntryKind::Team && !entry.isEmpty())
            return u'@' + entry;
        return u'=' + nameKey(text);
    }

    const QHash<QString, qint64>& teams_;
    QHash<int, const LineageRace*> byRow_; // the race of each template row
};

// The order a division's races are told in: races between teams first, in running order (so each
// pair's meetings count in it), then those against a seed, then those against the winner or loser of
// a race by their template rows, which refer only to earlier rows: what decides an entry is told
// before it.
std::vector<std::size_t> tellingOrder(const std::vector<LineageRace>& order, const Pairs& pairs) {
    std::vector<std::size_t> out(order.size());
    std::iota(out.begin(), out.end(), std::size_t(0));
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
        const int ra = pairs.rank(order[a]), rb = pairs.rank(order[b]);
        return ra != rb ? ra < rb : ra == 2 && order[a].bracketRow < order[b].bracketRow;
    });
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

// The next day's races of a division as the first day's last save carried them.
std::vector<LineageRace> carriedAtLastSave(db::Connection& conn, const QString& nextDay, int classCode,
                                           int division) {
    std::vector<LineageRace> out;
    const db::Recordset rs = conn.query(
        u"SELECT raceid, class, divisionnum, coalesce(elimrnum, 0), teamleft, teamright, leftsched, "
        u"rightsched, leftnum, rightnum FROM RaceCarry WHERE eventnum = ? AND class = ? AND divisionnum = ? "
        u"ORDER BY position"_s,
        {nextDay, classCode, division});
    for (const auto& row : rs.rows())
        out.push_back(lineageRace(row));
    return out;
}

QSet<qint64> idsOf(const std::vector<LineageRace>& races) {
    QSet<qint64> ids;
    for (const LineageRace& r : races)
        ids.insert(r.id);
    return ids;
}

// The next day's races before a save of the first day: its schedule, where it was made from the
// carry the first day's last save left (its races moved there keep their ids), or made since from a
// split stored after that save (whose save of the next day followed that carry's races); else that
// carry, which the next day has not been made from yet.
std::vector<LineageRace> nextDayBefore(db::Connection& conn, const QString& nextDay, int classCode,
                                       int division, const QSet<qint64>& followed) {
    std::vector<LineageRace> scheduled = lineageRaces(conn, u"RS"_s, nextDay, classCode, division);
    std::vector<LineageRace> carried = carriedAtLastSave(conn, nextDay, classCode, division);
    const QSet<qint64> now = idsOf(scheduled);
    const bool carryTakenUp = std::all_of(carried.begin(), carried.end(), [&](const LineageRace& r) {
        return now.contains(r.id) || followed.contains(r.id);
    });
    return carryTakenUp ? scheduled : carried;
}

// What became of one division's races that a save took out.
struct Fates {
    QHash<qint64, qint64> successor;            // old id -> the race now; 0 where it is gone
    QHash<qint64, std::pair<int, int>> meeting; // old id -> which meeting it was, how many there are now
};

// Matches the division's races before (oldOrder) with those after (newOrder), both in running order
// over the days: each race taken out goes to the race made anew of the same pair and meeting.
Fates follow(const std::vector<LineageRace>& oldOrder, const std::vector<LineageRace>& newOrder,
             const QHash<QString, qint64>& teams) {
    const QSet<qint64> alive = idsOf(newOrder), held = idsOf(oldOrder);
    Fates fates;
    // The schedule now: its races by pair and meeting; those made anew are where a race taken out
    // can go (one the old schedule held is a race of its own).
    const Pairs newPairs(newOrder, teams);
    const IdNow itself = [](qint64 id) { return id; };
    std::map<std::pair<QString, int>, qint64> madeAgainAs;
    std::map<QString, int> counts;
    for (const std::size_t i : tellingOrder(newOrder, newPairs)) {
        const QString pair = newPairs.keyOf(newOrder[i], itself, true).pair;
        const int k = ++counts[pair];
        if (!held.contains(newOrder[i].id))
            madeAgainAs[{pair, k}] = newOrder[i].id;
    }
    const bool madeAgain = !madeAgainAs.empty();
    // Where the schedule made none anew, its races were taken out, not made again (meetings -1).
    const auto now = [&](qint64 id) { return alive.contains(id) ? id : fates.successor.value(id, 0); };
    const Pairs oldPairs(oldOrder, teams);
    std::map<QString, int> seen;
    // The round robin that seeds a bracket is the same while each of its races is and none was added;
    // its races are told before any race against a seed.
    std::optional<bool> seedsHold;
    for (const std::size_t i : tellingOrder(oldOrder, oldPairs)) {
        const LineageRace& r = oldOrder[i];
        if (oldPairs.rank(r) > 0 && !seedsHold) {
            const auto roundRobin = [](const LineageRace& race) { return race.bracketRow == 0; };
            seedsHold = std::count_if(oldOrder.begin(), oldOrder.end(), roundRobin) ==
                            std::count_if(newOrder.begin(), newOrder.end(), roundRobin) &&
                        std::all_of(oldOrder.begin(), oldOrder.end(),
                                    [&](const LineageRace& o) { return !roundRobin(o) || now(o.id) > 0; });
        }
        const Keyed key = oldPairs.keyOf(r, now, seedsHold.value_or(true));
        const int k = ++seen[key.pair];
        if (alive.contains(r.id))
            continue;
        const auto to = madeAgainAs.find({key.pair, k});
        fates.successor.insert(r.id, to == madeAgainAs.end() ? 0 : to->second);
        // Gone: where the pair meets fewer times now, which meeting it was and how many there are; a
        // race against an entry still to be decided, with what decides it (-2); else taken out with
        // none made in its place (-1): what decides it is the same, or the pair's meeting of its place
        // is a race the schedule held before, a race of its own.
        const auto count = counts.find(key.pair);
        const int meetingsNow = count == counts.end() ? 0 : count->second;
        int meetings = meetingsNow;
        if (!madeAgain)
            meetings = -1;
        else if (key.undecided)
            meetings = -2;
        else if (to == madeAgainAs.end() && (oldPairs.rank(r) > 0 || k <= meetingsNow))
            meetings = -1;
        fates.meeting.insert(r.id, {k, meetings});
    }
    return fates;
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

    // Records what became of each race of oldOrder (held by heldBy) that newOrder no longer holds.
    const auto record = [&](const std::vector<LineageRace>& oldOrder, const std::vector<QString>& heldBy,
                            const std::vector<LineageRace>& newOrder, int classCode, int division) {
        const QSet<qint64> alive = idsOf(newOrder);
        const auto takenOut = [&](const LineageRace& r) {
            return r.id > 0 && !alive.contains(r.id) && !followed.contains(r.id);
        };
        if (std::none_of(oldOrder.begin(), oldOrder.end(), takenOut))
            return;
        const Fates fates = follow(oldOrder, newOrder, laneTeams(conn, eventnum, classCode, division));
        for (std::size_t i = 0; i < oldOrder.size(); ++i) {
            const LineageRace& r = oldOrder[i];
            if (!takenOut(r))
                continue;
            const qint64 to = fates.successor.value(r.id, 0);
            const auto [meeting, meetings] = fates.meeting.value(r.id);
            // A record of this race under another event is damaged (an event holds its own races):
            // this save knows what became of it.
            conn.execute(u"INSERT OR REPLACE INTO RaceSuccession (oldid, newid, eventnum, meeting, meetings) "
                         u"VALUES (?, ?, ?, ?, ?)"_s,
                         {r.id, to > 0 ? QVariant(to) : QVariant(), heldBy[i], meeting, meetings});
            followed.insert(r.id);
        }
    };

    for (const auto& [classCode, division] : divisions) {
        const ClassDays days = classDays(conn, eventnum, classCode);
        const std::vector<LineageRace> was = ofDivision(before, classCode, division);
        const std::vector<LineageRace> now = ofDivision(after, classCode, division);
        // Both days' races of the division in running order, before and after; which event held each
        // race before.
        std::vector<LineageRace> oldOrder = was, newOrder = now;
        std::vector<QString> heldBy(was.size(), eventnum);
        if (days.overBoth() && days.first == eventnum) {
            const std::vector<LineageRace> second =
                nextDayBefore(conn, days.second, classCode, division, followed);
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
            record(oldOrder, heldBy, newOrder, classCode, division);
            // The carry the first day's last save left, where the split was made again and this day
            // made from it before the first day was saved: those races were this day's races too,
            // though never made here.
            const std::vector<LineageRace> carry = carriedAtLastSave(conn, eventnum, classCode, division);
            if (!carry.empty() && idsOf(carry) != idsOf(was)) {
                std::vector<QString> carriedBy(first.size(), days.first);
                carriedBy.insert(carriedBy.end(), carry.size(), eventnum);
                record(joined(first, carry), carriedBy, newOrder, classCode, division);
            }
            continue;
        }
        record(oldOrder, heldBy, newOrder, classCode, division);
    }
}

} // namespace schedule
