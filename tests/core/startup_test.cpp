/*
 * Drives the program's start-up from end to end against a fresh program folder and checks what the
 * user sees and what is left behind. The fixture clears the shared mdlProgCode state and turns a
 * program end into a program::Ended exception, so runMain can report whether start-up ended
 * instead of the process exiting. Dialogs are replaced by ScriptedDialogs, which record each box
 * and hand back queued answers; a box with no queued answer shows up in unexpected(). Splash timer
 * ticks are driven by calling Timer1_Timer directly. Loops over cases call TearDown and then SetUp
 * between cases, because the windows, MasterConn and flags are process-wide.
 */
#include "DatabaseRows.h"
#include "TestProgramFolder.h"
#include "app/Startup.h"
#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Database.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using dialogs::Answer;
using dialogs::Icon;

namespace {

// Runs start-up with program ends turned into exceptions; cleans up the windows and state.
class StartupTest : public ::testing::Test {
protected:
    // resetState clears whatever an earlier test left in the module state. throwOnEnd must be set
    // before Main runs, or an end of the program would stop the whole test binary.
    void SetUp() override {
        mdlProgCode::resetState();
        program::throwOnEnd();
    }
    // Windows are unloaded and the shared connection closed before the state is reset. Removing
    // the end handler last restores normal program ends for tests outside this fixture.
    void TearDown() override {
        mdlProgCode::unloadStartupWindows();
        mdlProgCode::MasterConn.close();
        mdlProgCode::resetState();
        program::setEndHandler(nullptr);
    }
    // True when start-up ended the program.
    bool runMain() {
        // A normal return from Main means start-up went on to the main window; program::Ended
        // means it ended the program.
        try {
            mdlProgCode::Main();
            return false;
        } catch (const program::Ended&) {
            return true;
        }
    }
};

// One start-up case: prepare spoils the folder's master, and when message is set the single box
// must start with message and carry caption as its title.
struct Outcome {
    const char* name;
    std::function<void(TestProgramFolder&)> prepare;
    bool ends;
    QLatin1StringView message; // empty: no box
    QLatin1StringView caption;
};

// Both an older and a newer version string end start-up with the same version box, so any version
// other than 3.1 is refused. Removing the file ends it with the connection box instead.
TEST_F(StartupTest, OutcomesByDatabaseFile) {
    const QString connection = QString::fromLatin1(msg::ConnectionFailed);
    const Outcome cases[] = {
        {"good file", [](TestProgramFolder&) {}, false, {}, {}},
        {"another version",
         [](TestProgramFolder& f) {
             db::Connection c;
             c.open(f.masterPath());
             c.execute(QStringLiteral("UPDATE VersionTable SET dbVersion = '3.0' WHERE ID = 1"));
         },
         true, msg::VersionMismatch, msg::Caption},
        {"a newer version",
         [](TestProgramFolder& f) {
             db::Connection c;
             c.open(f.masterPath());
             c.execute(QStringLiteral("UPDATE VersionTable SET dbVersion = '4.0' WHERE ID = 1"));
         },
         true, msg::VersionMismatch, msg::Caption},
        {"missing file", [](TestProgramFolder& f) { QFile::remove(f.masterPath()); }, true,
         msg::ConnectionFailed, msg::ConnectionCaption},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        c.prepare(folder);
        // Taken before start-up, so the check after it can show start-up neither created nor
        // removed the file.
        const bool existed = QFile::exists(folder.masterPath());
        dialogs::ScriptedDialogs script;
        // One Ok is queued only when a box is expected; in the good case any box at all would land
        // in unexpected().
        if (!c.message.isEmpty())
            script.answer(Answer::Ok);

        EXPECT_EQ(runMain(), c.ends);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
        if (!c.message.isEmpty()) {
            ASSERT_EQ(script.shown().size(), 1);
            EXPECT_TRUE(script.shown()[0].text.startsWith(QString(c.message)));
            EXPECT_EQ(script.shown()[0].caption, QString(c.caption));
            EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
            EXPECT_EQ(mdimain::instance(), nullptr);
            EXPECT_EQ(mdlProgCode::StartupFailed, true);
            EXPECT_FALSE(mdlProgCode::splashWindow()->isVisible());
        } else {
            EXPECT_NE(mdimain::instance(), nullptr);
            EXPECT_TRUE(mdlProgCode::MasterConn.isOpen());
            EXPECT_EQ(mdlProgCode::MasterConnString, folder.masterPath());
            EXPECT_EQ(mdlProgCode::StartupFailed, false);
            EXPECT_EQ(mdlProgCode::FormBackColor, 0x8000000Fu);
            EXPECT_EQ(mdlProgCode::ControlColors[1], 0x80000005u);
        }
        // Opening never makes a database file.
        EXPECT_EQ(QFile::exists(folder.masterPath()), existed);
        // For the connection failure, the box must be longer than the bare message, since the
        // reason from the open follows it.
        if (c.message == msg::ConnectionFailed) {
            EXPECT_GT(script.shown()[0].text.size(), connection.size()); // the reason follows
        }
        // The same TestProgramFolder name is reused each pass, and start-up state is global, so it
        // is reset by hand before the next case.
        TearDown();
        SetUp();
    }
}

// Start-up itself returns with the splash timer running every 500 ms; each later step here is one
// manual tick.
TEST_F(StartupTest, SplashShowsMainOnSecondTickAndClosesOnThird) {
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    ASSERT_FALSE(runMain());
    frmSplash2* splash = mdlProgCode::splashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->Timer1.isActive());
    EXPECT_EQ(splash->Timer1.interval(), 500);
    // 6750 x 3600 twips, filled by its picture.
    EXPECT_EQ(splash->size(), QSize(450, 240));
    ASSERT_EQ(splash->findChild<QLabel*>(QStringLiteral("Image1")), splash->Image1);
    EXPECT_EQ(splash->Image1->geometry(), splash->rect());
    EXPECT_FALSE(splash->Image1->pixmap().isNull());

