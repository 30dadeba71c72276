#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {
namespace {

AppError errorOf(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return AppError(db ? sqlite3_extended_errcode(db) : rc, QString::fromUtf8(message));
}

// Owns a prepared statement for the length of one call.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK)
            throw errorOf(db, rc);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const Params& params) {
        const int expected = sqlite3_bind_parameter_count(stmt_);
        if (expected != params.size())
            throw AppError(SQLITE_RANGE, QStringLiteral("The statement takes %1 parameters, %2 given.")
                                             .arg(expected)
                                             .arg(params.size()));
        for (int i = 0; i < params.size(); ++i)
            bindOne(i + 1, params[i]);
    }

    int step() {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw errorOf(db_, rc);
        return rc;
    }

    sqlite3_stmt* get() const { return stmt_; }

private:
    void bindOne(int index, const QVariant& v) {
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt_, index, v.toBool() ? 1 : 0);
                break;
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
                rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, index, v.toDouble());
                break;
            case QMetaType::QDate:
                rc = bindText(index, v.toDate().toString(Qt::ISODate));
                break;
            case QMetaType::QDateTime:
                rc = bindText(index, v.toDateTime().date().toString(Qt::ISODate));
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                rc = bindText(index, v.toString());
            }
        }
        if (rc != SQLITE_OK)
            throw errorOf(db_, rc);
    }

    int bindText(int index, const QString& s) {
        const QByteArray text = s.toUtf8();
        return sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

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
    sqlite3* handle = nullptr;
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, 2000);
        rc = sqlite3_exec(handle, setup, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        AppError error = errorOf(handle, rc);
        sqlite3_close(handle);
        throw error;
    }
    return handle;
}

} // namespace

Connection::~Connection() {
    close();
}

Connection::Connection(Connection&& other) noexcept : db_(other.db_), path_(std::move(other.path_)) {
    other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = other.db_;
        path_ = std::move(other.path_);
        other.db_ = nullptr;
    }
    return *this;
}

void Connection::open(const QString& path) {
    close();
    db_ = openFile(path, SQLITE_OPEN_READWRITE,
                   "PRAGMA foreign_keys=ON; PRAGMA journal_mode=DELETE; SELECT count(*) FROM sqlite_master;");
    path_ = path;
}

void Connection::openReadOnly(const QString& path) {
    close();
    db_ = openFile(path, SQLITE_OPEN_READONLY, "PRAGMA query_only=ON; SELECT count(*) FROM sqlite_master;");
    path_ = path;
}

void Connection::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Connection::requireOpen() const {
    if (!db_)
        throw AppError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::raise(int rc) const {
    throw errorOf(db_, rc);
}

int Connection::execute(const QString& sql, const Params& params) {
    requireOpen();
    Statement stmt(db_, sql);
    stmt.bind(params);
    while (stmt.step() == SQLITE_ROW) {
    }
    return sqlite3_changes(db_);
}

void Connection::executeScript(const QString& sql) {
    requireOpen();
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw AppError(sqlite3_extended_errcode(db_), text);
    }
}

Recordset Connection::query(const QString& sql, const Params& params) {
    requireOpen();
    Statement stmt(db_, sql);
    stmt.bind(params);
    const int count = sqlite3_column_count(stmt.get());
    QStringList columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
    QVector<QVector<QVariant>> rows;
    while (stmt.step() == SQLITE_ROW) {
        QVector<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << columnValue(stmt.get(), i);
        rows << std::move(row);
    }
    return Recordset(std::move(columns), std::move(rows));
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    Recordset rs = query(sql, params);
    if (rs.eof() || rs.fieldCount() == 0)
        return {};
    return rs.value(0);
}

qint64 Connection::lastInsertRowId() const {
    requireOpen();
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

Recordset::Recordset(QStringList columns, QVector<QVector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)), open_(true) {}

void Recordset::close() {
    columns_.clear();
    rows_.clear();
    pos_ = 0;
    open_ = false;
}

int Recordset::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::requireRow() const {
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

Transaction::Transaction(Connection& conn) : conn_(conn) {
    conn_.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!done_ && conn_.isOpen() && conn_.inTransaction())
        sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    conn_.execute(QStringLiteral("COMMIT"));
    done_ = true;
}

void createDatabase(const QString& path, const QString& script) {
    if (QFileInfo::exists(path))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(path));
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
        QFile::remove(path);
        throw AppError(rc, text);
    }
    sqlite3_close(handle);
}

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
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

void addContains(QStringList& where, Params& params, const char* column, const QString& value) {
    if (value.isEmpty()) {
        where << QLatin1String(column) + QStringLiteral(" IS NOT NULL");
        return;
    }
    where << QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
    params << containsPattern(value);
}

bool isConstraintFailure(const AppError& error) {
    return (error.number() & 0xff) == SQLITE_CONSTRAINT;
}

bool isForeignKeyFailure(const AppError& error) {
    return error.number() == SQLITE_CONSTRAINT_FOREIGNKEY;
}

} // namespace db
