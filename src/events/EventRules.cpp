/*
 * Turns Tournys rows into DayEvent values and holds the tournament form's rules that need no
 * window. Each lookup reads only the first row a query returns, through dayEventFrom and the
 * per-class Columns table. The ClassRow functions return changed copies, so carryOver chains them
 * in the order the boxes react.
 */
#include "events/EventRules.h"

#include "core/ListRoutines.h"
#include "platform/AppError.h"

namespace events {
namespace {

// Indexed by class code minus one, so the rows must stay in Multibreed, Open, Veterans order.
constexpr std::array<ClassColumns, 3> Columns{{
    {"multidiv", "multioverboth", "multifirst", "multilast", "nummultidiv"},
    {"opendiv", "openoverboth", "openfirst", "openlast", "numopendiv"},
    {"vetsdiv", "vetsoverboth", "vetsfirst", "vetslast", "numvetsdiv"},
}};

// A NULL column counts as unset, as does any value other than 1, such as 2.
bool flagSet(const db::Recordset& rs, const char* column) {
    const QVariant v = rs.value(QString::fromLatin1(column));
    return !v.isNull() && v.toInt() == 1;
}

// DayEvent::regdiv starts true, but flagSet overwrites it, so a NULL regdiv reads as false.
DayEvent dayEventFrom(const db::Recordset& rs) {
    DayEvent e;
    e.eventnum = rs.text(QStringLiteral("eventnum"));
    e.date = dateFromText(rs.text(QStringLiteral("date")));
    e.regdiv = flagSet(rs, "regdiv");
    for (int code : OptionalClasses) {
        const ClassColumns& c = classColumns(code);
        e.classes[code - 1] = {flagSet(rs, c.offered), flagSet(rs, c.overBoth), flagSet(rs, c.first),
                               flagSet(rs, c.last)};
    }
    return e;
}

std::optional<DayEvent> firstRow(db::Recordset rs) {
    if (rs.eof())
        return std::nullopt;
    return dayEventFrom(rs);
}

std::optional<DayEvent> eventDated(db::Connection& conn, const QDate& date) {
    // An invalid date returns nothing without querying.
    if (!date.isValid())
        return std::nullopt;
    return firstRow(
        conn.query(QStringLiteral("SELECT * FROM Tournys WHERE date = ? ORDER BY eventnum LIMIT 1"), {date}));
}

using mdlProgCode::isDigit;

} // namespace

const ClassColumns& classColumns(int classCode) {
    // Regular (0) has no optional-class columns and is rejected like any out-of-range code.
    if (classCode < Multibreed || classCode > Veterans)
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return Columns[classCode - 1];
}

QDate dateFromText(const QString& text) {
    // Only the first ten characters are parsed, so a stored value with a time after the day still
    // yields the day.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

std::optional<DayEvent> previousDayEvent(db::Connection& conn, const QDate& date) {
    return eventDated(conn, date.addDays(-1));
}

std::optional<DayEvent> nextDayEvent(db::Connection& conn, const QDate& date) {
    return eventDated(conn, date.addDays(1));
}

std::optional<DayEvent> findEvent(db::Connection& conn, const QString& eventnum) {
    return firstRow(conn.query(QStringLiteral("SELECT * FROM Tournys WHERE eventnum = ?"), {eventnum}));
}

KeyVerdict eventNumberKey(const QString& keyText, int textLength, bool hasSelection) {
    if (keyText.isEmpty())
        return KeyVerdict::Pass;
    const QChar c = keyText.front();
    // Control characters and Delete type nothing into the number.
    if (c.unicode() < 32 || c.unicode() == 127)
        return KeyVerdict::Pass;
    if (!isDigit(c))
        return KeyVerdict::NotADigit;
    // Seven characters plus a digit make eight and pass; eight would make nine, which is TooLong
    // unless a selection is replaced.
    if (textLength + 1 > EventNumberLength && !hasSelection)
        return KeyVerdict::TooLong;
    return KeyVerdict::Pass;
}

QString hostClubDigits(const QString& eventNumber) {
    // This takes indexes 3 to 5: for 12345678 it gives 456.
    return eventNumber.size() == EventNumberLength ? eventNumber.mid(3, 3) : QString();
}

int findHostClubItem(const QStringList& items, const QString& digits) {
    if (digits.isEmpty())
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].left(3) == digits)
            return i;
    return -1;
}

std::optional<HostPlace> hostClubPlace(db::Connection& conn, const QString& clubnum) {
    // The inner join also returns nothing when the club's capnum has no captain row.
    db::Recordset rs = conn.query(QStringLiteral("SELECT Captains.capcity, Captains.capprov FROM Clubs "
                                                 "INNER JOIN Captains ON Clubs.capnum = Captains.capnum "
                                                 "WHERE Clubs.clubnum = ?"),
                                  {clubnum});
    if (rs.eof())
        return std::nullopt;
    return HostPlace{rs.text(QStringLiteral("capcity")), rs.text(QStringLiteral("capprov"))};
}

bool eventNameKeyRefused(const QString& keyText) {
    if (keyText.isEmpty())
        return false;
    const QChar c = keyText.front();
    return c == QLatin1Char(',') || c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`');
}

ClassRow classBoxChanged(ClassRow row) {
    row.optionsEnabled = row.offered;
    if (!row.offered)
        row.overBoth = row.first = row.last = false;
    return row;
}

ClassRow firstBoxChanged(ClassRow row) {
    if (row.first)
        row.last = false;
    return row;
}

ClassRow lastBoxChanged(ClassRow row) {
    if (row.last)
        row.first = false;
    return row;
}

ClassRow carryOver(ClassRow row, const ClassFlags* previousDay, bool eventBoxEmpty) {
    if (eventBoxEmpty || !previousDay) {
        row.classEnabled = true;
        row.noticeVisible = false;
        row.optionsEnabled = row.offered;
        return row;
    }
    // A class not run over both days the day before is freed with every box enabled, whatever the
    // class box holds.
    if (!previousDay->overBoth) {
        row.classEnabled = true;
        row.optionsEnabled = true;
        row.noticeVisible = false;
        return row;
    }
    // Carried: the values land one by one, each through its own box's rule.
    row.classEnabled = false;
    row.optionsEnabled = false;
    row.offered = false;
    row = classBoxChanged(row);
    row.optionsEnabled = false;
    row.overBoth = true;
    row.first = previousDay->first;
    row = firstBoxChanged(row);
    row.last = previousDay->last;
    row = lastBoxChanged(row);
    row.noticeVisible = true;
    return row;
}

} // namespace events
