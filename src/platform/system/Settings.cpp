#include "platform/system/Settings.h"

#include "platform/system/Folders.h"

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
}

} // namespace settings
