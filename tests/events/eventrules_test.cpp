/*
 * Checks the pure rules of the event form and its database lookups: which keys the event number
 * box lets through, how the host club is picked from a typed number, how the class check boxes
 * react to clicks and to the event of the day before, and how events on the previous and next
 * calendar day are found. Table-driven cases carry a name that is streamed into each failing
 * expectation, so the failing row shows in the output. The database tests open the master database
 * of a TestProgramFolder and insert only the rows that each case needs.
 */
#include "TestProgramFolder.h"
#include "events/EventRules.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

using events::ClassFlags;
using events::ClassRow;
using events::KeyVerdict;

namespace {

// The verdict depends on the key, the length already typed and whether a selection will be
// replaced. A digit is refused as TooLong only when eight characters are there and nothing is
// selected. A non-digit is refused whatever the length or selection. Control keys and keys that
// type nothing pass even in a full box.
TEST(EventNumberTyping, KeysByTheTextAlreadyTyped) {
    struct Case {
        const char* name;
        const char* key;
        int length;
        bool selection;
        KeyVerdict verdict;
    };
    const Case cases[] = {
        {"a first digit", "1", 0, false, KeyVerdict::Pass},
        {"the eighth digit", "8", 7, false, KeyVerdict::Pass},
        {"a ninth digit", "9", 8, false, KeyVerdict::TooLong},
        {"a ninth digit replacing a selection", "9", 8, true, KeyVerdict::Pass},
        {"a letter", "a", 3, false, KeyVerdict::NotADigit},
        {"a letter replacing a selection", "a", 8, true, KeyVerdict::NotADigit},
        {"a blank", " ", 0, false, KeyVerdict::NotADigit},
        {"a hyphen", "-", 2, false, KeyVerdict::NotADigit},
        {"Backspace in a full box", "\b", 8, false, KeyVerdict::Pass},
        {"Enter", "\r", 8, false, KeyVerdict::Pass},
        {"Ctrl+V", "\x16", 8, false, KeyVerdict::Pass},
        {"Delete", "\x7f", 8, false, KeyVerdict::Pass},
        {"a key that types nothing", "", 8, false, KeyVerdict::Pass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(events::eventNumberKey(QString(c.key), c.length, c.selection), c.verdict) << c.name;
}

// Only an eight-character number yields host digits, taken as they stand at positions four to six,
// so "00012300" gives "123". Seven characters or none give an empty string.
TEST(EventNumberTyping, HostDigitsAreCharactersFourToSixOfAnEightDigitNumber) {
    EXPECT_EQ(events::hostClubDigits(QString("12345678")), QString("456"));
    EXPECT_EQ(events::hostClubDigits(QString("00012300")), QString("123"));
    EXPECT_EQ(events::hostClubDigits(QString("1234567")), QString());
    EXPECT_EQ(events::hostClubDigits(QString("")), QString());
}

// Each item is tested by its first three characters only. With only club 1234 listed, the digits
// 123 still select it, and with both listed the first match wins. An empty list or empty digits
// give -1.
TEST(EventNumberTyping, HostItemIsTheFirstWhoseFirstThreeCharactersMatch) {
    // The host list is sorted, so club 123 stands before club 1234.
    const QStringList both{QString("123 - Alpha Flyers"), QString("1234 - Beta Dash"),
                           QString("500 - Gamma")};
    const QStringList longOnly{QString("1234 - Beta Dash"), QString("500 - Gamma")};
    EXPECT_EQ(events::findHostClubItem(both, QString("123")), 0);
    EXPECT_EQ(events::findHostClubItem(longOnly, QString("123")), 0);
    EXPECT_EQ(events::findHostClubItem(longOnly, QString("500")), 1);
    EXPECT_EQ(events::findHostClubItem(longOnly, QString("777")), -1);
    EXPECT_EQ(events::findHostClubItem({}, QString("123")), -1);
    EXPECT_EQ(events::findHostClubItem(both, QString()), -1);
}

// Unlike the item lookup, the place comes from the club whose number equals the digits exactly.
// Once club 123 is deleted, club 1234 and its captain's city are not used, so the result is empty.
TEST(EventNumberTyping, HostPlaceComesFromTheOwnerOfExactlyThatClub) {
    TestProgramFolder folder;
    db::Connection conn;
    conn.open(folder.masterPath());
    conn.execute(QString("INSERT INTO Captains (capnum, capfname, caplname, capcity, capprov) "
                         "VALUES (2, 'Ann', 'Lee', 'Ottawa', 'ON'), (3, 'Bo', 'Ray', 'Hull', 'QC')"));
    conn.execute(QString(
        "INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Alpha', 2), ('1234', 'Beta', 3)"));

    const auto alpha = events::hostClubPlace(conn, QString("123"));
    ASSERT_TRUE(alpha.has_value());
    EXPECT_EQ(alpha->city, QString("Ottawa"));
    EXPECT_EQ(alpha->prov, QString("ON"));
    conn.execute(QString("DELETE FROM Clubs WHERE clubnum = '123'"));
    EXPECT_FALSE(events::hostClubPlace(conn, QString("123")).has_value()) << "club 1234 is not club 123";
}

// Exactly these four characters are refused. Blanks, hyphen, period, control keys and an empty key
// all pass.
TEST(EventNameTyping, RefusesCommaQuotesAndBackquoteOnly) {
    for (const char* key : {",", "'", "\"", "`"})
        EXPECT_TRUE(events::eventNameKeyRefused(QString(key))) << key;
    for (const char* key : {"a", " ", "-", ".", "\b", "\r", ""})
        EXPECT_FALSE(events::eventNameKeyRefused(QString(key))) << key;
}

// ---- Class boxes ----------------------------------------------------------------------

ClassRow row(bool offered, bool overBoth, bool first, bool last, bool classEnabled, bool optionsEnabled,
             bool notice) {
    // Builds the aggregate in the order of the parameters: offered, over both, first, last, class
    // box enabled, option boxes enabled, notice shown. The cases pass 0 and 1, which convert to
    // bool.
    return {offered, overBoth, first, last, classEnabled, optionsEnabled, notice};
}

// Each case applies one click rule and compares the whole row, so a rule must leave every field it
// has no reason to touch unchanged. First and Last exclude each other only when one is checked,
// and over both is kept as it is by either.
TEST(ClassBoxes, ClickRules) {
    struct Case {
        const char* name;
        // One of the three click handlers, taking the row before the click and returning the row
        // after it.
        ClassRow (*rule)(ClassRow);
        ClassRow before;
        ClassRow after;
    };
    const Case cases[] = {
        {"checking the class enables its boxes", events::classBoxChanged, row(1, 0, 0, 0, 1, 0, 0),
         row(1, 0, 0, 0, 1, 1, 0)},
        {"unchecking the class disables and unchecks its boxes", events::classBoxChanged,
         row(0, 1, 1, 0, 1, 1, 0), row(0, 0, 0, 0, 1, 0, 0)},
        {"checking First unchecks Last", events::firstBoxChanged, row(1, 0, 1, 1, 1, 1, 0),
         row(1, 0, 1, 0, 1, 1, 0)},
        {"unchecking First changes nothing else", events::firstBoxChanged, row(1, 1, 0, 1, 1, 1, 0),
         row(1, 1, 0, 1, 1, 1, 0)},
        {"checking Last unchecks First", events::lastBoxChanged, row(1, 0, 1, 1, 1, 1, 0),
         row(1, 0, 0, 1, 1, 1, 0)},
        {"unchecking Last changes nothing else", events::lastBoxChanged, row(1, 0, 1, 0, 1, 1, 0),
         row(1, 0, 1, 0, 1, 1, 0)},
        {"over both stays as it is with First and Last", events::firstBoxChanged, row(1, 1, 1, 0, 1, 1, 0),
         row(1, 1, 1, 0, 1, 1, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule(c.before), c.after) << c.name;
}

// A carried class locks the row: offered off, class and option boxes disabled, over both on,
// notice shown, with First or Last copied from the day before. Every case runs carryOver a second
// time on its own result and requires no further change.
TEST(ClassBoxes, CarryOverFromTheDayBefore) {
    const ClassFlags overBothFirst{true, true, true, false};
    const ClassFlags overBothLast{false, true, false, true}; // a middle day carries it on
    const ClassFlags overBothBoth{true, true, true, true};   // never stored so; Last wins as the boxes do
    const ClassFlags thisDayOnly{true, false, true, false};
    const ClassFlags notOffered{};
    // A row already locked by an earlier carry, used to show that carrying again gives the same
    // row.
    const ClassRow lockedNotice = row(0, 1, 0, 0, 0, 0, 1);
    struct Case {
        const char* name;
        ClassRow before;
        // Null stands for no event on the day before.
        const ClassFlags* previous;
        // When true, the day before is ignored, as the empty-box case shows with flags that would
        // otherwise lock the row.
        bool boxEmpty;
        ClassRow after;
    };
    const Case cases[] = {
        {"no day before: unlocked, boxes follow the class box", row(1, 1, 0, 1, 0, 0, 1), nullptr, false,
         row(1, 1, 0, 1, 1, 1, 0)},
        {"no day before, class unchecked: its boxes stay disabled", row(0, 0, 0, 0, 0, 0, 1), nullptr, false,
         row(0, 0, 0, 0, 1, 0, 0)},
        {"empty event box: as without a day before", row(0, 0, 0, 0, 0, 0, 1), &overBothFirst, true,
         row(0, 0, 0, 0, 1, 0, 0)},
        {"carried with First: locked, class off, over both on", row(1, 0, 0, 1, 1, 1, 0), &overBothFirst,
         false, row(0, 1, 1, 0, 0, 0, 1)},
        {"carried with Last", row(0, 0, 0, 0, 1, 0, 0), &overBothLast, false, row(0, 1, 0, 1, 0, 0, 1)},
        {"carried with both set: Last lands last", row(0, 0, 0, 0, 1, 0, 0), &overBothBoth, false,
         row(0, 1, 0, 1, 0, 0, 1)},
        {"carried again: the same state", lockedNotice, &overBothLast, false, row(0, 1, 0, 1, 0, 0, 1)},
        {"day before runs it that day only: every box enabled", row(0, 0, 0, 0, 0, 0, 1), &thisDayOnly, false,
         row(0, 0, 0, 0, 1, 1, 0)},
        {"day before does not offer it: values kept, enabled", row(1, 0, 1, 0, 1, 1, 0), &notOffered, false,
         row(1, 0, 1, 0, 1, 1, 0)},
    };
    for (const Case& c : cases) {
        const ClassRow once = events::carryOver(c.before, c.previous, c.boxEmpty);
        EXPECT_EQ(once, c.after) << c.name;
        EXPECT_EQ(events::carryOver(once, c.previous, c.boxEmpty), once) << c.name << " (run twice)";
    }
}

// ---- Previous-day and next-day events -------------------------------------------------

class DayLookups : public ::testing::Test {
protected:
    TestProgramFolder folder;
    db::Connection conn;
    void SetUp() override { conn.open(folder.masterPath()); }
    // multiOverBoth writes both multidiv and multioverboth, so a true flag makes Multibreed
    // offered and run over both days. The flags test reads these back as the first two flags.
    void addEvent(const char* eventnum, const char* date, bool multiOverBoth = false) {
        conn.execute(QString("INSERT INTO Tournys (eventnum, eventname, date, multidiv, multioverboth) "
                             "VALUES (?, ?, ?, ?, "
                             "?)"),
                     {QString(eventnum), QString("Event ") + QString(eventnum), QString(date),
                      multiOverBoth ? 1 : 0, multiOverBoth ? 1 : 0});
    }
    // Reduces a lookup result to its event number, or "none" when empty, so expected values can be
    // written as text.
    static QString eventOf(const std::optional<events::DayEvent>& e) {
        return e ? e->eventnum : QString("none");
    }
};

// Each date is checked in both directions. previousDayEvent must find only an event exactly one
// calendar day earlier, and nextDayEvent only one exactly one day later, across a year end, a leap
// day, a February without one and a 30-day month. The last case's next day is the leap day itself,
// so 10000003 is found.
TEST_F(DayLookups, AcrossMonthAndYearEnds) {
    addEvent("10000001", "2024-12-31", true);
    addEvent("10000002", "2025-01-01");
    addEvent("10000003", "2024-02-29");
    addEvent("10000004", "2024-03-01");
    addEvent("10000005", "2023-02-28");
    addEvent("10000006", "2023-03-01");
    addEvent("10000007", "2024-04-30");
    struct Case {
        const char* date;
        const char* previous;
        const char* next;
    };
    const Case cases[] = {
        {"2025-01-01", "10000001", "none"},                                     // year end backwards
        {"2024-12-31", "none", "10000002"},                                     // year end forwards
        {"2024-03-01", "10000003", "none"},                                     // leap day
        {"2024-02-29", "none", "10000004"}, {"2023-03-01", "10000005", "none"}, // February without a leap day
        {"2023-02-28", "none", "10000006"}, {"2024-05-01", "10000007", "none"}, // a 30-day month
        {"2024-04-29", "none", "10000007"}, {"2024-02-28", "none", "10000003"},
    };
    for (const Case& c : cases) {
        const QDate date = QDate::fromString(QString(c.date), Qt::ISODate);
        EXPECT_EQ(eventOf(events::previousDayEvent(conn, date)), QString(c.previous)) << c.date;
        EXPECT_EQ(eventOf(events::nextDayEvent(conn, date)), QString(c.next)) << c.date;
    }
}

// The event was added with multiOverBoth true, so Multibreed reads as offered and over both with
// neither First nor Last. Open reads as all false. regdiv reads true although addEvent writes no
// regular division column.
TEST_F(DayLookups, ReadsTheDayBeforesFlagsAndDate) {
    addEvent("10000001", "2024-12-31", true);
    const auto previous = events::previousDayEvent(conn, QDate(2025, 1, 1));
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->date, QDate(2024, 12, 31));
    EXPECT_EQ(previous->flags(events::Multibreed), (ClassFlags{true, true, false, false}));
    EXPECT_EQ(previous->flags(events::Open), ClassFlags{});
    EXPECT_TRUE(previous->regdiv);
}

// Events are inserted out of order, so both lookups must pick the lowest number, not the first
// inserted or the highest.
TEST_F(DayLookups, TwoEventsOnOneDateGiveTheLowestNumber) {
    addEvent("20000009", "2025-06-01");
    addEvent("20000002", "2025-06-01");
    addEvent("20000005", "2025-06-01");
    EXPECT_EQ(eventOf(events::nextDayEvent(conn, QDate(2025, 5, 31))), QString("20000002"));
    EXPECT_EQ(eventOf(events::previousDayEvent(conn, QDate(2025, 6, 2))), QString("20000002"));
}

// The whole number must match: a shorter prefix, or the number followed by its name as a list
// shows it, gives no event.
TEST_F(DayLookups, FindEventIsExact) {
    addEvent("10000001", "2024-12-31");
    EXPECT_EQ(eventOf(events::findEvent(conn, QString("10000001"))), QString("10000001"));
    EXPECT_EQ(eventOf(events::findEvent(conn, QString("1000000"))), QString("none"));
    EXPECT_EQ(eventOf(events::findEvent(conn, QString("10000001 - Event 10000001"))), QString("none"));
}

} // namespace
