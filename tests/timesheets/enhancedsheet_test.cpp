/*
 * Tests that build the enhanced time sheet in an in-memory Workbook through the mdlExcelCode
 * routines and check the result: captions, borders, sizes, merges, number formats, stored
 * formulas, colours, the footer, print setup, locks and, through LibreOffice, the computed scores.
 * The routines find their sheet through the shared mdlProgCode::xlSheets table and report failure
 * by setting mdlProgCode::CancelSheets, so each fixture resets that state before and after every
 * test. A page is laid by formatSheet, FormatBorders, FormatFonts and FormatText in that order.
 * SetFormulas, SetSheetFooter, FormatColors and SetPermissions then work on the laid cells. Page 2
 * is the same layout shifted down by Page2Offset rows.
 */
#include "TestProgramFolder.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/XlsxWriter.h"

#include "platform/workbook/Workbook.h"
#include "timesheets/EnhancedSheet.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace workbook;

namespace {

// One sheet in xlSheets[1] with page 1, and page 2 when asked, laid out.
class EnhancedLayout : public ::testing::Test {
protected:
    // Clears the shared program state so nothing carries over from an earlier test. xlSheets is
    // indexed from 1 here: slot 0 stays null and slot 1 points at this fixture's sheet, matching
    // the sheet number 1 that every routine below is given.
    void SetUp() override {
        mdlProgCode::resetState();
        mdlProgCode::xlSheets.assign(2, nullptr);
        mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("Team"));
    }
    // Resets again so the global table does not keep a pointer into this fixture's book after the
    // book is destroyed.
    void TearDown() override { mdlProgCode::resetState(); }
    // Lays one page. Offset 0 is page 1 and Page2Offset is page 2. For example, page 1's caption
    // at A3 reappears at A79 on page 2, which is 76 rows lower.
    void layPage(int offset) {
        mdlExcelCode::formatSheet(1, offset);
        mdlExcelCode::FormatBorders(1, offset);
        mdlExcelCode::FormatFonts(1, offset);
        mdlExcelCode::FormatText(1, offset);
        // An ASSERT inside a helper only returns from the helper, but it still marks the test
        // failed when any layout routine raised CancelSheets.
        ASSERT_FALSE(bool(mdlProgCode::CancelSheets));
    }
    // The book numbers its sheets from 1, so this is the same sheet that xlSheets[1] points at.
    Sheet& sheet() { return book.sheet(1); }
    // Returns a marker string when the cell is missing or is not text. This lets one EXPECT_EQ
    // catch both an absent cell and a cell of the wrong kind; the L68 case relies on that.
    QString text(const char* a) {
        const Cell* c = sheet().cell(QString::fromLatin1(a));
        return c && c->kind == Cell::Kind::Text ? c->text : QStringLiteral("<not text>");
    }
    // Returns nullopt for a missing cell. Otherwise it returns that side's optional border,
    // indexed by the Side enum's value.
    std::optional<Border> side(const char* a, Side s) {
        const Cell* c = sheet().cell(QString::fromLatin1(a));
        return c ? c->style.borders[std::size_t(s)] : std::nullopt;
    }
    Workbook book;
};

