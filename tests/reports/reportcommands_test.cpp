/*
 * Checks the report queries in reports::ReportCommands against the master database that
 * reportfixture::write fills: finding the day before's event, the over-both flags, the grouped and
 * flat race schedules, division formats, club owners, the seed list and the TempTeams fill. Each
 * test gets a fresh TestProgramFolder and OpenMaster in SetUp, and TearDown releases them in
 * reverse order. Results are compared as text: joined prints each row's values "|"-separated as a
 * report prints them without a format, so 23.5 reads "23.5" and an empty value reads nothing.
 * rowsOf does this for one level of rows; child rows are checked through their own calls.
 */
#include "ReportFixture.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/report/ReportFormat.h"
#include "reports/ReportCommands.h"
#include "reports/ReportMessages.h"

#include <gtest/gtest.h>

using namespace reportfixture;
using report::DataRow;
using report::ReportData;

namespace {

// A row as "a|b|c", the values printed as a report prints them without a format.
QString joined(const DataRow& row) {
    // Each value goes through report::formatValue with an empty format, the same path a report
    // column without a format takes.
    QStringList out;
    for (const QVariant& v : row.values)
        out << report::formatValue(v, QString());
    return out.join(QLatin1Char('|'));
}

// Only the rows given are joined; their children are not, so grouped reports are checked level by
// level.
QStringList rowsOf(const QVector<DataRow>& rows) {
    QStringList out;
    for (const DataRow& r : rows)
        out << joined(r);
    return out;
}

class ReportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder comes first because OpenMaster is built from it, and write then fills the
        // connection that OpenMaster opened.
        folder = std::make_unique<TestProgramFolder>();
        open = std::make_unique<OpenMaster>(*folder);
        write(conn());
    }
    void TearDown() override {
        // OpenMaster was built from the folder, so it is released before the folder.
        open.reset();
        folder.reset();
    }
    // Every function under test takes the program's shared master connection.
    static db::Connection& conn() { return mdlProgCode::MasterConn; }
    QStringList tempTeams() {
        QStringList out;
        // SQLite's || joins the columns in the query itself, so a row reads like "10000002 Mix 1"
        // and rows sort by team name.
        const db::Recordset rs = conn().query(
            QString("SELECT eventnum || ' ' || teamname || ' ' || class FROM TempTeams ORDER BY teamname"));
        for (const auto& row : rs.rows())
            out << row[0].toString();
        return out;
    }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<OpenMaster> open;
};

TEST_F(ReportCommandsTest, PreviousDayEventOnlyWhenItRunsAClassOverBothDays) {
    // Day2's previous event is Day1, found through a class run over both days.
    EXPECT_EQ(reports::GetPrevEnum(conn(), Day2), Day1);
    // NotFound is returned as a value, not thrown.
    EXPECT_EQ(reports::GetPrevEnum(conn(), Day1), msg::reports::NotFound); // no event the day before
    EXPECT_EQ(reports::GetPrevEnum(conn(), QString("99999999")), msg::reports::NotFound);
    // With multioverboth cleared on every event, no class of Day1 runs over both days any more.
    conn().execute(QString("UPDATE Tournys SET multioverboth = 0"));
    EXPECT_EQ(reports::GetPrevEnum(conn(), Day2), msg::reports::NotFound); // flags all 0
}

TEST_F(ReportCommandsTest, PreviousDayAcrossMonthAndYearEndsAndTwoEventsOnADay) {
    struct Case {
        const char* before;
        const char* after;
    };
    // A month end, a leap day and a year end, so the day before must come from date arithmetic,
    // not from the day number less one.
    const Case cases[] = {
        {"2027-02-28", "2027-03-01"}, {"2028-02-29", "2028-03-01"}, {"2027-12-31", "2028-01-01"}};
    // Each case takes the next two numbers: 20000001 and 20000002, then 20000003 and 20000004, and
    // so on.
    int n = 20000000;
    for (const Case& c : cases) {
        const QString first = QString::number(++n), second = QString::number(++n);
        addEvent(conn(), first, QDate::fromString(QString(c.before), Qt::ISODate), 1, false, false, true);
        addEvent(conn(), second, QDate::fromString(QString(c.after), Qt::ISODate));
        EXPECT_EQ(reports::GetPrevEnum(conn(), second), first) << c.after;
    }
    // Two events on the day before: the lowest number is the one looked at.
    addEvent(conn(), QString("30000002"), QDate(2029, 5, 1), 1, false, false, false);
    // Inserted after 30000002, so the lowest number wins whatever order the rows went in.
    addEvent(conn(), QString("30000001"), QDate(2029, 5, 1), 1, false, true, false);
    addEvent(conn(), QString("30000003"), QDate(2029, 5, 2));
    EXPECT_EQ(reports::GetPrevEnum(conn(), QString("30000003")), QString("30000001"));
}

