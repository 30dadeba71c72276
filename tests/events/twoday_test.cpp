/*
 * Exercises the two-day rules of event storage against a real database file. Each test starts from
 * seed(): three events (Day1 and Day2 on consecutive days, Other apart), each holding teams,
 * divisions and RS/Temprs rows for classes 0 to 3. Tests then call insertEvent,
 * planUpdate/applyUpdate (through update()), cancelledClasses or deleteEvent. They judge the
 * outcome by comparing rowCounts() and tournys() snapshots taken before and after. planUpdate must
 * return a plan before applyUpdate can be given it, and update() enforces that order.
 */
#include "TestProgramFolder.h"
#include "events/TwoDay.h"
#include "platform/AppError.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using events::ClassFlags;
using events::EventFields;

namespace {

// Offered, over both, First, Last.
ClassFlags cf(int offered, int overBoth, int first, int last) {
    // Only exactly 1 gives true, so cf(2, 0, 0, 0) would be a class not offered.
    return {offered == 1, overBoth == 1, first == 1, last == 1};
}

// The pair crosses a year boundary (2024-12-31 then 2025-01-01), so finding Day1's next day has to
// roll over both month and year.
const QString Day1 = QString("10010001");  // 2024-12-31: Multibreed over both days, Open that day only
const QString Day2 = QString("10010002");  // 2025-01-01: Multibreed carried from Day1, its own Veterans
const QString Other = QString("10099999"); // 2025-03-10: an unrelated event

// Two consecutive days and an unrelated event, each holding teams, divisions and races of
// every class, and Temprs rows under every event.
class TwoDayTest : public ::testing::Test {
protected:
    // Holds the master database path that seed() deletes and rebuilds.
    TestProgramFolder folder;
    db::Connection conn;

    // seed() is also called again inside looping tests so each case starts from the same rows.
    void SetUp() override { seed(); }