TEST_F(EnhancedLayout, CaptionsAndFixedTextsOnBothPages) {
    layPage(0);
    // Page 2 is laid after page 1, as the creation run does, so both pages' captions are present
    // at once.
    layPage(mdlExcelCode::Page2Offset);
    const struct {
        const char* cell;
        const char* text;
    } cases[] = {
        {"A3", "Judge"},
        {"A79", "Judge"},
        {"F1", "TIME SHEET"},
        {"F77", "TIME SHEET - Page 2"},
        {"H5", "Club #: 133"},
        {"H21", "1     2     3     4     5     6"},
        {"B26", "of"},
        {"E62", "VS"},
        {"J32", "W     L     T"},
        {"L68", "<not text>"},
        {"L67", "C     U"},
        {"K11", "VARO Points*"},
        {"J70", "Heatsmith"},
        {"H148", "Avg (Includes Unclean)"},
    };
    // Streams the address into the failure message so a failing case names its cell.
    for (const auto& c : cases)
        EXPECT_EQ(text(c.cell), QString::fromUtf8(c.text)) << c.cell;
    // H21 holds a text caption, but it still carries the "0" number format.
    EXPECT_EQ(sheet().cell(u"H21")->style.numberFormat, QStringLiteral("0"));
    // Dog numbers and heat numbers are numbers.
    EXPECT_EQ(sheet().cell(u"A17")->kind, Cell::Kind::Number);
    // These cells are written as Number, not text, so formulas can compare and sum them.
    EXPECT_EQ(sheet().cell(u"A17")->number, 6);
    EXPECT_EQ(sheet().cell(u"A67")->number, 5);
    EXPECT_EQ(sheet().cell(u"A63")->number, 1);
    // 101 is 25 + 76: page 2's copy of the last heat row of page 1's first block.
    EXPECT_EQ(sheet().cell(u"A101")->number, 5);              // page 2's first block, heat 5
    // Row 26 is the thin separator between race blocks; it carries no heat number.
    EXPECT_EQ(sheet().cell(u"A26")->kind, Cell::Kind::Empty); // separators carry no heat number
}

TEST_F(EnhancedLayout, Borders) {
    layPage(0);
    // Borders compare by both line style and weight, so a medium continuous line is not equal to a
    // thin one.
    const Border dbl{LineStyle::Double, Weight::Thin};
    const Border thin{LineStyle::Continuous, Weight::Thin};
    const Border medium{LineStyle::Continuous, Weight::Medium};
    EXPECT_EQ(side("C5", Side::Left), dbl);
    EXPECT_EQ(side("C5", Side::Top), dbl);
    EXPECT_EQ(side("C5", Side::Bottom), dbl);
    EXPECT_EQ(side("H5", Side::Right), dbl);
    EXPECT_EQ(side("A68", Side::Bottom), dbl);
    // The line between two heat times is kept on the lower cell's top.
    for (const char* c : {"I22", "I23", "I24", "I25"})
        EXPECT_EQ(side(c, Side::Top), thin) << c;
    // Only the last heat row also carries a bottom line, which closes the block.
    EXPECT_EQ(side("I25", Side::Bottom), thin);
    for (const char* c : {"A26", "F26", "M26"})
        EXPECT_EQ(side(c, Side::Bottom), medium) << c;
    // Time cells show three decimals.
    EXPECT_EQ(sheet().cell(u"I40")->style.numberFormat, QStringLiteral("0.000"));
}

// Both pages are laid here, to show that page 2 repeats neither page 1's footer merge nor its
// footer cells.
TEST_F(EnhancedLayout, SizesMergesAndFonts) {
    layPage(0);
    layPage(mdlExcelCode::Page2Offset);
    int k74 = 0;
    // Counts the merges equal to K74:L74. Exactly one must exist after laying page 2, which shows
    // page 2's layout does not add the footer merge again.
    for (const Area& m : sheet().merges())
        if (m == parseRange(u"K74:L74").front())
            ++k74;
    EXPECT_EQ(k74, 1);
    const Cell* a73 = sheet().cell(u"A73");
    ASSERT_TRUE(a73);
    // A73 keeps the default font size, but it is still styled bold and centred.
    EXPECT_FALSE(a73->style.fontSize.has_value());
    EXPECT_EQ(a73->style.bold, true);
    EXPECT_EQ(a73->style.hAlign, HAlign::Center);
    EXPECT_EQ(sheet().cell(u"C5")->style.fontSize, 14);
    EXPECT_EQ(sheet().cell(u"F81")->style.fontSize, 14);
    EXPECT_EQ(sheet().cell(u"G13")->style.fontSize, 9);
    // Columns are numbered from 1, so 6 is column F.
    EXPECT_EQ(sheet().columnWidth(6), 28.57);
    // Row 26, the separator, is made very short.
    EXPECT_EQ(sheet().rowHeight(26), 1.25);
    // 97 + 4 is row 101, inside page 2's first race block.
    EXPECT_EQ(sheet().rowHeight(97 + 4), 17.25);
    EXPECT_EQ(sheet().rowHeight(149), 12.75);
    // Row 74 has no explicit height and keeps the default.
    EXPECT_FALSE(sheet().rowHeight(74).has_value());
    // K150 is where K74 would fall on page 2 (74 + 76). It is never created, so the best-time cell
    // exists on page 1 only.
    EXPECT_EQ(sheet().cell(u"K150"), nullptr);
}

