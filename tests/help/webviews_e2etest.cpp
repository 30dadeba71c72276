/*
 * Drives the program's web views end to end on the real web engine, against a LocalHttpServer the
 * test owns. Each test starts a fresh program whose hsmurl.hxt points at that server, and stops it
 * afterwards. The test opens views through the main window's menu actions and waits for the status
 * panels: panel 1 holds the state text and panel 2 the address shown. c1 is given an address the
 * server has no page for, and a local copy of it is written into VaroForms, so the local-copy
 * question can be reached.
 */
#include "AppSession.h"
#include "LocalHttpServer.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "help/WebMessages.h"
#include "help/frmBrowser.h"
#include "help/frmBrowser2.h"
#include "platform/web/WebControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineView>
#include <memory>

using dialogs::Answer;

// The web pages from the main window on the real web engine, against a server of the test's
// own: the program folder's hsmurl.hxt points at it.
class WebViewsRoad : public QObject, ProgramSession {
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    // Set in init once the program is running, and cleared in cleanup before the program stops.
    mdimain* main = nullptr;

    // qFatal ends the whole run, so a renamed action fails at once instead of through a null
    // pointer later.
    QAction* menu(const char* name) {
        auto* found = main->findChild<QAction*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }

    // Null when no window of that name is open or it is not of this type.
    static help::frmBrowser* browser() {
        return dynamic_cast<help::frmBrowser*>(forms::find(QStringLiteral("frmBrowser")));
    }
    static help::frmBrowser2* formsView() {
        return dynamic_cast<help::frmBrowser2*>(forms::find(QStringLiteral("frmBrowser2")));
    }

private slots:
    void init() {
        // The server has to exist before hsmurl.hxt is written, because the addresses written into
        // it come from server->url.
        server = std::make_unique<LocalHttpServer>();
        server->page("/", "VARO Home");
        server->page("/rules.htm", "Rules");
        server->page("/home.htm", "Heatsmith Home");
        server->page("/forms/c2.htm", "C.2");
        prepareProgram();
        // Written after prepareProgram and before mdlProgCode::Main, so Main reads these
        // addresses. Lines end in CRLF, one key per line.
        folder->writeFile(QStringLiteral("hsmurl.hxt"),
                          ("VAROHome<>" + server->url("/") + "\r\nc1<>" + server->url("/forms/c1.htm") +
                           "\r\nHSMHome<>" + server->url("/home.htm") + "\r\nc2<>" +
                           server->url("/forms/c2.htm") + "\r\nrules<>" + server->url("/rules.htm") + "\r\n")
                              .toUtf8());
        QDir(folder->path()).mkpath(QStringLiteral("VaroForms"));
        folder->writeFile(QStringLiteral("VaroForms/c1.htm"),
                          "<html><head><title>C.1</title></head><body>C.1 copy</body></html>");
        // Starts the program as the real application starts it; the main window is then found
        // through mdimain::instance.
        mdlProgCode::Main();
        main = mdimain::instance();
        QVERIFY(main);
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
    }

    void cleanup() {
        main = nullptr;
        // The program stops before the server goes away, and anything unexpected it reports fails
        // the test only after both are gone.
        const QStringList unexpected = stopProgram();
        server.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // Every wait is up to 30 s because the real engine has to load each page from the server.
    void homePageLoadsAndHomeReturnsToIt() {
        const QString home = server->url("/");
        menu("mnuFOBrowser")->trigger();
        help::frmBrowser* form = browser();
        QVERIFY(form);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), home, 30000);
        QCOMPARE(form->panelText(1), webmsg::Complete);
        // The page shown has become the first item of the address history.
        QCOMPARE(form->cboAddress->itemText(0), home);

