/*
 * Builds a synthetic time-sheet workbook once, saves it with saveXlsx and reads the xlsx back
 * through XlsxFile. It checks sheet order, cell formats, typed values and formulas, row and column
 * layout, the sheet view, page setup, protection and a conditional rule. A second suite saves
 * formulas with wrong cached results and compares the stored formula text with what LibreOffice
 * recalculates. The XlsxSaveFailure fixture drives saves into failures and checks four things:
 * each throws AppError 1004, a replaced file keeps its old bytes, no hidden .tmp file remains, and
 * file modes come out as expected.
 */
#include "FullDisk.h"
#include "XlsxReader.h"
#include "platform/AppError.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace workbook;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to a
// saved copy that is not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sheet carrying one of each thing the time sheets use.
void buildSynthetic(Workbook& book) {
    // The space in this name makes the print-area defined name quote the sheet, as checked later.
    Sheet& s = book.addSheet(QStringLiteral("Speedy Paws"));
    s.setColumnWidth(u"A:A", 10.4);
    s.setColumnWidth(u"F:F", 28.57);
    s.setRowHeight(u"A4", 5.5);
    // Ranges may be lower case; rows 21 to 25 get height 17.25, and the test reads row 23.
    s.setRowHeight(u"a21:a25", 17.25);
    // A comma separates several areas; both A1:M1 and C5:H5 get a double top line.
    s.setBorder(u"A1:M1,C5:H5", Edge::Top, LineStyle::Double);
    s.setBorder(u"C5:H5", Edge::Bottom, LineStyle::Double);
    s.setBorder(u"B68:I68", Edge::Bottom, LineStyle::Continuous, Weight::Medium);
    s.setBorder(u"I21:I25", Edge::Bottom, LineStyle::Continuous, Weight::Thin);
    // An inside line draws only between rows of the area, so I21 keeps no top line while I22 to
    // I25 get one.
    s.setBorder(u"I21:I25", Edge::InsideHorizontal, LineStyle::Continuous, Weight::Thin);
    s.setBorder(u"F1:I1", Edge::Bottom, LineStyle::Continuous, Weight::Thin);
    s.merge(u"F1:I1");
    s.writeText(1, 6, QStringLiteral("TIME SHEET"));
    s.setHorizontalAlignment(u"F1", HAlign::Center);
    // The number is read as BGR: 16737843 is 0xFF6633, which is written as RGB 3366FF.
    s.setFill(u"F1", Rgb::fromBgr(16737843));
    s.setFill(u"C5:H5", Rgb::fromBgr(65535));
    s.setFontColor(u"b21:b67,e21:e67", Rgb::fromBgr(16737843));
    s.setFontColor(u"c21:c67,f21:f67", Rgb::fromBgr(16711935));
    s.setFontColor(u"I21:I67", Rgb::fromBgr(16711680));
    s.setFontColor(u"j21:j67", Rgb::fromBgr(255));
    // Palette index 9 reads back as 800000.
    s.setFontColor(u"J69:J72", Rgb::fromPalette(9));
    s.setFontSize(u"A1:M72", 10);
    s.setFontSize(u"C5:H5", 14);
    s.setBold(u"C5:H5");
    s.setUnderline(u"F1");
    // J12 gets the text format before its value is written, so "01234" keeps its leading zero.
    s.setNumberFormat(u"J12", QStringLiteral("@"));
    // Arguments are row and then column, so (12, 10) is J12 and (12, 9) is I12.
    s.writeText(12, 10, QStringLiteral("01234"));
    s.writeNumber(12, 9, 133);
    s.setNumberFormat(u"I21:I67", QStringLiteral("0.000"));
    s.writeNumber(21, 9, 23.5);
    s.writeText(21, 10, QStringLiteral("w"));
    s.setLocked(u"C2:C8,H21:J67", false);
    s.writeText(3, 1, QStringLiteral("Judge"));
    // Column 27 is AA; the cached result 1.0 is stored beside the formula.
    s.writeFormula(21, 27, QStringLiteral(R"(=IF(J21="w",1,IF(J21="W",1,0)))"), 1.0);
    // This formula is lower case and lands in T21; it reads back upper case.
    s.writeFormula(21, 20, QStringLiteral("=if(isnumber(i21),if(i21<24,25,0),0)"), 25.0);
    // The immediately called lambda builds the highlight style: yellow fill, red font and bold.
    s.addBetweenRule(u"I21:I67", QStringLiteral("0.001"), QStringLiteral("=$K$1-0.001"), [] {
        Style st;
        st.fill = Rgb::fromBgr(65535);
        st.fontColor = Rgb::fromBgr(255);
        st.bold = true;
        return st;
    }());
    // Unhiding and then hiding the same rows leaves them hidden, so the file must reflect only the
    // last call.
    s.setRowsHidden(u"a75:a1048576", false);
    s.setRowsHidden(u"a75:a1048576", true);
    // O is column 15 and XFD is column 16384, the bounds the RowsAndColumns test expects on the
    // col element.
    s.setColumnsHidden(u"o1:xfd1", true);
    // Freezing at the selected A20 splits above row 20, giving ySplit 19 and no column split.
    s.select(u"A20");
    s.freezePanes();
    s.view().gridlines = false;
    s.view().headings = false;
    s.view().zoom = 75;
    s.setPrintArea(u"$a$1:$m$74");
    PageSetup& p = s.pageSetup();
    p.zoom = 70;
    p.centerHorizontally = p.centerVertically = true;
    // Header and footer margins are zeroed too, which the margins check covers.
    p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = p.headerMargin = p.footerMargin = 0;
    // No password is given here, so the sheetProtection element must carry no password attribute.
    s.protect();
    Sheet& second = book.addSheet(QStringLiteral("Beta"));
    second.writeText(1, 1, QStringLiteral("second"));
    book.activate(1);
    // The structure password reaches the file only as the value of passwordHash.
    book.protectStructure(QStringLiteral("hxw"));
}

