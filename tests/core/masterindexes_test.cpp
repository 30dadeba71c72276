/*
 * Checks that the race table's indexes RS_left and RS_right are added back to a master that lacks
 * them, leaving its version unchanged. It also checks that a master opened read-only goes on
 * working without them, and that reading a team's races takes one query planned through both
 * indexes. OldMaster builds a master with the build's schema, keeps the text of both indexes, then
 * drops them. The plan test records the reader's statements with an SQLite trace callback, then
 * asks SQLite for the plan of the one that reads RS.
 */
#include "TestProgramFolder.h"
#include "core/DatabaseRules.h"
#include "timesheets/SheetDataRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// Event number written into Tournys and RS and passed to the reader; the rows and the read only
// need to agree on it.
const QString Event = u"20300101"_s;

// Reads the stored CREATE INDEX text of the named index from the schema table; an index that is
// absent is expected to come back as an empty string.
QString indexSql(db::Connection& conn, const QString& name) {
    return conn.scalar(u"SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?"_s, {name})
        .toString();
}

// A master made before the race indexes: the build's schema without them.
struct OldMaster {
    QTemporaryDir dir;
    QString path = dir.filePath(u"master.hxd"_s);
    db::Connection conn;
    QString leftSql, rightSql; // as data/master.sql writes them
    OldMaster() {
        TestProgramFolder::makeDatabase(path);
        conn.open(path);
        // The index text is captured before the drop, so later comparisons are against exactly
        // what the build's schema writes.
        leftSql = indexSql(conn, u"RS_left"_s);
        rightSql = indexSql(conn, u"RS_right"_s);
        conn.executeScript(u"DROP INDEX RS_left; DROP INDEX RS_right;"_s);
    }
};

TEST(MasterIndexes, AnOldMasterGetsTheRaceIndexesAndKeepsItsVersion) {
    OldMaster old;
    // Without this guard an index missing from the build's schema would read empty both before and
    // after, and the comparisons below would pass with nothing checked.
    ASSERT_FALSE(old.leftSql.isEmpty());
    ASSERT_FALSE(old.rightSql.isEmpty());
    const QVariant version = old.conn.scalar(u"SELECT dbVersion FROM VersionTable WHERE ID = 1"_s);
    dbmaint::addMissingSchema(old.conn);
    dbmaint::addMissingSchema(old.conn); // a second time changes nothing
    // simplified() collapses runs of whitespace, so the recreated index only has to match the
    // original in content, not in layout.
    EXPECT_EQ(indexSql(old.conn, u"RS_left"_s).simplified(), old.leftSql.simplified());
    EXPECT_EQ(indexSql(old.conn, u"RS_right"_s).simplified(), old.rightSql.simplified());
    EXPECT_EQ(old.conn.scalar(u"SELECT dbVersion FROM VersionTable WHERE ID = 1"_s), version);
    EXPECT_TRUE(db::passesIntegrityCheck(old.conn));
    EXPECT_TRUE(db::hasColumns(old.conn, dbmaint::programTables()));
}

TEST(MasterIndexes, AMasterThatCannotTakeThemWorksOnWithout) {
    OldMaster old;
    // Reopened read-only, creating an index must fail; the test expects no exception, no index,
    // and RS still readable afterwards.
    old.conn.openReadOnly(old.path);
    EXPECT_NO_THROW(dbmaint::addMissingSchema(old.conn));
    EXPECT_TRUE(indexSql(old.conn, u"RS_left"_s).isEmpty());
    EXPECT_EQ(old.conn.scalar(u"SELECT count(*) FROM RS"_s).toInt(), 0);
}

// Trace callback for SQLITE_TRACE_STMT, where the third argument is the prepared statement;
// context is the QStringList given to sqlite3_trace_v2, and sqlite3_sql returns the statement's
// original text.
int traceStatement(unsigned, void* context, void* statement, void*) {
    static_cast<QStringList*>(context)->append(
        QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    return 0;
}

// The plan SQLite makes for a statement, one detail per line.
QStringList planOf(db::Connection& conn, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    // The UTF-8 array is nul-terminated, which the length of -1 passed to sqlite3_prepare_v2
    // relies on.
    const QByteArray text = (u"EXPLAIN QUERY PLAN "_s + sql).toUtf8();
    if (sqlite3_prepare_v2(conn.handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {u"cannot prepare: "_s + sql};
    QStringList plan;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return plan;
}

// A team's races are found through its race name, not by walking every race of its event:
// the reading of a sheet's races must not grow with the size of the event.
TEST(MasterIndexes, ATeamsRacesAreFoundByItsRaceName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"master.hxd"_s);
    TestProgramFolder::makeDatabase(path);
    db::Connection conn;
    conn.open(path);
    conn.execute(u"INSERT INTO Tournys (eventnum, eventname, date) VALUES (?, 'Big', '2030-01-01')"_s,
                 {Event});
    // Team k is on the left when r % 40 == k and on the right when (r + 7) % 40 == k; for Team 3
    // that is r % 40 == 3 or 36, ten races each among 1..400, so 20 races.
    for (int r = 1; r <= 400; ++r)
        conn.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                     "VALUES (?, ?, 0, 1, ?, ?)"_s,
                     {Event, r, u"Club ~ Team %1"_s.arg(r % 40), u"Club ~ Team %1"_s.arg((r + 7) % 40)});

    QStringList statements;
    // Tracing is on only around the read, so the list holds the reader's statements and not the
    // inserts or the plan query.
    sqlite3_trace_v2(conn.handle(), SQLITE_TRACE_STMT, traceStatement, &statements);
    const auto races =
        timesheets::readTeamRaces(conn, Event, QString(timesheets::NoNextDayEvent), 0, 1, u"Club ~ Team 3"_s);
    sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr);
    EXPECT_EQ(races.size(), 20u);
    // One read of the races (beside the look at which columns the master has).
    const QStringList reads = statements.filter(u"FROM RS"_s);
    ASSERT_EQ(reads.size(), 1) << statements.join(u'\n').toStdString();

    const QString plan = planOf(conn, reads.front()).join(u'\n');
    EXPECT_TRUE(plan.contains(u"RS_left"_s)) << plan.toStdString();
    EXPECT_TRUE(plan.contains(u"RS_right"_s)) << plan.toStdString();
    EXPECT_FALSE(plan.contains(u"RS_event"_s)) << plan.toStdString();
}

} // namespace
