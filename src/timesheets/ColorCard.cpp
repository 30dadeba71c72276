/*
 * Loads the class colour bands from hsmcolor.hxt into the four global band tables of mdlProgCode.
 * parseColorCard walks the file's items, sends each one to a class by its first letter and keeps
 * the text after ">". InitColorCard then copies each class's list over the front of the matching
 * table.
 */
#include "timesheets/ColorCard.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/system/Folders.h"
#include "platform/system/SettingsFile.h"

namespace timesheets {

int colorClass(const QString& item) {
    if (item.isEmpty())
        return -1;
    switch (item.front().unicode()) {
    case 'r':
        return 0;
    case 'm':
        return 1;
    case 'o':
        return 2;
    case 'v':
        return 3;
    default:
        return -1;
    }
}

QString colorEntry(const QString& item) {
    const qsizetype gt = item.indexOf(QLatin1Char('>'));
    return gt < 0 ? item : item.mid(gt + 1);
}

ColorCard parseColorCard(QStringView text) {
    ColorCard card;
    // True once all four classes hold 15 entries, which lets the scan stop before the end of the
    // file.
    const auto full = [&card] {
        for (const QStringList& bands : card.bands)
            if (bands.size() < ColorBands)
                return false;
        return true;
    };
    for (const QString& item : settingsfile::settingsItems(text)) {
        const int cls = colorClass(item);
        // A sixteenth band of a class has no division to go to: pass it over.
        if (cls >= 0 && card.bands[cls].size() < ColorBands) {
            card.bands[cls].append(colorEntry(item));
            if (full())
                break;
        }
    }
    return card;
}

void InitColorCard() {
    try {
        const ColorCard card = parseColorCard(
            settingsfile::readSettingsText(sysfolders::programFile(QStringLiteral("hsmcolor.hxt"))));
        // The order must match the class codes of colorClass: r 0, m 1, o 2, v 3.
        std::array<std::array<QString, ColorBands>*, 4> tables = {
            &mdlProgCode::RegColors, &mdlProgCode::MultiColors, &mdlProgCode::OpenColors,
            &mdlProgCode::VetsColors};
        for (std::size_t cls = 0; cls < tables.size(); ++cls)
            for (qsizetype i = 0; i < card.bands[cls].size(); ++i)
                (*tables[cls])[i] = card.bands[cls][i];
    } catch (const AppError& e) {
        // Parsing finishes before any copy, so a read failure reaches here with the tables
        // untouched.
        mdlProgCode::ReportMinorError(QStringLiteral("InitColorCard"), e.description(), e.number());
    }
}

} // namespace timesheets
