#include "platform/db/Cursor.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Scratch {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("t.hxd"));
    db::Connection conn;
    Scratch() {
        db::createDatabase(
            path,
            QStringLiteral("CREATE TABLE p(id TEXT PRIMARY KEY COLLATE NOCASE, name TEXT COLLATE NOCASE);"
                           "CREATE TABLE c(id INTEGER PRIMARY KEY, pid TEXT REFERENCES p(id) ON DELETE "
                           "CASCADE, n REAL, d TEXT);"));
        conn.open(path);
    }
};

TEST(Database, OpeningNeverCreatesAFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("master.hxd"));
    db::Connection conn;
    EXPECT_THROW(conn.open(missing), AppError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(conn.isOpen());
}

TEST(Database, ATextFileIsNotADatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.hxd"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, just some text that is long enough to fill a header page\n");
    f.close();
    db::Connection conn;
    try {
        conn.open(path);
        FAIL() << "opened a text file";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 26); // SQLITE_NOTADB
        EXPECT_FALSE(e.description().isEmpty());
    }
}

TEST(Database, ForeignKeysAreOnAndJournalIsDelete) {
    Scratch s;
    EXPECT_EQ(s.conn.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(s.conn.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES (?, ?)"),
                   {QStringLiteral("007"), QStringLiteral("Bond")});
    s.conn.execute(QStringLiteral("INSERT INTO c(pid) VALUES (?)"), {QStringLiteral("007")});
    EXPECT_THROW(s.conn.execute(QStringLiteral("INSERT INTO c(pid) VALUES (?)"), {QStringLiteral("7")}),
                 AppError);
    s.conn.execute(QStringLiteral("DELETE FROM p WHERE id = ?"), {QStringLiteral("007")});
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM c")).toInt(), 0);
}

TEST(Database, ParametersAreBoundNeverPasted) {
    Scratch s;
    const QString hostile = QStringLiteral("x'); DROP TABLE p; --");
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES (?, ?)"), {QStringLiteral("1"), hostile});
    EXPECT_EQ(
        s.conn.scalar(QStringLiteral("SELECT name FROM p WHERE id = ?"), {QStringLiteral("1")}).toString(),
        hostile);
    EXPECT_THROW(s.conn.execute(QStringLiteral("INSERT INTO p VALUES (?, ?)"), {QStringLiteral("2")}),
                 AppError);
}

TEST(Database, RecordsetReadsByNameAndPosition) {
    Scratch s;
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('a', 'Alpha'), ('b', NULL)"));
    db::Recordset rs = s.conn.query(QStringLiteral("SELECT id, name FROM p ORDER BY id"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text(QStringLiteral("NAME")), QStringLiteral("Alpha"));
    EXPECT_EQ(rs.text(0), QStringLiteral("a"));
    rs.moveNext();
    EXPECT_TRUE(rs.isNull(QStringLiteral("name")));
    EXPECT_EQ(rs.text(1), QString());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value(0), AppError);
    rs.moveFirst();
    EXPECT_THROW(rs.value(QStringLiteral("nosuch")), AppError);
    EXPECT_THROW(rs.value(5), AppError);
}

TEST(Database, ValuesKeepTheirTypes) {
    Scratch s;
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('k', 'n')"));
    s.conn.execute(QStringLiteral("INSERT INTO c(pid, n, d) VALUES (?, ?, ?)"),
                   {QStringLiteral("k"), 23.45, QDate(2026, 3, 7)});
    db::Recordset rs = s.conn.query(QStringLiteral("SELECT n, d FROM c"));
    EXPECT_DOUBLE_EQ(rs.value(0).toDouble(), 23.45);
    EXPECT_EQ(rs.text(1), QStringLiteral("2026-03-07"));
}

TEST(Database, TextComparisonsIgnoreCase) {
    Scratch s;
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('abc', 'Flyers')"));
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT id FROM p WHERE name = ?"), {QStringLiteral("FLYERS")})
                  .toString(),
              QStringLiteral("abc"));
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
    Scratch s;
    try {
        db::Transaction t(s.conn);
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('a', 'A')"));
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('A', 'dup')")); // same key, case ignored
        t.commit();
    } catch (const AppError&) {
    }
    EXPECT_FALSE(s.conn.inTransaction());
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 0);

    {
        db::Transaction t(s.conn);
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('a', 'A')"));
        t.commit();
    }
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 1);
}