    // A fresh database holding the rows above.
    void seed() {
        // The connection is closed before the file is removed and rebuilt, and reopened only once
        // the new schema exists.
        conn.close();
        QFile::remove(folder.masterPath());
        TestProgramFolder::makeDatabase(folder.masterPath());
        conn.open(folder.masterPath());
        conn.execute(QString("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee')"));
        conn.execute(QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('100', 'Alpha', 2)"));
        // The three ClassFlags are, in order, the per-class sets that f.flags(1), f.flags(2) and
        // f.flags(3) reach.
        addEvent(Day1, "2024-12-31", {cf(1, 1, 1, 0), cf(1, 0, 0, 1), cf(0, 0, 0, 0)});
        addEvent(Day2, "2025-01-01", {cf(0, 1, 1, 0), cf(0, 0, 0, 0), cf(1, 0, 0, 0)});
        addEvent(Other, "2025-03-10", {cf(1, 1, 0, 0), cf(1, 0, 0, 0), cf(1, 0, 0, 0)});
        // There is no WHERE, so all three events get the same division counts and two rings, which
        // RewriteKeepsNumberRingsAndOtherCounts later checks survive an update.
        conn.execute(
            QString("UPDATE Tournys SET numregdiv = 2, nummultidiv = 3, numopendiv = 1, numvetsdiv = 4, "
                    "numrings = 2"));
        // Each event and class 0 to 3 gets one team, one division numbered 1 and two races in both
        // RS and Temprs. Every rowCounts() key therefore starts at 1 (Teams, Divisions) or 2 (RS,
        // Temprs).
        for (const QString& e : {Day1, Day2, Other})
            for (int c = 0; c <= 3; ++c) {
                conn.execute(
                    QString("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES (?, "
                            "'100', ?, 2, ?)"),
                    {e, QString("Team %1").arg(c), c});
                conn.execute(QString("INSERT INTO Divisions (eventnum, divisionnum, class) VALUES (?, 1, ?)"),
                             {e, c});
                for (int race = 1; race <= 2; ++race) {
                    conn.execute(
                        QString("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, ?, ?, 1)"),
                        {e, race, c});
                    conn.execute(
                        QString(
                            "INSERT INTO Temprs (eventnum, racenum, class, divisionnum) VALUES (?, ?, ?, 1)"),
                        {e, race, c});
                }
            }
    }

    // What every event of these tests holds besides its date and classes.
    static EventFields commonFields(const QString& eventnum) {
        // Identical for every event, so fieldsOf() matches what addEvent() stored except where a
        // test changes it.
        EventFields f;
        f.clubnum = QString("100");
        f.city = QString("Ottawa");
        f.prov = QString("ON");
        f.eventname = QString("Event ") + eventnum;
        f.judge = QString("Judge");
        return f;
    }

    void addEvent(const QString& eventnum, const char* date, const std::array<ClassFlags, 3>& classes) {
        EventFields f = commonFields(eventnum);
        f.date = QDate::fromString(QString(date), Qt::ISODate);
        f.classes = classes;
        events::insertEvent(conn, eventnum, f);
    }

    // The fields as the form would show the stored row of an event.
    EventFields fieldsOf(const QString& eventnum) {
        // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in
        // functions returning void.
        const auto e = events::findEvent(conn, eventnum);
        EXPECT_TRUE(e.has_value());
        // Only date and classes come from the stored row; the rest is rebuilt from commonFields,
        // so nomix, sepBooks and blankSheets keep their EventFields defaults.
        EventFields f = commonFields(eventnum);
        f.date = e->date;
        f.classes = e->classes;
        return f;
    }

    // Rows per table, event and class.
    QMap<QString, int> rowCounts() {
        // Keys read like "RS 10010002 1". A group with no rows left has no key at all, so a purge
        // shows up as a missing key rather than a zero.
        QMap<QString, int> out;
        for (const char* table : {"Teams", "Divisions", "RS", "Temprs"}) {
            db::Recordset rs =
                conn.query(QString("SELECT eventnum, class, count(*) AS n FROM %1 GROUP BY eventnum, class")
                               .arg(QLatin1String(table)));
            for (; !rs.eof(); rs.moveNext())
                out[QString("%1 %2 %3").arg(QLatin1String(table), rs.text(0), rs.text(1))] =
                    rs.value(2).toInt();
        }
        return out;
    }

    // Every Tournys row, every column.
    QStringList tournys() {
        QStringList out;
        // ORDER BY eventnum puts Day1 at index 0, Day2 at 1 and Other at 2, which the tests index
        // directly.
        db::Recordset rs = conn.query(QString("SELECT * FROM Tournys ORDER BY eventnum"));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.columns()[i] + QLatin1Char('=') + rs.text(i);
            out << row.join(QLatin1Char(' '));
        }
        return out;
    }

    int tournyInt(const QString& eventnum, const char* column) {
        // The column name is pasted into the SQL text while the event number is bound as a
        // parameter.
        return conn
            .scalar(QString("SELECT %1 FROM Tournys WHERE eventnum = ?").arg(QLatin1String(column)),
                    {eventnum})
            .toInt();
    }

