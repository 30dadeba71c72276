#include "platform/workbook/XlsxPatcher.h"

#include "platform/AppError.h"
#include "platform/system/SavedFile.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/PartXml.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/SheetView.h"
#include "platform/workbook/SheetWalk.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/ZipXml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <map>
#include <numeric>
#include <set>
#include <string_view>

namespace workbook {

using namespace partxml;

namespace {

constexpr int UpdateError = 1004;

// A time sheet's parts unpack to well under a megabyte each (a 400-team book's shared strings to
// a few megabytes), and a whole book to a few tens of megabytes. These limits are far above any
// real time-sheet book, and low enough that a damaged or hostile file (a "zip bomb" that expands
// a thousandfold) is refused before it can exhaust the memory.
constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t PartLimit = 32 * MiB;  // one part unpacked
constexpr std::uint64_t BookLimit = 256 * MiB; // the file, and all parts unpacked from it together

// What a part takes parsed, as pugixml keeps it: its text, a node of 64 bytes for each element
// and each run of text between tags, 40 bytes for each attribute (parsedSize counts them before
// anything is parsed), and for a sheet written, its index of 64 bytes a row and a cell and the
// references it gives the cells that lack theirs. A time
// sheet takes a few megabytes, a 400-team book's shared strings some tens; 700,000 empty cells
// on one sheet take 100. One part may take ParseLimit; the sheets written (whose parsed form is
// kept to the save) WrittenLimit together. A sheet only read is let go once its view is made.
constexpr std::uint64_t ParseLimit = 256 * MiB;
constexpr std::uint64_t WrittenLimit = 256 * MiB;
constexpr std::uint64_t IndexEntryBytes = 64;
constexpr std::uint64_t GivenReferenceBytes = 56; // an attribute and its text, for a cell without

// The recalculation of the written sheets together: eight sheets' budgets, some 300 times what
// the program's largest sheet takes, so a book of hundreds of sheets each just within its own
// budget costs seconds, not minutes. Past it the formulas left get no result, as past a sheet's.
constexpr std::int64_t BookSteps = 8 * FormulaCalculator::BudgetSteps;
// How much of that is calculated between two asks of the cancel check: some hundredths of a
// second at most.
constexpr std::int64_t StepsBetweenChecks = 100000;

// The parts a save writes anew are packed at zlib's fastest: they are XML and shrink well anyway,
// and packing one at its default level takes as long as the rest of writing the package.
constexpr int ChangedPartLevel = 1;

std::uint64_t parsedSize(std::string_view xml) {
    std::uint64_t nodes = 0;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        if (at + 1 < xml.size() && xml[at + 1] != '/')
            ++nodes; // an element
        if (at > 0 && xml[at - 1] != '>')
            ++nodes; // the text before it
    }
    const auto attributes = std::uint64_t(std::count(xml.begin(), xml.end(), '='));
    return xml.size() + 64 * nodes + 40 * attributes;
}

pugi::xml_node rootElement(const pugi::xml_document& doc) {
    return doc.document_element();
}

// The prefix of a part's elements ("x:" or ""), for the elements we add.
std::string prefixOf(pugi::xml_node root) {
    std::string_view n(root.name());
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

// An attribute by local name too: relationship ids are "r:id" under whatever prefix.
pugi::xml_attribute attributeEnding(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (localName(a.name()) == local)
            return a;
    return {};
}

std::string shortest(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Text the XML can hold: control characters other than tab and line ends are dropped.
std::string xmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            out += c;
    return out.toStdString();
}

// Spreadsheet programs write a spinCount of 100,000; checking a password costs one hash per
// round, twice (the empty password and ours), on the update's thread with no way to cancel it.
// Ten times the usual takes a second or two; a book asking for more is refused, not worked on
// for minutes (a spinCount of two billion would take over a minute per check).
constexpr long long MaxSpinCount = 1000000;

// The password check of the sheet protection written by newer spreadsheet programs: the salted
// hash iterated spinCount times over the UTF-16 password.
QString iteratedHash(const QString& algorithm, const QByteArray& salt, long long spinCount,
                     const QString& password) {
    QCryptographicHash::Algorithm a;
    if (algorithm == u"SHA-512")
        a = QCryptographicHash::Sha512;
    else if (algorithm == u"SHA-384")
        a = QCryptographicHash::Sha384;
    else if (algorithm == u"SHA-256")
        a = QCryptographicHash::Sha256;
    else if (algorithm == u"SHA-1")
        a = QCryptographicHash::Sha1;
    else
        return {};
    QByteArray utf16;
    for (QChar c : password) {
        utf16.append(char(c.unicode() & 0xff));
        utf16.append(char(c.unicode() >> 8));
    }
    QByteArray h = QCryptographicHash::hash(salt + utf16, a);
    for (long long i = 0; i < spinCount; ++i) {
        QByteArray iter(4, '\0');
        for (int b = 0; b < 4; ++b)
            iter[b] = char((quint32(i) >> (8 * b)) & 0xff);
        h = QCryptographicHash::hash(h + iter, a);
    }
    return QString::fromLatin1(h.toBase64());
}

bool sameFileState(const QFileInfo& info, const QDateTime& modified, qint64 size) {
    return info.exists() && info.lastModified() == modified && info.size() == size;
}

[[noreturn]] void refuse(QLatin1StringView text, const QString& path, const QString& why = {}) {
    QString message = QString(text).arg(path);
    if (message.contains(QStringLiteral("%2")))
        message = message.arg(why);
    throw UpdateRefused(UpdateError, message);
}

[[noreturn]] void tooLarge(const QString& path, const QString& why) {
    refuse(msg::UpdateTooLarge, path, why);
}

// The parts read and checked come to more than the book may unpack to.
[[noreturn]] void partsTooLarge(const QString& path) {
    refuse(msg::UpdateNotWorkbook, path, QString(msg::PartsExpandTooFar).arg(BookLimit / MiB));
}

// A package failure as opening or reading a part tells it: a part that is there but does not
// read is damage.
[[noreturn]] void refuseRead(const QString& path, const package::Failure& f) {
    if (!f.damagedPart.isEmpty())
        refuse(msg::UpdatePartDamaged, path, f.damagedPart);
    refuse(msg::UpdateNotWorkbook, path, f.why);
}

// Runs work, telling memory run out as a book too large to update, not as a failure of the
// program: whatever asked for the memory has let it go by the time this is told.
template <class Work> decltype(auto) withinMemory(const QString& path, Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        tooLarge(path, QString(msg::NotEnoughMemory));
    }
}

constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// Parses text in place (it must outlive doc); refuses what is not XML with notXml, and memory
// run out as too large.
void parseInPlace(pugi::xml_document& doc, std::string& text, const QString& path, const QString& notXml) {
    const pugi::xml_parse_result r =
        doc.load_buffer_inplace(text.data(), text.size(), ParseFlags, pugi::encoding_utf8);
    if (r.status == pugi::status_out_of_memory)
        tooLarge(path, QString(msg::NotEnoughMemory));
    if (!r)
        refuse(msg::UpdateNotWorkbook, path, notXml);
    package::declareUtf8(doc);
}

} // namespace

