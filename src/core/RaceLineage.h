#pragma once

#include "platform/db/Database.h"

#include <QString>

// What the master keeps so that a typed result can follow its race: each race's id (RS and
// Temprs raceid), the teams its lanes named (leftnum, rightnum), what became of a race when its
// division's schedule was made again (RaceSuccession), the next day's races as the first day's last
// save carried them (RaceCarry) and, in a master an earlier build made, the races as they stood when
// ids were first kept (RaceBaseline). data/master.sql describes them. The schedule writes them
// (schedule/LineageRules.h); the time-sheet update reads them.
namespace lineage {

// Whether the master keeps race ids: a master of an earlier build that could not be brought up to
// date (read-only, or its disk full when it was opened) does not, and works on without them.
bool kept(db::Connection& conn);

// Gives a master made by an earlier build, just given the columns and tables (core's
// dbmaint::addMissingSchema), what they hold: an id for every race (a race carried to the next day
// the id of the next day's race made from it), the teams its lanes name, the carry as it stands and
// those races as the baseline that sheets written before carry no id for. Before the triggers are
// made, inside the caller's transaction.
void giveIds(db::Connection& conn);

// Keeps the event schedules' races as they stand now as the baseline (those kept already stay):
// what a master of an earlier build records once, when it is brought up to date.
void recordBaseline(db::Connection& conn);

// Hands out count new race ids, inside the caller's transaction; answers the first.
qint64 allocate(db::Connection& conn, int count);

// Keeps the races carried to the next day of a division (every division with nextDay empty) as
// Temprs holds them now: the carry as a save of the first day leaves it.
void keepCarry(db::Connection& conn, const QString& nextDay = {}, int classCode = -1, int division = 0);

} // namespace lineage
