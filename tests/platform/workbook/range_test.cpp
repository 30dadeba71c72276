/*
 * Checks how address text, single references and column letters are read and written, how formula
 * text is rewritten, and how colour values become RGB. The workbook and sheet tests build on those
 * addresses. They cover sheet naming rules, formats and borders that pile up over overlapping
 * ranges, formulas filled across a range, searching for the edge of the data, hidden rows and
 * columns, and merges. Most cases are tables, each run through one call and compared as text, so a
 * failure prints the input that caused it.
 */
#include "platform/AppError.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/Style.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"

#include <gtest/gtest.h>

using namespace workbook;
using namespace Qt::Literals::StringLiterals;

namespace {

// Writes each area as firstRow,firstCol-lastRow,lastCol with one space between areas, so a whole
// parse compares as one string; for example b21:b67,e21:e67 gives "21,2-67,2 21,5-67,5".
QString joined(const std::vector<Area>& areas) {
    QStringList out;
    for (const Area& a : areas)
        out << QStringLiteral("%1,%2-%3,%4").arg(a.firstRow).arg(a.firstCol).arg(a.lastRow).arg(a.lastCol);
    return out.join(u' ');
}

// The expected areas show several rules. Parsing ignores case, $ anchors and spaces around commas.
// Reversed corners are put in order, so M68:A1 becomes 1,1-68,13. Whole columns stretch over rows
// 1 to 1048576, and whole rows over columns 1 to 16384.
TEST(RangeAddress, ParsesTheAddressesTheSheetsUse) {
    const struct {
        const char* address;
        const char* areas;
    } cases[] = {
        {"A1", "1,1-1,1"},
        {"c22:c25", "22,3-25,3"},
        {"$a$1:$m$74", "1,1-74,13"},
        {"b21:b67,e21:e67", "21,2-67,2 21,5-67,5"},
        {"j21:j67, l21:l67 ,b1", "21,10-67,10 21,12-67,12 1,2-1,2"},
        {"M68:A1", "1,1-68,13"},
        {"O:XFD", "1,15-1048576,16384"},
        {"75:1048576", "75,1-1048576,16384"},
        {"$75:$80", "75,1-80,16384"},
        {"aa19", "19,27-19,27"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(parseRange(QString::fromLatin1(c.address))), QString::fromLatin1(c.areas))
            << c.address;
}

// Each of these must throw AppError with number 1004: empty text, a lone column or row number, row
// 0, column XFE, row 1048577, a missing corner, an empty list item, a sheet prefix, a sign, a
// space in place of a comma and a doubled $.
TEST(RangeAddress, RefusesWhatIsNoAddress) {
    for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", ":B2", "A1,,B2", "A1:B",
                            "Sheet1!A1", "A-1", "A1 B2", "$$A1"}) {
        try {
            parseRange(QString::fromLatin1(bad));
            ADD_FAILURE() << bad << " was taken";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 1004) << bad;
        }
    }
}

