// Hostile books given to the update, at the sizes they were met at: each book is opened, A3 of
// every sheet read and one cell of its hostile sheets written and the book saved, as the update
// does, so every formula of those sheets is recalculated against the budget of work each sheet
// and the book as a whole have. Rows:
//  - one shared string of 8,000,000 characters searched by 20,000 cells FIND("zz",BF300) (a
//    328 KB book; the update took 152 s), and the same on 20 sheets;
//  - a shared formula of about 18,000 characters with 20,000 followers (a 1.4 MB sheet part; the
//    update ran out of memory under a 3 GB limit), and one of about 8,000 characters, within
//    the spreadsheet's limit, whose followers are calculated until the budget is spent;
//  - 20 sheets of 700,000 empty cells each (some 240 MB of XML, under the book's 256 MB; every
//    sheet's parsed form was kept: 36 s and 3.2 GB), one sheet written and every sheet written;
//  - shared strings of 6,000,000 entries (800 MB);
//  - 210 sheets each just within its own budget, every one written (27 s; sums of 99,999 cells
//    here, the costliest work a step buys);
//  - a 7 KB book whose directory claims some 3 GB of packed bytes for each of three parts (one
//    flipped byte each: 4.1 GB at the peak for one, 6.1 GB for three);
//  - 30 MB of tiny elements in the workbook part, and in its relationships (+860 MB, +738 MB);
//  - XML that is not well-formed at the end of a 30 MB sheet the update writes, and of a 30 MB
//    part it copies (both saved with the success box), elements nested 4,000,000 deep, an
//    element of 1,000,000 attributes;
//  - 20 sheets of 300,000 empty cells written in UTF-16, one written (saved as UTF-8 under its
//    declaration of UTF-16).
// Each row gives the book's size packed and unpacked, the update's time, the process's resident
// memory before the update and at its peak, and how it ended: saved, or refused with the reason.
// Aim: every row within 10 s and 1 GB, or refused at once.
//
// A second table: what the check that every XML part is well-formed costs on a large book (400
// sheets shaped like official ones), in UTF-8 and in UTF-16: the check alone on one thread, and
// the update of three of its sheets, which checks the parts it reads as it reads them and the
// others beside its own work.
//
// A third: the largest share of a sheet's budget the program's own books use (official and
// enhanced books of divisions of ten teams, every sheet two pages).
#include "BenchSheets.h"
#include "BenchSupport.h"
#include "HandMadeZip.h"
#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/XmlCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using Parts = std::map<std::string, std::string>;

const std::string& Main = handzip::MainNs;

// A package of the given sheets (named S1, S2, ...) and shared strings, as another program
// might write it.
Parts book(const std::vector<std::string>& sheets, const std::string& sharedStrings) {
    return handzip::bookParts(sheets, sharedStrings);
}

std::string row(int r, const std::string& cells) {
    return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
}