class XlsxWriterTest : public ::testing::Test {
protected:
    // The workbook is saved and opened once for the whole suite, and every TEST_F below reads the
    // same XlsxFile.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        Workbook book;
        buildSynthetic(book);
        path = dir->filePath(QStringLiteral("synthetic.xlsx"));
        saveXlsx(book, path);
        file = new XlsxFile(path);
    }
    // The reader is deleted before the temporary folder, and deleting the folder removes the saved
    // file.
    static void TearDownTestSuite() {
        delete file;
        delete dir;
    }
    static const QString sheet;
    static inline QTemporaryDir* dir = nullptr;
    static inline QString path;
    static inline XlsxFile* file = nullptr;
};
const QString XlsxWriterTest::sheet = QStringLiteral("Speedy Paws");

TEST_F(XlsxWriterTest, SheetsInOrder) {
    EXPECT_EQ(file->sheetNames(), QStringList({QStringLiteral("Speedy Paws"), QStringLiteral("Beta")}));
    EXPECT_EQ(file->cell(QStringLiteral("Beta"), QStringLiteral("A1")).value, QStringLiteral("second"));
}

TEST_F(XlsxWriterTest, CellFormatsReadBack) {
    // Each row pairs a cell with a predicate over its read-back format and a label that is printed
    // when the predicate fails.
    const struct {
        const char* cell;
        std::function<bool(const XlsxFile::Format&)> check;
        const char* what;
    } rows[] = {
        {"A1", [](auto& f) { return f.top == "double" && f.locked; }, "top edge on the first cell, locked"},
        {"M1", [](auto& f) { return f.top == "double"; }, "top edge on the last cell"},
        {"A2", [](auto& f) { return f.top.isEmpty() && f.bottom.isEmpty(); }, "no edge below the area"},
        {"C5", [](auto& f) { return f.top == "double" && f.bottom == "double" && f.fill == "FFFF00"; },
         "team box"},
        {"D5", [](auto& f) { return f.bold && f.fontSize == 14 && f.fontName == "Arial"; },
         "bold 14 default font"},
        {"E68", [](auto& f) { return f.bottom == "medium"; }, "medium separator"},
        {"I21",
         [](auto& f) { return f.top.isEmpty() && f.fontColor == "0000FF" && f.numberFormat == "0.000"; },
         "no inside line above the first row"},
        {"I22", [](auto& f) { return f.top == "thin"; }, "inside line on inner rows"},
        {"I25", [](auto& f) { return f.top == "thin" && f.bottom == "thin"; }, "bottom edge"},
        {"F1",
         [](auto& f) {
             // The thin bottom line reaches F1 from the F1:I1 border, and the fill comes from BGR
             // 16737843.
             return f.bottom == "thin" && f.fill == "3366FF" && f.underline && f.hAlign == "center";
         },
         "merge's first cell"},
        {"H1", [](auto& f) { return f.bottom == "thin"; }, "border inside a merge"},
        {"I1", [](auto& f) { return f.bottom == "thin"; }, "border on a merge's last cell"},
        {"B30", [](auto& f) { return f.fontColor == "3366FF"; }, "light blue 16737843"},
        {"F30", [](auto& f) { return f.fontColor == "FF00FF"; }, "magenta 16711935"},
        {"J21", [](auto& f) { return f.fontColor == "FF0000" && !f.locked; }, "red 255, unlocked"},
        {"J70", [](auto& f) { return f.fontColor == "800000"; }, "palette index 9"},
        {"J12", [](auto& f) { return f.numberFormat == "@"; }, "text format"},
        {"C2", [](auto& f) { return !f.locked; }, "unlocked input cell"},
        {"A3", [](auto& f) { return f.locked && f.fontSize == 10; }, "locked caption"},
    };
    // Every row is checked even after a failure, and the failure message names the cell and the
    // label.
    for (const auto& r : rows)
        EXPECT_TRUE(r.check(file->format(sheet, QString::fromLatin1(r.cell)))) << r.cell << ": " << r.what;
}

