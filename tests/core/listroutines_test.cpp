/*
 * Checks the list routines of the core module: the cutters that take a key or typed digits out of
 * an item's text, run from one table, and the fillers that load a ListCombo from the master
 * database. Each filler test gets a fresh program folder with the master open, today fixed at one
 * date, and a scripted dialog layer that records each box shown. A slot on the combo's clicked
 * signal counts the clicks and notes the text the handler sees. The last test closes the master
 * first, so every filler meets a failing read and goes through the minor error reporter.
 */
#include "core/ListRoutines.h"

#include "TestProgramFolder.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using dialogs::Answer;
namespace m = mdlProgCode;

namespace {

// ---------------------------------------------------------------------------------------
// Key cutters and parsers

struct CutCase {
    // Name of the routine, printed with the input when a case fails, since one loop runs every
    // row.
    const char* routine;
    // Every cutter takes the item's text and returns the piece it cuts, so one pointer type holds
    // them all.
    QString (*fn)(const QString&);
    QString input;
    QString expected;
};

TEST(KeyCutters, CutKeysAndTypedDigits) {
    // A fully typed phone box: the leading parenthesis is dropped and the rest is kept whole.
    const QString phone = QStringLiteral("(613)555-1234");
    const CutCase cases[] = {
        // Event and club items: the key before the first hyphen, whatever the name holds.
        {"LeftOfDash", m::LeftOfDash, "20240510 - Spring Fling", "20240510"},
        {"LeftOfDash", m::LeftOfDash, "123 - North-East Flyers", "123"},
        {"LeftOfDash", m::LeftOfDash, "20240510 - ", "20240510"},
        {"LeftOfDash", m::LeftOfDash, "20240510", "20240510"},
        {"LeftOfDash", m::LeftOfDash, "", ""},
        {"LeftOfDash", m::LeftOfDash, "-x", ""},
        {"LeftOfDash", m::LeftOfDash, "7-x", ""},
        // Captain items: the number after the last hyphen, so hyphenated names are safe.
        {"RightOfDash", m::RightOfDash, "Mary-Ann Smith - 14", "14"},
        {"RightOfDash", m::RightOfDash, "Jo Smith-Jones - 7", "7"},
        {"RightOfDash", m::RightOfDash, "no hyphen here", "no hyphen here"},
        {"RightOfDash", m::RightOfDash, "ends in -", ""},
        {"RightOfDash", m::RightOfDash, "ends in -x", ""},
        {"RightOfDash", m::RightOfDash, "", ""},
        // Phone boxes: from the first digit to the first untyped place.
        {"ParsePhone", m::ParsePhone, phone, "613)555-1234"},
        {"ParsePhone", m::ParsePhone, "(613)   -    ", "613)"},
        {"ParsePhone", m::ParsePhone, "(613)555-    ", "613)555-"},
        {"ParsePhone", m::ParsePhone, "(   )   -    ", ""},
        {"ParsePhone", m::ParsePhone, "", ""},
        // Club numbers: digits at the start of the first four characters.
        {"ParseClubNum", m::ParseClubNum, "12 - Club", "12"},
        {"ParseClubNum", m::ParseClubNum, " 12 ", "12"},
        {"ParseClubNum", m::ParseClubNum, "12345", "1234"},
        {"ParseClubNum", m::ParseClubNum, "000 - System Generated", "000"},
        {"ParseClubNum", m::ParseClubNum, "abcd5", ""},
        {"ParseClubNum", m::ParseClubNum, "1", "1"},
        {"ParseClubNum", m::ParseClubNum, "", ""},
        // CRNs: the same over six characters, short texts included.
        {"ParseCRN", m::ParseCRN, "  1234", "1234"},
        {"ParseCRN", m::ParseCRN, "12 34 ", "12"},
        {"ParseCRN", m::ParseCRN, "1234567", "123456"},
        {"ParseCRN", m::ParseCRN, "12", "12"},
        {"ParseCRN", m::ParseCRN, "      ", ""},
        // Jump heights: every digit of the first two places, with or without the inch mark.
        {"ParseJumpHt", m::ParseJumpHt, "12\"", "12"},
        {"ParseJumpHt", m::ParseJumpHt, " 8\"", "8"},
        {"ParseJumpHt", m::ParseJumpHt, "8 \"", "8"},
        {"ParseJumpHt", m::ParseJumpHt, "14", "14"},
        {"ParseJumpHt", m::ParseJumpHt, "  \"", ""},
        {"ParseJumpHt", m::ParseJumpHt, "", ""},
    };
    // A failing case names its routine and its input, since the table rows have no names of their
    // own.
    for (const CutCase& c : cases)
        EXPECT_EQ(c.fn(c.input), c.expected) << c.routine << "(\"" << c.input.toStdString() << "\")";
}

// ---------------------------------------------------------------------------------------
// List fillers

const QDate Today(2024, 5, 10);

// Fixture for the fillers; gtest builds a fresh one for each test, so each test starts with its
// own folder, master and combo.
class ListFillerTest : public ::testing::Test {
protected:
    // The module's state is reset first so nothing from an earlier test is left in it; the clock
    // is fixed so the day windows of the event list hold whatever date the test runs on.
    void SetUp() override {
        m::resetState();
        m::setTodayFunction([] { return Today; });
        // The slot reads Text() when clicked fires, so a test can tell whether the choice was
        // already made when the signal came.
        QObject::connect(&combo, &ListCombo::clicked, [this] {
            ++clicks;
            clickedText = combo.Text();
        });
    }
    // Gives the module back its own clock so no fixed day outlives the test.
    void TearDown() override { m::setTodayFunction(nullptr); }

