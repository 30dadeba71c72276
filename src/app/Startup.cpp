#include "app/Startup.h"

#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DatabaseRules.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "help/UrlCard.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Folders.h"
#include "platform/system/SavedFile.h"
#include "platform/system/Writable.h"
#include "timesheets/ColorCard.h"

#include <QDir>
#include <QLockFile>
#include <QPointer>
#include <chrono>

namespace mdlProgCode {
namespace {

QPointer<frmSplash2> splash;
QPointer<mdimain> mainWindow;
// Held for the whole run: a second copy on the same folder would swap the database under this
// one on a repair or restore.
std::unique_ptr<QLockFile> folderLock;

using dialogs::Buttons;
using dialogs::Icon;

// How long start-up waits for a master another program holds locked (a backup or copying
// program, a database tool) before it gives up.
constexpr std::chrono::milliseconds MasterLockWait = std::chrono::seconds(10);

// The location file has no reader in the program: write it when we can, skip it when not,
// and never into a filesystem root.
void writeLocationFile() {
    const QString folder = GetWinPath();
    if (folder.isEmpty() || QDir(folder).isRoot())
        return;
    try {
        files::saveWhole(folder + QStringLiteral("/hsmloc.hxt"),
                         QDir::toNativeSeparators(sysfolders::programFolder()).toUtf8() + "\r\n");
    } catch (const files::SaveError&) {
        // Not written this time; nothing depends on it.
    }
}

void hideSplash() {
    if (splash)
        splash->hide();
}

[[noreturn]] void failStartup(const QString& text, const QString& caption) {
    StartupFailed = true;
    hideSplash();
    dialogs::msgBox(text, Buttons::Ok, Icon::Critical, caption);
    program::endNow(0);
}

} // namespace

QString GetWinPath() {
    return sysfolders::configFolder();
}

frmSplash2* splashWindow() {
    return splash;
}

void unloadStartupWindows() {
    delete splash;
    delete mainWindow;
    folderLock.reset();
}

void Main() {
    // A save past the process's file-size limit then fails as on a full disk and is told.
    files::ignoreFileSizeSignal();
    const QString folder = sysfolders::programFolder();
    folderLock = std::make_unique<QLockFile>(sysfolders::programFile(QStringLiteral("master.hxd.lock")));
    // Held for hours, so never stale by its age; a lock left by a copy that died is still taken over.
    folderLock->setStaleLockTime(0);
    if (!folderLock->tryLock(0) && folderLock->error() == QLockFile::LockFailedError)
        failStartup(QString::fromLatin1(msg::AlreadyRunning) + QDir::toNativeSeparators(folder),
                    QString::fromLatin1(msg::Caption));
    program::atEnd([] { folderLock.reset(); });
    // A backup or restore killed half-way left its copy beside the master (as large as it); no
    // other copy of the program works in this folder now.
    files::removeStaleTemporaries(folder);

    writeLocationFile();

    splash = new frmSplash2();
    splash->show();
    StartupFailed = false;

    const QString masterPath = sysfolders::programFile(QStringLiteral("master.hxd"));
    // SQLite needs no system database: the "connection string" is the file's path, opened once.
    MasterConnString = masterPath;
    // Found now, not at the first window that reads what is missing or damaged. Such a master is
    // left as it is, for a restore or a repair.
    const dbmaint::MasterAtStart master = dbmaint::openMasterAtStart(MasterConn, masterPath, MasterLockWait);
    using State = dbmaint::MasterAtStart::State;
    switch (master.state) {
    case State::OtherVersion:
        // Set before the box, so a splash tick during it cannot show the main window.
        failStartup(QString::fromLatin1(msg::VersionMismatch), QString::fromLatin1(msg::Caption));
    case State::Locked:
        failStartup(QString::fromLatin1(msg::ConnectionFailed) +
                        QString(msg::MasterLockedAtStart)
                            .arg(QDir::toNativeSeparators(masterPath))
                            .arg(std::chrono::duration_cast<std::chrono::seconds>(MasterLockWait).count()),
                    QString::fromLatin1(msg::ConnectionCaption));
    case State::NotOpened:
        // A disk that fails to read the master (a stick pulled out) is told as that: the file may be
        // whole, and is not to be replaced by a backup.
        if (db::faultOf(master.error, master.reason) == db::Fault::NotRead)
            failStartup(QString::fromLatin1(msg::ConnectionFailed) +
                            errlog::unreadableMaster(master.reason, false),
                        QString::fromLatin1(msg::ConnectionCaption));
        failStartup(QString::fromLatin1(msg::ConnectionFailed) + master.reason,
                    QString::fromLatin1(msg::ConnectionCaption));
    case State::Usable:
        dbmaint::addMissingSchema(MasterConn);
        break;
    case State::Damaged:
        break;
    }
    program::atEnd([] { MasterConn.close(); });

    // Found now, not at the first save, when what was typed would be lost.
    if (const QString why = sysfolders::whyNotWritable(masterPath); !why.isEmpty())
        failStartup(QString::fromLatin1(msg::MasterNotWritable) + QDir::toNativeSeparators(masterPath) +
                        QString::fromLatin1(msg::MasterNotWritableReason) + why +
                        QString::fromLatin1(msg::MasterNotWritableEnd),
                    QString::fromLatin1(msg::Caption));

    // The program goes on: the Tools menu's restore and repair are the way out.
    if (master.state == State::Damaged)
        dialogs::msgBox(QString(msg::DamagedMasterAtStart) + dbmaint::findingLines(master.findings) +
                            QString(msg::DamagedMasterAtStartAdvice),
                        Buttons::Ok, Icon::Critical);

    // The workbook layer is part of the program, so there is no spreadsheet application to start.

    guardStartupStep([] {
        help::InitUrlCard();
        timesheets::InitColorCard();
        mainWindow = new mdimain();
        FormBackColor = 0x8000000F;
        LabelBackColor = 0x8000000F;
        ControlColors[1] = 0x80000005;
        ControlColors[0] = 0x80000008;
    });
}

void guardStartupStep(const std::function<void()>& step) {
    const auto fail = [](int number, const QString& description) {
        failStartup(
            QStringLiteral("%1\n%2%3\n%4%5")
                .arg(QString::fromLatin1(msg::UnexpectedStartup), QString::fromLatin1(msg::ErrorNumberLabel))
                .arg(number)
                .arg(QString::fromLatin1(msg::ErrorDescriptionLabel), description),
            QString::fromLatin1(msg::Caption));
    };
    try {
        step();
    } catch (const program::Ended&) {
        throw; // the program is already ending
    } catch (const AppError& e) {
        fail(e.number(), e.description());
    } catch (const std::exception& e) {
        fail(0, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        fail(0, QStringLiteral("Unknown error"));
    }
}

} // namespace mdlProgCode
