/*
 * Answers file-existence and version queries, reporting the two built-in components at fixed paths
 * beside the executable with fixed versions, and checking the disk only for other files.
 */
#include "platform/system/FileVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sysversion {
namespace {

QString executableFolder() {
    // Without an application object the current folder stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
}

} // namespace

QString componentPath(Component component) {
    return executableFolder() + (component == Component::HelpViewer ? QStringLiteral("/hhctrl.ocx")
                                                                    : QStringLiteral("/shdocvw.dll"));
}

bool fileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    // Component paths count as existing without looking at the disk.
    if (path == componentPath(Component::HelpViewer) || path == componentPath(Component::WebBrowser))
        return true;
    const QFileInfo info(path);
    // Folders and missing paths give false.
    return info.exists() && info.isFile();
}

std::optional<FileVersion> fileVersion(const QString& path) {
    if (path == componentPath(Component::HelpViewer))
        return HelpViewerVersion;
    if (path == componentPath(Component::WebBrowser))
        return WebBrowserVersion;
    return std::nullopt;
}

} // namespace sysversion
