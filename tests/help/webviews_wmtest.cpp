#include "AppSession.h"
#include "LocalHttpServer.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "help/WebMessages.h"
#include "help/frmBrowser.h"
#include "help/frmBrowser2.h"
#include "platform/web/WebControl.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <optional>

// The Web Browser's address box from the keyboard alone, with the keys coming through the X
// server (xdotool) as the keyboard gives them, under openbox (tests/with_openbox): Tab from the
// page along the toolbar to the box, an address typed, and Return or the keypad's Enter opens it,
// round after round; a page chosen from the box's list by its keys opens too. The real web engine
// asks a server of the test's own, which counts what it was asked.

namespace {

constexpr int Rounds = 12;
constexpr int LoadMs = 30000;

using fixtures::describe;
using fixtures::xdotool;

QString roundPath(int round) {
    // Of one width, so no round's address begins another's.
    return QStringLiteral("/round-%1.htm").arg(round, 2, 10, QLatin1Char('0'));
}

} // namespace

class WebViewsKeysTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    std::unique_ptr<LocalHttpServer> server;

    // The keyboard is where it should be: the focus on control, in the active window.
    [[nodiscard]] static bool focusOn(QWidget* control) {
        if (QTest::qWaitFor(
                [control] { return QApplication::focusWidget() == control && control->isActiveWindow(); },
                10000))
            return true;
        QTest::qFail(qPrintable(QStringLiteral("the focus is on %1, where %2 should have it")
                                    .arg(describe(QApplication::focusWidget()), describe(control))),
                     __FILE__, __LINE__);
        return false;
    }

    // The page, shown whole and without a word of failure: panel 2 names url.
    [[nodiscard]] static bool shows(help::frmBrowser* form, const QString& url) {
        if (QTest::qWaitFor(
                [&] { return form->panelText(2) == url && form->panelText(1) == webmsg::Complete; }, LoadMs))
            return true;
        QTest::qFail(qPrintable(QStringLiteral("the browser shows \"%1\" \"%2\", not %3")
                                    .arg(form->panelText(1), form->panelText(2), url)),
                     __FILE__, __LINE__);
        return false;
    }

