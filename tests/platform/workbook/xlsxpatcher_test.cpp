#include "FullDisk.h"
#include "HandMadeZip.h"
#include "TextBytes.h"
#include "XlsxReader.h"
#include "platform/AppError.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/ZipXml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <zip.h>
#include <zlib.h>

using handzip::hugeSheet;
using handzip::replacePart;
using namespace workbook;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Every entry of a package, uncompressed, by name.
std::map<std::string, std::string> entries(const QString& path) {
    std::map<std::string, std::string> out;
    for (handzip::Entry& e : handzip::entriesOf(path))
        out[e.name] = std::move(e.data);
    return out;
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Why a sheet is refused: the reason's text with the sheet's name and then args put in.
template <class... Args>
QString sheetReason(QLatin1StringView why, const QString& sheet, const Args&... args) {
    QString reason = QString(why).arg(sheet);
    ((reason = reason.arg(args)), ...);
    return reason;
}

// Where the text ends, as the XML reader counts lines and characters.
std::pair<int, int> endOf(const std::string& text) {
    const auto line = int(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::size_t last = text.rfind('\n');
    const std::string_view tail = std::string_view(text).substr(last == std::string::npos ? 0 : last + 1);
    // Characters, not bytes: every byte but a UTF-8 continuation begins one.
    const auto column =
        int(std::count_if(tail.begin(), tail.end(), [](char c) { return (c & 0xc0) != 0x80; }));
    return {line, column + 1};
}

QString expatAt(const char* words, int line, int column) {
    return QString(msg::XmlFaultAt).arg(QString::fromLatin1(words)).arg(line).arg(column);
}

// Three sheets as the time sheets hold them: a kind in A3, a styled header, typed results, a
// carry-down formula and a protected sheet with no password.
void makeBook(const QString& path) {
    Workbook book;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        Sheet& sh = book.addSheet(QString(name));
        sh.writeText(3, 1, QString("C.2"));
        sh.writeText(5, 3, QString(name));
        sh.setBold(u"C5:H5");
        sh.setFill(u"C5:H5", Rgb::fromBgr(65535));
        sh.writeNumber(22, 3, 4);
        sh.writeFormula(23, 3, QString("=C22"), 4.0);
        sh.writeFormula(24, 3, QString("=C23"), 4.0);
        sh.writeText(22, 6, QString("Old opp"));
        sh.writeFormula(23, 6, QString(R"(=IF(F22<>"",F22,""))"), QString("Old opp"));
        sh.writeFormula(24, 6, QString(R"(=IF(F23<>"",F23,""))"), QString("Old opp"));
        sh.writeFormula(25, 3, QString("=C22*2"), 8.0); // a formula the update cannot calculate
        sh.writeNumber(22, 9, 21.5);                    // a typed time
        sh.writeFormula(22, 20, QString("=IF(I22<24,25,0)"), 25.0);
        sh.setNumberFormat(u"I22:I23", QString("0.000"));
        sh.protect();
    }
    book.protectStructure(QString("hxw"));
    saveXlsx(book, path);
}

// A book of one sheet "S" as another program might write it, the sheet's XML given.
void writeOneSheetBook(const QString& path, const std::string& sheetXml) {
    handzip::writeParts(
        path,
        {{"[Content_Types].xml", handzip::ContentTypes},
         {"_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
         {"xl/workbook.xml",
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
         {"xl/worksheets/sheet1.xml", sheetXml}});
}

// A sheet protected by a newer program: a hash of the password, its salt and the rounds.
std::string protectedSheet(const std::string& hash, const QByteArray& salt, long long spinCount) {
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/><sheetProtection algorithmName="SHA-512" hashValue=")" +
           hash + R"(" saltValue=")" + salt.toBase64().toStdString() + R"(" spinCount=")" +
           std::to_string(spinCount) + R"(" sheet="1"/></worksheet>)";
}

class Patcher : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QString("book.xlsx"));
        makeBook(path);
    }
};

} // namespace

TEST_F(Patcher, OnlyTouchedCellsChangeAndOtherEntriesKeepTheirBytes) {
    const auto before = entries(path);
    {
        XlsxPatcher book(path);
        ASSERT_EQ(book.sheetCount(), 3);
        EXPECT_EQ(book.sheet(1).text(3, 1), QString("C.2"));
        PatchedSheet* beta = book.findSheet(QString("Beta"));
        ASSERT_NE(beta, nullptr);
        EXPECT_EQ(book.findSheet(QString("beta")), nullptr); // names match exactly
        beta->writeText(5, 3, QString("Beta Blasters"));
        beta->writeNumber(22, 3, 7);
        beta->writeText(22, 6, QString("New opp"));
        beta->writeNumber(23, 3, 99);               // a formula cell: never written
        beta->writeText(6, 2, QString(" spaced ")); // a new cell
        beta->writeNumber(200, 2, 1);               // a new row
        EXPECT_TRUE(book.save());
    }
    const auto after = entries(path);
    ASSERT_EQ(before.size(), after.size());
    // The book already asks for recalculation on opening, so its workbook part stays as well.
    for (const auto& [name, data] : before)
        EXPECT_EQ(after.at(name) != data, name == "xl/worksheets/sheet2.xml") << name;
    XlsxFile file(path);
    EXPECT_EQ(file.cell(QString("Beta"), QString("C5")).value, QString("Beta Blasters"));
    EXPECT_EQ(file.cell(QString("Beta"), QString("C5")).type, QString("inlineStr"));
    EXPECT_TRUE(file.format(QString("Beta"), QString("C5")).bold); // the style stayed
    EXPECT_EQ(file.format(QString("Beta"), QString("C5")).fill,
              file.format(QString("Alpha"), QString("C5")).fill);
    EXPECT_EQ(file.cell(QString("Beta"), QString("C23")).formula, QString("C22"));
    EXPECT_EQ(file.cell(QString("Beta"), QString("C23")).value, QString("7")); // carry-down caches follow
    EXPECT_EQ(file.cell(QString("Beta"), QString("C24")).value, QString("7"));
    // Every formula reading what changed is stored with its new result, or with none.
    EXPECT_EQ(file.cell(QString("Beta"), QString("F23")).value, QString("New opp"));
    EXPECT_EQ(file.cell(QString("Beta"), QString("F24")).value, QString("New opp"));
    EXPECT_EQ(file.cell(QString("Beta"), QString("F24")).type, QString("str"));
    EXPECT_EQ(file.cell(QString("Beta"), QString("C25")).formula, QString("C22*2"));
    EXPECT_FALSE(file.row(QString("Beta"), 25).child("c").child("v"));
    EXPECT_EQ(file.cell(QString("Alpha"), QString("F24")).value, QString("Old opp"));
    EXPECT_EQ(file.cell(QString("Beta"), QString("I22")).value, QString("21.5")); // results kept
    EXPECT_EQ(file.cell(QString("Beta"), QString("B6")).value, QString(" spaced "));
    EXPECT_EQ(file.cell(QString("Beta"), QString("B200")).value, QString("1"));
    EXPECT_EQ(file.cell(QString("Alpha"), QString("C5")).value, QString("Alpha"));
    EXPECT_STREQ(file.workbookXml().child("workbook").child("calcPr").attribute("fullCalcOnLoad").value(),
                 "1");
    EXPECT_TRUE(file.workbookXml().child("workbook").child("workbookProtection")); // kept
    EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});             // no temp left
}

TEST_F(Patcher, NothingChangedLeavesTheFileAlone) {
    const QByteArray bytes = readAll(path);
    const QDateTime mtime = QFileInfo(path).lastModified();
    XlsxPatcher book(path);
    PatchedSheet& alpha = book.sheet(1);
    alpha.writeText(5, 3, QString("Alpha")); // what it holds already (a shared string)
    alpha.writeNumber(22, 3, 4);
    alpha.writeFormula(23, 3, QString("=C22"), 4.0);
    alpha.writeText(90, 1, QString()); // emptying an empty cell
    EXPECT_FALSE(alpha.changed());
    // Written over, then written back to what it held, as an update's fill and then its own
    // step write a race's mark: no change either.
    alpha.writeText(5, 3, QString("Omega"));
    alpha.writeNumber(22, 3, 5);
    EXPECT_TRUE(alpha.changed());
    alpha.writeText(5, 3, QString("Alpha"));
    alpha.writeNumber(22, 3, 4);
    EXPECT_FALSE(alpha.changed());
    EXPECT_FALSE(book.save());
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), mtime);
}

TEST_F(Patcher, SheetPasswordsAreRecognisedAndReplaced) {
    {
        XlsxPatcher book(path);
        PatchedSheet& alpha = book.sheet(1);
        EXPECT_TRUE(alpha.isProtected());
        EXPECT_TRUE(alpha.passwordIs(QString("hxw"))); // created with an empty password
        alpha.protect(QString("hxw"));
        EXPECT_TRUE(alpha.changed());
        EXPECT_TRUE(book.save());
    }
    XlsxFile file(path);
    const pugi::xml_node prot = file.sheetXml(QString("Alpha")).child("worksheet").child("sheetProtection");
    EXPECT_EQ(QString::fromUtf8(prot.attribute("password").value()), passwordHash(QString("hxw")));
    EXPECT_STREQ(prot.attribute("sheet").value(), "1");
    XlsxPatcher again(path);
    EXPECT_TRUE(again.sheet(1).passwordIs(QString("hxw")));
    EXPECT_FALSE(again.sheet(1).passwordIs(QString("abc")));
    again.sheet(1).protect(QString("hxw"));
    EXPECT_FALSE(again.sheet(1).changed()); // already ours
}

TEST(PatcherPasswords, NewerHashesAreChecked) {
    // A sheet protected by a newer program: SHA-512 over salt and UTF-16 password, iterated.
    auto hashOf = [](const QByteArray& salt, const QString& pw, int spin) {
        QByteArray utf16(reinterpret_cast<const char*>(pw.utf16()), pw.size() * 2);
        QByteArray h = QCryptographicHash::hash(salt + utf16, QCryptographicHash::Sha512);
        for (int i = 0; i < spin; ++i) {
            const char iter[4] = {char(i & 0xff), char((i >> 8) & 0xff), char((i >> 16) & 0xff), 0};
            h = QCryptographicHash::hash(h + QByteArray(iter, 4), QCryptographicHash::Sha512);
        }
        return h.toBase64().toStdString();
    };
    const QByteArray salt("0123456789abcdef");
    QTemporaryDir dir;
    struct Case {
        std::string hash;
        bool ours;
    };
    for (const Case& c :
         {Case{hashOf(salt, QString("hxw"), 1000), true}, Case{hashOf(salt, QString(), 1000), true},
          Case{hashOf(salt, QString("secret"), 1000), false}}) {
        const QString path = dir.filePath(QString("sha.xlsx"));
        writeOneSheetBook(path, protectedSheet(c.hash, salt, 1000));
        XlsxPatcher book(path);
        EXPECT_EQ(book.sheet(1).passwordIs(QString("hxw")), c.ours);
    }
}

