#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <vector>

// What a save of the schedule keeps so that a typed result can follow its race (the tables are in
// core/RaceLineage.h): races moved by hand keep their ids; when a division's schedule is made
// again, each race a pair of teams met in before is followed to the pair's race of the same
// meeting, in running order over both days of a class run over two days; a race against an entry
// still to be decided, while the races that decide it are the same races.
namespace schedule {

// One saved race as its lineage needs it.
struct LineageRace {
    qint64 id = 0;
    int classCode = 0;
    int division = 0;
    int bracketRow = 0;            // the elimination template row; 0 for a round-robin race
    QString left, right;           // the lane entries
    QString leftSched, rightSched; // the raw template entries; empty for a round-robin race
    qint64 leftNum = 0, rightNum = 0;
};

// The event's races in table ("RS" or "Temprs") of one class and division (every division with
// classCode -1), in running order: RS by race number, Temprs in the order the next day takes
// them up. Empty where the master keeps no race ids.
std::vector<LineageRace> lineageRaces(db::Connection& conn, const QString& table, const QString& eventnum,
                                      int classCode = -1, int division = 0);

// The teams a lane of the event's class and division can name, by race name (trimmed and
// case-folded): those entered under the event, and on the second day of a class run over two days
// those of the first, where the class is entered. A class run on each day apart has its own teams
// each day (copied from the day before under new numbers). A name two teams share names neither (0).
QHash<QString, qint64> laneTeams(db::Connection& conn, const QString& eventnum, int classCode, int division);
// The team a lane names by that index; 0 for an entry still to be decided or a name no team has.
qint64 laneTeam(const QHash<QString, qint64>& teams, const QString& lane);

// The two days of a class run over both: the event and the next day's, or the day before's and the
// event; both empty when the class runs on the event's day alone.
struct ClassDays {
    QString first, second;
    bool overBoth() const { return !first.isEmpty(); }
};
ClassDays classDays(db::Connection& conn, const QString& eventnum, int classCode);

// After the event's schedule was written (inside the save's transaction): for every race the save
// took out (before: the event's races as they stood), and on the first day of a class run over two
// days for every next-day race whose carry the save's split replaced, where the race went: the
// pair's race of the same meeting in running order over the days, or none. An entry still to be
// decided is the winner or loser of the race that decides it, as that race is followed, or a seed
// of the round robin while its races are the same races. Races that only moved keep their ids, so
// only a division made again records anything. A record of a race kept under another event
// (damaged) is replaced, never let stop the save.
void recordSuccession(db::Connection& conn, const QString& eventnum, const std::vector<LineageRace>& before);

} // namespace schedule