private slots:
    void init() {
        server = std::make_unique<LocalHttpServer>();
        server->page(QStringLiteral("/"), QStringLiteral("Home"));
        for (int round = 1; round <= Rounds; ++round)
            server->page(roundPath(round), QStringLiteral("Round %1").arg(round));
        openSession();
        mdlProgCode::UrlTable[0] = {QStringLiteral("VAROHome"), server->url(QStringLiteral("/"))};
        mdlProgCode::UrlTable[2] = {QStringLiteral("rules"), server->url(QStringLiteral("/rules.htm"))};
        QVERIFY(showMainWindow(main, true));
    }

    void cleanup() {
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        server.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // File > Open > VARO Home Page by its keys opens the Web Browser with the keyboard in its address box: an
    // address typed at once, while the home page still loads, and Return open it. The home page
    // arriving halfway through the typing leaves what was typed, the cursor where it stood.
    void addressTypedAtOnceOpens_data() {
        QTest::addColumn<bool>("homeArrivesMidway");
        QTest::newRow("typed before the home page arrives") << false;
        QTest::newRow("the home page arrives halfway") << true;
    }
    void addressTypedAtOnceOpens() {
        QFETCH(bool, homeArrivesMidway);
        const QString home = QStringLiteral("/");
        LocalHttpServer::Reply slow;
        slow.body = "<!DOCTYPE html><html><head><title>Home</title></head><body><p>Home</p></body></html>";
        slow.delayMs = 1500;
        server->route(home, slow);
        const QString typed = server->url(roundPath(1));
        const qsizetype half = typed.size() / 2;

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("alt+f"), QStringLiteral("o"), QStringLiteral("v")}));
        help::frmBrowser* form = nullptr;
        QTRY_VERIFY((form = dynamic_cast<help::frmBrowser*>(forms::find(QStringLiteral("frmBrowser")))));
        QVERIFY(focusOn(form->cboAddress));
        QVERIFY(xdotool({QStringLiteral("type"), typed.left(half)}));
        if (homeArrivesMidway)
            QVERIFY(shows(form, server->url(home)));
        QVERIFY(xdotool({QStringLiteral("type"), typed.mid(half)}));
        QTRY_COMPARE(form->cboAddress->currentText(), typed);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(server->hits(roundPath(1)) == 1, LoadMs);
        QVERIFY(shows(form, typed));
        QVERIFY(focusOn(form->cboAddress));
        QVERIFY(script->shown().isEmpty());
    }

    // An association form opened from its menu by keys has the keyboard in its page: what the
    // host types goes into the field the page gives the focus.
    void formsPageTakesTheKeys() {
        LocalHttpServer::Reply form;
        form.body = "<!DOCTYPE html><html><head><title>Rules</title></head><body><input id=\"dog\" autofocus>"
                    "<script>var keys = 0; addEventListener('keydown', function () { ++keys; });</script>"
                    "</body></html>";
        server->route(QStringLiteral("/rules.htm"), form);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("alt+f"), QStringLiteral("o"), QStringLiteral("f"),
                         QStringLiteral("r")}));
        help::frmBrowser2* window = nullptr;
        QTRY_VERIFY((window = dynamic_cast<help::frmBrowser2*>(forms::find(QStringLiteral("frmBrowser2")))));
        QTRY_VERIFY_WITH_TIMEOUT(window->panelText(1) == webmsg::Complete, LoadMs);
        auto* view = window->brwWebBrowser->findChild<QWebEngineView*>();
        QVERIFY(view);
        QTRY_VERIFY2(view->isAncestorOf(QApplication::focusWidget()) && view->isActiveWindow(),
                     qPrintable(describe(QApplication::focusWidget())));
        // The page's answer, or none when it gives none in time (the answer may still come, late).
        const auto pageSays = [&](const QString& script) {
            auto answer = std::make_shared<std::optional<QVariant>>();
            view->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = v; });
            return QTest::qWaitFor([&] { return answer->has_value(); }, 5000) ? **answer : QVariant();
        };
        // The engine takes keys for a page a moment after it reports the page complete: Shift,
        // which types nothing, until the page has seen one.
        QTRY_VERIFY_WITH_TIMEOUT((xdotool({QStringLiteral("key"), QStringLiteral("shift")}),
                                  pageSays(QStringLiteral("keys")).toInt() > 0),
                                 10000);
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("Rex")}));
        QTRY_COMPARE(pageSays(QStringLiteral("document.getElementById('dog').value")).toString(),
                     QStringLiteral("Rex"));
        QVERIFY(script->shown().isEmpty());
    }

    // Each round Tab goes along the toolbar's buttons to the address box (from the page, where the
    // last round left the keyboard), the address is typed over what the box shows, and Return (the
    // keypad's Enter on even rounds) opens it: the server is asked for it, and the page shows. Every
    // third round a page visited before is then chosen from the box's list (F4, Down, Down, Return),
    // and opens.
    void typedAddressOpensByEnter() {
        main->findChild<QAction*>(QStringLiteral("mnuFOBrowser"))->trigger();
        auto* form = dynamic_cast<help::frmBrowser*>(forms::find(QStringLiteral("frmBrowser")));
        QVERIFY(form);
        QVERIFY(shows(form, server->url(QStringLiteral("/"))));
        auto* page = form->brwWebBrowser->findChild<QWebEngineView*>();
        QVERIFY(page);
        // Tab goes round the page, the toolbar's buttons and the box.
        QList<QWidget*> ring;
        for (const char* key : {"Back", "Forward", "Stop", "Refresh", "Home", "Search"})
            ring << form->tbToolBar->widgetForAction(form->findChild<QAction*>(QString::fromLatin1(key)));
        QComboBox* box = form->cboAddress;
        ring << box;
        const auto next = [&](QWidget* at) {
            const qsizetype i = ring.indexOf(at);
            return i < 0 ? ring.first() : i + 1 < ring.size() ? ring[i + 1] : nullptr;
        };

        for (int round = 1; round <= Rounds; ++round) {
            const QString context = QStringLiteral("round %1").arg(round);
            // From wherever the keyboard is in the window, Tab along to the box.
            QTRY_VERIFY2(form->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(context + u' ' + describe(QApplication::focusWidget())));
            for (QWidget* at = QApplication::focusWidget(); at != box; at = QApplication::focusWidget()) {
                QWidget* expected = next(page->isAncestorOf(at) ? nullptr : at);
                QVERIFY2(expected, qPrintable(context + u' ' + describe(at)));
                QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
                QVERIFY2(focusOn(expected), qPrintable(context));
            }

            const QString url = server->url(roundPath(round));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
            QVERIFY(xdotool({QStringLiteral("type"), url}));
            QTRY_COMPARE(box->currentText(), url);
            const QString enter = round % 2 ? QStringLiteral("Return") : QStringLiteral("KP_Enter");
            QVERIFY(xdotool({QStringLiteral("key"), enter}));
            QTRY_VERIFY2_WITH_TIMEOUT(server->hits(roundPath(round)) == 1, qPrintable(context + u' ' + enter),
                                      LoadMs);
            QVERIFY2(shows(form, url), qPrintable(context));
            QCOMPARE(box->itemText(0), url);
            QVERIFY2(focusOn(box), qPrintable(context));

            if (round % 3 == 0) {
                QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F4")}));
                QTRY_VERIFY(box->view()->isVisible());
                const QString chosen = box->itemText(2);
                const QString path = QUrl(chosen).path();
                const int asked = server->hits(path);
                QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
                                 QStringLiteral("Return")}));
                QTRY_COMPARE_WITH_TIMEOUT(server->hits(path), asked + 1, LoadMs);
                QVERIFY2(shows(form, chosen), qPrintable(context));
                QCOMPARE(box->itemText(0), chosen);
                QVERIFY2(focusOn(box), qPrintable(context));
            }

            // Out of the box into the page, for the next round.
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
            QTRY_VERIFY2(page->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(context + u' ' + describe(QApplication::focusWidget())));
        }
        QVERIFY(script->shown().isEmpty());
    }
};

int main(int argc, char** argv) {
    web::prepareApplication();
    QApplication app(argc, argv);
    WebViewsKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webviews_wmtest.moc"
