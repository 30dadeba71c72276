// The official sheet's two pages: geometry, borders, fonts, carry-down formulas and captions.
// Page 2 is not page 1 moved down (it has no judge, captain or result line and eight race
// blocks), so each page has its own table. Addresses are kept in the lower case the form's
// layout was written in; the model's parser takes either case.
#include "official/OfficialSheet.h"
#include "official/mdExcelCodeOfficial.h"

#include "platform/workbook/Workbook.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/SheetJob.h"

using namespace workbook;
using namespace Qt::Literals::StringLiterals;
using timesheets::layoutSheet;
using timesheets::sheetRoutine;

namespace mdExcelCodeOfficial {

namespace {

// Builds a column-a range over rows, for example rows(21, 25) gives "a21:a25", so one setRowHeight
// call sizes all five rows.
QString rows(int first, int last) {
    return u"a"_s + QString::number(first) + u":a"_s + QString::number(last);
}

// A row's height is set through its column-1 cell address.
void rowHeight(Sheet& s, int row, double points) {
    s.setRowHeight(cellAddress(row, 1), points);
}

// Heat rows of every block at heatHeight, each block's spacer row thin.
void blockHeights(Sheet& s, const PageBlocks& page, double heatHeight) {
    for (int k = 0; k < page.count; ++k) {
        // Blocks are six rows apart: five heat rows then a spacer. With firstRow 21, the first
        // block's heats are rows 21 to 25 with spacer 26, and the next block starts at 27.
        const int first = page.firstRow + 6 * k;
        s.setRowHeight(rows(first, first + 4), heatHeight);
        rowHeight(s, first + 5, 3.75);
    }
}

// Five ruled time boxes per block.
void timeBoxes(Sheet& s, const PageBlocks& page) {
    for (int k = 0; k < page.count; ++k) {
        const int first = page.firstRow + 6 * k;
        // Column 9 of the five heat rows gets a thin bottom and inside-horizontal lines, ruling
        // each time while leaving the spacer unruled.
        const QString times = cellAddress(first, 9) + u':' + cellAddress(first + 4, 9);
        s.setBorder(times, Edge::Bottom, LineStyle::Continuous, Weight::Thin);
        s.setBorder(times, Edge::InsideHorizontal, LineStyle::Continuous, Weight::Thin);
    }
}

void heatNumbers(Sheet& s, const PageBlocks& page) {
    int row = page.firstRow;
    // row runs continuously: five heats numbered 1 to 5 in column 1, then one row skipped for the
    // spacer, so every block restarts at 1.
    for (int k = 0; k < page.count; ++k) {
        for (int heat = 1; heat <= 5; ++heat)
            s.writeNumber(row++, 1, heat);
        ++row;
    }
}

void dogNumbers(Sheet& s, int firstRow) {
    // Writes places 1 to 6 down column 2 from firstRow; for example, 12 fills rows 12 to 17, the
    // dog table's b12:b17.
    for (int place = 1; place <= 6; ++place)
        s.writeNumber(firstRow + place - 1, 2, place);
}

// Each heat row repeats its block's race number and opponent, blank while the race row is.
// One relative formula per four-cell range, as the spreadsheet fills a range; the results are
// stored when the book is saved, after the races are written.
void carryDown(Sheet& s, const PageBlocks& page) {
    for (int k = 0; k < page.count; ++k) {
        const QString first = QString::number(page.firstRow + 6 * k);
        const QString below = QString::number(page.firstRow + 6 * k + 1) + u":"_s;
        const QString last = QString::number(page.firstRow + 6 * k + 4);
        // With a block at row 21 this writes c22:c25 with =IF(C21<>"",C21,""). Filled down, each
        // row reads the one above it (c23 reads C22, which reads C21), so the race number passes
        // through all four rows; column f does the same for the opponent.
        s.setFormula(u"c"_s + below + u"c"_s + last,
                     u"=IF(C"_s + first + u"<>\"\",C"_s + first + u",\"\")"_s);
        s.setFormula(u"f"_s + below + u"f"_s + last,
                     u"=IF(F"_s + first + u"<>\"\",F"_s + first + u",\"\")"_s);
    }
}

// The footer's web address keeps its trailing blanks, which push it off the mail address.
QString footerWebAddress() {
    return mdlExcelCode::SheetHomePage() + QString(16, u' ');
}

} // namespace

void OFormatSheetP1(int sheetIndex) {
    sheetRoutine("OFormatSheetP1", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        // There are fourteen widths for columns 1 to 14 in order, and the loop bound must match
        // the array's length.
        static const double widths[] = {5.4,   8,     7.57, 1.29, 7.57, 28.57, 7.57,
                                        26.29, 12.57, 5.86, 6.3,  17,   1.29,  1.29};
        for (int c = 0; c < 14; ++c) {
            const QString col = columnName(c + 1);
            s.setColumnWidth(QString(col + u':' + col), widths[c]);
        }
        // Rows 1 to 10 are the header; 11 to 17 follow for the dog table, then 18 to 20 as thin
        // rows around the heading row 19, the heat blocks, and rows 63 to 66 for the footer and
        // the result line.
        static const double top[] = {16.5, 17.75, 17.75, 5.5, 15.75, 21.5, 21.5, 21.5, 3.5, 1.25};
        for (int r = 1; r <= 10; ++r)
            rowHeight(s, r, top[r - 1]);
        for (int r = 11; r <= 17; ++r)
            rowHeight(s, r, 15.75);
        rowHeight(s, 18, 1.25);
        rowHeight(s, 19, 14.75);
        rowHeight(s, 20, 1.25);
        blockHeights(s, Page1Blocks, 20.75);
        rowHeight(s, 63, 3.75);
        rowHeight(s, 64, 11.25);
        rowHeight(s, 65, 6.75);
        rowHeight(s, 66, 21.75);
    });
}