TEST_F(ReportCommandsTest, OverBothFlagsAsStored) {
    EXPECT_EQ(reports::GetMOB(conn(), Day1), 1);
    EXPECT_EQ(reports::GetOOB(conn(), Day1), 0);
    EXPECT_EQ(reports::GetVOB(conn(), Day2), 0);
    // An unknown event throws AppError rather than giving a flag.
    EXPECT_THROW(reports::GetMOB(conn(), QString("99999999")), AppError);
}

TEST_F(ReportCommandsTest, AllRingsGroupsOneRacePerGroupRingThenRaceOrder) {
    // The third argument is the previous event, so Day2's over-both classes can take Day1's
    // divisions.
    const ReportData data = reports::decmdRS_Grouping(conn(), Day2, Day1);
    ASSERT_EQ(data.levels, 2);
    // All rows of a level share one column list, read through the pointer.
    EXPECT_EQ(*data.rows[0].columns,
              (QStringList{QString("RaceNum"), QString("Expr1001"), QString("TeamLeft"), QString("TeamRight"),
                           QString("Expr1004"), QString("ring")}));
    // Multibreed's day-two race takes ring and break-out from day one's division; Open is not
    // carried over, so its race matches day two's own division only (ring 2), not day one's
    // Open division 1 as well; race 3 of R9 has no division and is left out.
    EXPECT_EQ(rowsOf(data.rows), (QStringList{QString("1|R1|Alpha ~ Zip| ~ Ghost|NA|1"),
                                              QString("2|R1|Winner of Race 1|Alpha ~ Zip|NA|1"),
                                              QString("1|M1|Alpha ~ Mix|Seed 2|23.5|2"),
                                              QString("2|O1|Beta ~ Late|Seed 1|12|2")}));
    // Each group holds its one race as a child, carrying the same TeamLeft as the group row.
    for (const DataRow& group : data.rows) {
        ASSERT_EQ(group.children.size(), 1);
        EXPECT_EQ(group.children[0].value(QString("TeamLeft")), group.value(QString("TeamLeft")));
    }
}

TEST_F(ReportCommandsTest, FirstDayJoinsItsOwnDivisionsOnly) {
    // Adds a Multibreed race in division 1 to Day1, which has no previous event.
    conn().execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                           " VALUES (?, 1, 1, 1, 'Alpha ~ Mix', 'Seed 1')"),
                   {Day1});
    // With NotFound as the previous event only Day1's own divisions join, giving one row with
    // break-out 23.5.
    EXPECT_EQ(rowsOf(reports::decmdRSSingle(conn(), Day1, reports::GetPrevEnum(conn(), Day1)).rows),
              (QStringList{QString("1|M1|Alpha ~ Mix|Seed 1|23.5")}));
}

TEST_F(ReportCommandsTest, SingleAndRingListsAreFlat) {
    // Flat lists are ordered by race number first: race 1 of R1 then race 1 of M1, unlike the
    // grouped list, which takes ring 1 before ring 2.
    const ReportData single = reports::decmdRSSingle(conn(), Day2, Day1);
    EXPECT_EQ(single.levels, 1);
    EXPECT_EQ(*single.rows[0].columns,
              (QStringList{QString("RaceNum"), QString("Expr1001"), QString("TeamLeft"), QString("TeamRight"),
                           QString("Expr1004")}));
    EXPECT_EQ(rowsOf(single.rows),
              (QStringList{QString("1|R1|Alpha ~ Zip| ~ Ghost|NA"), QString("1|M1|Alpha ~ Mix|Seed 2|23.5"),
                           QString("2|R1|Winner of Race 1|Alpha ~ Zip|NA"),
                           QString("2|O1|Beta ~ Late|Seed 1|12")}));
    // Ring 2 keeps only the Multibreed and Open races.
    EXPECT_EQ(rowsOf(reports::decmdRSRing(conn(), Day2, Day1, 2).rows),
              (QStringList{QString("1|M1|Alpha ~ Mix|Seed 2|23.5"), QString("2|O1|Beta ~ Late|Seed 1|12")}));
    // With no previous event the Multibreed race finds no division and drops out, leaving Open
    // alone.
    EXPECT_TRUE(reports::decmdRSRing(conn(), Day2, msg::reports::NotFound, 2).rows.size() == 1); // Open only
}

