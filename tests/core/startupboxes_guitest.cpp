#include "TestProgramFolder.h"
#include "app/Startup.h"
#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

// The boxes start-up shows, with the real dialogs, as a user meets them: the splash stays on top
// of every window, so while a box is open it must not stand over it. Run offscreen this checks
// what the program asks of the window system (the splash out of the way); run on an X display
// with a window manager it checks what the user sees: each button of the box is the window at
// its own place on the screen, so a click there answers it.

namespace {

struct Seen {
    QString kind;           // "message" or "file"
    bool splashCovers;      // the splash showed over the box
    QStringList underneath; // buttons another window stood over
};

bool onWindowSystem() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The buttons of the box that the window system does not give the pointer to.
QStringList coveredButtons(QWidget* box) {
    QStringList covered;
    if (!onWindowSystem())
        return covered;
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (!button->isVisible())
            continue;
        const QPoint centre = button->mapToGlobal(button->rect().center());
        if (QApplication::widgetAt(centre) != button)
            covered << button->text();
    }
    return covered;
}

} // namespace

class StartupBoxesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        mdlProgCode::resetState();
        program::throwOnEnd();
    }
    void cleanup() {
        mdlProgCode::unloadStartupWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mdlProgCode::MasterConn.close();
        mdlProgCode::resetState();
        program::setEndHandler(nullptr);
        folder.reset();
    }

    // A missing web-address file costs a minor-error question; Yes brings the error log's Save
    // As dialog. Both stand clear of the splash and can be answered; afterwards the splash is
    // back until its timer shows the main window.
    void theMinorErrorBoxAndItsSaveAsStandClearOfTheSplash() {
        QFile::remove(folder->file(QStringLiteral("hsmurl.hxt")));

        QList<Seen> seen;
        QList<QPointer<QWidget>> answered;
        QTimer user;
        user.setInterval(50);
        connect(&user, &QTimer::timeout, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || answered.contains(box) || !box->isVisible())
                return;
            answered << box;
            // Give the window system its turn to map and stack the box first.
            if (onWindowSystem()) {
                QVERIFY(QTest::qWaitForWindowExposed(box));
                QTest::qWait(300);
            }
            frmSplash2* splash = mdlProgCode::splashWindow();
            Seen s;
            s.splashCovers =
                splash && splash->isVisible() && splash->frameGeometry().intersects(box->frameGeometry());
            s.underneath = coveredButtons(box);
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                s.kind = QStringLiteral("message");
                seen << s;
                message->button(QMessageBox::Yes)->click();
            } else if (auto* file = qobject_cast<QFileDialog*>(box)) {
                s.kind = QStringLiteral("file");
                seen << s;
                file->reject();
            }
        });
        user.start();
        mdlProgCode::Main();
        user.stop();

        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].kind, QStringLiteral("message"));
        QCOMPARE(seen[1].kind, QStringLiteral("file"));
        for (const Seen& s : seen) {
            QVERIFY2(s.underneath.isEmpty(),
                     qPrintable(s.kind + QStringLiteral(" box buttons covered: ") + s.underneath.join(u',')));
            QVERIFY2(!s.splashCovers, qPrintable(s.kind + QStringLiteral(" box under the splash")));
        }

        frmSplash2* splash = mdlProgCode::splashWindow();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(mdimain::instance());
        for (int tick = 0; tick < 3 && splash->Timer1.isActive(); ++tick)
            splash->Timer1_Timer();
        QVERIFY(mdimain::instance()->isVisible());
        QVERIFY(!splash->isVisible());
    }
};

QTEST_MAIN(StartupBoxesTest)
#include "startupboxes_guitest.moc"
