/*
 * Checks the pages buildReport lays out for each ReportOption through chooseBranch: which texts
 * print, where they stand in twips, their colour and font, how many lines and pages there are, the
 * footer texts from the settings, and the width check against the margins. Each test gets a fresh
 * program folder and master database filled by reportfixture::write. build passes Day1 as the
 * previous event when building Day2, and NotFound otherwise. Pages are examined as DisplayItems:
 * texts keeps only text items in print order, words their strings, lines counts line items, and
 * item and all pick text items by what they read.
 */
#include "ReportFixture.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/report/ReportPainter.h"
#include "platform/system/Settings.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportMessages.h"
#include "reports/ReportRules.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;
using namespace reportfixture;

namespace {

// The text items of a page, in the order they print.
QVector<report::DisplayItem> texts(const report::DisplayPage& page) {
    // Item order is kept, so indexOf on the words tells which text prints first.
    QVector<report::DisplayItem> out;
    for (const report::DisplayItem& i : page.items)
        if (i.kind == report::DisplayItem::Kind::Text)
            out << i;
    return out;
}

QStringList words(const report::DisplayPage& page) {
    QStringList out;
    for (const report::DisplayItem& i : texts(page))
        out << i.text;
    return out;
}

int lines(const report::DisplayPage& page) {
    int n = 0;
    for (const report::DisplayItem& i : page.items)
        n += i.kind == report::DisplayItem::Kind::Line;
    return n;
}

// The first text item reading `text`; the test stops when there is none.
report::DisplayItem item(const report::DisplayPage& page, const QString& text) {
    for (const report::DisplayItem& i : texts(page))
        if (i.text == text)
            return i;
    // gtest reports the escaping exception as a failure of the test, naming the missing text.
    throw std::runtime_error("no item reads " + text.toStdString());
}

// Unlike item, returns every match, as when one owner prints once per club.
QVector<report::DisplayItem> all(const report::DisplayPage& page, const QString& text) {
    QVector<report::DisplayItem> out;
    for (const report::DisplayItem& i : texts(page))
        if (i.text == text)
            out << i;
    return out;
}

class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TestProgramFolder>();
        open = std::make_unique<OpenMaster>(*folder);
        write(conn());
    }
    static db::Connection& conn() { return mdlProgCode::MasterConn; }
    report::DisplayList build(ReportOption option, int ringIndex, int numrings, const QString& eventnum) {
        // Day two's over-both classes take their divisions from day one.
        const QString prev = eventnum == Day2 ? Day1 : QString(msg::reports::NotFound);
        // The branch is chosen as the program would for this option and ring choice; a missing
        // branch would not build.
        return buildReport(conn(), *chooseBranch({option, false, ringIndex, numrings}), eventnum, prev, 0);
    }
    void setRings(const QString& eventnum, int rings) {
        // Keeps the event's stored ring count in step with the numrings passed to build.
        conn().execute(QString("UPDATE Tournys SET numrings = ? WHERE eventnum = ?"), {rings, eventnum});
    }
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<OpenMaster> open;
};

