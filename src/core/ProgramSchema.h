#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace dbmaint {

// The program's own schema, as a new master is made (data/master.sql), built in memory the first
// time it is asked for and kept for the run. Only to be looked at.
db::Connection& programSchema();

// True when the constraint that refused a write (SQLite's error, number and words) is one the
// program's own schema has: the program's forms answer those they expect (a club deleted
// meanwhile, a team already entered), and any other is the program's fault. False for a rule the
// master carries and the program's schema lacks (a table of another shape, a master of another
// program): the master is at fault, not the program. A schema that cannot be built counts every
// constraint as the program's.
bool isProgramConstraint(int number, const QString& description);

} // namespace dbmaint
