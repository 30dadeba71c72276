#pragma once

#include <QString>
#include <QVariant>

// The program's own settings (the registry's stand-in): an INI file in the config folder.
namespace settings {

QString iniPath();
QVariant value(const QString& key, const QVariant& fallback = {});
// Writes the file at once; raises files::SaveError (the settings not saved) when it cannot.
void setValue(const QString& key, const QVariant& value);

} // namespace settings