TEST(Database, CreateRefusesAnExistingFile) {
    Scratch s;
    EXPECT_THROW(db::createDatabase(s.path, QStringLiteral("CREATE TABLE z(a);")), AppError);
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'z'")).toInt(),
              0);
}

TEST(Database, LikePatternsEscapeWildcards) {
    Scratch s;
    s.conn.execute(QStringLiteral(
        "INSERT INTO p VALUES ('1', '50% off'), ('2', '50 dogs'), ('3', 'a_b'), ('4', 'axb')"));
    auto count = [&](const QString& typed) {
        return s.conn
            .scalar(QStringLiteral("SELECT count(*) FROM p WHERE name LIKE ? ESCAPE '\\'"),
                    {QStringLiteral("%") + db::escapeLike(typed) + QStringLiteral("%")})
            .toInt();
    };
    EXPECT_EQ(count(QStringLiteral("50%")), 1);
    EXPECT_EQ(count(QStringLiteral("a_b")), 1);
    EXPECT_EQ(count(QString()), 4);
}

// Statements are kept prepared between calls; what they read and write must not notice.
TEST(Database, KeptStatementsReadFreshValuesAndLetGoOfTheFile) {
    Scratch s;
    const QString insert = QStringLiteral("INSERT INTO p VALUES (?, ?)");
    const QString byId = QStringLiteral("SELECT name FROM p WHERE id = ?");
    for (int i = 0; i < 3; ++i)
        s.conn.execute(insert, {QString::number(i), QStringLiteral("n%1").arg(i)});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.conn.scalar(byId, {QString::number(i)}).toString(), QStringLiteral("n%1").arg(i));
    // A failed run leaves the statement fit for the next.
    EXPECT_THROW(s.conn.execute(insert, {QStringLiteral("1"), QStringLiteral("again")}), AppError);
    s.conn.execute(insert, {QStringLiteral("9"), QStringLiteral("nine")});
    EXPECT_EQ(s.conn.scalar(byId, {QStringLiteral("9")}).toString(), QStringLiteral("nine"));
    // A parameter count that does not fit is refused every time, not just the first.
    EXPECT_THROW(s.conn.scalar(byId), AppError);
    EXPECT_THROW(s.conn.scalar(byId), AppError);

    // No kept statement holds a lock: another connection can write at once.
    db::Connection other;
    other.open(s.path);
    other.execute(QStringLiteral("UPDATE p SET name = 'changed' WHERE id = '0'"));
    EXPECT_EQ(s.conn.scalar(byId, {QStringLiteral("0")}).toString(), QStringLiteral("changed"));

    // A changed table is read as it now is.
    s.conn.executeScript(QStringLiteral("ALTER TABLE p ADD COLUMN extra TEXT DEFAULT 'x';"));
    const db::Recordset all =
        s.conn.query(QStringLiteral("SELECT * FROM p WHERE id = ?"), {QStringLiteral("0")});
    EXPECT_EQ(all.columns(),
              (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("extra")}));

    // More texts than are kept: the oldest go, every statement still runs.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    EXPECT_EQ(s.conn.scalar(byId, {QStringLiteral("9")}).toString(), QStringLiteral("nine"));

    // Reopened on another file, a text of the same words reads that file.
    QTemporaryDir dir;
    const QString second = dir.filePath(QStringLiteral("second.hxd"));
    db::createDatabase(
        second, QStringLiteral("CREATE TABLE p(id TEXT, name TEXT); INSERT INTO p VALUES ('9', 'other');"));
    s.conn.open(second);
    EXPECT_EQ(s.conn.scalar(byId, {QStringLiteral("9")}).toString(), QStringLiteral("other"));
}

