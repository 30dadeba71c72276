/*
 * Runs one SQL statement, prepared once, step by step. The constructor prepares it on an open
 * Connection, run() binds a fresh set of parameters, next() advances one row at a time, and
 * value() and text() read the row next() stopped on. onRow_ says whether a row is current, and
 * pausedReads_ says whether this cursor ended the connection's read transaction for a write, so
 * release() resumes that transaction once. Call run() before next(), and read fields only after
 * next() returned true.
 */
#include "platform/db/Cursor.h"

#include "platform/db/Errors.h"

#include <sqlite3.h>
#include <utility>

namespace db {

// A closed connection raises 3704, and a failed prepare raises the connection's error. Because the
// constructor then throws, the destructor never runs.
Cursor::Cursor(Connection& conn, const QString& sql) : conn_(conn) {
    if (!conn.isOpen())
        throw AppError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(conn.handle(), text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        conn.raise(rc);
}

Cursor::~Cursor() {
    release();
    sqlite3_finalize(stmt_);
}

// Can be called any number of times: std::exchange clears the flag as it reads it, so a pause is
// resumed once even when next() and the destructor both release.
void Cursor::release() {
    sqlite3_reset(stmt_);
    onRow_ = false;
    if (std::exchange(pausedReads_, false))
        conn_.resumeReads();
}

// Releasing first ends a run that was not read to its end, and clearing the bindings drops the
// last run's values. Parameters are positional, params[0] binding ?1: a statement with two ? and
// one value given raises SQLITE_RANGE with "takes 2 parameters, 1 given".
void Cursor::run(const Params& params) {
    release();
    sqlite3_clear_bindings(stmt_);
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != params.size())
        throw AppError(
            SQLITE_RANGE,
            QStringLiteral("The statement takes %1 parameters, %2 given.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt_, i + 1);
        } else {
            switch (v.typeId()) {
            // Each integer type, bool included, binds as a 64-bit integer, so true binds 1.
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt_, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            conn_.raise(rc);
    }
}

// The pausedReads_ test keeps later next() calls of the same run from pausing again. Outside a
// ReadTransaction, pauseReads() returns false and the flag stays false.
bool Cursor::next() {
    // A write is committed on its own, as the connection's own statements are: the reads of a
    // ReadTransaction pause until the statement has run.
    if (!pausedReads_ && !sqlite3_stmt_readonly(stmt_))
        pausedReads_ = conn_.pauseReads();
    const int rc = sqlite3_step(stmt_);
    // Returning on a row keeps the statement mid-run, holding its read lock until next() returns
    // false or reset() is called.
    if (rc == SQLITE_ROW)
        return onRow_ = true;
    // Resetting at the end lets go of the read lock the statement held. The error is read
    // first: the reads going on again would take its place.
    if (rc != SQLITE_DONE) {
        sqlite3* db = conn_.handle();
        const AppError error = errorOf(db, rc);
        release();
        throw error;
    }
    release();
    return false;
}

void Cursor::reset() {
    release();
}

int Cursor::execute(const Params& params) {
    run(params);
    while (next()) {
    }
    // sqlite3_changes counts the rows of the most recent insert, update or delete on the
    // connection, so after a plain SELECT it reports an earlier statement's count.
    return sqlite3_changes(conn_.handle());
}

int Cursor::fieldCount() const {
    return sqlite3_column_count(stmt_);
}

// A field needs a current row and an index from 0 to fieldCount() - 1: with three columns, index 3
// raises ItemNotFound.
void Cursor::requireRow(int index) const {
    if (!onRow_)
        throw AppError(ErrNo::BadRecordNumber,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
    if (index < 0 || index >= fieldCount())
        throw AppError(ErrNo::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal. (%1)")
                           .arg(index));
}

QVariant Cursor::value(int index) const {
    requireRow(index);
    // The type is that of this row's value, which in SQLite may differ from row to row in the same
    // column. The byte count gives the length of blobs and text.
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                                   sqlite3_column_bytes(stmt_, index)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                          sqlite3_column_bytes(stmt_, index)));
    }
}

QString Cursor::text(int index) const {
    return value(index).toString();
}

} // namespace db
