/*
 * Converts band entries to and from colours in the Windows encoding, and writes the full band
 * table out as the text of hsmcolor.hxt.
 */
#include "timesheets/ColorSettingsRules.h"

#include "platform/system/SavedFile.h"

namespace timesheets {

std::optional<int> bandColour(const QString& entry) {
    // Capping the length at 12 digits keeps toLongLong within range before the range check runs.
    if (entry.isEmpty() || entry.size() > 12)
        return std::nullopt;
    for (const QChar c : entry)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    const qlonglong v = entry.toLongLong();
    if (v < 0 || v > 0xFFFFFF)
        return std::nullopt;
    return int(v);
}

QColor fromWindowsColour(int bgr) {
    // The low byte is red; for example, 65280 gives (0, 255, 0), which is green.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int toWindowsColour(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

QByteArray colorCardText(const BandTable& bands) {
    static constexpr std::array<char, 4> letters = {'r', 'm', 'o', 'v'};
    QByteArray text;
    text.reserve(60 * 16);
    for (std::size_t cls = 0; cls < bands.size(); ++cls)
        for (std::size_t i = 0; i < bands[cls].size(); ++i) {
            const std::optional<int> colour = bandColour(bands[cls][i]);
            text += '"';
            text += letters[cls];
            // The division number is the index plus one, so the table's first entry is written as
            // division 1.
            text += QByteArray::number(qulonglong(i + 1));
            text += "<>";
            // Entries such as "" or "None" are written as "None", which bandColour reads back as
            // no colour.
            text += colour ? QByteArray::number(*colour) : QByteArray("None");
            text += "\"\r\n";
        }
    return text;
}

void saveColorCard(const QString& path, const BandTable& bands) {
    files::saveSettings(path, colorCardText(bands));
}

} // namespace timesheets
