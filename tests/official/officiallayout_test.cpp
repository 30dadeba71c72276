/*
 * Checks the official time-sheet layout by saving it to xlsx and reading the file back. It covers
 * caption text with trailing blanks, merges, column widths, row heights, fonts, number formats,
 * alignment, borders and carry-down formulas. The suite fixture lays out two sheets once through
 * the global xlSheets slots that the layout routines take by index. It then saves the book to a
 * temporary directory and opens it with XlsxFile, which every OfficialLayoutFile test reads. One
 * further test has LibreOffice recalculate a saved sheet, and the last makes a routine fail midway
 * to check the cancel flag, the dialogs and the error log.
 */
#include "TestProgramFolder.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/EnhancedSheet.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace workbook;
using namespace mdExcelCodeOfficial;

namespace {

// Runs the five page-1 routines on the sheet in xlSheets slot i. Each routine reaches the sheet
// through that global slot, so the slot must be set first, as the failure test below shows by
// nulling it.
void layPage1(int i) {
    OFormatSheetP1(i);
    OFormatBordersP1(i);
    OFormatFontsP1(i);
    OSetFormulasP1(i);
    OFormatTextP1(i);
}

// Page 2 runs text before formulas, the reverse of page 1's last two steps. The tests run this
// only after layPage1 on the same slot, since page 2 is laid from row 68 down, below page 1.
void layPage2(int i) {
    OFormatSheetP2(i);
    OFormatBordersP2(i);
    OFormatFontsP2(i);
    OFormatTextP2(i);
    OSetFormulasP2(i);
}

// A one-page sheet "One" and a two-page sheet "Two", laid out, saved and read back.
class OfficialLayoutFile : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test reads the same file. Slot 0 of xlSheets stays
    // null because the routines are called with the 1-based indices 1 and 2. Sheet "One" gets only
    // page 1, while "Two" gets both pages.
    static void SetUpTestSuite() {
        mdlProgCode::resetState();
        Workbook book;
        mdlProgCode::xlSheets.assign(3, nullptr);
        mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("One"));
        mdlProgCode::xlSheets[2] = &book.addSheet(QStringLiteral("Two"));
        layPage1(1);
        layPage1(2);
        layPage2(2);
        // A failing routine sets CancelSheets, as the failure test shows; stopping here keeps a
        // half-laid-out book from being saved and tested.
        ASSERT_FALSE(mdlProgCode::CancelSheets);
        // The directory and the reader are static so the file outlives this function and the local
        // book, which is only needed until it is written.
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("official.xlsx"));
        saveXlsx(book, path);
        // Resets the globals the layout run changed before the reading tests and later suites run.
        mdlProgCode::resetState();
        file = std::make_unique<XlsxFile>(path);
    }
    // The reader is released first, then the directory that holds the file it was opened from.
    static void TearDownTestSuite() {
        file.reset();
        dir.reset();
    }
    static QString value(const char* sheet, const char* a) {
        return file->cell(QString::fromLatin1(sheet), QString::fromLatin1(a)).value;
    }
    static XlsxFile::Format format(const char* sheet, const char* a) {
        return file->format(QString::fromLatin1(sheet), QString::fromLatin1(a));
    }
    // Returns the row's ht attribute in points, or -1 when the row or its ht is absent. A row
    // without a custom height therefore fails any case that expects a value.
    static double height(const char* sheet, int row) {
        return file->row(QString::fromLatin1(sheet), row).attribute("ht").as_double(-1);
    }
    // The width the file stores for a column; the writer adds the cell padding (5 pixels of
    // 7 per character) to the width set.
    static double width(const char* sheet, int col) {
        // Takes the first col element whose min..max range holds the column. For example, a stored
        // width of 6.114 for column 1 gives 6.114 - 0.714 = 5.40, the width that was set.
        for (pugi::xml_node c :
             file->sheetXml(QString::fromLatin1(sheet)).child("worksheet").child("cols").children("col"))
            if (c.attribute("min").as_int() <= col && col <= c.attribute("max").as_int())
                return c.attribute("width").as_double() - 5.0 / 7;
        // No col element covers the column, and -1 fails every expected width.
        return -1;
    }
    // Shared by every test of the suite; set in SetUpTestSuite and released in TearDownTestSuite.
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QString path;
    static inline std::unique_ptr<XlsxFile> file;
};

