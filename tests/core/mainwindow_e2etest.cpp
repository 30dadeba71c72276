/*
 * One end-to-end test walks the main window as a user would. It fills a fresh program folder with
 * the built pictures and an address table, starts the program through mdlProgCode::Main and waits
 * for the splash to hand over. It then opens all twelve child windows from their menu items,
 * brings back those that have toolbar buttons, asks for help, and closes each window with the
 * toolbar's Close before File > Exit. The helpers read the Window menu's twelve slots and find
 * actions by object name or by the tag a toolbar button keeps in its data.
 */
#include "AppSession.h"
#include "app/Startup.h"
#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "platform/web/FakeWebControl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QToolBar>

// The user's road through the main window: start the program on a fresh folder, open every
// child window from the menus and the toolbar, look at the captions, the status bar and the
// Window menu, close them all, and leave through File > Exit.
class MainWindowRoad : public QObject, ProgramSession {
    Q_OBJECT

    static QStringList listed(const mdimain& main) {
        // Collects the texts of the visible slots, 1 to 12, in slot order. A hidden slot is free,
        // so the result matches the list the user sees.
        QStringList out;
        for (int i = 1; i <= 12; ++i)
            if (main.mnuwinapp(i)->isVisible())
                out << main.mnuwinapp(i)->text();
        return out;
    }

    static QAction* menu(const mdimain& main, const char* name) {
        return main.findChild<QAction*>(QString::fromLatin1(name));
    }

    // The tag is compared as text because each button keeps it in data() as a string. Returns null
    // when no button has the tag.
    static QAction* tool(const mdimain& main, int tag) {
        for (QAction* a : main.tbrMain()->actions())
            if (a->data().toString() == QString::number(tag))
                return a;
        return nullptr;
    }

private slots:
    // Runs after each test slot whether it passed or not. The check proves that stopping the
    // program also removed the main window instance.
    void cleanup() {
        stopProgram();
        QVERIFY(!mdimain::instance());
    }

    void startOpenEverythingCloseAndExit() {
        // The web views load nothing here: their pages are the web tests' road.
        web::FakeWebControls fakes;
        prepareProgram();
        // The pictures the build draws beside the program.
        const QDir built(QCoreApplication::applicationDirPath() + QStringLiteral("/../program"));
        const QStringList pictures = built.entryList({QStringLiteral("hx*.hxi")}, QDir::Files);
        // The build must supply exactly 19 pictures. Each is copied into the test's program folder
        // under its own name.
        QCOMPARE(pictures.size(), 19);
        for (const QString& name : pictures)
            QVERIFY(QFile::copy(built.filePath(name), folder->file(name)));
        // Each line of the address table is key<>address, ended by CRLF. The c1 key is the one the
        // mnuFOForms_c1 road below opens.
        folder->writeFile(QStringLiteral("hsmurl.hxt"), "VAROHome<>https://varo.example/\r\n"
                                                        "HSMHome<>https://heatsmith.example/\r\n"
                                                        "c1<>https://varo.example/forms/c1.pdf\r\n");

        // The main window exists as soon as Main returns, but it is shown only later, from the
        // splash's timer.
        mdlProgCode::Main();
        mdimain* main = mdimain::instance();
        QVERIFY(main);
        // The splash shows the main window on its second tick.
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!mdlProgCode::splashWindow() || !mdlProgCode::splashWindow()->isVisible(),
                                 5000);
        QVERIFY(main->isMaximized());
        QCOMPARE(main->windowTitle(), QStringLiteral("Heatsmith"));
        QCOMPARE(main->panelText(3), QStringLiteral("Heatsmith"));
        // The offscreen screen is 800 pixels (12000 twips) wide.
        QVERIFY(main->backgroundPictureFile().endsWith(QStringLiteral("/hxback800.hxi")));
        // Every toolbar entry other than a separator must have an icon.
        for (QAction* a : main->tbrMain()->actions())
            QVERIFY(a->isSeparator() || !a->icon().isNull());
        QVERIFY(listed(*main).isEmpty());