TEST(Database, ReadTransactionSeesOneStateAndKeepsWhatIsWritten) {
    Scratch s;
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('1', 'one')"));
    {
        const db::ReadTransaction reads(s.conn);
        EXPECT_TRUE(s.conn.inTransaction());
        EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 1);
        // From the first read on, the other connection cannot write while the reads go on,
        // so they do not see half of a change.
        db::Connection other;
        other.open(s.path);
        other.executeScript(QStringLiteral("PRAGMA busy_timeout = 0;"));
        EXPECT_THROW(other.execute(QStringLiteral("DELETE FROM p")), AppError);
        EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 1);
        // A write made inside is kept.
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('2', 'two')"));
    }
    EXPECT_FALSE(s.conn.inTransaction());
    db::Connection other;
    other.open(s.path);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 2);

    // Inside a transaction already begun it leaves that transaction alone.
    {
        db::Transaction tx(s.conn);
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('3', 'three')"));
        { const db::ReadTransaction reads(s.conn); }
        EXPECT_TRUE(s.conn.inTransaction());
    } // rolled back
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 2);
}

// Left by an exception (a step of the job failed), the reads' transaction rolls back and lets the
// file go; the saves made meanwhile were committed on their own and stay.
TEST(Database, ReadTransactionLeftByAnExceptionRollsBack) {
    Scratch s;
    try {
        const db::ReadTransaction reads(s.conn);
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('1', 'saved meanwhile')"));
        s.conn.executeScript(QStringLiteral("INSERT INTO p VALUES ('2', 'saved by a script');"));
        throw std::runtime_error("a step of the job failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(s.conn.inTransaction());
    EXPECT_FALSE(s.conn.inReadTransaction());
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT group_concat(id) FROM p")).toString(),
              QStringLiteral("1,2"));
    db::Connection other;
    other.open(s.path);
    other.executeScript(QStringLiteral("PRAGMA busy_timeout = 0;"));
    EXPECT_EQ(other.execute(QStringLiteral("INSERT INTO p VALUES ('5', 'five')")), 1);
}

// A window that saves while a job reads (a Transaction, or one statement) does so at once, in the
// file before the reads end, and the reads go on after it; a Transaction not committed changes
// nothing.
TEST(Database, AWriteInsideAReadTransactionIsCommittedAtOnce) {
    Scratch s;
    db::Connection other;
    other.open(s.path);
    const auto inFile = [&other] { return other.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(); };
    {
        const db::ReadTransaction reads(s.conn);
        EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 0);
        {
            db::Transaction tx(s.conn);
            s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('1', 'one')"));
            tx.commit();
        }
        EXPECT_EQ(inFile(), 1);
        s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('2', 'two')"));
        EXPECT_EQ(inFile(), 2);
        {
            db::Transaction tx(s.conn);
            s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('3', 'three')"));
        } // rolled back
        EXPECT_EQ(inFile(), 2);
        // The reads go on in a transaction of their own, which still keeps writers out.
        EXPECT_TRUE(s.conn.inReadTransaction());
        EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 2);
        EXPECT_TRUE(s.conn.inTransaction());
        other.executeScript(QStringLiteral("PRAGMA busy_timeout = 0;"));
        EXPECT_THROW(other.execute(QStringLiteral("DELETE FROM p")), AppError);
        // One inside it does nothing, and leaves the outer one in charge.
        { const db::ReadTransaction inner(s.conn); }
        EXPECT_TRUE(s.conn.inReadTransaction());
    }
    EXPECT_FALSE(s.conn.inReadTransaction());
    EXPECT_FALSE(s.conn.inTransaction());
    EXPECT_EQ(inFile(), 2);
}