void OFormatSheetP2(int sheetIndex) {
    sheetRoutine("OFormatSheetP2", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        // Page 2's header has two fewer 21.5-point rows than page 1's (no judge or captain), so
        // eight entries cover rows 68 to 75, indexed by r - 68.
        static const double top[] = {16.5, 17.75, 17.75, 5.5, 15.75, 21.5, 3.5, 1.25};
        for (int r = 68; r <= 75; ++r)
            rowHeight(s, r, top[r - 68]);
        for (int r = 76; r <= 82; ++r)
            rowHeight(s, r, 15.75);
        rowHeight(s, 83, 1.25);
        rowHeight(s, 84, 14.75);
        rowHeight(s, 85, 1.25);
        // Page 2's heat rows are 19.75 points, one point less than page 1's 20.75.
        blockHeights(s, Page2Blocks, 19.75);
        // Only rows 134 and 135 follow the blocks; page 2 has no result line like page 1's row 66.
        rowHeight(s, 134, 3.75);
        rowHeight(s, 135, 11.25);
    });
}

void OFormatBordersP1(int sheetIndex) {
    sheetRoutine("OFormatBordersP1", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        // The double frame around a1:m62 is drawn edge by edge on its outer rows and columns.
        s.setBorder(u"a1:m1", Edge::Top, LineStyle::Double);
        s.setBorder(u"a1:a62", Edge::Left, LineStyle::Double);
        s.setBorder(u"a62:m62", Edge::Bottom, LineStyle::Double);
        s.setBorder(u"m1:m62", Edge::Right, LineStyle::Double);
        // The medium rules go under the heading row 20 and under every block's spacer except the
        // last, whose row 62 takes the frame's double bottom instead.
        s.setBorder(u"a56:m56,a50:m50,a44:m44,a38:m38,a32:m32,a26:m26,a20:m20", Edge::Bottom,
                    LineStyle::Continuous, Weight::Medium);
        // Thin underlines mark the header's fill-in fields and the dog table's top, heading and
        // bottom rows.
        s.setBorder(u"c2:e2,l2,c5:h5,k5:l5,c6:h6,j6:l6,c7:g7,i7,l7,c8:h8,k8:l8,b10:l10,b11:l11,b17:l17",
                    Edge::Bottom, LineStyle::Continuous, Weight::Thin);
        s.setBorder(u"b11:b17,c11:c17,k11:k17", Edge::Left, LineStyle::Continuous, Weight::Thin);
        s.setBorder(u"l11:l17", Edge::Right, LineStyle::Continuous, Weight::Thin);
        // Times show three decimals.
        s.setNumberFormat(u"i21:i61", u"0.000"_s);
        timeBoxes(s, Page1Blocks);
    });
}