        struct Road {
            const char* menu;
            int tool;
            const char* caption;
        };
        // Each road gives a menu action name, a toolbar tag (0 when there is no button) and the
        // caption expected. expected grows in the same order, so slot n holds the nth road's
        // caption.
        const Road roads[] = {
            {"mnuFOTourny", 2, "Tournament Information"},
            {"mnuFOClub", 6, "Club Information"},
            {"mnuFOCaptain", 7, "Captain Information"},
            {"mnuFOTeam", 3, "Team Information"},
            {"mnuFODog", 8, "Dog Information"},
            {"mnuFCDivision", 4, "Divisions Setup"},
            {"mnuFCSchedule", 5, "Racing Schedule"},
            {"mnuFCSheets", 0, "Create Time Sheets"},
            {"cmdFCReports", 9, "Reports"},
            {"mnuFileUpdateTS", 0, "Update Time Sheets"},
            {"mnuFOBrowser", 0, "Web Browser"},
            {"mnuFOForms_c1", 0, "VARO Forms"},
        };
        QStringList expected;
        for (const Road& r : roads) {
            menu(*main, r.menu)->trigger();
            expected << QString::fromLatin1(r.caption);
            QCOMPARE(main->ActiveForm()->Caption(), QString::fromLatin1(r.caption));
            QCOMPARE(main->panelText(3), QString::fromLatin1(r.caption));
            QCOMPARE(listed(*main), expected);
        }
        // All twelve roads stay open together and fill every Window menu slot.
        QCOMPARE(main->workspace()->subWindowList().size(), 12);
        // Each toolbar button brings its open window back to the front; nothing is listed twice.
        for (const Road& r : roads) {
            if (!r.tool)
                continue;
            tool(*main, r.tool)->trigger();
            QCOMPARE(main->ActiveForm()->Caption(), QString::fromLatin1(r.caption));
            QCOMPARE(main->panelText(3), QString::fromLatin1(r.caption));
            // Slots count from 1, so the index is raised by one. For example, "Club Information"
            // is at index 1 of expected, so it sits in slot 2.
            const int slot = static_cast<int>(expected.indexOf(QString::fromLatin1(r.caption))) + 1;
            QVERIFY(main->mnuwinapp(slot)->isChecked());
        }
        QCOMPARE(listed(*main), expected);

        // Help on the active window, then close every window through the toolbar's Close.
        htmlhelp::recordCalls();
        // Clearing the record leaves only Help's two calls, the contents and then a topic. The
        // last toolbar road was Reports (tag 9), so its topic is the one expected.
        htmlhelp::clearRecordedCalls();
        menu(*main, "mnuHelpHelp")->trigger();
        htmlhelp::setViewer(nullptr);
        QCOMPARE(htmlhelp::recordedCalls().size(), 2);
        QCOMPARE(htmlhelp::recordedCalls()[1].data, QStringLiteral("topics\\ReportsForm.htm"));
        // Each pass closes the active window. Flushing deferred deletes destroys the form before
        // the Window menu is read again.
        while (main->ActiveForm()) {
            const QString closing = main->ActiveForm()->Caption();
            tool(*main, 11)->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            expected.removeOne(closing);
            QCOMPARE(listed(*main), expected);
            // After a close, the first remaining listed window becomes active, and the first
            // visible slot holds its check mark.
            if (!expected.isEmpty()) {
                QCOMPARE(main->ActiveForm()->Caption(), expected.first());
                QCOMPARE(main->panelText(3), expected.first());
                int first = 1;
                while (!main->mnuwinapp(first)->isVisible())
                    ++first;
                QVERIFY(main->mnuwinapp(first)->isChecked());
            }
        }
        QVERIFY(forms::loadedForms().isEmpty());
        QCOMPARE(main->panelText(3), QStringLiteral("Heatsmith"));
        // The separator stays visible after the last listed window has closed.
        QVERIFY(main->mnusep()->isVisible());

        // Exit only hides the main window. Any message box the script did not expect, or any box
        // shown at all on this road, fails the test.
        menu(*main, "mnuFileExit")->trigger();
        QVERIFY(!main->isVisible());
        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        QVERIFY(script->shown().isEmpty());
    }
};

QTEST_MAIN(MainWindowRoad)
#include "mainwindow_e2etest.moc"
