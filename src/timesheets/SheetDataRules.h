#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What a team's time sheet shows, read from the master database: the event, the team with its
// captain and club, the roster, the division and the team's races, and the texts built from
// them that both sheet kinds print. Every value a query selects by is a bound parameter.
// Exported for other subsystems: the enhanced and official sheets and the update fill their
// sheets from these reads.
namespace timesheets {

using namespace Qt::Literals::StringLiterals;

// The system dog that fills unused roster places.
inline constexpr QLatin1StringView SystemDogCrn = "999999"_L1;
// A jump height of the dog form's mask with nothing typed in it.
inline constexpr QLatin1StringView EmptyJumpHeight = "  \""_L1;
// The next-day event number when there is none.
inline constexpr QLatin1StringView NoNextDayEvent = "NA"_L1;

struct SheetEvent {
    QString eventnum;
    QString eventname;
    QString judge;
    QDate date;
    QString city;
    QString prov;
    // Multibreed, Open, Veterans (class 1 to 3) run over both days.
    std::array<bool, 3> overBoth{};
    bool blankSheets = false;
    int numrings = 1;

    bool anyOverBoth() const { return overBoth[0] || overBoth[1] || overBoth[2]; }
    // Whether this class runs over both days; Regular (0) never does.
    bool runsOverBoth(int classCode) const {
        return classCode >= 1 && classCode <= 3 && overBoth[std::size_t(classCode - 1)];
    }
};

// The event's Tournys row. Raises AppError (no current record) when there is none.
SheetEvent readSheetEvent(db::Connection& conn, const QString& eventnum);

struct SheetTeam {
    int teamnum = 0;
    QString eventnum;
    QString clubnum;
    QString clubname;
    QString teamname;
    QString teamalias;
    double seedtime = 0;
    int classCode = 0;
    int divisionnum = 0;
    std::array<QString, 6> roster; // the CRNs of places 1 to 6 as stored; empty for NULL
    QString capfname;
    QString caplname;
    QString capaddr;
    QString capcity;
    QString capprov;
    QString cappc;
    QString capphone;
    QString capemail;

    // Club name, " ~ ", team name: how the schedule's lanes name the team.
    QString raceName() const { return clubname + " ~ "_L1 + teamname; }
    QString captainName() const { return capfname + u' ' + caplname; }
};

// The team's Teams row with its captain and club. Raises AppError (no current record) when the
// team is missing; a missing captain or club reads as empty fields, so one team's orphaned row
// does not stop a whole job. Null fields read as empty text.
SheetTeam readSheetTeam(db::Connection& conn, int teamnum);

// One roster row to write: place k goes into sheet row 11 + k of a page.
struct RosterDog {
    int place = 0;
    QString crn; // as the team's place holds it
    QString dogname;
    QString dogbreed;
    QString jumpHeight; // empty when no height was entered (the empty mask)
    QString handlername;
    QString clubnum; // the dog's club
};

// The roster rows a sheet shows, places in order. A place whose CRN is not in Dogs (an empty
// place, or a dog deleted since) ends the roster there; the system dog's places are skipped.
std::vector<RosterDog> readRoster(db::Connection& conn, const std::array<QString, 6>& places);

struct SheetDivision {
    bool exists = false;
    bool rr = false;
    int rrnum = 0;
    bool elim = false;
    int elimnum = 0;
    int ring = 0; // 0 when there is no row: no ring title
    double bo = 0;
};

// The Divisions row of the event's class and division. A team not placed in a division (0) in a
// one-book run has none: that reads as a round robin without elimination and without a ring.
SheetDivision readSheetDivision(db::Connection& conn, const QString& eventnum, int classCode,
                                int divisionnum);

// The event whose races a team of this class also lists: the first event dated the day after,
// when the team's own class runs over both days; NoNextDayEvent otherwise.
QString nextDayEvent(db::Connection& conn, const SheetEvent& event, int classCode);

// The longest text the sheets read as a lane entry: far above any team race name (the forms take
// club and team names of at most 40 characters) and any placeholder. A longer text, whatever its
// blanks, names no race, so no comparison ever runs over more than this.
inline constexpr int MaxEntryLength = 255;
// Whether two lane entries, team race names or event numbers name the same: blanks around them
// aside and without case, as the schedule compares team names. A text longer than
// MaxEntryLength is the same as none.
bool sameEntry(const QString& a, const QString& b);

// What names a race of a team's sheet for good, through moves, renumbering, a re-made schedule
// of the same division and a winner filled in: the day it runs (the event it stands under), its
// class and division, and for an elimination race its bracket row (the template row), for a
// round-robin meeting the opponent, the team's lane and which meeting of the two in that lane
// on that day it is. Every race block a sheet is written with carries it in a hidden cell, so
// the update can tell a typed block's race where the number and opponent shown cannot.
//
// With it goes what the block showed when the program wrote it: the sheet's team (by its number
// and its race name) and the race number and opponent written beside it, the opponent with its
// team number too, so a club or team renamed since still names the same team. The program writes
// them together, so an identity that disagrees with its block was pasted or edited, and one naming
// another team came from that team's sheet. Where the team's race name changed since its sheet was
// first written, the name it was written under goes with them (the fourth version, "HSRACE4"; a
// text without it is the third's, "HSRACE3"): older texts on the book's other sheets know their
// opponents by that name alone. Texts of the second version ("HSRACE2") hold no opponent's
// number; those of the first ("HSRACE1") none of these, nor a bracket race's opponent; every
// version is still read.
struct RaceIdentity {
    QString day;
    int classCode = 0;
    int division = 0;
    int bracketRow = 0;  // elimination: its template row; 0 for a round-robin meeting
    QString opponent;    // the other lane's entry as written (empty for a first-version bracket race)
    int opponentNum = 0; // the team it names; 0 for a placeholder, an older text or a name not entered
    bool leftLane = true;
    int meeting = 1;   // round robin: from 1
    int teamNum = 0;   // the sheet's team; 0 when not known
    QString team;      // its race name
    QString writtenAs; // the race name its sheet was first written under; empty when it is team
    int raceNum = 0;   // the race number written beside it
    bool firstVersion = false;
    // The race's id in the schedule (RS raceid, the fifth version on): what the update follows the
    // race by, whatever became of its number. 0 in an older text, or where the master keeps none.
    qint64 raceId = 0;

