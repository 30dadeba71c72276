#include "platform/db/Constraints.h"

#include <sqlite3.h>

namespace db {
namespace {

// "T.c" as SQLite names a column: the table and the column.
std::pair<QString, QString> splitColumn(const QString& named) {
    // Splits at the first dot and trims both halves: " T.c" gives table "T" and column "c". A name
    // with no dot gives an empty table and the whole trimmed name as the column.
    const qsizetype dot = named.indexOf(u'.');
    if (dot < 0)
        return {QString(), named.trimmed()};
    return {named.left(dot).trimmed(), named.mid(dot + 1).trimmed()};
}

QString after(const QString& description, const QString& head) {
    // Drops the head and the space after it, so "UNIQUE constraint failed: T.a" with its head
    // gives "T.a".
    return description.mid(head.size()).trimmed();
}

// Order and case do not count, so (b, A) matches (a, B). The lists are taken by value, so lowering
// and sorting them leaves the caller's lists as they were.
bool sameNames(QStringList a, QStringList b) {
    for (QString& s : a)
        s = s.toLower();
    for (QString& s : b)
        s = s.toLower();
    a.sort();
    b.sort();
    return a == b;
}

// The columns of one index, in order.
QStringList indexColumns(Connection& conn, const QString& index) {
    QStringList columns;
    Recordset rs =
        conn.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index});
    for (const auto& row : rs.rows())
        columns << row.value(0).toString();
    return columns;
}

bool hasNotNull(Connection& conn, const Constraint& c) {
    // Only a single column can be NOT NULL, so a Constraint naming no column or several never
    // matches.
    if (c.columns.size() != 1)
        return false;
    return conn.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) "
                                      "WHERE name = ? COLLATE NOCASE AND \"notnull\" <> 0"),
                       {c.table, c.columns.front()})
               .toInt() > 0;
}

bool hasUnique(Connection& conn, const Constraint& c) {
    if (!c.text.isEmpty()) // an index on expressions, named by SQLite
        return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' "
                                          "AND name = ? COLLATE NOCASE"),
                           {c.text})
                   .toInt() > 0;
    // The key of the table (an INTEGER PRIMARY KEY has no index of its own) or a unique index.
    QStringList key;
    const Recordset info = conn.query(
        QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {c.table});
    for (const auto& row : info.rows())
        key << row.value(0).toString();
    // A table with no primary key gives an empty key. It is not compared, because two empty lists
    // would otherwise match.
    if (!key.isEmpty() && sameNames(key, c.columns))
        return true;
    const Recordset indexes =
        conn.query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" <> 0"), {c.table});
    // Each unique index, including those SQLite makes itself for UNIQUE clauses, is compared by
    // its set of columns.
    for (const auto& row : indexes.rows())
        if (sameNames(indexColumns(conn, row.value(0).toString()), c.columns))
            return true;
    return false;
}

// A CHECK is named by its own name or by its expression as written: either stands in the text of
// the table that has it, the expression in the CHECK's parentheses, the name after CONSTRAINT.
bool hasCheck(Connection& conn, const Constraint& c) {
    // With no name or expression there is nothing to search the schema for.
    if (c.text.isEmpty())
        return false;
    // The one bound value fills all three ?1 slots, and lower() on both sides makes the search
    // blind to case. "x > 0" matches "CHECK (x > 0)" or "check(x > 0)", but not "CHECK ( x > 0 )".
    return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND ("
                                      "instr(lower(sql), lower('check (' || ?1 || ')')) > 0 OR "
                                      "instr(lower(sql), lower('check(' || ?1 || ')')) > 0 OR "
                                      "instr(lower(sql), lower('constraint ' || ?1 || ' ')) > 0)"),
                       {c.text})
               .toInt() > 0;
}

// A trigger's words are the text of its RAISE, written in its SQL as a quoted string.
bool hasTrigger(Connection& conn, const Constraint& c) {
    if (c.text.isEmpty())
        return false;
    // quote() wraps the words in single quotes and doubles any quotes inside, as they stand in the
    // RAISE. The match is case-sensitive: "bad team" is searched as 'bad team'.
    return conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' "
                                      "AND instr(sql, quote(?)) > 0"),
                       {c.text})
               .toInt() > 0;
}

