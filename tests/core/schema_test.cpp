// The master database as data/master.sql builds it: what it ships with, the column
// orders that readers rely on, the deletions it carries out by itself and the system
// rows it refuses to lose.

#include "core/ProgramSchema.h"
#include "fixtures/TestProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace {

// The tables whose row counts show what a deletion took with it.
constexpr std::array<const char*, 8> kCountedTables = {"Captains", "Clubs",     "Dogs", "Tournys",
                                                       "Teams",    "Divisions", "RS",   "Temprs"};
using Counts = std::array<int, kCountedTables.size()>;

// Runs one count(*) per entry of kCountedTables, so slot i of the result always belongs to
// kCountedTables[i]. Counts{} starts every slot at zero before it is filled. A deletion's whole
// reach can then be checked with one array comparison against kTournamentCounts or a case's
// expected counts.
Counts countRows(db::Connection& c) {
    Counts counts{};
    for (size_t i = 0; i < kCountedTables.size(); ++i)
        counts[i] =
            c.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(kCountedTables[i])).toInt();
    return counts;
}

// Two captains besides the system one: Ann owns clubs "7" and "007", Bob owns "12".
// Two events on consecutive days; the teams cross clubs and captains so each cascade
// has something to take and something to leave.
const char* const kTournament = R"sql(
INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Able'), (3, 'Bob', 'Baker');
INSERT INTO Clubs (clubnum, clubname, capnum)
VALUES ('7', 'Seven Pack', 2), ('007', 'Double Oh', 2), ('12', 'Twelve Paws', 3);
INSERT INTO Dogs (crn, dogname, clubnum)
VALUES ('100001', 'Rex', '7'), ('100002', 'Fly', '007'), ('100003', 'Zip', '12');
INSERT INTO Tournys (eventnum, eventname, clubnum, date)
VALUES ('20240121', 'Day One', '12', '2024-06-01'), ('20240122', 'Day Two', '12', '2024-06-02');
INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, class, dog1, dog2, dog3, dog4)
VALUES ('20240121', '7',   'Alpha',   'A', 20.1, 2, 0, '100001', '999999', '999999', '999999'),
       ('20240121', '007', 'Bravo',   'B', 20.2, 3, 0, '100002', '999999', '999999', '999999'),
       ('20240121', '12',  'Charlie', 'C', 20.3, 2, 1, '100003', '999999', '999999', '999999'),
       ('20240121', '12',  'Delta',   'D', 20.4, 3, 1, '999999', '999999', '999999', '999999'),
       ('20240122', '12',  'Echo',    'E', 20.5, 1, 0, '100003', '999999', '999999', '999999');
INSERT INTO Divisions (eventnum, divisionnum, class, rr) VALUES ('20240121', 1, 0, 1), ('20240122', 1, 0, 1);
INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)
VALUES ('20240121', 1, 0, 1, 'Seven Pack ~ Alpha', 'Double Oh ~ Bravo'),
       ('20240122', 1, 0, 1, 'Twelve Paws ~ Echo', 'Seed 2');
INSERT INTO Temprs (eventnum, racenum, class, divisionnum, teamleft, teamright, ring)
VALUES ('20240122', 1, 1, 1, 'Twelve Paws ~ Charlie', 'Twelve Paws ~ Delta', 1);
)sql";

//                                  Captains Clubs Dogs Tournys Teams Divisions RS Temprs
constexpr Counts kTournamentCounts = {3, 4, 4, 2, 5, 2, 2, 1};

// A fresh program folder with its master database open.
class SchemaTest : public ::testing::Test {
protected:
    // Every test starts on its own newly made master, so rows added by one test never reach
    // another.
    void SetUp() override { reopen(); }

    // Starts over on a new database, for tables of cases that each need their own.
    void reopen() {
        // The connection is closed before the assignment below releases the previous folder, so
        // the old database file is not held open while that folder goes away.
        conn_.close();
        folder_ = std::make_unique<TestProgramFolder>();
        conn_.open(folder_->masterPath());
    }

