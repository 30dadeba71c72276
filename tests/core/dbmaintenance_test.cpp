#include "DatabaseRows.h"
#include "EventRows.h"
#include "FullDisk.h"
#include "LongNames.h"
#include "RecordRows.h"
#include "TestProgramFolder.h"
#include "core/CoreMessages.h"
#include "core/DbMaintenance.h"
#include "core/MaintenanceMessages.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Copy.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include "SmallDisk.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using dialogs::Shown;
using mdlProgCode::MasterConn;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The captains this test added (first name "Pat"), by last name, in the order added.
QStringList captainsIn(const QString& path) {
    db::Connection conn;
    conn.open(path);
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT caplname FROM Captains WHERE capfname = 'Pat' ORDER BY capnum"));
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.text(0);
    return names;
}

bool isDatabaseWithAble(const QString& path) {
    try {
        return captainsIn(path) == QStringList{QStringLiteral("Able")};
    } catch (const AppError&) {
        return false;
    }
}

class DbMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        program::throwOnEnd();
        addCaptain(QStringLiteral("Able"));
    }
    void TearDown() override { program::setEndHandler(nullptr); }

    static void addCaptain(const QString& lastName) {
        fixtures::addCaptainNamed(MasterConn, QStringLiteral("Pat"), lastName);
    }

    // Enough long rows, in one transaction, that the master spans many pages.
    static void addLongCaptains(int count) {
        db::Transaction tx(MasterConn);
        for (int i = 0; i < count; ++i)
            addCaptain(QStringLiteral("Row %1 ").arg(i) + QString(200, u'y'));
        tx.commit();
    }

    // After every command the shared connection is open on the master file and usable.
    void expectMasterOpen() const {
        ASSERT_TRUE(MasterConn.isOpen());
        EXPECT_EQ(MasterConn.path(), folder.masterPath());
        EXPECT_EQ(
            MasterConn.scalar(QStringLiteral("SELECT dbVersion FROM VersionTable WHERE ID = 1")).toString(),
            QStringLiteral("3.1"));
    }

    QStringList numberedBackups() const {
        return QDir(folder.path())
            .entryList({QStringLiteral("hxdbkp*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    void writeText(const QString& name, const QByteArray& content = "an old backup") const {
        folder.writeFile(name, content);
    }

    TestProgramFolder folder;
    OpenMaster master{folder};
    dialogs::ScriptedDialogs script;
};

TEST_F(DbMaintenanceTest, NumberedBackupTakesTheFirstFreeNumber) {
    struct Case {
        const char* name;
        int firstPresent, lastPresent; // 0, 0: none present
        const char* written;
    };
    const Case cases[] = {
        {"none yet", 0, 0, "hxdbkp01.hxb"},          {"01 to 05 present", 1, 5, "hxdbkp06.hxb"},
        {"01 to 09 present", 1, 9, "hxdbkp10.hxb"},  {"01 missing", 2, 98, "hxdbkp01.hxb"},
        {"01 to 98 present", 1, 98, "hxdbkp01.hxb"}, {"01 to 99 present", 1, 99, "hxdbkp01.hxb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& old : numberedBackups())
            QFile::remove(folder.file(old));
        QStringList present;
        for (int n = c.firstPresent; n >= 1 && n <= c.lastPresent; ++n) {
            present << QStringLiteral("hxdbkp%1.hxb").arg(n, 2, 10, QLatin1Char('0'));
            writeText(present.last());
        }
        script.clear();
        script.answer(Answer::Ok);
        MasterConn.close(); // the caller's part

        mdlProgCode::BackupDatabase();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, QString(msg::maint::NumberedBackupCreated));
        EXPECT_EQ(script.shown()[0].icon, Icon::Information);
        EXPECT_TRUE(isDatabaseWithAble(folder.file(QString(c.written))));
        for (const QString& old : present) {
            if (old != QString(c.written)) {
                EXPECT_EQ(bytesOf(folder.file(old)), QByteArray("an old backup")) << old.toStdString();
            }
        }
        QStringList expected = present;
        if (!expected.contains(QString(c.written)))
            expected << QString(c.written);
        expected.sort();
        EXPECT_EQ(numberedBackups(), expected);
        MasterConn.open(folder.masterPath());
    }
}

// A master file gone from under the program is a fault of the file, not of the program: the
// numbered backup's critical reporter tells it as such and the program goes on.
TEST_F(DbMaintenanceTest, NumberedBackupOfAMissingMasterIsToldAsTheFilesFault) {
    MasterConn.close();
    ASSERT_TRUE(QFile::remove(folder.masterPath()));
    script.answer(Answer::Ok);

    EXPECT_NO_THROW(mdlProgCode::BackupDatabase());

    EXPECT_EQ(script.messages(),
              QStringList{QString(msg::DatabaseNotWritten) + QStringLiteral("unable to open database file") +
                          QString(msg::DatabaseNotWrittenAdvice)});
    EXPECT_TRUE(numberedBackups().isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.hxb*")}, QDir::Files).size(), 0);
}

// The text of the box a backup that failed shows: the Part's words, then why.
QString backupNotCompleted(const QString& reason) {
    return QString(msg::maint::BackupNotCompleted) + QString(msg::maint::BackupNotCompletedReason) + reason;
}

// A disk that fails every read of the master past its first pages (a stick pulled out, a failing
// disk), held while alive: the master's schema and VersionTable still read, its last page does not.
std::shared_ptr<DiskFault> failingReadsOf(const QString& master) {
    auto disk = std::make_shared<DiskFault>("master.hxd");
    disk->fail(DiskFault::Kind::Vanished, QFileInfo(master).size() - 4096);
    return disk;
}

// Why a command failed when the disk failed a read of the master: never as damage, and never with
// the advice to restore a backup.
QString unreadableMaster(const QString& master) {
    return QString(msg::DatabaseUnreadableRead) +
           QString(db::FileStepFailed)
               .arg(QStringLiteral("disk I/O error"), QDir::toNativeSeparators(master),
                    QString::fromLocal8Bit(std::strerror(EIO))) +
           QString(msg::DatabaseUnreadableAdvice);
}

TEST_F(DbMaintenanceTest, BackupCommandCopiesTheDatabaseOrSaysItDidNot) {
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        bool copied;
        QString told; // when not copied
    };
    writeText(QStringLiteral("older.hxb"), "an older file of that name");
    const Case cases[] = {
        {"new file", folder.file(QStringLiteral("mine.hxb")), true, {}},
        {"replaces an older file", folder.file(QStringLiteral("older.hxb")), true, {}},
        // The user's choice: nothing to explain.
        {"cancelled", std::nullopt, false, QString(msg::maint::BackupNotCompleted)},
        {"the database itself", folder.masterPath(), false,
         backupNotCompleted(QStringLiteral("A backup cannot replace the database itself."))},
        {"folder that does not exist", folder.file(QStringLiteral("gone/mine.hxb")), false,
         backupNotCompleted(QStringLiteral("The file \"%1\" could not be saved: No such file or directory")
                                .arg(folder.file(QStringLiteral("gone/mine.hxb"))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        script.answerFile(c.chosen).answer(Answer::Ok);
        const QByteArray masterBefore = bytesOf(folder.masterPath());

        dbmaint::mnuToolsBkp_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(script.shown().size(), 2);
        EXPECT_EQ(script.shown()[0].kind, Shown::Kind::SaveFile);
        EXPECT_EQ(script.shown()[0].request.filter, QString(msg::maint::BackupFilter));
        EXPECT_EQ(script.shown()[1].text, c.copied ? QString(msg::maint::BackupCompleted) : c.told);
        EXPECT_EQ(script.shown()[1].icon, c.copied ? Icon::Information : Icon::Warning);
        if (c.chosen && c.copied) {
            EXPECT_TRUE(isDatabaseWithAble(*c.chosen));
        }
        EXPECT_EQ(bytesOf(folder.masterPath()), masterBefore);
        expectMasterOpen();
    }
    // The connection still writes to the file everyone reads.
    addCaptain(QStringLiteral("Baker"));
    EXPECT_EQ(captainsIn(folder.masterPath()),
              QStringList({QStringLiteral("Able"), QStringLiteral("Baker")}));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("gone"))));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.hxb*")}, QDir::Files),
              QStringList({QStringLiteral("mine.hxb"), QStringLiteral("older.hxb")}));
}

// A backup under any name the folder takes is made, under exactly that name, and restores.
TEST_F(DbMaintenanceTest, ABackupUnderTheLongestNameTheFolderTakesIsMadeAndRestores) {
    for (const QString& unit : {QStringLiteral("z"), QStringLiteral("日"), QStringLiteral("🐕")}) {
        const QString name = fixtures::nameOfBytes(fixtures::LongestName, unit, QStringLiteral(".hxb"));
        SCOPED_TRACE(name.toStdString());
        const QString backup = folder.file(name);
        script.clear();
        script.answerFile(backup).answer(Answer::Ok);
        dbmaint::mnuToolsBkp_Click();
        EXPECT_EQ(script.messages(), QStringList{QString(msg::maint::BackupCompleted)});
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.hxb*")}, QDir::Files | QDir::Hidden),
                  QStringList{name});

        addCaptain(QStringLiteral("Baker"));
        script.clear();
        script.answerFile(backup).answer(Answer::Ok);
        dbmaint::mnuToolsRestore_Click();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(), QStringList{QString(msg::maint::RestoreCompleted)});
        EXPECT_EQ(captainsIn(folder.masterPath()), QStringList{QStringLiteral("Able")});
        expectMasterOpen();
        ASSERT_TRUE(QFile::remove(backup));
    }
}

