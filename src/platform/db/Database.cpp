/*
 * Wraps one SQLite handle and the objects that use it. execute(), query() and scalar() each borrow
 * a prepared statement through Lease, which takes it from StatementCache by its SQL text or
 * prepares one. Each also guards the statement with OwnCommit, which ends an open ReadTransaction
 * around a statement that writes. query() reads every row into a Recordset, whose position moves
 * over rows held in memory. Transaction and ReadTransaction share the Connection's reading_ and
 * readsPaused_ flags with pauseReads() and resumeReads(), which decide when the reads' transaction
 * ends and begins again.
 */
#include "platform/db/Database.h"

#include "platform/db/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <exception>
#include <sqlite3.h>
#include <unordered_map>

namespace db {
namespace {

// SQLite copies the text (SQLITE_TRANSIENT), because the UTF-8 array is local.
int bindText(sqlite3_stmt* stmt, int index, const QString& s) {
    const QByteArray text = s.toUtf8();
    return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// A null or invalid value binds NULL, and bool binds 0 or 1. Every integer type, chars included,
// binds as a 64-bit integer.
int bindOne(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QDate:
        return bindText(stmt, index, v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        // Only the date part is bound and the time of day is dropped, so any moment of one day
        // binds as that day's YYYY-MM-DD.
        return bindText(stmt, index, v.toDateTime().date().toString(Qt::ISODate));
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        // Any other type binds its string form.
        return bindText(stmt, index, v.toString());
    }
}

// Read once when a statement is kept, so each query reuses the names instead of asking SQLite
// again.
QStringList columnNames(sqlite3_stmt* stmt) {
    const int count = sqlite3_column_count(stmt);
    QStringList columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    return columns;
}

// Lets std::unordered_map key on QString through qHash.
struct TextHash {
    std::size_t operator()(const QString& s) const { return qHash(s); }
};

} // namespace

// Prepared statements kept by their text. At most Limit are kept: a statement built from what
// the user typed (a search) is seldom run twice, and the least recently used goes first.
class Connection::StatementCache {
public:
    static constexpr std::size_t Limit = 64;

    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        // The clock_ value of the last find or keep; the smallest value marks the least recently
        // used entry.
        quint64 lastUse = 0;
        // True while a Lease holds the statement. This keeps a nested call with the same text from
        // stepping it and keeps eviction from finalizing it.
        bool inUse = false;
        QStringList columns;
    };

    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept statement of this text, marked in use; null when it is in use already (a call
    // inside a call) or none is kept yet.
    Entry* find(const QString& sql) {
        auto it = entries_.find(sql);
        if (it == entries_.end() || it->second.inUse)
            return nullptr;
        it->second.inUse = true;
        it->second.lastUse = ++clock_;
        return &it->second;
    }

    // Keeps a freshly prepared statement, marked in use; null when the text is kept already.
    Entry* keep(const QString& sql, sqlite3_stmt* stmt) {
        // Reached when find() returned null for a kept statement in use: the nested call's
        // statement is then owned by its Lease alone.
        if (entries_.count(sql))
            return nullptr;
        // When every entry is in use, evictOne() removes none and the map grows past Limit.
        if (entries_.size() >= Limit)
            evictOne();
        Entry& e = entries_[sql];
        e.stmt = stmt;
        e.inUse = true;
        e.lastUse = ++clock_;
        e.columns = columnNames(stmt);
        return &e;
    }

    void clear() {
        for (auto& [sql, e] : entries_)
            sqlite3_finalize(e.stmt);
        entries_.clear();
    }

private:
    // Scans all entries, skipping those in use, for the smallest lastUse.
    void evictOne() {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (!it->second.inUse &&
                (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == entries_.end())
            return;
        sqlite3_finalize(oldest->second.stmt);
        entries_.erase(oldest);
    }

    std::unordered_map<QString, Entry, TextHash> entries_;
    quint64 clock_ = 0;
};

// A statement for the length of one call: the kept one of its text when there is one, else
// prepared now (and kept). However the call ends, the statement is reset and its values let
// go, so it holds no lock and no copy of a parameter afterwards.
class Connection::Lease {
public:
    Lease(Connection& conn, const QString& sql) : db_(conn.db_) {
        // The cache is made on first use.
        if (!conn.statements_)
            conn.statements_ = std::make_unique<StatementCache>();
        entry_ = conn.statements_->find(sql);
        if (entry_)
            return;
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        // On failure nothing is kept; sqlite3_finalize does nothing on a null statement.
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            throw errorOf(db_, rc);
        }
        entry_ = conn.statements_->keep(sql, stmt);
        // Not kept: the Lease owns this statement and its own copy of the column names.
        if (!entry_) {
            own_ = stmt;
            ownColumns_ = columnNames(stmt);
        }
    }
    // An owned statement is finalized. A kept one is reset and unbound, which drops its lock and
    // parameter copies, and is freed for the next find().
    ~Lease() {
        sqlite3_stmt* s = get();
        if (own_) {
            sqlite3_finalize(s);
            return;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        entry_->inUse = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    sqlite3_stmt* get() const { return own_ ? own_ : entry_->stmt; }
    const QStringList& columns() const { return own_ ? ownColumns_ : entry_->columns; }

    void bind(const Params& params) {
        sqlite3_stmt* s = get();
        const int expected = sqlite3_bind_parameter_count(s);
        // The counts must match exactly; params[0] binds ?1.
        if (expected != params.size())
            throw AppError(SQLITE_RANGE, QStringLiteral("The statement takes %1 parameters, %2 given.")
                                             .arg(expected)
                                             .arg(params.size()));
        for (int i = 0; i < params.size(); ++i)
            if (const int rc = bindOne(s, i + 1, params[i]); rc != SQLITE_OK)
                throw errorOf(db_, rc);
    }

    // Returns SQLITE_ROW or SQLITE_DONE and raises AppError on any other code, so callers loop
    // while it returns a row.
    int step() {
        const int rc = sqlite3_step(get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw errorOf(db_, rc);
        return rc;
    }

private:
    sqlite3* db_;
    StatementCache::Entry* entry_ = nullptr;
    sqlite3_stmt* own_ = nullptr;
    QStringList ownColumns_;
};

// For one statement that writes while the reads of a ReadTransaction are open: the reads pause, so
// the write is committed on its own at once, and go on after it.
class Connection::OwnCommit {
public:
    // A statement that only reads pauses nothing. Outside a ReadTransaction pauseReads() returns
    // false, and the destructor then leaves the reads alone.
    OwnCommit(Connection& conn, sqlite3_stmt* stmt) : conn_(conn) {
        if (!sqlite3_stmt_readonly(stmt))
            paused_ = conn_.pauseReads();
    }
    ~OwnCommit() {
        if (paused_)
            conn_.resumeReads();
    }
    OwnCommit(const OwnCommit&) = delete;
    OwnCommit& operator=(const OwnCommit&) = delete;

private:
    Connection& conn_;
    bool paused_ = false;
};

namespace {

// Maps the storage type of this row's value to a QVariant: integers as qlonglong, NULL as a null
// QVariant, and blobs and text by their byte count.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    }
}

// Opens an existing file with those flags and runs setup on it; raises AppError, leaving nothing
// open, when either fails. Without SQLITE_OPEN_CREATE a missing file is an error, never a new
// empty database; setup reads the file header, so a file that is not a database fails here.
sqlite3* openFile(const QString& path, int flags, const char* setup) {
    requireOpenablePath(path);
    sqlite3* handle = nullptr;
    // The path is made absolute, so a relative one is resolved against the current directory at
    // opening.
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    // With SQLITE_OPEN_NOMUTEX, SQLite does not lock the connection for threads, so it must be
    // used by one thread at a time.
    int rc = sqlite3_open_v2(name.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Extended codes give AppError numbers such as SQLITE_CONSTRAINT_FOREIGNKEY, which
        // isForeignKeyFailure() tests.
        sqlite3_extended_result_codes(handle, 1);
        // A statement that meets another connection's lock retries for up to 2000 ms before
        // failing with SQLITE_BUSY.
        sqlite3_busy_timeout(handle, 2000);
        rc = sqlite3_exec(handle, setup, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // A connection whose first read failed may not name its file any more.
        AppError error = unlessUnreadable(errorOf(handle, rc), path);
        // The handle is closed even on a failed open, because sqlite3_open_v2 may return one.
        sqlite3_close(handle);
        throw error;
    }
    return handle;
}

} // namespace

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

// The source is left closed, so its destructor finalizes and closes nothing.
Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), reading_(other.reading_), path_(std::move(other.path_)),
      statements_(std::move(other.statements_)) {
    other.db_ = nullptr;
    other.reading_ = false;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The current database is closed before the other's handle is taken.
        close();
        db_ = other.db_;
        reading_ = other.reading_;
        path_ = std::move(other.path_);
        statements_ = std::move(other.statements_);
        other.db_ = nullptr;
        other.reading_ = false;
    }
    return *this;
}

void Connection::open(const QString& path) {
    close();
    // The count query reads the schema, so a file that is not a database fails while opening
    // rather than at the first statement.
    db_ = openFile(path, SQLITE_OPEN_READWRITE,
                   "PRAGMA foreign_keys=ON; PRAGMA journal_mode=DELETE; SELECT count(*) FROM sqlite_master;");
    path_ = path;
}

void Connection::openReadOnly(const QString& path) {
    close();
    // query_only makes any write through this connection fail.
    db_ = openFile(path, SQLITE_OPEN_READONLY, "PRAGMA query_only=ON; SELECT count(*) FROM sqlite_master;");
    path_ = path;
}

void Connection::openAsItIs(const QString& path) {
    close();
    // Only what needs nothing of the file: no schema, no journal mode.
    db_ = openFile(path, SQLITE_OPEN_READWRITE, "PRAGMA foreign_keys=ON;");
    path_ = path;
}

void Connection::openInMemory() {
    close();
    sqlite3* handle = nullptr;
    // A fresh in-memory database gets no setup and no busy timeout.
    const int rc = sqlite3_open_v2(
        ":memory:", &handle,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        AppError error = errorOf(handle, rc);
        sqlite3_close(handle);
        throw error;
    }
    sqlite3_extended_result_codes(handle, 1);
    db_ = handle;
    path_ = QStringLiteral(":memory:");
}

void Connection::close() {
    // Kept statements are finalized before the handle closes. sqlite3_close_v2 defers closing
    // while any statement is still unfinalized.
    if (statements_)
        statements_->clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Clearing both flags means no later pause or resume acts on the closed handle.
    reading_ = false;
    readsPaused_ = false;
}

// Only the caller that ends the reads gets true, so only that caller resumes them. For example, a
// Transaction pauses, then an INSERT run through execute() inside it finds readsPaused_ set, so
// its OwnCommit gets false and the Transaction alone resumes.
bool Connection::pauseReads() {
    if (!reading_ || readsPaused_ || !inTransaction())
        return false;
    // A commit that fails must not leave the lock behind.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    readsPaused_ = true;
    return true;
}

void Connection::resumeReads() {
    if (!readsPaused_)
        return;
    readsPaused_ = false;
    // Begun again only when the reads are still going on; one that cannot begin leaves each read
    // in a transaction of its own, which is still right.
    if (db_ && reading_ && !inTransaction())
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
}

void Connection::requireOpen() const {
    if (!db_)
        throw AppError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::raise(int rc) const {
    throw errorOf(db_, rc);
}

// The Lease prepares the statement before OwnCommit can ask whether it writes, and the reads pause
// before the first step. Any rows returned are read and dropped.
int Connection::execute(const QString& sql, const Params& params) {
    requireOpen();
    Lease stmt(*this, sql);
    const OwnCommit own(*this, stmt.get());
    stmt.bind(params);
    while (stmt.step() == SQLITE_ROW) {
    }
    // sqlite3_changes counts the most recent insert, update or delete on the connection.
    return sqlite3_changes(db_);
}

void Connection::executeScript(const QString& sql) {
    requireOpen();
    // A script is run whole outside the reads' transaction, as any write is: what it writes is
    // committed at once, and one that begins a transaction of its own may.
    const bool paused = pauseReads();
    // The guard resumes the reads even when sqlite3_exec fails and the throw leaves.
    const auto resume = qScopeGuard([this, paused] {
        if (paused)
            resumeReads();
    });
    // sqlite3_exec runs every statement of the text in turn, stopping at the first error.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw errorOf(db_, rc);
}

Recordset Connection::query(const QString& sql, const Params& params) {
    requireOpen();
    Lease stmt(*this, sql);
    const OwnCommit own(*this, stmt.get());
    stmt.bind(params);
    // Column names come from the statement, so a query with no rows still has them.
    const QStringList& columns = stmt.columns();
    const int count = int(columns.size());
    QVector<QVector<QVariant>> rows;
    while (stmt.step() == SQLITE_ROW) {
        QVector<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << columnValue(stmt.get(), i);
        rows << std::move(row);
    }
    // The Lease is destroyed on return, resetting the statement, so the Recordset holds no lock.
    return Recordset(columns, std::move(rows));
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    Recordset rs = query(sql, params);
    // No row or no column gives a null QVariant. Otherwise the result is row 0, column 0, since a
    // new Recordset stands on its first row.
    if (rs.eof() || rs.fieldCount() == 0)
        return {};
    return rs.value(0);
}

qint64 Connection::lastInsertRowId() const {
    requireOpen();
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::inTransaction() const {
    // Autocommit is off exactly while a BEGIN is open.
    return db_ && !sqlite3_get_autocommit(db_);
}

Recordset::Recordset(QStringList columns, QVector<QVector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)), open_(true) {}

// After close the Recordset has no columns and no rows, so eof() is true at once.
void Recordset::close() {
    columns_.clear();
    rows_.clear();
    pos_ = 0;
    open_ = false;
}

// The search is linear and case-insensitive; with two columns of the same name, the first wins.
int Recordset::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::requireRow() const {
    // Both a position before the first row (after movePrevious from 0) and one past the last raise
    // BadRecordNumber.
    if (pos_ < 0 || pos_ >= rows_.size())
        throw AppError(ErrNo::BadRecordNumber,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
}

QVariant Recordset::value(const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0)
        throw AppError(ErrNo::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal. (%1)")
                           .arg(column));
    return value(index);
}

QVariant Recordset::value(int index) const {
    requireRow();
    if (index < 0 || index >= columns_.size())
        throw AppError(ErrNo::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal. (%1)")
                           .arg(index));
    return rows_[pos_][index];
}

QString Recordset::text(const QString& column) const {
    return value(column).toString();
}
QString Recordset::text(int index) const {
    return value(index).toString();
}

// The reads pause before BEGIN IMMEDIATE, because SQLite refuses a BEGIN inside an open
// transaction. IMMEDIATE takes the write lock at once, so a lock held elsewhere is met here, at
// the begin.
Transaction::Transaction(Connection& conn) : conn_(conn), pausedReads_(conn.pauseReads()) {
    try {
        conn_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        // When the constructor throws, the destructor never runs, so the pause is undone here.
        if (pausedReads_)
            conn_.resumeReads();
        throw;
    }
}

Transaction::~Transaction() {
    // Not committed, or COMMIT failed and left done_ false: the writes are rolled back.
    if (!done_ && conn_.isOpen() && conn_.inTransaction())
        sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (pausedReads_)
        conn_.resumeReads();
}

void Transaction::commit() {
    conn_.execute(QStringLiteral("COMMIT"));
    done_ = true;
    if (pausedReads_) {
        // Cleared so the destructor does not resume a second time.
        pausedReads_ = false;
        conn_.resumeReads();
    }
}

// unwinding_ lets the destructor tell whether a new exception is unwinding it. When a transaction
// is already open, the constructor does nothing and began_ stays false.
ReadTransaction::ReadTransaction(Connection& conn) : conn_(conn), unwinding_(std::uncaught_exceptions()) {
    if (conn_.isOpen() && !conn_.inTransaction()) {
        conn_.execute(QStringLiteral("BEGIN"));
        began_ = true;
        conn_.reading_ = true;
    }
}

ReadTransaction::~ReadTransaction() {
    if (!began_)
        return;
    // The flags are cleared first, so writes after this point no longer pause anything.
    conn_.reading_ = false;
    conn_.readsPaused_ = false;
    // No transaction is open when a resume's BEGIN failed, so nothing is left to end.
    if (!conn_.isOpen() || !conn_.inTransaction())
        return;
    // Left by an exception, what was written inside goes; a commit that fails (another program
    // holds the file) must not leave the lock behind either.
    if (std::uncaught_exceptions() > unwinding_ ||
        sqlite3_exec(conn_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void createDatabase(const QString& path, const QString& script) {
    // Checked first, because SQLITE_OPEN_CREATE would open an existing file rather than fail.
    if (QFileInfo::exists(path))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(path));
    requireOpenablePath(path);
    sqlite3* handle = nullptr;
    const QByteArray name = path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON;", nullptr, nullptr,
                          nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, script.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_free(message);
        sqlite3_close(handle);
        // The half-made file is removed, so a failed creation leaves nothing behind.
        QFile::remove(path);
        throw AppError(rc, text);
    }
    sqlite3_close(handle);
}

// Each backslash, % and _ gets a backslash before it: 50%_a\b becomes 50\%\_a\\b.
QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString containsPattern(const QString& text) {
    // For ab, the pattern is %ab%.
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

// column is written into the SQL text as it stands, so it must be a column name. The value goes in
// as a parameter, added in the same order as its test.
void addContains(QStringList& where, Params& params, const char* column, const QString& value) {
    if (value.isEmpty()) {
        where << QLatin1String(column) + QStringLiteral(" IS NOT NULL");
        return;
    }
    where << QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
    params << containsPattern(value);
}

bool isConstraintFailure(const AppError& error) {
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_FOREIGNKEY, 787,
    // masks to 19, which is SQLITE_CONSTRAINT.
    return (error.number() & 0xff) == SQLITE_CONSTRAINT;
}

bool isForeignKeyFailure(const AppError& error) {
    // Only that exact extended code matches, so a unique or not-null failure gives false.
    return error.number() == SQLITE_CONSTRAINT_FOREIGNKEY;
}

} // namespace db