// Every road a write can take through the connection behaves alike inside a ReadTransaction: the
// write is in the file at once, another program sees it, the reads go on after it (and see it),
// and a failure of the job afterwards undoes none of it.
TEST(Database, EveryWriteInsideAReadTransactionIsCommittedAtOnce) {
    struct Road {
        const char* name;
        std::function<void(db::Connection&, const QString& id)> write;
    };
    const Road roads[] = {
        {"execute",
         [](db::Connection& c, const QString& id) {
             c.execute(QStringLiteral("INSERT INTO p VALUES (?, 'execute')"), {id});
         }},
        {"query of a writing statement",
         [](db::Connection& c, const QString& id) {
             c.query(QStringLiteral("INSERT INTO p VALUES (?, 'query') RETURNING id"), {id});
         }},
        {"executeScript",
         [](db::Connection& c, const QString& id) {
             c.executeScript(QStringLiteral("INSERT INTO p VALUES ('%1', 'script');").arg(id));
         }},
        {"a script with its own transaction",
         [](db::Connection& c, const QString& id) {
             c.executeScript(QStringLiteral("BEGIN; INSERT INTO p VALUES ('%1', 'script'); COMMIT;").arg(id));
         }},
        {"Cursor::execute",
         [](db::Connection& c, const QString& id) {
             db::Cursor insert(c, QStringLiteral("INSERT INTO p VALUES (?, 'cursor')"));
             EXPECT_EQ(insert.execute({id}), 1);
         }},
        {"Cursor stepped by next()",
         [](db::Connection& c, const QString& id) {
             db::Cursor insert(c, QStringLiteral("INSERT INTO p VALUES (?, 'cursor') RETURNING id"));
             insert.run({id});
             ASSERT_TRUE(insert.next());
             EXPECT_EQ(insert.text(0), id);
             EXPECT_FALSE(insert.next());
         }},
        {"Transaction",
         [](db::Connection& c, const QString& id) {
             db::Transaction tx(c);
             c.execute(QStringLiteral("INSERT INTO p VALUES (?, 'transaction')"), {id});
             tx.commit();
         }},
    };
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Scratch s;
        db::Connection other;
        other.open(s.path);
        other.executeScript(QStringLiteral("PRAGMA busy_timeout = 0;"));
        const QString id = QString::number(++n);
        try {
            const db::ReadTransaction reads(s.conn);
            EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 0);
            road.write(s.conn, id);
            EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 1);
            // The reads go on in a transaction of their own, which keeps writers out again.
            EXPECT_TRUE(s.conn.inReadTransaction());
            EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 1);
            EXPECT_TRUE(s.conn.inTransaction());
            EXPECT_THROW(other.execute(QStringLiteral("DELETE FROM p")), AppError);
            throw std::runtime_error("a step of the job failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(s.conn.inTransaction());
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT group_concat(id) FROM p")).toString(), id);
    }
}

// A write that fails inside a ReadTransaction is raised with SQLite's own words, and the reads
// go on.
TEST(Database, AFailedCursorWriteInsideAReadTransactionIsToldAndTheReadsGoOn) {
    Scratch s;
    s.conn.execute(QStringLiteral("INSERT INTO p VALUES ('1', 'one')"));
    const db::ReadTransaction reads(s.conn);
    db::Cursor insert(s.conn, QStringLiteral("INSERT INTO p VALUES (?, 'again')"));
    try {
        insert.execute({QStringLiteral("1")});
        ADD_FAILURE() << "a second row of the same key was written";
    } catch (const AppError& e) {
        EXPECT_TRUE(db::isConstraintFailure(e));
        EXPECT_TRUE(e.description().contains(QStringLiteral("UNIQUE"))) << e.description().toStdString();
    }
    EXPECT_TRUE(s.conn.inReadTransaction());
    EXPECT_TRUE(s.conn.inTransaction());
    EXPECT_EQ(s.conn.scalar(QStringLiteral("SELECT count(*) FROM p")).toInt(), 1);
}

TEST(Database, ClosedConnectionRaises) {
    db::Connection conn;
    EXPECT_THROW(conn.query(QStringLiteral("SELECT 1")), AppError);
}

} // namespace