// The one reader of references, as addresses, formulas and packages write them: in bounds or
// nothing, however long the reference ("AAAAAAA5" is column 2^32 + 1, which a 32-bit count
// wraps round to column A).
TEST(RangeAddress, OneReaderOfReferencesWithinTheSheetsBounds) {
    const QString wrapsToA = u"MWLQKWW5"_s;
    const struct {
        QString text;
        const char* read; // "row,col,$col,$row,end" or "-"
    } cases[] = {
        {u"A1"_s, "1,1,0,0,2"},
        {u"$xfd$1048576"_s, "1048576,16384,1,1,12"},
        {u"c22:c25"_s, "22,3,0,0,3"},
        {u"A"_s, "0,1,0,0,1"},
        {u"$O"_s, "0,15,1,0,2"},
        {u"75"_s, "75,0,0,0,2"},
        {u"$75"_s, "75,0,0,1,3"},
        {u"A$1"_s, "1,1,0,1,3"},
        {u"XFE1"_s, "-"},
        {u"A1048577"_s, "-"},
        {u"A0"_s, "-"},
        {u"A$"_s, "-"},
        {u"$$A1"_s, "-"},
        {u"$"_s, "-"},
        {u""_s, "-"},
        {QString(40, u'A') + u'1', "-"},
        {u"A"_s + QString(40, u'9'), "-"},
        {u"A99999999999"_s, "-"},
        {wrapsToA, "-"},
    };
    // Formats a reference in the same order as the read field, with each anchor flag as 0 or 1;
    // end is the index just past the reference, so $xfd$1048576 gives 12, its full length, and
    // c22:c25 gives 3, stopping at the colon.
    const auto shown = [](const std::optional<Reference>& r) {
        return r ? QStringLiteral("%1,%2,%3,%4,%5")
                       .arg(r->row)
                       .arg(r->col)
                       .arg(int(r->colAbs))
                       .arg(int(r->rowAbs))
                       .arg(r->end)
                 : QStringLiteral("-");
    };
    // Each case is read from the QString and again from a std::string_view of the same text, and
    // both overloads must give the same result.
    for (const auto& c : cases) {
        EXPECT_EQ(shown(readReference(c.text)), QString::fromLatin1(c.read)) << c.text.toStdString();
        const std::string latin1 = c.text.toStdString();
        EXPECT_EQ(shown(readReference(std::string_view(latin1))), QString::fromLatin1(c.read)) << latin1;
    }
    // Reading starts at the given offset: at 5 in =SUM(b2:C3) it reads b2, and end 7 is an index
    // into the whole text, not a count from the offset.
    EXPECT_EQ(shown(readReference(u"=SUM(b2:C3)"_s, 5)), QStringLiteral("2,2,0,0,7"));
    // A reference too long for the sheet must also make parseRange throw, and shiftReferences must
    // return a formula holding one exactly as given.
    for (const QString& bad : {QString(40, u'A') + u'1', wrapsToA}) {
        EXPECT_THROW(parseRange(bad), AppError) << bad.toStdString();
        EXPECT_EQ(shiftReferences(u"="_s + bad, 1, 1), u"="_s + bad) << bad.toStdString();
    }
    // A long column in the second corner of a range is refused just as one in the first.
    EXPECT_THROW(parseRange(u"A1:"_s + QString(12, u'B') + u'1'), AppError);
}

// columnName and columnNumber are checked as inverses at the letter-count boundaries (Z to AA, AZ,
// AAA) and at the last column XFD; columnNumber also accepts lower case.
TEST(RangeAddress, ColumnNamesBothWays) {
    for (auto [n, name] :
         {std::pair{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}, {16384, "XFD"}}) {
        EXPECT_EQ(columnName(n), QString::fromLatin1(name));
        EXPECT_EQ(columnNumber(QString::fromLatin1(name).toLower()), n);
    }
    // columnNumber returns 0 for anything that is not a column: XFE past the last one, empty text,
    // trailing digits, a $ and four letters.
    EXPECT_EQ(columnNumber(u"XFE"), 0);
    for (const char* no : {"", "A1", "$A", "AAAA", "A$"})
        EXPECT_EQ(columnNumber(QString::fromLatin1(no)), 0) << no;
    // areaAddress writes upper-case letters and writes a one-cell area as a single reference.
    EXPECT_EQ(areaAddress({21, 9, 67, 9}), QStringLiteral("I21:I67"));
    EXPECT_EQ(areaAddress({74, 11, 74, 11}), QStringLiteral("K74"));
}

