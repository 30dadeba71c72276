#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The program's text settings files (web addresses, class colours): quoted, comma-separated items.
namespace settingsfile {

// Reads a settings file of the program folder as text: UTF-8, or Latin-1 when it is not
// valid UTF-8 (files edited by hand on older systems). Throws AppError 53 "File not found"
// when it is missing, 75 "Path/File access error" when it cannot be read.
QString readSettingsText(const QString& path);

// Splits settings text into items: an item ends at a comma or at the end of its line; an item
// that starts with a double quote runs to the closing quote, which is dropped, so it may hold
// commas (anything after the closing quote up to the next comma is dropped too). Unquoted
// items lose surrounding blanks. Blank lines hold no item. Lines may end in CRLF, LF or CR.
// A quote that is never closed ends at its line end.
QStringList settingsItems(QStringView text);

} // namespace settingsfile
