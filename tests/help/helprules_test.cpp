/*
 * Checks the pure help rules in isolation with table-driven GoogleTest cases. The rules covered
 * are path splitting and joining with either slash, extension tests, version formatting and
 * numeric comparison, the minimum-version tables and release labels. Registry hive names, small
 * string helpers and the pop-up font string are covered as well. Each table is walked in a loop
 * that attaches its input as a trace or stream message, so a failing row names itself.
 */
#include "help/HelpRules.h"

#include <gtest/gtest.h>

using namespace help;

TEST(HelpRules, PathParts) {
    struct Case {
        const char* path;
        bool bare;
        const char* name;
        const char* folder;
    };
    // Either separator counts: the folder runs up to and including the last slash or backslash.
    // For example, "mixed\\dir/x.chm" gives the folder "mixed\\dir/". A path with no separator at
    // all is bare and has an empty folder.
    const Case cases[] = {
        {"HXHELP.chm", true, "HXHELP.chm", ""},
        {"/opt/heatsmith/HXHELP.chm", false, "HXHELP.chm", "/opt/heatsmith/"},
        {"C:\\Program Files\\HX\\HXHELP.chm", false, "HXHELP.chm", "C:\\Program Files\\HX\\"},
        {"mixed\\dir/x.chm", false, "x.chm", "mixed\\dir/"},
        {"~odd name~.chm", true, "~odd name~.chm", ""},
    };
    for (const Case& c : cases) {
        // The trace labels any failure with the path of the row being checked.
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(isBareName(path), c.bare);
        EXPECT_EQ(fileNameOf(path), QString::fromUtf8(c.name));
        EXPECT_EQ(folderOf(path), QString::fromUtf8(c.folder));
    }
    // joinFolder leaves exactly one separator between the parts: a trailing one on the folder or a
    // leading one on the name is not doubled. A trailing backslash comes out as a forward slash.
    EXPECT_EQ(joinFolder(QStringLiteral("/a/b/"), QStringLiteral("x.chm")), QStringLiteral("/a/b/x.chm"));
    EXPECT_EQ(joinFolder(QStringLiteral("/a/b"), QStringLiteral("x.chm")), QStringLiteral("/a/b/x.chm"));
    EXPECT_EQ(joinFolder(QStringLiteral("/a/b\\"), QStringLiteral("/x.chm")), QStringLiteral("/a/b/x.chm"));
    // The extension check ignores case. A name that equals the extension with no dot, such as
    // "txt", still matches.
    EXPECT_TRUE(hasExtension(QStringLiteral("A.CHM"), QLatin1StringView("chm")));
    EXPECT_FALSE(hasExtension(QStringLiteral("a.chw"), QLatin1StringView("chm")));
    EXPECT_TRUE(hasExtension(QStringLiteral("txt"), QLatin1StringView("txt")));
}

