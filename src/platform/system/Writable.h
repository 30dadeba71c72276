#pragma once

#include <QString>

namespace sysfolders {

// Why this program cannot change the file at path in place as a database does (the file
// itself, its folder for the journal beside it, or the file system); empty when it can.
QString whyNotWritable(const QString& path);

} // namespace sysfolders