    void update(const QString& eventnum, const EventFields& f) {
        const auto plan = events::planUpdate(conn, eventnum, f);
        // An unknown event yields no plan; ASSERT stops the test there.
        ASSERT_TRUE(plan.has_value());
        events::applyUpdate(conn, *plan, f);
    }
};

// Cancelling a class must delete exactly the listed rows and no others. For example, cancelling
// class 1 on Day1 also removes Day2's RS and Temprs rows of class 1, yet Day2's Teams and
// Divisions of class 1 stay.
TEST_F(TwoDayTest, PurgeTakesExactlyTheCancelledClassRows) {
    struct Case {
        const char* name;
        QString eventnum;
        QList<int> cancel;
        QStringList gone; // "table event class"
    };
    const Case cases[] = {
        {"a class over both days, with a next-day event",
         Day1,
         {1},
         {QString("Teams %1 1").arg(Day1), QString("Divisions %1 1").arg(Day1), QString("RS %1 1").arg(Day1),
          QString("RS %1 1").arg(Day2), QString("Temprs %1 1").arg(Day2)}},
        {"a class run that day only: nothing under the next day",
         Day1,
         {2},
         {QString("Teams %1 2").arg(Day1), QString("Divisions %1 2").arg(Day1),
          QString("RS %1 2").arg(Day1)}},
        {"two classes at once",
         Day1,
         {1, 2},
         {QString("Teams %1 1").arg(Day1), QString("Divisions %1 1").arg(Day1), QString("RS %1 1").arg(Day1),
          QString("RS %1 1").arg(Day2), QString("Temprs %1 1").arg(Day2), QString("Teams %1 2").arg(Day1),
          QString("Divisions %1 2").arg(Day1), QString("RS %1 2").arg(Day1)}},
        {"the second day's own class",
         Day2,
         {3},
         {QString("Teams %1 3").arg(Day2), QString("Divisions %1 3").arg(Day2),
          QString("RS %1 3").arg(Day2)}},
        {"a class over both days with no next-day event",
         Other,
         {1},
         {QString("Teams %1 1").arg(Other), QString("Divisions %1 1").arg(Other),
          QString("RS %1 1").arg(Other)}},
    };
    for (const Case& c : cases) {
        seed();
        const QStringList eventsBefore = tournys();
        QMap<QString, int> expected = rowCounts();
        for (const QString& key : c.gone) {
            // Every listed key must exist after seeding, so a mistyped key cannot make the
            // comparison pass by removing nothing.
            ASSERT_TRUE(expected.contains(key)) << c.name << " " << key.toStdString();
            expected.remove(key);
        }
        EventFields f = fieldsOf(c.eventnum);
        for (int code : c.cancel)
            f.flags(code) = ClassFlags{};
        update(c.eventnum, f);
        EXPECT_EQ(rowCounts(), expected) << c.name;
        // The other events' rows, the next day's over-both, First and Last included, stay.
        const QStringList eventsAfter = tournys();
        // Rows are compared by index, which holds because eventnum order is the same before and
        // after.
        for (qsizetype i = 0; i < eventsBefore.size(); ++i)
            if (!eventsBefore[i].startsWith(QString("eventnum=") + c.eventnum)) {
                EXPECT_EQ(eventsAfter[i], eventsBefore[i]) << c.name;
            }
    }
}

TEST_F(TwoDayTest, NoCancelledClassDeletesNothing) {
    const QMap<QString, int> before = rowCounts();
    const QStringList eventsBefore = tournys();
    EventFields f = fieldsOf(Day1);
    // Day1 stored Veterans as not offered, so clearing it removes no offer.
    f.flags(events::Veterans) = ClassFlags{};     // stored as not offered: not a cancellation
    f.flags(events::Multibreed).overBoth = false; // over both turned off, class kept
    update(Day1, f);
    EXPECT_EQ(rowCounts(), before);
    EXPECT_EQ(tournyInt(Day2, "multioverboth"), 1) << "the second day keeps its carried flags";
    // Index 1 is Day2's full row.
    EXPECT_EQ(tournys()[1], eventsBefore[1]) << "nothing is pushed to the second day";
}

TEST_F(TwoDayTest, CancelledClassesAreTheStoredOffersNowUnchecked) {
    const auto stored = *events::findEvent(conn, Day1);
    EventFields f = fieldsOf(Day1);
    EXPECT_TRUE(events::cancelledClasses(stored, f).isEmpty());
    f.flags(events::Open).offered = false;
    f.flags(events::Veterans).offered = true;
    // Only Open was stored as offered and is now unchecked; Veterans, newly offered, is not
    // counted.
    EXPECT_EQ(events::cancelledClasses(stored, f), QList<int>{events::Open});
    f.flags(events::Multibreed).offered = false;
    // When two classes are cancelled, the list gives Multibreed before Open.
    EXPECT_EQ(events::cancelledClasses(stored, f), (QList<int>{events::Multibreed, events::Open}));
    // A carried class is stored as not offered, so it can never be cancelled.
    EventFields second = fieldsOf(Day2);
    second.flags(events::Multibreed) = ClassFlags{};
    EXPECT_TRUE(events::cancelledClasses(*events::findEvent(conn, Day2), second).isEmpty());
}

// The rewrite replaces the event's text fields, flags and booleans, but its division counts and
// rings survive, apart from the cancelled class's divisions.
TEST_F(TwoDayTest, RewriteKeepsNumberRingsAndOtherCounts) {
    EventFields f = fieldsOf(Day1);
    f.clubnum = QString("200");
    f.city = QString("Hull");
    f.prov = QString("QC");
    f.eventname = QString("Renamed");
    f.judge = QString("Someone Else");
    f.flags(events::Multibreed) = ClassFlags{};
    f.flags(events::Veterans) = {true, false, false, true};
    // Chained assignment sets all three to true.
    f.nomix = f.sepBooks = f.blankSheets = true;
    update(Day1, f);

    const auto e = events::findEvent(conn, Day1);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->flags(events::Multibreed), ClassFlags{});
    EXPECT_EQ(e->flags(events::Veterans), (ClassFlags{true, false, false, true}));
    EXPECT_EQ(
        conn.scalar(
                QString(
                    "SELECT clubnum || city || prov || eventname || judge FROM Tournys WHERE eventnum = ?"),
                {Day1})
            .toString(),
        QString("200HullQCRenamedSomeone Else"));
    EXPECT_EQ(tournyInt(Day1, "nomix") + tournyInt(Day1, "SepBooks") + tournyInt(Day1, "BlankSheets"), 3);
    EXPECT_EQ(tournyInt(Day1, "nummultidiv"), 0) << "the cancelled class has no divisions left";
    EXPECT_EQ(tournyInt(Day1, "numregdiv"), 2);
    EXPECT_EQ(tournyInt(Day1, "numopendiv"), 1);
    EXPECT_EQ(tournyInt(Day1, "numvetsdiv"), 4);
    EXPECT_EQ(tournyInt(Day1, "numrings"), 2);
}

