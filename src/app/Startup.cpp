#include "app/Startup.h"

#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "help/UrlCard.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Folders.h"
#include "timesheets/ColorCard.h"

#include <QDir>
#include <QPointer>
#include <QSaveFile>

namespace mdlProgCode {
namespace {

QPointer<frmSplash2> splash;
QPointer<mdimain> mainWindow;

using dialogs::Buttons;
using dialogs::Icon;

// The location file has no reader in the program: write it when we can, skip it when not,
// and never into a filesystem root.
void writeLocationFile() {
    const QString folder = GetWinPath();
    if (folder.isEmpty() || QDir(folder).isRoot())
        return;
    QSaveFile file(folder + QStringLiteral("/hsmloc.hxt"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QDir::toNativeSeparators(sysfolders::programFolder()).toUtf8() + "\r\n");
    file.commit();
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
}

void Main() {
    writeLocationFile();

    splash = new frmSplash2();
    splash->show();
    StartupFailed = false;

    const QString masterPath = sysfolders::programFile(QStringLiteral("master.hxd"));
    const QString version = CheckVersion(masterPath);
    if (version != QLatin1String("3.1") && version != QLatin1String("BADDB")) {
        // Set before the box, so a splash tick during it cannot show the main window.
        failStartup(QString::fromLatin1(msg::VersionMismatch), QString::fromLatin1(msg::Caption));
    }

    // SQLite needs no system database: the "connection string" is the file's path, opened once.
    MasterConnString = masterPath;
    try {
        MasterConn.open(MasterConnString);
    } catch (const AppError& e) {
        failStartup(QString::fromLatin1(msg::ConnectionFailed) + e.description(),
                    QString::fromLatin1(msg::ConnectionCaption));
    }
    program::atEnd([] { MasterConn.close(); });

    // The workbook layer is part of the program, so there is no spreadsheet application to start.

    try {
        help::InitUrlCard();
        timesheets::InitColorCard();
        mainWindow = new mdimain();
        FormBackColor = 0x8000000F;
        LabelBackColor = 0x8000000F;
        ControlColors[1] = 0x80000005;
        ControlColors[0] = 0x80000008;
    } catch (const AppError& e) {
        failStartup(
            QStringLiteral("%1\n%2%3\n%4%5")
                .arg(QString::fromLatin1(msg::UnexpectedStartup), QString::fromLatin1(msg::ErrorNumberLabel))
                .arg(e.number())
                .arg(QString::fromLatin1(msg::ErrorDescriptionLabel), e.description()),
            QString::fromLatin1(msg::Caption));
    }
}

} // namespace mdlProgCode
