/*
 * Tests the report layer. formatValue turns values into printed text, flatRows and groupRows shape
 * a db::Recordset into ReportData, and paginate lays a ReportDefinition over that data as a
 * DisplayList of pages of positioned items. paintPage then draws one page with a QPainter. All
 * positions are in twips: the page body left for rows is the page height less both margins, the
 * page header and the page footer, and the expected tops below are built from those parts.
 */
#include "platform/AppError.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace report;

namespace {

TEST(ReportFormat, NumbersRoundHalfAwayFromZeroAndOtherTextsStayAsTheyAre) {
    struct Case {
        QVariant value;
        const char* format;
        const char* printed;
    };
    // With format "0", halves round away from zero (2.5 to 3, -2.5 to -3), numeric strings such as
    // "12.5" round like numbers, and other text comes back unchanged. With an empty format, 45.0
    // prints as "45" and "007" keeps its zeros; a null prints empty under any format.
    const Case cases[] = {
        {5, "0", "5"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {-0.4, "0", "0"},
        {4.5, "0.000", "4.500"},
        {2.0005, "0.000", "2.001"},
        {1.0005, "0.000", "1.001"},
        {QString("12.5"), "0", "13"},
        {QString("NA"), "0", "NA"},
        {QString("NA"), "0.000", "NA"},
        {QVariant(), "0", ""},
        {QVariant(), "", ""},
        {45.0, "", "45"},
        {23.5, "", "23.5"},
        {QString("007"), "", "007"},
        {QString("Winner of Race 3"), "", "Winner of Race 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString(c.format)), QString(c.printed))
            << c.value.toString().toStdString() << " " << c.format;
}

// A flat data set of n rows with one column "v" holding "row i".
ReportData numbered(int n) {
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVector<QVariant>{QStringLiteral("row %1").arg(i)};
    return flatRows(db::Recordset({QString("v")}, rows));
}

// Content width 10800 plus the two 720 margins makes 12240, the widest portrait report paginate
// accepts; the page header takes 500, each detail row 300 and the footer 300.
ReportDefinition plain(int width = 10800) {
    ReportDefinition d;
    d.caption = QString("Test");
    d.width = width;
    d.leftMargin = d.rightMargin = d.topMargin = d.bottomMargin = 720;
    d.pageHeader.name = QString("PageHeader");
    d.pageHeader.height = 500;
    d.pageHeader.controls << label(QString("lblHead"), 0, 0, 3000, 300, QString("Heading"));
    d.detail.name = QString("Detail");
    d.detail.height = 300;
    d.detail.controls << textBox(QString("Text1"), 0, 0, 3000, 300, QString("v"));
    d.pageFooter.name = QString("PageFooter");
    d.pageFooter.height = 300;
    d.pageFooter.controls << label(QString("lblFoot"), 0, 0, 3000, 300, QString("Footer"));
    return d;
}

QStringList textsOf(const DisplayPage& page) {
    QStringList out;
    for (const DisplayItem& i : page.items)
        if (i.kind == DisplayItem::Kind::Text)
            out << i.text;
    return out;
}

int countText(const DisplayList& list, const QString& text) {
    int n = 0;
    for (const DisplayPage& p : list.pages)
        n += int(textsOf(p).count(text));
    return n;
}

// One twip past the printable width raises AppError with ErrReportTooWide. In landscape the page
// sides swap, so 14400 plus 1440 of margins is LetterHeight, 15840, and 14401 throws too.
TEST(Paginator, FitsLetterWidthExactlyAndRaises8542OneTwipOver) {
    EXPECT_NO_THROW(paginate(plain(10800), numbered(1)));
    try {
        paginate(plain(10801), numbered(1));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrReportTooWide);
    }
    ReportDefinition wide = plain(14400);
    wide.orientation = Orientation::Landscape;
    const DisplayList landscape = paginate(wide, numbered(1));
    EXPECT_EQ(landscape.pageWidth, LetterHeight);
    EXPECT_EQ(landscape.pageHeight, LetterWidth);
    wide.width = 14401;
    EXPECT_THROW(paginate(wide, numbered(1)), AppError);
}

TEST(Paginator, RowsFillPagesWholeWithHeadersAndFootersOnEach) {
    // Body per page: 15840 - 720 - 720 - 500 - 300 = 13600 twips: 45 rows of 300.
    const DisplayList list = paginate(plain(), numbered(100));
    // 100 rows at 45 a page give pages of 45, 45 and 10 rows, each with one heading and one
    // footer.
    ASSERT_EQ(list.pages.size(), 3);
    EXPECT_EQ(textsOf(list.pages[0]).size(), 45 + 2);
    EXPECT_EQ(textsOf(list.pages[2]).size(), 10 + 2);
    for (const DisplayPage& p : list.pages) {
        EXPECT_EQ(textsOf(p).count(QString("Heading")), 1);
        EXPECT_EQ(textsOf(p).count(QString("Footer")), 1);
        for (const DisplayItem& i : p.items) {
            if (i.text.startsWith(QString("row"))) {
                // No row may end below 15840 - 720 - 300 = 14820, the top of the page footer; 0.01
                // allows for floating-point positions.
                EXPECT_LE(i.rect.top() + 300, LetterHeight - 720 - 300 + 0.01) << i.text.toStdString();
            }
        }
    }
    // Row 46 is the first that misses page one; it appears once, on page two, not split or
    // repeated.
    EXPECT_EQ(countText(list, QString("row 46")), 1);
    EXPECT_TRUE(textsOf(list.pages[1]).contains(QString("row 46")));
}

TEST(Paginator, ReportHeaderOnPageOneOnlyAboveThePageHeader) {
    ReportDefinition d = plain();
    d.reportHeader.height = 1000;
    d.reportHeader.controls << label(QString("lblTitle"), 0, 0, 3000, 300, QString("Title"));
    const DisplayList list = paginate(d, numbered(100));
    EXPECT_EQ(countText(list, QString("Title")), 1);
    EXPECT_TRUE(textsOf(list.pages[0]).contains(QString("Title")));
    const auto top = [&](const QString& text) {
        for (const DisplayItem& i : list.pages[0].items)
            if (i.text == text)
                return i.rect.top();
        return -1.0;
    };
    // The title sits at the top margin, 720. Its 1000-twip header puts the heading at 1720, and
    // the heading's 500 puts row 1 at 2220.
    EXPECT_EQ(top(QString("Title")), 720);
    EXPECT_EQ(top(QString("Heading")), 1720);
    EXPECT_EQ(top(QString("row 1")), 2220);
}

ReportData grouped(int groups, int rowsEach) {
    QVector<QVector<QVariant>> rows;
    for (int g = 1; g <= groups; ++g)
        for (int r = 1; r <= rowsEach; ++r)
            rows << QVector<QVariant>{QStringLiteral("group %1").arg(g),
                                      QStringLiteral("row %1.%2").arg(g).arg(r)};
    return groupRows(db::Recordset({QString("g"), QString("v")}, rows), {{QString("g")}});
}

TEST(Paginator, ForcedBreakNeverLeavesABlankPage) {
    ReportDefinition d = plain();
    ReportGroup group;
    group.header.height = 300;
    group.header.pageBreak = true;
    group.header.controls << textBox(QString("Text9"), 0, 0, 3000, 300, QString("g"));
    d.groups << group;
    const DisplayList list = paginate(d, grouped(3, 2));
    // Three groups whose headers force a break give three pages, not four: the break before the
    // first group does not leave page one empty.
    ASSERT_EQ(list.pages.size(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(textsOf(list.pages[p]),
                  (QStringList{QString("Heading"), QStringLiteral("group %1").arg(p + 1),
                               QStringLiteral("row %1.1").arg(p + 1), QStringLiteral("row %1.2").arg(p + 1),
                               QString("Footer")}));
}

double topOf(const DisplayPage& page, const QString& text) {
    for (const DisplayItem& i : page.items)
        if (i.text == text)
            return i.rect.top();
    return -1;
}

TEST(Paginator, EmptySectionsTakeTheirHeight) {
    ReportDefinition d = plain();
    ReportGroup group;
    group.header.height = 0;   // holds nothing, takes nothing
    group.footer.height = 300; // holds nothing: a gap after each group
    d.groups << group;
    const DisplayList list = paginate(d, grouped(4, 2));
    ASSERT_EQ(list.pages.size(), 1);
    // Zero-height headers add nothing and each group footer leaves a 300 gap. Row 2.1 follows two
    // rows and one gap: 720 + 500 + 600 + 300 = 2120. Row 4.2 follows seven rows and three gaps,
    // so it sits at 4220.
    EXPECT_EQ(topOf(list.pages[0], QString("row 2.1")), 720 + 500 + 2 * 300 + 300);
    EXPECT_EQ(topOf(list.pages[0], QString("row 4.2")), 720 + 500 + 7 * 300 + 3 * 300);
}

TEST(Paginator, AGapThatDoesNotFitEndsThePageWithoutOpeningABlankOne) {
    // Body per page: 13600 twips; a group of 45 rows fills 13500 of it.
    ReportDefinition d = plain();
    ReportGroup group;
    group.footer.height = 300;
    d.groups << group;
    // 45 rows fill 13500 of the 13600 body, so the 300 footer gap cannot fit; one group still
    // takes one page, with no empty page for the gap.
    DisplayList list = paginate(d, grouped(1, 45));
    ASSERT_EQ(list.pages.size(), 1);
    list = paginate(d, grouped(2, 45));
    ASSERT_EQ(list.pages.size(), 2);
    EXPECT_EQ(topOf(list.pages[1], QString("row 2.1")), 720 + 500); // the gap is not carried over
    // A page break still opens its page when the section breaking it prints nothing.
    d.groups[0].header.height = 0;
    d.groups[0].header.pageBreak = true;
    d.groups[0].header.controls << textBox(QString("Text9"), 0, 0, 3000, 0, QString("g"));
    d.groups[0].header.controls.back().hidden = true;
    // The header has no height and its only control is hidden, yet its page break still starts
    // pages two and three, each beginning at the body top, 1220.
    list = paginate(d, grouped(3, 2));
    ASSERT_EQ(list.pages.size(), 3);
    EXPECT_EQ(topOf(list.pages[2], QString("row 3.1")), 720 + 500);
}

TEST(Paginator, OversizeSectionIsCutAtTheBottomOfThePageBody) {
    ReportDefinition d = plain();
    // The 20000-twip detail is taller than the 13600 body, so each row takes its own page and the
    // label placed at 14000, below the body, is dropped.
    d.detail.height = 20000;
    d.detail.controls << label(QString("lblLow"), 0, 14000, 3000, 300, QString("Below the page"));
    const DisplayList list = paginate(d, numbered(2));
    ASSERT_EQ(list.pages.size(), 2);
    EXPECT_EQ(countText(list, QString("Below the page")), 0);
    EXPECT_EQ(textsOf(list.pages[1]), (QStringList{QString("Heading"), QString("row 2"), QString("Footer")}));
}

TEST(Paginator, CanGrowBoxesWrapAndGrowTheRowFixedBoxesKeepTheLinesThatFit) {
    const QString longText =
        QString("Winner of Race 12 against the Loser of Race 14 in the final of the day");
    const double lh = lineHeight(ReportFont{});
    ReportDefinition d = plain();
    d.detail.controls[0].width = 1500;
    d.detail.controls[0].canGrow = true;
    QVector<QVector<QVariant>> rows{{longText}, {QString("next")}};
    DisplayList list = paginate(d, flatRows(db::Recordset({QString("v")}, rows)));
    // wrapText breaks only between words: joining the lines with spaces gives the text back.
    const QStringList lines = wrapText(longText, ReportFont{}, 1500);
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.join(QLatin1Char(' ')), longText);
    double nextTop = 0;
    int shown = 0;
    for (const DisplayItem& i : list.pages[0].items) {
        if (i.text == QString("next"))
            nextTop = i.rect.top();
        shown += lines.contains(i.text) ? 1 : 0;
    }
    EXPECT_EQ(shown, lines.size());
    // A growing box pushes the next row down by its wrapped height, but never by less than the
    // section's 300.
    EXPECT_NEAR(nextTop, 720 + 500 + std::max(300.0, lh * lines.size()), 0.01);

    // Without canGrow the box keeps its 300 height and shows only the lines that fit, here the
    // first; a height of just over two lines shows two.
    d.detail.controls[0].canGrow = false;
    list = paginate(d, flatRows(db::Recordset({QString("v")}, rows)));
    EXPECT_EQ(textsOf(list.pages[0]),
              (QStringList{QString("Heading"), lines[0], QString("next"), QString("Footer")}));
    d.detail.controls[0].height = int(lh * 2) + 1;
    list = paginate(d, flatRows(db::Recordset({QString("v")}, rows)));
    EXPECT_EQ(textsOf(list.pages[0]),
              (QStringList{QString("Heading"), lines[0], lines[1], QString("next"), QString("Footer")}));
}

TEST(Paginator, HiddenControlsPrintNothingAndNullsPrintEmpty) {
    ReportDefinition d = plain();
    d.detail.controls << textBox(QString("Text2"), 4000, 0, 1000, 300, QString("v"));
    // The hidden second box prints nothing, and the null value in the first row yields no text
    // item at all, not an empty one.
    d.detail.controls.back().hidden = true;
    QVector<QVector<QVariant>> rows{{QVariant()}, {QString("x")}};
    const DisplayList list = paginate(d, flatRows(db::Recordset({QString("v")}, rows)));
    EXPECT_EQ(textsOf(list.pages[0]), (QStringList{QString("Heading"), QString("x"), QString("Footer")}));
}

// The painted rows of an image that hold a dark run at least `run` pixels long.
QVector<int> ruledRows(const QImage& image, int run) {
    // A pixel counts as dark when its gray level is below 128; a row is listed when its longest
    // unbroken dark run reaches run.
    QVector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int longest = 0, current = 0;
        for (int x = 0; x < image.width(); ++x) {
            current = qGray(image.pixel(x, y)) < 128 ? current + 1 : 0;
            longest = std::max(longest, current);
        }
        if (longest >= run)
            rows << y;
    }
    return rows;
}

TEST(ReportPainter, UnderlinedTextIsPaintedWithItsRule) {
    const auto painted = [](bool underline) {
        DisplayList list;
        DisplayItem item;
        item.rect = QRectF(150, 150, 6000, 600);
        item.text = QString("Club Owner Contact");
        item.font = ReportFont{15.75, true, false, underline};
        list.pages << DisplayPage{{item}};
        // 450 x 60 pixels at 15 twips a pixel cover 6750 x 900 twips, enough for the item rect
        // from 150 to 6150 across and 150 to 750 down.
        QImage image(450, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(1.0 / 15, 1.0 / 15); // 96 dpi: 15 twips a pixel
        paintPage(painter, list, 0);
        return image;
    };
    // The underline runs under the whole text; no stroke of the letters is half as long.
    const QImage plainText = painted(false), underlined = painted(true);
    // The expected width is the text's advance in the report font, turned from twips into pixels
    // by dividing by 15.
    const int textWidth = int(
        QFontMetricsF(twipFont(ReportFont{15.75, true})).horizontalAdvance(QString("Club Owner Contact")) /
        15);
    // The plain text must have no dark run as long as half the text, while the underlined text
    // must have at least one row whose dark run covers nine tenths of it.
    EXPECT_TRUE(ruledRows(plainText, textWidth / 2).isEmpty());
    EXPECT_FALSE(ruledRows(underlined, textWidth * 9 / 10).isEmpty());
}

TEST(ReportData, GroupsConsecutiveEqualKeysInQueryOrder) {
    const ReportData data = grouped(2, 3);
    // One grouping column gives two levels: the groups at the top, with their records as children
    // in query order.
    ASSERT_EQ(data.levels, 2);
    ASSERT_EQ(data.rows.size(), 2);
    // Column names are looked up without case, an absent column gives an invalid QVariant, and
    // grouping on an unknown column throws AppError.
    EXPECT_EQ(data.rows[1].value(QString("G")).toString(), QString("group 2"));
    EXPECT_EQ(data.rows[1].children.size(), 3);
    EXPECT_EQ(data.rows[1].children[2].value(QString("v")).toString(), QString("row 2.3"));
    EXPECT_FALSE(data.rows[0].value(QString("missing")).isValid());
    EXPECT_THROW(groupRows(db::Recordset({QString("g")}, {}), {{QString("nope")}}), AppError);
}

} // namespace