    // executeScript runs all the statements of kTournament in turn. Afterwards the counts are
    // kTournamentCounts: the system captain, club and dog each add one to the rows the script
    // inserts.
    void addTournament() { conn_.executeScript(QString::fromUtf8(kTournament)); }

    // Returns the first column of the first row as text. Every lookup in the tests below can then
    // compare against a plain string, numbers and counts included.
    QString text(const QString& sql, const db::Params& params = {}) {
        return conn_.scalar(sql, params).toString();
    }

    // Yields the AppError that execute throws, or nullopt when the statement went through. Only
    // AppError is caught; any other exception leaves the test and fails it.
    std::optional<AppError> errorOf(const QString& sql, const db::Params& params = {}) {
        try {
            conn_.execute(sql, params);
        } catch (const AppError& e) {
            return e;
        }
        return std::nullopt;
    }

    std::unique_ptr<TestProgramFolder> folder_;
    db::Connection conn_;
};

// The ESCAPE clause makes the underscore literal, so only tables whose names really begin with
// "sqlite_" are left out. The internal tables SQLite keeps for itself (such as sqlite_sequence)
// would otherwise join the list and break the comparison.
TEST_F(SchemaTest, ShipsItsTablesVersionAndSystemRows) {
    const db::Recordset tables =
        conn_.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                   "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList names;
    for (const auto& row : tables.rows())
        names << row[0].toString();
    EXPECT_EQ(names, (QStringList{"Autonamedata", "Captains", "Clubs", "Divisions", "Dogs", "RS",
                                  "RaceBaseline", "RaceBatches", "RaceCarry", "RaceIds", "RaceSuccession",
                                  "Teams", "TempTeams", "Temprs", "Tournys", "VersionTable", "rslayout"}));

    // The same version string that CheckVersion is expected to return in the start-up tests.
    EXPECT_EQ(text(QStringLiteral("SELECT dbVersion FROM VersionTable WHERE ID = 1")), QStringLiteral("3.1"));

    EXPECT_EQ(text(QStringLiteral("SELECT capfname || '|' || caplname FROM Captains WHERE capnum = 1")),
              QStringLiteral("System Generated|System Generated"));
    EXPECT_EQ(text(QStringLiteral("SELECT capnum FROM Clubs WHERE clubnum = '000'")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("SELECT clubnum FROM Dogs WHERE crn = '999999'")), QStringLiteral("000"));
    // The database ships with only the three system rows: captain 1, club "000" owned by it, and
    // dog "999999" in that club.
    EXPECT_EQ(countRows(conn_), (Counts{1, 1, 1, 0, 0, 0, 0, 0}));

    // The templates ship with the database (their checks are the schedule's); TempTeams is scratch.
    EXPECT_GT(conn_.scalar(QStringLiteral("SELECT count(*) FROM rslayout")).toInt(), 0);
    EXPECT_EQ(conn_.scalar(QStringLiteral("SELECT count(*) FROM TempTeams")).toInt(), 0);
}

// Walks the rows as the query returns them with no ORDER BY. rec and moveNext advance together, so
// row n must carry RecNum n.
TEST_F(SchemaTest, AutonameRowsComeInRecordOrderWithAUsableDefault) {
    db::Recordset rs = conn_.query(QStringLiteral("SELECT * FROM Autonamedata"));
    // Stops here rather than letting the loop move past the end of a shorter recordset.
    ASSERT_EQ(rs.recordCount(), 3);
    for (int rec = 1; rec <= 3; ++rec, rs.moveNext()) {
        SCOPED_TRACE(rec);
        EXPECT_EQ(rs.value(0).toInt(), rec);
        for (int pos = 1; pos <= 6; ++pos)
            EXPECT_FALSE(rs.value(pos).isNull()) << "position " << pos;
        // Only records 1 and 2 must hold a non-zero Field1; record 3 is checked just for having no
        // null fields.
        if (rec <= 2) {
            EXPECT_NE(rs.value(2).toInt(), 0) << "field 1 of a pattern";
        }
    }
}

