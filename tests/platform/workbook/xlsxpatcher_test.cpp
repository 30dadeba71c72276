#include "XlsxReader.h"
#include "platform/AppError.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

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
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        throw std::runtime_error("not a zip: " + path.toStdString());
    std::map<std::string, std::string> out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_discard(z);
    return out;
}

// A package made of the given entries, as another program might write it.
void writePackage(const QString& path, const std::map<std::string, std::string>& parts) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw std::runtime_error("cannot make " + path.toStdString());
    for (const auto& [name, data] : parts) {
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add " + name);
    }
    if (zip_close(z) != 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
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
        writePackage(
            path,
            {{"[Content_Types].xml",
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
             {"_rels/.rels",
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
             {"xl/workbook.xml",
              R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
             {"xl/_rels/workbook.xml.rels",
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
             {"xl/worksheets/sheet1.xml",
              R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/><sheetProtection algorithmName="SHA-512" hashValue=")" +
                  c.hash + R"(" saltValue=")" + salt.toBase64().toStdString() +
                  R"(" spinCount="1000" sheet="1"/></worksheet>)"}});
        XlsxPatcher book(path);
        EXPECT_EQ(book.sheet(1).passwordIs(QString("hxw")), c.ours);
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
             writePackage(
                 zipPath,
                 {{"_rels/.rels",
                   R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.bin"/></Relationships>)"},
                  {"xl/workbook.bin", "binary"}});
             return zipPath;
         },
         "binary (.xlsb)"},
        {"ods",
         [&] {
             writePackage(zipPath, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                    {"content.xml", "<office:document-content/>"}});
             return zipPath;
         },
         "OpenDocument (.ods)"},
        {"other zip",
         [&] {
             writePackage(zipPath, {{"readme.txt", "hello"}});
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
    // Prefixed elements, shared strings with rich text, booleans, rows and cells without their
    // reference, shared formulas, and a zero-height default with row 68 absent.
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("variants.xlsx"));
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    writePackage(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
         {"_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/></Relationships>)"},
         {"xl/workbook.xml",
          R"(<x:workbook xmlns:x=")" + ns +
              R"(" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets><x:sheet name="Team One" sheetId="1" rel:id="R7"/></x:sheets><x:calcPr calcId="1"/></x:workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="R7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/s1.xml"/><Relationship Id="R8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)"},
         {"xl/strings.xml",
          R"(<x:sst xmlns:x=")" + ns +
              R"("><x:si><x:t>C.2</x:t></x:si><x:si><x:r><x:t>Rich </x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>Text</x:t></x:r><x:rPh><x:t>ignored</x:t></x:rPh></x:si></x:sst>)"},
         {"xl/worksheets/s1.xml",
          R"(<x:worksheet xmlns:x=")" + ns +
              R"("><x:sheetFormatPr defaultRowHeight="15" zeroHeight="1"/><x:cols><x:col min="2" max="2" width="9" style="3"/></x:cols><x:sheetData>)"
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
    EXPECT_NE(parts.at("xl/workbook.xml").find(R"(<x:calcPr calcId="1" fullCalcOnLoad="1")"),
              std::string::npos);
    EXPECT_EQ(parts.at("xl/strings.xml").find("new"), std::string::npos); // shared strings untouched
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