// Only a class run over both days passes its First and Last to Day2. Open is run on Day1 alone, so
// its new First stays on Day1.
TEST_F(TwoDayTest, PushGivesTheNextDayFirstAndLastOfOverBothClassesOnly) {
    const QStringList before = tournys();
    EventFields f = fieldsOf(Day1);
    f.flags(events::Multibreed).first = false;
    f.flags(events::Multibreed).last = true;
    f.flags(events::Open).first = true; // that day only: not pushed
    f.flags(events::Open).last = false;
    update(Day1, f);
    EXPECT_EQ(tournyInt(Day2, "multifirst"), 0);
    EXPECT_EQ(tournyInt(Day2, "multilast"), 1);
    EXPECT_EQ(tournyInt(Day2, "openfirst"), 0);
    EXPECT_EQ(tournyInt(Day2, "openlast"), 0);
    // Nothing else of the next day changes.
    conn.execute(QString("UPDATE Tournys SET multifirst = 1, multilast = 0 WHERE eventnum = ?"), {Day2});
    EXPECT_EQ(tournys()[1], before[1]);
    EXPECT_EQ(tournys()[2], before[2]);
}

TEST_F(TwoDayTest, OverBothWithoutANextDayPushesNothing) {
    const QStringList before = tournys();
    // Other runs Multibreed over both days, but no event is stored on 2025-03-11, so an unchanged
    // update leaves every row as it was.
    update(Other, fieldsOf(Other));
    EXPECT_EQ(tournys(), before);
}

// Day1 is moved to 2025-02-01 while Multibreed is cancelled. The next day is still found from the
// stored 2024-12-31, so Day2's class-1 RS rows are purged.
TEST_F(TwoDayTest, NextDayComesFromTheDateStoredBeforeTheMove) {
    EventFields f = fieldsOf(Day1);
    f.date = QDate(2025, 2, 1);
    f.flags(events::Multibreed) = ClassFlags{};
    const auto plan = events::planUpdate(conn, Day1, f);
    ASSERT_TRUE(plan.has_value());
    ASSERT_TRUE(plan->nextDayEvent.has_value());
    EXPECT_EQ(*plan->nextDayEvent, Day2);
    events::applyUpdate(conn, *plan, f);
    EXPECT_EQ(rowCounts().value(QString("RS %1 1").arg(Day2)), 0);
    EXPECT_EQ(events::findEvent(conn, Day1)->date, QDate(2025, 2, 1));
}

