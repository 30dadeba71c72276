#pragma once

#include "platform/AppError.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <memory>

struct sqlite3;

namespace db {

// A bound statement parameter. A null QVariant binds SQL NULL; bool binds 0/1;
// QDate binds its ISO text (YYYY-MM-DD), as dates are stored.
using Params = QVector<QVariant>;

class Recordset;

// One open SQLite database file. Opening never creates a file: a path that does not
// name an existing database raises AppError. Foreign keys are on and the journal mode is
// DELETE, so the database stays one file. Every value goes in as a bound parameter.
//
// The statements that execute, query and scalar run are kept prepared, by their text, for
// the next call with the same text: the sheet jobs run the same few reads thousands of times.
// A kept statement is reset after each call, so it holds no lock between calls.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;

    // Opens an existing database read-write. Raises AppError when the file is missing,
    // is not a database or cannot be read. An open connection is closed first.
    void open(const QString& path);
    // Opens an existing database for reading only: the file is never written or created,
    // and writes through this connection fail. Raises AppError as open does.
    void openReadOnly(const QString& path);
    // Opens an existing database read-write without reading it: a file that another program
    // holds locked, or that SQLite finds damaged or not a database at all, is open all the same,
    // and each statement meets what is wrong with it (a lock, until it is let go). For the
    // master, kept open so that its windows tell what is wrong and its Tools menu can mend it.
    // Raises AppError only when the file cannot be opened at all (it is missing).
    void openAsItIs(const QString& path);
    // Opens a new, empty database in memory, gone when closed: a scratch database to build a
    // schema in and look at it.
    void openInMemory();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs several statements with no parameters (schema scripts, pragmas). Inside a
    // ReadTransaction it runs outside the reads' transaction, as a write does (see there).
    void executeScript(const QString& sql);
    // Runs a query and reads all its rows.
    Recordset query(const QString& sql, const Params& params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});

    qint64 lastInsertRowId() const;
    bool inTransaction() const;
    // A ReadTransaction of this connection is open (and began the transaction).
    bool inReadTransaction() const { return db_ && reading_; }
    sqlite3* handle() const { return db_; }

    // Raises the connection's last error as AppError.
    [[noreturn]] void raise(int rc) const;

private:
    friend class Cursor;
    friend class ReadTransaction;
    friend class Transaction;
    class StatementCache;
    class Lease;
    class OwnCommit;
    void requireOpen() const;
    // A write while a ReadTransaction is open is committed on its own: the reads' transaction is
    // ended before it (true when ended now) and begun again after it.
    bool pauseReads();
    void resumeReads();
    sqlite3* db_ = nullptr;
    bool reading_ = false;
    bool readsPaused_ = false;
    QString path_;
    std::unique_ptr<StatementCache> statements_;
};

// Rows read from a query. The current-row model follows the record forms' habit
// (EOF, MoveNext), and fields are read by column name (case-insensitive) or by position.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QVector<QVector<QVariant>> rows);

    bool isOpen() const { return open_; }
    void close();

    int recordCount() const { return rows_.size(); }
    int fieldCount() const { return columns_.size(); }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when missing

    bool eof() const { return pos_ >= rows_.size(); }
    bool bof() const { return pos_ < 0 || rows_.isEmpty(); }
    int position() const { return pos_; }
    void moveFirst() { pos_ = 0; }
    void moveNext() { ++pos_; }
    void movePrevious() { --pos_; }
    void moveLast() { pos_ = rows_.isEmpty() ? 0 : rows_.size() - 1; }
    void moveTo(int row) { pos_ = row; }

    // Values of the current row. A NULL is a null QVariant. Past the end, or an
    // unknown column, raises AppError.
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    // Text of a field; NULL reads as the empty string.
    QString text(const QString& column) const;
    QString text(int index) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }

    // All rows, for code that walks them freely.
    const QVector<QVector<QVariant>>& rows() const { return rows_; }

private:
    void requireRow() const;
    QStringList columns_;
    QVector<QVector<QVariant>> rows_;
    int pos_ = 0;
    bool open_ = false;
};

// Begins a transaction; rolls it back on destruction unless committed, so an
// exception between begin and commit leaves the saved rows as they were. Inside a
// ReadTransaction it runs as anywhere: the reads pause for it (see there).
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& conn_;
    bool done_ = false;
    bool pausedReads_ = false;
};

// A read transaction for a long run of reads (a time-sheet job): the reads share one look at
// the file instead of locking and checking it for each query, and they all see the same rows.
// A write made meanwhile through the connection (a window saving while the job runs), by any
// road (execute, query, executeScript, a Cursor, a Transaction), is not held back to the reads'
// end, where a failure of the job would undo it: the reads' transaction ends before the write,
// which is committed on its own, and begins again after it (the reads after it see it). Left by
// an exception, it rolls back, which undoes nothing but reads; else it commits. Inside a
// transaction already begun it does nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& conn);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& conn_;
    bool began_ = false;
    int unwinding_ = 0; // exceptions in flight when it began
};

// Creates a new database file from a schema script. Raises AppError when the file
// already exists, so a user's database is never overwritten.
void createDatabase(const QString& path, const QString& script);

// Escapes % and _ (and the escape character) for a LIKE pattern written with ESCAPE '\'.
QString escapeLike(const QString& text);
// A LIKE pattern (ESCAPE '\') meaning "contains text", the text taken literally.
QString containsPattern(const QString& text);
// Adds the search test of one column to a WHERE clause and its parameters: the column contains
// value (typed text taken literally); an empty value matches every value that is not null.
void addContains(QStringList& where, Params& params, const char* column, const QString& value);

// SQLite's constraint failures, any kind (an AppError's number is the extended result code).
bool isConstraintFailure(const AppError& error);
// A foreign key failed: the row names a parent row that is not there.
bool isForeignKeyFailure(const AppError& error);

} // namespace db
