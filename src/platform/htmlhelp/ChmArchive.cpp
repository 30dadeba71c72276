#include "platform/htmlhelp/ChmArchive.h"

#include <QFile>
#include <chm_lib.h>

namespace htmlhelp {
namespace {

int collectFile(chmFile*, chmUnitInfo* ui, void* context) {
    const QString name = QString::fromUtf8(ui->path);
    if (!name.endsWith(QLatin1Char('/')))
        static_cast<QStringList*>(context)->append(name);
    return CHM_ENUMERATOR_CONTINUE;
}

quint16 word(const QByteArray& data, qsizetype at) {
    return quint16(quint8(data[at])) | quint16(quint8(data[at + 1])) << 8;
}

} // namespace

ChmArchive::ChmArchive(const QString& path) : path_(path) {
    file_ = chm_open(QFile::encodeName(path).constData());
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
            path.truncate(hash);
            break;
        }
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
    qsizetype at = 4;
    while (at + 4 <= data.size()) {
        const quint16 code = word(data, at);
        const quint16 length = word(data, at + 2);
        at += 4;
        if (at + length > data.size())
            break;
        const QString text = QString::fromLatin1(data.mid(at, length).constData()); // stops at the NUL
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