// A backup that fails says why, as a failed repair or restore does, and leaves neither the file
// nor a piece of it behind; the same backup works once the cause is gone.
TEST_F(DbMaintenanceTest, ABackupThatFailsSaysWhy) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>()> cause; // held while the backup runs
        QString reason;
    };
    const QString target = folder.file(QStringLiteral("friday.hxb"));
    const Case cases[] = {
        {"past the file-size limit", [] { return std::make_shared<FileSizeLimit>(16 * 1024); },
         QStringLiteral("The file \"%1\" could not be saved: File too large").arg(target)},
        {"the database locked by another program",
         [this] { return std::make_shared<DatabaseLock>(folder.masterPath()); },
         QString(msg::DatabaseLockedRead)},
        // The backup's copy, taken by another program as it is read back for its check, is the
        // backup file not saved: the database's own lock is not at stake.
        {"its copy locked by another program",
         [] { return std::make_shared<LockedWhenOpened>("friday.hxb", 1); },
         QStringLiteral("The file \"%1\" could not be saved: database is locked").arg(target)},
        // The copy reads the master's pages through SQLite's file handle: a read the disk fails
        // there is no "not an error".
        {"a read of the database failing", [this] { return failingReadsOf(folder.masterPath()); },
         unreadableMaster(folder.masterPath())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = bytesOf(folder.masterPath());
        script.clear();
        script.answerFile(target).answer(Answer::Ok);
        {
            const auto cause = c.cause();
            dbmaint::mnuToolsBkp_Click();
        }
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages().join(u'|').toStdString(), backupNotCompleted(c.reason).toStdString());
        EXPECT_EQ(script.shown().last().icon, Icon::Warning);
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*friday*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(bytesOf(folder.masterPath()), before);
        expectMasterOpen();

        script.clear();
        script.answerFile(target).answer(Answer::Ok);
        dbmaint::mnuToolsBkp_Click();
        EXPECT_EQ(script.messages(), QStringList{QString(msg::maint::BackupCompleted)});
        EXPECT_TRUE(isDatabaseWithAble(target));
        QFile::remove(target);
    }
}

