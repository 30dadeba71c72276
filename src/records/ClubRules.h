#pragma once

#include "platform/db/Database.h"

#include <QString>

// The reads and writes of the club form, on a connection and plain values, so they can be
// tested without the window.
namespace records {

// True when a club has exactly that number (text: "7" is not "007").
bool clubExists(db::Connection& conn, const QString& clubnum);
void insertClub(db::Connection& conn, const QString& clubnum, const QString& clubname, int owner);
// Rewrites the name and owner of the club with that number; answers the rows changed.
int updateClub(db::Connection& conn, const QString& clubnum, const QString& clubname, int owner);
// Deletes the club; with moveDogs its dogs first go to the system club "000". One
// transaction: on failure nothing has changed. The database deletes the club's teams (and,
// without moveDogs, its dogs).
void deleteClub(db::Connection& conn, const QString& clubnum, bool moveDogs);
// The clubs (not "000") whose number contains numberDigits and whose name contains name.
db::Recordset searchClubs(db::Connection& conn, const QString& numberDigits, const QString& name);

} // namespace records