// Function names and references become upper case, while text inside double quotes keeps its case,
// including a doubled quote as in ""hi"".
TEST(Formula, UpperCaseOutsideStringLiterals) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"(=if(c21<>"",c21,""))", R"(=IF(C21<>"",C21,""))"},
        {R"(=IF(J21="w",1,IF(J21="W",1,0)))", R"(=IF(J21="w",1,IF(J21="W",1,0)))"},
        {R"(=Min(AG21:AG67))", R"(=MIN(AG21:AG67))"},
        {R"(=IF(i147="",IF(i71="","",I71),MIN(I71,i147)))",
         R"(=IF(I147="",IF(I71="","",I71),MIN(I71,I147)))"},
        {R"(="say ""hi"" "&a1)", R"(="say ""hi"" "&A1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperOutsideStrings(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Only the parts without $ move. In =$K1+K$1 shifted by 2 rows and 1 column, $K1 becomes $K3 and
// K$1 becomes L$1. Quoted text and names such as LOG10 are not taken for references, and a move
// above row 1 gives #REF!.
TEST(Formula, RelativeReferencesMoveAnchoredOnesStay) {
    const struct {
        const char* in;
        int dRows, dCols;
        const char* out;
    } cases[] = {
        {R"(=if(c21<>"",c21,""))", 1, 0, R"(=if(c22<>"",c22,""))"},
        {R"(=if(c21<>"",c21,""))", 3, 0, R"(=if(c24<>"",c24,""))"},
        {"=IF(ISNUMBER(H21),IF(ISERROR(FIND(1,H21)),0,T21),0)", 2, 0,
         "=IF(ISNUMBER(H23),IF(ISERROR(FIND(1,H23)),0,T23),0)"},
        {"=$K$1-0.001", 5, 3, "=$K$1-0.001"},
        {"=$K1+K$1", 2, 1, "=$K3+L$1"},
        {"=SUM(AA21:AA25)", 6, 0, "=SUM(AA27:AA31)"},
        {R"(=IF(J21="c21",1,0))", 1, 0, R"(=IF(J22="c21",1,0))"},
        {"=LOG10(A1)", 1, 0, "=LOG10(A2)"},
        {"=A1", -1, 0, "=#REF!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shiftReferences(QString::fromLatin1(c.in), c.dRows, c.dCols), QString::fromLatin1(c.out))
            << c.in;
}

// fromBgr reads the low byte as red and the third byte as blue: 65535 is 0x00FFFF, that is red FF,
// green FF and blue 00, giving RGB 0xFFFF00. fromPalette throws AppError for index 0 and for 57.
TEST(Colours, WindowsValuesAndThePaletteBecomeRgb) {
    const struct {
        std::uint32_t bgr;
        std::uint32_t rgb;
    } cases[] = {
        {65535, 0xFFFF00},    // yellow
        {255, 0xFF0000},      // red
        {16737843, 0x3366FF}, // light blue: red 51, green 102, blue 255
        {16711935, 0xFF00FF}, // magenta
        {16711680, 0x0000FF}, // blue
        {0, 0x000000},        {16777215, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rgb::fromBgr(c.bgr).rgb(), c.rgb) << c.bgr;
    EXPECT_EQ(Rgb::fromPalette(9).rgb(), 0x800000u);
    EXPECT_EQ(Rgb::fromPalette(1).rgb(), 0x000000u);
    EXPECT_THROW(Rgb::fromPalette(57), AppError);
    EXPECT_THROW(Rgb::fromPalette(0), AppError);
}

// The book already holds Speedy Paws, so the same name in capitals is refused as a duplicate. The
// table also shows these rules: at most 31 characters, no empty name, none of / backslash [ ] : *
// ?, no quote at either end, and no control characters, DEL and U+0085 included.
TEST(SheetNames, TheSpreadsheetsRules) {
    Workbook book;
    book.addSheet(QStringLiteral("Speedy Paws"));
    const struct {
        QString name;
        bool taken;
    } cases[] = {
        {QStringLiteral("Alpha"), true},    {QString(), false},
        {QString(31, u'x'), true},          {QString(32, u'x'), false},
        {QStringLiteral("A/B"), false},     {QStringLiteral("A\\B"), false},
        {QStringLiteral("A[1]"), false},    {QStringLiteral("A:B"), false},
        {QStringLiteral("A*"), false},      {QStringLiteral("Why?"), false},
        {QStringLiteral("'Quoted"), false}, {QStringLiteral("Quoted'"), false},
        {QStringLiteral("Dog's"), true},    {QStringLiteral("SPEEDY PAWS"), false},
        {QStringLiteral("A\x01"), false},   {QStringLiteral("Tab\tName"), false},
        {QStringLiteral("Del\x7f"), false}, {QString::fromUtf8("Next\u0085"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.sheetNameProblem(c.name).isEmpty(), c.taken) << c.name.toStdString();
    // A control character is named as a visible symbol.
    EXPECT_EQ(book.sheetNameProblem(QStringLiteral("Fast\x01"
                                                   "Dogs\x1b")),
              QString(msg::SheetNameControlCharacter).arg(QString::fromUtf8("Fast\u2401Dogs\u241b")));
    // addSheet applies the same rules by throwing, and a refused name adds no sheet.
    EXPECT_THROW(book.addSheet(QStringLiteral("speedy paws")), AppError);
    EXPECT_EQ(book.sheetCount(), 1);
}

// Settings on overlapping ranges combine property by property. C5 takes size 14 and bold from the
// smaller range. B5, outside that range, keeps size 10 from A1:M72 and has no bold value set at
// all.
TEST(SheetModel, FormatsAccumulateAndTheLaterSettingWins) {
    Sheet sheet(QStringLiteral("S"));
    sheet.setFontSize(u"A1:M72", 10);
    sheet.setBold(u"C5:H5");
    sheet.setFontSize(u"C5:H5", 14);
    sheet.setFill(u"C5:H5", Rgb::fromBgr(65535));
    const Style& s = sheet.cell(5, 3)->style;
    EXPECT_EQ(*s.fontSize, 14);
    EXPECT_TRUE(*s.bold);
    EXPECT_EQ(s.fill->rgb(), 0xFFFF00u);
    EXPECT_EQ(*sheet.cell(5, 2)->style.fontSize, 10);
    EXPECT_FALSE(sheet.cell(5, 2)->style.bold);
}

// Bottom is drawn only on the last row of I21:I25. InsideHorizontal is stored as the top edge of
// rows 22 to 25, never on row 21. Top on a range of several areas is drawn on the first row of
// each area.
TEST(SheetModel, EdgesOnOuterCellsOnlyInsideLinesBetweenRows) {
    Sheet sheet(QStringLiteral("S"));
    sheet.setBorder(u"I21:I25", Edge::Bottom, LineStyle::Continuous, Weight::Thin);
    sheet.setBorder(u"I21:I25", Edge::InsideHorizontal, LineStyle::Continuous, Weight::Thin);
    sheet.setBorder(u"A1:M1,C5:H5", Edge::Top, LineStyle::Double);
    // Returns None both for a cell never created and for a side with no border, so missing cells
    // and unset sides compare alike.
    auto side = [&](int r, int c, Side s) {
        const Cell* cell = sheet.cell(r, c);
        return cell && cell->style.borders[std::size_t(s)] ? cell->style.borders[std::size_t(s)]->style
                                                           : LineStyle::None;
    };
    EXPECT_EQ(side(25, 9, Side::Bottom), LineStyle::Continuous);
    EXPECT_EQ(side(21, 9, Side::Bottom), LineStyle::None);
    EXPECT_EQ(side(21, 9, Side::Top), LineStyle::None);
    for (int r = 22; r <= 25; ++r)
        EXPECT_EQ(side(r, 9, Side::Top), LineStyle::Continuous) << r;
    EXPECT_EQ(side(1, 13, Side::Top), LineStyle::Double);
    EXPECT_EQ(side(5, 8, Side::Top), LineStyle::Double);
    EXPECT_EQ(side(6, 8, Side::Top), LineStyle::None);

    // The line two cells share is the one set last.
    sheet.setBorder(u"A19:M19", Edge::Bottom, LineStyle::Double);
    sheet.setBorder(u"A20", Edge::Top, LineStyle::Continuous, Weight::Medium);
    // Setting A20's top cleared A19's bottom, so the edge the two cells share is held on one of
    // them only; B19 beside it keeps its double line.
    EXPECT_EQ(side(19, 1, Side::Bottom), LineStyle::None);
    EXPECT_EQ(side(20, 1, Side::Top), LineStyle::Continuous);
    EXPECT_EQ(side(19, 2, Side::Bottom), LineStyle::Double);
}

// Each cell's formula is shifted by its offset from the first cell of the whole range, C22. C24 is
// two rows down and reads c23. F22 is three columns right and reads f21. Text without a leading =
// is refused.
TEST(SheetModel, RangeFormulaFillsEachCellAndEndFindsTheEdge) {
    Sheet sheet(QStringLiteral("S"));
    sheet.setFormula(u"c22:c25,f22:f25", QStringLiteral(R"(=if(c21<>"",c21,""))"));
    EXPECT_EQ(sheet.cell(u"C24")->text, QStringLiteral(R"(=if(c23<>"",c23,""))"));
    EXPECT_EQ(sheet.cell(u"F22")->text, QStringLiteral(R"(=if(f21<>"",f21,""))"));
    EXPECT_THROW(sheet.setFormula(u"A1", QStringLiteral("SUM(A2)")), AppError);

    // From an empty column, endDown runs to MaxRow. With filled cells below, it stops at the first
    // of them (row 80). From a filled cell it runs to the last cell of that filled run (row 81).
    EXPECT_EQ(sheet.endDown(75, 1), (CellRef{MaxRow, 1}));
    sheet.writeText(80, 1, QStringLiteral("x"));
    sheet.writeText(81, 1, QStringLiteral("y"));
    EXPECT_EQ(sheet.endDown(75, 1), (CellRef{80, 1}));
    EXPECT_EQ(sheet.endDown(80, 1), (CellRef{81, 1}));
    EXPECT_EQ(sheet.endRight(1, 15), (CellRef{1, MaxCol}));
}

// Hiding is held from a row onward, so rowsHiddenFrom reports 151, and unhiding from row 160
// leaves rows 151 to 159 hidden. Addresses that carry a column still select whole rows, or whole
// columns from O onward.
TEST(SheetModel, HiddenFromHereOnAndShownAgain) {
    Sheet sheet(QStringLiteral("S"));
    sheet.setRowsHidden(u"a75:a1048576", false);
    sheet.setRowsHidden(u"a151:a1048576", true);
    sheet.setColumnsHidden(u"o1:xfd1", true);
    EXPECT_FALSE(sheet.isRowHidden(150));
    EXPECT_TRUE(sheet.isRowHidden(151));
    EXPECT_TRUE(sheet.isRowHidden(MaxRow));
    EXPECT_EQ(sheet.rowsHiddenFrom(), 151);
    EXPECT_FALSE(sheet.isColumnHidden(14));
    EXPECT_TRUE(sheet.isColumnHidden(15));
    sheet.setRowsHidden(u"A160:A1048576", false);
    EXPECT_TRUE(sheet.isRowHidden(159));
    EXPECT_FALSE(sheet.isRowHidden(160));
}

// A new merge replaces every merge it overlaps. H1:K1 overlaps both F1:I1 and K1:L1, so only
// 1,8-1,11 remains. A one-cell merge is not stored.
TEST(SheetModel, MergesReplaceOverlappingOnes) {
    Sheet sheet(QStringLiteral("S"));
    sheet.merge(u"F1:I1,K1:L1");
    sheet.merge(u"H1:K1");
    ASSERT_EQ(sheet.merges().size(), 1u);
    EXPECT_EQ(sheet.merges()[0], (Area{1, 8, 1, 11}));
    sheet.merge(u"A5");
    EXPECT_EQ(sheet.merges().size(), 1u);
}

} // namespace
