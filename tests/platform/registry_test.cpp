/*
 * Tests a registry kept in an ini-style file. Keys and value names match without case, and a
 * second Registry on the same file reads the values back in the order they were set. A write that
 * cannot reach the disk raises files::SaveError and is not kept. help::FindRegValue answers the
 * built-in help components without writing anything, and sysversion::fileExists accepts only an
 * exact, existing file path.
 */
#include "help/HelpRules.h"
#include "platform/system/FileMessages.h"
#include "platform/system/FileVersion.h"
#include "platform/system/Registry.h"
#include "platform/system/SavedFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using sysreg::Hive;
using sysreg::Registry;
using sysreg::Value;

TEST(Registry, ValuesByNameWithoutCase) {
    QTemporaryDir dir;
    Registry reg(dir.filePath(QStringLiteral("registry.ini")));
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");
    EXPECT_FALSE(reg.keyExists(Hive::LocalMachine, key));
    EXPECT_TRUE(
        reg.setValue(Hive::LocalMachine, key, QStringLiteral("HXHELP.chm"), QStringLiteral("/opt/hx/")));
    // The name and data carry '=', ';', '%', brackets and a newline, which an ini file could take
    // as its own syntax; the fresh reader must get them back unchanged.
    EXPECT_TRUE(reg.setValue(Hive::LocalMachine, key, QStringLiteral("a=b;%[x].chm"),
                             QStringLiteral("odd\nfolder%")));
    // Lower case and a trailing backslash still find the key, while the same path under
    // CurrentUser stays absent: the hives do not share keys.
    EXPECT_TRUE(
        reg.keyExists(Hive::LocalMachine, QStringLiteral("software\\microsoft\\WINDOWS\\html help\\")));
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, key));

    // A fresh reader of the same file, names in another case.
    Registry again(dir.filePath(QStringLiteral("registry.ini")));
    EXPECT_EQ(again.value(Hive::LocalMachine, key, QStringLiteral("hxhelp.CHM")),
              (Value{QStringLiteral("HXHELP.chm"), QStringLiteral("/opt/hx/")}));
    EXPECT_EQ(again.values(Hive::LocalMachine, key),
              QList<Value>({{QStringLiteral("HXHELP.chm"), QStringLiteral("/opt/hx/")},
                            {QStringLiteral("a=b;%[x].chm"), QStringLiteral("odd\nfolder%")}}));
    // A name differing only in case replaces the existing value rather than adding a third, so the
    // count stays 2.
    EXPECT_TRUE(
        again.setValue(Hive::LocalMachine, key, QStringLiteral("hxhelp.chm"), QStringLiteral("/new/")));
    EXPECT_EQ(again.values(Hive::LocalMachine, key).size(), 2);
    EXPECT_EQ(again.value(Hive::LocalMachine, key, QStringLiteral("HXHELP.chm"))->data,
              QStringLiteral("/new/"));
    // Deleting succeeds once and the second call returns false; Hive::None is refused with false
    // rather than an exception.
    EXPECT_TRUE(again.deleteValue(Hive::LocalMachine, key, QStringLiteral("HXHELP.CHM")));
    EXPECT_FALSE(again.deleteValue(Hive::LocalMachine, key, QStringLiteral("HXHELP.CHM")));
    EXPECT_FALSE(again.value(Hive::LocalMachine, key, QStringLiteral("HXHELP.chm")));
    EXPECT_FALSE(again.setValue(Hive::None, key, QStringLiteral("x"), QStringLiteral("y")));
}

// A registry file that cannot be saved says so, with the file and the system's reason, as every
// settings file does; what was there stays.
TEST(Registry, AFileNotSavedRaisesWhy) {
    QTemporaryDir dir;
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");
    QFile blocker(dir.filePath(QStringLiteral("config")));
    // A plain file named config stops the folder config from being made, so saving registry.ini
    // inside it must fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    Registry reg(dir.filePath(QStringLiteral("config/registry.ini")));
    try {
        reg.setValue(Hive::LocalMachine, key, QStringLiteral("HXHELP.chm"), QStringLiteral("/opt/hx/"));
        FAIL() << "nothing raised";
    } catch (const files::SaveError& e) {
        EXPECT_EQ(e.number(), ErrNo::NotSaved);
        EXPECT_TRUE(e.description().startsWith(QString(files::msg::SettingsNotSaved)))
            << e.description().toStdString();
        EXPECT_FALSE(e.why().isEmpty());
    }
    // The failed value is not kept in memory either: the key is still absent after the throw.
    EXPECT_FALSE(reg.keyExists(Hive::LocalMachine, key));
}

TEST(Registry, BuiltInComponentsAnswerTheirFixedVersions) {
    QTemporaryDir dir;
    Registry reg(dir.filePath(QStringLiteral("registry.ini")));
    // Hive names are given as strings and matched without case, so "hkcr" and "HKCR" both work,
    // while "HKXX" names no hive and finds nothing.
    const help::RegValue viewer =
        help::FindRegValue(reg, QStringLiteral("hkcr"), help::ViewerClassKey, QString());
    ASSERT_TRUE(viewer.found);
    // The raw text is '=' followed by the data, a NUL character and a carriage return.
    EXPECT_EQ(viewer.text, QLatin1Char('=') + viewer.data + QChar(0) + QLatin1Char('\r'));
    EXPECT_TRUE(sysversion::fileExists(viewer.data));
    EXPECT_EQ(help::GetFileVersionString(viewer.data), QStringLiteral("4.74.8702.00"));
    const help::RegValue browser =
        help::FindRegValue(reg, QStringLiteral("HKCR"), help::BrowserClassKey, QString());
    EXPECT_EQ(help::GetFileVersionString(browser.data), QStringLiteral("5.00.2919.6307"));
    EXPECT_TRUE(reg.keyExists(Hive::LocalMachine, help::ViewerTypeLibKey));
    EXPECT_FALSE(help::FindRegValue(reg, QStringLiteral("HKXX"), help::ViewerClassKey, QString()).found);
    // Nothing was written for them.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("registry.ini"))));
}

TEST(FileVersion, ExactFilesOnly) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.chm")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(sysversion::fileExists(dir.filePath(QStringLiteral("a.chm"))));
    // Wildcard characters are taken literally, a folder is not a file and an empty path is false;
    // the empty file made here has no version.
    EXPECT_FALSE(sysversion::fileExists(dir.filePath(QStringLiteral("*.chm"))));
    EXPECT_FALSE(sysversion::fileExists(dir.filePath(QStringLiteral("a.ch?"))));
    EXPECT_FALSE(sysversion::fileExists(dir.path()));
    EXPECT_FALSE(sysversion::fileExists(QString()));
    EXPECT_FALSE(sysversion::fileVersion(dir.filePath(QStringLiteral("a.chm"))));
}
