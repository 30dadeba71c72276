/*
 * Reads the web-address table from hsmurl.hxt into fixed rows of key and address, keeping the
 * "Search" address apart. parseUrlCard splits the text without touching shared state; InitUrlCard
 * reads the file, publishes rows and search address into mdlProgCode and reports any error.
 */
#include "help/UrlCard.h"

#include "core/mdlProgCode.h"
#include "platform/system/Folders.h"
#include "platform/system/SettingsFile.h"

namespace help {

using settingsfile::readSettingsText;
using settingsfile::settingsItems;

QString urlKey(const QString& item) {
    const qsizetype lt = item.indexOf(QLatin1Char('<'));
    return lt < 0 ? item : item.left(lt);
}

QString urlAddress(const QString& item) {
    const qsizetype gt = item.indexOf(QLatin1Char('>'));
    return gt < 0 ? item : item.mid(gt + 1);
}

UrlCard parseUrlCard(QStringView text) {
    UrlCard card;
    for (const QString& item : settingsItems(text)) {
        // Checked before a row is filled, so at most UrlRows rows are written.
        if (card.count == UrlRows)
            break;
        if (!item.contains(QLatin1Char('<'))) {
            card.error = AppError(InvalidCallNumber, QString::fromLatin1(InvalidCallText));
            break;
        }
        auto& row = card.rows[card.count++];
        row[0] = urlKey(item);
        row[1] = urlAddress(item);
        if (row[0] == QLatin1String("Search"))
            card.searchUrl = row[1];
    }
    return card;
}

void InitUrlCard() {
    UrlCard card;
    try {
        card = parseUrlCard(readSettingsText(sysfolders::programFile(QStringLiteral("hsmurl.hxt"))));
    } catch (const AppError& e) {
        card.error = e;
    }
    // Stored even after an error, so rows read before it stay usable.
    mdlProgCode::UrlTable = card.rows;
    mdlProgCode::SearchUrl = card.searchUrl;
    if (card.error)
        mdlProgCode::ReportMinorError(QStringLiteral("InitUrlCard"), card.error->description(),
                                      card.error->number());
}

} // namespace help
