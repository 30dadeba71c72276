#pragma once

#include "platform/AppError.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// The web-address settings file hsmurl.hxt: one item a line, key "<>" address.
namespace help {

// --- Items of a settings file, shared by the settings readers -------------------------------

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

// --- hsmurl.hxt -------------------------------------------------------------------------------

inline constexpr int UrlRows = 31;
using UrlRowTable = std::array<std::array<QString, 2>, UrlRows>;

// The error logged for an item with no "<" (an invalid argument to the key split).
inline constexpr int InvalidCallNumber = 5;
inline constexpr const char* InvalidCallText = "Invalid procedure call or argument";

struct UrlCard {
    UrlRowTable rows;              // key (column 0) and address (column 1); unfilled rows are empty
    int count = 0;                 // rows filled
    QString searchUrl;             // address of the last row keyed "Search"
    std::optional<AppError> error; // the item that stopped the reading; rows before it stand
};

// Key: the item's text before its first "<". Address: the text after its first ">". Each is
// the whole item when it holds no such character.
QString urlKey(const QString& item);
QString urlAddress(const QString& item);

// Reads the table from the file's text. Reading stops at the first item without "<". Items
// past the 31st are ignored: the table has no room for them and no key the program asks for
// needs them.
UrlCard parseUrlCard(QStringView text);

// Fills mdlProgCode::UrlTable and SearchUrl from hsmurl.hxt in the program folder. A file that
// cannot be read, or an item without "<", is reported as a minor error; the rows read before
// it keep their values, the others stay empty.
void InitUrlCard();

} // namespace help
