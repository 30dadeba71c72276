/*
 * Renders reports from the fixture's event data to PDF files in a temporary folder and checks them
 * as poppler reads them back: the whole text against goldens, the page counts and page text, and
 * the word boxes that show where labels, columns and wrapped text land. SetUp opens a fresh
 * program folder, writes the fixture rows and sets the footer settings. pdf() then builds a report
 * through chooseBranch and buildReport for a chosen option, ring index and event. Positions are
 * compared in points, so design values in twips pass through pt().
 */
#include "ReportFixture.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/report/ReportPainter.h"
#include "platform/system/Settings.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportMessages.h"
#include "reports/ReportRules.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

// The printed reports read from outside by poppler: the text and its columns (`pdftotext
// -layout`), the pages (`pdfinfo`, `-f`/`-l`) and where words stand (`-bbox`, in points: 20
// twips a point). Skipped where poppler-utils is not installed.
using namespace reports;
using namespace reportfixture;

namespace {

// Twips across the page to points.
double pt(double twips) {
    // One point is 20 twips, so the 720-twip page margin becomes 36 points. The tests add that
    // margin to a column's design offset before converting.
    return twips / 20.0;
}

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test reads its PDF with the poppler tools, so without them there is nothing to
        // check.
        if (!havePoppler())
            GTEST_SKIP() << "poppler-utils is not installed";
        folder = std::make_unique<TestProgramFolder>();
        open = std::make_unique<OpenMaster>(*folder);
        write(conn());
        // These three settings are printed in the footer, which is why each golden ends with the
        // site, the mail and the notice.
        settings::setValue(QString("ContactEmail"), QString("mail@club.example"));
        settings::setValue(QString("HomePage"), QString("www.club.example"));
        settings::setValue(QString("OwnershipNotice"), QString("Club notice"));
        ASSERT_TRUE(dir.isValid());
    }
    static db::Connection& conn() { return mdlProgCode::MasterConn; }
    // Builds the report the Reports window would and writes it as name.pdf.
    QString pdf(ReportOption option, int ringIndex, const QString& eventnum, const char* name) {
        // The ring count comes from the event row, so a setRings() call before this changes which
        // branch chooseBranch picks: one ring with ring index 1 gives drRSSingle. The false is the
        // Group By Team choice, which is always left off here.
        const int rings = *eventRings(conn(), eventnum);
        // Only the second day has a previous event here. Any other event passes the not-found
        // message in its place.
        const QString prev = eventnum == Day2 ? Day1 : QString(msg::reports::NotFound);
        const QString path = dir.filePath(QString(name) + QString(".pdf"));
        report::writePdf(
            buildReport(conn(), *chooseBranch({option, false, ringIndex, rings}), eventnum, prev, ringIndex),
            path);
        return path;
    }
    void setRings(const QString& eventnum, int rings) {
        conn().execute(QString("UPDATE Tournys SET numrings = ? WHERE eventnum = ?"), {rings, eventnum});
    }
    void addRace(const QString& eventnum, int racenum, const QString& left, const QString& right) {
        conn().execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                               " VALUES (?, ?, 0, 1, ?, ?)"),
                       {eventnum, racenum, left, right});
    }
    // The golden with the day's long date in place of %1, as one text for a readable diff.
    static std::string golden(const char* text) {
        // %1 becomes the long form of the day after day1Date(), which is the date the header
        // prints for Day2.
        return QString(text).arg(longDate(day1Date().addDays(1))).toStdString();
    }
    static std::string rows(const QString& path) {
        // pdfRows gives one string per printed row, so a mismatch shows as a line-by-line diff.
        return pdfRows(path).join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<OpenMaster> open;
    QTemporaryDir dir;
};

// Keeps every word whose text matches exactly, in poppler's order. Callers check the count so that
// the word they measure is known to be unique.
QVector<PdfWord> wordsReading(const QVector<PdfWord>& words, const QString& text) {
    QVector<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.text == text)
            out << w;
    return out;
}