struct PatchedSheet::Xml {
    std::string text; // parsed in place: doc's names and values lie in it
    pugi::xml_document doc;
    std::string prefix;
    pugi::xml_node worksheet;
    pugi::xml_node sheetData;
    bool zeroHeight = false;
    std::map<int, pugi::xml_node> rows;
    std::map<std::pair<int, int>, pugi::xml_node> cells;
    std::vector<sheetwalk::ColumnStyle> columnStyles;

    std::string tag(const char* local) const { return prefix + local; }
};

// --- the package -------------------------------------------------------------------------

struct XlsxPatcher::Package {
    QByteArray bytes; // the file as opened; the archive reads from it
    std::optional<package::Archive> archive;
    mutable std::uint64_t unpacked = 0;              // bytes of the parts read or checked so far
    mutable std::set<std::string, std::less<>> read; // parts read whole, so checked against their headers
    mutable std::uint64_t written = 0;               // what the parsed sheets being written take
    std::string workbookPart;
    std::string workbookText; // parsed in place: workbook's names and values lie in it
    pugi::xml_document workbook;
    bool markRecalc = false; // the file does not yet ask for recalculation on opening
    std::string sharedStringsPart;
    mutable bool stringsRead = false;
    mutable std::vector<QString> strings;
    // The check of every entry against its header, begun on other cores as soon as the book is
    // open (last: it reads the above, so it goes first).
    std::optional<package::EntryCheck> check;
};

