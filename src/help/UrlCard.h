#pragma once

#include <QLatin1StringView>

#include "platform/AppError.h"
#include "platform/system/SettingsFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// The web-address settings file hsmurl.hxt: one item a line, key "<>" address.
namespace help {

using namespace Qt::Literals::StringLiterals;

// The shared settings-file reading, under the names the readers have always used.
using settingsfile::readSettingsText;
using settingsfile::settingsItems;

// --- hsmurl.hxt -------------------------------------------------------------------------------

inline constexpr int UrlRows = 31;
using UrlRowTable = std::array<std::array<QString, 2>, UrlRows>;

// The error logged for an item with no "<" (an invalid argument to the key split).
inline constexpr int InvalidCallNumber = 5;
inline constexpr QLatin1StringView InvalidCallText = "Invalid procedure call or argument"_L1;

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
