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
#include <QTest>
#include <QUrl>
#include <memory>

using dialogs::Answer;

// The web pages from the main window on the real web engine, against a server of the test's
// own: the program folder's hsmurl.hxt points at it.
class WebViewsRoad : public QObject, ProgramSession {
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    mdimain* main = nullptr;

    QAction* menu(const char* name) {
        auto* found = main->findChild<QAction*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }

    static help::frmBrowser* browser() {
        return dynamic_cast<help::frmBrowser*>(forms::find(QStringLiteral("frmBrowser")));
    }
    static help::frmBrowser2* formsView() {
        return dynamic_cast<help::frmBrowser2*>(forms::find(QStringLiteral("frmBrowser2")));
    }

private slots:
    void init() {
        server = std::make_unique<LocalHttpServer>();
        server->page("/", "VARO Home");
        server->page("/rules.htm", "Rules");
        prepareProgram();
        folder->writeFile(
            QStringLiteral("hsmurl.hxt"),
            ("VAROHome<>" + server->url("/") + "\r\nc1<>" + server->url("/forms/c1.htm") + "\r\n").toUtf8());
        QDir(folder->path()).mkpath(QStringLiteral("VaroForms"));
        folder->writeFile(QStringLiteral("VaroForms/c1.htm"),
                          "<html><head><title>C.1</title></head><body>C.1 copy</body></html>");
        mdlProgCode::Main();
        main = mdimain::instance();
        QVERIFY(main);
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
    }

    void cleanup() {
        main = nullptr;
        const QStringList unexpected = stopProgram();
        server.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void homePageLoadsAndHomeReturnsToIt() {
        const QString home = server->url("/");
        menu("mnuFOBrowser")->trigger();
        help::frmBrowser* form = browser();
        QVERIFY(form);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), home, 30000);
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QCOMPARE(form->cboAddress->itemText(0), home);

        const QString rules = server->url("/rules.htm");
        form->cboAddress->setEditText(QString());
        QTest::keyClicks(form->cboAddress->lineEdit(), rules);
        QTest::keyClick(form->cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), rules, 30000);

        form->findChild<QAction*>(QStringLiteral("Home"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(2), home, 30000);
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QCOMPARE(form->cboAddress->count(), 2);
        QCOMPARE(form->cboAddress->itemText(0), home);
        QCOMPARE(form->cboAddress->itemText(1), rules);
        QVERIFY(script->shown().isEmpty());
    }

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
        QCOMPARE(server->hits("/forms/c1.htm"), 1);

        // Answered No, the view closes.
        script->clear();
        script->answer(Answer::No);
        main->findChild<QAction*>(QStringLiteral("mnuFileClose"))->trigger();
        QTRY_VERIFY(!formsView());
        menu("mnuFOForms_c1")->trigger();
        QVERIFY(formsView());
        QTRY_VERIFY_WITH_TIMEOUT(!formsView(), 30000);
        QCOMPARE(script->messages(), QStringList{webmsg::LocalCopyQuestion});
        QCOMPARE(main->panelText(3), QString::fromLatin1(msg::Caption));
    }
};

int main(int argc, char** argv) {
    web::prepareApplication();
    QApplication app(argc, argv);
    WebViewsRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "webviews_e2etest.moc"
