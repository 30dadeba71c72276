#pragma once

#include <QLatin1StringView>

#include "events/EventRules.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The rules of the team form that need no window: seed times, short names, the six roster
// places, the team's identity and its reads and writes, and the copy of the day-before's
// teams. Everything works on a connection and plain values; the form reads its controls,
// calls these and shows the result.
namespace teams {

using namespace Qt::Literals::StringLiterals;

// --- Numbers --------------------------------------------------------------------------------
// Numbers are written and read with "." as the decimal point whatever the locale: the seed
// times are stored as numbers and later printed on time sheets made elsewhere.

// A plain decimal number: optional blanks, an optional sign, digits with at most one ".",
// at least one digit. "1,5", "1e3" and "abc" are not numbers.
std::optional<double> parseNumber(const QString& text);
bool isNumber(const QString& text);
// The number a text starts with, 0 when it starts with none ("23.4s" gives 23.4).
double leadingNumber(const QString& text);

// --- Seed time ------------------------------------------------------------------------------

enum class SeedCheck { Empty, NotNumber, Negative, Valid };

struct SeedTime {
    SeedCheck check = SeedCheck::Empty;
    double value = 0; // Valid: the number as shown, rounded to the thousandth
    QString text;     // Valid: the number formatted "#0.000"
};

// Checks a typed seed time: empty, not a number, negative, or valid with its formatted text.
SeedTime checkSeedTime(const QString& text);
// "#0.000": at least one integer digit and exactly three decimals (23.4 -> "23.400").
QString formatSeedTime(double value);
// What a search looks for in the seed times: "" when the text's number is 0, else that number
// without trailing zeros ("23.400" -> "23.4").
QString seedSearchValue(const QString& text);

// --- Short name -----------------------------------------------------------------------------

// The short name names the team's worksheet, whose name holds at most this many characters here.
inline constexpr int AliasMaxLength = 12;
inline constexpr int TeamNameMaxLength = 40;
inline constexpr int SeedTimeMaxLength = 12;

// Keys the short-name box drops: / \ ? * [ ] and the blank.
bool aliasKeyRefused(QChar key);
// Keys the team-name box drops: the single quote, the double quote and the backquote.
bool teamNameKeyRefused(QChar key);
// The short name after the team name changed to teamName: it follows the team name while
// it is empty or differs from it by the last character; otherwise it stays. At most 12
// characters are kept.
QString followTeamName(const QString& teamName, const QString& alias);
// True when the short name can name a worksheet: 1 to 12 characters, none of : \ / ? * [ ]
// and no control character, no apostrophe at either end.
bool isSheetName(const QString& alias);

// --- Roster ---------------------------------------------------------------------------------

inline constexpr QLatin1StringView SystemDog = "999999"_L1;
inline constexpr int RosterPlaces = 6;
// Places 1 to 4 are always filled; places 5 and 6 only while the roster reaches them.
inline constexpr int FilledPlaces = 4;
// The roster places dog1..dog6 stand at these field positions of Teams.
inline constexpr int FirstRosterField = 4;

// What each of the six places gets for a roster: the dog's CRN, the system dog in an empty
// place among 1 to 4, or nothing (not written) for places 5 and 6 beyond the roster.
using Places = std::array<std::optional<QString>, RosterPlaces>;
Places rosterPlaces(const QStringList& dogs);
// A place holds a dog when its value is a number other than the system dog.
bool isRosterDog(const QVariant& place);
// The dogs of six place values, in place order.
QStringList rosterDogs(const std::array<QVariant, RosterPlaces>& places);
// The dogs of the current row of a Teams recordset read with every column (SELECT *).
QStringList rosterDogsOf(const db::Recordset& team);

// --- Teams ----------------------------------------------------------------------------------

// A team as the user knows it: its event, its club and its name.
struct TeamKey {
    QString eventnum;
    QString clubnum;
    QString teamname;
};

struct Team {
    TeamKey key;
    QString alias;
    double seedtime = 0;
    int capnum = 0;
    int cls = 0;
    QStringList dogs;
};

// A team of that identity exists.
bool teamExists(db::Connection& conn, const TeamKey& key);
// Another team of the event uses the short name, whatever its club; a team named in except
// (the one being updated) does not count.
bool aliasTaken(db::Connection& conn, const QString& eventnum, const QString& alias,
                const std::optional<TeamKey>& except = std::nullopt);
// Adds the team; its places 5 and 6 beyond the roster get no value.
void addTeam(db::Connection& conn, const Team& team);
// Rewrites short name, seed time, captain, roster and class of the team of that identity
// (places 5 and 6 beyond the roster become empty text). False when there is no such team.
bool updateTeam(db::Connection& conn, const Team& team);
// Deletes the team of that identity; the number of rows deleted.
int deleteTeam(db::Connection& conn, const TeamKey& key);
// Every column of the team of that identity.
db::Recordset readTeam(db::Connection& conn, const TeamKey& key);
// What the team search looks for; an empty value matches every value that is not null.
struct TeamSearch {
    QString eventnum;
    QString clubnum;
    QString teamname;
    QString alias;
    QString seed;
    QString capnum;
    int cls = 0;
};
// Every column of the teams whose searched columns contain the values (typed text matched
// literally) and whose class is the class.
db::Recordset searchTeams(db::Connection& conn, const TeamSearch& search);

// --- Copy of the day-before's teams ---------------------------------------------------------

// The event held the day before, with the class flags that decide what is copied from it.
using DayBefore = events::DayEvent;

// The event has at least one team.
bool eventHasTeams(db::Connection& conn, const QString& eventnum);
// The event dated one day before the event's date; none when the event or that day has none.
std::optional<DayBefore> dayBeforeEvent(db::Connection& conn, const QString& eventnum);
// A team of that class (null for none) is copied from the day before: Regular always, another
// class when the day before runs it on that day only.
bool copiesClass(const QVariant& cls, const DayBefore& dayBefore);
// Copies the day-before's teams that pass the class rule into the event, in their order, as
// one transaction: on a failure nothing is added. Returns the number of teams added.
int copyDayBeforeTeams(db::Connection& conn, const DayBefore& dayBefore, const QString& eventnum);

} // namespace teams