// Cells meant for typed identifiers get the "@" text format, so values such as leading-zero codes
// stay as text. Time and figure cells get "0.000".
TEST_F(EnhancedLayout, CellTextsFormatsAsText) {
    layPage(0);
    for (const char* a : {"J2", "J3", "I12", "J17", "J7", "B1"})
        EXPECT_EQ(sheet().cell(QString::fromLatin1(a))->style.numberFormat, QStringLiteral("@")) << a;
    for (const char* a : {"J6", "K1", "G70", "I72", "K74"})
        EXPECT_EQ(sheet().cell(QString::fromLatin1(a))->style.numberFormat, QStringLiteral("0.000")) << a;
}

// SetFormulas runs after each page's layout, as in the creation run. The expected strings are
// compared exactly, so the mixed upper and lower case in them must be kept as written.
TEST_F(EnhancedLayout, StoredFormulaTexts) {
    layPage(0);
    mdlExcelCode::SetFormulas(1, 0);
    layPage(mdlExcelCode::Page2Offset);
    mdlExcelCode::SetFormulas(1, mdlExcelCode::Page2Offset);
    ASSERT_FALSE(bool(mdlProgCode::CancelSheets));
    const struct {
        const char* cell;
        const char* formula;
    } cases[] = {
        {"T21", "=IF(ISNUMBER(I21),IF(I21<24,25,IF(I21<28,5,IF(I21<32,1,0))),0)"},
        {"U21", "=IF(ISNUMBER(H21),IF(ISERROR(FIND(1,H21)),0,T21),0)"},
        {"Z24", "=IF(ISNUMBER(H24),IF(ISERROR(FIND(6,H24)),0,T24),0)"},
        {"AA21", "=IF(J21=\"w\",1,IF(J21=\"W\",1,0))"},
        {"AE67", "=IF(L67=\"u\",1,IF(L67=\"U\",1,0))"},
        {"AG22", "=IF(AD22=1,I22,\"\")"},
        {"C23", "=if(c22<>\"\",c22,\"\")"},
        {"F28", "=if(f27<>\"\",f27,\"\")"},
        {"AF25", "=IF(SUM(AA21:AA25)=3,1,0)"},
        {"U69", "=SUM(u21:u67)"},
        {"AF69", "=SUM(AF21:AF67)"},
        {"AG70", "=Min(AG21:AG67)"},
        {"L12", "=IF(U69<>0,U69,\"\")"},
        {"L17", "=IF(z69<>0,z69,\"\")"},
        {"G69", "=af69"},
        {"G72", "=IF(ISERROR(AG71),\"\",AG71)"},
        {"I72", "=IF(ISERROR(AVERAGE(I21:I67)),\"\",AVERAGE(I21:I67))"},
        {"K74", "=IF(i147=\"\",IF(i71=\"\",\"\",I71),MIN(I71,i147))"},
        {"T97", "=IF(ISNUMBER(I97),IF(I97<24,25,IF(I97<28,5,IF(I97<32,1,0))),0)"},
        {"AF101", "=IF(SUM(AA97:AA101)=3,1,0)"},
        {"U145", "=SUM(u97:u143)"},
        {"I147", "=IF(Min(I97:I143)<>0,Min(I97:I143),\"\")"},
    };
    // Columns U to Z test for digits 1 to 6 in the H entry (compare U21 and Z24). AA and AE count
    // "w"/"W" and "u"/"U" in either case. AF sums a block's five AA cells.
    for (const auto& c : cases) {
        const Cell* cell = sheet().cell(QString::fromLatin1(c.cell));
        ASSERT_TRUE(cell) << c.cell;
        EXPECT_EQ(cell->kind, Cell::Kind::Formula) << c.cell;
        EXPECT_EQ(cell->text, QString::fromLatin1(c.formula)) << c.cell;
    }
    // The best-time formula is not copied to K150 on page 2.
    EXPECT_EQ(sheet().cell(u"K150"), nullptr);
    // Separator rows get no formulas, and AF is written only on a block's last heat row (AF25), so
    // AF24 stays absent.
    EXPECT_NE(sheet().cell(u"C26")->kind, Cell::Kind::Formula); // separators get no formula
    EXPECT_EQ(sheet().cell(u"AF24"), nullptr);
    // Written without results, which follow from the values written later; saving stores them.
    EXPECT_EQ(sheet().cell(u"L12")->cached, Cached());
    EXPECT_EQ(sheet().cell(u"AG71")->cached, Cached());
    // Computes and stores each formula's result from the sheet as it now stands.
    workbook::storeFormulaResults(book);
    // Nothing has been entered yet, so U69 is 0 and L12's IF yields an empty string.
    EXPECT_EQ(sheet().cell(u"L12")->cached, Cached(QString()));
    EXPECT_EQ(sheet().cell(u"K74")->cached, Cached(QString()));
    // An error result is stored as a CachedError that carries the sheet's error code.
    EXPECT_EQ(sheet().cell(u"AG71")->cached, Cached(CachedError{QStringLiteral("#DIV/0!")}));
    // I21 is empty and therefore not a number, so T21's ISNUMBER branch yields 0.
    EXPECT_EQ(sheet().cell(u"T21")->cached, Cached(0.0));
    // Besides formulas, the layout writes plain values in this area, such as the number in U19 and
    // the text in AG95.
    EXPECT_EQ(sheet().cell(u"U19")->number, 1);
    EXPECT_EQ(sheet().cell(u"AG95")->text, QStringLiteral("ct"));
}