// Spreadsheet programs ask for 100,000 rounds; a book asking for two billion would keep the
// update busy for minutes with no way to cancel: it is refused at once, naming the sheet.
TEST(PatcherPasswords, ProtectionFarCostlierThanAnyRealOneIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("spin.xlsx"));
    const QByteArray salt("0123456789abcdef");
    writeOneSheetBook(path, protectedSheet("bm90IGEgaGFzaA==", salt, 100000));
    {
        XlsxPatcher book(path);
        EXPECT_FALSE(book.sheet(1).passwordIs(QString("hxw"))); // checked, and not ours
    }
    for (const long long spin : {2000000000LL, 99999999999LL}) {
        writeOneSheetBook(path, protectedSheet("bm90IGEgaGFzaA==", salt, spin));
        const QByteArray before = readAll(path);
        XlsxPatcher book(path);
        try {
            book.sheet(1).passwordIs(QString("hxw"));
            ADD_FAILURE() << spin << " rounds were taken";
        } catch (const UpdateRefused& e) {
            EXPECT_EQ(e.description(),
                      QString(msg::UpdateNotWorkbook)
                          .arg(path, QString(msg::SpinCountTooHigh).arg(QString("S")).arg(spin)));
        }
        EXPECT_EQ(readAll(path), before);
    }
}

// A cell's reference too long for the sheet ("MWLQKWW5" is column 2^32 + 1, which a 32-bit count
// wraps round to A) is not taken for another cell: the book is refused, left as it was. Taken
// for the next cell, it was saved under B5's reference.
TEST(PatcherVariants, AReferenceTooLongForTheSheetIsNoOtherCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("long.xlsx"));
    for (const std::string& reference : {std::string("MWLQKWW5"), std::string(40, 'Q') + "5"}) {
        SCOPED_TRACE(reference);
        writeOneSheetBook(
            path,
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="5"><c r="A5" t="inlineStr"><is><t>real</t></is></c><c r=")" +
                reference + R"(" t="inlineStr"><is><t>hostile</t></is></c></row></sheetData></worksheet>)");
        const QByteArray before = readAll(path);
        QString told;
        try {
            XlsxPatcher book(path);
            book.sheet(1).writeText(5, 1, QString("new"));
            book.save();
        } catch (const UpdateRefused& e) {
            told = e.description();
        }
        EXPECT_EQ(told,
                  QString(msg::UpdateNotWorkbook).arg(path, QString(msg::SheetPastItsEnd).arg(QString("S"))));
        EXPECT_EQ(readAll(path), before);
    }
}

TEST_F(Patcher, RefusalsLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        std::function<QString()> prepare; // makes the file, returns the path to open
        const char* message;
    };
    const QString zipPath = dir.filePath(QString("other.xlsx"));
    const std::vector<Case> cases{
        {"absent", [&] { return dir.filePath(QString("gone.xlsx")); }, "could not be found"},
        {"text",
         [&] {
             writeAll(zipPath, "just text");
             return zipPath;
         },
         "is not a workbook"},
        {"xls or encrypted",
         [&] {
             writeAll(zipPath, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
             return zipPath;
         },
         "older (.xls) or password-encrypted"},
        {"xlsb",
         [&] {
             handzip::writeParts(
                 zipPath,
                 {{"[Content_Types].xml", handzip::ContentTypes},
                  {"_rels/.rels",
                   R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.bin"/></Relationships>)"},
                  {"xl/workbook.bin", "binary"}});
             return zipPath;
         },
         "binary (.xlsb)"},
        {"ods",
         [&] {
             handzip::writeParts(zipPath, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                           {"content.xml", "<office:document-content/>"}});
             return zipPath;
         },
         "OpenDocument (.ods)"},
        {"other zip",
         [&] {
             handzip::writeParts(zipPath, {{"readme.txt", "hello"}});
             return zipPath;
         },
         "is not a workbook"},
        {"locked by LibreOffice",
         [&] {
             writeAll(dir.filePath(QString(".~lock.book.xlsx#")), "x");
             return path;
         },
         "is open in another program"},
        {"locked by a spreadsheet program",
         [&] {
             writeAll(dir.filePath(QString("~$book.xlsx")), "x");
             return path;
         },
         "is open in another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.prepare();
        const bool exists = QFileInfo::exists(target);
        const QByteArray bytes = exists ? readAll(target) : QByteArray();
        const QStringList files = filesIn(dir.path());
        try {
            XlsxPatcher book(target);
            ADD_FAILURE() << "opened";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains(QString(c.message))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QFileInfo(target).fileName()));
        }
        if (exists) {
            EXPECT_EQ(readAll(target), bytes);
        }
        EXPECT_EQ(filesIn(dir.path()), files);
        QFile::remove(dir.filePath(QString(".~lock.book.xlsx#")));
        QFile::remove(dir.filePath(QString("~$book.xlsx")));
    }
}

TEST_F(Patcher, AFileChangedMeanwhileIsNotOverwritten) {
    XlsxPatcher book(path);
    book.sheet(2).writeNumber(22, 3, 8);
    QThread::msleep(20);
    QByteArray other = readAll(path);
    other.append("x"); // another program saved it meanwhile
    writeAll(path, other);
    try {
        book.save();
        ADD_FAILURE() << "saved";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QString("was changed by another program")))
            << e.description().toStdString();
    }
    EXPECT_EQ(readAll(path), other);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
}

TEST(PatcherVariants, ReadsAndWritesWhatOtherProgramsSave) {
    // Prefixed elements, shared strings with rich text (their target climbing out of xl/ and back),
    // booleans, rows and cells without their reference, shared formulas, a zero-height default
    // with row 68 absent, and column styles in two <cols> (the sheet may have as many).
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("variants.xlsx"));
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    handzip::writeParts(
        path,
        {{"[Content_Types].xml", handzip::ContentTypes},
         {"_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/></Relationships>)"},
         {"xl/workbook.xml",
          R"(<x:workbook xmlns:x=")" + ns +
              R"(" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets><x:sheet name="Team One" sheetId="1" rel:id="R7"/></x:sheets><x:calcPr calcId="1"/></x:workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="R7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/s1.xml"/><Relationship Id="R8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../xl/./strings.xml"/></Relationships>)"},
         {"xl/strings.xml",
          R"(<x:sst xmlns:x=")" + ns +
              R"("><x:si><x:t>C.2</x:t></x:si><x:si><x:r><x:t>Rich </x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>Text</x:t></x:r><x:rPh><x:t>ignored</x:t></x:rPh></x:si></x:sst>)"},
         {"xl/worksheets/s1.xml",
          R"(<x:worksheet xmlns:x=")" + ns +
              R"("><x:sheetFormatPr defaultRowHeight="15" zeroHeight="1"/><x:cols><x:col min="2" max="2" width="9" style="3"/></x:cols><x:cols><x:col min="4" max="4" style="5"/></x:cols><x:sheetData>)"
              R"(<x:row><x:c t="s"><x:v>1</x:v></x:c></x:row>)" // row 1, A1
              R"(<x:row r="3"><x:c t="s"><x:v>0</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="b"><x:v>false</x:v></x:c></x:row>)" // A3 B3 C3
              R"(<x:row r="22"><x:c r="C22"><x:v>4</x:v></x:c></x:row>)"
              R"(<x:row r="23"><x:c r="C23"><x:f t="shared" ref="C23:C24" si="0">C22</x:f><x:v>4</x:v></x:c></x:row>)"
              R"(<x:row r="24"><x:c r="C24"><x:f t="shared" si="0"/><x:v>4</x:v></x:c></x:row>)"
              R"(<x:row r="70"><x:c r="A70" t="str"><x:v>x</x:v></x:c></x:row>)"
              R"(</x:sheetData></x:worksheet>)"}});
    {
        XlsxPatcher book(path);
        PatchedSheet& sh = book.sheet(1);
        EXPECT_EQ(sh.name(), QString("Team One"));
        EXPECT_EQ(sh.text(1, 1), QString("Rich Text"));
        EXPECT_EQ(sh.text(3, 1), QString("C.2"));
        EXPECT_EQ(sh.text(3, 2), QString("TRUE"));
        EXPECT_EQ(sh.text(3, 3), QString("FALSE"));
        EXPECT_TRUE(sh.hasFormula(24, 3));
        sh.writeNumber(22, 3, 6);
        sh.writeNumber(24, 3, 1);            // a shared formula's follower: never written
        sh.writeText(68, 2, QString("Dog")); // row 68 is absent under the zero-height default
        sh.writeText(3, 4, QString("new"));
        EXPECT_TRUE(book.save());
    }
    XlsxPatcher again(path);
    PatchedSheet& sh = again.sheet(1);
    EXPECT_EQ(sh.text(22, 3), QString("6"));
    EXPECT_EQ(sh.text(23, 3), QString("6")); // the shared formula's master reads C22
    EXPECT_TRUE(sh.hasFormula(24, 3));
    EXPECT_EQ(sh.text(68, 2), QString("Dog"));
    EXPECT_EQ(sh.text(3, 4), QString("new"));
    EXPECT_EQ(sh.text(70, 1), QString("x"));
    const auto parts = entries(path);
    const std::string& xml = parts.at("xl/worksheets/s1.xml");
    EXPECT_NE(xml.find(R"(<x:row r="68" hidden="1"><x:c r="B68" s="3" t="inlineStr"><x:is><x:t>Dog</x:t>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<x:row r="1"><x:c r="A1" t="s">)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<x:c r="D3" s="5" t="inlineStr">)"), std::string::npos) << xml;
    EXPECT_NE(parts.at("xl/workbook.xml").find(R"(<x:calcPr calcId="1" fullCalcOnLoad="1")"),
              std::string::npos);
    EXPECT_EQ(parts.at("xl/strings.xml").find("new"), std::string::npos); // shared strings untouched
}