TEST(HelpRules, VersionText) {
    struct Case {
        sysversion::FileVersion v;
        const char* text;
    };
    const Case cases[] = {
        {{4, 74, 8702, 0}, "4.74.8702.00"}, {{5, 0, 2919, 6307}, "5.00.2919.6307"},
        {{5, 50, 0, 7}, "5.50.0007"},       {{1, 2, -3, 12345}, "1.02.12345"},
        {{6, 0, 3, 4}, "6.00.03.04"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionText(c.v), QLatin1String(c.text));
}

// Minimums are compared number by number: text order would put "4.100" before "4.74" and
// "10.0" before "9.9".
TEST(HelpRules, VersionAtLeast) {
    struct Case {
        const char* version;
        const char* minimum;
        bool result;
    };
    // Parts are compared as numbers, and a missing trailing part does not lose: 4.74.8702.00 meets
    // 4.74.8702. A leading zero changes nothing, so 5.00 equals 5.0. 800 is below 3800 even though
    // its text sorts higher. Non-numeric or empty versions never meet any minimum.
    const Case cases[] = {
        {"4.74.8702.00", "4.74.8702", true},
        {"4.74.8702.00", "4.72.8164.0", true},
        {"4.74.8701.99", "4.74.8702", false},
        {"4.100.0.0", "4.74.8702", true},
        {"10.0", "9.9", true},
        {"5.00.2919.6307", "5.00.2919.3800", true},
        {"5.00.2919.6307", "5.0.2717.2000", true},
        {"5.00.2919.800", "5.00.2919.3800", false},
        {"unknown", "4.72.7290", false},
        {"", "4.72.7290", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionAtLeast(QLatin1String(c.version), QLatin1String(c.minimum)), c.result)
            << c.version << " >= " << c.minimum;
}

TEST(HelpRules, MinimumTables) {
    // Viewer codes 16 to 26 have minimums in the table; 15 and 27 fall outside it and give no
    // minimum.
    EXPECT_EQ(minimumViewerVersion(16), QLatin1StringView("4.72.7290"));
    EXPECT_EQ(minimumViewerVersion(19), QLatin1StringView("4.72.8164.0"));
    EXPECT_EQ(minimumViewerVersion(26), QLatin1StringView("4.74.8702"));
    EXPECT_FALSE(minimumViewerVersion(15));
    EXPECT_FALSE(minimumViewerVersion(27));
    // Browser codes start at 256; 255 lies below the table and gives no minimum.
    EXPECT_EQ(minimumBrowserVersion(256), QLatin1StringView("4.70.1155"));
    EXPECT_EQ(minimumBrowserVersion(270), QLatin1StringView("5.0.2717.2000"));
    EXPECT_EQ(minimumBrowserVersion(273), QLatin1StringView("5.00.2919.3800"));
    // No code selects the two newest browser versions.
    EXPECT_FALSE(minimumBrowserVersion(274));
    EXPECT_FALSE(minimumBrowserVersion(275));
    EXPECT_FALSE(minimumBrowserVersion(255));
}

TEST(HelpRules, ReleaseLabels) {
    // Labels match whole version strings, so 4.74.8702 without its fourth part reads "unknown"
    // even though 4.74.8702.00 reads "1.3".
    const std::pair<const char*, const char*> viewer[] = {
        {"4.72.7290.00", "1.0"}, {"4.72.8164.00", "1.1b"}, {"4.74.8566.00", "1.3 Windows 2000 Beta"},
        {"4.74.8702.00", "1.3"}, {"4.74.8702", "unknown"}, {"unknown", "unknown"},
    };
    for (const auto& [version, label] : viewer)
        EXPECT_EQ(viewerLabel(QLatin1String(version)), QLatin1String(label)) << version;
    // Different browser builds can share a label: both 4.70.1215.0000 and 4.70.1300.0000 read
    // "3.02".
    const std::pair<const char*, const char*> browser[] = {
        {"4.70.1215.0000", "3.02"},
        {"4.70.1300.0000", "3.02"},
        {"5.00.2721.1400", "5.0d (ImportExport Favorites Issue Update)"},
        {"5.00.2919.800", "5.x (Windows 2000 RC1, build 5.00.2072)"},
        {"5.00.2919.6307", "5.01"},
        {"5.50.3825.1300", "5.5 Platform Preview"},
        {"5.00.2014.213", "unknown"},
    };
    for (const auto& [version, label] : browser)
        EXPECT_EQ(browserLabel(QLatin1String(version)), QLatin1String(label)) << version;
}

TEST(HelpRules, RegistryAndPathHelpers) {
    // Hive abbreviations are matched regardless of case, and a name that is not an exact
    // abbreviation, such as "HKEY", maps to None.
    const std::pair<const char*, sysreg::Hive> hives[] = {
        {"HKCU", sysreg::Hive::CurrentUser},   {"hklm", sysreg::Hive::LocalMachine},
        {"HKU", sysreg::Hive::Users},          {"HKDD", sysreg::Hive::DynData},
        {"HKCC", sysreg::Hive::CurrentConfig}, {"hkcr", sysreg::Hive::ClassesRoot},
        {"HKEY", sysreg::Hive::None},
    };
    for (const auto& [name, hive] : hives)
        EXPECT_EQ(HiveFromName(QLatin1String(name)), hive) << name;
    // StripAtNull cuts the text at the first null character and drops everything after it,
    // including the carriage return. Text with no null comes back unchanged.
    EXPECT_EQ(StripAtNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("\r")), QStringLiteral("abc"));
    EXPECT_EQ(StripAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    // The path comes back unchanged here, even though it contains a short-name component.
    EXPECT_EQ(LongPathFromShort(QStringLiteral("/home/x/PROGRA~1/a.chm")),
              QStringLiteral("/home/x/PROGRA~1/a.chm"));
    EXPECT_EQ(WindowsVersionClass(), 0);
}

TEST(HelpRules, PopupFont) {
    // Empty font and size fall back to Arial and 10, and the character set is always "ascii". The
    // chosen style words follow, each ending in a space except the last in the full set, so Italic
    // alone leaves "Italic " and no style leaves the string ending in ", ".
    EXPECT_EQ(popupFont({}, {}, true, true, true), QStringLiteral("Arial, 10, ascii, Bold Italic Underline"));
    EXPECT_EQ(popupFont(QStringLiteral("Tahoma"), QStringLiteral("12"), false, true, false),
              QStringLiteral("Tahoma, 12, ascii, Italic "));
    EXPECT_EQ(popupFont({}, {}, false, false, false), QStringLiteral("Arial, 10, ascii, "));
}
