#pragma once

#include "platform/db/Database.h"

#include <QString>

// What the master keeps so that a typed result can follow its race: each race's id (RS and
// Temprs raceid), the teams its lanes named (leftnum, rightnum), what became of a race when its
// division's schedule was made again (RaceSuccession) and, in a master an earlier build made, the
// races as they stood when ids were first kept (RaceBaseline). data/master.sql describes them.
// The schedule writes them (schedule/Lineage.h); the time-sheet update reads them.
namespace lineage {

// Whether the master keeps race ids: a master of an earlier build that could not be brought up to
// date (read-only, or its disk full when it was opened) does not, and works on without them.
bool kept(db::Connection& conn);

// Brings a master made by an earlier build up to date, in one transaction: the columns and tables
// above, an id for every race it holds, the teams their lanes name, and those races as the
// baseline that sheets written before carry no id for. Nothing when it is up to date already.
// Raises what the database raises; the master is then as it was.
void addTo(db::Connection& conn);

// Keeps the event schedules' races as they stand now as the baseline (those kept already stay):
// what a master of an earlier build records once, when it is brought up to date.
void recordBaseline(db::Connection& conn);

// Hands out count new race ids, inside the caller's transaction; answers the first.
qint64 allocate(db::Connection& conn, int count);

// Fills in the team numbers of the lanes of the event's rows of table ("RS" or "Temprs") that
// have none yet: the team of the row's class and division, entered under the row's event or the
// day before, whose race name the lane holds; none for an entry still to be decided or a name no
// single team has.
void numberLanes(db::Connection& conn, const QString& table, const QString& eventnum);

} // namespace lineage
