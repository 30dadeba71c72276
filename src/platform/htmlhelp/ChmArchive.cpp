/*
 * Wraps the chm_lib handle of one compiled help file. The constructor opens the file, rejects one
 * cut short by checking that the directory and every object in the uncompressed space fit within
 * the file's size, and then reads the #SYSTEM records into the title and topic fields. Lookups and
 * reads pass names through normalPath first. Every method returns nothing, false or an empty list
 * once the handle is null, so a failed open leaves an object that answers nothing.
 */
#include "platform/htmlhelp/ChmArchive.h"

#include <QFile>
#include <chm_lib.h>

namespace htmlhelp {
namespace {

// Enumeration callback for files(): context is the QStringList being filled, and names ending in
// "/" are folders, so they are left out.
int collectFile(chmFile*, chmUnitInfo* ui, void* context) {
    const QString name = QString::fromUtf8(ui->path);
    if (!name.endsWith(QLatin1Char('/')))
        static_cast<QStringList*>(context)->append(name);
    return CHM_ENUMERATOR_CONTINUE;
}

// Little-endian 16-bit value at byte at. There is no bounds check, so the caller must make sure
// two bytes exist there; bytes 0x34 0x12 give 0x1234.
quint16 word(const QByteArray& data, qsizetype at) {
    return quint16(quint8(data[at])) | quint16(quint8(data[at + 1])) << 8;
}

// Little-endian 64-bit value: the loop starts at the highest byte and shifts each lower one in, so
// byte at+7 ends up in the top bits. Eight bytes must exist from at.
quint64 quad(const QByteArray& data, qsizetype at) {
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | quint8(data[at + i]);
    return v;
}

// Callback that keeps in context the largest start plus length over objects in the uncompressed
// space. wholeFile adds this end to the content offset.
int furthestStored(chmFile*, chmUnitInfo* ui, void* context) {
    if (ui->space == CHM_UNCOMPRESSED)
        *static_cast<quint64*>(context) = qMax(*static_cast<quint64*>(context), ui->start + ui->length);
    return CHM_ENUMERATOR_CONTINUE;
}

// Opening reads only the header and the directory; a file cut short after them (a failed
// copy or download) would show empty pages. Every stored object, the packed content among
// them, must lie within the file.
bool wholeFile(chmFile* file, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(0x60);
    // At least 0x58 bytes are needed before the two quads at 0x48 and 0x50 can be read.
    if (header.size() < 0x58 || !header.startsWith("ITSF"))
        return false;
    const quint64 directory = quad(header, 0x48);
    const quint64 directoryLength = quad(header, 0x50);
    // The content offset is read from 0x58 only when the header holds those bytes and the word at
    // 4 is 3 or more. Otherwise the content is taken to start right after the directory.
    const quint64 content =
        header.size() >= 0x60 && word(header, 4) >= 3 ? quad(header, 0x58) : directory + directoryLength;
    quint64 end = 0;
    chm_enumerate(file, CHM_ENUMERATE_ALL, furthestStored, &end);
    const quint64 size = quint64(f.size());
    return directory + directoryLength <= size && content + end <= size;
}

} // namespace

ChmArchive::ChmArchive(const QString& path) : path_(path) {
    file_ = chm_open(QFile::encodeName(path).constData());
    // A file cut short is closed here and file_ is set to null, so isOpen() is false and the
    // record fields stay empty.
    if (file_ && !wholeFile(file_, path)) {
        chm_close(file_);
        file_ = nullptr;
    }
    if (file_)
        readSystemRecords();
}

ChmArchive::~ChmArchive() {
    if (file_)
        chm_close(file_);
}

QString ChmArchive::normalPath(const QString& name) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "x.htm#part" names a place in x.htm; a "#" starting a name is the file's own ("/#SYSTEM").
    for (qsizetype hash = path.indexOf(QLatin1Char('#')); hash >= 0;
         hash = path.indexOf(QLatin1Char('#'), hash + 1))
        if (hash > 0 && path[hash - 1] != QLatin1Char('/')) {
            // The first "#" that follows a character other than "/" ends the name:
            // "topics\x.htm#part" becomes "/topics/x.htm", while "/#SYSTEM" passes through whole.
            path.truncate(hash);
            break;
        }
    // Every leading "./" is dropped before the "/" is added, so "././a.htm" becomes "/a.htm".
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

bool ChmArchive::contains(const QString& name) const {
    if (!file_)
        return false;
    chmUnitInfo ui{};
    return chm_resolve_object(file_, normalPath(name).toUtf8().constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmArchive::read(const QString& name) const {
    if (!file_)
        return std::nullopt;
    chmUnitInfo ui{};
    if (chm_resolve_object(file_, normalPath(name).toUtf8().constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // A zero-length object yields an empty array without a retrieve call. A short retrieve yields
    // nothing rather than part of the page.
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    if (ui.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(file_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                              LONGINT64(ui.length));
    if (got != LONGINT64(ui.length))
        return std::nullopt;
    return data;
}

QStringList ChmArchive::files() const {
    QStringList names;
    if (file_)
        chm_enumerate(file_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile, &names);
    return names;
}

// The #SYSTEM file: a version word pair, then records of a code, a length and that many bytes.
void ChmArchive::readSystemRecords() {
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system)
        return;
    const QByteArray& data = *system;
    // Skips the version word pair. Each record then needs four bytes of code and length; a record
    // whose length runs past the end stops the scan, and the records already read are kept.
    qsizetype at = 4;
    while (at + 4 <= data.size()) {
        const quint16 code = word(data, at);
        const quint16 length = word(data, at + 2);
        at += 4;
        if (at + length > data.size())
            break;
        const QString text = QString::fromLatin1(data.mid(at, length).constData()); // stops at the NUL
        // Codes 0 to 3 fill the contents file, the index file, the default topic and the title. A
        // later record with the same code replaces an earlier one, and other codes are ignored.
        switch (code) {
        case 0:
            contentsFile_ = text;
            break;
        case 1:
            indexFile_ = text;
            break;
        case 2:
            defaultTopic_ = text;
            break;
        case 3:
            title_ = text;
            break;
        default:
            break;
        }
        at += length;
    }
}

} // namespace htmlhelp
