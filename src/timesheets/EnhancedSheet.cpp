/*
 * Lays out one enhanced time sheet: column widths and row heights, borders, fonts, fixed labels,
 * helper formulas, footer, colours and cell locking. The routines address page-1 cells, which at()
 * shifts down by a row offset, so the same code can draw a second page below the first. Sheets are
 * fetched from mdlProgCode::xlSheets by index. Every routine except SetPermissions runs its steps
 * through guarded(), which reports the first AppError to ReportSheetError and skips the rest of
 * that routine.
 */
#include "timesheets/EnhancedSheet.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/workbook/Workbook.h"

#include <functional>

using namespace workbook;
using namespace Qt::Literals::StringLiterals;

namespace mdlExcelCode {

namespace {

// The sheet at sheetIndex of xlSheets; AppError 9 or 91 as the spreadsheet raises them.
Sheet& sheetAt(int sheetIndex) {
    // Negative and past-the-end indexes both raise 9; an empty slot, such as slot 0 that the run
    // leaves null, raises 91.
    if (sheetIndex < 0 || sheetIndex >= int(mdlProgCode::xlSheets.size()))
        throw AppError(9, QStringLiteral("Subscript out of range"));
    Sheet* s = mdlProgCode::xlSheets[std::size_t(sheetIndex)];
    if (!s)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    return *s;
}

// Page addresses are written with page rows; every row number (the digits after a run of
// letters: "c21", "AG71") is raised by the offset. Called for every formula and address of a
// sheet, so it scans the text itself.
QString at(QStringView pageAddress, int rowOffset) {
    // Offset 0, the page-1 case, returns the text unchanged without scanning it.
    if (rowOffset == 0)
        return pageAddress.toString();
    // Only ASCII letters and digits count. A run of letters followed by digits is taken as a cell
    // reference, while function names such as SUM( have no digits and stay as they are.
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = pageAddress.size();
    QString out;
    out.reserve(n + 16);
    qsizetype i = 0;
    while (i < n) {
        if (!letter(pageAddress[i])) {
            out += pageAddress[i++];
            continue;
        }
        // digits marks where the letters end and where the row digits would begin.
        qsizetype digits = i;
        while (digits < n && letter(pageAddress[digits]))
            ++digits;
        out += pageAddress.mid(i, digits - i);
        i = digits;
        while (i < n && digit(pageAddress[i]))
            ++i;
        // Letters followed directly by digits get their row shifted: with offset 10, "c21:c67"
        // becomes "c31:c77". A '$' between them stops the shift, so "$K$1" stays, and digits after
        // no letter, such as 0.001 or the 24 in a formula, are copied as they are.
        if (i > digits)
            out += QString::number(pageAddress.mid(digits, i - digits).toInt() + rowOffset);
    }
    return out;
}

// Runs a routine's steps, reporting the first error under the routine's name.
void guarded(const char* procedure, const std::function<void()>& steps) {
    // Only AppError is caught; any other exception leaves the routine and reaches its caller.
    try {
        steps();
    } catch (const AppError& e) {
        mdlProgCode::ReportSheetError(QString::fromLatin1(procedure), e.description(), e.number());
    }
}

// Block 1 starts at row 21 and block 8 at row 63. Each block has five heat rows followed by one
// spacer row, so the blocks fill rows 21 to 67.
constexpr int FirstHeatRow(int block) {
    return 15 + 6 * block;
}

} // namespace

void formatSheet(int sheetIndex, int rowOffset) {
    guarded("formatSheet", [&] {
        Sheet& s = sheetAt(sheetIndex);
        // Fourteen widths, for columns A to N in order.
        static const double widths[] = {10.4,  3,     7.57,  1.29, 7.57, 28.57, 7.57,
                                        26.29, 12.57, 13.86, 3.3,  12,   1.29,  1.29};
        for (int c = 0; c < 14; ++c) {
            const QString col = columnName(c + 1);
            s.setColumnWidth(QString(col + u':' + col), widths[c]);
        }
        // A row's height is set through the cell in column 1 of the shifted row.
        auto row = [&](int pageRow, double h) { s.setRowHeight(cellAddress(pageRow + rowOffset, 1), h); };
        static const double top[] = {16.5, 17.75, 17.75, 5.5, 21.5, 15.75, 15.75, 15.75, 3.5, 1.25};
        for (int r = 1; r <= 10; ++r)
            row(r, top[r - 1]);
        for (int r = 11; r <= 17; ++r)
            row(r, 15.75);
        row(18, 1.25);
        row(19, 14.75);
        row(20, 1.25);
        // Each heat block gets five rows of 17.25 and a thin spacer row after them: block 1 sizes
        // rows 21 to 25 and spacer row 26.
        for (int k = 1; k <= 8; ++k) {
            const int r = FirstHeatRow(k);
            s.setRowHeight(QString(cellAddress(r + rowOffset, 1) + u':' + cellAddress(r + 4 + rowOffset, 1)),
                           17.25);
            row(r + 5, 1.25);
        }
        row(69, 17.75);
        for (int r = 70; r <= 72; ++r)
            row(r, 14.25);
        row(73, 12.75);
    });
}

void FormatBorders(int sheetIndex, int rowOffset) {
    guarded("FormatBorders", [&] {
        Sheet& s = sheetAt(sheetIndex);
        // Every range is written with page rows and shifted by at(); Thin is the default weight.
        auto line = [&](QStringView a, Edge e, LineStyle st, Weight w = Weight::Thin) {
            s.setBorder(at(a, rowOffset), e, st, w);
        };
        line(u"a1:m1,c5:h5", Edge::Top, LineStyle::Double);
        line(u"a1:a68,b69:b72,c5", Edge::Left, LineStyle::Double);
        line(u"a68,b72:i72,j68:m68,a19:m19,c5:h5", Edge::Bottom, LineStyle::Double);
        line(u"m1:m68,i69:i72,h5", Edge::Right, LineStyle::Double);
        // Medium lines under the spacer rows 26 to 62 divide the heat blocks, and b68:i68 closes
        // the last one.
        line(u"b68:i68,a62:m62,a56:m56,a50:m50,a44:m44,a38:m38,a32:m32,a26:m26", Edge::Bottom,
             LineStyle::Continuous, Weight::Medium);
        line(
            u"c2:h2,c3:h3,j2:l2,j3:l3,j6:l6,c6:h6,c7:h7,j7:l7,c8:f8,h8,j8:l8,c10:l10,c11:l11,c17:l17,b69:i69,"
            u"b1:c1,k1:l1",
            Edge::Bottom, LineStyle::Continuous);
        line(u"c11:c17,k11:k17,f70:f72,h69:h72", Edge::Left, LineStyle::Continuous);
        line(u"l11:l17", Edge::Right, LineStyle::Continuous);
        s.setNumberFormat(at(u"i21:i67", rowOffset), QStringLiteral("0.000"));
        for (int k = 1; k <= 8; ++k) {
            const int r = FirstHeatRow(k) + rowOffset;
            const QString times = cellAddress(r, 9) + u':' + cellAddress(r + 4, 9);
            s.setBorder(times, Edge::Bottom, LineStyle::Continuous, Weight::Thin);
            s.setBorder(times, Edge::InsideHorizontal, LineStyle::Continuous, Weight::Thin);
        }
    });
}

void FormatFonts(int sheetIndex, int rowOffset) {
    guarded("FormatFonts", [&] {
        Sheet& s = sheetAt(sheetIndex);
        auto a = [&](QStringView p) { return at(p, rowOffset); };
        // Size 10 is set over the whole page first; the later calls override it on their own
        // ranges, so the order matters.
        s.setFontSize(a(u"a1:m72"), 10);
        s.setUnderline(a(u"f1,c21:c67"));
        s.setBold(a(u"b1,f1,k1,c2:c3,c5:h5,j2:j3,c12:c17,j12:j17,a19:j19,j21:l67,b69,h69,j6:j7,c6"));
        s.setFontSize(
            a(u"a1:b1,j1:k1,f1,a2:j3,a5:a17,i5:j6,g6,g8,i7:i8,j12:j17,c11:l11,a21:a67,h21:l67,b70:i72,"
              u"c21:c67,b69:i69,j6:l7,c6"),
            12);
        s.setFontSize(a(u"f12:i17"), 9);
        s.setFontSize(a(u"c5:h5"), 14);
        s.merge(a(u"f1:i1"));
        s.setHorizontalAlignment(a(u"f1"), HAlign::Center);
        s.setBold(a(u"j69"));
        s.setBold(a(u"j70"));
        s.setBold(a(u"a73"));
        s.setFontSize(a(u"j69"), 12);
        s.setFontSize(a(u"j70"), 12);
        // Each pair is a range to merge and the cell in it to centre: the credit lines on rows 69
        // to 73.
        static const char16_t* const credits[][2] = {{u"j69:m69", u"j69"},
                                                     {u"j70:m70", u"j70"},
                                                     {u"j71:m71", u"j71"},
                                                     {u"j72:m72", u"j72"},
                                                     {u"a73:m73", u"a73"}};
        for (const auto& c : credits) {
            s.merge(a(c[0]));
            s.setHorizontalAlignment(a(c[1]), HAlign::Center);
        }
        s.merge(a(u"k1:l1"));
        s.setHorizontalAlignment(a(u"k1"), HAlign::Left);
        // Row 74 holds the footer only on page 1, because SetSheetFooter writes it at fixed rows;
        // so K74, the best-time cell, is merged only there.
        if (rowOffset == 0) {
            s.merge(u"k74:l74");
            s.setHorizontalAlignment(u"k74", HAlign::Left);
        }
    });
}

void FormatText(int sheetIndex, int rowOffset) {
    guarded("FormatText", [&] {
        Sheet& s = sheetAt(sheetIndex);
        auto a = [&](QStringView p) { return at(p, rowOffset); };
        auto text = [&](QStringView p, const QString& t) { s.setText(a(p), t); };
        text(u"a1", QStringLiteral("Event #"));
        // Page 2 is told apart only by a non-zero offset.
        text(u"f1", rowOffset == 0 ? QStringLiteral("TIME SHEET") : QStringLiteral("TIME SHEET - Page 2"));
        text(u"j1", QStringLiteral("Breakout"));
        text(u"a2", QStringLiteral("Tournament"));
        text(u"a3", QStringLiteral("Judge"));
        text(u"i2", QStringLiteral("City, St/Pr"));
        text(u"i3", QStringLiteral("Date"));
        text(u"a5", QStringLiteral("Team"));
        text(u"i6", QStringLiteral("Seed Time"));
        text(u"h5", QStringLiteral("Club #: 133"));
        text(u"a6", QStringLiteral("Captain"));
        text(u"a7", QStringLiteral("Address"));
        text(u"i7", QStringLiteral("Phone"));
        text(u"a8", QStringLiteral("City"));
        text(u"g8", QStringLiteral("Prov"));
        text(u"i8", QStringLiteral("Postal Cd"));
        s.setHorizontalAlignment(a(u"j2:j6"), HAlign::Left);
        s.setHorizontalAlignment(a(u"i69"), HAlign::Right);
        s.setNumberFormat(a(u"j2:j3,i12:i17,j12:j17,j7,b1"), QStringLiteral("@"));
        s.setNumberFormat(a(u"j6,k1,g70:g72,i70:i72"), QStringLiteral("0.000"));
        if (rowOffset == 0)
            s.setNumberFormat(u"k74", QStringLiteral("0.000"));
        text(u"c11", QStringLiteral("Dog's Name"));
        text(u"f11", QStringLiteral("Breed"));
        text(u"g11", QStringLiteral("Jp Ht"));
        text(u"h11", QStringLiteral("Owner"));
        text(u"i11", QStringLiteral("Club #"));
        text(u"j11", QStringLiteral("CRN #"));
        text(u"k11", QStringLiteral("VARO Points*"));
        // Dog numbers 1 to 6 go in column A, rows 12 to 17.
        for (int r = 12; r <= 17; ++r)
            s.writeNumber(r + rowOffset, 1, r - 11);
        text(u"a19", QStringLiteral("Heat #"));
        text(u"b19", QStringLiteral("of"));
        text(u"c19", QStringLiteral("Race #"));
        text(u"f19", QStringLiteral("Opponent"));
        text(u"h19", QStringLiteral("Dogs"));
        text(u"i19", QStringLiteral("Time"));
        text(u"j19", QStringLiteral("Win / Loss / Tie"));
        text(u"l19", QStringLiteral("Clean / Unclean"));
        // Heat numbers 1 to 5 per block go in column A; the extra increment skips the block's
        // spacer row, so block 2 starts at row 27.
        int row = 21 + rowOffset;
        for (int k = 1; k <= 8; ++k) {
            for (int h = 1; h <= 5; ++h)
                s.writeNumber(row++, 1, h);
            ++row;
        }
        s.setHorizontalAlignment(a(u"a21:a67"), HAlign::Center);
        text(u"b21:b67", QStringLiteral("of"));
        text(u"e21:e67", QStringLiteral("VS"));
        // The H cells hold this text until a number is typed; the helper formulas count a heat
        // only when H holds a number.
        text(u"h21:h67", QStringLiteral("1     2     3     4     5     6"));
        s.setNumberFormat(a(u"h21:h67"), QStringLiteral("0"));
        text(u"j21:j67", QStringLiteral("W     L     T"));
        text(u"l21:l67", QStringLiteral("C     U"));
        text(u"b69", QStringLiteral("Tournament Points"));
        text(u"h69", QStringLiteral("Tournament Placing"));
        text(u"b70", QStringLiteral("Wins"));
        text(u"b71", QStringLiteral("Losses"));
        text(u"b72", QStringLiteral("Ties"));
        text(u"f70", QStringLiteral("Max (Clean Runs)"));
        text(u"f71", QStringLiteral("Min (Clean Runs)"));
        text(u"f72", QStringLiteral("Avg (Clean Runs)"));
        text(u"h70", QStringLiteral("Max (Includes Unclean)"));
        text(u"h71", QStringLiteral("Min (Includes Unclean)"));
        text(u"h72", QStringLiteral("Avg (Includes Unclean)"));
        text(u"j69", QStringLiteral("Timesheet created by"));
        text(u"j70", QStringLiteral("Heatsmith"));
        text(u"j71", SheetHomePage());
        text(u"j72", SheetContactEmail());
        text(u"a73", SheetOwnershipNotice());
    });
}

void SetFormulas(int sheetIndex, int rowOffset) {
    guarded("SetFormulas", [&] {
        Sheet& s = sheetAt(sheetIndex);
        // Formulas are written with page-1 rows; at() moves them to the page. Their results
        // depend on the values written after them: saving the book stores them.
        auto put = [&](int pageRow, int col, const QString& f) {
            s.writeFormula(pageRow + rowOffset, col, at(f, rowOffset));
        };
        for (int k = 1; k <= 8; ++k) {
            const int first = FirstHeatRow(k);
            for (int r = first; r < first + 5; ++r) {
                const QString n = QString::number(r);
                put(r, 20,
                    QStringLiteral("=IF(ISNUMBER(I%1),IF(I%1<24,25,IF(I%1<28,5,IF(I%1<32,1,0))),0)").arg(n));
                // Columns U to Z, one per dog from 1 to 6, take T's points when the dog's digit
                // appears in the number typed in H: an H of 135 gives dogs 1, 3 and 5 the heat's
                // points.
                for (int d = 1; d <= 6; ++d)
                    put(r, 20 + d,
                        QStringLiteral("=IF(ISNUMBER(H%1),IF(ISERROR(FIND(%2,H%1)),0,T%1),0)").arg(n).arg(d));
                static const char* const marks[][3] = {
                    {"J", "w", "W"}, {"J", "l", "L"}, {"J", "t", "T"}, {"L", "c", "C"}, {"L", "u", "U"}};
                // Columns AA to AE turn a w, l, t, c or u mark in J or L, in either case, into 1.
                int col = 27;
                for (const auto& m : marks)
                    put(r, col++,
                        QStringLiteral("=IF(%1%2=\"%3\",1,IF(%1%2=\"%4\",1,0))")
                            .arg(QLatin1StringView(m[0]), n, QLatin1StringView(m[1]),
                                 QLatin1StringView(m[2])));
                // AG copies the time only for a clean heat, where AD (the c mark) is 1, so the
                // clean-run statistics leave unclean heats out.
                put(r, 33, QStringLiteral("=IF(AD%1=1,I%1,\"\")").arg(n));
            }
            // The race number and opponent typed in the block's first row repeat down it.
            for (int r = first + 1; r < first + 5; ++r) {
                const QString above = QString::number(r - 1);
                put(r, 3, QStringLiteral("=if(c%1<>\"\",c%1,\"\")").arg(above));
                put(r, 6, QStringLiteral("=if(f%1<>\"\",f%1,\"\")").arg(above));
            }
            // A race is won with exactly three heat wins.
            put(first + 4, 32, QStringLiteral("=IF(SUM(AA%1:AA%2)=3,1,0)").arg(first).arg(first + 4));
        }
        // Row 19 labels the helper columns: dog numbers 1 to 6 over U to Z, and the mark names
        // over AA to AG.
        for (int d = 1; d <= 6; ++d)
            s.writeNumber(19 + rowOffset, 20 + d, d);
        static const char* const heads[] = {"w", "l", "t", "c", "u", "pt", "ct"};
        for (int i = 0; i < 7; ++i)
            s.writeText(19 + rowOffset, 27 + i, QString::fromLatin1(heads[i]));
        // Row 69 totals each helper column over the heat rows 21 to 67; at() shifts these rows as
        // well.
        for (int c = 21; c <= 26; ++c) {
            const QString l = columnName(c).toLower();
            put(69, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(l).arg(21).arg(67));
        }
        for (int c = 27; c <= 32; ++c)
            put(69, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(columnName(c)).arg(21).arg(67));
        put(69, 33, QStringLiteral("=MAX(AG21:AG67)"));
        put(70, 33, QStringLiteral("=Min(AG21:AG67)"));
        put(71, 33, QStringLiteral("=Average(AG21:AG67)"));
        // Column L of the dog rows 12 to 17 shows each dog's total from U69 to Z69, and stays
        // blank when that total is zero.
        put(12, 12, QStringLiteral("=IF(U69<>0,U69,\"\")"));
        for (int d = 2; d <= 6; ++d) {
            const QString l = columnName(20 + d).toLower();
            put(11 + d, 12, u"=IF("_s + l + u"69<>0,"_s + l + u"69,\"\")"_s);
        }
        // G69 is the count of races won, E70 to E72 the heat wins, losses and ties, G70 to G72 the
        // max, min and average of clean times, and I70 to I72 the same over all times.
        put(69, 7, QStringLiteral("=af69"));
        put(70, 5, QStringLiteral("=aa69"));
        put(71, 5, QStringLiteral("=ab69"));
        put(72, 5, QStringLiteral("=ac69"));
        put(70, 7, QStringLiteral("=IF(AG69<>0,AG69,\"\")"));
        put(71, 7, QStringLiteral("=IF(AG70<>0,AG70,\"\")"));
        // ISERROR catches the average of no clean times and leaves the cell blank.
        put(72, 7, QStringLiteral("=IF(ISERROR(AG71),\"\",AG71)"));
        put(70, 9, QStringLiteral("=IF(MAX(I21:I67)<>0,MAX(I21:I67),\"\")"));
        put(71, 9, QStringLiteral("=IF(Min(I21:I67)<>0,Min(I21:I67),\"\")"));
        put(72, 9, QStringLiteral("=IF(ISERROR(AVERAGE(I21:I67)),\"\",AVERAGE(I21:I67))"));
        // Page 2 stops here; the best-time cell exists only on page 1.
        if (rowOffset != 0)
            return;
        // The best time of both pages; its rows are fixed.
        s.writeFormula(74, 11, QStringLiteral("=IF(i147=\"\",IF(i71=\"\",\"\",I71),MIN(I71,i147))"));
    });
}

void SetSheetFooter(int sheetIndex) {
    guarded("SetSheetFooter", [&] {
        Sheet& s = sheetAt(sheetIndex);
        // The footer is written at fixed rows with no offset, so it sits under page 1 only; E74
        // shows the value of O1.
        s.writeText(74, 2, u"Division:"_s);
        s.writeFormula(74, 5, u"=o1"_s);
        s.writeText(74, 7, u"Place:"_s);
        s.writeText(74, 9, u"Best Time:"_s);
        s.setFontSize(u"a74:m74", 14);
        s.setBold(u"a74:m74");
    });
}

void FormatColors(int sheetIndex, int rowOffset, const QString& band, int divisionLevel) {
    guarded("FormatColors", [&] {
        Sheet& s = sheetAt(sheetIndex);
        auto a = [&](QStringView p) { return at(p, rowOffset); };
        // Any band other than "None" is read as a colour number. Text that does not parse, or a
        // value above 0xFFFFFF, leaves the title unfilled, just as None does.
        if (band != u"None") {
            bool ok = false;
            const uint bgr = band.toUInt(&ok);
            if (ok && bgr <= 0xFFFFFF)
                s.setFill(a(u"f1"), Rgb::fromBgr(bgr));
        }
        s.setFill(a(u"c5:h5"), Rgb::fromBgr(65535));
        s.setFontColor(a(u"j69:j72"), Rgb::fromPalette(9));
        s.setFontColor(a(u"b21:b67,e21:e67"), Rgb::fromBgr(16737843));
        s.setFontColor(a(u"c21:c67,f21:f67"), Rgb::fromBgr(16711935));
        s.setFontColor(a(u"i21:i67"), Rgb::fromBgr(16711680));
        // From division level 2 up, heat times between 0.001 and K1 less 0.001 are highlighted; K1
        // is the cell beside the Breakout label.
        if (divisionLevel > 1) {
            Style hi;
            hi.fill = Rgb::fromBgr(65535);
            hi.fontColor = Rgb::fromBgr(255);
            hi.bold = true;
            s.addBetweenRule(a(u"i21:i67"), u"0.001"_s, u"=$K$1-0.001"_s, hi);
        }
        s.setFontColor(a(u"j21:j67,l21:l67,h21:h67,b69:i69,c2:c3,b1,k1,j2:j3,c6,j6"), Rgb::fromBgr(255));
    });
}

// Not guarded: an AppError from sheetAt reaches the caller instead of being reported here.
void SetPermissions(int sheetIndex, int rowOffset, bool hasPage2) {
    Sheet& s = sheetAt(sheetIndex);
    // Unlocks the cells a user fills in: header fields, dog rows, heat columns H to J and L, and
    // the placing in I69. The protection set later keeps every other cell locked.
    s.setLocked(at(u"c2:c8,j2:j8,h6,h8,c12:j17,h21:j67,l21:l67,i69", rowOffset), false);
    // Race number (C) and opponent (F) are typed only on each block's first row; the other rows
    // repeat them by formula.
    for (int k = 1; k <= 8; ++k) {
        const int r = FirstHeatRow(k) + rowOffset;
        s.setLocked(cellAddress(r, 3), false);
        s.setLocked(cellAddress(r, 6), false);
    }
    // When a page 2 exists, the view and print set-up below are left alone.
    if (hasPage2)
        return;
    // Rows from 75 are first unhidden down to where endDown from A75 stops, then rows from
    // offset+75 are hidden the same way; with offset 0 both start at row 75, so the hiding wins.
    const CellRef showTo = s.endDown(75, 1);
    s.setRowsHidden(u"a75:"_s + cellAddress(showTo.row, showTo.col), false);
    const CellRef hideTo = s.endDown(rowOffset + 75, 1);
    s.setRowsHidden(cellAddress(rowOffset + 75, 1) + u':' + cellAddress(hideTo.row, hideTo.col), true);
    // Columns are hidden from O to where endRight from O1 stops; the helper formulas live in
    // columns T to AG.
    const CellRef colsTo = s.endRight(1, 15);
    s.setColumnsHidden(u"o1:"_s + cellAddress(colsTo.row, colsTo.col), true);
    s.select(20, 1);
    // The print area ends at row offset+74, which is row 74 on page 1.
    s.setPrintArea(u"$a$1:$m$"_s + QString::number(rowOffset + 74));
    PageSetup& p = s.pageSetup();
    p.zoom = 70;
    p.centerHorizontally = true;
    p.centerVertically = true;
    p.bottomMargin = p.footerMargin = p.headerMargin = p.leftMargin = p.rightMargin = p.topMargin = 0;
}

} // namespace mdlExcelCode
