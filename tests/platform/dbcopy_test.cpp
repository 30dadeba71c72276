#include "DatabaseRows.h"
#include "FullDisk.h"
#include "LongNames.h"
#include "platform/db/Copy.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/system/SavedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void makeHourOld(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

int rowsIn(const QString& path) {
    db::Connection conn;
    conn.open(path);
    return conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt();
}

struct Folder {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source.hxd"));

    explicit Folder(int rows = 3) {
        db::createDatabase(source, QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"));
        db::Connection conn;
        conn.open(source);
        db::Transaction tx(conn);
        for (int i = 0; i < rows; ++i)
            conn.execute(QStringLiteral("INSERT INTO t(name) VALUES (?)"), {QString(200, QLatin1Char('x'))});
        tx.commit();
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST(DbCopy, CopyIsAWholeDatabaseAndReplacesTheTarget) {
    Folder f;
    const QString target = f.file("copy.hxb");
    writeText(target, "an older file in the way");
    db::Connection open; // the source stays open meanwhile, as the master file does
    open.open(f.source);

    db::copyDatabase(f.source, target);

    EXPECT_EQ(rowsIn(target), 3);
    EXPECT_EQ(f.entries(), QStringList({QStringLiteral("copy.hxb"), QStringLiteral("source.hxd")}));
}

TEST(DbCopy, AFailedCopyLeavesTheTargetWholeAndNoLitter) {
    struct Case {
        const char* name;
        const char* source;
        QByteArray sourceContent; // empty: no such file
    };
    const Case cases[] = {
        {"missing source", "missing.hxb", {}},
        {"text source", "notes.hxb",
         QByteArray("plain text, no database here at all, not even close\n").repeated(20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const QString source = f.file(c.source);
        if (!c.sourceContent.isEmpty())
            writeText(source, c.sourceContent);
        const QByteArray before = bytesOf(f.source);

        EXPECT_THROW(db::copyDatabase(source, f.source), AppError);

        EXPECT_EQ(bytesOf(f.source), before);
        EXPECT_EQ(QFileInfo::exists(source), !c.sourceContent.isEmpty());
        EXPECT_EQ(f.entries().size(), c.sourceContent.isEmpty() ? 1 : 2);
    }
}

// The program's own copy (a backup) that cannot be written fails as a save does: with the
// system's reason, naming the file it was for, not its temporary; the target stays as it was.
TEST(DbCopy, ACopyThatCannotBeWrittenSaysWhyNamingItsTarget) {
    Folder f(400);
    const QString target = f.file("copy.hxb");
    writeText(target, "an older file in the way");
    try {
        const FileSizeLimit limit(16 * 1024);
        db::copyDatabase(f.source, target, db::CopyCheck::Quick);
        ADD_FAILURE() << "copied past the file-size limit";
    } catch (const files::SaveError& e) {
        EXPECT_EQ(e.number(), ErrNo::NotSaved);
        EXPECT_EQ(e.path(), target);
        EXPECT_EQ(e.why(), QStringLiteral("File too large"));
    }
    EXPECT_EQ(bytesOf(target), QByteArray("an older file in the way"));
    EXPECT_EQ(f.entries(), QStringList({QStringLiteral("copy.hxb"), QStringLiteral("source.hxd")}));
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Hidden | QDir::Files).size(), 2);
}

// Another program holding a file a copy works on: a lock the copy raises is its source's (for the
// caller to tell as that file's), never its own copy's, which is the target not saved, with
// SQLite's words; the target stays as it was. Both ways of copying and checking.
TEST(DbCopy, ALockIsTheSourcesAndTheCopysOwnIsTheTargetNotSaved) {
    for (const db::CopyCheck check : {db::CopyCheck::Quick, db::CopyCheck::Full}) {
        for (const bool sourceHeld : {true, false}) {
            SCOPED_TRACE(std::string(check == db::CopyCheck::Quick ? "quick" : "full") +
                         (sourceHeld ? ", the source held" : ", the copy held"));
            Folder f;
            const QString target = f.file("copy.hxb");
            writeText(target, "an older file in the way");
            try {
                DatabaseLock source;
                std::optional<LockedWhenOpened> copy;
                if (sourceHeld)
                    source.lock(f.source);
                else
                    copy.emplace("copy.hxb", 1); // the copy under its temporary name
                db::copyDatabase(f.source, target, check);
                ADD_FAILURE() << "copied a file another program holds";
            } catch (const files::SaveError& e) {
                EXPECT_FALSE(sourceHeld) << e.description().toStdString();
                EXPECT_EQ(e.path(), target);
                EXPECT_EQ(e.why(), QStringLiteral("database is locked"));
            } catch (const AppError& e) {
                EXPECT_TRUE(sourceHeld) << e.description().toStdString();
                EXPECT_TRUE(db::isLockedError(e.number(), e.description())) << e.description().toStdString();
            }
            EXPECT_EQ(bytesOf(target), QByteArray("an older file in the way"));
            EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Hidden | QDir::Files),
                      QStringList({QStringLiteral("copy.hxb"), QStringLiteral("source.hxd")}));
            EXPECT_EQ(rowsIn(f.source), 3);
        }
    }
}

// A file whose index no longer matches its table: every page and record is well formed, so the
// quick check passes it; only the full check, comparing each index with its table, finds it.
void skewAnIndex(const QString& path) {
    db::Connection conn;
    conn.open(path);
    conn.executeScript(QStringLiteral("CREATE INDEX t_name ON t(name); UPDATE t SET name = 'b' WHERE id = 1;"
                                      "UPDATE t SET name = 'a' WHERE id = 2; PRAGMA writable_schema = ON;"
                                      "UPDATE sqlite_schema SET sql = 'CREATE INDEX t_name ON t(name DESC)' "
                                      "WHERE name = 't_name';"));
}

// Damage only the full check finds: the quick one passes the copy; the full one rebuilds its
// indexes from its tables and checks again, and refuses it as damaged when that is not enough.
TEST(DbCopy, ACopyIsCheckedQuicklyOrInFullRebuildingItsIndexes) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool mendable;
    };
    const Case cases[] = {
        {"index of another order", skewAnIndex, true},
        {"row missing from an index",
         [](const QString& path) {
             {
                 db::Connection conn;
                 conn.open(path);
                 conn.execute(QStringLiteral("CREATE INDEX t_name ON t(name)"));
             }
             writeBehindIndex(path, QStringLiteral("t_name"), [](db::Connection& conn) {
                 conn.execute(QStringLiteral("INSERT INTO t(name) VALUES ('behind')"));
             });
         },
         true},
        {"rows that break a unique index",
         [](const QString& path) {
             {
                 db::Connection conn;
                 conn.open(path);
                 conn.executeScript(QStringLiteral("CREATE TABLE u(k TEXT); CREATE UNIQUE INDEX u_k ON u(k);"
                                                   "INSERT INTO u VALUES ('one');"));
             }
             writeBehindIndex(path, QStringLiteral("u_k"), [](db::Connection& conn) {
                 conn.execute(QStringLiteral("INSERT INTO u VALUES ('one')"));
             });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        c.spoil(f.source);
        ASSERT_EQ(quickCheckOf(f.source), QStringLiteral("ok"));
        ASSERT_NE(integrityCheckOf(f.source), QStringLiteral("ok"));
        const QByteArray source = bytesOf(f.source);
        const QString target = f.file("copy.hxd");

        EXPECT_EQ(db::copyDatabase(f.source, target, db::CopyCheck::Quick), db::Mended::Nothing);
        EXPECT_EQ(rowsIn(target), rowsIn(f.source));
        QFile::remove(target);

        if (c.mendable) {
            EXPECT_EQ(db::copyDatabase(f.source, target, db::CopyCheck::Full), db::Mended::Indexes);
            EXPECT_EQ(integrityCheckOf(target), QStringLiteral("ok"));
            EXPECT_EQ(rowsIn(target), rowsIn(f.source));
        } else {
            try {
                db::copyDatabase(f.source, target, db::CopyCheck::Full);
                ADD_FAILURE() << "copied";
            } catch (const db::DamagedDatabase& e) {
                ASSERT_FALSE(e.problems().isEmpty());
                EXPECT_TRUE(e.problems()[0].contains(QStringLiteral("UNIQUE constraint failed: u.k")))
                    << e.problems()[0].toStdString();
            }
            EXPECT_FALSE(QFile::exists(target));
        }
        EXPECT_EQ(bytesOf(f.source), source);
        QFile::remove(target);
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("source.hxd")});
    }
}

