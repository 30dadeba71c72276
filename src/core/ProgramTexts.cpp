/*
 * Reads the printed texts from the program's settings, each under its own key, with a built-in
 * default used when the key is absent.
 */
#include "core/ProgramTexts.h"

#include "platform/system/Settings.h"

namespace programtexts {
namespace {

QString setting(const char* key, const char* fallback) {
    // Both key and default go through Latin-1, so their literals must keep to that range.
    return settings::value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toString();
}

} // namespace

QString homePage() {
    return setting("HomePage", "https://heatsmith.example.org");
}

QString contactEmail() {
    return setting("ContactEmail", "support@heatsmith.example.org");
}

QString ownershipNotice() {
    return setting("OwnershipNotice", "Heatsmith. All rights reserved.");
}

QString supportContact() {
    return setting("SupportContact", "support@heatsmith.example.org");
}

} // namespace programtexts