// Expects exact caption text, trailing blanks included, on both pages. In the header, page-2 cells
// sit 67 rows below their page-1 counterparts, e.g. K2 and K69, J5 and J72. Empty expectations
// mark cells that must stay blank, such as the page-2 captions on the one-page sheet "One".
TEST_F(OfficialLayoutFile, CaptionsWithTheirBlanks) {
    // The home-page caption is expected with 16 trailing spaces after the text SheetHomePage
    // returns.
    const QString web = mdlExcelCode::SheetHomePage() + QString(16, u' ');
    const QString mail = mdlExcelCode::SheetContactEmail();
    const struct {
        const char* sheet;
        const char* cell;
        QString text;
    } cases[] = {
        {"One", "A1", QStringLiteral("Time Sheet")},
        {"One", "A3", QStringLiteral("C.2")},
        {"Two", "A3", QStringLiteral("C.2")},
        {"Two", "A70", QStringLiteral("C.2")},
        {"One", "A70", QString()},
        {"Two", "A68", QStringLiteral("Time Sheet - Page 2")},
        {"One", "A68", QString()},
        {"One", "B3", QStringLiteral("Time Sheet  3/5 Format")},
        {"Two", "B70", QStringLiteral("Time Sheet  3/5 Format")},
        {"One", "K2", QStringLiteral("B/O Time  ")},
        {"Two", "K69", QStringLiteral("B/O Time  ")},
        {"One", "J5", QStringLiteral("City, State/Prov.  ")},
        {"Two", "J72", QStringLiteral("City, State/Prov.  ")},
        {"One", "I6", QStringLiteral("Date  ")},
        {"One", "H7", QStringLiteral("VARO Club #  ")},
        {"One", "K7", QStringLiteral("Seed Time ")},
        {"Two", "K73", QStringLiteral("Seed Time ")},
        {"One", "J8", QStringLiteral("Phone #  ")},
        {"One", "H11", QStringLiteral("Handler/Owner")},
        {"One", "K11", QStringLiteral("      (VARO use only)")},
        {"Two", "K76", QStringLiteral("      (VARO use only)")},
        {"One", "K19", QStringLiteral("Win / Loss / Tie")},
        {"One", "B26", QStringLiteral("of")},
        {"One", "E61", QStringLiteral("vs")},
        {"One", "E62", QString()},
        {"One", "H21", QStringLiteral("1     2     3     4     5     6")},
        {"Two", "H132", QStringLiteral("1     2     3     4     5     6")},
        {"One", "K57", QStringLiteral("W     L     T")},
        {"Two", "K128", QStringLiteral("W     L     T")},
        {"One", "A64", QStringLiteral("Time Sheet Created By:  Heatsmith")},
        {"One", "H64", web},
        {"Two", "H135", web},
        {"One", "M64", mail},
        {"Two", "M135", mail},
        {"One", "C66", QStringLiteral("Division:")},
        {"One", "G66", QStringLiteral("Place:")},
        {"One", "I66", QStringLiteral("Best Time:")},
        {"Two", "A84", QStringLiteral("Heat")},
        {"One", "B12", QStringLiteral("1")},
        {"One", "B17", QStringLiteral("6")},
        {"Two", "B82", QStringLiteral("6")},
        {"One", "A25", QStringLiteral("5")},
        {"One", "A26", QString()},
        {"One", "A57", QStringLiteral("1")},
        {"Two", "A132", QStringLiteral("5")},
    };
    // Each failure names the sheet and cell, since all cases share one loop.
    for (const auto& c : cases)
        EXPECT_EQ(value(c.sheet, c.cell), c.text) << c.sheet << "!" << c.cell;
    // Heat and dog numbers are numbers, the captions text.
    EXPECT_TRUE(file->cell(QStringLiteral("One"), QStringLiteral("A21")).type.isEmpty());
    EXPECT_EQ(file->cell(QStringLiteral("One"), QStringLiteral("K2")).type, QStringLiteral("s"));
}