// The footer is written after page 1's formulas, and K74 keeps its formula afterwards.
TEST_F(EnhancedLayout, FooterLine) {
    layPage(0);
    mdlExcelCode::SetFormulas(1, 0);
    mdlExcelCode::SetSheetFooter(1);
    EXPECT_EQ(text("B74"), QStringLiteral("Division:"));
    EXPECT_EQ(text("G74"), QStringLiteral("Place:"));
    EXPECT_EQ(text("I74"), QStringLiteral("Best Time:"));
    // E74 must hold the formula =O1; the case of the letters is not checked.
    EXPECT_EQ(sheet().cell(u"E74")->text.compare(u"=O1", Qt::CaseInsensitive), 0);
    EXPECT_EQ(sheet().cell(u"K74")->kind, Cell::Kind::Formula);
    EXPECT_EQ(sheet().cell(u"M74")->style.fontSize, 14);
    EXPECT_EQ(sheet().cell(u"A74")->style.bold, true);
}

// FormatColors takes the sheet, the page offset, a band colour string and a level.
TEST_F(EnhancedLayout, ColoursAndTheBreakOutHighlight) {
    layPage(0);
    mdlExcelCode::FormatColors(1, 0, QStringLiteral("65535"), 1);
    // The band string is read as a BGR colour number and converted to RGB for the fill.
    EXPECT_EQ(sheet().cell(u"F1")->style.fill, Rgb::fromBgr(65535));
    EXPECT_EQ(sheet().cell(u"B21")->style.fontColor->rgb(), 0x3366FFu);
    EXPECT_EQ(sheet().cell(u"J69")->style.fontColor->rgb(), 0x800000u);
    EXPECT_EQ(sheet().cell(u"F40")->style.fontColor->rgb(), 0xFF00FFu);
    EXPECT_EQ(sheet().cell(u"I40")->style.fontColor->rgb(), 0x0000FFu);
    EXPECT_EQ(sheet().cell(u"J6")->style.fontColor->rgb(), 0xFF0000u);
    EXPECT_EQ(sheet().cell(u"H5")->style.fill->rgb(), 0xFFFF00u);
    // Level 1 adds no highlight rule, and neither does level 0 with band "0".
    EXPECT_TRUE(sheet().betweenRules().empty());
    mdlExcelCode::FormatColors(1, 0, QStringLiteral("0"), 0);
    EXPECT_TRUE(sheet().betweenRules().empty());
    layPage(mdlExcelCode::Page2Offset);
    // At level 2, page 2's time column gets one between-rule. It highlights times from 0.001 up to
    // just under the value in K1, in bold red on yellow. Band "None" leaves F77 without a fill.
    mdlExcelCode::FormatColors(1, mdlExcelCode::Page2Offset, QStringLiteral("None"), 2);
    ASSERT_EQ(sheet().betweenRules().size(), 1u);
    const BetweenRule& r = sheet().betweenRules().front();
    EXPECT_EQ(r.areas, parseRange(u"I97:I143"));
    EXPECT_EQ(r.min, QStringLiteral("0.001"));
    EXPECT_EQ(r.max, QStringLiteral("=$K$1-0.001"));
    EXPECT_EQ(r.style.fill->rgb(), 0xFFFF00u);
    EXPECT_EQ(r.style.fontColor->rgb(), 0xFF0000u);
    EXPECT_EQ(r.style.bold, true);
    EXPECT_FALSE(sheet().cell(u"F77")->style.fill.has_value());
}