namespace {

// Where a relationship's target lies in the package, from the folder of the part that names it.
std::string resolveTarget(const std::string& fromFolder, std::string_view target) {
    if (!target.empty() && target[0] == '/')
        return std::string(target.substr(1));
    // Most targets ("worksheets/sheet1.xml") have no step to resolve.
    if (target.find("./") == std::string::npos && target.find("//") == std::string::npos &&
        !target.ends_with('.') && !target.ends_with('/') && !target.empty())
        return fromFolder + std::string(target);
    // "." and ".." steps resolved, as QDir::cleanPath does, without a round trip through QString
    // for each of a book's hundreds of sheets.
    std::vector<std::string_view> steps;
    const std::string path = fromFolder + std::string(target);
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view step(path.data() + at, slash - at);
        if (step == "..") {
            if (!steps.empty() && steps.back() != "..")
                steps.pop_back();
            else
                steps.push_back(step);
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string_view step : steps) {
        if (!out.empty())
            out += '/';
        out += step;
    }
    return out;
}

std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relsOf(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// A part's relationships, read where they lie in its parsed .rels part; none when it has none.
class Relationships {
public:
    struct Relationship {
        std::string_view id, type, target;
    };
    // parse(doc, text, part) parses the relationships' part in place, as the patcher bounds it.
    template <class Parse>
    Relationships(const package::Archive& archive, const std::string& part, Parse parse)
        : folder_(folderOf(part)) {
        const std::string rels = relsOf(part);
        if (!archive.has(rels))
            return;
        parse(doc_, text_, rels);
        for (pugi::xml_node r = rootElement(doc_).first_child(); r; r = r.next_sibling())
            if (localName(r.name()) == "Relationship")
                byId_.push_back(
                    {r.attribute("Id").value(), r.attribute("Type").value(), r.attribute("Target").value()});
        // In the order of their ids; of two with one id, the later stands.
        std::stable_sort(byId_.begin(), byId_.end(),
                         [](const Relationship& a, const Relationship& b) { return a.id < b.id; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < byId_.size(); ++i) {
            if (kept > 0 && byId_[kept - 1].id == byId_[i].id)
                --kept;
            byId_[kept++] = byId_[i];
        }
        byId_.resize(kept);
    }
    Relationships(const Relationships&) = delete;
    Relationships& operator=(const Relationships&) = delete;

    const std::vector<Relationship>& byId() const { return byId_; }
    const Relationship* find(std::string_view id) const {
        const auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                                         [](const Relationship& r, std::string_view i) { return r.id < i; });
        return it != byId_.end() && it->id == id ? &*it : nullptr;
    }
    // Where a relationship's target lies in the package.
    std::string part(const Relationship& r) const { return resolveTarget(folder_, r.target); }

private:
    std::string folder_;
    std::string text_; // doc_'s names and values lie in it
    pugi::xml_document doc_;
    std::vector<Relationship> byId_;
};

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Where a part's name says its type: its last name's text after its last dot.
std::string_view extensionOf(std::string_view part) {
    const std::string_view name = part.substr(part.rfind('/') + 1);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The type the package's list of its parts' types gives a part: its own (an Override), else its
// extension's (a Default); empty when it gives none. Names and types are compared as they are
// written, as the spreadsheet programs find them.
std::string_view contentTypeOf(const pugi::xml_document& types, const std::string& part) {
    const pugi::xml_node root = types.document_element();
    const std::string name = '/' + part;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (localName(n.name()) == "Override" && n.attribute("PartName").value() == std::string_view(name))
            return n.attribute("ContentType").value();
    const std::string_view extension = extensionOf(part);
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (localName(n.name()) == "Default" && !extension.empty() &&
            std::string_view(n.attribute("Extension").value()) == extension)
            return n.attribute("ContentType").value();
    return {};
}

// The types a workbook's main part has: a book or a template, with macros or without.
bool isWorkbookType(std::string_view type) {
    constexpr std::string_view Workbooks[] = {
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
        "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
        "application/vnd.ms-excel.template.macroEnabled.main+xml"};
    return std::find(std::begin(Workbooks), std::end(Workbooks), type) != std::end(Workbooks);
}

} // namespace

// A spreadsheet program finds a workbook through the package's list of its parts' types and its
// own relationships: a book that lacks either, or whose workbook they do not reach (named by no
// relationship, not in the package, or given no workbook's type), opens in none, and the update
// would have said it saved a book nobody can open. So such a book is refused as it is opened,
// saying what it lacks. The workbook part's name, as the relationships name it.
std::string XlsxPatcher::reachedWorkbook(const package::Archive& archive) const {
    const auto parse = [this](pugi::xml_document& doc, std::string& text, const std::string& part) {
        parsePart(doc, text, part);
    };
    const std::string typesPart = "[Content_Types].xml";
    if (!archive.has(typesPart))
        refuse(msg::UpdateNotWorkbook, path_, QString(msg::PackageNoContentTypes));
    if (!archive.has(relsOf(std::string())))
        refuse(msg::UpdateNotWorkbook, path_, QString(msg::PackageNoRelationships));
    std::string officeDocument;
    {
        const Relationships root(archive, std::string(), parse);
        for (const auto& rel : root.byId())
            if (endsWith(rel.type, "/officeDocument"))
                officeDocument = root.part(rel);
    }
    if (officeDocument.empty())
        refuse(msg::UpdateNotWorkbook, path_, QString(msg::PackageNamesNoWorkbook));
    if (endsWith(officeDocument, ".bin"))
        refuse(msg::UpdateBinary, path_);
    const QString workbook = QString::fromStdString(officeDocument);
    if (!archive.has(officeDocument))
        refuse(msg::UpdateNotWorkbook, path_, QString(msg::PackageWorkbookMissing).arg(workbook));
    std::string text;
    pugi::xml_document types;
    parse(types, text, typesPart);
    const std::string_view type = contentTypeOf(types, officeDocument);
    if (type.empty())
        refuse(msg::UpdateNotWorkbook, path_, QString(msg::PackageWorkbookUntyped).arg(workbook));
    if (!isWorkbookType(type))
        refuse(msg::UpdateNotWorkbook, path_,
               QString(msg::PackageWorkbookMistyped)
                   .arg(workbook, QString::fromUtf8(type.data(), qsizetype(type.size()))));
    return officeDocument;
}

void XlsxPatcher::checkNotLocked(const QString& path) {
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString name = info.fileName();
    // The lock files the office programs leave beside a workbook they have open.
    const QStringList locks{QStringLiteral(".~lock.%1#").arg(name), QStringLiteral("~$%1").arg(name),
                            QStringLiteral("~$%1").arg(name.mid(2))};
    for (const QString& lock : locks)
        if (QFileInfo::exists(dir.filePath(lock)))
            refuse(msg::UpdateLocked, path);
}

// Memory run out while the file is read is the book's size (a function-try-block: the whole
// body is within it).
XlsxPatcher::XlsxPatcher(const QString& path) try : path_(path), package_(std::make_unique<Package>()) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        refuse(msg::UpdateNotFound, path);
    checkNotLocked(path);
    // Refused before any work: a replaced file would lose the user's read-only mark.
    if (const QString why = files::whyReadOnly(path); !why.isEmpty())
        refuse(msg::UpdateReadOnly, path, why);
    modified_ = info.lastModified();
    size_ = info.size();
    if (std::uint64_t(size_) > BookLimit)
        refuse(msg::UpdateNotWorkbook, path, QString(msg::FileTooLarge).arg(BookLimit / MiB));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(msg::UpdateNotWorkbook, path, file.errorString());
    package_->bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        refuse(msg::UpdateNotWorkbook, path, file.errorString());
    file.close();
    const QByteArray& head = package_->bytes;
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        refuse(msg::UpdateOldOrEncrypted, path);
    if (!head.startsWith("PK\x03\x04"))
        refuse(msg::UpdateNotWorkbook, path, QStringLiteral("not a zip package"));
    try {
        // A plain package is read through its own index of its directory, another through libzip.
        const package::Archive& archive = package_->archive.emplace(
            std::string_view(package_->bytes.constData(), std::size_t(package_->bytes.size())));
        // Saving copies entries with their packed bytes as they are, which an encrypted entry
        // cannot be; a workbook never has one (its own encryption is not zip's).
        if (archive.holdsEncrypted())
            refuse(msg::UpdateNotWorkbook, path, QStringLiteral("it holds encrypted entries"));
        // Damage copied on would pass for a sound update: every part is unpacked once to check it
        // against its header, and an XML one to be well-formed, on other cores while this thread
        // finds the workbook and its sheets and then reads and writes them; a save replaces the
        // file only if every part it copies without reading it passed. Begun before anything else
        // is read: on a book of hundreds of sheets finding them takes a millisecond.
        std::vector<std::size_t> every(archive.count());
        std::iota(every.begin(), every.end(), std::size_t(0));
        package_->check.emplace(archive, std::move(every), BookLimit);
        package_->check->start();
        const auto parse = [this](pugi::xml_document& doc, std::string& text, const std::string& part) {
            parsePart(doc, text, part);
        };
        // An OpenDocument spreadsheet is told as what it is, before what a workbook lacks.
        if (archive.has("mimetype") &&
            archive.read("mimetype", PartLimit).find("opendocument") != std::string::npos)
            refuse(msg::UpdateOpenDocument, path);
        const std::string officeDocument = reachedWorkbook(archive);
        package_->workbookPart = officeDocument;
        parsePart(package_->workbook, package_->workbookText, officeDocument);
        const std::string_view recalc =
            child(rootElement(package_->workbook), "calcPr").attribute("fullCalcOnLoad").value();
        package_->markRecalc = recalc != "1" && recalc != "true";
        const Relationships rels(archive, officeDocument, parse);
        for (const auto& rel : rels.byId())
            if (endsWith(rel.type, "/sharedStrings"))
                package_->sharedStringsPart = rels.part(rel);
        const pugi::xml_node sheets = child(rootElement(package_->workbook), "sheets");
        for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
            if (localName(s.name()) != "sheet")
                continue;
            const auto* rel = rels.find(attributeEnding(s, "id").value());
            // Chart sheets and dialog sheets hold no cells: they stay, unlisted.
            if (!rel || !endsWith(rel->type, "/worksheet"))
                continue;
            sheets_.push_back(std::unique_ptr<PatchedSheet>(
                new PatchedSheet(*this, qs(s.attribute("name").value()), rels.part(*rel))));
        }
        // Two sheets in one part: each would be written on its own, and the save keep only one.
        std::map<std::string_view, const PatchedSheet*> byPart;
        for (const auto& sheet : sheets_)
            if (const auto [at, added] = byPart.emplace(sheet->part_, sheet.get()); !added)
                refuse(msg::UpdateNotWorkbook, path,
                       QString(msg::SheetsShareAPart).arg(at->second->name(), sheet->name()));
    } catch (const package::Failure& f) {
        refuseRead(path, f);
    }
} catch (const std::bad_alloc&) {
    tooLarge(path, QString(msg::NotEnoughMemory));
}

