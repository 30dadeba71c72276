/*
 * Checks report selection and building without rendering anything. It covers which report, data
 * command, margins and orientation each Reports choice maps to, and that every report fits letter
 * paper with those margins. It also checks that configure fills a definition's header and hides
 * the ring fields, and what buildReport produces or raises. Definitions are fetched by name as
 * fresh copies, configured for an event, then built into a display list of pages and items.
 */
#include "ReportFixture.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "reports/ReportCommands.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportRules.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace reportfixture;

namespace {

// The defaults are 720-twip margins on a portrait page with no team copy, so each case spells out
// only what differs.
Branch branch(const char* report, Command command, bool copyTeams = false, int left = 720, int right = 720,
              int top = 720, int bottom = 720, bool landscape = false) {
    return Branch{QString(report), command, copyTeams, left, right, top, bottom, landscape};
}

TEST(ReportBranch, EachChoiceGivesItsReportCommandAndMargins) {
    struct Case {
        GenerateChoice choice;
        std::optional<Branch> expected;
    };
    // Group By Team wins over any ring choice. Otherwise, one ring with ring index 1 is the
    // single-ring schedule, and index 1 or 2 with two rings is one ring's schedule. Index 0 or -1
    // gives the all-rings schedule, and option None gives no branch.
    const Case cases[] = {
        {{ReportOption::None, false, 0, 2}, std::nullopt},
        // Racing schedule: Group By Team, then one ring, then a chosen ring, then all rings.
        {{ReportOption::GenRS, true, 2, 2}, branch("drRSTeam", Command::RSTeams1_Grouping, true)},
        {{ReportOption::GenRS, true, 1, 1}, branch("drRSTeam", Command::RSTeams1_Grouping, true)},
        {{ReportOption::GenRS, false, 1, 1}, branch("drRSSingle", Command::RSSingle)},
        {{ReportOption::GenRS, false, 2, 2}, branch("drRSRing", Command::RSRing)},
        {{ReportOption::GenRS, false, 1, 2}, branch("drRSRing", Command::RSRing)},
        {{ReportOption::GenRS, false, 0, 2}, branch("drRS", Command::RS_Grouping)},
        {{ReportOption::GenRS, false, -1, 2}, branch("drRS", Command::RS_Grouping)},
        {{ReportOption::Divs, false, 2, 2}, branch("drFormats", Command::Formats_Grouping)},
        {{ReportOption::TimePost, false, 2, 2}, branch("drPostTime", Command::RS_Grouping)},
        {{ReportOption::TimePostLabels, false, 0, 2},
         branch("drPostTimeLabels", Command::RS_Grouping, false, 400, 810, 720, 720)},
        {{ReportOption::ClubOwners, false, -1, 1},
         branch("drAllOwners", Command::AllOwners, false, 720, 720, 720, 720, true)},
        {{ReportOption::SeedList, false, 0, 1},
         branch("drSeedList", Command::SeedList, false, 720, 810, 400, 450)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseBranch(c.choice), c.expected)
            << int(c.choice.option) << " ring " << c.choice.ringIndex;
    EXPECT_FALSE(needsEvent(ReportOption::ClubOwners));
    EXPECT_TRUE(needsEvent(ReportOption::SeedList));
}

TEST(ReportDefinitions, EveryReportFitsLetterWithItsBranchMargins) {
    for (ReportOption o : {ReportOption::GenRS, ReportOption::Divs, ReportOption::TimePost,
                           ReportOption::TimePostLabels, ReportOption::ClubOwners, ReportOption::SeedList})
        for (bool team : {false, true})
            for (int rings : {1, 2}) {
                // Two rings use index 0 and one ring uses index 1, so the all-rings, single-ring
                // and by-team branches are all covered. A landscape report is measured against the
                // letter height.
                const Branch b = *chooseBranch({o, team, rings == 2 ? 0 : 1, rings});
                const report::ReportDefinition d = definition(b.report);
                const int page = b.landscape ? report::LetterHeight : report::LetterWidth;
                EXPECT_LE(d.width + b.leftMargin + b.rightMargin, page) << b.report.toStdString();
            }
    // An unknown report name raises AppError.
    EXPECT_THROW(definition(QString("drNothing")), AppError);
}

class ReportBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TestProgramFolder>();
        open = std::make_unique<OpenMaster>(*folder);
        write(mdlProgCode::MasterConn);
    }
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<OpenMaster> open;
};

