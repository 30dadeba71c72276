/*
 * Reads and writes Tournys event rows, keeping the two-day rules for classes run over both days.
 * Column lists and value lists are built in parallel by the append helpers and then turned into
 * INSERT or UPDATE text. An update runs in two steps. planUpdate reads the stored row and the
 * next-day event before anything changes. applyUpdate then purges the cancelled classes' rows,
 * rewrites the row and copies First/Last to the next day, all inside one transaction.
 */
#include "events/TwoDay.h"

#include <QStringList>

namespace events {
namespace {

QVariant flag(bool set) {
    // Flags are written as the integers 1 and 0, which is what readEventFields tests for.
    return set ? 1 : 0;
}

QString column(const char* name) {
    return QString::fromLatin1(name);
}

// The sixteen flag columns in the order the form writes them, with their values.
void appendFlags(const EventFields& f, QStringList& columns, db::Params& values) {
    // Each column is paired with its value at the same position, so the two lists must always grow
    // together.
    columns << QStringLiteral("regdiv");
    values << flag(f.regdiv);
    for (int code : OptionalClasses) {
        const ClassColumns& c = classColumns(code);
        const ClassFlags& v = f.flags(code);
        columns << column(c.offered) << column(c.overBoth) << column(c.first) << column(c.last);
        values << flag(v.offered) << flag(v.overBoth) << flag(v.first) << flag(v.last);
    }
    columns << QStringLiteral("nomix") << QStringLiteral("SepBooks") << QStringLiteral("BlankSheets");
    values << flag(f.nomix) << flag(f.sepBooks) << flag(f.blankSheets);
}

void appendText(const EventFields& f, QStringList& columns, db::Params& values) {
    columns << QStringLiteral("clubnum") << QStringLiteral("city") << QStringLiteral("prov")
            << QStringLiteral("eventname") << QStringLiteral("judge") << QStringLiteral("date");
    values << f.clubnum << f.city << f.prov << f.eventname << f.judge << f.date;
}

void deleteClassRows(db::Connection& conn, const char* table, const QString& eventnum, int classCode) {
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE eventnum = ? AND class = ?").arg(QLatin1String(table)),
                 {eventnum, classCode});
}

} // namespace

EventFields readEventFields(db::Connection& conn, const QString& eventnum) {
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT * FROM Tournys WHERE eventnum = ?"), {eventnum});
    // Only the value 1 counts as set; a null or any other number reads as false.
    const auto isSet = [&rs](const char* name) { return rs.value(column(name)).toInt() == 1; };
    EventFields f;
    f.clubnum = rs.text(QStringLiteral("clubnum"));
    f.city = rs.text(QStringLiteral("city"));
    f.prov = rs.text(QStringLiteral("prov"));
    f.eventname = rs.text(QStringLiteral("eventname"));
    f.judge = rs.text(QStringLiteral("judge"));
    f.date = dateFromText(rs.text(QStringLiteral("date")));
    f.regdiv = isSet("regdiv");
    for (int code : OptionalClasses) {
        const ClassColumns& c = classColumns(code);
        f.flags(code) = {isSet(c.offered), isSet(c.overBoth), isSet(c.first), isSet(c.last)};
    }
    f.nomix = isSet("nomix");
    f.sepBooks = isSet("SepBooks");
    f.blankSheets = isSet("BlankSheets");
    return f;
}

bool eventExists(db::Connection& conn, const QString& eventnum) {
    return !conn.scalar(QStringLiteral("SELECT 1 FROM Tournys WHERE eventnum = ?"), {eventnum}).isNull();
}

void insertEvent(db::Connection& conn, const QString& eventnum, const EventFields& fields) {
    QStringList columns{QStringLiteral("eventnum")};
    db::Params values{eventnum};
    appendText(fields, columns, values);
    appendFlags(fields, columns, values);
    // New events always start with one ring, whatever the form holds.
    columns << QStringLiteral("numrings");
    values << 1;
    QStringList marks;
    // One placeholder is made per column, so the value count must equal the column count.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    conn.execute(QStringLiteral("INSERT INTO Tournys (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
}