// A sheet only read is read from a view of its cells, a sheet written from its parsed form: both
// read a sheet another program wrote with rows and cells without their references alike, and
// refuse alike one whose rows or cells are out of order or written twice (both once read the
// last of a cell written twice).
TEST(PatcherVariants, ASheetReadsAlikeBeforeAndAfterAWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("order.xlsx"));
    const auto sheetOf = [](const std::string& rows) {
        return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
               rows + R"(</sheetData><sheetProtection sheet="1"/></worksheet>)";
    };
    writeOneSheetBook(
        path,
        sheetOf(R"(<row r="3"><c r="A3" t="inlineStr"><is><t>C.2</t></is></c><c t="b"><v>1</v></c></row>)"
                R"(<row><c r="C4"/><c><f>B5</f></c></row>)"
                R"(<row><c t="e"><v>#N/A</v></c><c r="B5"><v>2</v></c></row>)"));
    {
        XlsxPatcher book(path);
        PatchedSheet& sh = book.sheet(1);
        for (const bool written : {false, true}) {
            SCOPED_TRACE(written);
            if (written)
                sh.writeNumber(1, 1, 7);
            EXPECT_EQ(sh.text(5, 2), QString("2"));
            EXPECT_EQ(sh.text(5, 1), QString("#N/A"));
            EXPECT_TRUE(std::holds_alternative<CachedError>(sh.value(5, 1)));
            EXPECT_EQ(sh.text(3, 1), QString("C.2"));
            EXPECT_EQ(sh.text(3, 2), QString("TRUE"));
            EXPECT_TRUE(std::holds_alternative<std::monostate>(sh.value(4, 3)));
            EXPECT_TRUE(sh.hasFormula(4, 4));
            EXPECT_TRUE(std::holds_alternative<std::monostate>(sh.value(4, 4)));
            EXPECT_FALSE(sh.hasFormula(4, 3));
            EXPECT_TRUE(sh.isProtected());
            EXPECT_TRUE(sh.passwordIs(QString("any")));
        }
    }
    const auto refused = [&path](QLatin1StringView why, const auto&... args) {
        return QString(msg::UpdateNotWorkbook).arg(path, sheetReason(why, QString("S"), args...));
    };
    const struct {
        std::string rows;
        QString told;
    } disordered[] = {
        {R"(<row r="5"><c r="B5"><v>2</v></c></row><row r="3"><c r="A3"><v>9</v></c></row>)",
         refused(msg::SheetRowsOutOfOrder, 3, 5)},
        {R"(<row r="3"><c r="A3" t="inlineStr"><is><t>C.2</t></is></c><c r="A3"><v>9</v></c></row>)",
         refused(msg::SheetCellTwice, QString("A3"))},
        {R"(<row r="4"><c r="C4"><v>1</v></c><c r="B4"/></row>)",
         refused(msg::SheetCellsOutOfOrder, QString("B4"), QString("C4"))},
    };
    for (const auto& d : disordered)
        for (const bool writtenFirst : {false, true}) {
            SCOPED_TRACE(d.rows + (writtenFirst ? ", written first" : ", read first"));
            writeOneSheetBook(path, sheetOf(d.rows));
            QString told;
            try {
                XlsxPatcher book(path);
                if (writtenFirst)
                    book.sheet(1).writeNumber(1, 1, 7);
                else
                    book.sheet(1).text(1, 1);
            } catch (const UpdateRefused& e) {
                told = e.description();
            }
            EXPECT_EQ(told, d.told);
        }
}

namespace {

bool haveLibreOffice() {
    return !QStandardPaths::findExecutable(QString("soffice")).isEmpty();
}

// The workbook as LibreOffice saves it again.
QString libreOfficeResave(const QString& path, const QString& outDir) {
    QTemporaryDir profile;
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(QString("soffice"),
                  {QString("-env:UserInstallation=file://") + profile.path(), QString("--headless"),
                   QString("--norestore"), QString("--convert-to"), QString("xlsx:Calc MS Excel 2007 XML"),
                   QString("--outdir"), outDir, path});
    if (!soffice.waitForFinished(180000) || soffice.exitCode() != 0)
        throw std::runtime_error("LibreOffice failed: " + soffice.readAll().toStdString());
    return QDir(outDir).filePath(QFileInfo(path).fileName());
}

} // namespace

TEST_F(Patcher, UpdatesABookLibreOfficeSavedAndItsFiguresRecalculate) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir out;
    const QString resaved = libreOfficeResave(path, out.path());
    {
        XlsxPatcher book(resaved);
        ASSERT_EQ(book.sheetCount(), 3);
        PatchedSheet* gamma = book.findSheet(QString("Gamma"));
        ASSERT_NE(gamma, nullptr);
        EXPECT_EQ(gamma->text(3, 1), QString("C.2"));
        EXPECT_EQ(gamma->text(22, 9), QString("21.5"));
        gamma->writeNumber(22, 3, 9);
        gamma->writeText(22, 6, QString("New opp"));
        gamma->writeText(5, 3, QString("Gamma Rays"));
        EXPECT_TRUE(book.save());
    }
    // LibreOffice at its settings shows the stored results: the carry-downs show the new race
    // and opponent, as they do recalculated.
    const LibreOfficeViews views = libreOfficeViews(resaved);
    for (const SheetRows* sheets : {&views.recalculated, &views.asStored}) {
        const QList<QStringList>& gamma = sheets->value(QString("Gamma"));
        ASSERT_GE(gamma.size(), 25);
        EXPECT_EQ(gamma[4].value(2), QString("Gamma Rays"));
        EXPECT_EQ(gamma[22].value(2), QString("9")); // C23 = C22
        EXPECT_EQ(gamma[23].value(2), QString("9"));
        EXPECT_EQ(gamma[22].value(5), QString("New opp")); // F23 = IF(F22<>"",F22,"")
        EXPECT_EQ(gamma[23].value(5), QString("New opp"));
        EXPECT_EQ(gamma[24].value(2), QString("18")); // C25 = C22*2
        EXPECT_EQ(gamma[21].value(8), QString("21.500"));
    }
}

// --- hostile and damaged files ----------------------------------------------------------------

namespace {

// Each entry's packed bytes, as they lie in the file.
std::map<std::string, std::string> packedEntries(const QString& path) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        throw std::runtime_error("not a sound zip: " + path.toStdString());
    std::map<std::string, std::string> out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        std::string data(st.comp_size, '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), ZIP_FL_COMPRESSED);
        zip_fread(f, data.data(), st.comp_size);
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_discard(z);
    return out;
}

} // namespace

// A part that expands past the limit, whatever its header says, is refused when it is read,
// with the reason; a sheet whose XML is cut is refused the same way. Nothing is unpacked before
// it is needed, and the file stays as it was.
TEST_F(Patcher, DamagedOrHostilePartsAreRefusedWhenRead) {
    const std::string sheet1 = entries(path).at("xl/worksheets/sheet1.xml");
    const std::string cut = sheet1.substr(0, sheet1.find("<sheetData"));
    const struct {
        const char* name;
        std::string part;
        std::string data;
        std::optional<std::uint32_t> claimed;
        QString reason;
    } cases[] = {
        {"a zip bomb whose header lies", "xl/worksheets/sheet1.xml", hugeSheet(), 2000,
         QString(msg::PartExpandsTooFar).arg(QString("xl/worksheets/sheet1.xml")).arg(32)},
        {"a huge sheet", "xl/worksheets/sheet1.xml", hugeSheet(), std::nullopt,
         QString(msg::PartExpandsTooFar).arg(QString("xl/worksheets/sheet1.xml")).arg(32)},
        {"huge shared strings", "xl/sharedStrings.xml", hugeSheet(), 100,
         QString(msg::PartExpandsTooFar).arg(QString("xl/sharedStrings.xml")).arg(32)},
        {"a sheet cut short", "xl/worksheets/sheet1.xml", cut, std::nullopt,
         QString(msg::SheetNotXml)
             .arg(QString("Alpha"), expatAt("no element found", endOf(cut).first, endOf(cut).second))},
    };
    const std::string original = readAll(path).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, QByteArray::fromStdString(original));
        replacePart(path, c.part, c.data, c.claimed);
        const QByteArray before = readAll(path);
        XlsxPatcher book(path); // opening reads no sheet
        try {
            book.sheet(1).text(3, 1);
            ADD_FAILURE() << "read";
        } catch (const UpdateRefused& e) {
            EXPECT_EQ(e.description().toStdString(),
                      QString(msg::UpdateNotWorkbook).arg(path, c.reason).toStdString());
        }
        EXPECT_EQ(readAll(path), before);
    }
}

TEST_F(Patcher, AHostileWorkbookPartIsRefusedOnOpening) {
    replacePart(path, "xl/workbook.xml", hugeSheet(), 300);
    try {
        XlsxPatcher book(path);
        ADD_FAILURE() << "opened";
    } catch (const UpdateRefused& e) {
        EXPECT_EQ(e.description(),
                  QString(msg::UpdateNotWorkbook)
                      .arg(path, QString(msg::PartExpandsTooFar).arg(QString("xl/workbook.xml")).arg(32)));
    }
}

// A read-only workbook is refused before anything is read, naming it; it is not changed.
TEST_F(Patcher, AReadOnlyWorkbookIsRefusedBeforeAnyWork) {
    const QByteArray before = readAll(path);
    const QDateTime mtime = QFileInfo(path).lastModified();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    try {
        XlsxPatcher book(path);
        ADD_FAILURE() << "opened";
    } catch (const UpdateRefused& e) {
        EXPECT_EQ(e.description(), QString(msg::UpdateReadOnly).arg(path, QString("the file is read-only")));
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), mtime);
}