TEST_F(ReportPdfTest, TwoRingScheduleReadsAsItsGolden) {
    // Ring index 0 with two rings is the all-rings schedule, with a Ring column and rows sorted by
    // ring and then by race.
    EXPECT_EQ(rows(pdf(ReportOption::GenRS, 0, Day2, "all-rings")),
              golden("Spring Fling Day Two\n"
                     "%1\n"
                     "Race Ring Div | Left | Right\n"
                     "1 | 1 | R1 | Alpha ~ Zip | ~ Ghost\n"
                     "2 | 1 | R1 | Winner of Race 1 | Alpha ~ Zip\n"
                     "1 | 2 | M1 | Alpha ~ Mix | Seed 2\n"
                     "2 | 2 | O1 | Beta ~ Late | Seed 1\n"
                     "Created By: Heatsmith | www.club.example | mail@club.example\n"
                     "Club notice"));
}

TEST_F(ReportPdfTest, OneRingScheduleReadsAsItsGolden) {
    setRings(Day2, 1);
    // With one ring the Ring column drops out and rows sort by race, so the two race-1 rows from
    // different divisions come first.
    EXPECT_EQ(rows(pdf(ReportOption::GenRS, 1, Day2, "one-ring")),
              golden("Spring Fling Day Two\n"
                     "%1\n"
                     "Race Div | Left | Right\n"
                     "1 | R1 | Alpha ~ Zip | ~ Ghost\n"
                     "1 | M1 | Alpha ~ Mix | Seed 2\n"
                     "2 | R1 | Winner of Race 1 | Alpha ~ Zip\n"
                     "2 | O1 | Beta ~ Late | Seed 1\n"
                     "Created By: Heatsmith | www.club.example | mail@club.example\n"
                     "Club notice"));
}

TEST_F(ReportPdfTest, TwoRingPostingFormsTakeAPagePerRace) {
    for (ReportOption option : {ReportOption::TimePost, ReportOption::TimePostLabels}) {
        // Both the sheets and the labels must give the four Day2 races one page each, in the
        // all-rings order, so page n holds the n-th race's left team.
        const QString path = pdf(option, 0, Day2, option == ReportOption::TimePost ? "sheets" : "labels");
        EXPECT_EQ(pdfPages(path), 4);
        const char* firstTeams[] = {"Alpha ~ Zip", "Winner of Race 1", "Alpha ~ Mix", "Beta ~ Late"};
        for (int page = 1; page <= 4; ++page)
            EXPECT_TRUE(pdfPageText(path, page, page).contains(QString(firstTeams[page - 1]))) << page;
    }
}

TEST_F(ReportPdfTest, LongSeedListTitlesPageOneAndHeadsEveryPage) {
    const QString teams =
        QString("INSERT INTO Teams (eventnum, clubnum, teamname, dog1, dog2, dog3, dog4, teamalias,"
                " seedtime, capnum, class, divisionnum) VALUES (?, '100', ?, '999999', '999999',"
                " '999999', '999999', ?, ?, 50, 0, 1)");
    // 120 Day1 teams named T000 to T119, with seed times 30.000 to 30.119 so that no two tie, must
    // fill at least three pages.
    for (int n = 0; n < 120; ++n)
        conn().execute(teams, {Day1, QString("T%1").arg(n, 3, 10, QLatin1Char('0')),
                               QString("T%1").arg(n, 3, 10, QLatin1Char('0')), 30.0 + n / 1000.0});
    const QString path = pdf(ReportOption::SeedList, 0, Day1, "seeds");
    const int pages = pdfPages(path);
    ASSERT_GE(pages, 3);
    // The event title belongs to page one only, while the column header must appear exactly once
    // on every page.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(path, page, page);
        EXPECT_EQ(text.contains(QString("Spring Fling Day One")), page == 1) << page;
        EXPECT_EQ(text.count(QString("Team Name")), 1) << page;
    }
}

TEST_F(ReportPdfTest, LabelsStandTwoAcrossAndFiveRowsDown) {
    setRings(Day2, 1);
    // Three more races on a one-ring day give page one enough labels for its two columns of five.
    for (int n = 3; n <= 5; ++n)
        addRace(Day2, n, QString("Alpha ~ Zip"), QString(" ~ Ghost"));
    const QVector<PdfWord> words = pdfWords(pdf(ReportOption::TimePostLabels, 0, Day2, "labels"));
    // Race numbers: the left label's at the 400-twip margin, the right's 5936 twips further.
    QVector<PdfWord> left, right;
    for (const PdfWord& w : words) {
        // 792 points is the letter page height. 20 and 316.8 are the two label margins in points,
        // each matched within one point.
        if (w.page != 1 || w.text.isEmpty() || !w.text.at(0).isDigit() || w.yMin > 792)
            continue;
        if (std::abs(w.xMin - 20) <= 1)
            left << w;
        if (std::abs(w.xMin - 316.8) <= 1)
            right << w;
    }
    ASSERT_EQ(left.size(), 5);
    ASSERT_EQ(right.size(), 5);
    const auto down = [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; };
    std::sort(left.begin(), left.end(), down);
    std::sort(right.begin(), right.end(), down);
    // Each row's left and right labels must stand at the same height. The first to fifth rows span
    // 572 points, a pitch of 143 points (2860 twips) per label.
    for (int row = 0; row < 5; ++row)
        EXPECT_NEAR(left[row].yMin, right[row].yMin, 0.01) << row;
    EXPECT_NEAR(left[4].yMin - left[0].yMin, 572.0, 0.01);
}

