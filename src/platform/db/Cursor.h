#pragma once

#include "platform/db/Database.h"

struct sqlite3_stmt;

namespace db {

// A statement prepared once and run as often as needed. It reads its rows one at a time,
// for results too long to hold whole, and it saves preparing a statement again and again
// in a loop that runs it thousands of times. Every value goes in as a bound parameter.
class Cursor {
public:
    Cursor(Connection& conn, const QString& sql);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Starts the statement afresh with these parameters; next() then reads the first row.
    void run(const Params& params = {});
    // Moves to the next row; false once the rows are used up.
    bool next();
    // Lets go of the rows not read (and the read lock they hold).
    void reset();
    // Runs the statement to its end (an insert or update); returns the rows it changed. A write
    // is committed at once, also inside a ReadTransaction (see there).
    int execute(const Params& params = {});

    // Fields of the current row. A NULL is a null QVariant; text() reads it as "".
    QVariant value(int index) const;
    QString text(int index) const;
    int fieldCount() const;

private:
    void requireRow(int index) const;
    // Lets go of the statement's rows and, for a write, lets the reads it paused go on.
    void release();
    Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
    bool onRow_ = false;
    bool pausedReads_ = false;
};

} // namespace db