// The save writes the archive once, in order: the changed sheet and the workbook part anew, every
// other entry with its packed bytes as they were. The file keeps its mode, and the result is a
// sound archive.
TEST_F(Patcher, UntouchedEntriesAreCopiedPackedAndTheModeStays) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const auto before = packedEntries(path);
    std::vector<std::string> order;
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            order.push_back(zip_get_name(z, zip_uint64_t(i), 0));
        zip_discard(z);
    }
    {
        XlsxPatcher book(path);
        book.findSheet(QString("Beta"))->writeText(5, 3, QString("Beta Blasters"));
        EXPECT_TRUE(book.save());
    }
    const auto after = packedEntries(path); // opened with libzip's consistency checks
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after.at(name) == bytes, name != "xl/worksheets/sheet2.xml") << name;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(std::string(zip_get_name(z, zip_uint64_t(i), 0)), order[i]);
    zip_discard(z);
    EXPECT_EQ(XlsxPatcher(path).findSheet(QString("Beta"))->text(5, 3), QString("Beta Blasters"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
}

// A disk that fills up during the save: the update is refused with the system's reason and the
// workbook stays as it was, with nothing left beside it.
TEST_F(Patcher, AFullDiskLeavesTheWorkbookAsItWas) {
    const QByteArray before = readAll(path);
    XlsxPatcher book(path);
    book.sheet(2).writeText(5, 3, QString("Beta Blasters"));
    try {
        const FileSizeLimit full(before.size() / 2);
        book.save();
        ADD_FAILURE() << "saved";
    } catch (const UpdateRefused& e) {
        EXPECT_EQ(e.description(),
                  QString(msg::UpdateSaveFailed).arg(path, QString::fromLocal8Bit(strerror(EFBIG))));
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
}

// A part the save would copy as it lies but whose packed data do not unpack to what its header
// says is damage, not to be passed on as a sound update: the save is refused naming the part,
// and the workbook stays as it was, with nothing left beside it. A header that understates what
// its part expands to is found without unpacking more than the header claims.
TEST_F(Patcher, AnUntouchedPartThatIsDamagedIsRefusedByName) {
    const struct {
        const char* name;
        std::string part;
        bool bomb; // else one bit flipped in its packed data
    } cases[] = {
        {"a bit flipped in the theme", "xl/theme/theme1.xml", false},
        {"a bit flipped in a sheet not updated", "xl/worksheets/sheet3.xml", false},
        {"a zip bomb whose header lies, in a sheet not updated", "xl/worksheets/sheet3.xml", true},
    };
    const QByteArray original = readAll(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, original);
        if (c.bomb)
            replacePart(path, c.part, hugeSheet(), 2000);
        else
            handzip::flipBit(path, c.part);
        const QByteArray before = readAll(path);
        XlsxPatcher book(path);
        book.findSheet(QString("Beta"))->writeText(5, 3, QString("Beta Blasters"));
        try {
            book.save();
            ADD_FAILURE() << "saved";
        } catch (const UpdateRefused& e) {
            EXPECT_EQ(e.description(),
                      QString(msg::UpdatePartDamaged).arg(path, QString::fromStdString(c.part)));
        }
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
    }
}

// A package that is not plain (a zip64 one, a local header that disagrees with the directory,
// two entries of one name) is read through libzip as it always was, and updated; one libzip
// refuses, or one flagged encrypted, is refused as before, the file as it was.
TEST_F(Patcher, PackagesNotPlainAreReadThroughLibzip) {
    const auto bytesWith = [this](const std::function<void(std::string&)>& change) {
        std::string p = readAll(path).toStdString();
        change(p);
        return p;
    };
    const std::string theme = "xl/theme/theme1.xml";
    const struct {
        const char* name;
        std::function<std::string()> make;
        QString refused; // the reason; empty when it is updated
    } cases[] = {
        {"a zip64 package, one of its parts packed in a few bytes",
         [this] {
             std::vector<handzip::Entry> parts = handzip::entriesOf(path);
             parts.push_back({"customXml/item1.xml", "<a/>", std::nullopt});
             return handzip::bytesOf(parts, true);
         },
         {}},
        {"a local header whose CRC differs from the directory's",
         [&] {
             return bytesWith([&](std::string& p) {
                 const std::size_t local = handzip::localHeader(p, theme);
                 handzip::setField(p, local + 14, 4, handzip::field(p, local + 14, 4) ^ 1);
             });
         },
         {}},
        {"two entries of one name",
         [this] {
             std::vector<handzip::Entry> parts = handzip::entriesOf(path);
             parts.push_back({"docProps/app.xml", "<Properties/>", std::nullopt});
             return handzip::bytesOf(parts);
         },
         {}},
        {"an entry flagged encrypted",
         [&] {
             return bytesWith([&](std::string& p) {
                 const std::size_t local = handzip::localHeader(p, theme);
                 const std::size_t record = handzip::directoryRecord(p, theme);
                 handzip::setField(p, local + 6, 2, 1);
                 handzip::setField(p, record + 8, 2, 1);
             });
         },
         QString("it holds encrypted entries")},
        {"a name running past the end of the file",
         [&] {
             return bytesWith([&](std::string& p) {
                 handzip::setField(p, handzip::directoryRecord(p, theme) + 28, 2, 0xffff);
             });
         },
         QString("Zip archive inconsistent")},
    };
    const QByteArray original = readAll(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, original);
        writeAll(path, QByteArray::fromStdString(c.make()));
        const QByteArray before = readAll(path);
        const auto parts = c.refused.isEmpty() ? entries(path) : std::map<std::string, std::string>();
        try {
            XlsxPatcher book(path);
            book.findSheet(QString("Beta"))->writeText(5, 3, QString("Beta Blasters"));
            EXPECT_TRUE(book.save());
            EXPECT_TRUE(c.refused.isEmpty()) << "updated";
        } catch (const UpdateRefused& e) {
            EXPECT_EQ(e.description(), QString(msg::UpdateNotWorkbook).arg(path, c.refused))
                << e.description().toStdString();
            EXPECT_EQ(readAll(path), before);
            continue;
        }
        EXPECT_EQ(XlsxPatcher(path).findSheet(QString("Beta"))->text(5, 3), QString("Beta Blasters"));
        for (const auto& [name, data] : entries(path))
            if (name != "xl/worksheets/sheet2.xml" && name != "xl/workbook.xml") {
                EXPECT_EQ(data, parts.at(name)) << name;
            }
        EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
    }
}

namespace {

// A sheet of one shared formula over column Z: its master in Z1 with the text given and
// `followers` followers below it; A1 holds 0.
std::string sharedFormulaSheet(const std::string& master, int followers) {
    std::string xml =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1"><v>0</v></c><c r="Z1"><f t="shared" ref="Z1:Z)" +
        std::to_string(followers + 1) + R"(" si="0">)" + master + "</f><v>0</v></c></row>";
    for (int r = 2; r <= followers + 1; ++r)
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"Z" + std::to_string(r) +
               "\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>";
    return xml + "</sheetData></worksheet>";
}

// "SUM(0", then A1, A2, ... as long as the text stays within length.
std::string sumOfCells(std::size_t length) {
    std::string f = "SUM(0";
    for (int r = 1;; ++r) {
        const std::string next = ",A" + std::to_string(r);
        if (f.size() + next.size() + 1 > length)
            break;
        f += next;
    }
    return f + ")";
}

} // namespace

// A shared formula's followers are calculated from the master's text, parsed once, not each from
// a text of its own made, parsed and kept (1,000 followers of an 18,000-character formula took
// 631 MB, 20,000 ran out of memory). One longer than the spreadsheet keeps gives no result,
// master or follower; one within it is calculated for its followers in order until the sheet's
// budget is spent, and the followers after that are stored without a result.
TEST(PatcherVariants, ASharedFormulaIsReadOnceForAllItsFollowers) {
    const struct {
        const char* name;
        std::string master;
        int followers;
        const char* z1;
        const char* z2;
    } cases[] = {
        {"18,000 characters", sumOfCells(18000), 300, "", ""},
        {"8,000 characters, past the budget", sumOfCells(8000), 1000, "1", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString("shared.xlsx"));
        writeOneSheetBook(path, sharedFormulaSheet(c.master, c.followers));
        {
            XlsxPatcher book(path);
            book.sheet(1).writeNumber(1, 1, 1);
            EXPECT_TRUE(book.save());
        }
        XlsxPatcher again(path);
        PatchedSheet& sh = again.sheet(1);
        EXPECT_EQ(sh.text(1, 26), QString(c.z1));
        EXPECT_EQ(sh.text(2, 26), QString(c.z2));
        EXPECT_EQ(sh.text(c.followers + 1, 26), QString());
        EXPECT_TRUE(sh.hasFormula(c.followers + 1, 26));
    }
}

namespace {

using handzip::MainNs;
using handzip::RelNs;

// A book of the sheets given (named S1, S2, ...) and shared strings, as another program might
// write it.
void writeBook(const QString& path, const std::vector<std::string>& sheets,
               const std::string& sharedStrings) {
    handzip::writeParts(path, handzip::bookParts(sheets, sharedStrings));
}

// A sheet whose A3 holds "C.2" and whose rows from 4 down hold `cells` more cells, each `cell`,
// as many to a row as a row has columns.
std::string sheetOfCells(int cells, const std::string& cell) {
    std::string rows;
    rows.reserve(std::size_t(cells) * cell.size() + std::size_t(cells / 16384 + 1) * 24);
    for (int done = 0, r = 4; done < cells; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 16384 && done < cells; ++c, ++done)
            rows += cell;
        rows += "</row>";
    }
    return "<worksheet xmlns=\"" + MainNs +
           "\"><sheetData><row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>C.2</t></is></c></row>" + rows +
           "</sheetData></worksheet>";
}