// Page 1's title row A1:M1 is merged on both sheets, and page 2's title row A68:M68 only on "Two".
// Widths are checked on "Two" for columns A to N through the width helper, which removes the
// writer's padding.
TEST_F(OfficialLayoutFile, MergesWidthsAndHeights) {
    EXPECT_EQ(file->merges(QStringLiteral("One")), QStringList{QStringLiteral("A1:M1")});
    EXPECT_EQ(file->merges(QStringLiteral("Two")),
              QStringList({QStringLiteral("A1:M1"), QStringLiteral("A68:M68")}));
    const double widths[] = {5.4, 8, 7.57, 1.29, 7.57, 28.57, 7.57, 26.29, 12.57, 5.86, 6.3, 17, 1.29, 1.29};
    // The tolerance of 0.08 is just over half a pixel, since one pixel is 1/7 ≈ 0.14 of a
    // character width.
    for (int c = 1; c <= 14; ++c)
        EXPECT_NEAR(width("Two", c), widths[c - 1], 0.08) << c; // to the pixel
    const struct {
        const char* sheet;
        int row;
        double height;
    } cases[] = {
        {"One", 1, 16.5},   {"One", 4, 5.5},     {"One", 5, 15.75},  {"One", 8, 21.5},   {"One", 10, 1.25},
        {"One", 17, 15.75}, {"One", 19, 14.75},  {"One", 21, 20.75}, {"One", 25, 20.75}, {"One", 26, 3.75},
        {"One", 61, 20.75}, {"One", 62, 3.75},   {"One", 63, 3.75},  {"One", 64, 11.25}, {"One", 65, 6.75},
        {"One", 66, 21.75}, {"Two", 68, 16.5},   {"Two", 72, 15.75}, {"Two", 73, 21.5},  {"Two", 84, 14.75},
        {"Two", 86, 19.75}, {"Two", 132, 19.75}, {"Two", 133, 3.75}, {"Two", 134, 3.75}, {"Two", 135, 11.25},
    };
    // Heights are compared exactly. Rows 1 and 68 open each page at 16.5, and rows 64 and 135,
    // which carry the web and mail captions, are both 11.25.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(height(c.sheet, c.row), c.height) << c.sheet << " row " << c.row;
    // Row 67 keeps the standard height.
    EXPECT_FALSE(file->row(QStringLiteral("Two"), 67).attribute("customHeight").as_bool());
}

// Checks boldness, size in points and the number format code of each cell: "@" is text, "0.000"
// three decimals, "0" a whole number.
TEST_F(OfficialLayoutFile, FontsAndNumberFormats) {
    const struct {
        const char* sheet;
        const char* cell;
        bool bold;
        double size;
        const char* numberFormat;
    } cases[] = {
        {"One", "A1", true, 14, "General"},   {"One", "E2", true, 12, "@"},
        {"One", "L2", true, 12, "0.000"},     {"One", "L6", false, 12, "@"},
        {"One", "I7", true, 12, "@"},         {"One", "I12", true, 12, "@"},
        {"One", "L7", true, 12, "0.000"},     {"One", "K66", true, 14, "0.000"},
        {"One", "H21", true, 12, "0"},        {"One", "F21", true, 10, "General"},
        {"One", "I40", true, 12, "0.000"},    {"One", "C66", true, 14, "General"},
        {"One", "B21", false, 12, "General"}, {"One", "A64", true, 10, "General"},
        {"Two", "A68", true, 14, "General"},  {"Two", "E69", true, 12, "@"},
        {"Two", "L73", true, 12, "0.000"},    {"Two", "I82", true, 12, "@"},
        {"Two", "F100", true, 10, "General"}, {"Two", "H86", true, 12, "0"},
        {"Two", "I132", true, 12, "0.000"},   {"Two", "M135", true, 10, "General"},
    };
    for (const auto& c : cases) {
        const XlsxFile::Format f = format(c.sheet, c.cell);
        EXPECT_EQ(f.bold, c.bold) << c.sheet << "!" << c.cell;
        EXPECT_DOUBLE_EQ(f.fontSize, c.size) << c.sheet << "!" << c.cell;
        EXPECT_EQ(f.numberFormat, QString::fromLatin1(c.numberFormat)) << c.sheet << "!" << c.cell;
    }
    // Alignment is spot-checked on the title, a value field, the web caption on both pages and one
    // page-2 cell.
    EXPECT_EQ(format("One", "A1").hAlign, QStringLiteral("center"));
    EXPECT_EQ(format("One", "E2").hAlign, QStringLiteral("right"));
    EXPECT_EQ(format("One", "I7").hAlign, QStringLiteral("center"));
    EXPECT_EQ(format("One", "H64").hAlign, QStringLiteral("right"));
    EXPECT_EQ(format("Two", "H135").hAlign, QStringLiteral("right"));
    EXPECT_EQ(format("Two", "C130").hAlign, QStringLiteral("center"));
}

