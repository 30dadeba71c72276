#include "platform/db/Copy.h"

#include "platform/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/system/SavedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db {
namespace {

using namespace Qt::Literals::StringLiterals;

AppError fileError(const QString& what, const QString& path, int err) {
    return AppError(ErrNo::FileIo,
                    QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err))));
}

// A raw SQLite handle for file-level work: no pragmas, nothing the program's own
// connections need, and never a file created unless the caller asks for it.
class Handle {
public:
    Handle(const QString& path, int flags) {
        requireOpenablePath(path);
        const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
        const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            AppError error = unlessUnreadable(errorOf(rc), path);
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

    AppError errorOf(int rc) const { return db::errorOf(db_, rc); }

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

// The file itself is at fault, not the copying of it.
bool isDamage(const AppError& error) {
    const int primary = error.number() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool passes(const QStringList& findings) {
    return findings == QStringList{QStringLiteral("ok")};
}

// A file is only put in another's place once SQLite finds nothing wrong in it. All the full check
// finds beyond the quick one is in indexes, which REINDEX builds afresh from their tables: a copy
// that passes after it lost nothing its tables hold. A copy of rows that break a UNIQUE index
// cannot be rebuilt so, and stays damaged.
Mended checkCopyAsItIs(const QString& path, const QString& what, CopyCheck check) {
    try {
        // Only the full check may rebuild the copy's indexes; the quick one only reads it.
        Handle copy(path, check == CopyCheck::Full ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
        copy.run("PRAGMA mmap_size = 1073741824");
        QStringList findings =
            copy.run(check == CopyCheck::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check");
        if (passes(findings))
            return Mended::Nothing;
        if (check == CopyCheck::Quick)
            throw DamagedDatabase(what, findings);
        QString rebuildFailed;
        try {
            copy.run("REINDEX");
        } catch (const AppError& e) {
            if (!isDamage(e) && !isConstraintFailure(e))
                throw; // a full disk, not the file
            rebuildFailed = e.description();
        }
        findings = copy.run("PRAGMA integrity_check");
        if (passes(findings))
            return Mended::Indexes;
        if (!rebuildFailed.isEmpty())
            findings.prepend(rebuildFailed);
        throw DamagedDatabase(what, findings);
    } catch (const DamagedDatabase&) {
        throw;
    } catch (const AppError& e) {
        if (isDamage(e))
            throw DamagedDatabase(what, {e.description()});
        throw;
    }
}

// Inside the catch of a step on a copy being written: a copy its disk cannot read back is a file
// not saved, named by the target it was for, with the system's reason. So neither a read error nor
// damage a copy raises is ever of the copy: a caller tells both as its source's.
void raiseIfCopyUnreadable(const QString& copyPath, const QString& target) {
    if (const QString why = whyUnreadable(copyPath); !why.isEmpty())
        throw files::SaveError(target, why);
}

// The same for an error met on the copy; a lock another program holds on the copy is the target not
// saved as well, with SQLite's words, so that a lock a copy raises is always its source's.
void raiseIfCopyAtFault(const QString& copyPath, const QString& target, const AppError& error) {
    if (isLockedError(error.number(), error.description()))
        throw files::SaveError(target, error.description());
    raiseIfCopyUnreadable(copyPath, target);
}

Mended checkCopy(const QString& path, const QString& what, CopyCheck check, const QString& target) {
    try {
        return checkCopyAsItIs(path, what, check);
    } catch (const AppError& e) {
        raiseIfCopyAtFault(path, target, e);
        throw;
    }
}

// A failure the source met before the copy began: a read its disk failed as that read (never as
// damage), damage as the source's DamagedDatabase, anything else (a lock another program holds on
// it) as it is.
[[noreturn]] void raiseSourceFault(const AppError& met, const QString& fromPath) {
    const AppError error = unlessUnreadable(met, fromPath);
    if (isDamage(error))
        throw DamagedDatabase(QFileInfo(fromPath).fileName(), {error.description()});
    throw error;
}

// The online backup of fromPath into copyPath, the copy for target. A failure on the source's side
// is the source's: a read its disk failed as that read (never as damage), damage met there as the
// source's DamagedDatabase. One on the copy's side is the copy's.
void backup(const QString& fromPath, const QString& copyPath, const QString& target) {
    Handle source(fromPath, SQLITE_OPEN_READONLY);
    // The source is read before the copy is locked, and stays locked for reading until the handle
    // closes: a lock another program holds on it is met here, as the source's, and a lock the
    // backup meets after this can only be on the copy.
    try {
        source.run("BEGIN");
        source.run("PRAGMA schema_version");
    } catch (const AppError& e) {
        raiseSourceFault(e, fromPath);
    }
    int stepped = SQLITE_DONE;
    int sourceCode = SQLITE_OK;
    try {
        Handle copy(copyPath, SQLITE_OPEN_READWRITE);
        sqlite3_backup* job = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
        if (!job)
            throw copy.errorOf(sqlite3_errcode(copy.get()));
        stepped = sqlite3_backup_step(job, -1);
        const int finished = sqlite3_backup_finish(job);
        sourceCode = sqlite3_errcode(source.get());
        if (stepped == SQLITE_DONE && finished != SQLITE_OK)
            throw copy.errorOf(finished);
        // A copy of a database in WAL mode is in that mode too: opened, it keeps a log and its
        // index beside it, which a read-only check leaves behind and a name of the longest a
        // folder takes leaves no room for. Every database of the program is one file; so is the copy.
        if (stepped == SQLITE_DONE)
            copy.run("PRAGMA journal_mode = DELETE");
    } catch (const AppError& e) {
        raiseIfCopyAtFault(copyPath, target, e);
        throw;
    }
    if (stepped == SQLITE_DONE)
        return;
    // A source that is not a database fails on the source side; report what failed there.
    const AppError error = unlessUnreadable(
        sourceCode != SQLITE_OK ? source.errorOf(sourceCode)
                                : AppError(stepped, QString::fromUtf8(sqlite3_errstr(stepped))),
        fromPath);
    if (sourceCode != SQLITE_OK && isDamage(error))
        throw DamagedDatabase(QFileInfo(fromPath).fileName(), {error.description()});
    if (sourceCode == SQLITE_OK && faultOf(error.number(), error.description()) != Fault::NotRead)
        raiseIfCopyAtFault(copyPath, target, error); // no side named: perhaps the copy's
    throw error;
}

// The source's pages copied as they lie in its file, under a read transaction so that no writer
// can change them meanwhile: a plain file copy, the cheapest consistent one. The bytes are read
// through SQLite's own handle on the file, because opening and closing another descriptor on it
// would drop the locks SQLite holds there; a read the disk fails is told as that (the code of the
// read and the system's reason), never by the connection's "not an error". They are written to the copy's
// file, whose failure (a full disk) is raised with the system's reason, naming the copy's target. False when
// the file keeps committed pages outside itself (WAL mode): then only the online backup makes a whole copy,
// and nothing was written.
bool snapshot(const QString& fromPath, files::PendingFile& copy) {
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
    constexpr qint64 Chunk = 1 << 20;
    // The disk writes the copy out while the rest is read and while the copy is checked.
    constexpr qint64 WriteBackEvery = 16 * Chunk;
    QByteArray buffer(int(Chunk), Qt::Uninitialized);
    const qint64 size = pages * pageSize;
    for (qint64 at = 0; at < size; at += Chunk) {
        if (at > 0 && at % WriteBackEvery == 0)
            copy.startWriteBack();
        const int n = int(std::min(Chunk, size - at));
        // The connection never sees this read: its failure is told by its own code and the
        // system's reason.
        errno = 0;
        const int rc = file->pMethods->xRead(file, buffer.data(), n, at);
        if (rc != SQLITE_OK)
            throw fileStepError(rc, errno, fromPath);
        copy.write(buffer.constData(), n);
    }
    copy.startWriteBack();
    source.run("COMMIT");
    return true;
}

} // namespace

DamagedDatabase::DamagedDatabase(const QString& what, QStringList problems)
    : AppError(
          SQLITE_CORRUPT,
          QStringLiteral("%1 failed its integrity check: %2").arg(what, problems.join(QStringLiteral("; ")))),
      problems_(std::move(problems)) {}

Mended copyDatabase(const QString& fromPath, const QString& toPath, CopyCheck check) {
    // SQLite opens the copy by a path of at most its file system's length, a journal's suffix
    // added: the temporary's name is cut to fit it, so that a copy into a deep folder is made
    // wherever its target's own path is no longer than the system takes.
    files::PendingFile copy(toPath, sqlite3_vfs_find(nullptr)->mxPathname);
    const QString temp = copy.tempPath();
    // A folder too deep for even the shortest of those names: told as that before anything is
    // written, the temporary going with the copy.
    requireOpenablePath(temp);
    // SQLite keeps a journal (or a log and its index) beside the copy while it writes it; a
    // failure can leave it there.
    const auto journal = qScopeGuard([&temp] {
        for (const QLatin1StringView suffix : {"-journal"_L1, "-wal"_L1, "-shm"_L1})
            QFile::remove(temp + suffix);
    });
    // A file from outside goes through the online backup, which reads it page by page as a
    // database; the program's own master can be copied as the file it is.
    const bool copied = check == CopyCheck::Quick && snapshot(fromPath, copy);
    // From here SQLite works on the copy by its name.
    copy.releaseToLibrary();
    if (!copied)
        backup(fromPath, temp, toPath);
    const Mended mended =
        checkCopy(temp, QStringLiteral("The copy of %1").arg(QFileInfo(fromPath).fileName()), check, toPath);
    copy.commit();
    return mended;
}

Mended compactDatabase(const QString& fromPath, const QString& toPath, Connection* through) {
    if (QFileInfo::exists(toPath))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(toPath));
    requireOpenablePath(toPath);
    try {
        {
            std::optional<Handle> own;
            if (!through)
                own.emplace(fromPath, SQLITE_OPEN_READONLY);
            const auto run = [&](const char* sql, const QString& parameter) {
                if (own)
                    return own->run(sql, parameter);
                QStringList rows;
                const Recordset rs = through->query(QString::fromLatin1(sql),
                                                    parameter.isNull() ? Params{} : Params{parameter});
                for (const auto& row : rs.rows())
                    rows << row.value(0).toString();
                return rows;
            };
            try {
                run("VACUUM INTO ?", QFileInfo(toPath).absoluteFilePath());
            } catch (const AppError& e) {
                // VACUUM builds the copy's unique indexes as it goes: rows of the source that
                // break one stop it, as a damaged page does.
                if (!isDamage(e) && !isConstraintFailure(e))
                    throw;
                QStringList findings{e.description()};
                try {
                    if (const QStringList more = run("PRAGMA integrity_check", QString()); !passes(more))
                        findings += more;
                } catch (const AppError&) {
                    // Too damaged to list more.
                }
                throw DamagedDatabase(QFileInfo(fromPath).fileName(), findings);
            }
        }
        const Mended mended =
            checkCopy(toPath, QStringLiteral("The compacted database"), CopyCheck::Full, toPath);
        // VACUUM INTO does not sync what it writes, and a rename is only as safe as the data
        // under the new name.
        if (const int err = files::syncPath(toPath))
            throw fileError(QStringLiteral("Cannot flush"), toPath, err);
        return mended;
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
