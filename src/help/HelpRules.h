#pragma once

#include "platform/system/FileVersion.h"
#include "platform/system/Registry.h"

#include <QLatin1StringView>
#include <QString>
#include <optional>

// What the help class works out without a window or a message: path parts, version texts and
// labels, registry look-ups and the pop-up font. Paths here take "/" and "\" alike as separators.
namespace help {

// The registration key of help files and the keys of the viewer's and browser's libraries.
inline constexpr QLatin1StringView RegistrationKey("Software\\Microsoft\\Windows\\HTML Help");
inline constexpr QLatin1StringView
    ViewerClassKey("CLSID\\{4662DAB0-D393-11D0-9A56-00C04FB68B66}\\InprocServer32");
inline constexpr QLatin1StringView
    BrowserClassKey("CLSID\\{0A89A860-D7B1-11CE-8350-444553540000}\\InProcServer32");
inline constexpr QLatin1StringView
    ViewerTypeLibKey("SOFTWARE\\Classes\\TypeLib\\{ADB880A2-D8FF-11CF-9377-00AA003B7A11}");
inline constexpr QLatin1StringView Unknown("unknown");

// A path with no folder part at all.
bool isBareName(const QString& path);
// The text after the last separator (the whole text when there is none).
QString fileNameOf(const QString& path);
// The text before the last separator, ending with it; empty when there is none.
QString folderOf(const QString& path);
// A folder and a name with exactly one separator between them.
QString joinFolder(const QString& folder, const QString& name);
// The last three characters of name equal extension without regard to case.
bool hasExtension(const QString& name, QLatin1StringView extension);

// Major "." minor in two digits "."; then build (two digits) "." revision (two digits), or,
// when the build number is 0 or less, the revision in four digits: 4.74.8702.0 is "4.74.8702.00".
QString versionText(const sysversion::FileVersion& version);
// The version text of a file; empty when it carries none.
QString GetFileVersionString(const QString& file);

sysreg::Hive HiveFromName(const QString& name);
struct RegValue {
    bool found = false;
    QString name;
    QString data;
    QString text; // name "=" data, the data's closing NUL, and a carriage return
};
// The first text value of the key whose name equals valueName without regard to case.
RegValue FindRegValue(const sysreg::Registry& registry, const QString& root, const QString& key,
                      const QString& valueName);
// Paths here have no short forms: "~" is an ordinary character.
QString LongPathFromShort(const QString& path);
QString StripAtNull(const QString& text);
// Not Windows: none of the classes the help class tells apart.
int WindowsVersionClass();

// The minimum version a code selects: 16 to 26 for the viewer, 256 to 273 for the browser.
std::optional<QLatin1StringView> minimumViewerVersion(qint32 code);
std::optional<QLatin1StringView> minimumBrowserVersion(qint32 code);
// True when version reaches minimum, comparing part by part as numbers (a missing part is 0);
// false when either holds a part that is not a number.
bool versionAtLeast(const QString& version, const QString& minimum);
// Release labels of a version text, compared without regard to case; "unknown" for others.
QString viewerLabel(const QString& version);
QString browserLabel(const QString& version);

// "face, size, ascii, " and the styles, with "Arial" and "10" for empty face and size.
QString popupFont(const QString& face, const QString& size, bool bold, bool italic, bool underline);

} // namespace help