TEST_F(TwoDayTest, UnknownEventPlansNothing) {
    EXPECT_FALSE(events::planUpdate(conn, QString("12345678"), fieldsOf(Day1)).has_value());
    // A number followed by extra text is not taken as Day1.
    EXPECT_FALSE(events::planUpdate(conn, Day1 + QString(" - Event"), fieldsOf(Day1)).has_value());
}

TEST_F(TwoDayTest, AFailureMidwayLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    // Each trigger aborts a different step: the UPDATE of Day1's row, the UPDATE of Day2's row, or
    // the first DELETE from RS.
    const Case cases[] = {
        {"the rewrite fails after the purge",
         "CREATE TRIGGER fail BEFORE UPDATE ON Tournys WHEN OLD.eventnum = '10010001' "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        {"the push fails after the rewrite",
         "CREATE TRIGGER fail BEFORE UPDATE ON Tournys WHEN OLD.eventnum = '10010002' "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        {"the purge fails half-way", "CREATE TRIGGER fail BEFORE DELETE ON RS "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
    };
    // There is no reseed between cases: each case begins from the rows the last failure left, and
    // the trigger is dropped before the next one is created.
    for (const Case& c : cases) {
        conn.execute(QString(c.trigger));
        const QMap<QString, int> rowsBefore = rowCounts();
        const QStringList eventsBefore = tournys();
        EventFields f = fieldsOf(Day1);
        // Cancelling Multibreed and Open, keeping Last and changing the city gives the purge, the
        // rewrite and the push work to do, so each trigger is reached.
        f.flags(events::Multibreed) = {false, true, false, true};
        f.flags(events::Open) = ClassFlags{};
        f.city = QString("Elsewhere");
        const auto plan = events::planUpdate(conn, Day1, f);
        ASSERT_TRUE(plan.has_value());
        EXPECT_THROW(events::applyUpdate(conn, *plan, f), AppError) << c.name;
        // After the throw, no transaction may be left open, and both snapshots must equal the ones
        // taken before.
        EXPECT_FALSE(conn.inTransaction()) << c.name;
        EXPECT_EQ(rowCounts(), rowsBefore) << c.name;
        EXPECT_EQ(tournys(), eventsBefore) << c.name;
        conn.execute(QString("DROP TRIGGER fail"));
    }
}

// A new event copies Day1's fields, yet it is stored with one ring and zero division counts
// whatever the seeded rows hold, and its date is stored as ISO text.
TEST_F(TwoDayTest, AddWritesOneRingAndNoDivisions) {
    EventFields f = fieldsOf(Day1);
    f.flags(events::Multibreed) = {true, true, false, true};
    f.sepBooks = true;
    events::insertEvent(conn, QString("55500001"), f);
    EXPECT_TRUE(events::eventExists(conn, QString("55500001")));
    EXPECT_EQ(tournyInt(QString("55500001"), "numrings"), 1);
    for (const char* count : {"numregdiv", "nummultidiv", "numopendiv", "numvetsdiv"})
        EXPECT_EQ(tournyInt(QString("55500001"), count), 0) << count;
    EXPECT_EQ(tournyInt(QString("55500001"), "multilast"), 1);
    EXPECT_EQ(tournyInt(QString("55500001"), "SepBooks"), 1);
    EXPECT_EQ(conn.scalar(QString("SELECT date FROM Tournys WHERE eventnum = '55500001'")).toString(),
              QString("2024-12-31"));
}

TEST_F(TwoDayTest, DeleteTakesTheEventsRowsAndLeavesTheClub) {
    // Every rowCounts() key naming Day2 must be gone, while the club row that events point to
    // stays.
    events::deleteEvent(conn, Day2);
    EXPECT_FALSE(events::eventExists(conn, Day2));
    const QMap<QString, int> counts = rowCounts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        EXPECT_FALSE(it.key().contains(Day2)) << it.key().toStdString();
    EXPECT_EQ(conn.scalar(QString("SELECT count(*) FROM Clubs WHERE clubnum = '100'")).toInt(), 1);
}

} // namespace