TEST_F(DbMaintenanceTest, ABackupOnAFullDiskSaysTheDiskIsFull) {
    const QString usb = folder.file(QStringLiteral("usb"));
    SmallDisk disk(usb, 64); // less than the database
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString target = usb + QStringLiteral("/friday.hxb");
    script.answerFile(target).answer(Answer::Ok);

    dbmaint::mnuToolsBkp_Click();

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(script.messages().join(u'|').toStdString(),
              backupNotCompleted(
                  QStringLiteral("The file \"%1\" could not be saved: No space left on device").arg(target))
                  .toStdString());
    EXPECT_EQ(QDir(usb).entryList(QDir::Files | QDir::Hidden), QStringList());
    expectMasterOpen();
}

TEST_F(DbMaintenanceTest, RepairCompactsKeepsTheDataAndClearsTheScratchFile) {
    struct Case {
        const char* name;
        Answer backupFirst;
        QStringList messages;
    };
    const QString question = QString(msg::maint::BackupFirstQuestion);
    const Case cases[] = {
        {"no backup", Answer::No, {question, QString(msg::maint::Repaired)}},
        {"backup first",
         Answer::Yes,
         {question, QString(msg::maint::NumberedBackupCreated), QString(msg::maint::Repaired)}},
    };
    const QString scratch = folder.file(QStringLiteral("tempcomp.hxd"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::Transaction tx(MasterConn);
            for (int i = 0; i < 2000; ++i) // well above the shipped rows, templates included
                addCaptain(QStringLiteral("Temp %1 ").arg(i) + QString(100, u'x'));
            tx.commit();
        }
        MasterConn.execute(QStringLiteral("DELETE FROM Captains WHERE caplname LIKE 'Temp %'"));
        const qint64 sizeBefore = QFileInfo(folder.masterPath()).size();
        writeText(QStringLiteral("tempcomp.hxd"), "left behind by an interrupted repair");
        script.clear();
        script.answer(c.backupFirst);
        for (int i = 1; i < c.messages.size(); ++i)
            script.answer(Answer::Ok);

        dbmaint::mnuToolsRepair_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(), c.messages);
        EXPECT_EQ(script.shown()[0].buttons, Buttons::YesNo);
        EXPECT_EQ(script.shown()[0].icon, Icon::Question);
        EXPECT_EQ(script.shown().last().icon, Icon::Information);
        EXPECT_FALSE(QFileInfo::exists(scratch));
        EXPECT_LT(QFileInfo(folder.masterPath()).size(), sizeBefore / 2);
        EXPECT_EQ(captainsIn(folder.masterPath()), QStringList{QStringLiteral("Able")});
        expectMasterOpen();
        EXPECT_EQ(MasterConn.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        EXPECT_EQ(MasterConn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
    }
    // Only the run that asked for it made a backup, taken before the compaction.
    EXPECT_EQ(numberedBackups(), QStringList{QStringLiteral("hxdbkp01.hxb")});
    EXPECT_TRUE(isDatabaseWithAble(folder.file(QStringLiteral("hxdbkp01.hxb"))));
    EXPECT_GT(QFileInfo(folder.file(QStringLiteral("hxdbkp01.hxb"))).size(),
              QFileInfo(folder.masterPath()).size());
}

TEST_F(DbMaintenanceTest, RepairThatCannotRunTellsTheUserAndLeavesTheDatabaseWhole) {
    // A scratch path that cannot be cleared: a folder with something in it.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("tempcomp.hxd/inside")));
    const QByteArray before = bytesOf(folder.masterPath());
    script.answer(Answer::No).answer(Answer::Ok);

    dbmaint::mnuToolsRepair_Click();

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[1].text.startsWith(QString(msg::maint::RepairFailed)));
    EXPECT_GT(script.shown()[1].text.size(), int(msg::maint::RepairFailed.size()));
    EXPECT_EQ(script.shown()[1].icon, Icon::Critical);
    EXPECT_EQ(bytesOf(folder.masterPath()), before);
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd/inside"))));
    expectMasterOpen();
}