bool hasForeignKey(Connection& conn) {
    // Lists the foreign keys of every table, so a single key anywhere counts.
    return conn.scalar(
                   QStringLiteral("SELECT count(*) FROM sqlite_schema AS t, pragma_foreign_key_list(t.name) "
                                  "WHERE t.type = 'table'"))
               .toInt() > 0;
}

bool isStrict(Connection& conn, const QString& table) {
    return conn.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE name = ? COLLATE NOCASE "
                                      "AND strict <> 0"),
                       {table})
               .toInt() > 0;
}

} // namespace

Constraint constraintOf(int number, const QString& description) {
    Constraint c;
    const QString notNull = QStringLiteral("NOT NULL constraint failed:");
    const QString unique = QStringLiteral("UNIQUE constraint failed:");
    const QString check = QStringLiteral("CHECK constraint failed:");
    const QString storeHead = QStringLiteral("cannot store ");
    // The code decides Trigger before any words are read, so a RAISE whose words begin like one of
    // the heads below is still taken as a trigger.
    if (number == SQLITE_CONSTRAINT_TRIGGER) {
        c.kind = Constraint::Kind::Trigger;
        c.text = description;
    } else if (number == SQLITE_CONSTRAINT_FOREIGNKEY ||
               description.startsWith(QLatin1String("FOREIGN KEY constraint failed"))) {
        c.kind = Constraint::Kind::ForeignKey;
    } else if (description.startsWith(notNull)) {
        c.kind = Constraint::Kind::NotNull;
        const auto [table, column] = splitColumn(after(description, notNull));
        c.table = table;
        c.columns << column;
    } else if (description.startsWith(unique)) {
        c.kind = Constraint::Kind::Unique;
        const QString named = after(description, unique);
        // The name is cut between "index '" (seven characters) and the closing quote: "index 'ix'"
        // gives ix.
        if (named.startsWith(QLatin1String("index '")) && named.endsWith(u'\'')) {
            c.text = named.mid(7, named.size() - 8);
        } else {
            // Each comma-separated part adds one column. The table is set again by each part, so
            // the last part's table stands.
            for (const QString& part : named.split(u',')) {
                const auto [table, column] = splitColumn(part);
                c.table = table;
                c.columns << column;
            }
        }
    } else if (description.startsWith(check)) {
        c.kind = Constraint::Kind::Check;
        c.text = after(description, check);
    } else if (number == SQLITE_CONSTRAINT_DATATYPE || description.startsWith(storeHead)) {
        c.kind = Constraint::Kind::Datatype;
        // The last " column " (eight characters) is found, so "cannot store TEXT value in INTEGER
        // column T.c" gives table T and column c. Without it, table and columns stay empty.
        const qsizetype column = description.lastIndexOf(QLatin1String(" column "));
        if (column >= 0) {
            const auto [table, name] = splitColumn(description.mid(column + 8));
            c.table = table;
            c.columns << name;
        }
    }
    // Words that match no head leave the kind Unknown, with empty table, columns and text.
    return c;
}

bool hasConstraint(Connection& conn, const Constraint& constraint) {
    switch (constraint.kind) {
    case Constraint::Kind::NotNull:
        return hasNotNull(conn, constraint);
    case Constraint::Kind::Unique:
        return hasUnique(conn, constraint);
    case Constraint::Kind::Check:
        return hasCheck(conn, constraint);
    case Constraint::Kind::Trigger:
        return hasTrigger(conn, constraint);
    case Constraint::Kind::ForeignKey:
        return hasForeignKey(conn);
    case Constraint::Kind::Datatype:
        return isStrict(conn, constraint.table);
    case Constraint::Kind::Unknown:
        break;
    }
    // Unknown reaches here and counts as had.
    return true;
}

} // namespace db