void OFormatBordersP2(int sheetIndex) {
    sheetRoutine("OFormatBordersP2", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        s.setBorder(u"a68:m68", Edge::Top, LineStyle::Double);
        s.setBorder(u"a68:a133", Edge::Left, LineStyle::Double);
        s.setBorder(u"a133:m133", Edge::Bottom, LineStyle::Double);
        s.setBorder(u"m68:m133", Edge::Right, LineStyle::Double);
        s.setBorder(u"a127:m127,a121:m121,a115:m115,a109:m109,a103:m103,a97:m97,a91:m91,a85:m85",
                    Edge::Bottom, LineStyle::Continuous, Weight::Medium);
        s.setBorder(u"c69:e69,l69,c72:h72,k72:l72,c73:g73,i73,l73,b75:l75,b76:l76,b82:l82", Edge::Bottom,
                    LineStyle::Continuous, Weight::Thin);
        s.setBorder(u"b76:b82,c76:c82,k76:k82", Edge::Left, LineStyle::Continuous, Weight::Thin);
        s.setBorder(u"l76:l82", Edge::Right, LineStyle::Continuous, Weight::Thin);
        s.setNumberFormat(u"i86:i132", u"0.000"_s);
        timeBoxes(s, Page2Blocks);
    });
}

void OFormatFontsP1(int sheetIndex) {
    sheetRoutine("OFormatFontsP1", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        s.setBold(u"a1,e2,l2,c5:c8,i7,l7,k5,j6,k8,c11:l11,a19:m19,a66:m66,b12:c17,i12:i17,a21:a61,c21:c61,"
                  u"f21:f61,h21:h61,i21:i61,k21:k61,a64:m64");
        s.setFontSize(u"a1,a66:m66", 14);
        // Sizes go from broad to narrow: a2:m61 at 12 comes before f21:f61 at 10, so the opponent
        // column ends smaller. Reversing the two calls would undo that.
        s.setFontSize(u"a2:m61", 12);
        s.setFontSize(u"f21:f61", 10);
        s.setNumberFormat(u"l2,l7,k66", u"0.000"_s);
        // "@" is the spreadsheet's text format, so values written there stay as typed, for example
        // with leading zeros, instead of being read as numbers.
        s.setNumberFormat(u"e2,i7,i12:i17,l6", u"@"_s);
    });
}

void OFormatFontsP2(int sheetIndex) {
    sheetRoutine("OFormatFontsP2", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        s.setBold(
            u"a68,e69,l69,c72:c73,i73,l73,k72,c76:l76,a84:m84,b77:c82,i77:i82,a86:a132,c86:c132,f86:f132,"
            u"h86:h132,i86:i132,k86:k132,a135:m135");
        s.setFontSize(u"a68", 14);
        s.setFontSize(u"a69:m132", 12);
        s.setFontSize(u"f86:f132", 10);
        s.setNumberFormat(u"l69,l73", u"0.000"_s);
        s.setNumberFormat(u"e69,i73,i77:i82", u"@"_s);
    });
}

void OSetFormulasP1(int sheetIndex) {
    // carryDown works per block, so the same routine serves both pages through their own block
    // tables.
    sheetRoutine("OSetFormulasP1", [&] { carryDown(layoutSheet(sheetIndex), Page1Blocks); });
}

void OSetFormulasP2(int sheetIndex) {
    sheetRoutine("OSetFormulasP2", [&] { carryDown(layoutSheet(sheetIndex), Page2Blocks); });
}