TEST_F(DbMaintenanceTest, RestoreReplacesTheDataWithTheBackup) {
    const QString backup = folder.file(QStringLiteral("friday.hxb"));
    db::copyDatabase(folder.masterPath(), backup);
    addCaptain(QStringLiteral("Baker"));
    const QByteArray backupBytes = bytesOf(backup);
    script.answerFile(backup).answer(Answer::Ok);

    dbmaint::mnuToolsRestore_Click();

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].kind, Shown::Kind::OpenFile);
    EXPECT_EQ(script.shown()[0].request.filter, QString(msg::maint::BackupFilter));
    EXPECT_EQ(script.shown()[1].text, QString(msg::maint::RestoreCompleted));
    EXPECT_EQ(script.shown()[1].icon, Icon::Information);
    EXPECT_EQ(captainsIn(folder.masterPath()), QStringList{QStringLiteral("Able")});
    EXPECT_EQ(bytesOf(backup), backupBytes);
    expectMasterOpen();
    EXPECT_EQ(
        MasterConn.scalar(QStringLiteral("SELECT count(*) FROM Captains WHERE caplname = 'Baker'")).toInt(),
        0);
}

// Another program holding the master would go on with the file a restore takes away, and lose
// what it writes there: the restore says the database is locked and changes nothing, and works
// once the lock is let go.
TEST_F(DbMaintenanceTest, ARestoreUnderALockSaysSoAndWorksOnceItIsLetGo) {
    const QString backup = folder.file(QStringLiteral("friday.hxb"));
    db::copyDatabase(folder.masterPath(), backup);
    addCaptain(QStringLiteral("Baker"));
    MasterConn.close();
    const QByteArray before = bytesOf(folder.masterPath());
    script.answerFile(backup).answer(Answer::Ok);
    {
        DatabaseLock other(folder.masterPath());
        dbmaint::mnuToolsRestore_Click();
        EXPECT_TRUE(MasterConn.isOpen());
    }
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[1].text, QString(msg::maint::RestoreFailed) + QString(msg::DatabaseLockedRead));
    EXPECT_EQ(script.shown()[1].icon, Icon::Critical);
    EXPECT_EQ(bytesOf(folder.masterPath()), before);
    expectMasterOpen();

    script.clear();
    script.answerFile(backup).answer(Answer::Ok);
    dbmaint::mnuToolsRestore_Click();
    EXPECT_EQ(script.messages(), QStringList{QString(msg::maint::RestoreCompleted)});
    EXPECT_EQ(captainsIn(folder.masterPath()), QStringList{QStringLiteral("Able")});
    expectMasterOpen();
}

// A restore whose copy meets a full disk says why and leaves the master as it was, with nothing
// of the copy beside it; once there is room, the same restore works.
TEST_F(DbMaintenanceTest, ARestoreOnAFullDiskSaysWhyAndLeavesTheMasterAsItWas) {
    const QString backup = folder.file(QStringLiteral("friday.hxb"));
    db::copyDatabase(folder.masterPath(), backup);
    addCaptain(QStringLiteral("Baker"));
    MasterConn.close();
    const QByteArray before = bytesOf(folder.masterPath());
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    script.answerFile(backup).answer(Answer::Ok);
    {
        FullDisk disk(".tmp", 4096); // the copy written beside the master
        dbmaint::mnuToolsRestore_Click();
    }
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[1].text.startsWith(QString(msg::maint::RestoreFailed)));
    EXPECT_TRUE(script.shown()[1].text.contains(QStringLiteral("full")))
        << script.shown()[1].text.toStdString();
    EXPECT_EQ(script.shown()[1].icon, Icon::Critical);
    EXPECT_EQ(bytesOf(folder.masterPath()), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    expectMasterOpen();

    script.clear();
    script.answerFile(backup).answer(Answer::Ok);
    dbmaint::mnuToolsRestore_Click();
    EXPECT_EQ(script.messages(), QStringList{QString(msg::maint::RestoreCompleted)});
    EXPECT_EQ(captainsIn(folder.masterPath()), QStringList{QStringLiteral("Able")});
}