// A backup or restore killed half-way (here by the file-size limit, which ends a process that
// does not ignore it) leaves its copy beside the target; the next copy into that folder clears
// it, and leaves another program's hidden temporary, of the shape ours once had, alone.
TEST(DbCopy, ACopyKilledHalfWayIsClearedByTheNextCopyIntoItsFolder) {
    for (const db::CopyCheck check : {db::CopyCheck::Quick, db::CopyCheck::Full}) {
        SCOPED_TRACE(check == db::CopyCheck::Quick ? "backup" : "restore");
        Folder f(3000);
        const QString foreign = f.file(".copy.hxd.Ab12Cd.tmp");
        writeText(foreign, "another program's");
        makeHourOld(foreign);

        const int status = statusOfLimitedChild(64 * 1024, false, [&] {
            db::copyDatabase(f.source, f.file("copy.hxd"), check);
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;

        const QStringList everything = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList left = everything;
        left.removeAll(QStringLiteral("source.hxd"));
        left.removeAll(QStringLiteral(".copy.hxd.Ab12Cd.tmp"));
        ASSERT_FALSE(left.isEmpty()) << everything.join(u' ').toStdString();
        for (const QString& name : left) {
            EXPECT_TRUE(files::isTemporaryName(name)) << name.toStdString();
            makeHourOld(f.dir.filePath(name));
        }

        db::copyDatabase(f.source, f.file("other.hxd"), check);

        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral(".copy.hxd.Ab12Cd.tmp"), QStringLiteral("other.hxd"),
                               QStringLiteral("source.hxd")}));
    }
}