void OFormatTextP1(int sheetIndex) {
    sheetRoutine("OFormatTextP1", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        auto text = [&](QStringView a, const QString& t) { s.setText(a, t); };
        s.merge(u"a1:m1");
        text(u"a1", u"Time Sheet"_s);
        text(u"a2", u"VARO Event #"_s);
        // Labels ending in blanks are right-aligned, so the blanks keep a gap before the field to
        // their right.
        s.setHorizontalAlignment(u"k2,e2,i6,j5,h7,k7,j8,c66", HAlign::Right);
        text(u"k2", u"B/O Time  "_s);
        text(u"a3", u"C.2"_s);
        text(u"b3", u"Time Sheet  3/5 Format"_s);
        text(u"a5", u"Tournament"_s);
        text(u"j5", u"City, State/Prov.  "_s);
        text(u"a6", u"Judge"_s);
        text(u"i6", u"Date  "_s);
        text(u"a7", u"Team"_s);
        text(u"h7", u"VARO Club #  "_s);
        text(u"k7", u"Seed Time "_s);
        text(u"a8", u"Captain"_s);
        text(u"j8", u"Phone #  "_s);
        text(u"c11", u"Dog"_s);
        text(u"f11", u"Breed"_s);
        text(u"g11", u"Jp Ht"_s);
        text(u"h11", u"Handler/Owner"_s);
        text(u"i11", u"CRN"_s);
        // The leading blanks push this note right within its cell.
        text(u"k11", u"      (VARO use only)"_s);
        dogNumbers(s, 12);
        text(u"a19", u"Heat"_s);
        text(u"b19", u"of"_s);
        text(u"c19", u"Race"_s);
        text(u"f19", u"Opponent"_s);
        s.setHorizontalAlignment(u"h19:h61,a21:c61,b12:b17,a1,i7,i19,c19,b19", HAlign::Center);
        text(u"h19", u"Dogs"_s);
        text(u"i19", u"Time"_s);
        text(u"k19", u"Win / Loss / Tie"_s);
        // The heat numbers follow the blocks' own layout, so they always land on the rows that
        // blockHeights and timeBoxes shaped.
        heatNumbers(s, Page1Blocks);
        s.setNumberFormat(u"h21:h61", u"0"_s);
        text(u"b21:b61", u"of"_s);
        text(u"e21:e61", u"vs"_s);
        text(u"h21:h61", u"1     2     3     4     5     6"_s);
        text(u"k21:k61", u"W     L     T"_s);
        text(u"a64", u"Time Sheet Created By:  Heatsmith"_s);
        s.setHorizontalAlignment(u"h64", HAlign::Right);
        // This cell is right-aligned, so each trailing blank moves the visible address one
        // character left.
        text(u"h64", footerWebAddress());
        s.setHorizontalAlignment(u"m64", HAlign::Right);
        text(u"m64", mdlExcelCode::SheetContactEmail());
        text(u"c66", u"Division:"_s);
        text(u"g66", u"Place:"_s);
        text(u"i66", u"Best Time:"_s);
    });
}

void OFormatTextP2(int sheetIndex) {
    sheetRoutine("OFormatTextP2", [&] {
        Sheet& s = layoutSheet(sheetIndex);
        auto text = [&](QStringView a, const QString& t) { s.setText(a, t); };
        s.merge(u"a68:m68");
        s.setHorizontalAlignment(u"a68,i73,b77:b82,b84,c84,h84:h132,i84,a86:c132", HAlign::Center);
        text(u"a68", u"Time Sheet - Page 2"_s);
        text(u"a69", u"VARO Event #"_s);
        // h135, the page-2 footer's address cell, is right-aligned here together with the header
        // labels rather than next to its text.
        s.setHorizontalAlignment(u"k69,e69,j72,h73,h73,k73,h135", HAlign::Right);
        text(u"k69", u"B/O Time  "_s);
        text(u"a70", u"C.2"_s);
        text(u"b70", u"Time Sheet  3/5 Format"_s);
        text(u"a72", u"Tournament"_s);
        text(u"j72", u"City, State/Prov.  "_s);
        text(u"a73", u"Team"_s);
        text(u"h73", u"VARO Club #  "_s);
        text(u"k73", u"Seed Time "_s);
        text(u"c76", u"Dog"_s);
        text(u"f76", u"Breed"_s);
        text(u"g76", u"Jp Ht"_s);
        text(u"h76", u"Handler/Owner"_s);
        text(u"i76", u"CRN"_s);
        text(u"k76", u"      (VARO use only)"_s);
        // The dog table on page 2 starts at row 77, under the heading at row 76.
        dogNumbers(s, 77);
        text(u"a84", u"Heat"_s);
        text(u"b84", u"of"_s);
        text(u"c84", u"Race"_s);
        text(u"f84", u"Opponent"_s);
        text(u"h84", u"Dogs"_s);
        text(u"i84", u"Time"_s);
        text(u"k84", u"Win / Loss / Tie"_s);
        heatNumbers(s, Page2Blocks);
        s.setNumberFormat(u"h86:h132", u"0"_s);
        text(u"b86:b132", u"of"_s);
        text(u"e86:e132", u"vs"_s);
        text(u"h86:h132", u"1     2     3     4     5     6"_s);
        text(u"k86:k132", u"W     L     T"_s);
        text(u"a135", u"Time Sheet Created By:  Heatsmith"_s);
        text(u"h135", footerWebAddress());
        s.setHorizontalAlignment(u"m135", HAlign::Right);
        // The contact address is right-aligned at the right edge of the footer, as on page 1.
        text(u"m135", mdlExcelCode::SheetContactEmail());
    });
}

} // namespace mdExcelCodeOfficial
