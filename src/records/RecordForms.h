#pragma once

#include "platform/AppError.h"
#include "platform/db/Database.h"

#include <QString>
#include <functional>

class DataForm;
class QWidget;

// The captain and club forms: the rules and statements they apply that
// need no window, so they can be tested on their own.
namespace records {

// --- Shared by the record forms -------------------------------------------------------------

// Filters the characters typed into box: refuse(c) true drops the key press (the function
// tells the user itself). Keys that type no character are never filtered.
void filterTypedChars(QWidget* box, std::function<bool(QChar)> refuse);

// Refuses the characters a typed name may not hold (, ' " `), telling the user message: they
// would break the pick-list answers and the list items built from names.
void refuseNameSeparators(QWidget* box, const char* message);
// "System Generated", letter case ignored, as the database compares names.
bool isSystemCaptainName(const QString& name);

// --- Captains -------------------------------------------------------------------------------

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
db::Recordset captainsNamed(const QString& first, const QString& last);
// The captains (not the system captain 1) whose names, street, city, province and postal
// code contain their box's text and whose phone contains phoneTyped; the e-mail is no
// condition. A column holding Null never matches.
db::Recordset searchCaptains(const CaptainFields& boxes, const QString& phoneTyped);
// The captain with that number.
db::Recordset captainByNumber(int capnum);
// Every captain but the system captain 1 (the owner pick list).
db::Recordset ownerCandidates();
// Inserts one captain and answers the new number (the largest capnum).
int insertCaptain(const CaptainFields& boxes);
// True when the captain owns the system club "000", which must always keep an owner.
bool ownsSystemClub(int capnum);
// Deletes the captain with that number and those names; answers the rows deleted. The
// database deletes the captain's clubs and teams with it.
int deleteCaptain(int capnum, const QString& first, const QString& last);

// --- Clubs ----------------------------------------------------------------------------------

// True when a club has exactly that number (text: "7" is not "007").
bool clubExists(const QString& clubnum);
void insertClub(const QString& clubnum, const QString& clubname, int owner);
// Rewrites the name and owner of the club with that number; answers the rows changed.
int updateClub(const QString& clubnum, const QString& clubname, int owner);
// Deletes the club; with moveDogs its dogs first go to the system club "000". One
// transaction: on failure nothing has changed. The database deletes the club's teams (and,
// without moveDogs, its dogs).
void deleteClub(const QString& clubnum, bool moveDogs);
// The clubs (not "000") whose number contains numberDigits and whose name contains name.
db::Recordset searchClubs(const QString& numberDigits, const QString& name);

} // namespace records
