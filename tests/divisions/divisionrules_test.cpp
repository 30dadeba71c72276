/*
 * Checks the division rules: code and name conversions, the readiness gates, sizing and rebuilding
 * of the formats table, placements, breakout times, and the save plan with its write to the
 * database. The pure helpers are tested directly. The DivisionsDb fixture opens a fresh program
 * folder on the master connection and adds the host club. Its tests build events and teams through
 * fixtures, then call the divisions functions on conn. Checks that show dialogs run against
 * ScriptedDialogs with queued answers, and the tests assert what was shown and that nothing
 * unexpected appeared.
 */
#include "EventRows.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/DivisionRules.h"
#include "divisions/Readiness.h"
#include "platform/AppError.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <gtest/gtest.h>

using divisions::Counts;
using divisions::DivGate;
using divisions::DivisionRecord;
using divisions::FormatRow;
using divisions::Formats;
using divisions::TeamRow;

namespace {

// Event number shared by the single-event tests; the table-driven tests number their own events so
// that their rows never mix.
const QString Event = QString("20261201");

// Builds a FormatRow in column order code, rr, elim, cons, rrnum, elimnum, ring; every column
// defaults to "0" except ring, which defaults to "1".
FormatRow row(const char* code, const char* rr = "0", const char* elim = "0", const char* cons = "0",
              const char* rrnum = "0", const char* elimnum = "0", const char* ring = "1") {
    return {QString(code),  QString(rr),      QString(elim), QString(cons),
            QString(rrnum), QString(elimnum), QString(ring)};
}

// The free row the rebuild appends: every column is "0", ring included, so it differs from
// row("0"), whose ring is "1".
FormatRow zeroRow() {
    return row("0", "0", "0", "0", "0", "0", "0");
}

// Division counts per class in index order regular, multibreed, open, veterans, matching the
// numregdiv, nummultidiv, numopendiv and numvetsdiv columns; omitted classes get 0.
Counts counts(int r, int m = 0, int o = 0, int v = 0) {
    Counts c;
    c.divisions = {r, m, o, v};
    return c;
}

// Reduces a formats table to its first column, so the sizing tests compare only length, order and
// codes.
QStringList codes(const Formats& f) {
    QStringList out;
    for (const FormatRow& r : f)
        out << r[0];
    return out;
}

// A fresh database with the host club, opened as the program opens it.
class DivisionsDb : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the folder exists before OpenMaster opens the
    // database in it, and conn is bound afterwards to the master connection.
    TestProgramFolder folder;
    OpenMaster open{folder};
    dialogs::ScriptedDialogs script;
    db::Connection& conn = mdlProgCode::MasterConn;

    void SetUp() override { fixtures::addHostClub(conn); }
    // Returns the first value of the query as an int; used both for single-column checks and for
    // count(*) queries.
    int rows(const char* sql) { return conn.scalar(QString(sql)).toInt(); }
};

} // namespace

// ---- Codes and names ----------------------------------------------------------------------

TEST(DivisionCodes, CodesLongNamesAndBack) {
    // A class index maps to its letter (0 is R, 1 is M), followed by the division number with no
    // padding.
    EXPECT_EQ(divisions::divisionCode(0, 2), QString("R2"));
    EXPECT_EQ(divisions::divisionCode(1, 10), QString("M10"));
    EXPECT_EQ(divisions::longDivisionName(1, 2), QString("Multibreed Division 2"));
    EXPECT_EQ(divisions::longDivisionName(3, 12), QString("Veterans Division 12"));
    // codeOfEntry reverses longDivisionName, taking the letter from the class word and the number
    // from the end; an empty entry gives an empty code.
    EXPECT_EQ(divisions::codeOfEntry(QString("Veterans Division 12")), QString("V12"));
    EXPECT_EQ(divisions::codeOfEntry(QString("Open Division 3")), QString("O3"));
    EXPECT_EQ(divisions::codeOfEntry(QString()), QString());
    EXPECT_EQ(divisions::classOfLetter(QLatin1Char('M')), 1);
    // Only the upper-case class letters are known; anything else, including lower case, gives -1.
    EXPECT_EQ(divisions::classOfLetter(QLatin1Char('x')), -1);
    EXPECT_EQ(divisions::divisionOfCode(QString("M10")), 10);
    // A bare letter is division 0, which is how a team with no division yet shows (see readTeams
    // below).
    EXPECT_EQ(divisions::divisionOfCode(QString("R")), 0);
}

