/*
 * Drives the whole program through its main window to check help from end to end. Each test first
 * calls start(), which prepares the session, clears any viewer override, runs the program's entry
 * point and waits up to five seconds for the main window to appear. The tests then trigger menu
 * actions found by object name and inspect the visible help windows gathered by helpWindows().
 * After each test, cleanup() closes every help window and flushes deferred deletes before
 * stopProgram(). The list of unexpected events that stopProgram() returns must be empty.
 */
#include "AppSession.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "help/HelpMessages.h"
#include "platform/htmlhelp/HelpWindow.h"
#include "platform/htmlhelp/HtmlHelp.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolBar>

// Help from the main window, on the help file the build compiled: the user starts the program,
// opens a window and asks for help; the help window shows that window's topic.
class HelpRoad : public QObject, ProgramSession {
    Q_OBJECT

    mdimain* main = nullptr;

    // Finds the action among the main window's descendants by object name; returns null when no
    // child carries that name.
    static QAction* menu(const mdimain& m, const char* name) {
        return m.findChild<QAction*>(QString::fromLatin1(name));
    }
    // Only visible top-level help windows count, so a window that has been closed but not yet
    // deleted is left out.
    static QList<htmlhelp::HelpWindow*> helpWindows() {
        QList<htmlhelp::HelpWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<htmlhelp::HelpWindow*>(w); h && h->isVisible())
                out << h;
        return out;
    }

    void start() {
        prepareProgram();
        // Passing null drops any viewer override, so help requests go to the real help window that
        // helpWindows() looks for.
        htmlhelp::setViewer(nullptr);
        mdlProgCode::Main();
        main = mdimain::instance();
        QVERIFY(main);
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
    }

private slots:
    void cleanup() {
        htmlhelp::closeAll();
        // Deferred deletes are flushed before stopProgram(), so closed help windows are destroyed
        // before the session reports what is left over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void helpOpensTheActiveWindowsTopic() {
        start();
        menu(*main, "mnuFOTourny")->trigger();
        // Panel 3 names the active window, which confirms that the tournament form is open before
        // help is asked for.
        QCOMPARE(main->panelText(3), QStringLiteral("Tournament Information"));
        menu(*main, "mnuHelpHelp")->trigger();
        QList<htmlhelp::HelpWindow*> shown = helpWindows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0]->currentTopic(), QStringLiteral("/topics/TournyForm.htm"));
        // The shown file must be the compiled help file in the session's program folder, not some
        // other copy.
        QCOMPARE(shown[0]->file(), folder->file(QStringLiteral("HXHELP.chm")));

        // With no child window, the toolbar's Help shows the contents at the welcome page, in
        // the same window.
        menu(*main, "mnuFileClose")->trigger();
        // Flushing deletes lets the closed child go away, so panel 3 falls back to the program's
        // name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main->panelText(3), QStringLiteral("Heatsmith"));
        shown[0]->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(helpWindows().isEmpty());
        // The toolbar's Help button is picked by its data value rather than by its object name.
        for (QAction* a : main->tbrMain()->actions())
            if (a->data().toString() == QStringLiteral("10"))
                a->trigger();
        shown = helpWindows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0]->currentTopic(), QStringLiteral("/welcome.htm"));
    }

    // Deleting the help file makes the request fail, and the same missing-file text appears in two
    // boxes. Two OK answers are therefore queued before the menu is triggered, and no help window
    // may be left open.
    void missingHelpFileIsNamedTwice() {
        start();
        const QString path = folder->file(QStringLiteral("HXHELP.chm"));
        QVERIFY(QFile::remove(path));
        const QString text = help::msg::TheFile + path + help::msg::FileMissing;
        script->answer(dialogs::Answer::Ok).answer(dialogs::Answer::Ok);
        menu(*main, "mnuHelpHelp")->trigger();
        QCOMPARE(script->messages(), QStringList({text, text}));
        QCOMPARE(script->shown()[0].caption, QString(help::msg::Caption));
        QVERIFY(helpWindows().isEmpty());
    }
};

QTEST_MAIN(HelpRoad)
#include "help_e2etest.moc"
