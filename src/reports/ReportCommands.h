#pragma once

#include "platform/db/Database.h"
#include "platform/report/ReportData.h"

#include <QString>
#include <cstdint>

// The reports' data source: one function per command, returning the rows, column names,
// order and grouping the report definitions bind to, and the two-day services that work out
// the previous day's event and fill TempTeams. Every value reaches SQL as a bound parameter.
//
// Two-day classes: a race or team of class 1, 2 or 3 whose division is not under its own
// event belongs to the division of the previous day's event (prevEvent) when that event runs
// its class over both days. Only that class's flag counts, so a previous day's own division
// of a class it does not carry over never doubles today's races.
namespace reports {

// The previous calendar day's event when it runs any class over both days, else "NotFound".
QString GetPrevEnum(db::Connection& conn, const QString& eventnum);
// The over-both flags of an event (Multibreed, Open, Veterans) as stored. Raises AppError when
// no event has that number.
std::int16_t GetMOB(db::Connection& conn, const QString& eventnum);
std::int16_t GetOOB(db::Connection& conn, const QString& eventnum);
std::int16_t GetVOB(db::Connection& conn, const QString& eventnum);
// Empties TempTeams and fills it with the event's teams, plus the previous day's teams of each
// class that day runs over both days, all listed under eventnum. One transaction.
void CopyToTempTeams(db::Connection& conn, const QString& eventnum);

// Races of the event with their division: groups of RaceNum, Expr1001, TeamLeft, TeamRight,
// Expr1004, ring, each over its detail rows; ring then race order.
report::ReportData decmdRS_Grouping(db::Connection& conn, const QString& eventnum, const QString& prevEvent);
// The same races flat, without ring, in race order.
report::ReportData decmdRSSingle(db::Connection& conn, const QString& eventnum, const QString& prevEvent);
// The races of one ring, flat.
report::ReportData decmdRSRing(db::Connection& conn, const QString& eventnum, const QString& prevEvent,
                               int ring);
// Divisions of the event (Expr1000 ... Expr1005, divisionnum, ring) over their teams
// (Expr1006 team race name, seedtime) by seed time.
report::ReportData decmdFormats_Grouping(db::Connection& conn, const QString& eventnum);
// Every club not owned by the system captain, with its owner.
report::ReportData decmdAllOwners(db::Connection& conn);
// The event's teams (Expr1000, seedtime, Expr1002), Veterans first, by seed time.
report::ReportData decmdSeedList(db::Connection& conn, const QString& eventnum);
// TempTeams' teams grouped by club (by name, then number), each team over its races of the
// event (race order, both rings mixed). Run CopyToTempTeams first.
report::ReportData decmdRSTeams1_Grouping(db::Connection& conn, const QString& eventnum,
                                          const QString& prevEvent);

// The team race name races name a team by: club name, " ~ ", team name (a missing part empty).
QString teamRaceName(const QString& clubname, const QString& teamname);

} // namespace reports