// Each band string is either not a number or not a whole number in 0..16777215. For example,
// "16777216" is one past 0xFFFFFF, the largest 24-bit colour. Each one leaves the fill unset
// without raising CancelSheets.
TEST_F(EnhancedLayout, ABandThatIsNoColourPaintsNothing) {
    layPage(0);
    for (const char* band : {"", "none", "garbage", "-1", "16777216", "12.5"}) {
        mdlExcelCode::FormatColors(1, 0, QString::fromLatin1(band), 1);
        EXPECT_FALSE(sheet().cell(u"F1")->style.fill.has_value()) << band;
    }
    EXPECT_FALSE(bool(mdlProgCode::CancelSheets));
}

// One page or two, finished as the creation run finishes them, saved and read back.
class EnhancedFinish : public EnhancedLayout, public ::testing::WithParamInterface<bool> {
protected:
    // Lays one or two pages with their formulas, then sets permissions. With two pages, page 2's
    // permissions are set before page 1's, and only page 1's call passes true. Then it protects
    // the sheet, saves it as xlsx and reopens the saved file with XlsxFile for inspection.
    XlsxFile build(bool twoPages) {
        layPage(0);
        mdlExcelCode::SetFormulas(1, 0);
        if (twoPages) {
            layPage(mdlExcelCode::Page2Offset);
            mdlExcelCode::SetFormulas(1, mdlExcelCode::Page2Offset);
            mdlExcelCode::SetPermissions(1, mdlExcelCode::Page2Offset, false);
            mdlExcelCode::SetPermissions(1, 0, true);
        } else {
            mdlExcelCode::SetPermissions(1, 0, false);
        }
        sheet().protect();
        const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
        saveXlsx(book, path);
        return XlsxFile(path);
    }
    // A temporary directory owned by the fixture; it is deleted when the fixture is destroyed.
    QTemporaryDir dir;
};