// The quick copy is of the file's bytes: it must still be the committed database, whatever
// another connection is doing, and whole when committed pages live outside the file (WAL).
TEST(DbCopy, AQuickCopyIsTheCommittedDatabase) {
    Folder f;
    db::Connection writer;
    writer.open(f.source);
    writer.execute(QStringLiteral("BEGIN"));
    writer.execute(QStringLiteral("INSERT INTO t(name) VALUES ('not yet')"));
    const QString target = f.file("copy.hxd");
    db::copyDatabase(f.source, target, db::CopyCheck::Quick);
    EXPECT_EQ(rowsIn(target), 3);
    writer.execute(QStringLiteral("COMMIT"));
    writer.close();

    writer.open(f.source);
    writer.executeScript(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"));
    writer.execute(QStringLiteral("INSERT INTO t(name) VALUES ('in the log')"));
    ASSERT_TRUE(QFile::exists(f.source + QStringLiteral("-wal")));
    db::copyDatabase(f.source, target, db::CopyCheck::Quick);
    EXPECT_EQ(rowsIn(target), 5);
}

// A copy takes every name the folder takes, the copy written and checked beside it under its
// temporary name with SQLite's journal (or write-ahead log) next to that, and is a database of one
// file that opens under its name; a file of such a name is copied from as well, as a restore does.
TEST(DbCopy, ACopyTakesEveryNameTheFolderTakes) {
    const QString names[] = {fixtures::nameOfBytes(224, QStringLiteral("z"), QStringLiteral(".hxb")),
                             fixtures::nameOfBytes(fixtures::LongestName, QStringLiteral("z"), ".hxb"),
                             fixtures::nameOfBytes(fixtures::LongestName, QStringLiteral("é"), ".hxb"),
                             fixtures::nameOfBytes(fixtures::LongestName, QStringLiteral("日"), ".hxb"),
                             fixtures::nameOfBytes(fixtures::LongestName, QStringLiteral("🐕"), ".hxb")};
    for (const bool wal : {false, true})
        for (const db::CopyCheck check : {db::CopyCheck::Quick, db::CopyCheck::Full})
            for (const QString& name : names) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3 bytes of %4")
                                 .arg(wal ? "a source in WAL mode" : "a source of one file",
                                      check == db::CopyCheck::Quick ? "backup" : "restore")
                                 .arg(QFile::encodeName(name).size())
                                 .arg(name.left(1))
                                 .toStdString());
                Folder f;
                // A source in WAL mode with a committed row still in its log, read through the online
                // backup.
                db::Connection writer;
                if (wal) {
                    writer.open(f.source);
                    writer.executeScript(
                        QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"));
                    writer.execute(QStringLiteral("INSERT INTO t(name) VALUES ('in the log')"));
                }
                const int rows = wal ? 4 : 3;
                const QString target = f.dir.filePath(name);

                db::copyDatabase(f.source, target, check);

                EXPECT_EQ(rowsIn(target), rows);
                QStringList beside =
                    QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
                beside = beside.filter(QRegularExpression(QStringLiteral("^(?!source\\.hxd)")));
                EXPECT_EQ(beside.join(u'|').toStdString(), name.toStdString());

                const QString back = f.file("back.hxd");
                db::copyDatabase(target, back, check);
                EXPECT_EQ(rowsIn(back), rows);
            }
}

