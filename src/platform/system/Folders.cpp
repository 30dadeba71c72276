/*
 * Finds the folders the program reads its data and settings from, honouring an environment
 * override and the XDG base-directory variables. programFolder falls back to a per-user data
 * folder that seed fills from the installed data, and programFile and configFolder build on the
 * same lookups.
 */
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifndef HEATSMITH_INSTALLED_DATA
// The build may define the installed data folder; this is the default.
#define HEATSMITH_INSTALLED_DATA "/usr/local/share/heatsmith"
#endif

namespace sysfolders {
namespace {

// Copies the installed data into a new user folder; files already there are kept.
void seed(const QString& target) {
    const QString source = QStringLiteral(HEATSMITH_INSTALLED_DATA);
    QDir().mkpath(target);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target + QLatin1Char('/') + QDir(source).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // Files already there are kept, so a user's changes survive each seeding.
        if (!QFileInfo::exists(to))
            QFile::copy(from, to);
    }
}

QString xdgHome(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    // Empty or relative values are ignored and the home-based fallback is used.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1String(fallback);
}

} // namespace

QString programFolder() {
    const QString home = qEnvironmentVariable("HEATSMITH_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(exeDir + QStringLiteral("/master.hxd")))
            return exeDir;
    }
    // Computed and seeded on the first call in a process that reaches here; later calls return it
    // unchanged.
    static QString user;
    if (user.isEmpty()) {
        user = xdgHome("XDG_DATA_HOME", "/.local/share") + QStringLiteral("/heatsmith");
        seed(user);
    }
    return user;
}

QString programFile(const QString& name) {
    return programFolder() + QLatin1Char('/') + name;
}

QString configFolder() {
    const QString folder = xdgHome("XDG_CONFIG_HOME", "/.config") + QStringLiteral("/heatsmith");
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

} // namespace sysfolders