void deleteEvent(db::Connection& conn, const QString& eventnum) {
    conn.execute(QStringLiteral("DELETE FROM Tournys WHERE eventnum = ?"), {eventnum});
}

QList<int> cancelledClasses(const DayEvent& stored, const EventFields& fields) {
    QList<int> out;
    // Classes are visited in OptionalClasses order, which gives the order of the cancelled list.
    for (int code : OptionalClasses)
        if (stored.flags(code).offered && !fields.flags(code).offered)
            out << code;
    return out;
}

std::optional<UpdatePlan> planUpdate(db::Connection& conn, const QString& eventnum,
                                     const EventFields& fields) {
    std::optional<DayEvent> stored = findEvent(conn, eventnum);
    if (!stored)
        return std::nullopt;
    UpdatePlan plan;
    plan.eventnum = eventnum;
    // The next day is taken from the stored date, because the second-day rows were filed under the
    // event that followed the old date.
    if (const std::optional<DayEvent> next = nextDayEvent(conn, stored->date))
        plan.nextDayEvent = next->eventnum;
    plan.stored = *stored;
    // The list is worked out before any write, while the stored flags are still the old ones.
    plan.cancelled = cancelledClasses(plan.stored, fields);
    return plan;
}

void purgeCancelled(db::Connection& conn, const UpdatePlan& plan) {
    // For every cancelled class, its Teams rows go first, then its Divisions rows, then its RS
    // rows.
    for (int code : plan.cancelled)
        deleteClassRows(conn, "Teams", plan.eventnum, code);
    for (int code : plan.cancelled)
        deleteClassRows(conn, "Divisions", plan.eventnum, code);
    for (int code : plan.cancelled) {
        deleteClassRows(conn, "RS", plan.eventnum, code);
        // The second day's races of a class run over both days are stored under the next day.
        if (plan.nextDayEvent && plan.stored.flags(code).overBoth) {
            deleteClassRows(conn, "RS", *plan.nextDayEvent, code);
            deleteClassRows(conn, "Temprs", *plan.nextDayEvent, code);
        }
    }
}

void rewriteEvent(db::Connection& conn, const UpdatePlan& plan, const EventFields& fields) {
    QStringList columns;
    db::Params values;
    appendText(fields, columns, values);
    // The divisions of a cancelled class are gone, so its count goes back to none.
    for (int code : plan.cancelled) {
        // The division counts sit between the text and the flag columns; the values follow the
        // same order.
        columns << column(classColumns(code).divisionCount);
        values << 0;
    }
    appendFlags(fields, columns, values);
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // The event number is appended last, so it binds to the WHERE placeholder.
    values << plan.eventnum;
    conn.execute(
        QStringLiteral("UPDATE Tournys SET %1 WHERE eventnum = ?").arg(sets.join(QStringLiteral(", "))),
        values);
}

void pushFirstLast(db::Connection& conn, const UpdatePlan& plan, const EventFields& fields) {
    if (!plan.nextDayEvent)
        return;
    for (int code : OptionalClasses) {
        const ClassFlags& f = fields.flags(code);
        // This uses the new flags, so a class that is no longer run over both days leaves the next
        // day's First/Last unchanged.
        if (!f.overBoth)
            continue;
        const ClassColumns& c = classColumns(code);
        conn.execute(QStringLiteral("UPDATE Tournys SET %1 = ?, %2 = ? WHERE eventnum = ?")
                         .arg(column(c.first), column(c.last)),
                     {flag(f.first), flag(f.last), *plan.nextDayEvent});
    }
}

void applyUpdate(db::Connection& conn, const UpdatePlan& plan, const EventFields& fields) {
    db::Transaction transaction(conn);
    // The purge reads the plan's stored flags, and the rewrite then replaces them in the row, so
    // this order matters.
    purgeCancelled(conn, plan);
    rewriteEvent(conn, plan, fields);
    pushFirstLast(conn, plan, fields);
    transaction.commit();
}

} // namespace events