TEST_F(XlsxWriterTest, ValuesAndFormulasAreTyped) {
    // J12 holds text under the "@" format, so its type must be "s" and its value must keep the
    // leading zero.
    const XlsxFile::Cell crn = file->cell(sheet, QStringLiteral("J12"));
    EXPECT_EQ(crn.type, QStringLiteral("s"));
    EXPECT_EQ(crn.value, QStringLiteral("01234"));
    // A numeric cell may omit the type attribute, so both an empty type and "n" are accepted.
    EXPECT_EQ(file->cell(sheet, QStringLiteral("I12")).value, QStringLiteral("133"));
    EXPECT_TRUE(file->cell(sheet, QStringLiteral("I12")).type.isEmpty() ||
                file->cell(sheet, QStringLiteral("I12")).type == QStringLiteral("n"));
    // Formulas are stored without the leading "=", and the cached 1.0 reads back as "1".
    const XlsxFile::Cell w = file->cell(sheet, QStringLiteral("AA21"));
    EXPECT_EQ(w.formula, QStringLiteral(R"(IF(J21="w",1,IF(J21="W",1,0)))"));
    EXPECT_EQ(w.value, QStringLiteral("1"));
    // Lower-case function names and references are stored upper case.
    EXPECT_EQ(file->cell(sheet, QStringLiteral("T21")).formula,
              QStringLiteral("IF(ISNUMBER(I21),IF(I21<24,25,0),0)"));
    // Only the single merge exists, and its value sits in the first cell F1.
    EXPECT_EQ(file->merges(sheet), QStringList{QStringLiteral("F1:I1")});
    EXPECT_EQ(file->cell(sheet, QStringLiteral("F1")).value, QStringLiteral("TIME SHEET"));
}

TEST_F(XlsxWriterTest, RowsAndColumns) {
    const pugi::xml_node ws = file->sheetXml(sheet).child("worksheet");
    // zeroHeight makes rows absent from the file hidden by default, which is how rows 75 and below
    // stay hidden.
    EXPECT_STREQ(ws.child("sheetFormatPr").attribute("zeroHeight").value(), "1");
    // Every row above the hidden block is written, empty or not, so it shows.
    for (int r = 1; r <= 74; ++r) {
        // Each of rows 1 to 74 must exist as a row element; a missing one would fall under
        // zeroHeight and be hidden.
        const pugi::xml_node row = file->row(sheet, r);
        ASSERT_TRUE(row) << r;
        EXPECT_FALSE(row.attribute("hidden").as_bool()) << r;
    }
    EXPECT_DOUBLE_EQ(file->row(sheet, 4).attribute("ht").as_double(), 5.5);
    EXPECT_DOUBLE_EQ(file->row(sheet, 23).attribute("ht").as_double(), 17.25);
    // Row 75 may be absent or marked hidden, but it must not appear as a visible row.
    EXPECT_FALSE(file->row(sheet, 75) && !file->row(sheet, 75).attribute("hidden").as_bool());
    bool hiddenFromO = false;
    // Only the col element starting at 15 (column O) may be hidden, and it must reach 16384; no
    // earlier column may be hidden.
    for (pugi::xml_node c : ws.child("cols").children("col")) {
        if (c.attribute("min").as_int() == 15)
            hiddenFromO = c.attribute("max").as_int() == 16384 && c.attribute("hidden").as_bool();
        EXPECT_FALSE(c.attribute("min").as_int() < 15 && c.attribute("hidden").as_bool());
    }
    EXPECT_TRUE(hiddenFromO);
}