// A sheet of `searches` formulas in BG1000 down, each FIND("zz",BF300), where BF300 reads the
// first shared string.
std::string searchSheet(int searches) {
    std::string rows =
        R"(<row r="1"><c r="A1"><v>0</v></c></row><row r="300"><c r="BF300" t="s"><v>0</v></c></row>)";
    for (int r = 1000; r < 1000 + searches; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"BG" + std::to_string(r) +
                "\"><f>FIND(\"zz\",BF300)</f><v>0</v></c></row>";
    return "<worksheet xmlns=\"" + MainNs + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

const std::string NoStrings = "<sst xmlns=\"" + MainNs + "\"/>";

} // namespace

// A book is bounded as a whole, not only part by part: each of these is refused as too large,
// with its reason, and the file stays as it was. Sheets that are only read are let go once read
// (a book of 20 sheets of 700,000 empty cells took 3.2 GB, every sheet kept parsed); the sheets
// written are kept parsed to the save, and together they may take only so much.
TEST(PatcherBudgets, WhatABookMayCostIsBoundedAsAWhole) {
    const struct {
        const char* name;
        std::vector<std::string> sheets;
        std::string strings;
        int written; // sheets written after every sheet's A3 was read
        QString why;
    } cases[] = {
        // Each some 65 MB parsed; read, they take next to nothing.
        {"five sheets of 250,000 empty cells, every one written",
         std::vector<std::string>(5, sheetOfCells(250000, "\n            <c/>")), NoStrings, 5,
         QString(msg::SheetsTooLargeTogether)},
        // 6,000,000 empty entries took 800 MB.
        {"shared strings of 6,000,000 entries",
         {R"(<worksheet xmlns=")" + MainNs +
          R"("><sheetData><row r="3"><c r="A3" t="s"><v>0</v></c></row></sheetData></worksheet>)"},
         "<sst xmlns=\"" + MainNs + "\">" +
             [] {
                 std::string s;
                 for (int i = 0; i < 6000000; ++i)
                     s += "<si/>";
                 return s;
             }() +
             "</sst>",
         0,
         QString(msg::SharedStringsTooLarge)},
        // 16 MB, within the limit on a part unpacked, but some 270 MB parsed.
        {"a sheet of 4,000,000 empty cells",
         {sheetOfCells(4000000, "<c/>")},
         NoStrings,
         0,
         QString(msg::SheetTooLarge).arg(QString("S1"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString("big.xlsx"));
        writeBook(path, c.sheets, c.strings);
        const QByteArray before = readAll(path);
        try {
            XlsxPatcher book(path);
            for (int s = 1; s <= book.sheetCount(); ++s)
                EXPECT_EQ(book.sheet(s).text(3, 1), QString("C.2"));
            for (int s = 1; s <= c.written; ++s)
                book.sheet(s).writeNumber(1, 1, 7);
            book.save();
            ADD_FAILURE() << "updated";
        } catch (const UpdateRefused& e) {
            EXPECT_EQ(e.description(), QString(msg::UpdateTooLarge).arg(path, c.why));
        }
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QString("big.xlsx")});
    }
}

// The same sheets, only read and one of them written, update at once.
TEST(PatcherBudgets, SheetsOnlyReadCostNextToNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("big.xlsx"));
    writeBook(path, std::vector<std::string>(5, sheetOfCells(250000, "\n            <c/>")), NoStrings);
    {
        XlsxPatcher book(path);
        for (int s = 1; s <= book.sheetCount(); ++s)
            EXPECT_EQ(book.sheet(s).text(3, 1), QString("C.2"));
        book.sheet(2).writeNumber(1, 1, 7);
        EXPECT_EQ(book.sheet(2).text(3, 1), QString("C.2")); // read from the written sheet now
        EXPECT_TRUE(book.save());
    }
    XlsxPatcher again(path);
    EXPECT_EQ(again.sheet(2).text(1, 1), QString("7"));
    EXPECT_EQ(again.sheet(5).text(3, 1), QString("C.2"));
}

// The recalculation of the written sheets has a budget for the book besides each sheet's: 12
// sheets each just within their own (some 1.9 million steps) took as long as 12 sheets, and
// 210 of them 27 seconds. The sheets past the book's budget keep their formulas, stored without
// a result for the reader to calculate (the book asks to be recalculated on opening).
TEST(PatcherBudgets, TheRecalculationHasABudgetForTheBook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("searches.xlsx"));
    writeBook(path, std::vector<std::string>(12, searchSheet(20)),
              "<sst xmlns=\"" + MainNs + "\"><si><t>" + std::string(999998, 'a') + "zz</t></si></sst>");
    {
        XlsxPatcher book(path);
        for (int s = 1; s <= book.sheetCount(); ++s)
            book.sheet(s).writeNumber(1, 1, 7);
        EXPECT_TRUE(book.save());
    }
    XlsxPatcher again(path);
    for (int r = 1000; r < 1020; ++r) {
        EXPECT_EQ(again.sheet(1).text(r, 59), QString("999999")) << r;
        EXPECT_TRUE(again.sheet(12).hasFormula(r, 59)) << r;
        EXPECT_EQ(again.sheet(12).text(r, 59), QString()) << r;
    }
    XlsxFile file(path);
    EXPECT_STREQ(file.workbookXml().child("workbook").child("calcPr").attribute("fullCalcOnLoad").value(),
                 "1");
}

// A save stopped by its cancel check, in the recalculation or after, leaves the file as it was
// and can be made again.
TEST(PatcherBudgets, ACancelledSaveLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("searches.xlsx"));
    writeBook(path, std::vector<std::string>(2, searchSheet(20)),
              "<sst xmlns=\"" + MainNs + "\"><si><t>" + std::string(999998, 'a') + "zz</t></si></sst>");
    const QByteArray before = readAll(path);
    XlsxPatcher book(path);
    book.sheet(1).writeNumber(1, 1, 7);
    book.sheet(2).writeNumber(1, 1, 7);
    for (const int stopAt : {3, 1000}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        book.setCancelCheck([&] { return ++asked >= stopAt; });
        if (stopAt == 3) {
            // The third ask comes inside the first sheet's recalculation.
            EXPECT_THROW(book.save(), SaveCancelled);
            EXPECT_EQ(asked, 3);
            EXPECT_EQ(readAll(path), before);
            EXPECT_EQ(filesIn(dir.path()), QStringList{QString("searches.xlsx")});
        } else {
            EXPECT_TRUE(book.save());
            EXPECT_GT(asked, 3);
        }
    }
    XlsxPatcher again(path);
    EXPECT_EQ(again.sheet(2).text(1000, 59), QString("999999"));
    XlsxFile file(path);
    EXPECT_STREQ(file.workbookXml().child("workbook").child("calcPr").attribute("fullCalcOnLoad").value(),
                 "1");
}

namespace {

double virtualMemoryMb() {
    QFile status(QString("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Limits the process's address space to what it has now and `moreMb` more, for its scope.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(double moreMb) {
        ::getrlimit(RLIMIT_AS, &old_);
        rlimit limit = old_;
        limit.rlim_cur = rlim_t((virtualMemoryMb() + moreMb) * 1024 * 1024);
        ::setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &old_); }

private:
    rlimit old_{};
};

} // namespace

// Memory run out while a book is read or written is the book's size, told so: it took the
// program down with an unexpected error, or called a sound sheet not XML. The memory runs out in
// a child process (this test run again up to there), whose address space is limited to what it
// has and a little more: the child ends with 0 when it was told the book is too large.
TEST(PatcherBudgets, MemoryRunOutIsABookTooLarge) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("big.xlsx"));
    // Some 60 MB parsed.
    writeBook(path, {sheetOfCells(250000, "<c><v>1</v></c>")}, NoStrings);
    const QByteArray before = readAll(path);
    const QString tooLarge = QString(msg::UpdateTooLarge).arg(path, QString(msg::NotEnoughMemory));
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write);
        EXPECT_EXIT(
            {
                XlsxPatcher book(path);
                const AddressSpaceLimit limit(24);
                QString told = QString("nothing");
                try {
                    if (write)
                        book.sheet(1).writeNumber(1, 1, 7);
                    else
                        book.sheet(1).text(3, 1);
                } catch (const UpdateRefused& e) {
                    told = e.description();
                } catch (const std::bad_alloc&) {
                    told = QString("std::bad_alloc");
                }
                std::fprintf(stderr, "told: %s\n", qPrintable(told));
                std::_Exit(told == tooLarge ? 0 : 1);
            },
            testing::ExitedWithCode(0), "told: ");
    }
    EXPECT_EQ(readAll(path), before);
    // With the memory there, the same book updates.
    XlsxPatcher book(path);
    book.sheet(1).writeNumber(1, 1, 7);
    EXPECT_TRUE(book.save());
    EXPECT_EQ(XlsxPatcher(path).sheet(1).text(1, 1), QString("7"));
}

// A thread makes what it keeps for unpacking parts as it first unpacks one: when the memory has
// run out just then, that is std::bad_alloc, which the update tells as a book too large, never
// the end of the program (the C library ended it, failing to register the destructor of a
// thread_local it had no memory for). The child gives out all the memory its address space
// allows, then a new thread reads a part.
TEST(PatcherBudgets, MemoryRunOutAsAThreadFirstUnpacksIsNoCrash) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string bytes = handzip::bytesOf({{"a.xml", std::string(100000, 'a'), std::nullopt}});
    EXPECT_EXIT(
        {
            const package::Archive archive(bytes);
            std::vector<void*> taken;
            taken.reserve(1 << 20);
            std::promise<void> go;
            std::future<void> ready = go.get_future();
            int told = -1; // read, std::bad_alloc, or a Failure
            std::thread reader([&] {
                ready.wait();
                try {
                    told = archive.read("a.xml").size() == 100000 ? 0 : 3;
                } catch (const std::bad_alloc&) {
                    told = 1;
                } catch (const package::Failure&) {
                    told = 2;
                }
            });
            {
                const AddressSpaceLimit limit(0);
                for (std::size_t size = 1 << 20; size > 0; size /= 4)
                    while (taken.size() < taken.capacity())
                        if (void* p = std::malloc(size))
                            taken.push_back(p);
                        else
                            break;
                go.set_value();
                reader.join();
                for (void* p : taken)
                    std::free(p);
            }
            std::fprintf(stderr, "told: %d\n", told);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "told: [0-2]");
}

// --- malformed packages ----------------------------------------------------------------------

