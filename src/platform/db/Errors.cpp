/*
 * Turns SQLite failures into the program's AppErrors and checks, before a database is opened, that
 * its path is short enough for SQLite. errorOf takes a connection's extended code and words. When
 * that code is damage or a read error, unlessUnreadable reads the whole file through
 * whyUnreadable. If any read fails, the error becomes SQLITE_IOERR_READ with the system's reason.
 * requireOpenablePath measures the resolved path against longestDatabasePath and throws
 * PathTooLong before anything is made.
 */
#include "platform/db/Errors.h"

#include "platform/db/DbMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace db {
namespace {

// errno, when set, is the system's own reason and wins; otherwise SQLite's text for rc is used.
QString reasonOf(int rc, int err) {
    return err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// The low byte is the primary code, so every extended SQLITE_CORRUPT code counts as damage.
bool isDamageCode(int number) {
    return (number & 0xff) == SQLITE_CORRUPT;
}

// Damage, or a read the disk failed, which SQLite may hand on either way.
bool mayBeUnreadable(int number) {
    return isDamageCode(number) || isReadErrorCode(number);
}

} // namespace

PathTooLong::PathTooLong(const QString& folder, int bytes, int limit)
    : AppError(ErrNo::NotSaved, QString(msg::FolderTooDeep).arg(folder).arg(bytes).arg(limit)),
      folder_(folder), bytes_(bytes), limit_(limit) {}

// Returns 0 when SQLite cannot start or has no default VFS, and requireOpenablePath then checks
// nothing. For example, an mxPathname of 512 gives 504.
int longestDatabasePath() {
    // The longest journal name SQLite makes beside a database is its path and "-journal".
    constexpr int JournalSuffix = 8;
    if (sqlite3_initialize() != SQLITE_OK)
        return 0;
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs ? vfs->mxPathname - JournalSuffix : 0;
}

void requireOpenablePath(const QString& path) {
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    // SQLite resolves every link of the path, the file's own included, before it measures it.
    QString real = info.canonicalFilePath();
    QString folder = QFileInfo(real).absolutePath();
    // canonicalFilePath is empty for a file not yet made. The existing folder is then resolved and
    // the name appended. If the folder is missing too, its unresolved absolute path is used.
    if (real.isEmpty()) {
        const QString realFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
        folder = realFolder.isEmpty() ? info.absolutePath() : realFolder;
        real = QDir(folder).filePath(info.fileName());
    }
    const int limit = longestDatabasePath();
    // Length is counted in bytes of the local 8-bit encoding, as SQLite receives it. The limit
    // applies to the whole path, but the reported bytes are the folder's.
    if (limit > 0 && QFile::encodeName(real).size() > limit)
        throw PathTooLong(QDir::toNativeSeparators(folder), int(QFile::encodeName(folder).size()), limit);
}

QString whyUnreadable(const QString& path) {
    // An empty result also means the file could not be checked at all, so callers keep the error
    // they had.
    if (path.isEmpty() || sqlite3_initialize() != SQLITE_OK)
        return {};
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return {};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // The file system reads options after the name, as SQLite lays a database's name out.
    sqlite3_filename fileName = sqlite3_create_filename(name.constData(), "", "", 0, nullptr);
    if (!fileName)
        return {};
    const auto freeName = qScopeGuard([fileName] { sqlite3_free_filename(fileName); });
    // Room for the VFS's file object is rounded up to whole max_align_t units, with one unit to
    // spare. The vector starts zeroed.
    std::vector<std::max_align_t> space(
        (std::size_t(vfs->szOsFile) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(space.data());
    int flags = 0;
    // errno is cleared so that err reflects only this open.
    errno = 0;
    int rc = vfs->xOpen(vfs, fileName, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
    int err = errno;
    // pMethods starts null in the zeroed space, so it is set only if xOpen got far enough to need
    // a close.
    if (rc != SQLITE_OK) {
        if (file->pMethods)
            file->pMethods->xClose(file);
        return reasonOf(rc, err);
    }
    sqlite3_int64 size = 0;
    // If the size cannot be had, the loop is skipped and that failure's reason is returned.
    rc = file->pMethods->xFileSize(file, &size);
    constexpr int Chunk = 1 << 16;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    // The file is read in 64 KiB chunks, with the last one shorter. For example, a size of 100000
    // reads 65536 bytes at 0, then 34464 at 65536. The first failing read ends the loop.
    for (sqlite3_int64 at = 0; rc == SQLITE_OK && at < size; at += Chunk) {
        errno = 0;
        rc = file->pMethods->xRead(file, buffer.data(), int(std::min<sqlite3_int64>(Chunk, size - at)), at);
        err = errno;
        if (rc == SQLITE_IOERR_SHORT_READ) // the file ends sooner than it did: no read failed
            rc = SQLITE_OK;
    }
    file->pMethods->xClose(file);
    return rc == SQLITE_OK ? QString() : reasonOf(rc, err);
}

AppError fileStepError(int rc, int err, const QString& path) {
    return AppError(rc, QString(FileStepFailed)
                            .arg(QString::fromUtf8(sqlite3_errstr(rc)), QDir::toNativeSeparators(path),
                                 reasonOf(rc, err)));
}

AppError unlessUnreadable(const AppError& error, const QString& path) {
    // Only damage and read codes cost a full read of the file.
    if (!mayBeUnreadable(error.number()))
        return error;
    const QString why = whyUnreadable(path);
    if (why.isEmpty())
        return error;
    // The original number and words are dropped, and the read error takes their place.
    return AppError(SQLITE_IOERR_READ, QString(FileStepFailed)
                                           .arg(QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR_READ)),
                                                QDir::toNativeSeparators(path), why));
}

AppError errorOf(sqlite3* db, int rc) {
    if (!db)
        return AppError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    // The extended code, not rc, is what tells read errors apart from other I/O errors.
    const int code = sqlite3_extended_errcode(db);
    // The connection never saw the failure: its words would be "not an error".
    const AppError error = code == SQLITE_OK ? AppError(rc, QString::fromUtf8(sqlite3_errstr(rc)))
                                             : AppError(code, QString::fromUtf8(sqlite3_errmsg(db)));
    if (!mayBeUnreadable(error.number()))
        return error;
    // "main" is the connection's own database. A null or empty name leaves no file to read, so the
    // error stays as it is.
    const char* file = sqlite3_db_filename(db, "main");
    return file && *file ? unlessUnreadable(error, QString::fromUtf8(file)) : error;
}

} // namespace db