TEST_F(XlsxWriterTest, ViewPageProtectionAndRules) {
    const pugi::xml_node ws = file->sheetXml(sheet).child("worksheet");
    const pugi::xml_node view = ws.child("sheetViews").child("sheetView");
    EXPECT_STREQ(view.attribute("showGridLines").value(), "0");
    // The second sheet below keeps the attribute absent, which reads as an empty string.
    EXPECT_STREQ(view.attribute("showRowColHeaders").value(), "0"); // patched
    EXPECT_STREQ(view.attribute("zoomScale").value(), "75");
    EXPECT_STREQ(view.child("pane").attribute("state").value(), "frozen");
    // The freeze at A20 gives 19 frozen rows.
    EXPECT_EQ(view.child("pane").attribute("ySplit").as_int(), 19);
    EXPECT_FALSE(view.child("pane").attribute("xSplit"));
    const pugi::xml_node margins = ws.child("pageMargins");
    // The default of -1 makes a missing attribute fail instead of passing as zero.
    for (const char* m : {"left", "right", "top", "bottom", "header", "footer"})
        EXPECT_DOUBLE_EQ(margins.attribute(m).as_double(-1), 0.0) << m; // header and footer too
    EXPECT_STREQ(ws.child("pageSetup").attribute("scale").value(), "70");
    EXPECT_TRUE(ws.child("printOptions").attribute("horizontalCentered").as_bool());
    EXPECT_TRUE(ws.child("printOptions").attribute("verticalCentered").as_bool());
    // The lower-case "$a$1:$m$74" is stored upper case, with the sheet name quoted.
    EXPECT_EQ(file->definedName(QStringLiteral("_xlnm.Print_Area"), 0),
              QStringLiteral("'Speedy Paws'!$A$1:$M$74"));
    const pugi::xml_node protection = ws.child("sheetProtection");
    ASSERT_TRUE(protection);
    EXPECT_FALSE(protection.attribute("password"));
    const pugi::xml_node rule = ws.child("conditionalFormatting").child("cfRule");
    EXPECT_STREQ(ws.child("conditionalFormatting").attribute("sqref").value(), "I21:I67");
    EXPECT_STREQ(rule.attribute("type").value(), "cellIs");
    EXPECT_STREQ(rule.attribute("operator").value(), "between");
    // The between rule keeps its lower and upper bounds as the first and last child, with the "="
    // dropped from the upper bound.
    EXPECT_STREQ(rule.first_child().text().get(), "0.001");
    EXPECT_STREQ(rule.last_child().text().get(), "$K$1-0.001");
    // Exactly one conditionalFormatting element is expected.
    EXPECT_FALSE(ws.child("conditionalFormatting").next_sibling("conditionalFormatting"));

    const pugi::xml_node wbp = file->workbookXml().child("workbook").child("workbookProtection");
    EXPECT_STREQ(wbp.attribute("lockStructure").value(), "1");
    EXPECT_EQ(QString::fromUtf8(wbp.attribute("workbookPassword").value()),
              passwordHash(QStringLiteral("hxw")));
    // The hash is a four-character string.
    EXPECT_EQ(passwordHash(QStringLiteral("hxw")).size(), 4);
    EXPECT_STREQ(file->sheetXml(QStringLiteral("Beta"))
                     .child("worksheet")
                     .child("sheetViews")
                     .child("sheetView")
                     .attribute("showRowColHeaders")
                     .value(),
                 "");
}

