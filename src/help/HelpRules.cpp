/*
 * Holds the help class's rules that need no window, as free functions over QString. They split and
 * join paths on either separator, format and compare dotted file version texts, map versions to
 * release labels through two constant tables, read a registry value by hive abbreviation, and
 * build the pop-up font text. The functions share no state. The minimum-version arrays are indexed
 * by a code offset from 16 or 256. GetFileVersionString produces the dotted form that
 * versionAtLeast and the label look-ups take.
 */
#include "help/HelpRules.h"

#include <QStringList>

namespace help {
namespace {

// The later of the last "/" and the last "\", or -1 when neither occurs, since lastIndexOf answers
// -1 for a missing character; for "a/b\c" it is 3.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Pairs a version text with its release label; both point at string literals, so the table owns
// nothing.
struct Label {
    const char* version;
    const char* label;
};

// Exact viewer version texts and their labels; labelOf walks the table in order and takes the
// first match.
const Label ViewerLabels[] = {
    {"4.72.7290.00", "1.0"},
    {"4.72.7323.00", "1.1"},
    {"4.72.7325.00", "1.1a"},
    {"4.72.8164.00", "1.1b"},
    {"4.73.8252.00", "1.2"},
    {"4.73.8412.00", "1.21"},
    {"4.73.8474.00", "1.21a"},
    {"4.73.8561.00", "1.22"},
    {"4.74.8566.00", "1.3 Windows 2000 Beta"},
    {"4.74.8637.00", "1.3 IE 5.5 Platform Preview Beta"},
    {"4.74.8702.00", "1.3"},
};

// Browser versions and labels, searched the same way; two versions may share one label.
const Label BrowserLabels[] = {
    {"4.70.1155.0000", "3.0"},
    {"4.70.1158.0000", "3.0 OSR2"},
    {"4.70.1215.0000", "3.02"},
    {"4.70.1300.0000", "3.02"},
    {"4.71.1008.3000", "4.0 PP2"},
    {"4.71.1712.5000", "4.0"},
    {"4.72.2106.7000", "4.01"},
    {"4.72.3110.0300", "4.0 SP1"},
    {"4.72.3612.1707", "4.0 SP2"},
    {"5.00.0518.5000", "5.0 beta 1"},
    {"5.00.0910.1308", "5.0 beta 2"},
    {"5.00.2014.2130", "5.0"},
    {"5.00.2314.1000", "5.0a (Office 2000)"},
    {"5.00.2614.3500", "5.0b (Windows 98 SE)"},
    {"5.00.2717.2000", "5.0c (Icon Security Issue Update)"},
    {"5.00.2721.1400", "5.0d (ImportExport Favorites Issue Update)"},
    {"5.00.2919.800", "5.x (Windows 2000 RC1, build 5.00.2072)"},
    {"5.00.2919.3800", "5.x (Windows 2000 RC2, build 5.00.2128)"},
    {"5.00.2919.6307", "5.01"},
    {"5.50.3825.1300", "5.5 Platform Preview"},
};

// Minimum texts indexed by viewer code minus 16, so code 18 selects "4.72.7325"; they need not
// have four parts, since versionAtLeast counts a missing part as 0.
const char* const ViewerMinimums[] = {"4.72.7290", "4.72.7323", "4.72.7325", "4.72.8164.0",
                                      "4.73.8252", "4.73.8412", "4.73.8474", "4.73.8561",
                                      "4.74.8566", "4.74.8637", "4.74.8702"};
// Eighteen minimum texts indexed by browser code minus 256. Parts compare as numbers, so
// "5.0.2717.2000" and "5.00.2717.2000" are equal.
const char* const BrowserMinimums[] = {"4.70.1155",      "4.70.1158",      "4.70.1215",      "4.70.1300",
                                       "4.71.1008.3",    "4.71.1712.5",    "4.72.2106.7",    "4.72.3110.03",
                                       "4.72.3612.1707", "5.00.0518.5",    "5.00.0910.1308", "5.00.2014.213",
                                       "5.00.2314.1000", "5.00.2614.3500", "5.0.2717.2000",  "5.00.2721.1400",
                                       "5.00.2919.800",  "5.00.2919.3800"};

// Linear case-insensitive search; the array reference carries N, so one template serves both
// tables without a size argument.
template <size_t N> QString labelOf(const Label (&table)[N], const QString& version) {
    for (const Label& l : table)
        if (version.compare(QLatin1String(l.version), Qt::CaseInsensitive) == 0)
            return QLatin1String(l.label);
    return QString(Unknown);
}

} // namespace

bool isBareName(const QString& path) {
    return lastSeparator(path) < 0;
}

QString fileNameOf(const QString& path) {
    // With no separator lastSeparator is -1 and mid(0) answers the whole path; a path ending in a
    // separator gives an empty name.
    return path.mid(lastSeparator(path) + 1);
}

QString folderOf(const QString& path) {
    const qsizetype at = lastSeparator(path);
    // Keeps the separator, so folderOf("a/b\c") is "a/b\" and folderOf followed by fileNameOf
    // rebuilds the path.
    return at < 0 ? QString() : path.left(at + 1);
}

// Trailing separators of folder and leading ones of name are stripped, then one "/" goes between:
// "C:\docs\" and "\x.chm" give "C:\docs/x.chm". An empty folder still yields a leading "/".
QString joinFolder(const QString& folder, const QString& name) {
    QString f = folder;
    while (!f.isEmpty() && isSeparator(f.back()))
        f.chop(1);
    QString n = name;
    while (!n.isEmpty() && isSeparator(n.front()))
        n.remove(0, 1);
    return f + QLatin1Char('/') + n;
}

bool hasExtension(const QString& name, QLatin1StringView extension) {
    // Compares the last three characters whatever the length of extension; a name shorter than
    // three characters is compared whole.
    return name.right(3).compare(extension, Qt::CaseInsensitive) == 0;
}

QString versionText(const sysversion::FileVersion& v) {
    // Minor is padded to two digits, so 4.5 begins "4.05.".
    QString text = QStringLiteral("%1.%2.").arg(v.major).arg(v.minor, 2, 10, QLatin1Char('0'));
    // With build 0 and revision 5 the text is "4.74.0005".
    if (v.build <= 0)
        return text + QStringLiteral("%1").arg(v.revision, 4, 10, QLatin1Char('0'));
    return text + QStringLiteral("%1.%2")
                      .arg(v.build, 2, 10, QLatin1Char('0'))
                      .arg(v.revision, 2, 10, QLatin1Char('0'));
}

QString GetFileVersionString(const QString& file) {
    const std::optional<sysversion::FileVersion> v = sysversion::fileVersion(file);
    // Empty when fileVersion answers nothing, and versionAtLeast then answers false because an
    // empty part is not a number.
    return v ? versionText(*v) : QString();
}

sysreg::Hive HiveFromName(const QString& name) {
    // Upper-casing makes the match case-insensitive, so "hklm" selects LocalMachine; any other
    // name, an empty one included, gives Hive::None.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("HKCU"))
        return sysreg::Hive::CurrentUser;
    if (upper == QLatin1String("HKLM"))
        return sysreg::Hive::LocalMachine;
    if (upper == QLatin1String("HKU"))
        return sysreg::Hive::Users;
    if (upper == QLatin1String("HKDD"))
        return sysreg::Hive::DynData;
    if (upper == QLatin1String("HKCC"))
        return sysreg::Hive::CurrentConfig;
    if (upper == QLatin1String("HKCR"))
        return sysreg::Hive::ClassesRoot;
    return sysreg::Hive::None;
}

RegValue FindRegValue(const sysreg::Registry& registry, const QString& root, const QString& key,
                      const QString& valueName) {
    RegValue out;
    const std::optional<sysreg::Value> v = registry.value(HiveFromName(root), key, valueName);
    if (!v)
        return out;
    out.found = true;
    out.name = v->name;
    out.data = v->data;
    // The NUL before the carriage return lets StripAtNull cut text back to "name=data".
    out.text = v->name + QLatin1Char('=') + v->data + QChar(0) + QLatin1Char('\r');
    return out;
}

QString LongPathFromShort(const QString& path) {
    return path;
}

QString StripAtNull(const QString& text) {
    // Cuts at the first NUL only; text without one comes back unchanged.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

int WindowsVersionClass() {
    return 0;
}

std::optional<QLatin1StringView> minimumViewerVersion(qint32 code) {
    // Outside 16 to 26 there is no entry; inside, code minus 16 indexes the eleven-entry array.
    if (code < 16 || code > 26)
        return std::nullopt;
    return QLatin1StringView(ViewerMinimums[code - 16]);
}

std::optional<QLatin1StringView> minimumBrowserVersion(qint32 code) {
    if (code < 256 || code > 273)
        return std::nullopt;
    return QLatin1StringView(BrowserMinimums[code - 256]);
}

bool versionAtLeast(const QString& version, const QString& minimum) {
    const QStringList have = version.split(QLatin1Char('.'));
    const QStringList need = minimum.split(QLatin1Char('.'));
    // Walks as many parts as the longer text has, a missing part counting as 0: "4.74.8702.00"
    // reaches "4.74.8702" because the fourth part is 0 against 0.
    for (qsizetype i = 0; i < std::max(have.size(), need.size()); ++i) {
        bool okHave = true, okNeed = true;
        const qulonglong h = i < have.size() ? have[i].trimmed().toULongLong(&okHave) : 0;
        const qulonglong n = i < need.size() ? need[i].trimmed().toULongLong(&okNeed) : 0;
        // An empty or non-numeric part, as in "4..1" or an empty version, makes the answer false
        // instead of comparing.
        if (!okHave || !okNeed)
            return false;
        // The first unequal part decides; texts equal part by part fall through to true.
        if (h != n)
            return h > n;
    }
    return true;
}

QString viewerLabel(const QString& version) {
    return labelOf(ViewerLabels, version);
}

QString browserLabel(const QString& version) {
    return labelOf(BrowserLabels, version);
}

QString popupFont(const QString& face, const QString& size, bool bold, bool italic, bool underline) {
    // An empty face, size "12", bold and italic give "Arial, 12, ascii, Bold Italic " with its
    // trailing space.
    QString font = (face.isEmpty() ? QStringLiteral("Arial") : face) + QStringLiteral(", ") +
                   (size.isEmpty() ? QStringLiteral("10") : size) + QStringLiteral(", ascii, ");
    if (bold)
        font += QStringLiteral("Bold ");
    if (italic)
        font += QStringLiteral("Italic ");
    if (underline)
        font += QStringLiteral("Underline");
    return font;
}

} // namespace help