TEST_F(ReportPdfTest, PostingDivisionCodeIsCentredInItsBox) {
    // With two rings the division box starts 432 twips further right.
    const struct {
        int rings;
        int boxLeft;
    } cases[] = {{1, 1008}, {2, 1440}};
    for (const auto& c : cases) {
        setRings(Day2, c.rings);
        const QVector<PdfWord> codes =
            wordsReading(pdfWords(pdf(ReportOption::TimePost, 0, Day2, "sheets")), QString("O1"));
        ASSERT_EQ(codes.size(), 1) << c.rings;
        // The code's centre must be the box's centre, within one point. For one ring that is 720 +
        // 1008 + 202.5 = 1930.5 twips, or 96.525 points.
        EXPECT_NEAR((codes[0].xMin + codes[0].xMax) / 2, pt(720 + c.boxLeft + 405 / 2.0), 1.0) << c.rings;
    }
}

TEST_F(ReportPdfTest, ALongMailWrapsWithoutOverprintingTheNextOwner) {
    // The test expects the word Able twice, one row per club, so the long mail has to fit between
    // those two rows.
    conn().execute(QString("UPDATE Captains SET capemail = ? WHERE capnum = 50"),
                   {QString("a.very.long.address.for.the.owner.of.two.clubs@mail.example.com")});
    const QVector<PdfWord> words = pdfWords(pdf(ReportOption::ClubOwners, -1, Day1, "owners"));
    const QVector<PdfWord> ann = wordsReading(words, QString("Able"));
    ASSERT_EQ(ann.size(), 2);
    QVector<PdfWord> mail;
    for (const PdfWord& w : words)
        if (w.xMin >= pt(720 + 11100) - 1 && w.yMin >= ann[0].yMin - 1 && w.yMin < ann[1].yMin)
            mail << w;
    ASSERT_GE(mail.size(), 2); // wrapped
    // Each wrapped piece must start below the previous piece's bottom, with half a point of slack.
    // The last piece must end above the next owner's row.
    for (int i = 1; i < mail.size(); ++i)
        EXPECT_GE(mail[i].yMin, mail[i - 1].yMax - 0.5) << i;
    EXPECT_LE(mail.last().yMax, ann[1].yMin + 0.5);
}

TEST_F(ReportPdfTest, ALongLaneStaysOutOfTheRightColumn) {
    // A left team far wider than its column must stay clear of the right team's column at 7200
    // twips, or 360 points.
    addRace(Day2, 3, QString("Alpha ~ The Fastest Dogs In The Whole Wide World Of Racing Today And Tomorrow"),
            QString("Rightmost"));
    const QVector<PdfWord> words = pdfWords(pdf(ReportOption::GenRS, 0, Day2, "long-lane"));
    const QVector<PdfWord> right = wordsReading(words, QString("Rightmost"));
    ASSERT_EQ(right.size(), 1);
    const double rightColumn = pt(720 + 6480);
    EXPECT_GE(right[0].xMin, rightColumn - 0.5);
    int leftWords = 0;
    // Words on Rightmost's line from the left-team column (2770 twips) onward belong to the long
    // team. Requiring at least three keeps the check from passing on an empty line.
    for (const PdfWord& w : words)
        if (std::abs(w.yMin - right[0].yMin) < 1 && w.xMin >= pt(720 + 2050) - 1 &&
            w.text != QString("Rightmost")) {
            ++leftWords;
            EXPECT_LE(w.xMax, rightColumn) << w.text.toStdString();
        }
    EXPECT_GE(leftWords, 3);
}

} // namespace