// Each side is the xlsx border style name, and an empty string means no border. Every case
// therefore also asserts which sides stay bare.
TEST_F(OfficialLayoutFile, FrameRulesRosterAndTimeBoxes) {
    const struct {
        const char* sheet;
        const char* cell;
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
    } cases[] = {
        // The double frame of each page.
        {"One", "A1", "double", "double", "", ""},
        {"One", "M62", "", "", "double", "double"},
        {"One", "F62", "", "", "", "double"},
        {"Two", "A68", "double", "double", "", ""},
        {"Two", "M133", "", "", "double", "double"},
        // Medium rules above the race blocks.
        {"One", "F20", "", "", "", "medium"},
        {"One", "G56", "", "", "", "medium"},
        {"Two", "F85", "", "", "", "medium"},
        {"Two", "F127", "", "", "", "medium"},
        // Underlined value fields.
        {"One", "D2", "", "", "", "thin"},
        {"One", "K5", "", "", "", "thin"},
        {"Two", "I73", "", "", "", "thin"},
        // The boxed roster.
        {"One", "B12", "thin", "", "", ""},
        {"One", "C14", "thin", "", "", ""},
        {"One", "K16", "thin", "", "", ""},
        {"One", "L13", "", "", "thin", ""},
        {"One", "G17", "", "", "", "thin"},
        {"Two", "L80", "", "", "thin", ""},
        // The time boxes: the line between two boxes is kept on the lower one's top.
        {"One", "I22", "", "thin", "", ""},
        {"One", "I25", "", "thin", "", "thin"},
        {"One", "I21", "", "", "", ""},
        {"Two", "I130", "", "thin", "", ""},
        {"Two", "I132", "", "thin", "", "thin"},
    };
    // All four sides are compared for every case, not only the styled ones.
    for (const auto& c : cases) {
        const XlsxFile::Format f = format(c.sheet, c.cell);
        EXPECT_EQ(f.left, QString::fromLatin1(c.left)) << c.sheet << "!" << c.cell;
        EXPECT_EQ(f.top, QString::fromLatin1(c.top)) << c.sheet << "!" << c.cell;
        EXPECT_EQ(f.right, QString::fromLatin1(c.right)) << c.sheet << "!" << c.cell;
        EXPECT_EQ(f.bottom, QString::fromLatin1(c.bottom)) << c.sheet << "!" << c.cell;
    }
}