TEST_F(ReportBuildTest, StartUpStepFillsTheHeaderAndFollowsTheRings) {
    db::Connection& conn = mdlProgCode::MasterConn;
    report::ReportDefinition ring = definition(QString("drRSRing"));
    // Ring index 2 gives the header caption Ring 2, while the name and the date come from Day2's
    // event.
    configure(ring, conn, Day2, 2);
    EXPECT_EQ(ring.control(QString("PageHeader"), QString("lblTournyName")).caption,
              QString("Spring Fling Day Two"));
    EXPECT_EQ(ring.control(QString("PageHeader"), QString("lblDate")).caption,
              longDate(day1Date().addDays(1)));
    EXPECT_EQ(ring.control(QString("PageHeader"), QString("lblRing")).caption, QString("Ring 2"));

    report::ReportDefinition team = definition(QString("drRSTeam"));
    configure(team, conn, Day2, 0);
    // The team report's ring fields in section3 show with two rings and are hidden once the event
    // has one ring.
    EXPECT_FALSE(team.control(QString("section3"), QString("Label9")).hidden);
    conn.execute(QString("UPDATE Tournys SET numrings = 1 WHERE eventnum = ?"), {Day2});
    team = definition(QString("drRSTeam"));
    configure(team, conn, Day2, 0);
    EXPECT_TRUE(team.control(QString("section3"), QString("Label9")).hidden);
    EXPECT_TRUE(team.control(QString("section3"), QString("Text8")).hidden);
    // A fresh copy every time: the stored definition keeps its design values.
    EXPECT_FALSE(definition(QString("drRSTeam")).control(QString("section3"), QString("Text8")).hidden);

    // An event number that the fixture lacks makes configure raise AppError.
    EXPECT_THROW(configure(team, conn, QString("99999999"), 0), AppError);
}

TEST_F(ReportBuildTest, AReportWiderThanLetterRaises8542) {
    Branch b = *chooseBranch({ReportOption::SeedList, false, 0, 1});
    EXPECT_NO_THROW(buildReport(mdlProgCode::MasterConn, b, Day1, QString("NotFound"), 0));
    // With the 720-twip left margin this sets the right margin to 1153, so 10368 + 720 + 1153 =
    // 12241 twips, one past letter's 12240. That must raise error 8542.
    b.rightMargin = 12240 - 10368 - b.leftMargin + 1;
    try {
        buildReport(mdlProgCode::MasterConn, b, Day1, QString("NotFound"), 0);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 8542);
    }
}

TEST_F(ReportBuildTest, ScheduleByTeamShowsEachClubOnItsOwnPageClosedByARule) {
    db::Connection& conn = mdlProgCode::MasterConn;
    // The by-team branch is the one with copyTeams set, so the event's teams are copied before
    // building.
    CopyToTempTeams(conn, Day2);
    const report::DisplayList list =
        buildReport(conn, *chooseBranch({ReportOption::GenRS, true, 0, 2}), Day2, Day1, 0);
    ASSERT_EQ(list.pages.size(), 3); // three clubs
    QStringList page2;
    int rules = 0;
    // Rules are counted apart from the text. Page two's club must show two rules, its name, club
    // number 100, Zip's team before Mix's, and two Ring: labels.
    for (const report::DisplayItem& i : list.pages[1].items) {
        if (i.kind == report::DisplayItem::Kind::Line)
            ++rules;
        else
            page2 << i.text;
    }
    EXPECT_EQ(rules, 2); // the club's opening and closing rules
    EXPECT_TRUE(page2.contains(QString("Alpha")));
    EXPECT_TRUE(page2.contains(QString("100")));
    EXPECT_TRUE(page2.indexOf(QString("Zip")) < page2.indexOf(QString("Mix")));
    EXPECT_EQ(page2.count(QString("Ring:")), 2);
}

} // namespace