TEST(DivisionCodes, NumericValueOfATextIsItsLeadingNumber) {
    // numericValue reads the leading number, decimals included, and gives 0 when there is none;
    // wholeValue keeps only the whole part, so "12ab" is 12.
    EXPECT_EQ(divisions::numericValue(QString("07")), 7);
    EXPECT_EQ(divisions::numericValue(QString("R")), 0);
    EXPECT_EQ(divisions::numericValue(QString("")), 0);
    EXPECT_EQ(divisions::numericValue(QString("19.250")), 19.25);
    EXPECT_EQ(divisions::wholeValue(QString("12ab")), 12);
    // Seeds are written with exactly three decimals, the form readTeams and TeamRow use.
    EXPECT_EQ(divisions::seedText(4.5), QString("4.500"));
    EXPECT_EQ(divisions::seedText(12), QString("12.000"));
}

// ---- Readiness ----------------------------------------------------------------------------

TEST_F(DivisionsDb, DivisionsGateMessagesInTheirOrder) {
    struct Case {
        const char* name;
        std::array<bool, 4> offered;
        std::array<int, 4> teams;
        DivGate gate;
    };
    // The gate reports the first problem in a fixed order: no teams at all, then no regular teams,
    // then no multibreed teams. Only offered regular and multibreed classes are checked, so open
    // and veterans classes without teams still pass. In the second case both classes are empty and
    // only the regular message comes back.
    const Case cases[] = {
        {"no team at all", {true, true, false, false}, {0, 0, 0, 0}, DivGate::NoTeams},
        {"regular and multibreed both empty: only regular",
         {true, true, false, false},
         {0, 0, 1, 0},
         DivGate::NoRegularTeams},
        {"regular with teams, multibreed without",
         {true, true, false, false},
         {2, 0, 0, 0},
         DivGate::NoMultibreedTeams},
        {"multibreed alone without teams",
         {false, true, true, false},
         {0, 0, 1, 0},
         DivGate::NoMultibreedTeams},
        {"open and veterans without teams", {true, false, true, true}, {1, 0, 0, 0}, DivGate::Ready},
        {"every offered class with teams", {true, true, false, false}, {1, 1, 0, 0}, DivGate::Ready},
    };
    // Each case gets its own event number and date (20260001, 20260002, ...), so teams from
    // earlier cases never count toward later ones.
    int n = 0;
    for (const Case& c : cases) {
        const QString eventnum = QString::number(20260000 + ++n);
        fixtures::addEvent(conn, eventnum, QDate(2026, 1, n), c.offered);
        for (int k = 0; k < 4; ++k)
            for (int t = 0; t < c.teams[k]; ++t)
                fixtures::addTeam(conn, eventnum, QString("T%1-%2").arg(k).arg(t), k, 20);
        EXPECT_EQ(divisions::divisionsGate(conn, eventnum), c.gate) << c.name;
    }
}

TEST_F(DivisionsDb, TournyOKForDivShowsOneMessage) {
    fixtures::addEvent(conn, Event, QDate(2026, 12, 1), {true, true, false, false});
    fixtures::addTeam(conn, Event, QString("Open one"), 2, 20);
    // One Ok is queued for the single critical message; the only team is open, so the regular
    // check is the one that fails.
    script.answer(dialogs::Answer::Ok);
    EXPECT_FALSE(divisions::TournyOKForDiv(Event));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QString(msg::divisions::NoRegularTeams));
    EXPECT_EQ(script.shown()[0].icon, dialogs::Icon::Critical);
    EXPECT_TRUE(script.unexpected().isEmpty());
}