    // The name is a QVariant so a test can store NULL, for an event with no name.
    void addEvent(const QString& num, const QVariant& name, const QDate& date) {
        m::MasterConn.execute(
            QStringLiteral("INSERT INTO Tournys (eventnum, eventname, date) VALUES (?, ?, ?)"),
            {num, name, date});
    }
    // The combo's items in list order, for comparing whole lists.
    QStringList items() const {
        QStringList list;
        for (int i = 0; i < combo.ListCount(); ++i)
            list << combo.List(i);
        return list;
    }

    TestProgramFolder folder;
    // Members are built in declaration order, so the master is opened in a folder that already
    // exists.
    OpenMaster open{folder};
    // Records every box the code under test shows and gives it the answers a test has queued.
    dialogs::ScriptedDialogs script;
    ListCombo combo;
    int clicks = 0;
    QString clickedText;
};

// With today at 10 May 2024 the cut falls on 8 May: that day and earlier ones are left out, later
// ones listed. The items are sorted first so only which events are listed counts.
TEST_F(ListFillerTest, RecentEventsStartAfterTodayLessTwoDays) {
    addEvent("10000001", "Three days ago", Today.addDays(-3));
    addEvent("10000002", "Two days ago", Today.addDays(-2));
    addEvent("10000003", "Yesterday", Today.addDays(-1));
    addEvent("10000004", "Today", Today);
    addEvent("10000005", "Next year", Today.addYears(1));

    m::PopEventNumCbo(&combo, false, QString());
    QStringList recent = items();
    recent.sort();
    EXPECT_EQ(recent, QStringList({"10000003 - Yesterday", "10000004 - Today", "10000005 - Next year"}));

    m::PopEventNumCbo(&combo, true, QString()); // the check box's value
    // Show all lists every event, old ones too: five.
    EXPECT_EQ(combo.ListCount(), 5);
    // Nothing was asked to be kept, so nothing is chosen and clicked never fires.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
    // The filler closes its recordset when it is done.
    EXPECT_FALSE(m::rsTourny.isOpen());
    EXPECT_TRUE(script.shown().isEmpty());
}

// Each fill is given a text to choose again; it is chosen only when that exact text, case
// included, is among the items listed, and then clicked fires once.
TEST_F(ListFillerTest, KeptEventIsChosenAgainWithOneClick) {
    addEvent("20000001", "Old", Today.addDays(-5));
    addEvent("20000002", "Current", Today);
    addEvent("20000003", QVariant(), Today); // no name: the number and the separator

    struct Case {
        const char* name;
        bool showAll;
        QString keep;
        bool chosen;
    };
    const Case cases[] = {
        {"kept and listed", false, "20000002 - Current", true},
        {"kept without a name", false, "20000003 - ", true},
        {"too old now", false, "20000001 - Old", false},
        {"listed again with show all", true, "20000001 - Old", true},
        {"case differs", false, "20000002 - current", false},
        {"nothing to keep", true, "", false},
    };
    // The combo sorts its items, so the kept item must be found by its text, not by the order it
    // was added in.
    combo.setSorted(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, as the same combo and counter serve every fill.
        clicks = 0;
        clickedText.clear();
        m::PopEventNumCbo(&combo, c.showAll, c.keep);
        if (c.chosen) {
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(combo.List(combo.ListIndex()), c.keep);
            EXPECT_EQ(combo.Text(), c.keep);
            EXPECT_EQ(clickedText, c.keep); // the handler already sees the chosen item
        } else {
            EXPECT_EQ(clicks, 0);
            // No match leaves the combo with no choice and an empty text.
            EXPECT_EQ(combo.ListIndex(), -1);
            EXPECT_EQ(combo.Text(), QString());
        }
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(ListFillerTest, ClubListLeavesOutTheSystemClubUnlessAsked) {
    m::MasterConn.execute(QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, 1)"),
                          {"123", "North-East Flyers"});
    // Club 000 is listed although the test inserts only club 123.
    m::PopClubNumCbo(&combo, true);
    EXPECT_TRUE(items().contains("000 - System Generated"));
    EXPECT_TRUE(items().contains("123 - North-East Flyers"));
    m::PopClubNumCbo(&combo, false);
    EXPECT_EQ(items(), QStringList({"123 - North-East Flyers"}));
    // A refill without it drops the system club a fill with it listed.
    m::PopClubNumCbo(&combo, true);
    m::PopClubNumCbo(&combo, false);
    EXPECT_EQ(items(), QStringList({"123 - North-East Flyers"}));
    // Filling never clicks, and the recordset is closed afterwards.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(m::rsClubs.isOpen());
}

// Captain 1 is never listed; each item is the first name, a space, the last name, then " - " and
// the number, so a NULL last name leaves two spaces before the hyphen.
TEST_F(ListFillerTest, CaptainListNeverHoldsCaptainOne) {
    m::MasterConn.execute(
        QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname) VALUES (14, ?, ?)"),
        {"Mary-Ann", "Smith"});
    m::MasterConn.execute(
        QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname) VALUES (15, ?, NULL)"), {"Solo"});
    m::PopCaptainCbo(&combo);
    EXPECT_EQ(items(), QStringList({"Mary-Ann Smith - 14", "Solo  - 15"}));
    // The hyphen in Mary-Ann does not upset RightOfDash, which cuts after the last hyphen.
    EXPECT_EQ(m::RightOfDash(combo.List(0)), "14");
    EXPECT_FALSE(m::rsCaptains.isOpen());
}

// With the master closed, each filler's read fails: the reporter asks whether to save error
// information, is answered Yes, is given the log file, then Ok, and the log names the procedure.
TEST_F(ListFillerTest, UnreadableDatabaseIsAMinorErrorOfTheFiller) {
    struct Case {
        const char* procedure;
        std::function<void(ListCombo*)> fill;
    };
    const Case cases[] = {
        {"PopEventNumCbo", [](ListCombo* c) { m::PopEventNumCbo(c, false, "x"); }},
        {"PopClubNumCbo", [](ListCombo* c) { m::PopClubNumCbo(c, false); }},
        {"PopCaptainCbo", [](ListCombo* c) { m::PopCaptainCbo(c); }},
    };
    // Closed once for all three cases; each filler meets the same closed connection.
    m::MasterConn.close();
    const QString log = folder.file("minor.hxe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        script.clear();
        // Removed for each case so the log read back holds only this filler's report.
        QFile::remove(log);
        combo.Clear();
        // A stale item shows whether the filler empties the combo before it reads.
        combo.AddItem("stale");
        // Answers in the order the reporter asks: the question, the file to save to, then the Ok
        // of the box that follows.
        script.answer(Answer::Yes).answerFile(log).answer(Answer::Ok);
        c.fill(&combo);
        EXPECT_TRUE(script.unexpected().isEmpty());
        ASSERT_FALSE(script.shown().isEmpty());
        EXPECT_EQ(script.shown()[0].text,
                  errlog::question(errlog::Kind::Minor, errlog::problemReportAddress()));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(QByteArray("\"Procedure: ") + c.procedure + "\""));
        EXPECT_EQ(combo.ListCount(), 0); // emptied before the failure; the program carries on
        EXPECT_EQ(clicks, 0);
    }
}

} // namespace