// The parameter is true for a two-page sheet.
TEST_P(EnhancedFinish, PrintSetUpHiddenRowsAndLocks) {
    const bool two = GetParam();
    const XlsxFile f = build(two);
    const QString t = QStringLiteral("Team");
    // The print area ends at the footer row: 74 for one page, or 74 + 76 = 150 for two.
    const int last = two ? 150 : 74;
    EXPECT_EQ(f.definedName(QStringLiteral("_xlnm.Print_Area"), 0),
              QStringLiteral("Team!$A$1:$M$%1").arg(last));
    const auto ws = f.sheetXml(t).child("worksheet");
    const auto setup = ws.child("pageSetup");
    // If the attribute is absent, the default "100" is used, so a missing scale fails the check.
    EXPECT_STREQ(setup.attribute("scale").as_string("100"), "70");
    EXPECT_TRUE(ws.child("printOptions").attribute("horizontalCentered").as_bool());
    EXPECT_TRUE(ws.child("printOptions").attribute("verticalCentered").as_bool());
    // The default of -1 makes a missing margin attribute fail the check against 0.
    for (const char* m : {"left", "right", "top", "bottom", "header", "footer"})
        EXPECT_EQ(ws.child("pageMargins").attribute(m).as_double(-1), 0) << m;
    // Rows below the sheet's pages are hidden, rows 75 and 76 between two pages are not.
    // A row the file does not list takes the sheet's default, hidden when zeroHeight is set.
    const bool unlistedHidden = ws.child("sheetFormatPr").attribute("zeroHeight").as_bool();
    // Uses the row's own hidden flag when the row is listed in the file, and the sheet default
    // otherwise.
    auto hidden = [&](int r) {
        const auto row = f.row(t, r);
        return row ? row.attribute("hidden").as_bool() : unlistedHidden;
    };
    EXPECT_FALSE(hidden(74));
    // Rows 75 and 76 lie between the two pages, so they are hidden only when the sheet has one
    // page.
    EXPECT_EQ(hidden(75), !two);
    EXPECT_EQ(hidden(76), !two);
    EXPECT_TRUE(hidden(1000));
    if (two) {
        EXPECT_FALSE(hidden(150));
        EXPECT_TRUE(hidden(151));
    }
    // The last col element that covers column O decides. It passes only if that element is hidden
    // and runs up to MaxCol, so every column from O onward is hidden.
    bool fromO = false;
    for (auto c : ws.child("cols").children("col"))
        if (c.attribute("min").as_int() <= 15 && c.attribute("max").as_int() >= 15)
            fromO = c.attribute("hidden").as_bool() && c.attribute("max").as_int() == MaxCol;
    EXPECT_TRUE(fromO);
    // The saved view selects A20.
    EXPECT_STREQ(ws.child("sheetViews").child("sheetView").child("selection").attribute("activeCell").value(),
                 "A20");
    const auto prot = ws.child("sheetProtection");
    EXPECT_TRUE(prot.attribute("sheet").as_bool());
    // The sheet is protected without a password.
    EXPECT_FALSE(prot.attribute("password"));
    // Entry cells in the header, the race rows, the separator row and the footer are unlocked.
    // Captions, fixed numbers, formulas and K74 stay locked.
    for (const char* a : {"C2", "C21", "F27", "H26", "I69", "L67", "J8", "H8"})
        EXPECT_FALSE(f.format(t, QString::fromLatin1(a)).locked) << a;
    for (const char* a : {"A1", "C22", "T21", "L12", "A21", "B21", "E21", "K74"})
        EXPECT_TRUE(f.format(t, QString::fromLatin1(a)).locked) << a;
    // Page 2's race cells are unlocked only when page 2 was built.
    EXPECT_EQ(f.format(t, QStringLiteral("C97")).locked, !two);
    // The saved file stores the formula without its leading "=".
    EXPECT_EQ(f.cell(t, QStringLiteral("T21")).formula,
              QStringLiteral("IF(ISNUMBER(I21),IF(I21<24,25,IF(I21<28,5,IF(I21<32,1,0))),0)"));
}

// Runs the suite once with false (one page) and once with true (two pages).
INSTANTIATE_TEST_SUITE_P(Pages, EnhancedFinish, ::testing::Bool());

