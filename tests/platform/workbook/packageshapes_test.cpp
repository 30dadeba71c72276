/*
 * Builds one protected two-sheet book with the program's own writer and unpacks it into a map of
 * entry name to bytes. Each shape then edits a copy of that map (content types, root relationships
 * or where the workbook part lives) and zips it again. Shapes with a refusal reason must make
 * XlsxPatcher throw UpdateRefused with that reason inside the not-a-workbook message, leave the
 * file's bytes as they were and leave no ".tmp" file behind. Every other shape gets a text written
 * to its first sheet and is saved. All saved files are then opened together in one LibreOffice run
 * and checked.
 */
#include "HandMadeZip.h"
#include "XlsxReader.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace workbook;

namespace {

using Parts = std::map<std::string, std::string>;

// The workbook part's content type as the writer gives it; several shapes replace it or remove its
// override to vary how the workbook is typed.
const std::string MainType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
// The relationship type that ties the package root to its workbook, built on the namespace handzip
// provides.
const std::string OfficeDocument = handzip::RelNs + "/officeDocument";

// An unreadable file gives empty bytes; the test compares a refused file's bytes before and after
// opening it.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A time-sheet book as the program saves it: its first sheet an official one.
Parts programBook(const QString& dir) {
    // Each sheet holds "C.2" at A3 (row 3, column 1) and its own name at C5 (row 5, column 3). The
    // final check expects A3 unchanged and C5 replaced on the sheet named Alpha.
    const QString path = QDir(dir).filePath(QStringLiteral("made.xlsx"));
    Workbook book;
    for (const char* name : {"Alpha", "Beta"}) {
        Sheet& sheet = book.addSheet(QString::fromLatin1(name));
        sheet.writeText(3, 1, QStringLiteral("C.2"));
        sheet.writeText(5, 3, QString::fromLatin1(name));
        sheet.protect();
    }
    saveXlsx(book, path);
    Parts parts;
    // Entry data is moved into the map rather than copied.
    for (handzip::Entry& e : handzip::entriesOf(path))
        parts[e.name] = std::move(e.data);
    return parts;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The next search starts after the inserted text, so text the replacement itself contains is
    // not replaced again. For example, "aXa" with "a" replaced by "aa" becomes "aaXa", and the
    // search resumes at 2 and ends with "aaXaa".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The package's own relationships, leading to the workbook by target, or to none.
std::string rootRelationships(const std::string& workbookTarget) {
    // The core-properties relationship is always present, so even the shape with no workbook has a
    // non-empty relationships file.
    std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>";
    // An empty target leaves out the officeDocument relationship, which gives the shape whose root
    // relationships name no workbook.
    if (!workbookTarget.empty())
        rels +=
            "<Relationship Id=\"rId1\" Type=\"" + OfficeDocument + "\" Target=\"" + workbookTarget + "\"/>";
    return rels + "</Relationships>";
}

// The list of the parts' types with the workbook's own entry taken out, and the type of every
// ".xml" part given instead (none: left out).
void typeWorkbookByExtension(Parts& parts, const std::string& xmlType) {
    // at() throws if the part is missing. Each ASSERT_NE ends this helper as a test failure when
    // the written book lacks the text to be replaced, so a changed writer cannot leave a shape
    // silently unedited.
    std::string& types = parts.at("[Content_Types].xml");
    const std::string own = "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + MainType + "\"/>";
    ASSERT_NE(types.find(own), std::string::npos);
    replaceAll(types, own, "");
    const std::string byExtension = "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    ASSERT_NE(types.find(byExtension), std::string::npos);
    // With no type given, the .xml default disappears as well, so no type reaches the workbook
    // part by either route.
    replaceAll(types, byExtension,
               xmlType.empty() ? std::string()
                               : "<Default Extension=\"xml\" ContentType=\"" + xmlType + "\"/>");
}

// The workbook part moved to another name, every road to it with it.
void moveWorkbook(Parts& parts, const std::string& to) {
    // Each part is copied before its old name is erased, since erasing first would leave at()
    // nothing to find. The relationships part follows its part's name with ".rels" appended.
    parts["xl/" + to] = parts.at("xl/workbook.xml");
    parts.erase("xl/workbook.xml");
    parts["xl/_rels/" + to + ".rels"] = parts.at("xl/_rels/workbook.xml.rels");
    parts.erase("xl/_rels/workbook.xml.rels");
    // The content-type override and the root relationship's target are renamed, so every reference
    // follows the moved part.
    replaceAll(parts.at("[Content_Types].xml"), "/xl/workbook.xml", "/xl/" + to);
    replaceAll(parts.at("_rels/.rels"), "xl/workbook.xml", "xl/" + to);
}

// refusedWhy holds the reason text the refusal message must carry; an empty one marks a shape that
// must be updated and saved.
struct Shape {
    const char* name;
    std::function<void(Parts&)> make;
    QString refusedWhy; // empty: the update saves it, and it opens
};

} // namespace

// A book no spreadsheet program can open is refused as it is opened, saying what it lacks, and the
// file keeps every byte; every other shape of the way to the workbook is updated, saved, and opens
// in LibreOffice with the update in it (all of them converted in one run of it).
TEST(PackageShapes, ABookNoProgramOpensIsRefusedAndEveryOtherSavedOpens) {
    // Holds every shape's file, so the ".tmp" check below looks across all of them.
    QTemporaryDir dir;
    const Parts written = programBook(dir.path());
    const Shape shapes[] = {
        {"as the program writes it", [](Parts&) {}, {}},
        {"without [Content_Types].xml", [](Parts& p) { p.erase("[Content_Types].xml"); },
         QString(msg::PackageNoContentTypes)},
        {"without _rels/.rels", [](Parts& p) { p.erase("_rels/.rels"); },
         QString(msg::PackageNoRelationships)},
        {"with _rels/.rels leading to no workbook",
         [](Parts& p) { p["_rels/.rels"] = rootRelationships({}); }, QString(msg::PackageNamesNoWorkbook)},
        {"with _rels/.rels leading to a part it does not hold",
         [](Parts& p) { p["_rels/.rels"] = rootRelationships("xl/book.xml"); },
         QString(msg::PackageWorkbookMissing).arg(QStringLiteral("xl/book.xml"))},
        {"with _rels/.rels naming the workbook in another case",
         [](Parts& p) { p["_rels/.rels"] = rootRelationships("xl/Workbook.xml"); },
         QString(msg::PackageWorkbookMissing).arg(QStringLiteral("xl/Workbook.xml"))},
        {"with the workbook given no type", [](Parts& p) { typeWorkbookByExtension(p, {}); },
         QString(msg::PackageWorkbookUntyped).arg(QStringLiteral("xl/workbook.xml"))},
        {"with the workbook typed as plain XML",
         [](Parts& p) { typeWorkbookByExtension(p, "application/xml"); },
         QString(msg::PackageWorkbookMistyped)
             .arg(QStringLiteral("xl/workbook.xml"), QStringLiteral("application/xml"))},
        {"with the workbook's type in another case",
         [](Parts& p) {
             replaceAll(p.at("[Content_Types].xml"), MainType,
                        "Application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
         },
         QString(msg::PackageWorkbookMistyped)
             .arg(QStringLiteral("xl/workbook.xml"),
                  QStringLiteral(
                      "Application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"))},
        {"with [Content_Types].xml named in lower case",
         [](Parts& p) {
             p["[content_types].xml"] = p.at("[Content_Types].xml");
             p.erase("[Content_Types].xml");
         },
         QString(msg::PackageNoContentTypes)},
        {"with the workbook under another name", [](Parts& p) { moveWorkbook(p, "main.xml"); }, {}},
        {"with the workbook reached from the package's root",
         [](Parts& p) { p["_rels/.rels"] = rootRelationships("/xl/workbook.xml"); },
         {}},
        {"with the workbook typed by its extension",
         [](Parts& p) { typeWorkbookByExtension(p, MainType); },
         {}},
        {"with the workbook typed as one with macros",
         [](Parts& p) {
             replaceAll(p.at("[Content_Types].xml"), MainType,
                        "application/vnd.ms-excel.sheet.macroEnabled.main+xml");
         },
         {}},
        {"with the workbook typed as a template",
         [](Parts& p) {
             replaceAll(p.at("[Content_Types].xml"), MainType,
                        "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");
         },
         {}},
    };
    // saved and savedNames grow together, so index i names the shape of the i-th saved file.
    QStringList saved;
    QStringList savedNames;
    int made = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Parts parts = written;
        shape.make(parts);
        // The pre-increment numbers files from 1, giving each shape its own path.
        const QString path = dir.filePath(QStringLiteral("shape%1.xlsx").arg(++made));
        handzip::writeParts(path, parts);
        // Read before opening, so a refusal that rewrote or truncated the file would show up.
        const QByteArray before = bytesOf(path);
        if (!shape.refusedWhy.isEmpty()) {
            // Constructing the patcher is where refusal must happen; reaching ADD_FAILURE means
            // the book was opened.
            try {
                XlsxPatcher book(path);
                ADD_FAILURE() << "opened";
            } catch (const UpdateRefused& e) {
                EXPECT_EQ(e.description().toStdString(),
                          QString(msg::UpdateNotWorkbook).arg(path, shape.refusedWhy).toStdString());
            }
            EXPECT_EQ(bytesOf(path), before);
            // Hidden files are listed too, so a leftover temporary file of any kind is caught.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".tmp")),
                      QStringList());
            // A refused shape is never saved and takes no index in saved.
            continue;
        }
        XlsxPatcher book(path);
        // saved.size() here equals the index this path is about to get, so the i-th saved file
        // must show "Updated i".
        book.sheet(1).writeText(5, 3, QStringLiteral("Updated %1").arg(saved.size()));
        EXPECT_TRUE(book.save());
        saved << path;
        savedNames << QString::fromLatin1(shape.name);
    }
    // All files go through one run; the size check guards the index loop below against a file that
    // failed to open.
    const QList<SheetRows> opened = libreOfficeSheetsOfEach(saved);
    ASSERT_EQ(opened.size(), saved.size());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(savedNames[i].toStdString());
        EXPECT_EQ(shownAt(opened[i], QStringLiteral("Alpha"), QStringLiteral("A3")), QStringLiteral("C.2"));
        EXPECT_EQ(shownAt(opened[i], QStringLiteral("Alpha"), QStringLiteral("C5")),
                  QStringLiteral("Updated %1").arg(i));
    }
}
