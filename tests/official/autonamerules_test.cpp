/*
 * Tests the auto-name rules against the master database: reading the Autonamedata records into a
 * current pattern, defaults and a folder, saving a pattern with its folder, previewing a file
 * name, and making a new folder. Each fixture test opens a master in a fresh test program folder,
 * so the table starts as shipped. Tests then drop the table, delete records or add triggers to
 * steer the reads and saves. The tests show that record 1 holds the current pattern and record 3
 * the folder, and that a save writes both or neither. The preview and folder tests need no
 * database.
 */
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "official/AutoNameRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using official::AutoNameSettings;
using timesheets::AutoNamePattern;

namespace {

// Builds a pattern from four field codes and a delimiter code, so that the preview and save calls
// can take literal cases.
AutoNamePattern pattern(std::array<int, 4> fields, int delimiter) {
    AutoNamePattern p;
    p.fields = fields;
    p.delimiter = delimiter;
    return p;
}

// Members are built in declaration order, so the master opens in the program folder just made.
// conn() reaches that opened master through mdlProgCode::MasterConn.
class AutoNameRules : public ::testing::Test {
protected:
    TestProgramFolder folder;
    OpenMaster open{folder};
    db::Connection& conn() { return mdlProgCode::MasterConn; }
};

} // namespace

TEST_F(AutoNameRules, ShippedTableReadsWithNoFolder) {
    const AutoNameSettings s = official::readAutoNameSettings(conn());
    EXPECT_EQ(s.current.fields, (std::array<int, 4>{1, 3, 4, 0}));
    EXPECT_EQ(s.current.delimiter, 1);
    EXPECT_EQ(s.defaults.fields, (std::array<int, 4>{1, 3, 4, 0}));
    EXPECT_TRUE(s.folder.isEmpty());
}

TEST_F(AutoNameRules, MissingRowsAndNullValuesTakeDefaults) {
    conn().execute(QStringLiteral("DROP TABLE Autonamedata"));
    conn().execute(QStringLiteral("CREATE TABLE Autonamedata (RecNum INTEGER PRIMARY KEY, SavePath TEXT, "
                                  "Field1 INTEGER, Field2 INTEGER, Field3 INTEGER, Field4 INTEGER, "
                                  "Delimiter INTEGER)"));
    // With the table recreated and holding no rows, every value comes from builtInPattern and the
    // folder stays empty.
    AutoNameSettings s = official::readAutoNameSettings(conn());
    EXPECT_EQ(s.current.fields, official::builtInPattern().fields);
    EXPECT_EQ(s.defaults.delimiter, official::builtInPattern().delimiter);
    EXPECT_TRUE(s.folder.isEmpty());

    // Record 2 gives the defaults {1,4,0,0} with delimiter 2. Record 1 sets only Field1 = 2, so
    // the read fills the rest from record 2 and gets {2,4,0,0} with delimiter 2. Record 3's NULL
    // SavePath leaves the folder empty.
    conn().execute(QStringLiteral("INSERT INTO Autonamedata VALUES (1, NULL, 2, NULL, NULL, NULL, NULL), "
                                  "(2, NULL, 1, 4, 0, 0, 2), (3, NULL, NULL, NULL, NULL, NULL, NULL)"));
    s = official::readAutoNameSettings(conn());
    EXPECT_EQ(s.current.fields, (std::array<int, 4>{2, 4, 0, 0})); // the NULLs take the default's
    EXPECT_EQ(s.current.delimiter, 2);
    EXPECT_TRUE(s.folder.isEmpty());
}

TEST_F(AutoNameRules, SaveWritesBothRecordsOrNeither) {
    // The folder is stored with a trailing "/", so "/tmp/sheets" reads back as "/tmp/sheets/".
    official::saveAutoNameSettings(conn(), pattern({1, 4, 0, 0}, 2), QStringLiteral("/tmp/sheets"));
    AutoNameSettings s = official::readAutoNameSettings(conn());
    EXPECT_EQ(s.current.fields, (std::array<int, 4>{1, 4, 0, 0}));
    EXPECT_EQ(s.current.delimiter, 2);
    EXPECT_EQ(s.folder, QStringLiteral("/tmp/sheets/"));

    // The trigger aborts any update of record 3, so the second save throws AppError. The reads
    // that follow find record 1 unchanged too, so the two writes stand or fall together.
    conn().execute(
        QStringLiteral("CREATE TRIGGER no_folder BEFORE UPDATE ON Autonamedata WHEN NEW.RecNum = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'folder refused'); END"));
    EXPECT_THROW(official::saveAutoNameSettings(conn(), pattern({2, 0, 0, 0}, 0), QStringLiteral("/other")),
                 AppError);
    s = official::readAutoNameSettings(conn());
    EXPECT_EQ(s.current.fields, (std::array<int, 4>{1, 4, 0, 0})); // record 1 kept its old pattern
    EXPECT_EQ(s.folder, QStringLiteral("/tmp/sheets/"));
}

TEST_F(AutoNameRules, MissingRecordsAreAddedOnSave) {
    // With records 1 and 3 gone, the save must insert them rather than update them, and the read
    // then finds both.
    conn().execute(QStringLiteral("DELETE FROM Autonamedata WHERE RecNum IN (1, 3)"));
    official::saveAutoNameSettings(conn(), pattern({2, 0, 0, 0}, 0), QStringLiteral("/"));
    const AutoNameSettings s = official::readAutoNameSettings(conn());
    EXPECT_EQ(s.current.fields[0], 2);
    EXPECT_EQ(s.folder, QStringLiteral("/")); // the root already ends in "/"
}

TEST(AutoNamePreview, ShowsTheItemsWithTheirBrackets) {
    struct Case {
        std::array<int, 4> fields;
        int delimiter;
        const char* preview;
    };
    // Code 0 is None. It shows as "None" between fields but adds nothing at the end, and all four
    // at None give an empty preview. Delimiter 1 is " - ", 2 is "_", 0 is a space, and -1 puts
    // nothing between the items.
    const Case cases[] = {
        {{1, 0, 3, 0}, 1, "[Event Numer] - None - [Class Division].xlsx"},
        {{1, 4, 0, 0}, 2, "[Event Numer]_[Sheet Type].xlsx"},
        {{2, 3, 4, 1}, 0, "[Event Name] [Class Division] [Sheet Type] [Event Numer].xlsx"},
        {{0, 0, 0, 0}, 1, ""},
        {{2, 4, 0, 0}, -1, "[Event Name][Sheet Type].xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(official::previewFileName(pattern(c.fields, c.delimiter)), QString::fromLatin1(c.preview));
}

TEST(AutoNameNewFolder, RefusesNamesThatLeaveTheFolderOrExist) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Taken")));
    // Each of these gives nullopt: the root, a name holding a separator, dot and dot-dot, a folder
    // already there, an empty name, and a name with a NUL character.
    for (const QString& bad :
         {QStringLiteral("/"), QStringLiteral("a/b"), QStringLiteral("."), QStringLiteral(".."),
          QStringLiteral("Taken"), QString(), QStringLiteral("x") + QChar(0) + u'y'})
        EXPECT_EQ(official::makeFolder(dir.path(), bad), std::nullopt) << bad.toStdString();
    const auto made = official::makeFolder(dir.path(), QStringLiteral("Day 1"));
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, QDir(dir.path()).filePath(QStringLiteral("Day 1")));
    EXPECT_TRUE(QFileInfo(*made).isDir());
    // A parent folder that does not exist also gives nullopt.
    EXPECT_EQ(official::makeFolder(dir.path() + QStringLiteral("/gone"), QStringLiteral("x")), std::nullopt);
}
