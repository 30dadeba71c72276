#pragma once

#include <QString>

namespace sysfolders {

// The program folder: HEATSMITH_HOME when set; else the executable's folder when it holds
// master.hxd; else $XDG_DATA_HOME/heatsmith, seeded on first use from the installed data.
QString programFolder();
// A file in the program folder.
QString programFile(const QString& name);
// The folder that stands in for the Windows folder: $XDG_CONFIG_HOME/heatsmith (made when
// missing). Empty when it cannot be made.
QString configFolder();

} // namespace sysfolders