// Formulas as stored, and as LibreOffice computes them on loading although the file carries
// deliberately wrong cached results.
TEST(XlsxFormulas, StoredUpperCaseAndRecalculated) {
    QTemporaryDir dir;
    Workbook book;
    Sheet& s = book.addSheet(QStringLiteral("Calc"));
    // I1 is 23.999, just under 24, so A1 yields 25 and F1's MIN(I1,30) yields 23.999.
    s.writeNumber(1, 9, 23.999); // I1
    s.writeText(1, 10, QStringLiteral("w"));
    // H1 holds the text "1346" and H2 the number 1346: E1's ISNUMBER(H1) gives 0, while D1 finds
    // "3" in H2 at position 3 and returns A1, which is 25.
    s.writeText(1, 8, QStringLiteral("1346"));
    s.writeNumber(2, 8, 1346);
    // Row 3 checks that text keeps its leading zero and that 4.2 under "0.000" shows as "4.200".
    s.writeText(3, 1, QStringLiteral("01234"));
    s.setNumberFormat(u"B3", QStringLiteral("0.000"));
    s.writeNumber(3, 2, 4.2);
    const struct {
        const char* cell;
        const char* formula;
        const char* stored;
        const char* shown;
    } rows[] = {
        {"A1", "=IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)",
         "IF(ISNUMBER(I1),IF(I1<24,25,IF(I1<28,5,IF(I1<32,1,0))),0)", "25"},
        {"B1", R"(=IF(J1="w",1,IF(J1="W",1,0)))", R"(IF(J1="w",1,IF(J1="W",1,0)))", "1"},
        {"C1", R"(=if(j1<>"",j1,""))", R"(IF(J1<>"",J1,""))", "w"},
        {"D1", "=IF(ISNUMBER(H2),IF(ISERROR(FIND(3,H2)),0,A1),0)",
         "IF(ISNUMBER(H2),IF(ISERROR(FIND(3,H2)),0,A1),0)", "25"},
        {"E1", "=IF(ISNUMBER(H1),1,0)", "IF(ISNUMBER(H1),1,0)", "0"},
        {"F1", "=Min(I1,30)", "MIN(I1,30)", "23.999"},
        {"G1", R"(=IF(ISERROR(AVERAGE(K1:K5)),"",AVERAGE(K1:K5)))",
         R"(IF(ISERROR(AVERAGE(K1:K5)),"",AVERAGE(K1:K5)))", ""},
    };
    // Every formula gets the cached result 999, so the values LibreOffice shows must come from
    // recalculation.
    for (const auto& r : rows)
        s.writeFormula(parseCell(QString::fromLatin1(r.cell)).row, parseCell(QString::fromLatin1(r.cell)).col,
                       QString::fromLatin1(r.formula), 999.0);
    const QString path = dir.filePath(QStringLiteral("calc.xlsx"));
    saveXlsx(book, path);

    XlsxFile file(path);
    for (const auto& r : rows) {
        const XlsxFile::Cell c = file.cell(QStringLiteral("Calc"), QString::fromLatin1(r.cell));
        // The stored text is upper case without "=", yet the cached value stays at 999 in the file
        // itself.
        EXPECT_EQ(c.formula, QString::fromLatin1(r.stored)) << r.cell;
        EXPECT_EQ(c.value, QStringLiteral("999")) << r.cell;
    }
    // Each sheet comes back as rows of shown strings; row 1's columns A to G follow the order of
    // the table.
    const auto sheets = libreOfficeSheets(path);
    ASSERT_TRUE(sheets.contains(QStringLiteral("Calc")));
    const QList<QStringList>& rowsOut = sheets.value(QStringLiteral("Calc"));
    ASSERT_GE(rowsOut.size(), 3);
    // G1 shows an empty string because AVERAGE over the empty K1:K5 is an error.
    for (int i = 0; i < int(std::size(rows)); ++i)
        EXPECT_EQ(rowsOut[0].value(i), QString::fromLatin1(rows[i].shown)) << rows[i].cell;
    EXPECT_EQ(rowsOut[2].value(0), QStringLiteral("01234"));
    EXPECT_EQ(rowsOut[2].value(1), QStringLiteral("4.200"));
}