TEST_F(ReportCommandsTest, FormatsGroupDivisionsOverTheirTeamsBySeedTime) {
    // Day1's divisions are the group rows; their teams are the children.
    const ReportData data = reports::decmdFormats_Grouping(conn(), Day1);
    ASSERT_EQ(data.levels, 2);
    EXPECT_EQ(rowsOf(data.rows),
              (QStringList{QString("Regular Division 1|1|NA|Single Round Robin| | |1"),
                           QString("Multibreed Division 1|1|23.5|Double Round Robin| | |2"),
                           QString("Open Division 1|1|NA|Double Round Robin|Single Elimination|+|1")}));
    // Bolt, seeded 18, comes before Dash, seeded 20.
    EXPECT_EQ(rowsOf(data.rows[0].children),
              (QStringList{QString("Regular Division 1|1|NA|Single Round Robin| | |Beta ~ Bolt|18|1"),
                           QString("Regular Division 1|1|NA|Single Round Robin| | |Alpha ~ Dash|20|1")}));
    // Day two: the nameless club's team keeps its line; Open with elimination only.
    const ReportData day2 = reports::decmdFormats_Grouping(conn(), Day2);
    // A team whose club has no name prints as " ~ Ghost" in the team column Expr1006.
    EXPECT_EQ(day2.rows[0].children[1].value(QString("Expr1006")).toString(), QString(" ~ Ghost"));
    // On Day2 Open has only an elimination format and its break-out is 12 rather than NA.
    EXPECT_EQ(joined(day2.rows[1]), QString("Open Division 1|1|12| |Double Elimination| |2"));
}

TEST_F(ReportCommandsTest, OwnersLeaveOutTheSystemCaptainsClubsAndListATwoClubCaptainTwice) {
    // Each captain appears once per club they own, and a captain with no club once with an empty
    // club name.
    const ReportData data = reports::decmdAllOwners(conn());
    EXPECT_EQ(*data.rows[0].columns,
              (QStringList{QString("Expr1000"), QString("capaddr"), QString("capcity"), QString("capprov"),
                           QString("cappc"), QString("capphone"), QString("capemail"), QString("clubname")}));
    // Bob's empty last name leaves "Bob " with its space.
    EXPECT_EQ(rowsOf(data.rows),
              (QStringList{QString("Ann Able|1 Main St|Hull|QC|J8X1A1|(819)555-0101|ann@example.com|Alpha"),
                           QString("Ann Able|1 Main St|Hull|QC|J8X1A1|(819)555-0101|ann@example.com|Beta"),
                           QString("Bob |2 Side St|Ottawa|ON|K1A0A1|(613)555-0102|bob@example.com|")}));
}

TEST_F(ReportCommandsTest, SeedListVeteransFirstThenBySeedTime) {
    // A Veterans team, class 3, seeded 26.0 for Day1.
    conn().execute(QString("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class, seedtime) VALUES"
                           " (?, '200', 'Old', 50, 3, 26.0)"),
                   {Day1});
    // Classes come from 3 down to 0; within Regular, ascending seed time puts Bolt at 18 before
    // Dash at 20 and Spare at 30.
    EXPECT_EQ(rowsOf(reports::decmdSeedList(conn(), Day1).rows),
              (QStringList{QString("Beta Old|26|Veterans"), QString("Beta Early|25|Open"),
                           QString("Alpha Mix|22|Multibreed"), QString("Beta Bolt|18|Regular"),
                           QString("Alpha Dash|20|Regular"), QString("Alpha Spare|30|Regular")}));
}