std::string sheetOf(const std::string& rows) {
    return "<worksheet xmlns=\"" + Main + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// BF300 holds the one shared string; `cells` cells below search it.
Parts searchBook(int sheets, qsizetype characters, int cells) {
    std::string rows = row(1, "<c r=\"A1\"><v>0</v></c>") + row(300, "<c r=\"BF300\" t=\"s\"><v>0</v></c>");
    for (int r = 1000; r < 1000 + cells; ++r)
        rows += row(r, "<c r=\"BG" + std::to_string(r) + "\"><f>FIND(\"zz\",BF300)</f><v>0</v></c>");
    const std::string sheet = sheetOf(rows);
    return book(std::vector<std::string>(std::size_t(sheets), sheet),
                "<sst xmlns=\"" + Main + "\"><si><t>" + std::string(std::size_t(characters) - 2, 'a') +
                    "zz</t></si></sst>");
}

// A shared formula SUM(A1,A2,...) of about `characters` characters in Z1000, `followers` below.
Parts sharedBook(std::size_t characters, int followers) {
    std::string master = "SUM(A1";
    for (int r = 2; master.size() + 1 < characters; ++r)
        master += ",A" + std::to_string(r);
    master += ")";
    std::string rows =
        row(1, "<c r=\"A1\"><v>0</v></c>") +
        row(1000, "<c r=\"Z1000\"><f t=\"shared\" ref=\"Z1000:Z" + std::to_string(1000 + followers) +
                      "\" si=\"0\">" + master + "</f><v>0</v></c>");
    for (int r = 1001; r <= 1000 + followers; ++r)
        rows += row(r, "<c r=\"Z" + std::to_string(r) + "\"><f t=\"shared\" si=\"0\"/><v>0</v></c>");
    return book({sheetOf(rows)}, "<sst xmlns=\"" + Main + "\"/>");
}

// `count` formulas in Z1000 down, each its own text of about `characters` characters (no two
// alike, so each is parsed), reading A1, A2, ...
Parts distinctBook(std::size_t characters, int count) {
    std::string rows = row(1, "<c r=\"A1\"><v>0</v></c>");
    for (int r = 1000; r < 1000 + count; ++r) {
        std::string f = "SUM(" + std::to_string(r);
        for (int a = 1; f.size() + 1 < characters; ++a)
            f += ",A" + std::to_string(a);
        rows += row(r, "<c r=\"Z" + std::to_string(r) + "\"><f>" + f + ")</f><v>0</v></c>");
    }
    return book({sheetOf(rows)}, "<sst xmlns=\"" + Main + "\"/>");
}

// `sheets` sheets of `cells` empty cells each, one to a line as a program that indents its XML
// writes them, 1,000 to a row; A3 of each holds "C.2".
Parts emptyCellsBook(int sheets, int cells) {
    std::string rows = row(3, "<c r=\"A3\" t=\"inlineStr\"><is><t>C.2</t></is></c>");
    for (int r = 4; (r - 4) * 1000 < cells; ++r) {
        std::string line;
        for (int c = 0; c < 1000 && (r - 4) * 1000 + c < cells; ++c)
            line += "\n            <c/>";
        rows += row(r, line);
    }
    return book(std::vector<std::string>(std::size_t(sheets), sheetOf(rows)),
                "<sst xmlns=\"" + Main + "\"/>");
}

// Shared strings of `count` empty entries; A3 of the one sheet reads the first.
Parts manyStringsBook(int count) {
    std::string strings = "<sst xmlns=\"" + Main + "\">";
    strings.reserve(strings.size() + std::size_t(count) * 5 + 8);
    for (int i = 0; i < count; ++i)
        strings += "<si/>";
    return book({sheetOf(row(3, "<c r=\"A3\" t=\"s\"><v>0</v></c>"))}, strings + "</sst>");
}

// `sheets` sheets of `count` formulas in column B each summing the 99,999 cells of column A,
// whose first 2,000 rows hold a number: some 200,000 steps each.
Parts sumsBook(int sheets, int count) {
    std::string rows;
    for (int r = 1; r <= 2000; ++r) {
        const std::string n = std::to_string(r);
        std::string cells = "<c r=\"A" + n + "\"><v>" + n + "</v></c>";
        if (r <= count)
            cells += "<c r=\"B" + n + "\"><f>SUM($A$1:$A$99999)</f><v>0</v></c>";
        rows += row(r, cells);
    }
    return book(std::vector<std::string>(std::size_t(sheets), sheetOf(rows)),
                "<sst xmlns=\"" + Main + "\"/>");
}

// `count` formulas in column B each summing the 99,999 cells of column A (one a row holding a
// number).
Parts rangesBook(int count) {
    std::string rows;
    for (int r = 1; r <= count; ++r) {
        const std::string n = std::to_string(r);
        rows += row(r, "<c r=\"A" + n + "\"><v>" + std::to_string(r % 7) + "</v></c><c r=\"B" + n +
                           "\"><f>SUM($A$1:$A$99999)</f><v>0</v></c>");
    }
    return book({sheetOf(rows)}, "<sst xmlns=\"" + Main + "\"/>");
}

// A book of one small sheet.
Parts smallBook() {
    return book({sheetOf(row(3, "<c r=\"A3\" t=\"inlineStr\"><is><t>C.2</t></is></c>"))},
                "<sst xmlns=\"" + Main + "\"/>");
}

// The small book with 30 MB of the tiniest elements in one part, after its root's opening tag.
Parts tinyElementsBook(const std::string& part) {
    Parts parts = smallBook();
    std::string tiny;
    tiny.reserve(30u << 20);
    while (tiny.size() < (30u << 20))
        tiny += "<a/>";
    std::string& text = parts.at(part);
    text.insert(text.find('>', text.find('<')) + 1, tiny);
    return parts;
}

// 30 MB of cells, one to a line, before the sheet's end; the last one holding text with an
// entity no XML defines ("&t;"), which the update took for text.
std::string sheetEndingIllFormed() {
    std::string rows = row(3, "<c r=\"A3\" t=\"inlineStr\"><is><t>C.2</t></is></c>");
    for (int r = 4; rows.size() < (30u << 20); ++r)
        rows += "\n" + row(r, "<c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c>");
    return sheetOf(rows + row(2000000, R"(<c r="A2000000"><f>IF(C21&t;"",C21,"")</f></c>)"));
}

// The small book with a sheet of its own in place of its first.
Parts smallBookWithSheet(const std::string& sheet) {
    Parts parts = smallBook();
    parts.at("xl/worksheets/sheet1.xml") = sheet;
    return parts;
}

// The small book with a part the update copies: 30 MB of properties ending with an attribute
// written twice.
Parts copiedPartIllFormed() {
    Parts parts = smallBook();
    std::string props = "<Properties xmlns=\"urn:p\">";
    while (props.size() < (30u << 20))
        props += "\n<property name=\"p\">a value</property>";
    parts["docProps/custom.xml"] = props + R"(<property name="p" name="q"/></Properties>)";
    return parts;
}

// The small book's first sheet holding elements nested far deeper than any part's.
Parts nestedBook(int depth) {
    std::string deep;
    deep.reserve(std::size_t(depth) * 7);
    for (int i = 0; i < depth; ++i)
        deep += "<a>";
    for (int i = 0; i < depth; ++i)
        deep += "</a>";
    std::string sheet = sheetOf(row(3, "<c r=\"A3\" t=\"inlineStr\"><is><t>C.2</t></is></c>"));
    return smallBookWithSheet(sheet.insert(sheet.find("<sheetData>"), deep));
}

// The small book's first sheet with an element of that many attributes, each of its own name.
Parts attributesBook(int count) {
    std::string many = "<a";
    for (int i = 0; i < count; ++i)
        many += " n" + std::to_string(i) + "=\"\"";
    std::string sheet = sheetOf(row(3, "<c r=\"A3\" t=\"inlineStr\"><is><t>C.2</t></is></c>"));
    return smallBookWithSheet(sheet.insert(sheet.find("<sheetData>"), many + "/>"));
}

// UTF-8 text as UTF-16LE bytes, with their byte-order mark.
std::string utf16(const std::string& utf8) {
    std::string out = "\xff\xfe";
    out.reserve(utf8.size() * 2 + 2);
    for (const char16_t u : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String()) {
        out += char(u & 0xff);
        out += char(u >> 8);
    }
    return out;
}

// Every XML part of the book written in UTF-16, and declared so where it declares its encoding.
Parts inUtf16(Parts parts) {
    const std::string utf8 = R"(encoding="UTF-8")";
    for (auto& [name, text] : parts)
        if (workbook::package::isXmlPart(name)) {
            if (const std::size_t at = text.find(utf8); at < text.find('>'))
                text.replace(at, utf8.size(), R"(encoding="UTF-16")");
            text = utf16(text);
        }
    return parts;
}

// The packed size the directory gives each of the parts made some 3 GB by one byte, the file's
// bytes otherwise as they were.
void claimGigabytes(const QString& path, const std::vector<std::string>& parts) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open " + path.toStdString());
    std::string bytes = f.readAll().toStdString();
    for (const std::string& part : parts)
        handzip::setField(bytes, handzip::directoryRecord(bytes, part) + 23, 1, 0xc0);
    f.seek(0);
    f.write(bytes.data(), qint64(bytes.size()));
}