namespace {

// The package at path with its bytes changed.
void changeBytes(const QString& path, const std::function<void(std::string&)>& change) {
    std::string bytes = readAll(path).toStdString();
    change(bytes);
    writeAll(path, QByteArray::fromStdString(bytes));
}

// The package at path with one part's text changed, every entry written again by hand.
void changePart(const QString& path, const std::string& part,
                const std::function<std::string(const std::string&)>& change) {
    std::vector<handzip::Entry> parts = handzip::entriesOf(path);
    for (handzip::Entry& e : parts)
        if (e.name == part)
            e.data = change(e.data);
    writeAll(path, QByteArray::fromStdString(handzip::bytesOf(parts)));
}

// A sheet part with rows put in at the end of its data.
// The sheet part with text put in just before the first "at".
void beforeInSheet(const QString& path, const std::string& part, const std::string& at,
                   const std::string& text) {
    changePart(path, part, [&](const std::string& sheet) {
        std::string out = sheet;
        const std::size_t where = out.find(at);
        if (where == std::string::npos)
            throw std::runtime_error("no " + at + " in " + part);
        return out.insert(where, text);
    });
}

void atSheetDataEnd(const QString& path, const std::string& part, const std::string& rows) {
    beforeInSheet(path, part, "</sheetData>", rows);
}

// text with more put in just after the first element's opening tag.
std::string afterRootTag(const std::string& text, const std::string& more) {
    std::size_t at = text.find('<');
    while (at != std::string::npos && (text[at + 1] == '?' || text[at + 1] == '!'))
        at = text.find('<', at + 1);
    at = text.find('>', at);
    if (at == std::string::npos)
        throw std::runtime_error("no element");
    return text.substr(0, at + 1) + more + text.substr(at + 1);
}

// 30 MB of the tiniest elements: within the limit on a part unpacked, far past it parsed.
std::string tinyElements() {
    std::string out;
    out.reserve(30u << 20);
    while (out.size() < (30u << 20))
        out += "<a/>";
    return out;
}

// Every directory record of a package, in order, found from its end record.
std::vector<std::size_t> directoryRecords(const std::string& p) {
    const std::size_t end = p.rfind("PK\x05\x06");
    std::vector<std::size_t> out;
    std::size_t at = handzip::field(p, end + 16, 4);
    for (std::uint32_t n = handzip::field(p, end + 10, 2); n > 0; --n) {
        out.push_back(at);
        at += 46 + handzip::field(p, at + 28, 2) + handzip::field(p, at + 30, 2) +
              handzip::field(p, at + 32, 2);
    }
    return out;
}

// The package with a second entry of part, whose packed data have a bit flipped in the middle.
std::string damagedSecondCopy(const QString& path, const std::string& part) {
    std::vector<handzip::Entry> parts = handzip::entriesOf(path);
    for (const handzip::Entry& e : handzip::entriesOf(path))
        if (e.name == part)
            parts.push_back(e);
    std::string p = handzip::bytesOf(parts);
    const std::size_t record = directoryRecords(p).back();
    const std::size_t local = handzip::field(p, record + 42, 4);
    const std::size_t data = local + 30 + handzip::field(p, local + 26, 2) + handzip::field(p, local + 28, 2);
    p[data + handzip::field(p, record + 20, 4) / 2] ^= 0x10;
    return p;
}

// The packed size the directory gives a part, made some gigabytes by one byte (a flipped bit in
// its highest), the local header as it was: the package is read through libzip.
void claimGigabytes(std::string& p, const std::string& part) {
    const std::size_t record = handzip::directoryRecord(p, part);
    handzip::setField(p, record + 23, 1, 0xc0);
}

// The book at path as a zip64 package, with one field of the zip64 field of a part's directory
// record changed: its id's second byte (at 1), or the highest bytes of the local header's offset
// (at 4 + 16 + 3).
void zip64FieldChanged(const QString& path, const std::string& part, std::size_t at, char value) {
    std::string p = handzip::bytesOf(handzip::entriesOf(path), true);
    std::size_t record = p.find("PK\x01\x02");
    while (p.compare(record + 46, part.size(), part) != 0 || handzip::field(p, record + 28, 2) != part.size())
        record = p.find("PK\x01\x02", record + 1);
    p[record + 46 + handzip::field(p, record + 28, 2) + at] = value;
    writeAll(path, QByteArray::fromStdString(p));
}

} // namespace

// Packages no spreadsheet program writes, each refused with its reason and the file kept as it
// was byte for byte, nothing left beside it, after the update's own steps: every sheet's A3 read,
// a cell of "Beta" written, the book saved. Those another program reads whole are updated.
// - A second entry of a part the update reads, damaged, was copied on: the reading checks the
//   first, and the save's check excused the second by its name.
// - Two sheets in one part: the save kept the writes of one of them.
// - A row after row 2,147,483,647 without its number overflowed and was saved as row
//   -2,147,483,648; a cell after column XFD without its reference was saved as XFE.
// - A cell XFE60 after AG60 was taken for the next cell, and the book saved with its value in
//   AH60; a row numbered with twenty digits was taken for row 2,147,483,647, and its cell without
//   a reference saved as A2147483647. A row past row 1,048,576 was taken as it stood, a cell
//   whose reference names another row indexed there, and a row whose number is no number (or 0)
//   numbered after the one before; columns past XFD lent their style to new cells.
// - A row written twice, with a cell to add in it, failed the write; rows or cells out of order
//   or written twice were saved as they came, a row without its number between rows 7 and 8 saved
//   as a second row 8 (a cell without its reference likewise). Columns were checked only by the
//   sheet's first write: a style from XFD to past it failed that write, and one from E back to C,
//   or columns described twice, were taken.
// - One flipped byte making a packed size of 3 GB: the check of the book allocated all of it
//   (4.1 GB at its peak, 6.1 GB for three such parts), or, for a part the update reads, the save
//   said the part "could not be read". Here the address space allows 1 GB more than the test has.
// - 30 MB of tiny elements in the workbook part or a relationships part were parsed without the
//   bound a sheet has (+860 MB), and the book saved.
// - libzip's words for a directory that points past the file or at nothing ("No such file",
//   "Invalid argument"), or "could not be read", told where the package is damaged.
// - A part whose deflate stream lacks its final block, which libzip, the spreadsheet programs and
//   Python read whole with its CRC, was refused as damaged.
TEST_F(Patcher, MalformedPackagesAreRefusedAndTheFileKept) {
    const std::string theme = "xl/theme/theme1.xml", strings = "xl/sharedStrings.xml";
    const std::string rels = "xl/_rels/workbook.xml.rels", beta = "xl/worksheets/sheet2.xml";
    const auto notWorkbook = [this](const QString& why) {
        return QString(msg::UpdateNotWorkbook).arg(path, why);
    };
    const auto tooLarge = [this](const QString& why) { return QString(msg::UpdateTooLarge).arg(path, why); };
    const auto damaged = [this](const std::string& part) {
        return QString(msg::UpdatePartDamaged).arg(path, QString::fromStdString(part));
    };
    // Beta's rows and columns changed: rows put at the end of its data or before its row 22,
    // columns described before its data; and why Beta is refused.
    const auto rowsAtEnd = [&](const std::string& rows) {
        return [&, rows] { atSheetDataEnd(path, beta, rows); };
    };
    const auto rowsBefore22 = [&](const std::string& rows) {
        return [&, rows] { beforeInSheet(path, beta, R"(<row r="22")", rows); };
    };
    const auto columns = [&](const std::string& cols) {
        return [&, cols] { beforeInSheet(path, beta, "<sheetData", "<cols>" + cols + "</cols>"); };
    };
    const auto betaRefused = [&](QLatin1StringView why, const auto&... args) {
        return notWorkbook(sheetReason(why, QString("Beta"), args...));
    };
    const auto withoutFinalBlock = [this](const std::string& part, bool zip64) {
        writeAll(path, QByteArray::fromStdString(handzip::bytesOf(handzip::entriesOf(path), zip64, part)));
    };
    const struct {
        const char* name;
        std::function<void()> make;
        QString refused; // the message; empty when the book is updated
    } cases[] = {
        {"a second entry of the shared strings, damaged",
         [&] { writeAll(path, QByteArray::fromStdString(damagedSecondCopy(path, strings))); },
         damaged(strings)},
        {"a second entry of a sheet only read, damaged",
         [&] {
             writeAll(path, QByteArray::fromStdString(damagedSecondCopy(path, "xl/worksheets/sheet3.xml")));
         },
         damaged("xl/worksheets/sheet3.xml")},
        {"two sheets in one part",
         [&] {
             changePart(path, rels, [](std::string text) {
                 return text.replace(text.find("worksheets/sheet3.xml"), 21, "worksheets/sheet2.xml");
             });
         },
         notWorkbook(QString(msg::SheetsShareAPart).arg(QString("Beta"), QString("Gamma")))},
        {"a row without its number after row 2,147,483,647",
         [&] {
             changePart(path, beta, [](const std::string& text) {
                 std::string out = text;
                 return out.insert(out.find("</sheetData>"),
                                   R"(<row r="2147483647"/><row><c><v>1</v></c></row>)");
             });
         },
         notWorkbook(QString(msg::SheetPastItsEnd).arg(QString("Beta")))},
        {"a cell without its reference after column XFD",
         [&] {
             changePart(path, beta, [](const std::string& text) {
                 std::string out = text;
                 return out.insert(out.find("</sheetData>"),
                                   R"(<row r="30"><c r="XFD30"><v>1</v></c><c><v>2</v></c></row>)");
             });
         },
         notWorkbook(QString(msg::SheetPastItsEnd).arg(QString("Beta")))},
        {"a cell past column XFD carrying its reference, at the end of its row",
         [&] {
             atSheetDataEnd(
                 path, beta,
                 R"(<row r="60"><c r="AG60"><v>1</v></c><c r="XFE60" t="inlineStr"><is><t>forged</t></is></c></row>)");
         },
         notWorkbook(QString(msg::SheetPastItsEnd).arg(QString("Beta")))},
        {"a row numbered with twenty digits, its cell without a reference",
         [&] { atSheetDataEnd(path, beta, R"(<row r="12345678901234567890"><c><v>1</v></c></row>)"); },
         notWorkbook(QString(msg::SheetPastItsEnd).arg(QString("Beta")))},
        {"a row past row 1,048,576, its cell carrying its reference",
         [&] { atSheetDataEnd(path, beta, R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"); },
         notWorkbook(QString(msg::SheetPastItsEnd).arg(QString("Beta")))},
        {"a cell past row 1,048,576 in a row of the sheet",
         [&] {
             atSheetDataEnd(path, beta, R"(<row r="60"><c r="A99999999999999999999"><v>1</v></c></row>)");
         },
         notWorkbook(QString(msg::SheetPastItsEnd).arg(QString("Beta")))},
        {"a cell whose reference is another row's",
         [&] { atSheetDataEnd(path, beta, R"(<row r="60"><c r="B61"><v>1</v></c></row>)"); },
         notWorkbook(QString(msg::SheetCellInAnotherRow).arg(QString("Beta")).arg(60).arg(QString("B61")))},
        {"a row numbered with no number",
         [&] { atSheetDataEnd(path, beta, R"(<row r="60x"><c><v>1</v></c></row>)"); },
         notWorkbook(QString(msg::SheetRowNotNumbered).arg(QString("Beta")))},
        {"a row numbered 0", [&] { atSheetDataEnd(path, beta, R"(<row r="0"><c><v>1</v></c></row>)"); },
         notWorkbook(QString(msg::SheetRowNotNumbered).arg(QString("Beta")))},
        {"a cell whose reference names no cell",
         [&] { atSheetDataEnd(path, beta, R"(<row r="60"><c r="A0"><v>1</v></c></row>)"); },
         notWorkbook(QString(msg::SheetCellNotACell).arg(QString("Beta")).arg(60))},
        {"columns past XFD given a style", columns(R"(<col min="1" max="99999999999" width="9" style="1"/>)"),
         betaRefused(msg::SheetColumnsNotColumns)},
        {"a row written twice",
         rowsAtEnd(R"(<row r="60"><c r="D60"><v>1</v></c></row><row r="60"><c r="A60"><v>2</v></c></row>)"),
         betaRefused(msg::SheetRowTwice, 60)},
        {"rows out of order", rowsBefore22(R"(<row r="60"><c r="A60"><v>1</v></c></row>)"),
         betaRefused(msg::SheetRowsOutOfOrder, 22, 60)},
        {"a row without its number between rows 7 and 8",
         rowsBefore22(R"(<row r="7"><c r="A7"><v>7</v></c></row><row><c><v>99</v></c></row>)"
                      R"(<row r="8"><c r="A8"><v>8</v></c></row>)"),
         betaRefused(msg::SheetRowTwice, 8)},
        {"a cell written twice",
         rowsAtEnd(R"(<row r="60"><c r="A60"><v>1</v></c><c r="A60"><v>2</v></c></row>)"),
         betaRefused(msg::SheetCellTwice, QString("A60"))},
        {"cells out of order",
         rowsAtEnd(R"(<row r="60"><c r="B60"><v>1</v></c><c r="A60"><v>2</v></c></row>)"),
         betaRefused(msg::SheetCellsOutOfOrder, QString("A60"), QString("B60"))},
        {"a cell without its reference taking the place of the next one",
         rowsAtEnd(R"(<row r="60"><c r="B60"><v>1</v></c><c><v>2</v></c><c r="C60"><v>3</v></c></row>)"),
         betaRefused(msg::SheetCellTwice, QString("C60"))},
        {"a column style from XFD to past it",
         columns(R"(<col min="16384" max="16390" width="9" style="1"/>)"),
         betaRefused(msg::SheetColumnsNotColumns)},
        {"columns from E back to C", columns(R"(<col min="5" max="3" width="9" style="1"/>)"),
         betaRefused(msg::SheetColumnsNotColumns)},
        {"columns described twice",
         columns(R"(<col min="1" max="5" width="9"/></cols><cols><col min="3" max="4" style="1"/>)"),
         betaRefused(msg::SheetColumnTwice, QString("C"))},
        {"a packed size of 3 GB in a part copied",
         [&] { changeBytes(path, [&](std::string& p) { claimGigabytes(p, theme); }); }, damaged(theme)},
        {"packed sizes of 3 GB in three parts",
         [&] {
             changeBytes(path, [&](std::string& p) {
                 for (const std::string& part :
                      {theme, std::string("docProps/app.xml"), std::string("xl/styles.xml")})
                     claimGigabytes(p, part);
             });
         },
         damaged(theme)},
        {"a packed size of 3 GB in a part read",
         [&] { changeBytes(path, [&](std::string& p) { claimGigabytes(p, strings); }); }, damaged(strings)},
        // libzip's own words for what it cannot find in bytes held in memory: "No such file",
        // "Invalid argument", the latter also where the save copied the part.
        {"a directory record's zip64 field marked as another",
         [&] { zip64FieldChanged(path, theme, 1, 0x56); },
         notWorkbook(QString("its zip directory is damaged"))},
        {"a local header past the end of the file, of a part copied",
         [&] { zip64FieldChanged(path, theme, 23, char(0xd2)); }, damaged(theme)},
        {"a local header past the end of the file, of a part read",
         [&] { zip64FieldChanged(path, strings, 23, char(0xd2)); }, damaged(strings)},
        {"30 MB of tiny elements in the workbook part",
         [&] {
             changePart(path, "xl/workbook.xml",
                        [](const std::string& t) { return afterRootTag(t, tinyElements()); });
         },
         tooLarge(QString(msg::PartTooLarge).arg(QString("xl/workbook.xml")))},
        {"30 MB of tiny elements in the workbook's relationships",
         [&] {
             changePart(path, rels, [](const std::string& t) { return afterRootTag(t, tinyElements()); });
         },
         tooLarge(QString(msg::PartTooLarge).arg(QString::fromStdString(rels)))},
        {"30 MB of tiny elements in the package's relationships",
         [&] {
             changePart(path, "_rels/.rels",
                        [](const std::string& t) { return afterRootTag(t, tinyElements()); });
         },
         tooLarge(QString(msg::PartTooLarge).arg(QString("_rels/.rels")))},
        {"a part copied whose deflate stream lacks its final block",
         [&] { withoutFinalBlock(theme, false); },
         {}},
        {"the same, read through libzip", [&] { withoutFinalBlock(theme, true); }, {}},
        {"a sheet read whose deflate stream lacks its final block",
         [&] { withoutFinalBlock("xl/worksheets/sheet3.xml", false); },
         {}},
    };
    const QByteArray original = readAll(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, original);
        c.make();
        const QByteArray before = readAll(path);
        const auto parts = c.refused.isEmpty() ? entries(path) : std::map<std::string, std::string>();
        QString told;
        std::string stage = "opening";
        try {
            const AddressSpaceLimit limit(1024);
            XlsxPatcher book(path);
            stage = "reading";
            for (int s = 1; s <= book.sheetCount(); ++s)
                EXPECT_EQ(book.sheet(s).text(3, 1), QString("C.2"));
            stage = "writing";
            book.findSheet(QString("Beta"))->writeText(5, 3, QString("Beta Blasters"));
            stage = "saving";
            EXPECT_TRUE(book.save());
        } catch (const UpdateRefused& e) {
            told = e.description();
        }
        EXPECT_EQ(told.toStdString(), c.refused.toStdString());
        // A sheet read is refused by its reading, never by a write the reading let in: the
        // update's writes come inside its fill, whose errors are told as the program's own.
        EXPECT_NE(stage, "writing");
        EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(readAll(path), before);
            continue;
        }
        EXPECT_EQ(XlsxPatcher(path).findSheet(QString("Beta"))->text(5, 3), QString("Beta Blasters"));
        for (const auto& [name, data] : entries(path))
            if (name != beta && name != "xl/workbook.xml") {
                EXPECT_EQ(data, parts.at(name)) << name;
            }
    }
}

