#include "platform/system/Settings.h"

#include "platform/system/FileMessages.h"
#include "platform/system/Folders.h"
#include "platform/system/SavedFile.h"

#include <QFileInfo>
#include <QSettings>

namespace settings {

QString iniPath() {
    return sysfolders::configFolder() + QStringLiteral("/Heatsmith.ini");
}

QVariant value(const QString& key, const QVariant& fallback) {
    QSettings s(iniPath(), QSettings::IniFormat);
    return s.value(key, fallback);
}

void setValue(const QString& key, const QVariant& value) {
    QSettings s(iniPath(), QSettings::IniFormat);
    s.setValue(key, value);
    // Written now, so a file that cannot be written is told, not lost without a word when the
    // settings go out of scope. The settings layer gives no reason of its own.
    s.sync();
    if (s.status() != QSettings::NoError) {
        QString why = QFileInfo(iniPath()).isDir() ? QString(files::msg::FolderInTheWay)
                                                   : files::whyReadOnly(iniPath());
        if (why.isEmpty())
            why = QString(files::msg::NotWritten);
        throw files::SaveError(iniPath(), why, QString(files::msg::SettingsNotSaved));
    }
}

} // namespace settings