TEST_F(DbMaintenanceTest, RestoreRefusesWhatIsNotOurDatabaseAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<std::optional<QString>(const TestProgramFolder&)> make;
        QStringList messages;
    };
    const QString bad = QString(msg::maint::BadFileFormat);
    const QString notCompatible = QString(msg::maint::NotCompatible);
    const Case cases[] = {
        {"text file",
         [](const TestProgramFolder& f) {
             f.writeFile(QStringLiteral("notes.hxb"),
                         QByteArray("Saturday: 12 teams, 3 rings.\n").repeated(50));
             return std::optional(f.file(QStringLiteral("notes.hxb")));
         },
         {bad, notCompatible}},
        {"missing file",
         [](const TestProgramFolder& f) { return std::optional(f.file(QStringLiteral("gone.hxb"))); },
         {bad, notCompatible}},
        {"other version",
         [](const TestProgramFolder& f) {
             const QString path = f.file(QStringLiteral("old.hxb"));
             TestProgramFolder::makeDatabase(path);
             db::Connection conn;
             conn.open(path);
             conn.execute(QStringLiteral("UPDATE VersionTable SET dbVersion = ? WHERE ID = 1"),
                          {QStringLiteral("3.0")});
             return std::optional(path);
         },
         {notCompatible}},
        {"database without a version",
         [](const TestProgramFolder& f) {
             const QString path = f.file(QStringLiteral("other.hxb"));
             db::createDatabase(path,
                                QStringLiteral("CREATE TABLE Captains (capnum INTEGER, caplname TEXT);"));
             return std::optional(path);
         },
         {notCompatible}},
        {"cancelled", [](const TestProgramFolder&) { return std::optional<QString>(); }, {}},
        {"the database itself",
         [](const TestProgramFolder& f) { return std::optional(f.path() + QStringLiteral("/./master.hxd")); },
         {QString(msg::maint::RestoreFailed) + QString(msg::maint::RestoreFromItself)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> chosen = c.make(folder);
        const QByteArray before = bytesOf(folder.masterPath());
        script.clear();
        script.answerFile(chosen);
        for (int i = 0; i < c.messages.size(); ++i)
            script.answer(Answer::Ok);

        dbmaint::mnuToolsRestore_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(), c.messages);
        for (const Shown& shown : script.shown()) {
            if (shown.kind == Shown::Kind::Message) {
                EXPECT_EQ(shown.icon, Icon::Critical);
            }
        }
        EXPECT_EQ(bytesOf(folder.masterPath()), before);
        expectMasterOpen();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("gone.hxb"))));
}

// A copy of the master that opens, has version 3.1 and reads VersionTable, but is not whole.
TEST_F(DbMaintenanceTest, RestoreRefusesDamagedOrIncompleteDatabasesAndKeepsEveryRow) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool damaged = false; // the file is of this program and version, but damaged
    };
    const Case cases[] = {
        {"damaged page in the middle", [](const QString& path) { damageMiddlePage(path); }, true},
        {"only VersionTable",
         [](const QString& path) {
             QFile::remove(path);
             db::createDatabase(
                 path, QStringLiteral("CREATE TABLE VersionTable (ID INTEGER PRIMARY KEY, "
                                      "dbVersion TEXT); INSERT INTO VersionTable VALUES (1, '3.1');"));
         }},
        {"Dogs table missing",
         [](const QString& path) {
             db::Connection conn;
             conn.open(path);
             conn.executeScript(QStringLiteral("PRAGMA foreign_keys = OFF; DROP TABLE Dogs;"));
         }},
        {"Teams lacks seedtime",
         [](const QString& path) {
             db::Connection conn;
             conn.open(path);
             conn.executeScript(QStringLiteral("ALTER TABLE Teams DROP COLUMN seedtime;"));
         }},
    };
    addLongCaptains(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = folder.file(QStringLiteral("hostile.hxb"));
        QFile::remove(chosen);
        db::copyDatabase(folder.masterPath(), chosen);
        c.spoil(chosen);
        const QStringList before = allRows(folder.masterPath());
        script.clear();
        script.answerFile(chosen).answer(Answer::Ok);

        dbmaint::mnuToolsRestore_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(script.messages().size(), 1);
        const QString told = script.messages()[0];
        if (c.damaged) {
            // Said to be damaged, with what the check found, as the repair says it.
            const QString head = QString(msg::maint::NotCompatible) + QString(msg::maint::RestoreDamaged);
            EXPECT_TRUE(told.startsWith(head)) << told.toStdString();
            const QStringList found = told.mid(head.size()).split(u'\n');
            EXPECT_FALSE(found.isEmpty() || found[0].isEmpty()) << told.toStdString();
            EXPECT_LE(found.size(), 6) << told.toStdString();
        } else {
            EXPECT_EQ(told, QString(msg::maint::NotCompatible));
        }
        EXPECT_EQ(allRows(folder.masterPath()), before);
        expectMasterOpen();
    }
}