class XlsxSaveFailure : public ::testing::Test {
protected:
    // The hook is global, so clearing it keeps one test's fault out of the next.
    void TearDown() override { setBeforePatchHook(nullptr); }
    QStringList leftovers() const {
        // Temporary save files are hidden entries matching ".*.tmp" in the target folder.
        return QDir(dir.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    }
    QTemporaryDir dir;
    Workbook book;
};

TEST_F(XlsxSaveFailure, MissingFolder) {
    book.addSheet(QStringLiteral("A"));
    const QString path = dir.filePath(QStringLiteral("missing/book.xlsx"));
    try {
        saveXlsx(book, path);
        FAIL() << "saved";
    } catch (const AppError& e) {
        // Every save failure in this fixture reports number 1004.
        EXPECT_EQ(e.number(), 1004);
        EXPECT_TRUE(e.description().contains(path));
    }
    // The save must not create the missing parent folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(XlsxSaveFailure, FolderAsTarget) {
    book.addSheet(QStringLiteral("A"));
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    // The target path is made a folder, so the final replace step cannot succeed.
    ASSERT_TRUE(QDir().mkdir(path));
    try {
        saveXlsx(book, path);
        FAIL() << "saved";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 1004);
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(XlsxSaveFailure, PatchFaultLeavesTheOldFileWhole) {
    book.addSheet(QStringLiteral("A")).writeText(1, 1, QStringLiteral("old"));
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    saveXlsx(book, path);
    // The old bytes must not be empty, or a lost file would compare equal to them.
    const QByteArray before = readAll(path);
    ASSERT_FALSE(before.isEmpty());

    // sheet(1) is the first sheet, counted from 1, since "new" is later read from sheet A.
    book.sheet(1).writeText(1, 1, QStringLiteral("new"));
    // The hook gets the temporary file's path; cutting it to 100 bytes makes the following patch
    // step fail.
    setBeforePatchHook([](const QString& temp) { QFile::resize(temp, 100); });
    try {
        saveXlsx(book, path);
        FAIL() << "saved";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 1004);
    }
    // The failed save must leave the previous file byte for byte.
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(leftovers().isEmpty());

    setBeforePatchHook(nullptr);
    // With the hook cleared, the same path saves normally and holds the new value.
    saveXlsx(book, path); // and a sound save replaces it
    EXPECT_EQ(XlsxFile(path).cell(QStringLiteral("A"), QStringLiteral("A1")).value, QStringLiteral("new"));
    EXPECT_TRUE(leftovers().isEmpty());
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    // Masking with 07777 keeps only the permission bits; a failed stat gives 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A new workbook is as readable as any new file of the user's; a replaced one keeps its mode.
TEST_F(XlsxSaveFailure, ModesOfNewAndReplacedWorkbooks) {
    book.addSheet(QStringLiteral("A"));
    // With umask 022 a new file gets 0666 & ~022, which is 0644.
    const mode_t before = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
    saveXlsx(book, fresh);
    EXPECT_EQ(modeOf(fresh), mode_t(0644));
    const QString kept = dir.filePath(QStringLiteral("kept.xlsx"));
    saveXlsx(book, kept);
    // The second save over kept.xlsx must keep this 0600 rather than apply the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    saveXlsx(book, kept);
    EXPECT_EQ(modeOf(kept), mode_t(0600));
    ::umask(before);
    EXPECT_TRUE(leftovers().isEmpty());
}

// A file marked read-only is not replaced, and a disk that fills up mid-write leaves the old
// file whole: both say why, and nothing is left beside the file.
TEST_F(XlsxSaveFailure, ReadOnlyTargetAndFullDiskLeaveTheOldFile) {
    book.addSheet(QStringLiteral("A")).writeText(1, 1, QStringLiteral("old"));
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    saveXlsx(book, path);
    const QByteArray before = readAll(path);
    // The 39 extra sheets make the next save larger than the saved copy, which the size limit
    // below relies on.
    for (int i = 2; i <= 40; ++i)
        book.addSheet(QStringLiteral("S%1").arg(i)).writeText(1, 1, QStringLiteral("more"));

    // With the file at 0444, the save must refuse instead of replacing it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    try {
        saveXlsx(book, path);
        FAIL() << "saved over a read-only file";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 1004);
        // The reason fills the second argument of msg::WriteFailed, after the path.
        EXPECT_EQ(e.description(),
                  QString(msg::WriteFailed).arg(path, QStringLiteral("the file is read-only")));
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(modeOf(path), mode_t(0444));

    // Write permission is restored so that the next save fails only on size.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    try {
        // The limit lasts only for this try block and is the old size plus 2000 bytes; the
        // expected reason is the system text for EFBIG.
        const FileSizeLimit full(before.size() + 2000);
        saveXlsx(book, path);
        FAIL() << "saved on a full disk";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_EQ(e.description(),
                  QString(msg::WriteFailed).arg(path, QString::fromLocal8Bit(strerror(EFBIG))));
    }
    EXPECT_EQ(readAll(path), before);
    // On failure, the message lists any hidden temporary files that were left behind.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

} // namespace