    // First tick: nothing yet. Second tick: the main window is shown while the splash stays up.
    // Third tick: the splash hides and its timer stops.
    splash->Timer1_Timer();
    EXPECT_FALSE(mdimain::instance()->isVisible());
    splash->Timer1_Timer();
    EXPECT_TRUE(mdimain::instance()->isVisible());
    EXPECT_TRUE(splash->isVisible());
    splash->Timer1_Timer();
    EXPECT_FALSE(splash->isVisible());
    EXPECT_FALSE(splash->Timer1.isActive());
    EXPECT_TRUE(script.shown().isEmpty());
}

// Start-up has already ended on the missing master, so later ticks must neither create nor show a
// main window.
TEST_F(StartupTest, FailedStartupNeverShowsTheMainWindow) {
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    script.answer(Answer::Ok);
    QFile::remove(folder.masterPath());
    ASSERT_TRUE(runMain());
    frmSplash2* splash = mdlProgCode::splashWindow();
    splash->Timer1_Timer();
    splash->Timer1_Timer();
    EXPECT_EQ(mdimain::instance(), nullptr);
}

// Each missing settings file produces its own box with the unexpected-error text. Two files
// therefore need two queued answers, and answering No to both still lets start-up reach the main
// window.
TEST_F(StartupTest, MissingSettingsFilesCostOneQuestionEach) {
    TestProgramFolder folder;
    QFile::remove(folder.file(QStringLiteral("hsmurl.hxt")));
    QFile::remove(folder.file(QStringLiteral("hsmcolor.hxt")));
    dialogs::ScriptedDialogs script;
    script.answer(Answer::No).answer(Answer::No);
    EXPECT_FALSE(runMain());
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
    ASSERT_EQ(script.shown().size(), 2);
    for (const auto& box : script.shown())
        EXPECT_TRUE(
            box.text.startsWith(QStringLiteral("An unexpected error has occured.  It is recomended")));
    EXPECT_NE(mdimain::instance(), nullptr);
}