// --- what the XML of the parts holds ------------------------------------------------------------

namespace {

using fixtures::utf16;

const std::string Utf8Declared = R"(encoding="UTF-8")";

// A part written in UTF-16 and declared so.
std::string declaredUtf16(const std::string& part, bool little) {
    std::string out = part;
    const std::size_t at = out.find(Utf8Declared);
    if (at == std::string::npos || at > out.find('>'))
        throw std::runtime_error("no declaration of UTF-8");
    return utf16(out.replace(at, Utf8Declared.size(), R"(encoding="UTF-16")"), little);
}

// A shape of XML that is not well-formed, made in a part, and what the check says of it.
struct IllFormed {
    const char* name;
    std::function<std::string(const std::string&)> make;
    std::function<QString(const std::string&)> why;
};

// The text put on a line of its own just before the part's last end tag; the reader finds its
// fault at the column given of that line.
IllFormed onItsOwnLine(const char* name, const std::string& text, const char* words, int column) {
    const auto where = [](const std::string& part) { return part.rfind("</"); };
    return {name, [=](const std::string& part) { return std::string(part).insert(where(part), "\n" + text); },
            [=](const std::string& part) {
                return expatAt(words, endOf(part.substr(0, where(part))).first + 1, column);
            }};
}

std::vector<IllFormed> illFormedShapes() {
    return {
        // Saved as IF(C21&amp;t;"",C21,"") with the success box.
        onItsOwnLine("an undefined entity in a formula", R"(<x><f>IF(C21&t;"",C21,"")</f></x>)",
                     "undefined entity", 13),
        onItsOwnLine("an undefined entity in an attribute", R"(<x a="&t;"/>)", "undefined entity", 1),
        onItsOwnLine("< in an attribute", R"(<x a="<"/>)", "not well-formed (invalid token)", 7),
        onItsOwnLine("an attribute written twice", R"(<x a="1" a="2"/>)", "duplicate attribute", 10),
        onItsOwnLine("a prefix never declared", "<p:x/>", "unbound prefix", 1),
        onItsOwnLine("an overlong UTF-8 sequence", "<x>\xc0\xaf</x>", "not well-formed (invalid token)", 4),
        onItsOwnLine("a surrogate in UTF-8", "<x>\xed\xa0\x80</x>", "not well-formed (invalid token)", 4),
        onItsOwnLine("a byte that begins no UTF-8 sequence", "<x>\xff</x>", "not well-formed (invalid token)",
                     4),
        onItsOwnLine("a mismatched end tag", "<x><y></x></y>", "mismatched tag", 9),
        {"the root left open", [](const std::string& part) { return part.substr(0, part.rfind("</")); },
         [](const std::string& part) {
             const auto [line, column] = endOf(part.substr(0, part.rfind("</")));
             return expatAt("no element found", line, column);
         }},
        {"a second root", [](const std::string& part) { return part + "\n<again/>"; },
         [](const std::string& part) {
             return expatAt("junk after document element", endOf(part).first + 1, 1);
         }},
        {"a document type",
         [](const std::string& part) {
             return std::string(part).insert(part.find("?>") + 2, "<!DOCTYPE x>");
         },
         [](const std::string&) { return QString(msg::XmlDocumentType); }},
        {"UTF-16 with its mark, declared UTF-8", [](const std::string& part) { return utf16(part, true); },
         [](const std::string&) {
             return QString(msg::XmlDeclaresAnother).arg(QString("UTF-8"), QString("UTF-16"));
         }},
        // What the update saved of a UTF-16 part.
        {"UTF-8 declared UTF-16",
         [](const std::string& part) {
             return std::string(part).replace(part.find(Utf8Declared), Utf8Declared.size(),
                                              R"(encoding="UTF-16")");
         },
         [](const std::string&) {
             return QString(msg::XmlDeclaresAnother).arg(QString("UTF-16"), QString("UTF-8"));
         }},
        // Copied as it was, and refused as not XML where read, until both read it alike.
        {"UTF-16 with neither mark nor declaration",
         [](const std::string& part) { return utf16(part.substr(part.find("?>") + 2), true, false); },
         [](const std::string&) { return QString(msg::XmlUnmarkedUtf16); }},
        {"a declaration of a version XML has not",
         [](const std::string& part) {
             return std::string(part).replace(part.find(R"(version="1.0")"), 13, R"(version="1.p")");
         },
         [](const std::string&) { return QString(msg::XmlUnknownVersion).arg(QString("1.p")); }},
    };
}

} // namespace