TEST_F(SchemaTest, ColumnsStandWhereThePositionalReadersLookForThem) {
    const struct {
        const char* table;
        QStringList columns;
    } cases[] = {
        // dog1..dog6 at positions 4 to 9; the rest is read by name.
        {"Teams",
         {"teamnum", "eventnum", "clubnum", "teamname", "dog1", "dog2", "dog3", "dog4", "dog5", "dog6",
          "teamalias", "seedtime", "capnum", "class", "divisionnum"}},
        {"Divisions",
         {"eventnum", "divisionnum", "class", "rr", "elim", "cons", "rrnum", "elimnum", "ring", "bo"}},
        {"rslayout", {"ftype", "numteams", "roworder", "leftentry", "rightentry"}},
        {"Autonamedata", {"RecNum", "SavePath", "Field1", "Field2", "Field3", "Field4", "Delimiter"}},
        {"TempTeams", {"eventnum", "teamnum", "teamname", "seedtime", "clubnum", "divisionnum", "class"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const db::Recordset rs =
            conn_.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                        {QString::fromLatin1(c.table)});
        QStringList names;
        for (const auto& row : rs.rows())
            names << row[0].toString();
        EXPECT_EQ(names, c.columns);
    }
}

// Worked case: deleting captain 2 (Ann) removes clubs 7 and 007, dogs Rex and Fly, teams Alpha and
// Bravo through their clubs and Charlie through capnum. That leaves Teams at 2 of 5. RS keeps both
// rows, because it names teams as text such as "Seven Pack ~ Alpha", not by key.
TEST_F(SchemaTest, DeletingAParentTakesExactlyItsDependants) {
    const struct {
        const char* what;
        const char* sql;
        Counts expected; // Captains Clubs Dogs Tournys Teams Divisions RS Temprs
    } cases[] = {
        // Clubs 7 and 007 with their dogs and teams (Alpha, Bravo), and Charlie, whom Ann leads.
        {"a captain", "DELETE FROM Captains WHERE capnum = 2", {2, 2, 2, 2, 2, 2, 2, 1}},
        // Charlie, Delta, Echo and dog Zip; the events it hosted stay.
        {"a club", "DELETE FROM Clubs WHERE clubnum = '12'", {3, 3, 3, 2, 2, 2, 2, 1}},
        {"club 7, not 007", "DELETE FROM Clubs WHERE clubnum = '7'", {3, 3, 3, 2, 4, 2, 2, 1}},
        {"an event", "DELETE FROM Tournys WHERE eventnum = '20240121'", {3, 4, 4, 1, 1, 1, 1, 1}},
        // The next day also takes the races carried over to it.
        {"the next day", "DELETE FROM Tournys WHERE eventnum = '20240122'", {3, 4, 4, 1, 4, 1, 1, 0}},
        {"a dog", "DELETE FROM Dogs WHERE crn = '100003'", {3, 4, 3, 2, 5, 2, 2, 1}},
        {"a team", "DELETE FROM Teams WHERE teamname = 'Alpha'", {3, 4, 4, 2, 4, 2, 2, 1}},
        // Divisions are rewritten at every save; the saved races must survive that.
        {"an event's divisions",
         "DELETE FROM Divisions WHERE eventnum = '20240121'",
         {3, 4, 4, 2, 5, 1, 2, 1}},
    };
    // Each case reopens and reloads the tournament, so one deletion's losses never carry into the
    // next case's counts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        addTournament();
        // The reload is checked first, so a failure here points at the fixture rather than at the
        // deletion.
        ASSERT_EQ(countRows(conn_), kTournamentCounts);
        conn_.execute(QString::fromLatin1(c.sql));
        EXPECT_EQ(countRows(conn_), c.expected);
    }
}

