#include "platform/db/Copy.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(DbCopy, ACopyIsCheckedQuicklyOrInFull) {
    Folder f;
    skewAnIndex(f.source);
    const QString target = f.file("copy.hxd");
    db::copyDatabase(f.source, target, db::CopyCheck::Quick);
    EXPECT_EQ(rowsIn(target), 3);
    QFile::remove(target);
    EXPECT_THROW(db::copyDatabase(f.source, target, db::CopyCheck::Full), AppError);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(f.entries(), QStringList{QStringLiteral("source.hxd")});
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