// Inside the repair, and after it failed, only what can still help is advised: the boxes name
// the damage and the restore, never the repair the user is in.
TEST_F(DbMaintenanceTest, ABackupBeforeARepairOfADamagedMasterIsToldAndTheRepairGoesOn) {
    addLongCaptains(400);
    MasterConn.close();
    const QByteArray whole = bytesOf(folder.masterPath());
    const struct {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool firstPage; // the backup fails before its copy is checked
    } cases[] = {
        {"a page in the middle damaged", damageMiddlePage, false},
        {"the first page gone",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(4096, '\0'));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MasterConn.close();
        folder.writeFile(QStringLiteral("master.hxd"), whole);
        c.spoil(folder.masterPath());
        MasterConn.openAsItIs(folder.masterPath());
        const QByteArray before = bytesOf(folder.masterPath());
        script.clear();
        script.answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);

        dbmaint::mnuToolsRepair_Click(); // the program goes on

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(script.messages().size(), 3);
        EXPECT_EQ(script.messages()[0], QString(msg::maint::BackupFirstQuestion));
        // The backup's copy failed: no backup, the damage named, and the repair goes on.
        const QString backupBox = script.messages()[1];
        EXPECT_TRUE(backupBox.startsWith(QString(msg::maint::BackupOfDamaged))) << backupBox.toStdString();
        EXPECT_TRUE(backupBox.endsWith(QString(msg::maint::BackupOfDamagedTail))) << backupBox.toStdString();
        EXPECT_GT(backupBox.size(),
                  msg::maint::BackupOfDamaged.size() + msg::maint::BackupOfDamagedTail.size());
        if (c.firstPage) {
            EXPECT_EQ(backupBox, QString(msg::maint::BackupOfDamaged) +
                                     QStringLiteral("file is not a database") +
                                     QString(msg::maint::BackupOfDamagedTail));
        }
        EXPECT_EQ(script.shown()[1].icon, Icon::Warning);
        EXPECT_TRUE(script.messages()[2].startsWith(QString(msg::maint::DamageRemains)));
        EXPECT_TRUE(script.messages()[2].endsWith(QString(msg::maint::DamageRemainsAdvice)));
        for (const QString& box : script.messages())
            EXPECT_FALSE(box.contains(QStringLiteral("Repair / Compact"))) << box.toStdString();
        EXPECT_EQ(bytesOf(folder.masterPath()), before);
        EXPECT_TRUE(numberedBackups().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd"))));
        EXPECT_TRUE(MasterConn.isOpen());
    }
    MasterConn.close();
    folder.writeFile(QStringLiteral("master.hxd"), whole);
    MasterConn.open(folder.masterPath());
    expectMasterOpen();
}

// A master whose index of captains' names lacks a captain (as after a crash on a bad disk): its
// pages and records are whole, so the quick check passes it and only the full check finds it.
void addCaptainBehindItsIndex(const QString& master) {
    MasterConn.close();
    writeBehindIndex(master, QStringLiteral("Captains_names"), [](db::Connection& conn) {
        fixtures::addCaptainNamed(conn, QStringLiteral("Pat"), QStringLiteral("Hidden"));
    });
    MasterConn.open(master);
}

// Every backup the program calls complete is one its restore takes: the backups of a master
// with a stale index restore, their index rebuilt from the table, and the box says so.
TEST_F(DbMaintenanceTest, BackupsOfAMasterWithAStaleIndexRestore) {
    addCaptainBehindItsIndex(folder.masterPath());
    ASSERT_EQ(quickCheckOf(folder.masterPath()), QStringLiteral("ok"));
    ASSERT_NE(integrityCheckOf(folder.masterPath()), QStringLiteral("ok"));

    const QString named = folder.file(QStringLiteral("friday.hxb"));
    script.answerFile(named).answer(Answer::Ok);
    dbmaint::mnuToolsBkp_Click();
    MasterConn.close();
    script.answer(Answer::Ok);
    mdlProgCode::BackupDatabase();
    MasterConn.open(folder.masterPath());
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.messages(), QStringList({QString(msg::maint::BackupCompleted),
                                              QString(msg::maint::NumberedBackupCreated)}));

    for (const QString& backup : {named, folder.file(QStringLiteral("hxdbkp01.hxb"))}) {
        SCOPED_TRACE(backup.toStdString());
        addCaptain(QStringLiteral("Baker")); // made after the backup: the restore takes it away
        script.clear();
        script.answerFile(backup).answer(Answer::Ok);

        dbmaint::mnuToolsRestore_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(), QStringList{QString(msg::maint::RestoreCompleted) +
                                                 QString(msg::maint::RestoreRebuiltIndexes)});
        EXPECT_EQ(script.shown().last().icon, Icon::Information);
        expectMasterOpen();
        EXPECT_EQ(integrityCheckOf(folder.masterPath()), QStringLiteral("ok"));
        // Found by name again, through the rebuilt index.
        EXPECT_EQ(captainsIn(folder.masterPath()),
                  QStringList({QStringLiteral("Able"), QStringLiteral("Hidden")}));
    }
}

