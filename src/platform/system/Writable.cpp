#include "platform/system/Writable.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sysfolders {
namespace {

// The effective user's right, as the writes themselves will be checked.
int accessError(const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

QString reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

QString whyNotWritable(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(path).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return reason(EROFS);
    if (const int err = accessError(path, W_OK))
        return reason(err);
    // Every save writes a journal beside the database and removes it again.
    if (const int err = accessError(folder, W_OK | X_OK))
        return QStringLiteral("its folder %1 cannot be written (%2)").arg(folder, reason(err));
    return {};
}

} // namespace sysfolders
