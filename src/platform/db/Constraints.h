#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

// The constraint SQLite names when it refuses a write, and whether another database has it: a
// database made by another program may carry rules the program's own schema lacks.
namespace db {

struct Constraint {
    enum class Kind {
        NotNull,    // "NOT NULL constraint failed: T.c"
        Unique,     // "UNIQUE constraint failed: T.a, T.b" or "... failed: index 'name'"
        Check,      // "CHECK constraint failed: <its name or its expression>"
        ForeignKey, // "FOREIGN KEY constraint failed": SQLite names no table
        Trigger,    // a trigger's RAISE: its own words
        Datatype,   // "cannot store TEXT value in INTEGER column T.c" (a STRICT table)
        Unknown,    // a constraint error in words not known here
    };
    Kind kind = Kind::Unknown;
    QString table;
    QStringList columns; // NotNull, Unique and Datatype, as SQLite names them
    QString text;        // Check: the name or the expression; Unique: the index; Trigger: the words
};

// The constraint a failed step names, read from SQLite's error (number and words); Unknown
// for a constraint error in other words.
Constraint constraintOf(int number, const QString& description);

// True when the database open on conn has that constraint. What cannot be told from SQLite's
// words (a foreign key, a constraint of words not known) counts as had when the database has
// any of the kind, or always for the unknown.
bool hasConstraint(Connection& conn, const Constraint& constraint);

} // namespace db