XlsxPatcher::~XlsxPatcher() = default;

PatchedSheet& XlsxPatcher::sheet(int index) {
    if (index < 1 || index > sheetCount())
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return *sheets_[std::size_t(index - 1)];
}

PatchedSheet* XlsxPatcher::findSheet(const QString& name) {
    for (auto& s : sheets_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

bool XlsxPatcher::changed() const {
    for (const auto& s : sheets_)
        if (s->changed())
            return true;
    return false;
}

std::string XlsxPatcher::readPart(const std::string& part) const {
    // A part read again (a sheet read, then written) was counted and checked the first time.
    const bool first = !package_->read.count(part);
    const std::uint64_t left = first ? BookLimit - std::min(BookLimit, package_->unpacked) : PartLimit;
    try {
        std::string data = package_->archive->read(part, std::min(PartLimit, left));
        if (first)
            package_->unpacked += data.size();
        package_->read.insert(part);
        return data;
    } catch (const package::Failure& f) {
        if (f.tooLarge && left < PartLimit)
            partsTooLarge(path_);
        refuseRead(path_, f);
    }
}

std::string XlsxPatcher::readXmlPart(const std::string& part, const QString& sheet,
                                     const QString& tooLargeWhy) const {
    std::string bytes = readPart(part);
    // What the part would take parsed is bounded before any more work is spent on it: its size
    // in UTF-8, which a part in UTF-16 is written in only once checked.
    const auto bounded = [&](std::string_view utf8) {
        if (parsedSize(utf8) > ParseLimit)
            tooLarge(path_, tooLargeWhy);
    };
    const bool utf16 = package::inUtf16(bytes);
    if (!utf16)
        bounded(bytes);
    try {
        std::string text = package::wellFormedUtf8(std::move(bytes));
        if (utf16)
            bounded(text);
        return text;
    } catch (const package::NotXml& n) {
        if (n.tooCostly)
            tooLarge(path_, tooLargeWhy);
        refuse(msg::UpdateNotWorkbook, path_,
               sheet.isEmpty() ? QString(msg::PartNotXml).arg(QString::fromStdString(part), n.why)
                               : QString(msg::SheetNotXml).arg(sheet, n.why));
    }
}

void XlsxPatcher::parsePart(pugi::xml_document& doc, std::string& text, const std::string& part) const {
    text = readXmlPart(part, {}, QString(msg::PartTooLarge).arg(QString::fromStdString(part)));
    parseInPlace(doc, text, path_, QStringLiteral("%1 is not XML").arg(QString::fromStdString(part)));
}

const std::vector<QString>& XlsxPatcher::sharedStrings() const {
    if (!package_->stringsRead) {
        std::vector<QString> strings;
        if (!package_->sharedStringsPart.empty()) {
            std::string data =
                readXmlPart(package_->sharedStringsPart, {}, QString(msg::SharedStringsTooLarge));
            pugi::xml_document doc;
            const pugi::xml_parse_result r = doc.load_buffer_inplace(
                data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
            if (r.status == pugi::status_out_of_memory)
                tooLarge(path_, QString(msg::NotEnoughMemory));
            if (!r)
                refuse(msg::UpdateNotWorkbook, path_, QStringLiteral("its shared strings are not XML"));
            for (pugi::xml_node si = rootElement(doc).first_child(); si; si = si.next_sibling())
                if (localName(si.name()) == "si")
                    strings.push_back(stringItemText(si));
        }
        package_->strings = std::move(strings);
        package_->stringsRead = true;
    }
    return package_->strings;
}

void XlsxPatcher::checkUnchangedOnDisk() const {
    if (!sameFileState(QFileInfo(path_), modified_, size_))
        refuse(msg::UpdateChangedMeanwhile, path_);
    checkNotLocked(path_);
}

void XlsxPatcher::stopIfAsked() const {
    if (stop_ && stop_())
        throw SaveCancelled();
}

// What a save prepares before the recalculation, so the check of the parts it copies runs
// beside that as well as beside the writing.
struct XlsxPatcher::Saving {
    // The changed parts, each made as text when its turn comes; every other part is copied as
    // it lies in the file.
    std::map<std::string, const pugi::xml_document*, std::less<>> changedParts;
    std::vector<std::string_view> names; // the entries, in their order
};

namespace {

// A package failure as the save tells it. A part it copies that is not well-formed XML, or
// whose check would cost far more than any real part's, is told as a part read is.
[[noreturn]] void refuseSave(const QString& path, const package::Failure& f) {
    if (f.xml == package::Failure::Xml::NotWellFormed)
        refuse(msg::UpdateNotWorkbook, path, f.why);
    if (f.xml == package::Failure::Xml::TooCostly)
        tooLarge(path, f.why);
    if (!f.damagedPart.isEmpty())
        refuse(msg::UpdatePartDamaged, path, f.damagedPart);
    if (f.tooLarge)
        partsTooLarge(path);
    refuse(msg::UpdateSaveFailed, path, f.why);
}

} // namespace

bool XlsxPatcher::save() {
    if (!changed())
        return false;
    withinMemory(path_, [this] {
        Saving saving;
        try {
            beginSave(saving);
        } catch (const package::Failure& f) {
            refuseSave(path_, f);
        }
        std::int64_t steps = BookSteps;
        for (auto& s : sheets_)
            if (s->changed()) {
                stopIfAsked();
                s->refreshFormulaResults(steps, stop_);
            }
        stopIfAsked();
        checkUnchangedOnDisk();
        writePackage(saving);
    });
    const QFileInfo saved(path_);
    modified_ = saved.lastModified();
    size_ = saved.size();
    package_->markRecalc = false;
    for (auto& s : sheets_) {
        s->changed_ = false;
        s->originals_.clear();
    }
    return true;
}

void XlsxPatcher::beginSave(Saving& saving) {
    // Recalculate on opening, so every formula sees the new values.
    if (package_->markRecalc) {
        pugi::xml_node root = rootElement(package_->workbook);
        pugi::xml_node calcPr = child(root, "calcPr");
        if (!calcPr) {
            pugi::xml_node after;
            for (const char* name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                if (pugi::xml_node n = child(root, name))
                    after = n;
            const std::string tag = prefixOf(root) + "calcPr";
            calcPr =
                made(after ? root.insert_child_after(tag.c_str(), after) : root.append_child(tag.c_str()));
        }
        if (!calcPr.attribute("fullCalcOnLoad"))
            made(calcPr.append_attribute("fullCalcOnLoad"));
        calcPr.attribute("fullCalcOnLoad") = "1";
    }
    for (auto& s : sheets_)
        if (s->changed())
            saving.changedParts[s->part_] = &s->xml().doc;
    if (package_->markRecalc)
        saving.changedParts[package_->workbookPart] = &package_->workbook;

    const package::Archive& archive = *package_->archive;
    saving.names.reserve(archive.count());
    for (std::size_t i = 0; i < archive.count(); ++i)
        saving.names.push_back(archive.name(i));
}

void XlsxPatcher::writePackage(Saving& saving) {
    // A part copied must have passed the check; one changed is written anew. One read whole was
    // checked by its reading, which finds the first entry of its name only, where the index gives
    // its packed bytes: libzip reads a part to the end of its stream whatever packed size its
    // directory claims, which the copy takes as it stands.
    const package::Archive& src = *package_->archive;
    const auto checked = [&saving, &src, this] {
        package_->check->finish([&saving, &src, this](std::size_t i) {
            const std::string_view name = saving.names[i];
            if (saving.changedParts.count(name))
                return false;
            return !src.directory() || !package_->read.count(name) || src.find(std::string(name)) != i;
        });
    };
    try {
        files::PendingFile out(path_);
        // One sequential pass, entries in their order: a changed part compressed from memory,
        // every other one's packed bytes copied from the original without unpacking them.
        package::ArchiveWriter archive(
            [&out](const char* data, std::size_t size) { out.write(data, qint64(size)); });
        try {
            for (std::size_t i = 0; i < saving.names.size(); ++i) {
                const auto part = saving.changedParts.find(saving.names[i]);
                if (part == saving.changedParts.end())
                    archive.copy(src, i);
                else
                    archive.add(part->first, package::xmlText(*part->second), src.stamp(i), ChangedPartLevel);
            }
        } catch (const package::Failure&) {
            // A copy fails on what its check finds (a size past the file, or past the format):
            // told as the check tells it.
            checked();
            throw;
        }
        archive.finish();
        out.finish();
        checked();
        // The last moment a cancel leaves the file as it was.
        stopIfAsked();
        checkUnchangedOnDisk();
        out.commit();
    } catch (const package::Failure& f) {
        refuseSave(path_, f);
    } catch (const files::SaveError& e) {
        refuse(msg::UpdateSaveFailed, path_, e.why());
    }
}

// --- one sheet ---------------------------------------------------------------------------

PatchedSheet::PatchedSheet(XlsxPatcher& book, QString name, std::string part)
    : book_(book), name_(std::move(name)), part_(std::move(part)) {}

PatchedSheet::~PatchedSheet() = default;

namespace {

// Runs walk, refusing a sheet that holds a row, a cell or columns that have no place on it.
template <class Walk> decltype(auto) placedOnSheet(const QString& path, const QString& sheet, Walk&& walk) {
    try {
        return walk();
    } catch (const sheetwalk::Misplaced& m) {
        refuse(msg::UpdateNotWorkbook, path, sheetwalk::misplacedReason(m, sheet));
    }
}

} // namespace

PatchedSheet::Xml& PatchedSheet::xml() const {
    if (xml_)
        return *xml_;
    const QString& path = book_.path();
    auto x = std::make_unique<Xml>();
    x->text = book_.readXmlPart(part_, name_, QString(msg::SheetTooLarge).arg(name_));
    // Every sheet written is kept parsed until the save: together they are bounded, each by
    // what it takes parsed and indexed.
    std::uint64_t cost = parsedSize(x->text);
    std::uint64_t& written = book_.package_->written;
    if (written + cost > WrittenLimit)
        tooLarge(path, QString(msg::SheetsTooLargeTogether));
    parseInPlace(x->doc, x->text, path, QStringLiteral("the sheet \"%1\" is not XML").arg(name_));
    x->worksheet = rootElement(x->doc);
    x->prefix = prefixOf(x->worksheet);
    x->sheetData = child(x->worksheet, "sheetData");
    if (!x->sheetData)
        refuse(msg::UpdateNotWorkbook, path, QStringLiteral("the sheet \"%1\" has no cells").arg(name_));
    const pugi::xml_node format = child(x->worksheet, "sheetFormatPr");
    const std::string_view zero = format.attribute("zeroHeight").value();
    x->zeroHeight = zero == "1" || zero == "true";
    const std::uint64_t given = placedOnSheet(path, name_, [&] {
        x->columnStyles = sheetwalk::columnStyles(x->worksheet);
        return sheetwalk::walkCells(
            x->sheetData, true, [&](int row, pugi::xml_node r) { x->rows[row] = r; },
            [&](int row, int col, pugi::xml_node c) {
                x->cells[{row, col}] = c;
            });
    });
    cost += IndexEntryBytes * (x->rows.size() + x->cells.size()) + GivenReferenceBytes * given;
    if (written + cost > WrittenLimit)
        tooLarge(path, QString(msg::SheetsTooLargeTogether));
    written += cost;
    xml_ = std::move(x);
    view_.reset(); // reads go to the parsed sheet from now on
    return *xml_;
}

const PatchedSheet::View& PatchedSheet::view() const {
    if (view_)
        return *view_;
    const QString& path = book_.path();
    std::string data = book_.readXmlPart(part_, name_, QString(msg::SheetTooLarge).arg(name_));
    pugi::xml_document doc;
    parseInPlace(doc, data, path, QStringLiteral("the sheet \"%1\" is not XML").arg(name_));
    const pugi::xml_node worksheet = rootElement(doc);
    const pugi::xml_node sheetData = child(worksheet, "sheetData");
    if (!sheetData)
        refuse(msg::UpdateNotWorkbook, path, QStringLiteral("the sheet \"%1\" has no cells").arg(name_));
    view_ = placedOnSheet(path, name_, [&] { return View::of(worksheet, sheetData); });
    return *view_;
}

namespace {

pugi::xml_node formulaOf(pugi::xml_node cell) {
    return child(cell, "f");
}

Cached cachedOf(pugi::xml_node cell, const std::vector<QString>& strings) {
    if (!cell)
        return {};
    const std::string_view t = cell.attribute("t").value();
    const pugi::xml_node v = child(cell, "v");
    if (t == "inlineStr")
        return stringItemText(child(cell, "is"));
    if (!v)
        return {};
    const char* text = v.child_value();
    if (t == "s") {
        const std::size_t i = std::size_t(std::strtoul(text, nullptr, 10));
        return i < strings.size() ? strings[i] : QString();
    }
    if (t == "b")
        return QString::fromLatin1(
            std::string_view(text) == "1" || std::string_view(text) == "true" ? "TRUE" : "FALSE");
    if (t == "e")
        return CachedError{qs(text)};
    if (t == "str")
        return qs(text);
    return QString::fromUtf8(text).trimmed().toDouble();
}

void clearValue(pugi::xml_node cell) {
    cell.remove_attribute("t");
    while (pugi::xml_node c = cell.first_child())
        cell.remove_child(c);
}

void setCached(pugi::xml_node cell, const std::string& prefix, const Cached& cached) {
    pugi::xml_node v = child(cell, "v");
    if (std::holds_alternative<std::monostate>(cached)) {
        cell.remove_child(v);
        cell.remove_attribute("t");
        return;
    }
    if (!v)
        v = made(cell.append_child((prefix + "v").c_str()));
    if (const double* d = std::get_if<double>(&cached)) {
        cell.remove_attribute("t");
        v.text() = shortest(*d).c_str();
        return;
    }
    if (!cell.attribute("t"))
        made(cell.append_attribute("t"));
    if (const CachedError* e = std::get_if<CachedError>(&cached)) {
        cell.attribute("t") = "e";
        v.text() = xmlSafe(e->code).c_str();
    } else {
        cell.attribute("t") = "str";
        v.text() = xmlSafe(std::get<QString>(cached)).c_str();
    }
}

bool sameCached(const Cached& a, const Cached& b) {
    if (a.index() != b.index())
        return false;
    if (const double* d = std::get_if<double>(&a))
        return shortest(*d) == shortest(std::get<double>(b));
    return a == b;
}

} // namespace

PatchedSheet::Read PatchedSheet::read(int row, int col) const {
    return withinMemory(book_.path(), [&]() -> Read {
        if (xml_) {
            const auto it = xml_->cells.find({row, col});
            if (it == xml_->cells.end())
                return {};
            return {cachedOf(it->second, book_.sharedStrings()), bool(formulaOf(it->second))};
        }
        return view().read(row, col,
                           [this]() -> const std::vector<QString>& { return book_.sharedStrings(); });
    });
}

Cached PatchedSheet::value(int row, int col) const {
    return read(row, col).value;
}

QString PatchedSheet::text(int row, int col) const {
    const Cached v = value(row, col);
    if (const double* d = std::get_if<double>(&v))
        return QString::fromStdString(shortest(*d));
    if (const QString* s = std::get_if<QString>(&v))
        return *s;
    if (const CachedError* e = std::get_if<CachedError>(&v))
        return e->code;
    return {};
}

bool PatchedSheet::hasFormula(int row, int col) const {
    return read(row, col).formula;
}

pugi::xml_node PatchedSheet::protection() const {
    if (xml_)
        return child(xml_->worksheet, "sheetProtection");
    return withinMemory(book_.path(), [this] { return child(view().protection, "sheetProtection"); });
}

void PatchedSheet::noteWrite(int row) {
    if (firstWritten_ == 0 || row < firstWritten_)
        firstWritten_ = row;
    lastWritten_ = std::max(lastWritten_, row);
}

namespace {

// The cell at (row, col) when the sheet has one; null when not.
pugi::xml_node cellAt(const PatchedSheet::Xml& x, int row, int col) {
    const auto it = x.cells.find({row, col});
    return it == x.cells.end() ? pugi::xml_node() : it->second;
}

// The cell at (row, col), made in its place with the style its row or column gives new cells.
pugi::xml_node makeCell(PatchedSheet::Xml& x, int row, int col) {
    pugi::xml_node r;
    if (const auto it = x.rows.find(row); it != x.rows.end()) {
        r = it->second;
    } else {
        const auto next = x.rows.upper_bound(row);
        const std::string tag = x.tag("row");
        r = made(next == x.rows.end() ? x.sheetData.append_child(tag.c_str())
                                      : x.sheetData.insert_child_before(tag.c_str(), next->second));
        made(r.append_attribute("r")) = row;
        // Under a zero-height default a row absent from the sheet is hidden; so it stays.
        if (x.zeroHeight)
            made(r.append_attribute("hidden")) = "1";
        x.rows[row] = r;
    }
    const auto next = x.cells.lower_bound({row, col});
    const std::string tag = x.tag("c");
    pugi::xml_node c = made(next != x.cells.end() && next->first.first == row
                                ? r.insert_child_before(tag.c_str(), next->second)
                                : r.append_child(tag.c_str()));
    made(c.append_attribute("r")) = cellRef(row, col).c_str();
    std::string style;
    const std::string_view customFormat = r.attribute("customFormat").value();
    if ((customFormat == "1" || customFormat == "true") && r.attribute("s"))
        style = r.attribute("s").value();
    else
        for (const auto& cs : x.columnStyles)
            if (col >= cs.min && col <= cs.max)
                style = cs.style;
    if (!style.empty() && style != "0")
        made(c.append_attribute("s")) = style.c_str();
    x.cells[{row, col}] = c;
    return c;
}

} // namespace

// What a cell holds as the sheet shows it: its formula and its value (a shared string and the same
// text inline are alike).
struct PatchedSheet::Held {
    bool exists = false;
    std::string formula;
    Cached value;
    bool operator==(const Held& o) const {
        return exists == o.exists && formula == o.formula && sameCached(value, o.value);
    }
};

PatchedSheet::Held PatchedSheet::held(pugi::xml_node cell) const {
    if (!cell)
        return {};
    const pugi::xml_node f = formulaOf(cell);
    return {true, f ? std::string(f.child_value()) : std::string(), cachedOf(cell, book_.sharedStrings())};
}

void PatchedSheet::remember(int row, int col, pugi::xml_node cell) {
    if (!originals_.count({row, col}))
        originals_.emplace(std::pair{row, col}, held(cell));
}

bool PatchedSheet::changed() const {
    if (changed_)
        return true;
    if (!xml_)
        return false;
    for (const auto& [at, before] : originals_)
        if (!(held(cellAt(*xml_, at.first, at.second)) == before))
            return true;
    return false;
}

void PatchedSheet::writeNumber(int row, int col, double value) {
    withinMemory(book_.path(), [&] {
        Xml& x = xml();
        noteWrite(row);
        pugi::xml_node c = cellAt(x, row, col);
        remember(row, col, c);
        if (c && formulaOf(c))
            return;
        const std::string text = shortest(value);
        if (c) {
            const std::string_view t = c.attribute("t").value();
            const pugi::xml_node v = child(c, "v");
            if ((t.empty() || t == "n") && v && std::string_view(v.child_value()) == text)
                return;
        } else {
            c = makeCell(x, row, col);
        }
        clearValue(c);
        made(c.append_child(x.tag("v").c_str())).text() = text.c_str();
        // told by changed(), against the cell remembered
    });
}

void PatchedSheet::writeText(int row, int col, const QString& text) {
    withinMemory(book_.path(), [&] {
        Xml& x = xml();
        noteWrite(row);
        pugi::xml_node c = cellAt(x, row, col);
        remember(row, col, c);
        if (c && formulaOf(c))
            return;
        if (text.isEmpty()) {
            // An empty text empties the cell and keeps its style.
            if (!c || (!c.first_child() && !c.attribute("t")))
                return;
            clearValue(c);
            // told by changed(), against the cell remembered
            return;
        }
        if (c) {
            const Cached now = cachedOf(c, book_.sharedStrings());
            const std::string_view t = c.attribute("t").value();
            if ((t == "s" || t == "inlineStr" || t == "str") && std::holds_alternative<QString>(now) &&
                std::get<QString>(now) == text)
                return;
        } else {
            c = makeCell(x, row, col);
        }
        clearValue(c);
        made(c.append_attribute("t")) = "inlineStr";
        pugi::xml_node t = made(made(c.append_child(x.tag("is").c_str())).append_child(x.tag("t").c_str()));
        if (text.front().isSpace() || text.back().isSpace())
            made(t.append_attribute("xml:space")) = "preserve";
        t.text() = xmlSafe(text).c_str();
        // told by changed(), against the cell remembered
    });
}

void PatchedSheet::writeFormula(int row, int col, const QString& formula, const Cached& cached) {
    withinMemory(book_.path(), [&] {
        Xml& x = xml();
        noteWrite(row);
        pugi::xml_node c = cellAt(x, row, col);
        remember(row, col, c);
        if (c && formulaOf(c)) {
            // The sheet's own formula stays; only its remembered result follows the new values.
            if (!std::holds_alternative<std::monostate>(cached) &&
                !sameCached(cachedOf(c, book_.sharedStrings()), cached)) {
                setCached(c, x.prefix, cached);
                // told by changed(), against the cell remembered
            }
            return;
        }
        if (!c)
            c = makeCell(x, row, col);
        clearValue(c);
        const QString body = formula.startsWith(u'=') ? formula.mid(1) : formula;
        made(c.append_child(x.tag("f").c_str())).text() = xmlSafe(body).c_str();
        setCached(c, x.prefix, cached);
        // told by changed(), against the cell remembered
    });
}

namespace {

// The sheet's cells as a formula reads them. A shared formula's follower reads as its master's
// text moved to the follower's cell, so the text is made, and parsed, once for all of them; an
// array or data-table formula cannot be read here.
class PatchedCells : public FormulaCells {
public:
    PatchedCells(const PatchedSheet::Xml& x, const std::vector<QString>& strings) : x_(x), strings_(strings) {
        for (const auto& [at, c] : x_.cells) {
            const pugi::xml_node f = formulaOf(c);
            if (f && std::string_view(f.attribute("t").value()) == "shared" && f.attribute("ref"))
                masters_[f.attribute("si").value()] = {at.first, at.second, qs(f.child_value())};
        }
    }

    std::optional<CellFormula> formula(int row, int col) const override {
        const auto it = x_.cells.find({row, col});
        const pugi::xml_node f = it == x_.cells.end() ? pugi::xml_node() : formulaOf(it->second);
        if (!f)
            return std::nullopt;
        const std::string_view t = f.attribute("t").value();
        if (t == "shared" && !f.attribute("ref")) {
            const auto m = masters_.find(f.attribute("si").value());
            if (m == masters_.end())
                return CellFormula{};
            return CellFormula{m->second.text, row - m->second.row, col - m->second.col};
        }
        if (!t.empty() && t != "normal" && t != "shared")
            return CellFormula{};
        return CellFormula{qs(f.child_value())};
    }

    FormulaValue value(int row, int col) const override {
        const auto it = x_.cells.find({row, col});
        return it == x_.cells.end() ? FormulaValue{} : valueOf(it->second);
    }

    // A cell's stored value, or a formula cell's stored result, as a formula reads it.
    FormulaValue valueOf(pugi::xml_node cell) const {
        const std::string_view t = cell.attribute("t").value();
        if (t == "b") {
            const std::string_view v = child(cell, "v").child_value();
            return FormulaValue::ofBoolean(v == "1" || v == "true");
        }
        if (!child(cell, "v") && t != "inlineStr")
            return {};
        const Cached c = cachedOf(cell, strings_);
        if (const double* d = std::get_if<double>(&c))
            return FormulaValue::ofNumber(*d);
        if (const CachedError* e = std::get_if<CachedError>(&c))
            return FormulaValue::ofError(e->code);
        if (const QString* s = std::get_if<QString>(&c))
            return FormulaValue::ofText(*s);
        return {};
    }

private:
    struct Master {
        int row, col;
        QString text;
    };
    const PatchedSheet::Xml& x_;
    const std::vector<QString>& strings_;
    std::map<std::string, Master> masters_;
};

// Stores a formula's result as the spreadsheet does; no result when it is not known. True when
// the cell changed.
bool storeResult(pugi::xml_node cell, const std::string& prefix, const std::optional<FormulaValue>& result,
                 const FormulaValue& stored, bool storedKnown) {
    if (!result) {
        if (!storedKnown)
            return false;
        cell.remove_attribute("t");
        cell.remove_child(child(cell, "v"));
        return true;
    }
    if (storedKnown && stored.kind == result->kind &&
        (result->kind == FormulaValue::Kind::Number ? shortest(stored.number) == shortest(result->number)
                                                    : stored == *result))
        return false;
    cell.remove_attribute("t");
    pugi::xml_node v = child(cell, "v");
    if (!v)
        v = made(cell.append_child((prefix + "v").c_str()));
    switch (result->kind) {
    case FormulaValue::Kind::Number:
    case FormulaValue::Kind::Blank:
        v.text() = shortest(result->number).c_str();
        break;
    case FormulaValue::Kind::Text:
        made(cell.append_attribute("t")) = "str";
        v.text() = xmlSafe(result->text).c_str();
        break;
    case FormulaValue::Kind::Boolean:
        made(cell.append_attribute("t")) = "b";
        v.text() = result->number != 0 ? "1" : "0";
        break;
    case FormulaValue::Kind::Error:
        made(cell.append_attribute("t")) = "e";
        v.text() = xmlSafe(result->text).c_str();
        break;
    }
    return true;
}

} // namespace

void PatchedSheet::refreshFormulaResults(std::int64_t& bookSteps, const std::function<bool()>& stop) {
    Xml& x = xml();
    const PatchedCells cells(x, book_.sharedStrings());
    FormulaCalculator calc;
    calc.setCells(cells, std::max<std::int64_t>(bookSteps, 0));
    // Every result first, then the stores: the calculation reads formulas, not their results,
    // but nothing it reads should move under it.
    std::vector<std::pair<pugi::xml_node, std::optional<FormulaValue>>> results;
    std::int64_t asked = 0;
    for (const auto& [at, c] : x.cells) {
        if (!formulaOf(c))
            continue;
        results.emplace_back(c, calc.result(at.first, at.second));
        if (calc.stepsSpent() - asked >= StepsBetweenChecks) {
            asked = calc.stepsSpent();
            if (stop && stop())
                throw SaveCancelled();
        }
    }
    bookSteps -= calc.stepsSpent();
    for (const auto& [c, result] : results) {
        const bool known = child(c, "v") || std::string_view(c.attribute("t").value()) == "inlineStr";
        if (storeResult(c, x.prefix, result, cells.valueOf(c), known))
            changed_ = true;
    }
}

bool PatchedSheet::isProtected() const {
    const pugi::xml_node p = protection();
    const std::string_view sheet = p.attribute("sheet").value();
    return p && (sheet == "1" || sheet == "true");
}

bool PatchedSheet::passwordIs(const QString& password) const {
    const pugi::xml_node p = protection();
    if (!p)
        return true;
    if (const pugi::xml_attribute hash = p.attribute("hashValue")) {
        const QString want = qs(hash.value());
        const QByteArray salt = QByteArray::fromBase64(p.attribute("saltValue").value());
        const QString algorithm = qs(p.attribute("algorithmName").value());
        const long long spin = p.attribute("spinCount").as_llong();
        if (spin > MaxSpinCount)
            refuse(msg::UpdateNotWorkbook, book_.path(), QString(msg::SpinCountTooHigh).arg(name_).arg(spin));
        return iteratedHash(algorithm, salt, spin, QString()) == want ||
               iteratedHash(algorithm, salt, spin, password) == want;
    }
    const QString legacy = qs(p.attribute("password").value());
    return legacy.isEmpty() || legacy.compare(passwordHash(password), Qt::CaseInsensitive) == 0;
}

void PatchedSheet::protect(const QString& password) {
    withinMemory(book_.path(), [&] {
        Xml& x = xml();
        pugi::xml_node p = child(x.worksheet, "sheetProtection");
        const std::string before = p ? [&] {
            std::string s;
            for (pugi::xml_attribute a = p.first_attribute(); a; a = a.next_attribute())
                s += std::string(a.name()) + '=' + a.value() + ';';
            return s;
        }()
                                     : std::string();
        if (!p) {
            pugi::xml_node after = child(x.worksheet, "sheetCalcPr");
            if (!after)
                after = x.sheetData;
            p = made(x.worksheet.insert_child_after(x.tag("sheetProtection").c_str(), after));
            made(p.append_attribute("sheet")) = "1";
            made(p.append_attribute("objects")) = "1";
            made(p.append_attribute("scenarios")) = "1";
        }
        for (const char* a : {"algorithmName", "hashValue", "saltValue", "spinCount"})
            p.remove_attribute(a);
        if (!p.attribute("sheet"))
            made(p.append_attribute("sheet"));
        p.attribute("sheet") = "1";
        if (password.isEmpty()) {
            p.remove_attribute("password");
        } else {
            if (!p.attribute("password"))
                made(p.prepend_attribute("password"));
            p.attribute("password") = passwordHash(password).toUtf8().constData();
        }
        std::string after;
        for (pugi::xml_attribute a = p.first_attribute(); a; a = a.next_attribute())
            after += std::string(a.name()) + '=' + a.value() + ';';
        if (after != before)
            changed_ = true;
    });
}

} // namespace workbook