// Team dog slots and an event's host club are plain text without foreign keys. Deleting dog 100003
// leaves Echo's dog1 as it was. Deleting club 12 keeps event 20240121 with its clubnum, although
// Charlie, Delta and Echo go with the club.
TEST_F(SchemaTest, RostersAndHostsAreNotTiedToTheRowsTheyName) {
    addTournament();
    conn_.execute(QStringLiteral("DELETE FROM Dogs WHERE crn = ?"), {QStringLiteral("100003")});
    EXPECT_EQ(text(QStringLiteral("SELECT dog1 FROM Teams WHERE teamname = ?"), {QStringLiteral("Echo")}),
              QStringLiteral("100003"));

    conn_.execute(QStringLiteral("DELETE FROM Clubs WHERE clubnum = ?"), {QStringLiteral("12")});
    EXPECT_EQ(
        text(QStringLiteral("SELECT clubnum FROM Tournys WHERE eventnum = ?"), {QStringLiteral("20240121")}),
        QStringLiteral("12"));
}

// Each case must fail with the system rows' own message. The two setup cases move dog 999999 into
// club 7, so the delete reaches the system dog only by cascade: one step from club 7, two steps
// from captain 2.
TEST_F(SchemaTest, SystemRowsSurviveEveryWayOfDeletingThem) {
    const struct {
        const char* what;
        const char* setup; // run before the attempt, may be empty
        const char* sql;
    } cases[] = {
        {"captain 1", "", "DELETE FROM Captains WHERE capnum = 1"},
        {"every captain", "", "DELETE FROM Captains"},
        {"club 000", "", "DELETE FROM Clubs WHERE clubnum = '000'"},
        {"every club", "", "DELETE FROM Clubs"},
        {"dog 999999", "", "DELETE FROM Dogs WHERE crn = '999999'"},
        {"every dog", "", "DELETE FROM Dogs"},
        // The system dog parked in an ordinary club must stop that club's deletion...
        {"the system dog's club", "UPDATE Dogs SET clubnum = '7' WHERE crn = '999999'",
         "DELETE FROM Clubs WHERE clubnum = '7'"},
        // ...and the deletion of that club's owner, two cascades away.
        {"the system dog's club's owner", "UPDATE Dogs SET clubnum = '7' WHERE crn = '999999'",
         "DELETE FROM Captains WHERE capnum = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        addTournament();
        // The empty setup string marks a case with nothing to run first.
        if (*c.setup)
            conn_.execute(QString::fromLatin1(c.setup));

        const auto error = errorOf(QString::fromLatin1(c.sql));
        ASSERT_TRUE(error.has_value());
        // what() is streamed only so that a failing case shows the full error.
        EXPECT_TRUE(error->description().contains(QStringLiteral("cannot be deleted"))) << error->what();

        // The whole statement is undone, cascades included.
        EXPECT_EQ(countRows(conn_), kTournamentCounts);
        // One count per system row added together: 3 means captain 1, club 000 and dog 999999 are
        // all still present.
        EXPECT_EQ(conn_
                      .scalar(QStringLiteral("SELECT (SELECT count(*) FROM Captains WHERE capnum = 1)"
                                             " + (SELECT count(*) FROM Clubs WHERE clubnum = '000')"
                                             " + (SELECT count(*) FROM Dogs WHERE crn = '999999')"))
                      .toInt(),
                  3);
    }
}

// The captain with a lower-case name is added for the sorting case at the end. Under a
// case-sensitive order, "alice" would sort after "System Generated" instead of first.
TEST_F(SchemaTest, LookupsIgnoreCaseButKeysKeepTheirDigits) {
    addTournament();
    // capnum is left out, so the new captain takes the next number the table hands out.
    conn_.execute(QStringLiteral("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                  {QStringLiteral("alice"), QStringLiteral("zed")});

    const struct {
        const char* sql;
        db::Params params;
        const char* expected;
    } cases[] = {
        {"SELECT clubname FROM Clubs WHERE clubnum = ?", {"7"}, "Seven Pack"},
        {"SELECT clubname FROM Clubs WHERE clubnum = ?", {"007"}, "Double Oh"},
        {"SELECT count(*) FROM Clubs WHERE clubnum = ?", {"07"}, "0"},
        {"SELECT clubnum FROM Clubs WHERE clubname = ?", {"SEVEN pack"}, "7"},
        {"SELECT capnum FROM Captains WHERE capfname = ? AND caplname = ?", {"ANN", "able"}, "2"},
        {"SELECT capnum FROM Captains WHERE caplname LIKE ? AND capnum <> 1", {"%AK%"}, "3"},
        {"SELECT crn FROM Dogs WHERE dogname = ?", {"zIP"}, "100003"},
        {"SELECT teamname FROM Teams WHERE eventnum = ? AND teamalias = ?", {"20240121", "c"}, "Charlie"},
        {"SELECT count(*) FROM RS WHERE teamleft = ? OR teamright = ?",
         {"seven pack ~ alpha", "seven pack ~ alpha"},
         "1"},
        // Small and capital letters sort together.
        {"SELECT group_concat(capfname, ',') FROM (SELECT capfname FROM Captains ORDER BY capfname)",
         {},
         "alice,Ann,Bob,System Generated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(text(QString::fromLatin1(c.sql), c.params), QString::fromLatin1(c.expected));
    }
}

// Every insert must fail. The cases share one database without reopening, and the count check
// after each confirms that a refused row leaves every table as kTournament built it. Examples:
// 'ALPHA' clashes with Alpha in the same event regardless of case, and 2023-02-29 is refused
// because 2023 is not a leap year.
TEST_F(SchemaTest, RefusesRowsThatBreakTheTablesRules) {
    addTournament();
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"a second club 7", "INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('7', 'Again', 3)"},
        {"a club without an owner",
         "INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('55', 'Stray', 99)"},
        {"a dog of no club", "INSERT INTO Dogs (crn, clubnum) VALUES ('100009', '55')"},
        {"a team of no event", "INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                               "('20249999', '7', 'Foxtrot', 2, 0)"},
        {"a team of no club", "INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                              "('20240121', '55', 'Foxtrot', 2, 0)"},
        {"the same team in other letters", "INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) "
                                           "VALUES ('20240121', '7', 'ALPHA', 2, 0)"},
        {"a team in no class", "INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                               "('20240121', '7', 'Golf', 2, 4)"},
        {"a flag stored as -1",
         "INSERT INTO Tournys (eventnum, date, multidiv) VALUES ('20240123', '2024-06-03', -1)"},
        {"a date in another shape", "INSERT INTO Tournys (eventnum, date) VALUES ('20240123', '06/03/2024')"},
        {"a day that does not exist",
         "INSERT INTO Tournys (eventnum, date) VALUES ('20240123', '2023-02-29')"},
        {"a second division of the same number",
         "INSERT INTO Divisions (eventnum, divisionnum, class) VALUES ('20240121', 1, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<AppError> error = errorOf(QString::fromLatin1(c.sql));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(countRows(conn_), kTournamentCounts);
        // The error reporters know each of these rules as the program's own.
        EXPECT_EQ(db::faultOf(error->number(), error->description()), db::Fault::Constraint);
        EXPECT_TRUE(dbmaint::isProgramConstraint(error->number(), error->description()))
            << error->description().toStdString();
    }
}

// A master changed by another program may carry rules of the kinds the schema has, on columns,
// tables or words it lacks: none of them is taken for one of the program's own. Every rule of
// the schema itself, the system rows' triggers included, is.
TEST_F(SchemaTest, RulesAMasterHasBesidesTheSchemaAreToldFromItsOwn) {
    addTournament();
    const struct {
        const char* what;
        const char* change; // what another program did to the master
        const char* sql;    // the write it refuses
        bool programs;
    } cases[] = {
        {"the system club's trigger", "", "DELETE FROM Clubs WHERE clubnum = '000'", true},
        {"the system dog's trigger", "", "DELETE FROM Dogs WHERE crn = '999999'", true},
        {"a captain's number twice", "", "INSERT INTO Captains (capnum) VALUES (2)", true},
        {"a column more, not null",
         "PRAGMA foreign_keys = OFF; CREATE TABLE Dogs2 (crn TEXT NOT NULL PRIMARY KEY, dogname TEXT, "
         "dogbreed TEXT, dogjumpheight TEXT, handlername TEXT, clubnum TEXT NOT NULL, tattoo TEXT NOT NULL); "
         "INSERT INTO Dogs2 SELECT *, '' FROM Dogs; DROP TABLE Dogs; ALTER TABLE Dogs2 RENAME TO Dogs; "
         "PRAGMA foreign_keys = ON;",
         "INSERT INTO Dogs (crn, clubnum) VALUES ('100009', '7')", false},
        {"a column of the schema made not null",
         "PRAGMA foreign_keys = OFF; CREATE TABLE Dogs2 (crn TEXT NOT NULL PRIMARY KEY, dogname TEXT NOT "
         "NULL, "
         "dogbreed TEXT, dogjumpheight TEXT, handlername TEXT, clubnum TEXT NOT NULL); "
         "INSERT INTO Dogs2 SELECT * FROM Dogs; DROP TABLE Dogs; ALTER TABLE Dogs2 RENAME TO Dogs; "
         "PRAGMA foreign_keys = ON;",
         "INSERT INTO Dogs (crn, clubnum) VALUES ('100009', '7')", false},
        {"club names unique", "CREATE UNIQUE INDEX Clubs_name ON Clubs (clubname)",
         "INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('55', 'Seven Pack', 3)", false},
        {"a unique index on an expression", "CREATE UNIQUE INDEX Dogs_name ON Dogs (lower(dogname))",
         "INSERT INTO Dogs (crn, dogname, clubnum) VALUES ('100009', 'REX', '7')", false},
        {"a check of another program",
         "CREATE TABLE Notes (id INTEGER PRIMARY KEY, body TEXT CHECK (length(body) < 5))",
         "INSERT INTO Notes (body) VALUES ('far too long')", false},
        {"a trigger of another program",
         "CREATE TRIGGER Dogs_league BEFORE INSERT ON Dogs BEGIN SELECT RAISE(ABORT, 'Not here.'); END",
         "INSERT INTO Dogs (crn, clubnum) VALUES ('100009', '7')", false},
        {"a strict table", "CREATE TABLE Tally (n INTEGER) STRICT", "INSERT INTO Tally VALUES ('many')",
         false},
    };
    // Each case reopens so one program's change to the master never reaches the next case. A
    // "change" that rebuilds Dogs switches foreign keys off around the drop and rename and back on
    // afterwards. The rebuilt table then either adds a NOT NULL column unknown to the schema or
    // tightens dogname, a column of the schema; neither rule counts as one of the program's own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        addTournament();
        // The empty change string marks a case run on the master as the schema built it.
        if (*c.change)
            conn_.executeScript(QString::fromLatin1(c.change));
        const std::optional<AppError> error = errorOf(QString::fromLatin1(c.sql));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(db::faultOf(error->number(), error->description()), db::Fault::Constraint);
        EXPECT_EQ(dbmaint::isProgramConstraint(error->number(), error->description()), c.programs)
            << error->description().toStdString();
    }
}

// Only the key and date are given for the event, and dog1 to dog4 for the team, so every other
// value read back comes from the schema's defaults.
TEST_F(SchemaTest, NewRowsGetTheDefaultsTheirReadersNeed) {
    addTournament();
    conn_.execute(QStringLiteral("INSERT INTO Tournys (eventnum, date) VALUES (?, ?)"),
                  {QStringLiteral("20240123"), QStringLiteral("2024-06-03")});
    conn_.execute(
        QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class, dog1, dog2, dog3, "
                       "dog4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("20240123"), QStringLiteral("7"), QStringLiteral("Hotel"), 2, 0,
         QStringLiteral("100001"), QStringLiteral("999999"), QStringLiteral("999999"),
         QStringLiteral("999999")});

    const db::Params event{QStringLiteral("20240123")};
    // The thirteen flags are concatenated in this order: regdiv and numrings default to 1, and the
    // other eleven to 0, giving "1100000000000".
    EXPECT_EQ(text(QStringLiteral(
                       "SELECT regdiv || numrings || numregdiv || nummultidiv || numopendiv || numvetsdiv"
                       " || multidiv || multioverboth || multifirst || multilast || nomix || SepBooks"
                       " || BlankSheets FROM Tournys WHERE eventnum = ?"),
                   event),
              QStringLiteral("1100000000000"));
    const db::Recordset team = conn_.query(QStringLiteral("SELECT * FROM Teams WHERE eventnum = ?"), event);
    ASSERT_EQ(team.recordCount(), 1);
    EXPECT_EQ(team.value(QStringLiteral("divisionnum")).toInt(), 0);
    // Positions 8 and 9 are dog5 and dog6 in the column order the positional-readers test pins
    // down.
    EXPECT_TRUE(team.value(8).isNull()) << "dog5 stays without a value";
    EXPECT_TRUE(team.value(9).isNull()) << "dog6 stays without a value";
}

// Worked case: captains 1 to 3 exist, so Cy first gets 4. A plain integer key would hand out
// max+1, which is 4 again once 4 is deleted. The test requires a number above 4, so a deleted
// number is never reused.
TEST_F(SchemaTest, NumbersOfDeletedCaptainsAndTeamsAreNeverHandedOutAgain) {
    addTournament();
    const struct {
        const char* insert;
        const char* key;
        const char* table;
    } cases[] = {
        {"INSERT INTO Captains (capfname, caplname) VALUES ('Cy', 'Cole')", "capnum", "Captains"},
        {"INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES ('20240121', '7', 'India', "
         "2, 0)",
         "teamnum", "Teams"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Right after the insert, the largest key is the new row's key, since keys only grow.
        const QString largest =
            QStringLiteral("SELECT max(%1) FROM %2").arg(QLatin1String(c.key), QLatin1String(c.table));
        conn_.execute(QString::fromLatin1(c.insert));
        const int first = conn_.scalar(largest).toInt();
        conn_.execute(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.key)),
            {first});
        conn_.execute(QString::fromLatin1(c.insert));
        EXPECT_GT(conn_.scalar(largest).toInt(), first);
    }
}

TEST_F(SchemaTest, TemplateRowsReadBackInRowOrderWithoutAnOrderingClause) {
    // The shipped templates are removed so that only the four rows below can come back.
    conn_.execute(QStringLiteral("DELETE FROM rslayout"));
    conn_.execute(QStringLiteral(
        "INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES "
        "(2, 3, 3, 'w1', 'W2'), (2, 3, 1, '1', '2'), (0, 3, 1, '1', '3'), (2, 3, 2, 'l1', '3')"));
    // The query has no ORDER BY, yet the rows come back sorted by roworder (1, 2, 3), not in the
    // order inserted (3, 1, 2).
    db::Recordset rs =
        conn_.query(QStringLiteral("SELECT * FROM rslayout WHERE ftype = ? AND numteams = ?"), {2, 3});
    QStringList entries;
    for (; !rs.eof(); rs.moveNext())
        entries << rs.text(3) + QLatin1Char('/') + rs.text(4);
    // Letter case is kept: "w" is a winner, "W" a loser.
    EXPECT_EQ(entries, (QStringList{"1/2", "l1/3", "w1/W2"}));

    // Stored in that order too, not in the order the rows were added.
    EXPECT_EQ(
        text(QStringLiteral("SELECT group_concat(ftype || ':' || roworder || leftentry, ',') FROM rslayout")),
        QStringLiteral("0:11,2:11,2:2l1,2:3w1"));
}

// Temprs keeps insertion order. The class-1 row from kTournament comes first, before the class-0
// rows added here, although sorting by class would put them ahead of it.
TEST_F(SchemaTest, CarriedRacesReadBackInTheOrderTheyWereStored) {
    addTournament();
    // A later split of a lower class's division lands after the race already carried.
    conn_.execute(QStringLiteral("INSERT INTO Temprs (eventnum, racenum, class, divisionnum, ring) VALUES "
                                 "('20240122', 1, 0, 2, 1), ('20240122', 2, 0, 2, 1)"));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(class || divisionnum || ':' || racenum, ',') FROM "
                                  "(SELECT * FROM Temprs WHERE eventnum = ?)"),
                   {QStringLiteral("20240122")}),
              QStringLiteral("11:1,02:1,02:2"));
}

} // namespace