        const QString rules = server->url("/rules.htm");
        // The box is cleared first so the typed address does not add to the text already there.
        form->cboAddress->setEditText(QString());
        QTest::keyClicks(form->cboAddress->lineEdit(), rules);
        QTest::keyClick(form->cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), rules, 30000);

        form->findChild<QAction*>(QStringLiteral("Home"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), home, 30000);
        QCOMPARE(form->panelText(1), webmsg::Complete);
        // Home revisits the first address, which moves it back up; that leaves two items, home
        // above rules.
        QCOMPARE(form->cboAddress->count(), 2);
        QCOMPARE(form->cboAddress->itemText(0), home);
        QCOMPARE(form->cboAddress->itemText(1), rules);
        QVERIFY(script->shown().isEmpty());
    }

    // With the keyboard in the page, the keys a browser user knows do what the toolbar's Back,
    // Forward, Refresh and Stop do, in both web views: the engine keeps them no more than Tab,
    // which leaves the page for the toolbar, or Alt with a letter, which opens the main menus.
    void browserKeysWorkInThePage_data() {
        // Each row names the view to test, the menu item that opens it, the page path it should
        // show, and a second menu item and path to go to next.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("firstItem");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("secondItem");
        QTest::addColumn<QString>("second");
        QTest::newRow("Web Browser") << QStringLiteral("frmBrowser") << QStringLiteral("mnuFOBrowser")
                                     << QStringLiteral("/") << QStringLiteral("mnuHelpHome")
                                     << QStringLiteral("/home.htm");
        QTest::newRow("VARO Forms") << QStringLiteral("frmBrowser2") << QStringLiteral("mnuFOForms_c2")
                                    << QStringLiteral("/forms/c2.htm") << QStringLiteral("mnuFOForms_rules")
                                    << QStringLiteral("/rules.htm");
    }
    void browserKeysWorkInThePage() {
        QFETCH(QString, form);
        QFETCH(QString, firstItem);
        QFETCH(QString, first);
        QFETCH(QString, secondItem);
        QFETCH(QString, second);
        // Two pages are opened in turn so that Back and Forward have somewhere to go.
        menu(firstItem.toLatin1().constData())->trigger();
        auto* view = dynamic_cast<help::WebViewForm*>(forms::find(form));
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->panelText(2), server->url(first), 30000);
        menu(secondItem.toLatin1().constData())->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(view->panelText(2), server->url(second), 30000);
        QCOMPARE(view->panelText(1), webmsg::Complete);

        // The host clicks into the page.
        auto* page = view->brwWebBrowser->findChild<QWebEngineView*>();
        // The engine's focus proxy is the widget that takes the view's mouse and keys, so clicks
        // and key checks go through it.
        QVERIFY(page && page->focusProxy());
        QTest::mouseClick(page->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()));
        const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };

        // Alt+Left returns to the first page, and Alt+Right then goes forward to the second.
        press(Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(view->panelText(2), server->url(first), 30000);
        QCOMPARE(view->panelText(1), webmsg::Complete);
        press(Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(view->panelText(2), server->url(second), 30000);

        // F5 asks the server for the page again; this time it is slow, and Escape stops it.
        LocalHttpServer::Reply slow;
        // The 20 s delay keeps the reload in progress long enough for Escape to stop it.
        slow.body = "<!DOCTYPE html><html><head><title>Slow</title></head><body>slow</body></html>";
        slow.delayMs = 20000;
        // From now on the second path answers with the slow reply.
        server->route(second, slow);
        // Hits are counted before F5, so the test can see F5 sent a new request rather than using
        // the engine's cache.
        const int hits = server->hits(second);
        press(Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(server->hits(second), hits + 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(view->brwWebBrowser->Busy(), 30000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!view->brwWebBrowser->Busy(), 30000);
        QCOMPARE(view->panelText(1), webmsg::Stopped);

        // Tab leaves the page for the web browser's toolbar.
        if (auto* browser = qobject_cast<help::frmBrowser*>(view)) {
            press(Qt::Key_Tab);
            QTRY_COMPARE(
                QApplication::focusWidget(),
                browser->tbToolBar->widgetForAction(browser->findChild<QAction*>(QStringLiteral("Back"))));
            QTest::mouseClick(page->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        }

        // Alt with a letter still opens the main menus from the page.
        for (const char* name : {"mnuFile", "mnuTools", "mnuWindow", "mnuHelp"}) {
            auto* shown = main->findChild<QMenu*>(QString::fromLatin1(name));
            QVERIFY(shown);
            // mnemonic turns the menu title's marked letter into the Alt key combination that
            // opens it.
            const QKeyCombination letter = QKeySequence::mnemonic(shown->title())[0];
            QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()));
            press(letter.key(), letter.keyboardModifiers());
            QTRY_VERIFY2(shown->isVisible(), name);
            // Escape closes the menu, and again leaves the menu bar for the page.
            QTest::keyClick(shown, Qt::Key_Escape);
            QTRY_VERIFY(!shown->isVisible());
            press(Qt::Key_Escape);
        }

        QVERIFY(script->shown().isEmpty());
    }

    // The server has no page at /forms/c1.htm, so the form fails and the question comes up. Yes
    // moves the view to the local copy's file URL.
    void missingFormOffersTheLocalCopy() {
        script->answer(Answer::Yes);
        menu("mnuFOForms_c1")->trigger();
        help::frmBrowser2* form = formsView();
        QVERIFY(form);
        const QString copy =
            QUrl::fromLocalFile(QDir(folder->path()).filePath(QStringLiteral("VaroForms/c1.htm"))).toString();
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), copy, 30000);
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QCOMPARE(script->messages(), QStringList{webmsg::LocalCopyQuestion});
        // A single hit shows the view asked the server once and did not retry before moving to the
        // copy.
        QCOMPARE(server->hits("/forms/c1.htm"), 1);

        // Answered No, the view closes.
        script->clear();
        script->answer(Answer::No);
        // Closes the view left open by the Yes round, so the menu item opens a new one.
        main->findChild<QAction*>(QStringLiteral("mnuFileClose"))->trigger();
        QTRY_VERIFY(!formsView());
        menu("mnuFOForms_c1")->trigger();
        QVERIFY(formsView());
        // The view first opens and then closes itself once No is given, which is why the test
        // waits.
        QTRY_VERIFY_WITH_TIMEOUT(!formsView(), 30000);
        QCOMPARE(script->messages(), QStringList{webmsg::LocalCopyQuestion});
        // Panel 3 of the main window falls back to the program's own caption once no web view is
        // open.
        QCOMPARE(main->panelText(3), QString::fromLatin1(msg::Caption));
    }
};

int main(int argc, char** argv) {
    // Runs before the QApplication exists.
    web::prepareApplication();
    QApplication app(argc, argv);
    WebViewsRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "webviews_e2etest.moc"