// The third line has no "<>" separator. The line before it is still stored at row 1, the row for
// the broken line stays empty, and the colour tables are filled through their last entry
// afterwards.
TEST_F(StartupTest, BadWebAddressLineStillReadsTheColours) {
    TestProgramFolder folder;
    folder.writeFile(QStringLiteral("hsmurl.hxt"),
                     "VAROHome<>https://v/\r\nHSMHome<>https://h/\r\nbroken\r\n");
    dialogs::ScriptedDialogs script;
    script.answer(Answer::No);
    EXPECT_FALSE(runMain());
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(mdlProgCode::UrlTable[1][0], QStringLiteral("HSMHome"));
    EXPECT_TRUE(mdlProgCode::UrlTable[2][0].isEmpty());
    for (const auto* table : {&mdlProgCode::RegColors, &mdlProgCode::MultiColors, &mdlProgCode::OpenColors,
                              &mdlProgCode::VetsColors})
        EXPECT_FALSE(table->back().isEmpty());
    EXPECT_NE(mdimain::instance(), nullptr);
}

// Answers like the scripted dialogs, but only after the splash timer has ticked through
// each box, as when the user takes a few seconds over it.
class SlowUser : public dialogs::ScriptedDialogs {
public:
    // Before answering, ticks the splash up to four times, stopping early once the timer has
    // stopped. Three ticks are enough to finish the splash, so the timer runs out while a box is
    // still open.
    Answer message(const QString& text, dialogs::Buttons buttons, Icon icon,
                   const QString& caption) override {
        if (frmSplash2* splash = mdlProgCode::splashWindow())
            for (int tick = 0; tick < 4 && splash->Timer1.isActive(); ++tick)
                splash->Timer1_Timer();
        return ScriptedDialogs::message(text, buttons, icon, caption);
    }
};

// The box for the missing web-address file is answered only after the splash has ticked through.
// The remaining ticks must still show the main window and close the splash.
TEST_F(StartupTest, ABoxAnsweredLateStillEndsWithTheMainWindowShown) {
    TestProgramFolder folder;
    QFile::remove(folder.file(QStringLiteral("hsmurl.hxt")));
    SlowUser script;
    script.answer(Answer::No);
    ASSERT_FALSE(runMain());
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
    ASSERT_EQ(script.shown().size(), 1);
    frmSplash2* splash = mdlProgCode::splashWindow();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(mdimain::instance(), nullptr);
    for (int tick = 0; tick < 3 && splash->Timer1.isActive(); ++tick)
        splash->Timer1_Timer();
    EXPECT_TRUE(mdimain::instance()->isVisible());
    EXPECT_FALSE(splash->isVisible());
    EXPECT_FALSE(splash->Timer1.isActive());
}

// StartupFailed is raised after start-up has already made the main window. The ticks must read the
// flag rather than the window's existence, so the window stays hidden while the third tick still
// closes the splash.
TEST_F(StartupTest, ATickAfterAFailureNeverShowsAnExistingMainWindow) {
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    ASSERT_FALSE(runMain());
    ASSERT_NE(mdimain::instance(), nullptr);
    mdlProgCode::StartupFailed = true;
    frmSplash2* splash = mdlProgCode::splashWindow();
    splash->Timer1_Timer();
    splash->Timer1_Timer();
    EXPECT_FALSE(mdimain::instance()->isVisible());
    splash->Timer1_Timer();
    EXPECT_FALSE(splash->isVisible());
}