// Scenario sheets filled as scorekeepers would, scored by LibreOffice on load.
TEST(EnhancedScoring, LibreOfficeScoresTheSheet) {
    // Sheet "One" gets page 1 only and "Two" gets both pages. Entries are then written into them
    // as a scorekeeper would, and LibreOffice computes the results when it reads the saved file.
    mdlProgCode::resetState();
    Workbook book;
    // Slots 1 and 2 point at the two sheets; slot 0 stays unused.
    mdlProgCode::xlSheets.assign(3, nullptr);
    mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("One"));
    mdlProgCode::xlSheets[2] = &book.addSheet(QStringLiteral("Two"));
    for (int i : {1, 2}) {
        for (int offset : i == 1 ? std::vector<int>{0} : std::vector<int>{0, mdlExcelCode::Page2Offset}) {
            mdlExcelCode::formatSheet(i, offset);
            mdlExcelCode::FormatBorders(i, offset);
            mdlExcelCode::FormatFonts(i, offset);
            mdlExcelCode::FormatText(i, offset);
            mdlExcelCode::SetFormulas(i, offset);
        }
        mdlExcelCode::SetSheetFooter(i);
    }
    ASSERT_FALSE(bool(mdlProgCode::CancelSheets));
    Sheet& one = book.sheet(1);
    // Times in I21..I25 sit just below and just at the 24, 28 and 32 bounds, so T21..T25 come out
    // as 25, 5, 5, 1, 1. The number 32 in I27 and the text "x" in I28 both score 0.
    const double times[] = {23.999, 24, 27.999, 28, 31.999};
    for (int r = 0; r < 5; ++r)
        one.writeNumber(21 + r, 9, times[r]);
    one.writeNumber(27, 9, 32);
    one.writeText(28, 9, QStringLiteral("x"));
    // H21 = 1346 contains the digits 1, 3, 4 and 6, so U, W, X and Z copy T21's 25, while V (digit
    // 2) and Y (digit 5) stay 0.
    one.writeNumber(21, 8, 1346);
    // Three W's in rows 21 to 23 make AA21:AA25 sum to 3, so AF25 is 1. Four W's in rows 27 to 30
    // sum to 4, so AF31 is 0.
    one.writeText(21, 10, QStringLiteral("w"));
    one.writeText(22, 10, QStringLiteral("W"));
    one.writeText(23, 10, QStringLiteral("w"));
    for (int r = 27; r <= 30; ++r)
        one.writeText(r, 10, QStringLiteral("W"));
    // C21 = 7 is carried down the block by the chained IFs, so C25 shows 7.
    one.writeNumber(21, 3, 7);
    Sheet& two = book.sheet(2);
    two.writeNumber(21, 9, 30);
    two.writeText(21, 12, QStringLiteral("c"));
    // Sheet Two has a time on each page: 30 on page 1 and 25 on page 2. K74 takes MIN(I71, I147)
    // and so shows 25.000.
    two.writeNumber(97, 9, 25);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scoring.xlsx"));
    saveXlsx(book, path);
    // The shared program state is reset before the saved file is read back.
    mdlProgCode::resetState();
    // Returns each sheet's cells as displayed text. The helper below turns a 1-based address into
    // 0-based row and column indexes.
    const auto sheets = libreOfficeSheets(path);
    auto at = [&](const char* sheet, const char* address) {
        const CellRef c = parseCell(QString::fromLatin1(address));
        return sheets.value(QString::fromLatin1(sheet)).value(c.row - 1).value(c.col - 1);
    };
    const struct {
        const char* sheet;
        const char* cell;
        const char* shown;
    } cases[] = {
        {"One", "T21", "25"},     {"One", "T22", "5"},      {"One", "T23", "5"},
        {"One", "T24", "1"},      {"One", "T25", "1"},      {"One", "T27", "0"},
        {"One", "T28", "0"},      {"One", "U21", "25"},     {"One", "V21", "0"},
        {"One", "W21", "25"},     {"One", "X21", "25"},     {"One", "Y21", "0"},
        {"One", "Z21", "25"},     {"One", "U22", "0"},      {"One", "AF25", "1"},
        {"One", "AF31", "0"},     {"One", "G69", "1"},      {"One", "E70", "7"},
        {"One", "L12", "25"},     {"One", "L13", ""},       {"One", "C25", "7"},
        {"One", "G70", ""},       {"One", "G71", ""},       {"One", "G72", ""},
        {"One", "I70", "32.000"}, {"One", "I71", "23.999"}, {"One", "K74", "23.999"},
        {"Two", "G70", "30.000"}, {"Two", "I71", "30.000"}, {"Two", "I147", "25.000"},
        {"Two", "K74", "25.000"}, {"Two", "I70", "30.000"}, {"Two", "G148", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.sheet, c.cell), QString::fromLatin1(c.shown)) << c.sheet << "!" << c.cell;
}

// Sheet 1 is removed from the table, so FormatText fails. The failure shows one critical dialog,
// answered No by the script, and sets CancelSheets.
TEST_F(EnhancedLayout, AnErrorIsASheetErrorOfTheRoutine) {
    mdlProgCode::xlSheets[1] = nullptr;
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    script.answer(dialogs::Answer::No);
    mdlExcelCode::FormatText(1, 0);
    EXPECT_TRUE(bool(mdlProgCode::CancelSheets));
    EXPECT_TRUE(script.unexpected().isEmpty());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().front().icon, dialogs::Icon::Critical);
}

} // namespace
