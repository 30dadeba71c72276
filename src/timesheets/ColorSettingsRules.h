#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>
#include <optional>

// The band entries of the Color Settings dialog and the file its OK writes.
namespace timesheets {

using BandTable = std::array<std::array<QString, 15>, 4>;

// A band entry read as a colour: a whole number 0 to 16777215 in the Windows encoding (red +
// 256 × green + 65536 × blue), leading zeros allowed. Anything else is no colour.
std::optional<int> bandColour(const QString& entry);
QColor fromWindowsColour(int bgr);
int toWindowsColour(const QColor& colour);

// The 60 lines of hsmcolor.hxt, class by class (r, m, o, v) and division 1 to 15, each a quoted
// "<letter><division><><band>" ended by CR LF. A band that is no colour is written "None".
QByteArray colorCardText(const BandTable& bands);

// Replaces the file with the bands' text as one step: a failure (a full or failing disk, a folder in
// the way) raises files::SaveError, saying that the settings were not saved and why, and leaves
// the file as it was; the reporters tell it as it is, with the program running.
void saveColorCard(const QString& path, const BandTable& bands);

} // namespace timesheets