// The repair rebuilds the indexes and says it repaired only when the result passes the full check;
// otherwise it says what is wrong and what to do, and leaves the database as it was.
TEST_F(DbMaintenanceTest, RepairSaysRepairedOnlyWhenTheResultPassesTheFullCheck) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool mended;
        QString found; // a finding the box names when the damage remains
    };
    const Case cases[] = {
        {"index out of step with its table", addCaptainBehindItsIndex, true, {}},
        {"rows that break a unique index",
         [](const QString& master) {
             fixtures::addHostClub(MasterConn);
             fixtures::addEvent(MasterConn, QStringLiteral("E1"), QDate(2026, 5, 2));
             fixtures::addTeam(MasterConn, QStringLiteral("E1"), QStringLiteral("Zoomers"), 0, 20.0);
             MasterConn.close();
             writeBehindIndex(master, QStringLiteral("Teams_identity"), [](db::Connection& conn) {
                 fixtures::addTeam(conn, QStringLiteral("E1"), QStringLiteral("Zoomers"), 0, 21.0);
             });
             MasterConn.open(master);
         },
         false, QStringLiteral("UNIQUE constraint failed: Teams.eventnum, Teams.clubnum, Teams.teamname")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder own;
        OpenMaster open(own);
        addCaptain(QStringLiteral("Able"));
        c.spoil(own.masterPath());
        ASSERT_EQ(quickCheckOf(own.masterPath()), QStringLiteral("ok"));
        ASSERT_NE(integrityCheckOf(own.masterPath()), QStringLiteral("ok"));
        const QByteArray before = bytesOf(own.masterPath());
        script.clear();
        script.answer(Answer::No).answer(Answer::Ok);

        dbmaint::mnuToolsRepair_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(script.messages().size(), 2);
        const QString told = script.messages()[1];
        if (c.mended) {
            EXPECT_EQ(told, QString(msg::maint::Repaired));
            EXPECT_EQ(script.shown()[1].icon, Icon::Information);
            EXPECT_EQ(integrityCheckOf(own.masterPath()), QStringLiteral("ok"));
            EXPECT_EQ(captainsIn(own.masterPath()),
                      QStringList({QStringLiteral("Able"), QStringLiteral("Hidden")}));
        } else {
            EXPECT_TRUE(told.startsWith(QString(msg::maint::DamageRemains))) << told.toStdString();
            EXPECT_TRUE(told.contains(c.found)) << told.toStdString();
            EXPECT_TRUE(told.endsWith(QString(msg::maint::DamageRemainsAdvice))) << told.toStdString();
            EXPECT_LE(told.count(u'\n'), 12); // a few findings, not a hundred
            EXPECT_EQ(script.shown()[1].icon, Icon::Critical);
            EXPECT_EQ(bytesOf(own.masterPath()), before);
        }
        EXPECT_FALSE(QFileInfo::exists(own.file(QStringLiteral("tempcomp.hxd"))));
        EXPECT_FALSE(QFileInfo::exists(own.file(QStringLiteral("tempcomp.hxd-journal"))));
        ASSERT_TRUE(MasterConn.isOpen());
        EXPECT_EQ(MasterConn.path(), own.masterPath());
    }
}

// Another program holds the master (BEGIN EXCLUSIVE) through a repair, with or without the backup
// first: the repair says so, in one box, and changes nothing; the shared connection is open, works
// once the lock is let go, and the repair then runs.
TEST_F(DbMaintenanceTest, ARepairUnderALockSaysSoAndTheConnectionWorksAfterIt) {
    const QString question = QString(msg::maint::BackupFirstQuestion);
    for (const Answer backupFirst : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(backupFirst == Answer::Yes ? "backup first" : "no backup");
        const QByteArray before = bytesOf(folder.masterPath());
        script.clear();
        script.answer(backupFirst).answer(Answer::Ok);
        {
            DatabaseLock other(folder.masterPath());
            dbmaint::mnuToolsRepair_Click();
            EXPECT_TRUE(MasterConn.isOpen());
        }
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(), QStringList({question, QString(msg::maint::RepairFailed) +
                                                                QString(msg::DatabaseLockedRead)}));
        EXPECT_EQ(bytesOf(folder.masterPath()), before);
        EXPECT_TRUE(numberedBackups().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd"))));
        expectMasterOpen();
        addCaptain(QStringLiteral("Baker"));
        MasterConn.execute(QStringLiteral("DELETE FROM Captains WHERE caplname = 'Baker'"));

        script.clear();
        script.answer(Answer::No).answer(Answer::Ok);
        dbmaint::mnuToolsRepair_Click();
        EXPECT_EQ(script.messages(), QStringList({question, QString(msg::maint::Repaired)}));
        expectMasterOpen();
    }
}

// Another program that only reads the master (a copying program, a database tool) still has the
// file open: the repair takes the master for itself first, as a restore does, and says it is in
// use rather than rename its copy over the file the other program goes on with.
TEST_F(DbMaintenanceTest, ARepairWhileAnotherProgramReadsTheMasterSaysItIsInUse) {
    const QByteArray before = bytesOf(folder.masterPath());
    script.answer(Answer::No).answer(Answer::Ok);
    {
        db::Connection reader;
        reader.openReadOnly(folder.masterPath());
        reader.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM Captains;"));
        dbmaint::mnuToolsRepair_Click();
        // The reader still reads the file it opened, which is the master.
        EXPECT_TRUE(db::sameFile(reader.path(), folder.masterPath()));
        reader.executeScript(QStringLiteral("COMMIT;"));
    }
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(script.messages(),
              QStringList({QString(msg::maint::BackupFirstQuestion),
                           QString(msg::maint::RepairFailed) + QString(msg::DatabaseLockedRead)}));
    EXPECT_EQ(bytesOf(folder.masterPath()), before);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd"))));
    expectMasterOpen();

    script.clear();
    script.answer(Answer::No).answer(Answer::Ok);
    dbmaint::mnuToolsRepair_Click();
    EXPECT_EQ(script.messages(),
              QStringList({QString(msg::maint::BackupFirstQuestion), QString(msg::maint::Repaired)}));
    expectMasterOpen();
}

