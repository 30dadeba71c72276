#include "AppSession.h"
#include "EventRows.h"
#include "FullDisk.h"
#include "HandMadeZip.h"
#include "TestProgramFolder.h"
#include "TextBytes.h"
#include "XlsxReader.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/ListCombo.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/XmlCheck.h"
#include "timesheets/ColorCard.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/frmCreateSheets.h"
#include "timesheets/frmProgress.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

using namespace Qt::Literals::StringLiterals;
using dialogs::Answer;
using handzip::hugeSheet;
using handzip::replacePart;
namespace omsg = official::msg;

namespace {

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

bool writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// What a folder holds, each file with its bytes, time and mode: a run that fails must leave it so.
struct Snapshot {
    struct File {
        QByteArray bytes;
        QDateTime modified;
        mode_t mode = 0;
        bool operator==(const File&) const = default;
    };
    std::map<QString, File> files;
    bool operator==(const Snapshot&) const = default;

    static Snapshot of(const QString& dir) {
        Snapshot s;
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
            struct stat st {};
            ::stat(QFile::encodeName(f.absoluteFilePath()).constData(), &st);
            s.files[f.fileName()] = {fileBytes(f.absoluteFilePath()), f.lastModified(),
                                     mode_t(st.st_mode & 07777)};
        }
        return s;
    }
    QStringList names() const {
        QStringList out;
        for (const auto& [name, file] : files)
            out << name;
        return out;
    }
};

const QString Event = u"7001"_s;
constexpr long long SpinCount = 2000000000;

// The sheet's XML with text put in just before the first "at" (or in its place when replace).
std::string withBefore(const std::string& sheet, const std::string& at, const std::string& text,
                       bool replace = false) {
    const std::size_t i = sheet.find(at);
    if (i == std::string::npos)
        throw std::runtime_error("no " + at + " in the sheet");
    std::string out = sheet;
    out.replace(i, replace ? at.size() : 0, text);
    return out;
}

// The part's XML with text put on a line of its own just after its root's opening tag: the
// program's parts hold their declaration on line 1 and their root's opening tag on line 2, so
// the text lies on line 3, from column 1.
std::string afterRootTag(const std::string& part, const std::string& text) {
    const std::size_t root = part.find('<', part.find("?>"));
    return std::string(part).insert(part.find('>', root) + 1, "\n" + text);
}

// The part cut short just after its root's opening tag and the <sheetData> on line 3 under it.
std::string cutShort(const std::string& part) {
    const std::size_t root = part.find('<', part.find("?>"));
    return part.substr(0, part.find('>', root) + 1) + "\n<sheetData>";
}

using fixtures::utf16;

const std::string DeclaredUtf8 = R"(encoding="UTF-8")";
const std::string DeclaredUtf16 = R"(encoding="UTF-16")";

// The sheet part of a book.
std::string partOf(const QString& path, const std::string& name) {
    for (const auto& [entry, data, claimed] : handzip::entriesOf(path))
        if (entry == name)
            return data;
    throw std::runtime_error("no " + name + " in the book");
}

} // namespace

// Hostile and unlucky files through the update and creation windows: each gets its message, the
// program runs on (the next run succeeds), and the files stay as they were.
class HostileBooksTest : public QObject, FormSession {
    Q_OBJECT

    QTemporaryDir out;
    QString path;