std::uint64_t unpackedSize(const Parts& parts) {
    std::uint64_t n = 0;
    for (const auto& [name, data] : parts)
        n += data.size();
    return n;
}

QString mb(double v) {
    return QString::number(v, 'f', 1);
}

// The formulas of a sheet that hold a result.
int withResults(workbook::PatchedSheet& sheet, int firstRow, int lastRow, int col) {
    int n = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        if (!sheet.text(r, col).isEmpty())
            ++n;
    return n;
}

void BM_HostileBooks(benchmark::State& state) {
    const bool smoke = bench::options().smoke;
    // The smoke run takes books a tenth of the size, so it stays short.
    const int scale = smoke ? 10 : 1;
    struct Book {
        QString name;
        std::function<Parts()> make;
        int sheets;
        int firstRow, lastRow, col;                      // the formulas of each sheet
        int written = 0;                                 // the sheets written, from the first; 0: every sheet
        std::function<void(const QString&)> damage = {}; // done to the file once written
    };
    const int searches = 20000 / scale, followers = 20000 / scale;
    const qsizetype characters = 8000000 / scale;
    // As many formulas of 8,000 characters as a sheet part within the reader's 32 MB holds.
    const int distinct = 3500 / scale, ranges = 20000 / scale;
    const int emptyCells = 700000 / scale, strings = 6000000 / scale, manySheets = 210 / scale;
    // Nine sums of 99,999 cells: some 1.8 million steps of the costliest work, just within a
    // sheet's budget.
    const int justWithin = 9;
    const std::vector<Book> books{
        {QStringLiteral("%1 searches of one %2-character text").arg(searches).arg(characters),
         [=] { return searchBook(1, characters, searches); }, 1, 1000, 999 + searches, 59},
        {QStringLiteral("the same on 20 sheets"), [=] { return searchBook(20, characters, searches); }, 20,
         1000, 999 + searches, 59},
        {QStringLiteral("shared formula of 18,000 characters, %1 followers").arg(followers),
         [=] { return sharedBook(18000, followers); }, 1, 1000, 1000 + followers, 26},
        {QStringLiteral("shared formula of 8,000 characters, %1 followers").arg(followers),
         [=] { return sharedBook(8000, followers); }, 1, 1000, 1000 + followers, 26},
        // The costliest work a step buys: formulas each parsed, ranges walked cell by cell.
        {QStringLiteral("%1 formulas of 8,000 characters, no two alike").arg(distinct),
         [=] { return distinctBook(8000, distinct); }, 1, 1000, 999 + distinct, 26},
        {QStringLiteral("%1 sums of 99,999 cells").arg(ranges), [=] { return rangesBook(ranges); }, 1, 1,
         ranges, 2},
        {QStringLiteral("20 sheets of %1 empty cells, one written").arg(emptyCells),
         [=] { return emptyCellsBook(20, emptyCells); }, 20, 0, -1, 1, 1},
        {QStringLiteral("20 sheets of %1 empty cells, every one written").arg(emptyCells),
         [=] { return emptyCellsBook(20, emptyCells); }, 20, 0, -1, 1},
        {QStringLiteral("shared strings of %1 entries").arg(strings),
         [=] { return manyStringsBook(strings); }, 1, 0, -1, 1},
        {QStringLiteral("%1 sheets of %2 sums of 99,999 cells, every one written")
             .arg(manySheets)
             .arg(justWithin),
         [=] { return sumsBook(manySheets, justWithin); }, manySheets, 1, justWithin, 2},
        {QStringLiteral("3 GB of packed bytes claimed for each of three parts"), [] { return smallBook(); },
         1, 0, -1, 1, 0,
         [](const QString& path) {
             claimGigabytes(path, {"[Content_Types].xml", "_rels/.rels", "xl/sharedStrings.xml"});
         }},
        {QStringLiteral("30 MB of tiny elements in the workbook part"),
         [] { return tinyElementsBook("xl/workbook.xml"); }, 1, 0, -1, 1},
        {QStringLiteral("30 MB of tiny elements in its relationships"),
         [] { return tinyElementsBook("xl/_rels/workbook.xml.rels"); }, 1, 0, -1, 1},
        {QStringLiteral("an undefined entity at the end of a 30 MB sheet written"),
         [] { return smallBookWithSheet(sheetEndingIllFormed()); }, 1, 0, -1, 1},
        {QStringLiteral("an attribute written twice at the end of a 30 MB part copied"),
         [] { return copiedPartIllFormed(); }, 1, 0, -1, 1},
        {QStringLiteral("elements nested %1 deep").arg(4000000 / scale),
         [=] { return nestedBook(4000000 / scale); }, 1, 0, -1, 1},
        {QStringLiteral("an element of %1 attributes").arg(1000000 / scale),
         [=] { return attributesBook(1000000 / scale); }, 1, 0, -1, 1},
        {QStringLiteral("20 sheets of %1 empty cells in UTF-16, one written").arg(300000 / scale),
         [=] { return inUtf16(emptyCellsBook(20, 300000 / scale)); }, 20, 0, -1, 1, 1},
    };
    QTemporaryDir dir;
    bench::Table table{
        QStringLiteral("Hostile books through the update"),
        QStringLiteral(
            "Open, A3 of every sheet read, one cell of the hostile sheets written, save (every formula of "
            "those sheets recalculated within its sheet's budget of %1 steps and the book's). One run "
            "each.\nAim: every row within 10 s and 1 GB, or refused at once.")
            .arg(workbook::FormulaCalculator::BudgetSteps),
        {QStringLiteral("book"), QStringLiteral("KB on disk"), QStringLiteral("MB unpacked"),
         QStringLiteral("update ms"), QStringLiteral("RSS before MB"), QStringLiteral("peak RSS MB"),
         QStringLiteral("outcome"), QStringLiteral("formulas with a result (sheet 1; last sheet)")},
        {}};
    for (auto _ : state) {
        for (const Book& b : books) {
            const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
            double unpackedMb = 0;
            {
                const Parts parts = b.make();
                unpackedMb = double(unpackedSize(parts)) / (1024.0 * 1024.0);
                handzip::writeParts(path, parts);
                if (b.damage)
                    b.damage(path);
            }
            bench::resetPeakRss();
            const double before = bench::currentRssMb();
            QElapsedTimer timer;
            timer.start();
            QString outcome = QStringLiteral("saved");
            try {
                workbook::XlsxPatcher patcher(path);
                for (int s = 1; s <= patcher.sheetCount(); ++s)
                    patcher.sheet(s).text(3, 1);
                const int written = b.written > 0 ? b.written : patcher.sheetCount();
                for (int s = 1; s <= written; ++s)
                    patcher.sheet(s).writeNumber(1, 1, 7); // no book holds 7 there
                patcher.save();
            } catch (const workbook::UpdateRefused& e) {
                outcome = QStringLiteral("refused: ") + e.description();
            } catch (const std::exception& e) {
                bench::fail(state, b.name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                return;
            }
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            const double peak = bench::peakRssMb();
            QString known;
            if (b.lastRow >= b.firstRow && outcome == u"saved") {
                workbook::XlsxPatcher after(path);
                const int count = b.lastRow - b.firstRow + 1;
                known = QStringLiteral("%1 of %2")
                            .arg(withResults(after.sheet(1), b.firstRow, b.lastRow, b.col))
                            .arg(count);
                if (after.sheetCount() > 1)
                    known +=
                        QStringLiteral("; %1 of %2")
                            .arg(withResults(after.sheet(after.sheetCount()), b.firstRow, b.lastRow, b.col))
                            .arg(count);
            }
            table.rows.push_back({b.name, QString::number(QFileInfo(path).size() / 1024), mb(unpackedMb),
                                  bench::ms(ms), mb(before), mb(peak), outcome, known});
        }
    }
    bench::addTable(std::move(table));
}
BENCHMARK(BM_HostileBooks)->Unit(benchmark::kMillisecond)->Iterations(1);

// A book of `sheets` sheets shaped like official ones: a header, a roster, 46 race rows with
// carry-down formulas and typed results.
void writeLargeBook(const QString& path, int sheets) {
    workbook::Workbook book;
    for (int s = 1; s <= sheets; ++s) {
        workbook::Sheet& sh = book.addSheet(QStringLiteral("Team %1").arg(s));
        sh.writeText(3, 1, QStringLiteral("C.2"));
        sh.writeText(5, 3, QStringLiteral("Team %1").arg(s));
        sh.setBold(u"A1:M20");
        for (int r = 8; r <= 13; ++r)
            sh.writeText(r, 2, QStringLiteral("Dog %1 of team %2").arg(r).arg(s));
        for (int r = 22; r <= 67; ++r) {
            sh.writeNumber(r, 1, r - 21);
            sh.writeText(r, 2, QStringLiteral("Opponent %1").arg(r));
            sh.writeFormula(r, 3, QStringLiteral("=A%1").arg(r), double(r - 21));
            sh.writeFormula(r, 6, QStringLiteral(R"(=IF(B%1<>"",B%1,""))").arg(r),
                            QStringLiteral("Opponent %1").arg(r));
            sh.writeNumber(r, 9, 20 + r / 100.0);
        }
        sh.protect();
    }
    workbook::saveXlsx(book, path);
}

void BM_XmlCheckCost(benchmark::State& state) {
    const int sheets = bench::options().smoke ? 20 : 400;
    QTemporaryDir dir;
    const QString utf8Path = dir.filePath(QStringLiteral("large.xlsx"));
    const QString utf16Path = dir.filePath(QStringLiteral("large16.xlsx"));
    writeLargeBook(utf8Path, sheets);
    Parts parts;
    for (handzip::Entry& e : handzip::entriesOf(utf8Path))
        parts[e.name] = std::move(e.data);
    handzip::writeParts(utf16Path, inUtf16(parts));
    bench::Table table{
        QStringLiteral("The check of the XML on a large book"),
        QStringLiteral("A book of %1 sheets shaped like official ones. The check alone: every XML part made "
                       "UTF-8 and checked well-formed on one thread, as a part read is (median of %2 runs). "
                       "The update: open, A3 of the first sheet read, three sheets written, save (every part "
                       "checked: those read as they are read, the others beside the update's own work).")
            .arg(sheets)
            .arg(bench::options().runs),
        {QStringLiteral("parts in"), QStringLiteral("MB of XML"), QStringLiteral("check alone ms"),
         QStringLiteral("MB/s"), QStringLiteral("update ms")},
        {}};
    for (auto _ : state) {
        for (const auto& [name, path] :
             {std::pair{QStringLiteral("UTF-8"), utf8Path}, std::pair{QStringLiteral("UTF-16"), utf16Path}}) {
            std::vector<std::string> xml;
            std::uint64_t bytes = 0;
            for (handzip::Entry& e : handzip::entriesOf(path))
                if (workbook::package::isXmlPart(e.name)) {
                    bytes += e.data.size();
                    xml.push_back(std::move(e.data));
                }
            std::vector<double> checks, updates;
            for (int run = 0; run < bench::options().runs; ++run) {
                QElapsedTimer timer;
                timer.start();
                for (const std::string& part : xml)
                    benchmark::DoNotOptimize(workbook::package::wellFormedUtf8(part));
                checks.push_back(double(timer.nsecsElapsed()) / 1e6);
                const QString copy = dir.filePath(QStringLiteral("work.xlsx"));
                QFile::remove(copy);
                QFile::copy(path, copy);
                timer.restart();
                workbook::XlsxPatcher book(copy);
                book.sheet(1).text(3, 1);
                for (const int s : {1, sheets / 2, sheets})
                    book.sheet(s).writeText(5, 3, QStringLiteral("Renamed %1").arg(run));
                book.save();
                updates.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            const double check = bench::median(checks);
            table.rows.push_back(
                {name, mb(double(bytes) / (1024.0 * 1024.0)), bench::ms(check),
                 QString::number(double(bytes) / (1024.0 * 1024.0) / (check / 1000.0), 'f', 0),
                 bench::ms(bench::median(updates))});
        }
    }
    bench::addTable(std::move(table));
}
BENCHMARK(BM_XmlCheckCost)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sheet of the program's own books as the calculation reads it.
class SheetCells : public workbook::FormulaCells {
public:
    explicit SheetCells(const workbook::Sheet& sheet) : sheet_(sheet) {}
    std::optional<workbook::CellFormula> formula(int row, int col) const override {
        const workbook::Cell* c = sheet_.cell(row, col);
        if (c && c->kind == workbook::Cell::Kind::Formula)
            return workbook::CellFormula{c->text};
        return std::nullopt;
    }
    workbook::FormulaValue value(int row, int col) const override {
        const workbook::Cell* c = sheet_.cell(row, col);
        if (c && c->kind == workbook::Cell::Kind::Number)
            return workbook::FormulaValue::ofNumber(c->number);
        if (c && c->kind == workbook::Cell::Kind::Text)
            return workbook::FormulaValue::ofText(c->text);
        return {};
    }

private:
    const workbook::Sheet& sheet_;
};

void BM_OwnBooksBudget(benchmark::State& state) {
    // The master goes before the application does.
    auto* master = new benchsheets::SheetMaster;
    bench::atTeardown([master] { delete master; });
    const QString eventnum = QStringLiteral("31040");
    benchsheets::writeEvent(mdlProgCode::MasterConn,
                            {eventnum, 40, false, benchsheets::Races::RoundRobinsOfTen});
    bench::Table table{
        QStringLiteral("The program's own books against the budget"),
        QStringLiteral("Books of 40 teams in divisions of ten, every sheet two pages; each sheet "
                       "calculated on its own as the save and the update do."),
        {QStringLiteral("book"), QStringLiteral("sheets"), QStringLiteral("formulas"),
         QStringLiteral("most steps of a sheet"), QStringLiteral("share of the budget"),
         QStringLiteral("formulas without a result")},
        {}};
    for (auto _ : state) {
        for (const auto& [name, kind] :
             {std::pair{QStringLiteral("official"), timesheets::RunKind::Official},
              std::pair{QStringLiteral("enhanced"), timesheets::RunKind::Enhanced}}) {
            int sheets = 0, formulas = 0, unknown = 0;
            std::int64_t most = 0;
            for (const auto& b : benchsheets::modelBooks(eventnum, kind))
                for (int s = 1; s <= b->sheetCount(); ++s) {
                    const workbook::Sheet& sheet = b->sheet(s);
                    const SheetCells cells(sheet);
                    workbook::FormulaCalculator calc;
                    calc.setCells(cells);
                    for (const auto& [at, cell] : sheet.cells())
                        if (cell.kind == workbook::Cell::Kind::Formula) {
                            ++formulas;
                            if (!calc.result(at.first, at.second, cell.text))
                                ++unknown;
                        }
                    most = std::max(most, calc.stepsSpent());
                    ++sheets;
                }
            table.rows.push_back(
                {name, QString::number(sheets), QString::number(formulas), QString::number(most),
                 QStringLiteral("%1 %").arg(
                     100.0 * double(most) / double(workbook::FormulaCalculator::BudgetSteps), 0, 'f', 3),
                 QString::number(unknown)});
        }
    }
    bench::addTable(std::move(table));
}
BENCHMARK(BM_OwnBooksBudget)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