// Formulas are read as the file stores them, without the leading '=', and must match letter for
// letter. Each cell below a race row repeats the cell above when that cell is not blank, e.g. C22
// shows C21 and C25 shows C24.
TEST_F(OfficialLayoutFile, CarryDownFormulasUpperCased) {
    const struct {
        const char* sheet;
        const char* cell;
        const char* formula;
    } cases[] = {
        {"One", "C22", R"(IF(C21<>"",C21,""))"}, {"One", "C25", R"(IF(C24<>"",C24,""))"},
        {"One", "F22", R"(IF(F21<>"",F21,""))"}, {"One", "F61", R"(IF(F60<>"",F60,""))"},
        {"Two", "C87", R"(IF(C86<>"",C86,""))"}, {"Two", "F132", R"(IF(F131<>"",F131,""))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file->cell(QString::fromLatin1(c.sheet), QString::fromLatin1(c.cell)).formula,
                  QString::fromLatin1(c.formula))
            << c.sheet << "!" << c.cell;
    // Race rows and spacer rows have no formula.
    EXPECT_TRUE(file->cell(QStringLiteral("One"), QStringLiteral("C21")).formula.isEmpty());
    EXPECT_TRUE(file->cell(QStringLiteral("One"), QStringLiteral("C26")).formula.isEmpty());
    // C87 holds a carry-down formula only on page 2, so on the one-page sheet "One" it has none.
    EXPECT_TRUE(file->cell(QStringLiteral("One"), QStringLiteral("C87")).formula.isEmpty());
}

// LibreOffice recalculates the carry-down formulas on loading.
TEST(OfficialLayoutRecalculated, RaceRowsCarryDown) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // A single sheet gets both pages, so xlSheets needs only slots 0 and 1.
    mdlProgCode::resetState();
    Workbook book;
    mdlProgCode::xlSheets.assign(2, nullptr);
    mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("One"));
    layPage1(1);
    layPage2(1);
    ASSERT_FALSE(mdlProgCode::CancelSheets);
    // Fills the first race row of page 1 (C21 with 12, F21 with "A ~ B") and of page 2 (C86 with
    // 8). The write calls take the row first, with column 3 being C and column 6 being F.
    book.sheet(1).writeNumber(21, 3, 12);
    book.sheet(1).writeText(21, 6, QStringLiteral("A ~ B"));
    book.sheet(1).writeNumber(86, 3, 8);
    mdlProgCode::resetState();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("carry.xlsx"));
    saveXlsx(book, path);
    const auto sheets = libreOfficeSheets(path);
    // The -1s turn parseCell's row and column into the positions by which the libreOfficeSheets
    // result is indexed.
    auto at = [&](const char* address) {
        const CellRef c = parseCell(QString::fromLatin1(address));
        return sheets.value(QStringLiteral("One")).value(c.row - 1).value(c.col - 1);
    };
    // Every row of the first block, 21 to 25, shows 12 through the chain of IF formulas.
    for (const char* c : {"C21", "C22", "C23", "C24", "C25"})
        EXPECT_EQ(at(c), QStringLiteral("12")) << c;
    for (const char* c : {"F21", "F22", "F25"})
        EXPECT_EQ(at(c), QStringLiteral("A ~ B")) << c;
    // C28 and C31 carry from the empty race row 27, F61 from the empty row 57, and F87 from F86,
    // which was left empty; all must stay blank.
    for (const char* c : {"C28", "F28", "C31", "F61", "F87"})
        EXPECT_EQ(at(c), QString()) << c;
    // Page 2's first race row carries down too: C86's 8 reaches C90, four rows below.
    EXPECT_EQ(at("C90"), QStringLiteral("8"));
}

// A routine that fails reports under its own name and keeps what earlier routines set.
TEST(OfficialLayoutFailure, ReportedUnderTheRoutinesName) {
    mdlProgCode::resetState();
    TestProgramFolder folder;
    Workbook book;
    mdlProgCode::xlSheets.assign(2, nullptr);
    mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("One"));
    // Only the first page-1 routine runs on a live sheet; the row height it set is checked below
    // as the work that must be kept.
    OFormatSheetP1(1);
    ASSERT_FALSE(mdlProgCode::CancelSheets);
    mdlProgCode::xlSheets[1] = nullptr; // the sheet is gone when the borders are drawn
    const QString log = folder.file(QStringLiteral("sheet.hxe"));
    dialogs::ScriptedDialogs script;
    // Queues answers for the three dialogs the failure brings up, in order: Yes, the log file
    // path, then Ok. The check on unexpected() below expects no dialog beyond these.
    script.answer(dialogs::Answer::Yes).answerFile(log).answer(dialogs::Answer::Ok);
    OFormatBordersP1(1);
    EXPECT_TRUE(mdlProgCode::CancelSheets);
    EXPECT_TRUE(script.unexpected().isEmpty());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log must name the failing routine in a quoted "Procedure: ..." entry.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("\"Procedure: OFormatBordersP1\"")));
    // Row 21's height of 20.75 comes from OFormatSheetP1 and survives the later failure. A1 has no
    // cell because the borders step never reached the sheet.
    EXPECT_EQ(book.sheet(1).rowHeight(21), 20.75);
    EXPECT_EQ(book.sheet(1).cell(u"A1"), nullptr);
    // CancelSheets is still set at this point, so the globals are reset for the next test.
    mdlProgCode::resetState();
}

} // namespace