    void makeBook(const QString& kind = u"C.2"_s) {
        workbook::Workbook book;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            workbook::Sheet& sh = book.addSheet(QString::fromUtf8(name));
            sh.writeText(3, 1, kind);
            sh.writeNumber(22, 9, 20.25); // a typed time
        }
        workbook::saveXlsx(book, path);
    }

    // A text of 2,000,000 characters added to the book's shared strings, and the rows of a sheet
    // that search it with 2,000 formulas, the last of which finds what they look for.
    std::string searchedText() {
        const std::string stringsPart = "xl/sharedStrings.xml";
        const std::string strings = partOf(path, stringsPart);
        std::size_t index = 0;
        for (std::size_t at = strings.find("<si>"); at != std::string::npos;
             at = strings.find("<si>", at + 1))
            ++index;
        replacePart(path, stringsPart,
                    withBefore(strings, "</sst>", "<si><t>" + std::string(1999998, 'a') + "zz</t></si>"));
        std::string rows =
            R"(<row r="300"><c r="BF300" t="s"><v>)" + std::to_string(index) + "</v></c></row>";
        for (int r = 1000; r < 3000; ++r)
            rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"BG" + std::to_string(r) +
                    "\"><f>FIND(\"zz\",BF300)</f><v>0</v></c></row>";
        return rows;
    }

    // The update of every team of Regular 1, from the window's own controls.
    void runUpdate(frmUpdateTS* form) {
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        const auto items = form->lstDivs->findItems(u"Regular 1"_s, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        QTest::mouseClick(form->lstDivs->viewport(), Qt::LeftButton, {},
                          form->lstDivs->visualItemRect(items.first()).center());
        form->lstTeams->setFocus();
        QTest::mouseClick(form->lstTeams->viewport(), Qt::LeftButton, {},
                          form->lstTeams->visualItemRect(form->lstTeams->item(0)).center());
        form->lstTeams->selectAll();
        form->txtFileName->setText(path);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
    }

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), Event, QDate::currentDate().addDays(10));
        master().execute(u"INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES (?, 1, 0, 0)"_s,
                         {Event});
        for (const char* team : {"Alpha", "Beta", "Gamma"})
            fixtures::addTeam(master(), Event, QString::fromUtf8(team), 0, 20, 1);
        path = out.filePath(u"sheets.xlsx"_s);
        for (const QString& f : QDir(out.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::setPermissions(out.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(out.filePath(f));
        }
    }
    void cleanup() {
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"\n"_s)));
    }

    void updateRefusesWhatItCannotTake_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");
        const QString reasonHuge =
            QString(workbook::msg::PartExpandsTooFar).arg(u"xl/worksheets/sheet1.xml"_s).arg(32);
        const QString path = out.filePath(u"sheets.xlsx"_s); // the rows are made before init
        QTest::newRow("zip bomb") << u"bomb"_s
                                  << QString(workbook::msg::UpdateNotWorkbook).arg(path, reasonHuge);
        QTest::newRow("huge sheet") << u"huge"_s
                                    << QString(workbook::msg::UpdateNotWorkbook).arg(path, reasonHuge);
        const auto notXml = [&path](const QString& sheet, const QString& why) {
            return QString(workbook::msg::UpdateNotWorkbook)
                .arg(path, QString(workbook::msg::SheetNotXml).arg(sheet, why));
        };
        const auto at = [](const QString& words, int line, int column) {
            return QString(workbook::msg::XmlFaultAt).arg(words).arg(line).arg(column);
        };
        QTest::newRow("first sheet cut short")
            << u"cut1"_s << notXml(u"Alpha"_s, at(u"no element found"_s, 3, 12));
        QTest::newRow("updated sheet cut short")
            << u"cut2"_s << notXml(u"Beta"_s, at(u"no element found"_s, 3, 12));
        // XML pugixml took for XML: the sheet was saved with its text changed (IF(C21&amp;t;...)
        // and the styles copied as they were, with the success box; a sheet in UTF-8 declared
        // UTF-16 (as the update saved a UTF-16 one) was saved so again.
        QTest::newRow("undefined entity in a formula of a sheet updated")
            << u"entity"_s << notXml(u"Beta"_s, at(u"undefined entity"_s, 3, 13));
        QTest::newRow("sheet in UTF-8 declared UTF-16")
            << u"declared16"_s
            << notXml(u"Beta"_s, QString(workbook::msg::XmlDeclaresAnother).arg(u"UTF-16"_s, u"UTF-8"_s));
        QTest::newRow("attribute written twice in the styles")
            << u"stylesTwice"_s
            << QString(workbook::msg::UpdateNotWorkbook)
                   .arg(path, QString(workbook::msg::PartNotXml)
                                  .arg(u"xl/styles.xml"_s, at(u"duplicate attribute"_s, 3, 10)));
        QTest::newRow("read-only")
            << u"readonly"_s << QString(workbook::msg::UpdateReadOnly).arg(path, u"the file is read-only"_s);
        QTest::newRow("full disk") << u"full"_s
                                   << QString(workbook::msg::UpdateSaveFailed).arg(path, systemReason(EFBIG));
        // Two billion rounds of hashing would keep the update busy for minutes.
        // One bit flipped in the packed data of a part the update copies as it lies.
        QTest::newRow("damaged theme")
            << u"theme"_s << QString(workbook::msg::UpdatePartDamaged).arg(path, u"xl/theme/theme1.xml"_s);
        // 6,000,000 shared strings took 800 MB.
        QTest::newRow("shared strings of 6,000,000 entries")
            << u"strings"_s
            << QString(workbook::msg::UpdateTooLarge)
                   .arg(path, QString(workbook::msg::SharedStringsTooLarge));
        // Two sheets in one part: the writes to one of them were lost, with the success box.
        QTest::newRow("two sheets in one part")
            << u"onepart"_s
            << QString(workbook::msg::UpdateNotWorkbook)
                   .arg(path, QString(workbook::msg::SheetsShareAPart).arg(u"Beta"_s, u"Gamma"_s));
        // One flipped byte making the theme's packed size 3 GB: the check allocated all of it.
        QTest::newRow("packed size of 3 GB")
            << u"gigabytes"_s
            << QString(workbook::msg::UpdatePartDamaged).arg(path, u"xl/theme/theme1.xml"_s);
        // 30 MB of tiny elements in the workbook part took 860 MB, and the book was saved.
        QTest::newRow("tiny elements in the workbook part")
            << u"tiny"_s
            << QString(workbook::msg::UpdateTooLarge)
                   .arg(path, QString(workbook::msg::PartTooLarge).arg(u"xl/workbook.xml"_s));
        // A cell XFE60 after AG60 of a sheet the update writes was taken for AH60, and saved there
        // with the success box; a row numbered with twenty digits was taken for row 2,147,483,647,
        // its cell saved as A2147483647.
        QTest::newRow("cell past column XFD carrying its reference")
            << u"pastXFD"_s
            << QString(workbook::msg::UpdateNotWorkbook)
                   .arg(path, QString(workbook::msg::SheetPastItsEnd).arg(u"Beta"_s));
        QTest::newRow("row numbered with twenty digits")
            << u"digits"_s
            << QString(workbook::msg::UpdateNotWorkbook)
                   .arg(path, QString(workbook::msg::SheetPastItsEnd).arg(u"Beta"_s));
        // "MWLQKWW3" is column 2^32 + 1: counted in 32 bits it wraps round to A3, which says the
        // sheets are official; taken for the next cell, it was saved as B3.
        QTest::newRow("reference too long for the sheet")
            << u"longref"_s
            << QString(workbook::msg::UpdateNotWorkbook)
                   .arg(path, QString(workbook::msg::SheetPastItsEnd).arg(u"Alpha"_s));
        // Rows and columns the walk let in. A row written twice, with a cell the fill adds in it,
        // failed that write inside the fill: the unexpected-error box, then "cancelled". Rows out
        // of order were saved as they came with the success box; a row without its number
        // between rows 7 and 8 was taken for row 8 and saved as a second row 8. A column style
        // from XFD to past it was checked only by the sheet's first write, inside the fill.
        const auto beta = [&path](const QString& why) {
            return QString(workbook::msg::UpdateNotWorkbook).arg(path, why);
        };
        QTest::newRow("row written twice")
            << u"rowTwice"_s << beta(QString(workbook::msg::SheetRowTwice).arg(u"Beta"_s).arg(7));
        QTest::newRow("rows out of order")
            << u"rowOrder"_s
            << beta(QString(workbook::msg::SheetRowsOutOfOrder).arg(u"Beta"_s).arg(9).arg(22));
        QTest::newRow("row without its number between rows 7 and 8")
            << u"rowUnnumbered"_s << beta(QString(workbook::msg::SheetRowTwice).arg(u"Beta"_s).arg(8));
        QTest::newRow("column style from XFD to past it")
            << u"colsPastXFD"_s << beta(QString(workbook::msg::SheetColumnsNotColumns).arg(u"Beta"_s));
        QTest::newRow("sheet protection of two billion rounds")
            << u"spin"_s
            << QString(workbook::msg::UpdateNotWorkbook)
                   .arg(path, QString(workbook::msg::SpinCountTooHigh).arg(u"Alpha"_s).arg(SpinCount));
    }
    void updateRefusesWhatItCannotTake() {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        makeBook(kind == u"spin"_s ? u"Judge"_s : u"C.2"_s);
        const bool beta = kind == u"cut2"_s || kind == u"pastXFD"_s || kind == u"digits"_s ||
                          kind.startsWith(u"row"_s) || kind == u"colsPastXFD"_s || kind == u"entity"_s ||
                          kind == u"declared16"_s;
        const std::string sheet =
            partOf(path, beta ? "xl/worksheets/sheet2.xml" : "xl/worksheets/sheet1.xml");
        if (kind == u"bomb"_s)
            replacePart(path, "xl/worksheets/sheet1.xml", hugeSheet(), 2000);
        if (kind == u"huge"_s)
            replacePart(path, "xl/worksheets/sheet1.xml", hugeSheet(), std::nullopt);
        if (kind.startsWith(u"cut"_s))
            replacePart(path, kind == u"cut2"_s ? "xl/worksheets/sheet2.xml" : "xl/worksheets/sheet1.xml",
                        cutShort(sheet), std::nullopt);
        if (kind == u"entity"_s)
            replacePart(path, "xl/worksheets/sheet2.xml",
                        afterRootTag(sheet, R"(<x><f>IF(C21&t;"",C21,"")</f></x>)"));
        if (kind == u"declared16"_s)
            replacePart(path, "xl/worksheets/sheet2.xml",
                        withBefore(sheet, DeclaredUtf8, DeclaredUtf16, true));
        if (kind == u"stylesTwice"_s)
            replacePart(path, "xl/styles.xml",
                        afterRootTag(partOf(path, "xl/styles.xml"), R"(<x a="1" a="2"/>)"));
        if (kind == u"theme"_s)
            handzip::flipBit(path, "xl/theme/theme1.xml");
        if (kind == u"pastXFD"_s)
            replacePart(path, "xl/worksheets/sheet2.xml",
                        withBefore(sheet, "</sheetData>",
                                   R"(<row r="60"><c r="AG60"><v>1</v></c><c r="XFE60" t="inlineStr">)"
                                   R"(<is><t>forged</t></is></c></row>)"));
        if (kind == u"digits"_s)
            replacePart(
                path, "xl/worksheets/sheet2.xml",
                withBefore(sheet, "</sheetData>", R"(<row r="12345678901234567890"><c><v>1</v></c></row>)"));
        // Beta holds rows 3 and 22; the fill writes C7, the team's name.
        const auto rowsBefore22 = [&](const std::string& rows) {
            replacePart(path, "xl/worksheets/sheet2.xml", withBefore(sheet, "<row r=\"22\"", rows));
        };
        if (kind == u"rowTwice"_s)
            rowsBefore22(R"(<row r="7"><c r="D7"><v>1</v></c></row><row r="7"><c r="A7"><v>2</v></c></row>)");
        if (kind == u"rowOrder"_s)
            replacePart(path, "xl/worksheets/sheet2.xml",
                        withBefore(sheet, "</sheetData>", R"(<row r="9"><c r="A9"><v>1</v></c></row>)"));
        if (kind == u"rowUnnumbered"_s)
            rowsBefore22(R"(<row r="7"><c r="A7"><v>7</v></c></row><row><c><v>99</v></c></row>)"
                         R"(<row r="8"><c r="A8"><v>8</v></c></row>)");
        if (kind == u"colsPastXFD"_s)
            replacePart(path, "xl/worksheets/sheet2.xml",
                        withBefore(sheet, "<sheetData",
                                   R"(<cols><col min="16384" max="16390" width="9" style="1"/></cols>)"));
        if (kind == u"longref"_s) {
            const std::size_t row3 = sheet.find("<row r=\"3\"");
            QVERIFY(row3 != std::string::npos);
            std::string changed = sheet;
            changed.insert(sheet.find("</row>", row3),
                           R"(<c r="MWLQKWW3" t="inlineStr"><is><t>Judge</t></is></c>)");
            replacePart(path, "xl/worksheets/sheet1.xml", changed);
        }
        if (kind == u"strings"_s) {
            std::string empty;
            for (int i = 0; i < 6000000; ++i)
                empty += "<si/>";
            replacePart(path, "xl/sharedStrings.xml",
                        withBefore(partOf(path, "xl/sharedStrings.xml"), "</sst>", empty));
        }
        if (kind == u"onepart"_s) {
            std::string rels = partOf(path, "xl/_rels/workbook.xml.rels");
            replacePart(path, "xl/_rels/workbook.xml.rels",
                        rels.replace(rels.find("worksheets/sheet3.xml"), 21, "worksheets/sheet2.xml"));
        }
        if (kind == u"gigabytes"_s) {
            std::string bytes = fileBytes(path).toStdString();
            handzip::setField(bytes, handzip::directoryRecord(bytes, "xl/theme/theme1.xml") + 23, 1, 0xc0);
            QVERIFY(writeAll(path, QByteArray::fromStdString(bytes)));
        }
        if (kind == u"tiny"_s) {
            std::string tiny;
            while (tiny.size() < (30u << 20))
                tiny += "<a/>";
            const std::string book = partOf(path, "xl/workbook.xml");
            replacePart(path, "xl/workbook.xml", withBefore(book, "<bookViews", tiny));
        }
        if (kind == u"readonly"_s)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (kind == u"spin"_s)
            replacePart(path, "xl/worksheets/sheet1.xml",
                        withBefore(sheet, "</sheetData>",
                                   "</sheetData><sheetProtection algorithmName=\"SHA-512\" "
                                   "hashValue=\"bm90IGEgaGFzaA==\" saltValue=\"MDEyMzQ1Njc4OWFiY2RlZg==\" "
                                   "spinCount=\"" +
                                       std::to_string(SpinCount) + "\" sheet=\"1\"/>",
                                   true));
        const Snapshot before = Snapshot::of(out.path());

        QPointer<frmUpdateTS> form = new frmUpdateTS;
        QVERIFY(loadActive(form));
        script->answer(Answer::Ok);
        {
            std::optional<FileSizeLimit> full;
            if (kind == u"full"_s)
                full.emplace(before.files.at(u"sheets.xlsx"_s).bytes.size() / 2);
            runUpdate(form);
        }
        QVERIFY(checkBoxes({box}));
        QCOMPARE(script->shown().first().icon, dialogs::Icon::Critical);
        QVERIFY(Snapshot::of(out.path()) == before);

        // The program runs on: the same window updates a sound book at once.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path);
        makeBook();
        script->clear();
        script->answer(Answer::Ok);
        runUpdate(form);
        QVERIFY(checkBoxes({QString(omsg::UpdatedSuccessfully)}));
        frmUpdateTS* f = form.data();
        deleteForm(f);
    }

    // A book whose parts are written in UTF-16 (as the package format allows) is updated: the
    // parts the update writes are written in UTF-8 and declared so, the others copied as they
    // were. The update wrote UTF-8 under a declaration of UTF-16, which no spreadsheet loads,
    // with the success box.
    void updateTakesABookWrittenInUtf16_data() {
        QTest::addColumn<bool>("little");
        QTest::newRow("UTF-16LE") << true;
        QTest::newRow("UTF-16BE") << false;
    }
    void updateTakesABookWrittenInUtf16() {
        QFETCH(bool, little);
        makeBook();
        std::vector<handzip::Entry> parts = handzip::entriesOf(path);
        for (handzip::Entry& e : parts)
            if (workbook::package::isXmlPart(e.name))
                e.data = utf16(withBefore(e.data, DeclaredUtf8, DeclaredUtf16, true), little);
        QVERIFY(writeAll(path, QByteArray::fromStdString(handzip::bytesOf(parts))));

        QPointer<frmUpdateTS> form = new frmUpdateTS;
        QVERIFY(loadActive(form));
        script->answer(Answer::Ok);
        runUpdate(form);
        QVERIFY(checkBoxes({QString(omsg::UpdatedSuccessfully)}));
        std::map<std::string, std::string> before;
        for (handzip::Entry& e : parts)
            before[e.name] = std::move(e.data);
        int written = 0;
        for (const handzip::Entry& e : handzip::entriesOf(path)) {
            if (e.data == before.at(e.name))
                continue;
            ++written;
            QVERIFY2(e.data.starts_with(R"(<?xml version="1.0" encoding="UTF-8")"), e.name.c_str());
            QCOMPARE(workbook::package::wellFormedUtf8(e.data), e.data);
        }
        QCOMPARE(written, 3); // the three teams' sheets
        workbook::XlsxPatcher book(path);
        for (const char* team : {"Alpha", "Beta", "Gamma"}) {
            workbook::PatchedSheet& sheet = *book.findSheet(QString::fromUtf8(team));
            QCOMPARE(sheet.text(3, 1), u"C.2"_s);
            QCOMPARE(sheet.text(22, 9), u"20.25"_s); // the typed time stays
        }
        frmUpdateTS* f = form.data();
        deleteForm(f);
    }

    // Formulas a damaged or hostile book may hold, past what any time sheet comes near: the update
    // goes through at once and stores them without a result, for the reader to calculate, where
    // it walked billions of cells, overflowed its stack, converted a start that does not fit,
    // searched a text of millions of characters again for every formula, or made, parsed and
    // kept a text of its own for every follower of a shared formula longer than the spreadsheet
    // keeps.
    void updateTakesHostileFormulas_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("noResult"); // cells of Alpha stored without a result
        QTest::newRow("sum of the whole sheet") << u"sum"_s << QStringList{u"XFD1048576"_s};
        QTest::newRow("chain of 60,000 formulas") << u"chain"_s << QStringList{u"Z1000"_s, u"Z1001"_s};
        QTest::newRow("FIND from far past the text") << u"find"_s << QStringList{u"Z999"_s};
        QTest::newRow("2,000 searches of a text of 2,000,000 characters")
            << u"search"_s << QStringList{u"BG2999"_s};
        QTest::newRow("shared formula of 18,000 characters, 500 followers")
            << u"shared"_s << QStringList{u"Z1000"_s, u"Z1001"_s, u"Z1500"_s};
    }
    void updateTakesHostileFormulas() {
        QFETCH(QString, kind);
        QFETCH(QStringList, noResult);
        makeBook();
        const std::string part = "xl/worksheets/sheet1.xml";
        const std::string sheet = partOf(path, part);
        std::string rows;
        if (kind == u"sum"_s)
            rows = R"(<row r="1048576"><c r="XFD1048576"><f>SUM(A1:XFD1048576)</f><v>0</v></c></row>)";
        if (kind == u"find"_s)
            rows = R"(<row r="999"><c r="Z999"><f>FIND("a","abc",1E300)</f><v>0</v></c></row>)";
        if (kind == u"chain"_s) {
            // Each reads the cell below; the last holds a number.
            for (int r = 1000; r < 61000; ++r)
                rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"Z" + std::to_string(r) + "\"><f>Z" +
                        std::to_string(r + 1) + "</f><v>0</v></c></row>";
            rows += R"(<row r="61000"><c r="Z61000"><v>1</v></c></row>)";
        }
        if (kind == u"search"_s)
            rows = searchedText();
        if (kind == u"shared"_s) {
            std::string master = "SUM(A1";
            for (int r = 2; master.size() < 18000; ++r)
                master += ",A" + std::to_string(r);
            master += ")";
            rows = R"(<row r="1000"><c r="Z1000"><f t="shared" ref="Z1000:Z1500" si="0">)" + master +
                   "</f><v>0</v></c></row>";
            for (int r = 1001; r <= 1500; ++r)
                rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"Z" + std::to_string(r) +
                        "\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>";
        }
        replacePart(path, part, withBefore(sheet, "</sheetData>", rows));

        QPointer<frmUpdateTS> form = new frmUpdateTS;
        QVERIFY(loadActive(form));
        script->answer(Answer::Ok);
        runUpdate(form);
        QVERIFY(checkBoxes({QString(omsg::UpdatedSuccessfully)}));
        const XlsxFile file(path);
        QCOMPARE(file.cell(u"Alpha"_s, u"A3"_s).value, u"C.2"_s);
        for (const QString& at : noResult) {
            const XlsxFile::Cell c = file.cell(u"Alpha"_s, at);
            // A shared formula's follower holds no text of its own.
            QVERIFY2(c.exists && (!c.formula.isEmpty() || (kind == u"shared"_s && at != u"Z1000"_s)),
                     qPrintable(at));
            QVERIFY2(c.value.isEmpty(), qPrintable(at + u" holds "_s + c.value));
        }
        if (kind == u"find"_s) {
            // As a host opens it: what is stored is what LibreOffice calculates.
            const LibreOfficeViews views = libreOfficeViews(path);
            QCOMPARE(formulaCellsShownDifferently(file, u"Alpha"_s, views), QStringList());
            QCOMPARE(shownAt(views.asStored, u"Alpha"_s, u"Z999"_s), u"#VALUE!"_s);
        }
        frmUpdateTS* f = form.data();
        deleteForm(f);
    }

    // Cancel pressed while the save recalculates the sheets' formulas (here a sheet whose
    // formulas spend its whole budget) stops the save: the update says it was cancelled and the
    // file is left as it was, to the byte. The save let no window event run, so Cancel did
    // nothing and the book was saved.
    void cancelStopsTheSavesRecalculation() {
        makeBook();
        const std::string rows = searchedText();
        const std::string part = "xl/worksheets/sheet1.xml";
        replacePart(path, part, withBefore(partOf(path, part), "</sheetData>", rows));
        const Snapshot before = Snapshot::of(out.path());

        // Cancel is pressed once the save has asked twice whether to go on: past the first
        // sheet's start, within its recalculation.
        int asked = 0;
        QTimer presser;
        presser.setInterval(0);
        connect(&presser, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<frmProgress*>(w);
                    progress && progress->isVisible() &&
                    progress->lblsheet->text() == QString(omsg::SavingWorkbook) && ++asked == 3)
                    progress->cmdCancel->click();
        });
        presser.start();
        QPointer<frmUpdateTS> form = new frmUpdateTS;
        QVERIFY(loadActive(form));
        script->answer(Answer::Ok);
        runUpdate(form);
        presser.stop();
        QVERIFY(checkBoxes({QString(omsg::UpdateCancelled)}));
        QCOMPARE(script->shown().first().icon, dialogs::Icon::Information);
        QCOMPARE(asked, 3);
        QVERIFY(Snapshot::of(out.path()) == before);
        frmUpdateTS* f = form.data();
        deleteForm(f);
    }

    // A team deleted while the window was open: its sheet is not looked for, and the message
    // says why.
    void aTeamDeletedMeanwhileIsNamed() {
        makeBook();
        QPointer<frmUpdateTS> form = new frmUpdateTS;
        QVERIFY(loadActive(form));
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        const auto items = form->lstDivs->findItems(u"Regular 1"_s, Qt::MatchExactly);
        QTest::mouseClick(form->lstDivs->viewport(), Qt::LeftButton, {},
                          form->lstDivs->visualItemRect(items.first()).center());
        form->lstTeams->selectAll();
        form->txtFileName->setText(path);
        master().execute(u"DELETE FROM Teams WHERE eventnum = ? AND teamname = 'Beta'"_s, {Event});
        script->answer(Answer::Ok).answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        QVERIFY(checkBoxes({QString(omsg::TeamGone).arg(u"Beta"_s), QString(omsg::SomeTeamsMissing)}));
        frmUpdateTS* f = form.data();
        deleteForm(f);
    }

    // The creation run: a short name holding a control character is a sheet error naming it (the
    // run stops, nothing is written); a disk that fills up and a read-only book in the way are
    // told with their reason, and nothing is left cut or replaced.
    void creationTellsWhatItCannotWrite_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("control character in a short name") << u"control"_s;
        QTest::newRow("full disk") << u"full"_s;
        QTest::newRow("read-only book in the way") << u"readonly"_s;
    }
    void creationTellsWhatItCannotWrite() {
        QFETCH(QString, kind);
        timesheets::InitColorCard();
        master().execute(u"UPDATE Tournys SET SepBooks = 0 WHERE eventnum = ?"_s, {Event});
        master().execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {out.path() + u'/'});
        if (kind == u"control"_s)
            master().execute(u"UPDATE Teams SET teamalias = ? WHERE eventnum = ? AND teamname = 'Beta'"_s,
                             {u"Be"_s + QChar(7) + u"ta"_s, Event});
        const QString log = folder->file(u"sheet.hxe"_s);
        QPointer<frmCreateSheets> form = new frmCreateSheets;
        QVERIFY(loadActive(form));
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        form->optSheetTypeO->click();
        form->chkAutoSave->click();
        script->answer(Answer::Ok); // the notice
        QStringList boxes{QString(timesheets::msg::CreateNotice)};
        QString target;
        if (kind == u"control"_s) {
            script->answer(Answer::Yes).answerFile(log).answer(Answer::Ok).answer(Answer::Ok);
            boxes << errlog::question(errlog::Kind::Sheet, errlog::problemReportAddress())
                  << errlog::thankYou(errlog::Kind::Sheet, errlog::problemReportAddress())
                  << QString(timesheets::msg::RunCanceled);
        } else {
            // The automatic save fails; the save dialog that follows is cancelled.
            script->answer(Answer::Ok).answerFile(std::nullopt).answer(Answer::Ok);
        }
        std::optional<Snapshot> before;
        if (kind == u"readonly"_s) {
            // A book of that name already there, marked read-only.
            target = out.filePath(Event + u" - Official.xlsx"_s);
            master().execute(u"UPDATE Autonamedata SET Field1 = 1, Field2 = 4, Field3 = 0, Field4 = 0, "
                             u"Delimiter = 1 WHERE RecNum = 1"_s);
            QVERIFY(writeAll(target, "an older book"));
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        before = Snapshot::of(out.path());
        {
            std::optional<FileSizeLimit> full;
            if (kind == u"full"_s)
                full.emplace(6000);
            form->cmdCreateSheets->click();
        }
        if (kind == u"control"_s) {
            QVERIFY(checkBoxes(boxes));
            const QString text = QString::fromUtf8(fileBytes(log));
            QVERIFY2(text.contains(QString(workbook::msg::SheetNameControlCharacter).arg(u"Be\u2407ta"_s)),
                     qPrintable(text));
        } else {
            QCOMPARE(script->messages().size(), 3);
            QCOMPARE(script->messages()[0], QString(timesheets::msg::CreateNotice));
            const QString failed = script->messages()[1];
            QVERIFY2(failed.startsWith(QString(timesheets::msg::AutoSaveFailed) + u"\n\n"_s),
                     qPrintable(failed));
            const QString reason = kind == u"full"_s ? systemReason(EFBIG) : u"the file is read-only"_s;
            QVERIFY2(failed.endsWith(u": "_s + reason), qPrintable(failed));
            // Nothing was saved, so the run must not call itself a success.
            QCOMPARE(script->messages()[2], QString(timesheets::msg::NoWorkbookSaved));
        }
        QVERIFY(Snapshot::of(out.path()) == *before);
        QVERIFY(!mdlProgCode::CancelSheets || kind == u"control"_s);
        frmCreateSheets* f = form.data();
        deleteForm(f);
        if (!target.isEmpty())
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_MAIN(HostileBooksTest)
#include "hostilebooks_guitest.moc"