TEST_F(ReportCommandsTest, TempTeamsTakesTheDayBeforesCarriedClassesOnlyAndHoldsTheLastFill) {
    // Filling for Day2 brings in its own teams and day one's carried classes only.
    reports::CopyToTempTeams(conn(), Day2);
    // Day one's Multibreed team is carried over; its Regular and Open teams are not.
    EXPECT_EQ(tempTeams(), (QStringList{QString("10000002 Ghost 0"), QString("10000002 Late 2"),
                                        QString("10000002 Mix 1"), QString("10000002 Zip 0")}));
    // A second fill replaces the first rather than adding to it: Day1's five teams are all that
    // remain.
    reports::CopyToTempTeams(conn(), Day1);
    EXPECT_EQ(tempTeams(), (QStringList{QString("10000001 Bolt 0"), QString("10000001 Dash 0"),
                                        QString("10000001 Early 2"), QString("10000001 Mix 1"),
                                        QString("10000001 Spare 0")}));
    // An event with no teams leaves the table empty, so stale rows never outlive a fill.
    addEvent(conn(), QString("10000009"), QDate(2030, 1, 1));
    reports::CopyToTempTeams(conn(), QString("10000009"));
    EXPECT_TRUE(tempTeams().isEmpty());
}

TEST_F(ReportCommandsTest, TempTeamsFillIsAllOrNothing) {
    reports::CopyToTempTeams(conn(), Day1);
    // The trigger aborts the insert of Day2's carried Multibreed team, class 1, partway through
    // the fill.
    conn().execute(QString(
        "CREATE TRIGGER fail BEFORE INSERT ON TempTeams WHEN NEW.class = 1 AND NEW.eventnum = '10000002'"
        " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The abort reaches the caller as AppError.
    EXPECT_THROW(reports::CopyToTempTeams(conn(), Day2), AppError);
    // The rows cleared for the new fill come back, so the failed fill did not leave the table
    // half-written.
    EXPECT_EQ(tempTeams().size(), 5); // day one's fill is still whole
    // The failed fill closes its transaction rather than leaving it open on the shared connection.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(ReportCommandsTest, ScheduleByTeamGroupsClubsByNameThenNumberAndListsEachTeamsRaces) {
    // The schedule by team reads TempTeams, so the fill must come first.
    reports::CopyToTempTeams(conn(), Day2);
    const ReportData data = reports::decmdRSTeams1_Grouping(conn(), Day2, Day1);
    // Three levels: clubs, then their teams, then each team's races.
    ASSERT_EQ(data.levels, 3);
    // Club 300, with no name, sorts before Alpha and Beta; within equal names clubs follow their
    // numbers.
    EXPECT_EQ(rowsOf(data.rows), (QStringList{QString("300|"), QString("100|Alpha"), QString("200|Beta")}));
    EXPECT_EQ(*data.rows[1].children[0].columns,
              (QStringList{QString("clubnum"), QString("clubname"), QString("eventnum"), QString("teamname"),
                           QString("class"), QString("divisionnum"), QString("ring")}));
    // Alpha: Zip (Regular) then Mix (Multibreed, day one's division in ring 2).
    EXPECT_EQ(rowsOf(data.rows[1].children), (QStringList{QString("100|Alpha|10000002|Zip|0|1|1"),
                                                          QString("100|Alpha|10000002|Mix|1|1|2")}));
    // Zip's races are its children, one per race it runs on either side.
    const DataRow& zip = data.rows[1].children[0];
    EXPECT_EQ(
        *zip.children[0].columns,
        (QStringList{QString("rs.eventnum"), QString("teamleft"), QString("teamright"), QString("t.eventnum"),
                     QString("teamname"), QString("clubnum"), QString("racenum"), QString("Expr1007")}));
    // Both rings mixed in race order; the race of the missing division R9 still names the team.
    EXPECT_EQ(rowsOf(zip.children),
              (QStringList{QString("10000002|Alpha ~ Zip| ~ Ghost|10000002|Zip|100|1|R1"),
                           QString("10000002|Winner of Race 1|Alpha ~ Zip|10000002|Zip|100|2|R1"),
                           QString("10000002|Alpha ~ Zip|Beta ~ Late|10000002|Zip|100|3|R9")}));
    // The nameless club's team is found by " ~ Ghost".
    EXPECT_EQ(data.rows[0].children[0].children.size(), 1);
}

} // namespace