// guardStartupStep reports an AppError with its own number and description. A std::exception is
// reported with number 0 and its what(), and any other thrown value with 0 and "Unknown error". It
// then sets StartupFailed and ends the program. Lines are compared after splitting, so a mismatch
// shows which line differs.
TEST_F(StartupTest, AnyErrorWhileTheMainWindowLoadsEndsStartupWithItsNumberAndDescription) {
    struct Case {
        const char* name;
        std::function<void()> step;
        QString text;
    };
    const QString head =
        QString::fromLatin1(msg::UnexpectedStartup) + u'\n' + QString::fromLatin1(msg::ErrorNumberLabel);
    const QString description = u'\n' + QString::fromLatin1(msg::ErrorDescriptionLabel);
    const Case cases[] = {
        {"program error", [] { throw AppError(9, QStringLiteral("Subscript out of range")); },
         head + QStringLiteral("9") + description + QStringLiteral("Subscript out of range")},
        {"library error", [] { throw std::runtime_error("bad settings value"); },
         head + QStringLiteral("0") + description + QStringLiteral("bad settings value")},
        {"out of memory", [] { throw std::bad_alloc(); },
         head + QStringLiteral("0") + description + QString::fromLatin1(std::bad_alloc().what())},
        {"anything else", [] { throw 42; },
         head + QStringLiteral("0") + description + QStringLiteral("Unknown error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs::ScriptedDialogs script;
        script.answer(Answer::Ok);
        // Cleared before each case, so the check below shows that this guard call set the flag
        // again.
        mdlProgCode::StartupFailed = false;
        EXPECT_THROW(mdlProgCode::guardStartupStep(c.step), program::Ended);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text.split(u'\n'), c.text.split(u'\n'));
        EXPECT_EQ(script.shown()[0].caption, QString(msg::Caption));
        EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
        EXPECT_EQ(mdlProgCode::StartupFailed, true);
    }
}

// Another copy is stood in for by holding the lock file beside the master with a zero-wait
// tryLock. Start-up must end on the AlreadyRunning box naming the folder, open no connection and
// leave the master's bytes unchanged.
TEST_F(StartupTest, ASecondCopyOnTheSameFolderEndsBeforeOpeningAnything) {
    TestProgramFolder folder;
    QLockFile firstCopy(folder.file(QStringLiteral("master.hxd.lock")));
    ASSERT_TRUE(firstCopy.tryLock(0));
    const QByteArray before = [&] {
        QFile f(folder.masterPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogs::ScriptedDialogs script;
    script.answer(Answer::Ok);

    EXPECT_TRUE(runMain());

    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text,
              QString::fromLatin1(msg::AlreadyRunning) + QDir::toNativeSeparators(folder.path()));
    EXPECT_EQ(script.shown()[0].caption, QString(msg::Caption));
    EXPECT_FALSE(mdlProgCode::MasterConn.isOpen());
    EXPECT_EQ(mdimain::instance(), nullptr);
    QFile f(folder.masterPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // Once the first copy has gone, the next one starts.
    firstCopy.unlock();
    TearDown();
    SetUp();
    dialogs::ScriptedDialogs quiet;
    EXPECT_FALSE(runMain());
    EXPECT_TRUE(quiet.shown().isEmpty());
}

// Runs start-up as a user who owns none of the folder's files: as root, the rights below
// would not hold back a write.
class AsOtherUser {
public:
    // Only when running as root is the effective user switched, since root's writes ignore the
    // permission bits below. A non-root user already owns the files, and the owner bits apply.
    AsOtherUser() {
        if (::geteuid() == 0)
            switched_ = ::seteuid(65534) == 0;
    }
    ~AsOtherUser() {
        // Switches back only if the switch in the constructor succeeded.
        if (switched_)
            (void)::seteuid(0);
    }

private:
    bool switched_ = false;
};

// Case one has a read-only master in a writable folder; case two has a writable master in a folder
// that keeps only read and execute rights. Each must end start-up with one box that names the
// native path of the master and carries the case's reason text.
TEST_F(StartupTest, AMasterThatCannotBeWrittenEndsStartupNamingTheFileAndTheReason) {
    struct Case {
        const char* name;
        QFile::Permissions master, folder;
        const char* reason;
    };
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions readOnlyFolder = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const Case cases[] = {
        {"read-only file", readOnly, all, "Permission denied"},
        {"read-only folder", all, readOnlyFolder, "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        for (const char* name : {"hsmurl.hxt", "hsmcolor.hxt"})
            QFile::setPermissions(folder.file(QString::fromLatin1(name)), readOnly);
        QFile::setPermissions(folder.masterPath(), c.master);
        QFile::setPermissions(folder.path(), c.folder);
        dialogs::ScriptedDialogs script;
        script.answer(Answer::Ok);
        bool ended = false;
        {
            AsOtherUser user;
            // The user switch lives in its own scope, so the original user is back before the
            // folder's rights are restored and the assertions run.
            ended = runMain();
        }
        // Rights are restored before any ASSERT can leave the test early, so the folder can still
        // be cleaned up.
        QFile::setPermissions(folder.path(), all);

        EXPECT_TRUE(ended);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
        ASSERT_EQ(script.shown().size(), 1);
        const QString text = script.shown()[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(msg::MasterNotWritable) +
                                    QDir::toNativeSeparators(folder.masterPath()) +
                                    QString::fromLatin1(msg::MasterNotWritableReason)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(msg::MasterNotWritableEnd)));
        EXPECT_EQ(mdimain::instance(), nullptr);
        EXPECT_EQ(mdlProgCode::StartupFailed, true);
        TearDown();
        SetUp();
    }
}

// Returns an empty array when the file cannot be opened.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A master that lacks a table or a column of the program, or has a damaged page, is named at
// start-up with what was found and the way out; start-up goes on to the main window (whose Tools
// menu restores or repairs), writes nothing to the file, and never ends.
TEST_F(StartupTest, ADamagedMasterIsToldAndStartupGoesOnLeavingItAsItIs) {
    // Builds a prepare step that opens the folder's master on a private connection and runs the
    // given script on it before start-up.
    const auto change = [](const char* script) {
        return [script](TestProgramFolder& f) {
            db::Connection c;
            c.open(f.masterPath());
            c.executeScript(QString::fromLatin1(script));
        };
    };
    const struct {
        const char* name;
        std::function<void(TestProgramFolder&)> spoil;
        QString found;
    } cases[] = {
        // A master without its version is damaged, not of another version.
        {"no VersionTable", change("DROP TABLE VersionTable;"),
         QStringLiteral("The table VersionTable is missing.")},
        {"no version in VersionTable", change("DELETE FROM VersionTable;"), QString(msg::NoVersion)},
        {"a text file",
         [](TestProgramFolder& f) {
             QFile::remove(f.masterPath());
             f.writeFile(QStringLiteral("master.hxd"), QByteArray(2048, 'x'));
         },
         QStringLiteral("file is not a database")},
        // Made by an earlier build too: the index start-up adds to a whole master is not added.
        {"no Dogs table", change("PRAGMA foreign_keys = OFF; DROP TABLE Dogs; DROP INDEX RS_left;"),
         QStringLiteral("The table Dogs is missing.")},
        {"Teams without teamalias",
         change("DROP INDEX Teams_event_alias; ALTER TABLE Teams DROP COLUMN teamalias;"),
         QStringLiteral("The table Teams has no column teamalias.")},
        {"a damaged page",
         [](TestProgramFolder& f) { damageTablePage(f.masterPath(), QStringLiteral("Dogs")); }, QString()},
    };
    // Every case must show exactly one Critical box and then carry on to the main window with
    // MasterConn open and StartupFailed still false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        c.spoil(folder);
        const QByteArray before = bytesOf(folder.masterPath());
        dialogs::ScriptedDialogs script;
        script.answer(Answer::Ok);

        EXPECT_FALSE(runMain());

        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
        ASSERT_EQ(script.shown().size(), 1);
        const QString text = script.shown()[0].text;
        EXPECT_TRUE(text.startsWith(QString(msg::DamagedMasterAtStart))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString(msg::DamagedMasterAtStartAdvice))) << text.toStdString();
        // Cuts the fixed opening and advice off the box text, leaving only the part that names
        // what was found.
        const QString found =
            text.mid(msg::DamagedMasterAtStart.size(),
                     text.size() - msg::DamagedMasterAtStart.size() - msg::DamagedMasterAtStartAdvice.size());
        if (!c.found.isEmpty())
            EXPECT_EQ(found, c.found);
        else
            EXPECT_FALSE(found.isEmpty()); // SQLite's own words
        EXPECT_EQ(script.shown()[0].caption, QString(msg::Caption));
        EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
        ASSERT_NE(mdimain::instance(), nullptr);
        EXPECT_FALSE(mdlProgCode::StartupFailed);
        EXPECT_TRUE(mdlProgCode::MasterConn.isOpen());
        frmSplash2* splash = mdlProgCode::splashWindow();
        // Up to three ticks finish the splash and show the main window, as in an undamaged start.
        for (int tick = 0; tick < 3 && splash->Timer1.isActive(); ++tick)
            splash->Timer1_Timer();
        EXPECT_TRUE(mdimain::instance()->isVisible());
        // The shared connection is closed before the bytes are compared, then the fixture is
        // re-armed for the next case. Equal bytes show start-up wrote nothing to the damaged file,
        // the index it adds to a whole master included.
        TearDown();
        EXPECT_EQ(bytesOf(folder.masterPath()), before);
        SetUp();
    }
}

// Another program holds the master so that not even a read gets in (BEGIN EXCLUSIVE): start-up
// waits for it to let go. Held for a few seconds, longer than a statement waits, it costs only
// the wait; held for good, start-up ends with a box that names the lock and the file, and the
// file stays as it was.
TEST_F(StartupTest, AMasterLockedForAMomentStartsOnceItIsLetGo) {
    // The lock is released from a second thread after five seconds while runMain waits on the main
    // thread. Joining after runMain keeps the lock object alive until the thread is done with it.
    TestProgramFolder folder;
    DatabaseLock other(folder.masterPath());
    dialogs::ScriptedDialogs script;
    std::thread letGo([&other] {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        other.unlock();
    });
    const bool ended = runMain();
    letGo.join();

    EXPECT_FALSE(ended);
    EXPECT_TRUE(script.shown().isEmpty()) << script.messages().join(u'\n').toStdString();
    ASSERT_NE(mdimain::instance(), nullptr);
    EXPECT_FALSE(mdlProgCode::StartupFailed);
    ASSERT_TRUE(mdlProgCode::MasterConn.isOpen());
    EXPECT_EQ(
        mdlProgCode::MasterConn.scalar(QStringLiteral("SELECT dbVersion FROM VersionTable WHERE ID = 1")),
        QStringLiteral("3.1"));
}

// With the lock never released, start-up gives up after waiting at least 10000 ms. The box joins
// the connection-failed text with the lock message, filled with the master's native path and the
// number 10.
TEST_F(StartupTest, AMasterLockedForGoodEndsStartupNamingTheLock) {
    TestProgramFolder folder;
    const QByteArray before = bytesOf(folder.masterPath());
    DatabaseLock other(folder.masterPath());
    dialogs::ScriptedDialogs script;
    script.answer(Answer::Ok);
    QElapsedTimer waited;
    waited.start();

    EXPECT_TRUE(runMain());

    EXPECT_GE(waited.elapsed(), 10000);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join('\n').toStdString();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text.split(u'\n'),
              (QString(msg::ConnectionFailed) +
               QString(msg::MasterLockedAtStart).arg(QDir::toNativeSeparators(folder.masterPath())).arg(10))
                  .split(u'\n'));
    EXPECT_EQ(script.shown()[0].caption, QString(msg::ConnectionCaption));
    EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(mdimain::instance(), nullptr);
    EXPECT_TRUE(mdlProgCode::StartupFailed);
    EXPECT_FALSE(mdlProgCode::MasterConn.isOpen());
    // The lock is released only after the checks, and the file must match its bytes from before
    // start-up.
    other.unlock();
    EXPECT_EQ(bytesOf(folder.masterPath()), before);
}