// A part that is not well-formed XML is damage, whatever the update does with it: the book is
// refused naming it (a sheet by its name, any other part by its own), and stays as it was byte
// for byte, nothing left beside it. pugixml took each shape for XML: the update saved the sheets
// it wrote with their text changed, and copied the parts it did not, with the success box (88 of
// 526 books with their other parts changed were saved so). Every shape in the sheet the update
// writes; in every other part one or two, each part met as the update meets it: on opening (the
// workbook and both relationships), read (the first sheet, the shared strings) or copied (the
// rest, a sheet not read among them).
TEST_F(Patcher, APartThatIsNotWellFormedIsRefusedNamingIt) {
    const std::vector<IllFormed> shapes = illFormedShapes();
    const auto shape = [&](const char* name) {
        for (const IllFormed& s : shapes)
            if (std::string_view(s.name) == name)
                return s;
        throw std::runtime_error(std::string("no shape ") + name);
    };
    struct Case {
        std::string part;
        QString named; // the sheet's name, else the part is named by its own
        IllFormed shape;
    };
    std::vector<Case> cases;
    for (const IllFormed& s : shapes)
        cases.push_back({"xl/worksheets/sheet2.xml", QString("Beta"), s});
    const std::pair<const char*, const char*> others[] = {
        {"xl/worksheets/sheet1.xml", "an undefined entity in a formula"},
        {"xl/worksheets/sheet1.xml", "UTF-8 declared UTF-16"},
        {"xl/workbook.xml", "an attribute written twice"},
        {"xl/workbook.xml", "UTF-16 with its mark, declared UTF-8"},
        {"_rels/.rels", "< in an attribute"},
        {"xl/_rels/workbook.xml.rels", "a prefix never declared"},
        {"xl/sharedStrings.xml", "an undefined entity in an attribute"},
        {"xl/sharedStrings.xml", "an overlong UTF-8 sequence"},
        {"xl/worksheets/sheet3.xml", "an undefined entity in a formula"},
        {"xl/styles.xml", "an attribute written twice"},
        {"xl/theme/theme1.xml", "a surrogate in UTF-8"},
        {"[Content_Types].xml", "a second root"},
        {"docProps/core.xml", "a mismatched end tag"},
        {"docProps/app.xml", "UTF-8 declared UTF-16"},
        {"docProps/app.xml", "UTF-16 with neither mark nor declaration"},
        {"xl/worksheets/sheet3.xml", "UTF-16 with neither mark nor declaration"},
        {"[Content_Types].xml", "UTF-16 with neither mark nor declaration"},
        {"xl/styles.xml", "a declaration of a version XML has not"},
        {"_rels/.rels", "a declaration of a version XML has not"},
    };
    for (const auto& [part, name] : others)
        cases.push_back({part, part == std::string("xl/worksheets/sheet1.xml") ? QString("Alpha") : QString(),
                         shape(name)});
    const QByteArray original = readAll(path);
    const auto parts = entries(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part + ": " + c.shape.name);
        writeAll(path, original);
        changePart(path, c.part, c.shape.make);
        const QByteArray before = readAll(path);
        const QString why = c.shape.why(parts.at(c.part));
        const QString reason = c.named.isEmpty()
                                   ? QString(msg::PartNotXml).arg(QString::fromStdString(c.part), why)
                                   : QString(msg::SheetNotXml).arg(c.named, why);
        QString told;
        try {
            // As the update goes: the kind read from the first sheet, a team's sheet written.
            XlsxPatcher book(path);
            EXPECT_EQ(book.sheet(1).text(3, 1), QString("C.2"));
            book.findSheet(QString("Beta"))->writeText(5, 3, QString("Beta Blasters"));
            book.save();
        } catch (const UpdateRefused& e) {
            told = e.description();
        }
        EXPECT_EQ(told.toStdString(), QString(msg::UpdateNotWorkbook).arg(path, reason).toStdString());
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
    }
}

// A package read through libzip (here a zip64 one) has the parts it copies checked alike: their
// packed bytes are taken from libzip and checked beside the update's work.
TEST_F(Patcher, APartCopiedFromAPackageReadThroughLibzipIsCheckedAlike) {
    const IllFormed twice = illFormedShapes()[3];
    ASSERT_EQ(std::string(twice.name), "an attribute written twice");
    const std::string styles = entries(path).at("xl/styles.xml");
    changePart(path, "xl/styles.xml", twice.make);
    writeAll(path, QByteArray::fromStdString(handzip::bytesOf(handzip::entriesOf(path), true)));
    const QByteArray before = readAll(path);
    QString told;
    try {
        XlsxPatcher book(path);
        book.findSheet(QString("Beta"))->writeText(5, 3, QString("Beta Blasters"));
        book.save();
    } catch (const UpdateRefused& e) {
        told = e.description();
    }
    EXPECT_EQ(told.toStdString(),
              QString(msg::UpdateNotWorkbook)
                  .arg(path, QString(msg::PartNotXml).arg(QString("xl/styles.xml"), twice.why(styles)))
                  .toStdString());
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QString("book.xlsx")});
}

namespace {

// The book at path with every XML part written in UTF-16 and declared so, and its workbook part
// not yet asking to be recalculated on opening (as LibreOffice saves it), so the update writes it.
void writtenInUtf16(const QString& path, bool little) {
    std::vector<handzip::Entry> parts = handzip::entriesOf(path);
    for (handzip::Entry& e : parts) {
        if (e.name == "xl/workbook.xml") {
            const std::string recalc = R"( fullCalcOnLoad="1")";
            e.data.erase(e.data.find(recalc), recalc.size());
        }
        if (package::isXmlPart(e.name))
            e.data = declaredUtf16(e.data, little);
    }
    writeAll(path, QByteArray::fromStdString(handzip::bytesOf(parts)));
}

const QString Written = QString::fromUtf8("Zo\xc3\xab \xf0\x9f\x90\x95 \xe6\x97\xa5");

// Updates a book as the update does: Beta's name, race and opponent written.
void updateBeta(const QString& path) {
    XlsxPatcher book(path);
    for (int s = 1; s <= book.sheetCount(); ++s)
        EXPECT_EQ(book.sheet(s).text(3, 1), QString("C.2"));
    PatchedSheet& beta = *book.findSheet(QString("Beta"));
    EXPECT_EQ(beta.text(5, 3), QString("Beta"));
    EXPECT_EQ(beta.text(22, 9), QString("21.5"));
    beta.writeText(5, 3, Written);
    beta.writeNumber(22, 3, 9);
    beta.writeText(22, 6, QString("New opp"));
    EXPECT_TRUE(book.save());
}

} // namespace

// A book whose parts are written in UTF-16 (of either byte order, with its mark) is read as it
// is and updated: the parts the update writes are written in UTF-8 and declared so, the others
// copied as they were, and the book reads back with what was written. The update wrote UTF-8
// under the part's declaration of UTF-16: a book LibreOffice could not load, the success box
// shown.
TEST_F(Patcher, AUtf16BookIsUpdatedAndItsPartsSayWhatTheyAreWrittenIn) {
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "UTF-16LE" : "UTF-16BE");
        makeBook(path);
        writtenInUtf16(path, little);
        const auto before = entries(path);
        updateBeta(path);
        const auto after = entries(path);
        ASSERT_EQ(after.size(), before.size());
        const std::set<std::string> written{"xl/worksheets/sheet2.xml", "xl/workbook.xml"};
        for (const auto& [name, data] : after) {
            SCOPED_TRACE(name);
            if (!written.count(name)) {
                EXPECT_EQ(data, before.at(name));
                continue;
            }
            // UTF-8, well-formed and declared so, without a mark.
            EXPECT_TRUE(data.starts_with(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
            EXPECT_EQ(package::wellFormedUtf8(data), data);
        }
        XlsxPatcher again(path);
        PatchedSheet& beta = *again.findSheet(QString("Beta"));
        EXPECT_EQ(beta.text(5, 3), Written);
        EXPECT_EQ(beta.text(23, 3), QString("9")); // the carry-down's result follows
        EXPECT_EQ(beta.text(23, 6), QString("New opp"));
        EXPECT_EQ(beta.text(22, 9), QString("21.5")); // a typed time stays
        EXPECT_EQ(again.findSheet(QString("Gamma"))->text(5, 3), QString("Gamma"));
        XlsxFile file(path);
        EXPECT_STREQ(file.workbookXml().child("workbook").child("calcPr").attribute("fullCalcOnLoad").value(),
                     "1");
    }
}

// LibreOffice opens a UTF-16 book the update saved, and shows what it wrote, the formulas
// reading it recalculated or as stored.
TEST_F(Patcher, AUtf16BookUpdatedOpensInLibreOffice) {
    if (!haveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    writtenInUtf16(path, true);
    updateBeta(path);
    const LibreOfficeViews views = libreOfficeViews(path);
    for (const SheetRows* sheets : {&views.recalculated, &views.asStored}) {
        EXPECT_EQ(shownAt(*sheets, QString("Beta"), QString("C5")), Written);
        EXPECT_EQ(shownAt(*sheets, QString("Beta"), QString("C23")), QString("9"));
        EXPECT_EQ(shownAt(*sheets, QString("Beta"), QString("F24")), QString("New opp"));
        EXPECT_EQ(shownAt(*sheets, QString("Beta"), QString("I22")), QString("21.500"));
        EXPECT_EQ(shownAt(*sheets, QString("Alpha"), QString("A3")), QString("C.2"));
        EXPECT_EQ(shownAt(*sheets, QString("Gamma"), QString("C5")), QString("Gamma"));
    }
}