TEST_F(DivisionsDb, ScheduleReadinessByClass) {
    struct Case {
        const char* name;
        std::array<bool, 4> offered;
        std::array<int, 4> counts;
        std::array<int, 4> divisionRows;
        std::array<int, 4> teams;
        bool ready;
    };
    // For each offered class, counts sets the event's division count, divisionRows inserts
    // Divisions rows numbered from 1, and teams adds teams without a division. The cases pass only
    // when every offered class has a nonzero count, exactly that many rows and at least one team.
    // Where the teams sit does not matter: teams still in division 0 pass. Classes that are not
    // offered are never checked, so an event offering none is ready.
    const Case cases[] = {
        {"no class offered", {false, false, false, false}, {}, {}, {}, true},
        {"teams all still in division 0, rows as counted",
         {true, false, false, false},
         {2, 0, 0, 0},
         {2, 0, 0, 0},
         {3, 0, 0, 0},
         true},
        {"count 0 and no rows", {true, false, false, false}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, false},
        {"rows but no teams", {true, false, false, false}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"more rows than the count",
         {true, false, false, false},
         {1, 0, 0, 0},
         {2, 0, 0, 0},
         {1, 0, 0, 0},
         false},
        {"multibreed fails while open passes",
         {true, true, true, false},
         {1, 1, 1, 0},
         {1, 0, 1, 0},
         {1, 1, 1, 0},
         false},
        {"a later class fails", {true, true, false, true}, {1, 1, 0, 1}, {1, 1, 0, 0}, {1, 1, 0, 1}, false},
        {"every class set up", {true, true, true, true}, {1, 2, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString eventnum = QString::number(20260100 + ++n);
        fixtures::addEvent(conn, eventnum, QDate(2026, 2, n), c.offered);
        // The counts are written directly, bypassing the save, so that mismatches between count
        // and rows can be set up.
        conn.execute(
            QString("UPDATE Tournys SET numregdiv = ?, nummultidiv = ?, numopendiv = ?, numvetsdiv = ? "
                    "WHERE eventnum = ?"),
            {c.counts[0], c.counts[1], c.counts[2], c.counts[3], eventnum});
        for (int k = 0; k < 4; ++k) {
            for (int d = 1; d <= c.divisionRows[k]; ++d)
                conn.execute(QString("INSERT INTO Divisions (eventnum, divisionnum, class) VALUES (?, ?, ?)"),
                             {eventnum, d, k});
            for (int t = 0; t < c.teams[k]; ++t)
                fixtures::addTeam(conn, eventnum, QString("T%1-%2").arg(k).arg(t), k, 20);
        }
        EXPECT_EQ(divisions::scheduleReady(conn, eventnum), c.ready) << c.name;
    }
}

TEST_F(DivisionsDb, ADatabaseErrorIsNeverReady) {
    fixtures::addEvent(conn, Event, QDate(2026, 12, 1));
    fixtures::addTeam(conn, Event, QString("Rockets"), 0, 20);
    conn.execute(QString("UPDATE Tournys SET numregdiv = 1 WHERE eventnum = ?"), {Event});
    conn.execute(QString("INSERT INTO Divisions (eventnum, divisionnum, class) VALUES (?, 1, 0)"), {Event});
    // Establishes that the event is ready before the tables are broken, so the False answers below
    // come from the errors alone.
    ASSERT_TRUE(divisions::scheduleReady(conn, Event));

    // Renaming the table and a column makes the queries behind both checks fail at run time.
    conn.execute(QString("ALTER TABLE Divisions RENAME TO DivisionsGone"));
    conn.execute(QString("ALTER TABLE Tournys RENAME COLUMN multidiv TO multidivgone"));
    // Each check reports the error as minor (answered No: no log) and answers False.
    script.answer(dialogs::Answer::No).answer(dialogs::Answer::No);
    EXPECT_FALSE(divisions::TournyOKForRS(Event));
    EXPECT_FALSE(divisions::TournyOKForDiv(Event));
    EXPECT_TRUE(script.unexpected().isEmpty());
    // Exactly one dialog per check: each error is reported once and nothing else is shown.
    EXPECT_EQ(script.shown().size(), 2);
    // A missing event is an error too, not a ready one.
    EXPECT_THROW(divisions::scheduleReady(conn, QString("99999999")), AppError);
}

// ---- The formats table --------------------------------------------------------------------

TEST(FormatsTable, SizedAtEventLoad) {
    // Record fields run class, division, rr, elim, cons, rrnum, elimnum, ring, then the breakout
    // time, as the later field checks show.
    const DivisionRecord r1{0, 1, 1, 0, 0, 2, 0, 1, 0};
    const DivisionRecord r2{0, 2, 0, 1, 0, 0, 1, 2, 18};
    const DivisionRecord m1{1, 1, 0, 0, 0, 0, 0, 1, 0};
    struct Case {
        const char* name;
        QVector<DivisionRecord> saved;
        int total;
        QStringList codes;
    };
    // Saved rows come first, in their saved order and with their codes, and blank rows fill out
    // the rest. With nothing saved, a total of 0 gives one blank row and a total of 5 gives six.
    // Three saved with a total of 3 gives exactly three rows; with a total of 4 it gives five.
    const Case cases[] = {
        {"nothing saved, counts 0", {}, 0, {QString("")}},
        {"nothing saved, counts 3 and 2",
         {},
         5,
         {QString(""), QString(""), QString(""), QString(""), QString(""), QString("")}},
        {"three saved, counts 2 and 1", {r1, r2, m1}, 3, {QString("R1"), QString("R2"), QString("M1")}},
        {"three saved, counts 2 and 2",
         {r1, r2, m1},
         4,
         {QString("R1"), QString("R2"), QString("M1"), QString(""), QString("")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(divisions::loadedFormats(c.saved, c.total)), c.codes) << c.name;
    // Record values become text columns: r1 has rr 1 and rrnum 2 and keeps ring 1; r2 turns on
    // elim with elimnum 1 and ring 2.
    const Formats f = divisions::loadedFormats({r1, r2}, 2);
    EXPECT_EQ(f[0], row("R1", "1", "0", "0", "2", "0", "1"));
    EXPECT_EQ(f[1], row("R2", "0", "1", "0", "0", "1", "2"));
}

TEST(FormatsTable, RebuiltWhenACountChanges) {
    const FormatRow r1 = row("R1", "1", "1", "1", "2", "1", "2");
    const FormatRow r2 = row("R2", "1");
    const FormatRow r5 = row("R5", "0", "1");
    const FormatRow r11 = row("R11", "1", "0", "0", "3");
    const FormatRow o1 = row("O1", "0", "1", "0", "0", "1");
    const FormatRow m2 = row("M2", "1");
    struct Case {
        const char* name;
        Formats before;
        Counts after;
        Formats expected;
    };
    // The result has one row per division across all classes. Rows whose division still exists
    // under the new counts are kept in their original order, zeroRow fills the remainder, and
    // blank or free rows are never kept in front. Cutting regular from 12 to 10 drops R11 and
    // keeps R2 and R5, plus eight free rows for ten in all. When every count is 0, the result is a
    // single default row rather than an empty table.
    const Case cases[] = {
        {"every count 0", {r1, r2}, counts(0), {FormatRow{}}},
        {"counts up from the window's two empty rows",
         {FormatRow{}, FormatRow{}},
         counts(3),
         {zeroRow(), zeroRow(), zeroRow()}},
        {"regular 2 to 3 keeps both and adds a free row", {r1, r2}, counts(3), {r1, r2, zeroRow()}},
        {"regular 2 to 1, nothing else: the remaining division keeps its format", {r1, r2}, counts(1), {r1}},
        {"open 2 to 1, nothing else", {o1, row("O2")}, counts(0, 0, 1), {o1}},
        {"regular 12 to 10 with R2, R5 and R11 set",
         {r2, r11, r5},
         counts(10),
         {r2, r5, zeroRow(), zeroRow(), zeroRow(), zeroRow(), zeroRow(), zeroRow(), zeroRow(), zeroRow()}},
        {"a free row standing first never pushes a division out",
         {zeroRow(), r1, m2},
         counts(1, 2),
         {r1, m2, zeroRow()}},
        {"other classes' rows stay", {m2, r2, o1}, counts(1, 2, 1), {m2, o1, zeroRow(), zeroRow()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(divisions::rebuildFormats(c.before, c.after), c.expected) << c.name;
}

TEST(FormatsTable, RowOfADivision) {
    const Formats f{row("R1"), row("R0"), FormatRow{}, row("M1")};
    // A row carrying the exact code wins. Otherwise the first free row is taken: R0 only for a
    // regular division, a blank row for any class. With neither, the result is empty.
    EXPECT_EQ(divisions::formatRowFor(f, QString("M1")), 3);
    EXPECT_EQ(divisions::formatRowFor(f, QString("R2")), 1); // "R0" is free for a regular division
    EXPECT_EQ(divisions::formatRowFor(f, QString("M2")), 2); // but not for a multibreed one
    EXPECT_EQ(divisions::formatRowFor({row("R1")}, QString("R2")), std::nullopt);
}

// ---- Placements, breakout times and the save plan -----------------------------------------

TEST(Placements, RemovedDivisionsByTheirHighestTeam) {
    // Codes without a number, R0 and empty codes count as division 0; a class with no codes at all
    // also gives 0.
    const QStringList c{QString("R2"),  QString("R11"), QString("R"),
                        QString("M12"), QString(""),    QString("R0")};
    EXPECT_EQ(divisions::highestDivision(c, QLatin1Char('R')), 11);
    EXPECT_EQ(divisions::highestDivision(c, QLatin1Char('O')), 0);
    // A code of the given letter whose number exceeds the new count loses its number and becomes
    // unplaced. Codes within the count, of another class, or empty are returned unchanged.
    EXPECT_EQ(divisions::codeAfterCountFell(QString("R11"), QLatin1Char('R'), 10), QString("R"));
    EXPECT_EQ(divisions::codeAfterCountFell(QString("R2"), QLatin1Char('R'), 10), QString("R2"));
    EXPECT_EQ(divisions::codeAfterCountFell(QString("M12"), QLatin1Char('R'), 10), QString("M12"));
    EXPECT_EQ(divisions::codeAfterCountFell(QString(""), QLatin1Char('R'), 0), QString(""));
}

TEST(Placements, BreakoutTimes) {
    // TeamRow columns are code, seed text, team name and team number.
    const QVector<TeamRow> rows{{QString("R1"), QString("19.000"), QString("A"), QString("1")},
                                {QString("R2"), QString("20.500"), QString("B"), QString("2")},
                                {QString("R2"), QString("19.250"), QString("C"), QString("3")},
                                {QString("R10"), QString("22.000"), QString("D"), QString("4")},
                                {QString("M2"), QString("18.000"), QString("E"), QString("5")}};
    // Division 1 always starts at 0, even with no teams. Any other division starts one below its
    // lowest seed: R2 has 20.500 and 19.250, giving 18.25, and R10 with 22.000 gives 21. A
    // division other than 1 with no teams gives -1.
    EXPECT_EQ(divisions::breakoutTime(QString("R1"), rows), 0);
    EXPECT_EQ(divisions::breakoutTime(QString("M1"), rows), 0); // division 1 even without teams
    EXPECT_EQ(divisions::breakoutTime(QString("R2"), rows), 18.25);
    EXPECT_EQ(divisions::breakoutTime(QString("R10"), rows), 21);
    EXPECT_EQ(divisions::breakoutTime(QString("R3"), rows), -1);
    // Teams are found by team number; with a code given, the row must also be in that division, so
    // team 3, which is in R2, is not found under R1.
    EXPECT_EQ(divisions::rowOfTeam(rows, QString("3")), 2);
    EXPECT_EQ(divisions::rowOfTeam(rows, QString("3"), QString("R1")), -1);
}

TEST(SavePlan, FormatsAreMadeConsistent) {
    struct Case {
        const char* name;
        FormatRow row;
        int rings;
        DivisionRecord expected;
    };
    // divisionRecord makes the flags consistent. Without elimination, cons and elimnum are
    // cleared. Without round robin, rrnum is cleared. A ring that is blank, 0 or above the event's
    // ring count becomes 1. Class and division come from the code, and the last argument becomes
    // the breakout time.
    const Case cases[] = {
        {"round robin triple, elimination double, seeded, ring 2 of 2",
         row("R2", "1", "1", "1", "2", "1", "2"),
         2,
         {0, 2, 1, 1, 1, 2, 1, 2, 5}},
        {"seeded without elimination",
         row("R2", "1", "0", "1", "3", "1", "2"),
         2,
         {0, 2, 1, 0, 0, 3, 0, 2, 5}},
        {"rounds without round robin",
         row("R2", "0", "1", "0", "2", "1", ""),
         2,
         {0, 2, 0, 1, 0, 0, 1, 1, 5}},
        {"ring 2 of a one-ring event",
         row("R2", "1", "0", "0", "0", "0", "2"),
         1,
         {0, 2, 1, 0, 0, 0, 0, 1, 5}},
        {"no ring chosen of two", row("R2", "1", "0", "0", "0", "0", "0"), 2, {0, 2, 1, 0, 0, 0, 0, 1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(divisions::divisionRecord(QString("R2"), &c.row, c.rings, 5), c.expected) << c.name;
    // With no format row, the record takes its class and division from the code and gets ring 1
    // with every format flag off.
    EXPECT_EQ(divisions::divisionRecord(QString("V3"), nullptr, 2, -1),
              (DivisionRecord{3, 3, 0, 0, 0, 0, 0, 1, -1}));
}

TEST(SavePlan, RefusesTheFirstTeamThatCannotBeSaved) {
    const TeamRow placed{QString("R1"), QString("20.000"), QString("Placed"), QString("1")};
    const TeamRow openLoose{QString("O"), QString("21.000"), QString("Loose Open"), QString("2")};
    const TeamRow vetsLoose{QString("V"), QString("21.000"), QString("Loose Vets"), QString("3")};
    const TeamRow aboveCount{QString("R3"), QString("22.000"), QString("Too High"), QString("4")};
    const QString notAdded = QString(msg::divisions::NotAddedTail);
    // The first unplaced team in list order is named, here the open one before the veterans one.
    EXPECT_EQ(divisions::saveRefusal({placed, openLoose, vetsLoose}, counts(1)),
              QString("The open team Loose Open") + notAdded);
    // An unplaced team is named before one in a division that is gone, wherever it stands.
    EXPECT_EQ(divisions::saveRefusal({aboveCount, vetsLoose}, counts(2)),
              QString("The veterans team Loose Vets") + notAdded);
    EXPECT_EQ(divisions::saveRefusal({placed, aboveCount}, counts(2)),
              QString("The regular team Too High") + QString(msg::divisions::MissingDivisionTail));
    // A team with no code gets no class word in the message.
    EXPECT_EQ(divisions::saveRefusal({TeamRow{}}, counts(1)), QString("The team ") + notAdded);
    // With regular raised to 3, R3 exists, so nothing is refused.
    EXPECT_EQ(divisions::saveRefusal({placed, aboveCount}, counts(3)), std::nullopt);
}

TEST_F(DivisionsDb, SaveWritesEverythingOnceAndAgain) {
    fixtures::addEvent(conn, Event, QDate(2026, 12, 1), {true, true, false, false});
    const qint64 a = fixtures::addTeam(conn, Event, QString("Alpha"), 0, 20);
    const qint64 b = fixtures::addTeam(conn, Event, QString("Beta"), 0, 22.5);
    const qint64 c = fixtures::addTeam(conn, Event, QString("Gamma"), 1, 25);
    divisions::SaveInput in;
    in.eventnum = Event;
    in.teams = {{QString("R1"), QString("20.000"), QString("Alpha"), QString::number(a)},
                {QString("R2"), QString("22.500"), QString("Beta"), QString::number(b)},
                {QString("M1"), QString("25.000"), QString("Gamma"), QString::number(c)}};
    in.counts = counts(2, 1);
    in.rings = 2;
    // Formats are given only for R2 and M1, so R1 is saved with every flag off and ring 1.
    in.divisionCodes = {QString("M1"), QString("R1"), QString("R2")};
    in.formats = {row("R2", "1", "1", "1", "1", "1", "2"), row("M1", "0", "1")};
    const auto plan = divisions::planSave(in);
    ASSERT_TRUE(std::holds_alternative<divisions::SavePlan>(plan));
    // The same plan is applied twice, and both passes must leave the same state, with no
    // duplicated division rows.
    for (int pass = 0; pass < 2; ++pass) {
        divisions::applySave(conn, std::get<divisions::SavePlan>(plan));
        EXPECT_EQ(conn.scalar(QString("SELECT divisionnum FROM Teams WHERE teamnum = ?"), {b}).toInt(), 2);
        // Packs the three counts into one number: 2 regular, 1 multibreed and 2 rings give 2*100 +
        // 1*10 + 2 = 212.
        EXPECT_EQ(rows("SELECT numregdiv * 100 + nummultidiv * 10 + numrings FROM Tournys"), 212);
        QVector<DivisionRecord> saved = divisions::readDivisions(conn, Event);
        // Sorted by class, then division, so the comparison does not depend on the order
        // readDivisions returns.
        std::sort(saved.begin(), saved.end(), [](const DivisionRecord& x, const DivisionRecord& y) {
            return std::pair(x.classCode, x.division) < std::pair(y.classCode, y.division);
        });
        // R2's breakout is Beta's seed 22.5 minus 1, giving 21.5; R1 and M1 get 0 as division 1;
        // M1's format row turns on elim only.
        EXPECT_EQ(saved, (QVector<DivisionRecord>{{0, 1, 0, 0, 0, 0, 0, 1, 0},
                                                  {0, 2, 1, 1, 1, 1, 1, 2, 21.5},
                                                  {1, 1, 0, 1, 0, 0, 0, 1, 0}}));
    }
}

TEST_F(DivisionsDb, SaveFailingAfterTheDeleteChangesNothing) {
    fixtures::addEvent(conn, Event, QDate(2026, 12, 1));
    const qint64 a = fixtures::addTeam(conn, Event, QString("Alpha"), 0, 20, 1);
    conn.execute(QString("UPDATE Tournys SET numregdiv = 1 WHERE eventnum = ?"), {Event});
    conn.execute(QString("INSERT INTO Divisions (eventnum, divisionnum, class, rr) VALUES (?, 1, 0, 1)"),
                 {Event});

    divisions::SavePlan plan;
    plan.eventnum = Event;
    plan.placements = {{a, 2, QString("Alpha")}};
    plan.counts = counts(2);
    plan.rings = 2;
    // The second row breaks a rule of the table, after the event's rows were deleted.
    plan.divisions = {{0, 2, 0, 0, 0, 0, 0, 1, 0}, {7, 1, 0, 0, 0, 0, 0, 1, 0}};
    // The throw must roll everything back: the team stays in division 1, regular count and rings
    // stay 1 (packed as 11), and the old R1 row with rr 1 is the only division row.
    EXPECT_THROW(divisions::applySave(conn, plan), AppError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows("SELECT divisionnum FROM Teams"), 1);
    EXPECT_EQ(rows("SELECT numregdiv * 10 + numrings FROM Tournys"), 11);
    EXPECT_EQ(rows("SELECT count(*) FROM Divisions WHERE divisionnum = 1 AND rr = 1"), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM Divisions"), 1);

    // A team deleted elsewhere meanwhile is a failure too, not a silent skip.
    plan.divisions = {{0, 1, 0, 0, 0, 0, 0, 1, 0}};
    // The team number a + 100 was never added, so placing it must fail and leave the team and the
    // counts as they were.
    plan.placements << divisions::Placement{a + 100, 1, QString("Gone")};
    EXPECT_THROW(divisions::applySave(conn, plan), AppError);
    EXPECT_EQ(rows("SELECT divisionnum FROM Teams"), 1);
    EXPECT_EQ(rows("SELECT numregdiv FROM Tournys"), 1);
}

TEST_F(DivisionsDb, TeamsReadWithTheirCodes) {
    fixtures::addEvent(conn, Event, QDate(2026, 12, 1));
    const qint64 a = fixtures::addTeam(conn, Event, QString("Alpha"), 0, 4.5);
    const qint64 b = fixtures::addTeam(conn, Event, QString("Beta"), 3, 19.25, 10);
    // Alpha was added without a division argument and shows as the bare letter R; Beta is in
    // veterans division 10. Both seeds come back with three decimals.
    EXPECT_EQ(divisions::readTeams(conn, Event),
              (QVector<TeamRow>{{QString("R"), QString("4.500"), QString("Alpha"), QString::number(a)},
                                {QString("V10"), QString("19.250"), QString("Beta"), QString::number(b)}}));
}