TEST_F(ReportLayoutTest, FormatsShowEachDivisionWithItsFormatRingAndBreakout) {
    const report::DisplayList list = build(ReportOption::Divs, 0, 2, Day1);
    ASSERT_EQ(list.pages.size(), 1);
    const report::DisplayPage& p = list.pages[0];
    const QStringList w = words(p);
    for (const char* t : {"Spring Fling Day One", "Divisions and Formats", "Ring", "Breakout", "NA", "23.500",
                          "Double Round Robin", "+", "Single Elimination", "Single Round Robin", "18.000",
                          "Created By: Heatsmith"})
        EXPECT_TRUE(w.contains(QString(t))) << t;
    // Teams of a division by seed time.
    EXPECT_LT(w.indexOf(QString("Beta ~ Bolt")), w.indexOf(QString("Alpha ~ Dash")));
    // Each expected left edge is an offset from 720; the font is compared whole as a ReportFont.
    const struct {
        const char* text;
        int left;
        QColor color;
        report::ReportFont font;
    } cases[] = {
        {"Breakout", 4752, QColor(128, 0, 0), {12, true, true}},
        {"23.500", 5904, QColor(128, 0, 0), {12, true, true}},
        {"Double Round Robin", 300, QColor(60, 111, 104), {12, true, true}},
        {"+", 2880, QColor(60, 111, 104), {12, true, true}},
        {"Single Elimination", 3402, QColor(60, 111, 104), {12, true, true}},
        {"Divisions and Formats", 0, Qt::black, {14.25, true, false}},
        {"20.000", 7344, Qt::black, {11.25, false, false}},
    };
    for (const auto& c : cases) {
        const report::DisplayItem i = item(p, QString(c.text));
        EXPECT_EQ(i.rect.left(), 720 + c.left) << c.text;
        EXPECT_EQ(i.color, c.color) << c.text;
        EXPECT_EQ(i.font, c.font) << c.text;
    }
    // Seed times are right-aligned, so their left edge is the box's, not where the digits start.
    EXPECT_EQ(item(p, QString("23.500")).align & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A 300-twip gap closes each division: the next division's name stands 300 below the
    // gap, which starts under the last team's row.
    QVector<double> divisionTops, teamTops;
    // Division names print at 720 in colour (128, 0, 0); team rows at 720 + 567.
    for (const report::DisplayItem& i : texts(p)) {
        if (i.rect.left() == 720 && i.color == QColor(128, 0, 0))
            divisionTops << i.rect.top();
        if (i.rect.left() == 720 + 567)
            teamTops << i.rect.top();
    }
    // Three divisions and four teams: Bolt and Dash in the first, one team in each of the others.
    ASSERT_EQ(divisionTops.size(), 3);
    ASSERT_EQ(teamTops.size(), 4);
    // The first team stands 600 below its division's name.
    EXPECT_EQ(teamTops[0], divisionTops[0] + 600);
    // Dash's row, then the 300-twip gap, then 300 more: divisionTops[1] = teamTops[1] + 600.
    EXPECT_EQ(divisionTops[1], teamTops[1] + 300 + 300);
    EXPECT_EQ(divisionTops[2], teamTops[2] + 300 + 300);

    // With one ring the Ring column goes, but the break-out stays.
    setRings(Day1, 1);
    const QStringList one = words(build(ReportOption::Divs, 0, 1, Day1).pages[0]);
    EXPECT_FALSE(one.contains(QString("Ring")));
    EXPECT_TRUE(one.contains(QString("Breakout")));
}

TEST_F(ReportLayoutTest, SeedListTitlesTheFirstPageAndHeadsEveryPage) {
    const QString teams =
        QString("INSERT INTO Teams (eventnum, clubnum, teamname, dog1, dog2, dog3, dog4, teamalias,"
                " seedtime, capnum, class, divisionnum) VALUES (?, '100', ?, '999999', '999999',"
                " '999999', '999999', ?, ?, 50, 0, 1)");
    // 120 Regular teams T000 to T119, seeded 30.000 to 30.119, to run the list over several pages.
    for (int n = 0; n < 120; ++n)
        conn().execute(teams, {Day1, QString("T%1").arg(n, 3, 10, QLatin1Char('0')),
                               QString("T%1").arg(n, 3, 10, QLatin1Char('0')), 30.0 + n / 1000.0});
    // Dash's 12.3456 must print rounded to three places, 12.346.
    conn().execute(QString("UPDATE Teams SET seedtime = 12.3456 WHERE eventnum = ? AND teamname = 'Dash'"),
                   {Day1});
    const report::DisplayList list = build(ReportOption::SeedList, 0, 2, Day1);
    ASSERT_GE(list.pages.size(), 3);
    for (int n = 0; n < list.pages.size(); ++n) {
        const QStringList w = words(list.pages[n]);
        // The title prints on page 0 only; the column heading, the maker name and the two lines
        // repeat on every page.
        EXPECT_EQ(w.contains(QString("Spring Fling Day One")), n == 0) << n;
        EXPECT_EQ(w.count(QString("Team Name")), 1) << n;
        EXPECT_EQ(w.count(QString("Heatsmith")), 1) << n;
        EXPECT_EQ(lines(list.pages[n]), 2) << n;
    }
    const QStringList first = words(list.pages[0]);
    EXPECT_TRUE(first.contains(QString("12.346")));
    // Open first, then Multibreed, then Regular.
    EXPECT_LT(first.indexOf(QString("Beta Early")), first.indexOf(QString("Alpha Mix")));
    EXPECT_LT(first.indexOf(QString("Alpha Mix")), first.indexOf(QString("Alpha Dash")));
    EXPECT_EQ(item(list.pages[0], QString("Seed Time")).font, (report::ReportFont{12, true, false}));
    // The seed time column stands at 720 + 6768.
    EXPECT_EQ(item(list.pages[0], QString("12.346")).rect.left(), 720 + 6768);
}

TEST_F(ReportLayoutTest, OwnersListEveryClubAndALongMailWrapsInsideItsRow) {
    // A mail long enough to wrap in its column.
    conn().execute(QString("UPDATE Captains SET capemail = ? WHERE capnum = 50"),
                   {QString("a.very.long.address.for.the.owner.of.two.clubs@mail.example.com")});
    // A ringIndex of -1, with one ring.
    const report::DisplayList list = build(ReportOption::ClubOwners, -1, 1, Day1);
    EXPECT_EQ(list.orientation, report::Orientation::Landscape);
    ASSERT_EQ(list.pages.size(), 1);
    const report::DisplayPage& p = list.pages[0];
    const QStringList w = words(p);
    for (const char* t : {"Club Owner Contact Information", "Owner Name", "Club Name", "Contact Information",
                          "Created By:  Heatsmith", "Alpha", "Beta", "Hull"})
        EXPECT_TRUE(w.contains(QString(t))) << t;
    // Ann owns two clubs, so her name prints on two rows.
    EXPECT_EQ(w.count(QString("Ann Able")), 2);
    EXPECT_EQ(lines(p), 3);
    EXPECT_EQ(item(p, QString("Club Owner Contact Information")).font,
              (report::ReportFont{15.75, true, false, true}));
    EXPECT_EQ(item(p, QString("Owner Name")).font, (report::ReportFont{11.25, true, false, false}));
    // The mail of Ann's first club wraps; the next row starts below its last line.
    const QVector<report::DisplayItem> ann = all(p, QString("Ann Able"));
    // The mail column stands at 720 + 11100; the lowest text there between Ann's two rows is the
    // end of the wrapped mail.
    double mailBottom = 0;
    for (const report::DisplayItem& i : texts(p))
        if (i.rect.left() == 720 + 11100 && i.rect.top() >= ann[0].rect.top() &&
            i.rect.top() < ann[1].rect.top())
            mailBottom = std::max(mailBottom, i.rect.bottom());
    // More than 300 below the row's top shows the mail took more than one line, and the next row
    // still starts at or below its end.
    EXPECT_GT(mailBottom, ann[0].rect.top() + 300);
    EXPECT_LE(mailBottom, ann[1].rect.top());
}

TEST_F(ReportLayoutTest, FootersPrintTheMakerTextsSharedWithTheTimeSheets) {
    settings::setValue(QString("ContactEmail"), QString("races@club.example"));
    // An empty home page, so only the other footer texts should print.
    settings::setValue(QString("HomePage"), QString());
    settings::setValue(QString("OwnershipNotice"), QString("Printed for the club"));
    // The mail's left edge and the gap from the mail to the notice differ between reports, as do
    // the spacing of their caption texts.
    const struct {
        ReportOption option;
        int mailLeft, noticeTop;
        const char* caption;
    } cases[] = {{ReportOption::GenRS, 7200, 220, "Created By:  Heatsmith"},
                 {ReportOption::Divs, 7200, 230, "Created By: Heatsmith"},
                 {ReportOption::SeedList, 7200, 225, "Heatsmith"},
                 {ReportOption::ClubOwners, 9792, 225, "Created By:  Heatsmith"}};
    for (const auto& c : cases) {
        // All built for Day2; the footer is looked for on the last page.
        const report::DisplayList list = build(c.option, 0, 2, Day2);
        const report::DisplayPage& p = list.pages.last();
        const report::DisplayItem mail = item(p, QString("races@club.example"));
        const report::DisplayItem notice = item(p, QString("Printed for the club"));
        EXPECT_EQ(mail.rect.left(), 720 + c.mailLeft) << c.caption;
        // The mail is right-aligned and the notice centred, so their left edges are those of their
        // boxes.
        EXPECT_EQ(mail.align & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(notice.align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(notice.rect.top() - mail.rect.top(), c.noticeTop) << c.caption;
        EXPECT_EQ(notice.font, (report::ReportFont{8.25, false, false, false}));
        EXPECT_TRUE(words(p).contains(QString(c.caption))) << c.caption;
        // The empty home page prints nothing, and only the four footer texts stand that low.
        int low = 0;
        for (const report::DisplayItem& i : texts(p))
            low += i.rect.top() >= mail.rect.top();
        // With the home page empty, three texts stand at or below the mail's top.
        EXPECT_EQ(low, 3) << c.caption;
    }
}

TEST_F(ReportLayoutTest, PostingSheetsBlockEachRaceAndFollowTheRings) {
    // Two rings: a race per page, ring shown, division code at 1440.
    report::DisplayList list = build(ReportOption::TimePost, 0, 2, Day2);
    // Two rings give a race per page, each with 11 lines.
    ASSERT_GE(list.pages.size(), 4);
    for (const report::DisplayPage& p : list.pages)
        EXPECT_EQ(lines(p), 11);
    const report::DisplayPage& first = list.pages[0];
    EXPECT_EQ(item(first, QString("R1")).rect.left(), 720 + 1440);
    EXPECT_TRUE(words(first).contains(QString("1")));
    // The first page does not carry the maker text.
    EXPECT_FALSE(words(first).contains(QString("Created By:  Heatsmith")));
    const report::DisplayItem breakout = item(first, QString("NA"));
    // The break-out prints in red at 720 + 9638.
    EXPECT_EQ(breakout.color, QColor(255, 0, 0));
    EXPECT_EQ(breakout.font, (report::ReportFont{11.25, true, false}));
    EXPECT_EQ(breakout.rect.left(), 720 + 9638);

    // One ring: no breaks, no ring, division code at 1008.
    setRings(Day2, 1);
    list = build(ReportOption::TimePost, 0, 1, Day2);
    ASSERT_EQ(list.pages.size(), 1);
    EXPECT_EQ(item(list.pages[0], QString("R1")).rect.left(), 720 + 1008);
    EXPECT_GE(lines(list.pages[0]), 44);
}

TEST_F(ReportLayoutTest, LabelsSitTwoAcrossFivePerPage) {
    // A third Regular race for Day2, so the labels page is filled further.
    conn().execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                           " VALUES (?, 3, 0, 1, 'Alpha ~ Zip', ' ~ Ghost')"),
                   {Day2});
    setRings(Day2, 1);
    const report::DisplayList list = build(ReportOption::TimePostLabels, 0, 1, Day2);
    ASSERT_EQ(list.pages.size(), 1);
    const report::DisplayPage& p = list.pages[0];
    const QStringList w = words(p);
    EXPECT_FALSE(w.contains(QString("Ring:")));
    // Ten break-out labels on one page: five rows of two.
    EXPECT_EQ(w.count(QString("Breakout:")), 10);
    // The win, loss and tie boxes repeat on every label; the exact count depends on the labels'
    // rows.
    EXPECT_GE(w.count(QString("W   L   T")), 50);
    EXPECT_GE(w.count(QString("C    U")), 50);
    // Race numbers at 400 and 400 + 5936 twips across (20 pt and 316.8 pt); rows 2860 twips apart.
    QVector<report::DisplayItem> boxes;
    for (const report::DisplayItem& i : texts(p))
        if (i.font == report::ReportFont{12, true, false} &&
            (i.rect.left() == 400 || i.rect.left() == 400 + 5936) && !i.text.isEmpty() &&
            i.text.at(0).isDigit())
            boxes << i;
    ASSERT_GE(boxes.size(), 10);
    EXPECT_EQ(boxes[0].rect.left(), 400);
    EXPECT_EQ(boxes[1].rect.left(), 400 + 5936);
    // boxes[8] opens the fifth row, four rows under boxes[0]: 4 * 2860 = 11440 twips.
    EXPECT_EQ(boxes[8].rect.top() - boxes[0].rect.top(), 4 * 2860);
    // This spacing of the three letters is a different text from "W   L   T" and prints in
    // magenta.
    const report::DisplayItem magenta = item(p, QString("W     L     T"));
    EXPECT_EQ(magenta.color, QColor(240, 0, 150));
    EXPECT_EQ(item(p, QString("Breakout:")).color, QColor(255, 0, 0));

    setRings(Day2, 2);
    const report::DisplayList two = build(ReportOption::TimePostLabels, 0, 2, Day2);
    // With two rings the labels also go a race per page, each naming the ring twice.
    ASSERT_EQ(two.pages.size(), 5); // a race per page
    for (const report::DisplayPage& page : two.pages)
        EXPECT_EQ(words(page).count(QString("Ring:")), 2);
}

TEST_F(ReportLayoutTest, PostingPdfsCountTheirPagesFromOutside) {
    setRings(Day2, 1);
    // Adds Regular races numbered from and to, both included, for Day2.
    const auto addRaces = [&](int from, int to) {
        for (int n = from; n <= to; ++n)
            conn().execute(
                QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                        " VALUES (?, ?, 0, 1, 'Alpha ~ Zip', ' ~ Ghost')"),
                {Day2, n});
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString labels = dir.filePath(QString("labels.pdf")), sheets = dir.filePath(QString("sheets.pdf"));
    addRaces(10, 16); // eleven races in all
    report::writePdf(build(ReportOption::TimePostLabels, 0, 1, Day2), labels);
    // pdfPages reads the written file, so the count comes from the PDF itself rather than from the
    // DisplayList.
    EXPECT_EQ(pdfPages(labels), 3);
    // Two more races bring the posting sheets to thirteen.
    addRaces(17, 18); // thirteen
    report::writePdf(build(ReportOption::TimePost, 0, 1, Day2), sheets);
    EXPECT_EQ(pdfPages(sheets), 3);
    // The labels' text is read back from the PDF, and no ring label may appear with one ring.
    const QString text = pdfText(labels);
    for (const char* t : {"Breakout:", "Heatsmith", "Points", "Alpha ~ Zip"})
        EXPECT_TRUE(text.contains(QString(t))) << t;
    EXPECT_FALSE(text.contains(QString("Ring:")));
}

TEST_F(ReportLayoutTest, EveryReportFitsItsMarginsAndOneTwipWiderFails) {
    // spare is the width in twips left between the report and its margins.
    const struct {
        ReportOption option;
        int spare;
    } cases[] = {{ReportOption::Divs, 0},
                 {ReportOption::SeedList, 342},
                 {ReportOption::ClubOwners, 285},
                 {ReportOption::TimePost, 15},
                 {ReportOption::TimePostLabels, 20}};
    for (const auto& c : cases) {
        Branch b = *chooseBranch({c.option, false, 0, 2});
        // A landscape page is as wide as Letter is tall.
        const int page = b.landscape ? report::LetterHeight : report::LetterWidth;
        const int width = definition(b.report).width;
        EXPECT_EQ(page - width - b.leftMargin - b.rightMargin, c.spare) << b.report.toStdString();
        // Widening the right margin by the spare leaves the report exactly filling the page: for
        // SeedList it grows by 342.
        b.rightMargin = page - width - b.leftMargin;
        // A report that fits to the twip builds without error.
        EXPECT_NO_THROW(buildReport(conn(), b, Day1, Day1, 0)) << b.report.toStdString();
        b.rightMargin += 1;
        // One twip more must fail with ErrReportTooWide; building without an error is reported by
        // ADD_FAILURE.
        try {
            buildReport(conn(), b, Day1, Day1, 0);
            ADD_FAILURE() << "no error for " << b.report.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), report::ErrReportTooWide);
        }
    }
}

} // namespace
