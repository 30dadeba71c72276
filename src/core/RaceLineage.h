#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <vector>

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

// --- race ids ----------------------------------------------------------------------------------
//
// An id names one race forever, whatever becomes of the file: a backup restored, a master copied to
// another computer and used on both, an earlier build's backup brought up to date. A count kept in
// the file cannot promise that (a restored or copied file counts again from where it stood), so ids
// are handed out in batches, each under an origin drawn at random and never one this master drew
// before (RaceBatches): the origin in the high bits, the race's place in its batch in the low ones.
// Two copies drawing the same origin is as likely as guessing a 40-bit number. Ids of the release
// that counted them (origin 0) stay what they were: RaceIds keeps the last it handed out.
inline constexpr int SerialBits = 23;
inline constexpr qint64 SerialMask = (qint64(1) << SerialBits) - 1;
inline constexpr qint64 Origins = (qint64(1) << 40) - 1; // origins are 1 .. Origins

// Hands out count new race ids, inside the caller's transaction, recording each batch drawn.
std::vector<qint64> allocate(db::Connection& conn, int count);

// The ids this master handed out: to tell a mark written from another copy of the database, or
// after the backup the master was restored from, from a race this master made and lost.
struct HandedOut {
    qint64 countedUpTo = 0;          // the counting release's ids, 1 to this
    QHash<qint64, qint64> batches{}; // origin -> how many ids its batch holds
    bool contains(qint64 id) const;
};
HandedOut handedOut(db::Connection& conn);

// --- a master of an earlier build -----------------------------------------------------------------

// Gives a master made by an earlier build, just given the columns and tables (core's
// dbmaint::addMissingSchema), what they hold: an id for every race (a race carried to the next day
// the id of the next day's race made from it), the teams its lanes name, the carry as it stands and
// those races as the baseline that sheets written before carry no id for. Before the triggers are
// made, inside the caller's transaction.
void giveIds(db::Connection& conn);

// Keeps the event schedules' races as they stand now as the baseline (those kept already stay):
// what a master of an earlier build records once, when it is brought up to date.
void recordBaseline(db::Connection& conn);

// Keeps the races carried to the next day of a division (every division with nextDay empty) as
// Temprs holds them now: the carry as a save of the first day leaves it.
void keepCarry(db::Connection& conn, const QString& nextDay = {}, int classCode = -1, int division = 0);

} // namespace lineage