// A disk that fails a read of the master, with or without the backup asked for first: the repair
// stops and says the file could not be read (no damage, no restore advised), the program goes on
// and the master is as it was.
TEST_F(DbMaintenanceTest, ARepairOnADiskThatFailsAReadSaysSoAndEndsNothing) {
    addLongCaptains(50);
    for (const Answer backupFirst : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(backupFirst == Answer::Yes ? "backup first" : "no backup");
        const QByteArray before = bytesOf(folder.masterPath());
        script.clear();
        script.answer(backupFirst).answer(Answer::Ok);
        {
            const auto disk = failingReadsOf(folder.masterPath());
            dbmaint::mnuToolsRepair_Click(); // program::Ended would end the test
        }
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(),
                  QStringList({QString(msg::maint::BackupFirstQuestion),
                               QString(msg::maint::RepairFailed) + unreadableMaster(folder.masterPath())}));
        EXPECT_EQ(bytesOf(folder.masterPath()), before);
        EXPECT_TRUE(numberedBackups().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd"))));
        expectMasterOpen();
    }
}

// The compaction copies what there is: a master that lacks a table or a column of the program, or
// its version, is no better for it. The repair says what is still wrong and that a backup must be
// restored, and leaves the database as it was.
TEST_F(DbMaintenanceTest, ARepairOfAMasterThatLacksPartOfTheProgramSaysABackupMustBeRestored) {
    const struct {
        const char* name;
        const char* script;
        QString found;
    } cases[] = {
        {"no Dogs table", "PRAGMA foreign_keys = OFF; DROP TABLE Dogs; PRAGMA foreign_keys = ON;",
         QStringLiteral("The table Dogs is missing.")},
        {"Teams without teamalias", "DROP INDEX Teams_event_alias; ALTER TABLE Teams DROP COLUMN teamalias;",
         QStringLiteral("The table Teams has no column teamalias.")},
        {"no version in VersionTable", "DELETE FROM VersionTable;", QString(msg::NoVersion)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder own;
        OpenMaster open(own);
        MasterConn.executeScript(QString::fromLatin1(c.script));
        const QByteArray before = bytesOf(own.masterPath());
        script.clear();
        script.answer(Answer::No).answer(Answer::Ok);

        dbmaint::mnuToolsRepair_Click();

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(script.messages(), QStringList({QString(msg::maint::BackupFirstQuestion),
                                                  QString(msg::maint::DamageRemains) + c.found +
                                                      QString(msg::maint::DamageRemainsAdvice)}));
        EXPECT_EQ(script.shown().last().icon, Icon::Critical);
        EXPECT_EQ(bytesOf(own.masterPath()), before);
        EXPECT_FALSE(QFileInfo::exists(own.file(QStringLiteral("tempcomp.hxd"))));
        ASSERT_TRUE(MasterConn.isOpen());
        EXPECT_EQ(MasterConn.path(), own.masterPath());
    }
}

TEST_F(DbMaintenanceTest, FileDialogsOpenInTheProgramFolderThenTheFolderLastUsed) {
    mdlProgCode::dlg1().FileName.clear();
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("usb")));
    const QString backup = folder.file(QStringLiteral("usb/saturday.hxb"));
    script.answerFile(backup).answer(Answer::Ok);
    dbmaint::mnuToolsBkp_Click();
    script.answerFile(std::nullopt);
    dbmaint::mnuToolsRestore_Click();

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[0].request.initialDir, folder.path());
    EXPECT_EQ(script.shown()[2].request.initialDir, folder.file(QStringLiteral("usb")));
    expectMasterOpen();
}

TEST_F(DbMaintenanceTest, RepairOnAFullDiskLeavesNoScratchFileOrJournal) {
    addLongCaptains(400);
    const QStringList before = allRows(folder.masterPath());
    script.answer(Answer::No).answer(Answer::Ok);
    {
        FullDisk full("tempcomp.hxd", 16384);
        dbmaint::mnuToolsRepair_Click();
    }

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_TRUE(script.messages()[1].startsWith(QString(msg::maint::RepairFailed)));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tempcomp.hxd-journal"))));
    EXPECT_EQ(allRows(folder.masterPath()), before);
    expectMasterOpen();
}

} // namespace

TEST_F(DbMaintenanceTest, AFailedReopenIsTold) {
    // The repair finishes, but the database cannot be opened again under its name.
    mdlProgCode::MasterConnString = folder.file(QStringLiteral("moved-away.hxd"));
    script.answer(Answer::No).answer(Answer::Ok).answer(Answer::Ok);

    dbmaint::mnuToolsRepair_Click();

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(script.messages().size(), 3);
    EXPECT_TRUE(script.messages()[2].startsWith(QString(msg::maint::ReopenFailed)));
    EXPECT_FALSE(MasterConn.isOpen());
    EXPECT_FALSE(QFileInfo::exists(mdlProgCode::MasterConnString));
    mdlProgCode::MasterConnString = folder.masterPath();
}
