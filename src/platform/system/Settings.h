#pragma once

#include <QString>
#include <QVariant>

// The program's own settings (the registry's stand-in): an INI file in the config folder.
namespace settings {

QString iniPath();
QVariant value(const QString& key, const QVariant& fallback = {});
void setValue(const QString& key, const QVariant& value);

} // namespace settings
