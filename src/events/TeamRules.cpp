/*
 * Holds the rules of the team form that need no window, on top of a database connection. Text
 * checks come first: seed times are parsed with "." as the decimal point, formatted to three
 * decimals and turned into search values, and short names are checked and made to follow the team
 * name. Rosters map a list of dog CRNs onto six place values, filling empty early places with the
 * system dog. The write paths (add, update, copy) learn the roster column names from the live
 * Teams schema before building SQL, so their parameter lists must stay in the same order as their
 * column lists.
 */
#include "events/TeamRules.h"

#include "core/ListRoutines.h"

#include <cmath>

namespace teams {
namespace {

using mdlProgCode::isDigit;

// The names of the six roster places: the columns at field positions 4 to 9 of Teams.
QStringList rosterColumns(db::Connection& conn) {
    // SQLite's table_info gives one row per column, with its position in field 0 and its name in
    // field 1.
    const db::Recordset info = conn.query(QStringLiteral("PRAGMA table_info(Teams)"));
    QStringList names;
    for (const auto& row : info.rows()) {
        const int cid = row.value(0).toInt();
        if (cid >= FirstRosterField && cid < FirstRosterField + RosterPlaces)
            names << row.value(1).toString();
    }
    // A table with fewer or more columns in that range is refused here, before any SQL is built
    // from these names.
    if (names.size() != RosterPlaces)
        throw AppError(ErrNo::ItemNotFound,
                       QStringLiteral("The Teams table has no roster places at fields 4 to 9."));
    return names;
}

QVariant placeValue(const std::optional<QString>& place) {
    // An unset place becomes a null QVariant, so addTeam writes no value into that column.
    return place ? QVariant(*place) : QVariant();
}

} // namespace

// --- Numbers --------------------------------------------------------------------------------

std::optional<double> parseNumber(const QString& text) {
    // The text is trimmed first, so " -12.50 " is checked as "-12.50": a sign, four digits and one
    // point, giving -12.5.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    // A second "." or any other character ends the check at once, so "1.2.3" and "1e3" give
    // nothing.
    for (; i < t.size(); ++i) {
        if (isDigit(t[i]))
            ++digits;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    // A lone sign or point, such as "+" or ".", has no digit and is refused.
    if (digits == 0)
        return std::nullopt;
    // QString reads numbers in the C locale, never the user's.
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool isNumber(const QString& text) {
    return parseNumber(text).has_value();
}

double leadingNumber(const QString& text) {
    int i = 0;
    // Unlike parseNumber, trailing text is allowed: the scan stops at the first character that
    // cannot continue the number.
    while (i < text.size() && text[i].isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool point = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    // "-" or "abc" give 0; "  .5x" keeps ".5" and gives 0.5.
    if (digits == 0)
        return 0;
    return parseNumber(text.mid(start, i - start)).value_or(0);
}

// --- Seed time ------------------------------------------------------------------------------

QString formatSeedTime(double value) {
    // Small negatives round to "-0.000" (-0.0004, for example), which is shown as "0.000".
    QString text = QString::number(value, 'f', 3);
    if (text == QLatin1String("-0.000"))
        text = QStringLiteral("0.000");
    return text;
}

SeedTime checkSeedTime(const QString& text) {
    SeedTime out;
    // Empty text is SeedCheck::Empty with value 0 and no text; a lone blank is not empty and ends
    // as NotNumber.
    if (text.isEmpty())
        return out;
    const std::optional<double> value = parseNumber(text);
    if (!value || !std::isfinite(*value)) {
        out.check = SeedCheck::NotNumber;
        return out;
    }
    // "-0" parses to negative zero, which is not below 0, so it passes as Valid and is formatted
    // "0.000".
    if (*value < 0) {
        out.check = SeedCheck::Negative;
        return out;
    }
    out.check = SeedCheck::Valid;
    out.text = formatSeedTime(*value);
    // What is stored is what the box shows.
    out.value = out.text.toDouble();
    return out;
}

QString seedSearchValue(const QString& text) {
    const double value = leadingNumber(text);
    if (value == 0)
        return QString();
    // Ten decimals are written and then trimmed: 23.4 gives "23.4000000000", then "23.4". For 20
    // the loop stops at the point, giving "20.", and the point is then dropped to leave "20".
    QString out = QString::number(value, 'f', 10);
    while (out.endsWith(QLatin1Char('0')))
        out.chop(1);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

// --- Short name -----------------------------------------------------------------------------

bool aliasKeyRefused(QChar key) {
    return QStringLiteral("/\\?*[] ").contains(key);
}

bool teamNameKeyRefused(QChar key) {
    return QStringLiteral("'\"`").contains(key);
}

QString followTeamName(const QString& teamName, const QString& alias) {
    // The team name follows when the short name is empty, or was a single character whose team
    // name was just cleared, or differs from the team name by one character at the end. For
    // example, alias "Rex" with team name "Rexy" gives "Rexy".
    const bool follows =
        alias.isEmpty() || (teamName.isEmpty() && alias.size() == 1) ||
        (!teamName.isEmpty() && alias.size() <= AliasMaxLength &&
         (teamName == alias.left(alias.size() - 1) || teamName.left(teamName.size() - 1) == alias));
    // A followed name is cut to AliasMaxLength; an alias that does not follow is returned
    // unchanged.
    return follows ? teamName.left(AliasMaxLength) : alias;
}

bool isSheetName(const QString& alias) {
    if (alias.isEmpty() || alias.size() > AliasMaxLength)
        return false;
    for (QChar c : alias)
        if (QStringLiteral(":\\/?*[]").contains(c) || c.category() == QChar::Other_Control)
            return false;
    return !alias.startsWith(QLatin1Char('\'')) && !alias.endsWith(QLatin1Char('\''));
}

// --- Roster ---------------------------------------------------------------------------------

Places rosterPlaces(const QStringList& dogs) {
    Places places;
    // For dogs "101" and "102", places 1 and 2 get them, 3 and 4 get the system dog, and 5 and 6
    // stay unset. Dogs past the sixth are ignored, and an empty list gives four system dogs.
    for (int p = 0; p < RosterPlaces; ++p) {
        if (p < dogs.size())
            places[p] = dogs[p];
        else if (p < FilledPlaces)
            places[p] = QString::fromLatin1(SystemDog);
    }
    return places;
}

bool isRosterDog(const QVariant& place) {
    // A null place, text that is not a number, and the system dog are all skipped.
    if (place.isNull())
        return false;
    const QString text = place.toString();
    return isNumber(text) && text != QLatin1String(SystemDog);
}

QStringList rosterDogs(const std::array<QVariant, RosterPlaces>& places) {
    QStringList dogs;
    for (const QVariant& place : places)
        if (isRosterDog(place))
            dogs << place.toString();
    return dogs;
}

QStringList rosterDogsOf(const db::Recordset& team) {
    std::array<QVariant, RosterPlaces> places;
    for (int p = 0; p < RosterPlaces; ++p)
        places[p] = team.value(FirstRosterField + p);
    return rosterDogs(places);
}

// --- Teams ----------------------------------------------------------------------------------

bool teamExists(db::Connection& conn, const TeamKey& key) {
    return !conn.scalar(
                    QStringLiteral("SELECT 1 FROM Teams WHERE eventnum = ? AND clubnum = ? AND teamname = ?"),
                    {key.eventnum, key.clubnum, key.teamname})
                .isNull();
}

bool aliasTaken(db::Connection& conn, const QString& eventnum, const QString& alias,
                const std::optional<TeamKey>& except) {
    // Without an exception, every team of the event with that short name counts.
    if (!except)
        return !conn.scalar(QStringLiteral("SELECT 1 FROM Teams WHERE eventnum = ? AND teamalias = ?"),
                            {eventnum, alias})
                    .isNull();
    return !conn.scalar(QStringLiteral("SELECT 1 FROM Teams WHERE eventnum = ? AND teamalias = ? "
                                       "AND NOT (eventnum = ? AND clubnum = ? AND teamname = ?)"),
                        {eventnum, alias, except->eventnum, except->clubnum, except->teamname})
                .isNull();
}

void addTeam(db::Connection& conn, const Team& team) {
    // The roster column names are read before anything is written; an unexpected schema throws
    // here.
    const QStringList places = rosterColumns(conn);
    const Places values = rosterPlaces(team.dogs);
    // The order of the seven fixed values must match the column list in the INSERT, followed by
    // the six places.
    db::Params params{team.key.eventnum, team.key.clubnum, team.key.teamname, team.alias,
                      team.seedtime,     team.capnum,      team.cls};
    for (const auto& place : values)
        params << placeValue(place);
    conn.execute(
        QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, "
                       "class, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(places.join(QStringLiteral(", "))),
        params);
}

bool updateTeam(db::Connection& conn, const Team& team) {
    // Only the lowest teamnum with this identity is rewritten, even when several rows share it.
    const QVariant teamnum = conn.scalar(
        QStringLiteral("SELECT teamnum FROM Teams WHERE eventnum = ? AND clubnum = ? AND teamname = ? "
                       "ORDER BY teamnum LIMIT 1"),
        {team.key.eventnum, team.key.clubnum, team.key.teamname});
    if (teamnum.isNull())
        return false;
    const QStringList places = rosterColumns(conn);
    const Places values = rosterPlaces(team.dogs);
    QStringList sets{QStringLiteral("teamalias = ?"), QStringLiteral("seedtime = ?"),
                     QStringLiteral("capnum = ?")};
    db::Params params{team.alias, team.seedtime, team.capnum};
    // The values are appended in the order of sets, and the teamnum is added last for the WHERE
    // clause.
    for (int p = 0; p < RosterPlaces; ++p) {
        sets << places[p] + QStringLiteral(" = ?");
        // Places 5 and 6 beyond the roster are emptied first, so they end up empty text.
        params << (values[p] ? QVariant(*values[p]) : QVariant(QStringLiteral("")));
    }
    sets << QStringLiteral("class = ?");
    params << team.cls << teamnum;
    conn.execute(QStringLiteral("UPDATE Teams SET %1 WHERE teamnum = ?").arg(sets.join(QStringLiteral(", "))),
                 params);
    return true;
}

int deleteTeam(db::Connection& conn, const TeamKey& key) {
    // Every row with this identity is deleted, not only the first.
    return conn.execute(
        QStringLiteral("DELETE FROM Teams WHERE eventnum = ? AND clubnum = ? AND teamname = ?"),
        {key.eventnum, key.clubnum, key.teamname});
}

db::Recordset readTeam(db::Connection& conn, const TeamKey& key) {
    return conn.query(
        QStringLiteral("SELECT * FROM Teams WHERE eventnum = ? AND clubnum = ? AND teamname = ?"),
        {key.eventnum, key.clubnum, key.teamname});
}

db::Recordset searchTeams(db::Connection& conn, const TeamSearch& search) {
    QStringList where;
    db::Params params;
    db::addContains(where, params, "eventnum", search.eventnum);
    db::addContains(where, params, "clubnum", search.clubnum);
    db::addContains(where, params, "teamname", search.teamname);
    db::addContains(where, params, "teamalias", search.alias);
    db::addContains(where, params, "seedtime", search.seed);
    db::addContains(where, params, "capnum", search.capnum);
    where << QStringLiteral("class = ?");
    params << search.cls;
    return conn.query(QStringLiteral("SELECT * FROM Teams WHERE ") + where.join(QStringLiteral(" AND ")),
                      params);
}

// --- Copy of the day-before's teams ---------------------------------------------------------

bool eventHasTeams(db::Connection& conn, const QString& eventnum) {
    return !conn.scalar(QStringLiteral("SELECT 1 FROM Teams WHERE eventnum = ? LIMIT 1"), {eventnum})
                .isNull();
}

std::optional<DayBefore> dayBeforeEvent(db::Connection& conn, const QString& eventnum) {
    const std::optional<events::DayEvent> event = events::findEvent(conn, eventnum);
    // A missing event, or one whose date is invalid, has no day before.
    if (!event || !event->date.isValid())
        return std::nullopt;
    return events::previousDayEvent(conn, event->date);
}

bool copiesClass(const QVariant& cls, const DayBefore& dayBefore) {
    if (cls.isNull())
        return false;
    const int code = cls.toInt();
    // Regular teams are copied whatever the day-before's flags say.
    if (code == events::Regular)
        return true;
    // Codes outside the optional class range are never copied.
    if (code < events::Multibreed || code > events::Veterans)
        return false;
    // A class run over both days races under the first day's event: it is not copied.
    const events::ClassFlags& flags = dayBefore.flags(code);
    return flags.offered && !flags.overBoth;
}

int copyDayBeforeTeams(db::Connection& conn, const DayBefore& dayBefore, const QString& eventnum) {
    db::Recordset from = conn.query(QStringLiteral("SELECT * FROM Teams WHERE eventnum = ? ORDER BY teamnum"),
                                    {dayBefore.eventnum});
    // The schema is checked before the transaction opens, so a bad table throws before anything is
    // read for writing.
    const QStringList places = rosterColumns(conn);
    // The column order differs from addTeam's; the params below follow this order.
    const QString insert =
        QStringLiteral("INSERT INTO Teams (eventnum, teamname, teamalias, clubnum, capnum, class, "
                       "seedtime, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(places.join(QStringLiteral(", ")));
    // The commit is reached only after every insert has run, so a failing insert leaves it
    // unreached.
    db::Transaction transaction(conn);
    int added = 0;
    for (from.moveFirst(); !from.eof(); from.moveNext()) {
        if (!copiesClass(from.value(QStringLiteral("class")), dayBefore))
            continue;
        db::Params params{eventnum,
                          from.value(QStringLiteral("teamname")),
                          from.value(QStringLiteral("teamalias")),
                          from.value(QStringLiteral("clubnum")),
                          from.value(QStringLiteral("capnum")),
                          from.value(QStringLiteral("class")),
                          from.value(QStringLiteral("seedtime"))};
        // A place holding a number (a CRN, the system dog included) is copied; others stay unset.
        for (int p = 0; p < RosterPlaces; ++p) {
            const QVariant place = from.value(FirstRosterField + p);
            // Null places, empty text and other non-numeric values are written as null.
            params << (!place.isNull() && isNumber(place.toString()) ? place : QVariant());
        }
        conn.execute(insert, params);
        ++added;
    }
    transaction.commit();
    return added;
}

} // namespace teams