// SQLite opens a database by a path of at most 512 bytes, journal included: a copy is made into a
// folder whose path is longer than half that, under a name of the longest the folder takes, as
// its temporary file's name is cut to fit.
TEST(DbCopy, ACopyIntoADeepFolderIsMade) {
    for (const db::CopyCheck check : {db::CopyCheck::Quick, db::CopyCheck::Full}) {
        SCOPED_TRACE(check == db::CopyCheck::Quick ? "backup" : "restore");
        Folder f;
        QString deep = f.dir.path();
        while (QFile::encodeName(deep).size() < 380)
            deep += QStringLiteral("/") + QString(60, u'd');
        ASSERT_TRUE(QDir().mkpath(deep));
        const QString target =
            deep + u'/' + fixtures::nameOfBytes(fixtures::LongestName, QStringLiteral("z"), ".hxb");

        db::copyDatabase(f.source, target, check);

        EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(),
                  QFileInfo(target).fileName().toStdString());
        // Read under a second name of the file, short enough for SQLite.
        const QString near = f.file("near.hxb");
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(near).constData()), 0);
        EXPECT_EQ(rowsIn(near), 3);
    }
}

namespace {

// Whether SQLite itself makes and writes a database at path (its journal beside it).
bool sqliteWrites(const QString& path) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    QFile::remove(path);
    return rc == SQLITE_OK;
}

} // namespace

// The longest path SQLite opens a database by is found as SQLite finds it: a database is made and
// written at a path of that many bytes, and not at one a byte longer, nor through a short link to
// a folder that deep (SQLite resolves the links of a path). A database there is refused before
// SQLite is asked, naming the folder, never as "unable to open database file".
TEST(DbPaths, TheLongestPathSqliteOpensIsFound) {
    QTemporaryDir dir;
    const int limit = db::longestDatabasePath();
    ASSERT_GT(limit, 200);
    const QString fits = fixtures::folderOfBytes(dir.path(), limit - 6) + QStringLiteral("/a.hxd");
    const QString past =
        fixtures::folderOfBytes(dir.path() + QStringLiteral("/p"), limit - 5) + QStringLiteral("/a.hxd");
    ASSERT_EQ(QFile::encodeName(fits).size(), limit);
    EXPECT_TRUE(sqliteWrites(fits));
    EXPECT_FALSE(sqliteWrites(past));
    const QString link = dir.filePath(QStringLiteral("near"));
    ASSERT_TRUE(QFile::link(QFileInfo(past).absolutePath(), link));
    EXPECT_FALSE(sqliteWrites(link + QStringLiteral("/a.hxd")));

    db::createDatabase(fits, QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY);"));
    db::Connection conn;
    conn.open(fits);
    conn.execute(QStringLiteral("INSERT INTO t DEFAULT VALUES"));
    conn.close();
    ASSERT_TRUE(QFile::copy(fits, past));
    for (const QString& path : {past, link + QStringLiteral("/a.hxd")}) {
        SCOPED_TRACE(path.toStdString());
        const auto refused = [&](const std::function<void()>& open) {
            try {
                open();
                ADD_FAILURE() << "opened";
            } catch (const db::PathTooLong& e) {
                EXPECT_EQ(e.folder(), QDir::toNativeSeparators(QFileInfo(past).absolutePath()));
                EXPECT_EQ(e.bytes(), limit - 5);
                EXPECT_EQ(e.limit(), limit);
                EXPECT_FALSE(e.description().contains(QStringLiteral("unable to open")));
                EXPECT_EQ(e.number(), ErrNo::NotSaved);
            }
        };
        refused([&] { conn.open(path); });
        refused([&] { conn.openReadOnly(path); });
        refused([&] { conn.openAsItIs(path); });
        refused([&] { db::copyDatabase(path, dir.filePath(QStringLiteral("copy.hxb"))); });
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("copy.hxb"))));
}

