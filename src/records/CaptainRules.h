#pragma once

#include "platform/db/Database.h"

#include <QString>

// The reads and writes of the captain form, on a connection and plain values, so they can be
// tested without the window.
namespace records {

// "System Generated", letter case ignored, as the database compares names.
bool isSystemCaptainName(const QString& name);

// The eight captain boxes as the form stores them.
struct CaptainFields {
    QString first, last, street, city, prov, pc, phone, email;
};

// The e-mail as stored: without blanks around it, and a single blank when none was typed.
QString storedEmail(const QString& typed);
// The e-mail box's text after the user typed into it: the blank the form put into the empty
// box (or any blank typed before the address) gives way to what is typed.
QString typedEmail(const QString& text);

// Every captain whose first and last name equal these (letter case ignored).
db::Recordset captainsNamed(db::Connection& conn, const QString& first, const QString& last);
// The captains (not the system captain 1) whose names, street, city, province and postal
// code contain their box's text and whose phone contains phoneTyped; the e-mail is no
// condition. A column holding Null never matches.
db::Recordset searchCaptains(db::Connection& conn, const CaptainFields& boxes, const QString& phoneTyped);
// The captain with that number.
db::Recordset captainByNumber(db::Connection& conn, int capnum);
// Every captain but the system captain 1 (the owner pick list).
db::Recordset ownerCandidates(db::Connection& conn);
// Inserts one captain and answers the new number (the largest capnum).
int insertCaptain(db::Connection& conn, const CaptainFields& boxes);
// True when the captain owns the system club "000", which must always keep an owner.
bool ownsSystemClub(db::Connection& conn, int capnum);
// Deletes the captain with that number and those names; answers the rows deleted. The
// database deletes the captain's clubs and teams with it.
int deleteCaptain(db::Connection& conn, int capnum, const QString& first, const QString& last);

} // namespace records