    // The hidden cell's text, and back; nothing for a text that is not one of ours, whatever its
    // length (a longer text than MaxIdentityLength is not read at all).
    QString text() const;
    static std::optional<RaceIdentity> fromText(const QString& text);
    // The same day, class and division, and the same bracket row, or for a round-robin meeting
    // the same opponent (by its team number, or by its name): the pairing, whichever lanes it
    // runs in.
    bool samePairing(const RaceIdentity& other) const;
    // The same pairing, and for a round-robin meeting the same lane and meeting too.
    bool sameRace(const RaceIdentity& other) const;
    // Whether it was written on the sheet of this team: by number, or by race name (a team
    // entered again under its name). A first-version text cannot tell and names any team.
    bool namesTeam(int teamNum, const QString& raceName) const;
    // The race name the sheet's team had when its sheet was first written.
    const QString& firstName() const { return writtenAs.isEmpty() ? team : writtenAs; }
};
// The hidden cell beside each block's race row that holds its race's identity: column P, inside
// the columns both kinds of sheet hide and outside the print area.
inline constexpr int RaceIdentityColumn = 16;
// The longest text the hidden cell is read as an identity: three entries of MaxEntryLength, each
// character escaped, and the fixed fields.
inline constexpr int MaxIdentityLength = 3072;

struct TeamRace {
    QString eventnum;
    QDate date;
    int racenum = 0;
    QString teamleft;
    QString teamright;
    QString opponent; // the other lane's entry
    bool teamLeft = true;
    int elimrnum = 0;      // the elimination template row; 0 for a round-robin race
    QString opponentSched; // the raw template entry of the other lane (elimination races)
    RaceIdentity identity;
};

// The team's races in its division: of its own event with its class and, for a class other than
// Regular with a next-day event, of that event too; by date, then race number. A lane names the
// team when it holds the race name (compared without case, as the schedule stores it). Each
// race's identity names the team by teamnum (0: by its race name alone).
std::vector<TeamRace> readTeamRaces(db::Connection& conn, const QString& eventnum,
                                    const QString& nextDayEventNum, int classCode, int divisionnum,
                                    const QString& raceName, int teamnum = 0);

// Fills in each race's opponent's team number (its identity's opponentNum): the team of the
// event's class and division whose race name the other lane holds, compared as the schedule
// compares names; 0 for a placeholder, or a name no team or more than one holds.
void numberOpponents(db::Connection& conn, const QString& eventnum, int classCode, int divisionnum,
                     std::vector<TeamRace>& races);

// How many races fit a sheet's first page, by division format.
struct PageFit {
    int roundRobin = 0; // no elimination
    int singleElim = 0; // elim with elimnum 0
    int doubleElim = 0; // elim with elimnum 1
};
inline constexpr PageFit EnhancedPageFit{8, 6, 5};
inline constexpr PageFit OfficialPageFit{7, 5, 4};

// Whether the sheet gets a second page: always with blank sheets, else when the races do not fit.
bool needsSecondPage(int races, bool blankSheets, const SheetDivision& division, const PageFit& fit);

// "Regular Division 3" and so on for class 0 to 3; empty for any other class.
QString longDivisionName(int classCode, int divisionnum);
// "RING 2  TIME SHEET", or with " - Page 2" for a second page.
QString ringTitle(int ring, bool page2);
// City, ", ", province.
QString eventPlace(const SheetEvent& event);
// The date in the system locale's long format.
QString longDate(const QDate& date);

} // namespace timesheets
