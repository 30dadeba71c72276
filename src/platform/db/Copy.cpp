#include "platform/db/Copy.h"

#include "platform/AppError.h"
#include "platform/system/SavedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

AppError fileError(const QString& what, const QString& path, int err) {
    return AppError(ErrNo::FileIo,
                    QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err))));
}

// A raw SQLite handle for file-level work: no pragmas, nothing the program's own
// connections need, and never a file created unless the caller asks for it.
class Handle {
public:
    Handle(const QString& path, int flags) {
        const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
        const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            AppError error = errorOf(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            throw error;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Handle() { sqlite3_close_v2(db_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* get() const { return db_; }

    AppError errorOf(int rc) const {
        const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return AppError(rc, QString::fromUtf8(message));
    }

    // Runs one statement with at most one text parameter, collecting the first column of its rows.
    QStringList run(const char* sql, const QString& parameter = QString()) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            throw errorOf(rc);
        if (!parameter.isNull()) {
            const QByteArray text = parameter.toUtf8();
            sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        QStringList rows;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw errorOf(rc);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// VACUUM INTO does not sync what it writes, and a rename is only as safe as the data
// under the new name: flush before any file takes the place of another.
void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw fileError(QStringLiteral("Cannot open"), path, err);
    }
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        throw fileError(QStringLiteral("Cannot flush"), path, err);
}

// A file is only put in another's place once SQLite finds nothing wrong in it.
void checkIntegrity(const QString& path, const QString& what, CopyCheck check) {
    Handle result(path, SQLITE_OPEN_READONLY);
    result.run("PRAGMA mmap_size = 1073741824");
    const QStringList problems =
        result.run(check == CopyCheck::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check");
    if (problems != QStringList{QStringLiteral("ok")})
        throw AppError(SQLITE_CORRUPT, QStringLiteral("%1 failed its integrity check: %2")
                                           .arg(what, problems.join(QStringLiteral("; "))));
}

void backup(const QString& fromPath, const QString& toPath) {
    Handle source(fromPath, SQLITE_OPEN_READONLY);
    Handle target(toPath, SQLITE_OPEN_READWRITE);
    sqlite3_backup* job = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!job)
        throw target.errorOf(sqlite3_errcode(target.get()));
    const int stepped = sqlite3_backup_step(job, -1);
    const int finished = sqlite3_backup_finish(job);
    if (stepped != SQLITE_DONE) {
        // A source that is not a database fails on the source side; report what failed there.
        const int sourceCode = sqlite3_errcode(source.get());
        throw sourceCode != SQLITE_OK ? source.errorOf(sourceCode)
                                      : AppError(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
    }
    if (finished != SQLITE_OK)
        throw target.errorOf(finished);
}

// The source's pages copied as they lie in its file, under a read transaction so that no writer
// can change them meanwhile: a plain file copy, the cheapest consistent one. The bytes are read
// through SQLite's own handle on the file, because opening and closing another descriptor on it
// would drop the locks SQLite holds there. False when the file keeps committed pages outside
// itself (WAL mode): then only the online backup makes a whole copy.
bool snapshot(const QString& fromPath, const QString& toPath) {
    Handle source(fromPath, SQLITE_OPEN_READONLY);
    if (source.run("PRAGMA journal_mode") == QStringList{QStringLiteral("wal")})
        return false;
    source.run("BEGIN");
    // The first read takes the shared lock; from here on the file stays as it is.
    const qint64 pages = source.run("PRAGMA page_count").value(0).toLongLong();
    const qint64 pageSize = source.run("PRAGMA page_size").value(0).toLongLong();
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(source.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    QFile out(toPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(ErrNo::FileIo, QStringLiteral("Cannot write %1: %2").arg(toPath, out.errorString()));
    constexpr qint64 Chunk = 1 << 20;
    QByteArray buffer(int(Chunk), Qt::Uninitialized);
    const qint64 size = pages * pageSize;
    for (qint64 at = 0; at < size; at += Chunk) {
        const int n = int(std::min(Chunk, size - at));
        const int rc = file->pMethods->xRead(file, buffer.data(), n, at);
        if (rc != SQLITE_OK)
            throw source.errorOf(rc);
        if (out.write(buffer.constData(), n) != n)
            throw AppError(ErrNo::FileIo,
                           QStringLiteral("Cannot write %1: %2").arg(toPath, out.errorString()));
    }
    if (!out.flush())
        throw AppError(ErrNo::FileIo, QStringLiteral("Cannot write %1: %2").arg(toPath, out.errorString()));
    source.run("COMMIT");
    return true;
}

} // namespace

void copyDatabase(const QString& fromPath, const QString& toPath, CopyCheck check) {
    const QString target = QFileInfo(toPath).absoluteFilePath();
    QTemporaryFile reserve(target + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw AppError(ErrNo::FileIo,
                       QStringLiteral("Cannot write beside %1: %2").arg(target, reserve.errorString()));
    const QString temp = reserve.fileName();
    reserve.close();
    try {
        // A file from outside goes through the online backup, which reads it page by page as a
        // database; the program's own master can be copied as the file it is.
        if (check == CopyCheck::Full || !snapshot(fromPath, temp))
            backup(fromPath, temp);
        checkIntegrity(temp, QStringLiteral("The copy of %1").arg(QFileInfo(fromPath).fileName()), check);
        syncFile(temp);
        if (!QFileInfo::exists(target))
            files::setNewFileMode(temp);
        replaceFile(temp, target);
    } catch (...) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw;
    }
}

void compactDatabase(const QString& fromPath, const QString& toPath) {
    if (QFileInfo::exists(toPath))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(toPath));
    try {
        {
            Handle source(fromPath, SQLITE_OPEN_READONLY);
            source.run("VACUUM INTO ?", QFileInfo(toPath).absoluteFilePath());
        }
        checkIntegrity(toPath, QStringLiteral("The compacted database"), CopyCheck::Quick);
        syncFile(toPath);
    } catch (...) {
        // A compaction cut short (a full disk) leaves its journal beside the scratch file.
        QFile::remove(toPath);
        QFile::remove(toPath + QStringLiteral("-journal"));
        throw;
    }
}

void replaceFile(const QString& fromPath, const QString& toPath) {
    if (QFileInfo::exists(toPath))
        QFile::setPermissions(fromPath, QFile::permissions(toPath));
    if (std::rename(QFile::encodeName(fromPath).constData(), QFile::encodeName(toPath).constData()) != 0) {
        const int err = errno;
        throw fileError(QStringLiteral("Cannot replace"), toPath, err);
    }
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace db