// A copy or a compaction into a folder too deep for its database is told as that before anything
// is made: the folder as empty as it was, the source as it was. Into a folder a byte less deep it is
// made. Which depth that is depends on the name the copy is written under first: found here as the
// depth where the copy stops being made, the same for a backup and a restore.
TEST(DbCopy, AFolderTooDeepForTheCopyIsToldAndNothingIsMade) {
    Folder f;
    const QByteArray source = bytesOf(f.source);
    const int limit = db::longestDatabasePath();
    std::optional<int> firstRefused;
    for (int depth = limit - 40; depth <= limit; ++depth) {
        SCOPED_TRACE(depth);
        const QString deep = fixtures::folderOfBytes(f.dir.filePath(QStringLiteral("c%1").arg(depth)), depth);
        const QString target = deep + QStringLiteral("/backup.hxb");
        for (const db::CopyCheck check : {db::CopyCheck::Quick, db::CopyCheck::Full}) {
            try {
                db::copyDatabase(f.source, target, check);
                EXPECT_FALSE(firstRefused.has_value()) << "made deeper than a refused one";
                QFile::remove(target);
            } catch (const db::PathTooLong& e) {
                if (!firstRefused)
                    firstRefused = depth;
                EXPECT_EQ(e.folder(), QDir::toNativeSeparators(deep));
                EXPECT_EQ(e.bytes(), depth);
                EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList());
            }
        }
        try {
            db::compactDatabase(f.source, deep + QStringLiteral("/tempcomp.hxd"));
            EXPECT_LE(depth + int(QByteArray("/tempcomp.hxd").size()), limit);
        } catch (const db::PathTooLong&) {
            EXPECT_GT(depth + int(QByteArray("/tempcomp.hxd").size()), limit);
            EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
        QFile::remove(deep + QStringLiteral("/tempcomp.hxd"));
    }
    ASSERT_TRUE(firstRefused.has_value());
    EXPECT_LT(*firstRefused, limit);
    EXPECT_EQ(bytesOf(f.source), source);
}

TEST(DbCopy, CopyIntoAMissingFolderFails) {
    Folder f;
    EXPECT_THROW(db::copyDatabase(f.source, f.file("no/such/folder/copy.hxb")), AppError);
}

TEST(DbCopy, CompactionShrinksKeepsRowsAndLeavesTheSourceAlone) {
    Folder f(400);
    {
        db::Connection conn;
        conn.open(f.source);
        conn.execute(QStringLiteral("DELETE FROM t WHERE id > 10"));
    }
    const QByteArray before = bytesOf(f.source);
    const QString target = f.file("compact.hxd");

    db::compactDatabase(f.source, target);

    EXPECT_EQ(bytesOf(f.source), before);
    EXPECT_EQ(rowsIn(target), 10);
    EXPECT_LT(QFileInfo(target).size(), before.size() / 4);
    db::Connection conn;
    conn.open(target);
    EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
}

TEST(DbCopy, CompactionRefusesAnExistingTargetAndCleansUpAfterFailure) {
    Folder f;
    const QString target = f.file("compact.hxd");
    writeText(target, "mine");
    EXPECT_THROW(db::compactDatabase(f.source, target), AppError);
    EXPECT_EQ(bytesOf(target), QByteArray("mine"));

    const QString text = f.file("notes.hxd");
    writeText(text, QByteArray("not a database\n").repeated(100));
    const QString out = f.file("out.hxd");
    EXPECT_THROW(db::compactDatabase(text, out), AppError);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(DbCopy, ReplaceKeepsTheTargetsPermissions) {
    Folder f;
    const QString target = f.file("target");
    writeText(target, "old");
    const QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(target, perms);
    const QString next = f.file("next");
    writeText(next, "new");

    db::replaceFile(next, target);

    EXPECT_FALSE(QFileInfo::exists(next));
    EXPECT_EQ(bytesOf(target), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(target) & 0xF0FF, perms & 0xF0FF);
    EXPECT_THROW(db::replaceFile(next, target), AppError);
}

TEST(DbCopy, SameFileSeesThroughLinksAndRelativePaths) {
    Folder f;
    const QString link = f.file("link.hxd");
    ASSERT_TRUE(QFile::link(f.source, link));
    EXPECT_TRUE(db::sameFile(link, f.source));
    EXPECT_TRUE(db::sameFile(f.dir.path() + QStringLiteral("/./source.hxd"), f.source));
    EXPECT_FALSE(db::sameFile(f.file("missing.hxd"), f.source));
    EXPECT_FALSE(db::sameFile(f.file("link.hxd"), f.file("other.hxd")));
}

} // namespace