// After a successful start, hsmloc.hxt in the folder GetWinPath returns holds the program folder's
// path in UTF-8 followed by CRLF.
TEST_F(StartupTest, WritesTheLocationFile) {
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    ASSERT_FALSE(runMain());
    QFile f(mdlProgCode::GetWinPath() + QStringLiteral("/hsmloc.hxt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), folder.path().toUtf8() + "\r\n");
}

// CheckVersion answers "3.1" for a good master, "BADDB" for a path with no file (and creates
// none), and an empty string when VersionTable has no rows. It never leaves the shared MasterConn
// open.
TEST(CheckVersion, AnswersVersionEmptyOrBadDb) {
    TestProgramFolder folder;
    EXPECT_EQ(mdlProgCode::CheckVersion(folder.masterPath()), QStringLiteral("3.1"));
    EXPECT_FALSE(mdlProgCode::MasterConn.isOpen());
    EXPECT_EQ(mdlProgCode::CheckVersion(folder.file(QStringLiteral("none.hxd"))), QStringLiteral("BADDB"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("none.hxd"))));
    {
        db::Connection c;
        c.open(folder.masterPath());
        c.execute(QStringLiteral("DELETE FROM VersionTable"));
    }
    EXPECT_EQ(mdlProgCode::CheckVersion(folder.masterPath()), QString());
    EXPECT_FALSE(mdlProgCode::MasterConn.isOpen());
}

} // namespace
