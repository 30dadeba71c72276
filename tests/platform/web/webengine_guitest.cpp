#include "LocalHttpServer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/web/WebEngineControl.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using dialogs::ScriptedDialogs;
using web::WebControl;

// The web engine against a server of the test's own on 127.0.0.1; no other network is used.
class WebEngineControlTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<web::WebEngineControl> control;
    std::unique_ptr<ScriptedDialogs> script;

    struct Spies {
        QSignalSpy begin, arrived, complete, error;
        explicit Spies(WebControl* c)
            : begin(c, &WebControl::DownloadBegin), arrived(c, &WebControl::NavigateComplete2),
              complete(c, &WebControl::DocumentComplete), error(c, &WebControl::NavigateError) {}
    };

private slots:
    void init() {
        server = std::make_unique<LocalHttpServer>();
        script = std::make_unique<ScriptedDialogs>();
        control = std::make_unique<web::WebEngineControl>();
        control->resize(640, 480);
        control->show();
    }

    void cleanup() {
        control.reset();
        QVERIFY(script->unexpected().isEmpty());
        script.reset();
        server.reset();
    }

    void pageGivesTheThreeEvents() {
        server->page("/page", "Page");
        Spies spies(control.get());
        const QString url = server->url("/page");
        control->Navigate(url);
        QTRY_COMPARE_WITH_TIMEOUT(spies.complete.size(), 1, 20000);
        QCOMPARE(spies.begin.size(), 1);
        QVERIFY(!spies.arrived.isEmpty());
        QCOMPARE(spies.arrived.last().at(0).toString(), url);
        QCOMPARE(spies.error.size(), 0);
        QCOMPARE(control->LocationURL(), url);
        QVERIFY(!control->Busy());
    }

    // An error status and an unreachable server both name the address that was asked for.
    void failedNavigationsNameTheAddress() {
        LocalHttpServer::Reply gone;
        gone.status = 404;
        gone.body = "<html><body>gone</body></html>";
        server->route("/gone", gone);
        const QString urls[] = {
            server->url("/gone?x=1"),
            QStringLiteral("http://127.0.0.1:%1/c1.htm").arg(LocalHttpServer::closedPort()),
        };
        for (const QString& url : urls) {
            Spies spies(control.get());
            control->Navigate(url);
            QTRY_COMPARE_WITH_TIMEOUT(spies.complete.size(), 1, 20000);
            QCOMPARE(spies.error.size(), 1);
            QCOMPARE(spies.error[0].at(0).toString(), url);
        }
    }

    void unusableAddressFailsAfterTheCall() {
        Spies spies(control.get());
        control->Navigate(QString());
        QCOMPARE(spies.error.size(), 0);
        QTRY_COMPARE(spies.complete.size(), 1);
        QCOMPARE(spies.error.size(), 1);
        QCOMPARE(spies.error[0].at(0).toString(), QString());
    }

    void stopEndsASlowPage() {
        LocalHttpServer::Reply slow;
        slow.body = "<html><body>slow</body></html>";
        slow.delayMs = 8000;
        server->route("/slow", slow);
        Spies spies(control.get());
        control->Navigate(server->url("/slow"));
        QTRY_COMPARE_WITH_TIMEOUT(spies.begin.size(), 1, 20000);
        QVERIFY(control->Busy());
        control->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!control->Busy(), 5000);
        QTest::qWait(300);
        QCOMPARE(spies.error.size(), 0);
        QCOMPARE(spies.complete.size(), 0);
    }

    void aNewerNavigationSilencesTheOlder() {
        LocalHttpServer::Reply slow;
        slow.body = "<html><body>slow</body></html>";
        slow.delayMs = 8000;
        server->route("/slow", slow);
        server->page("/page", "Page");
        Spies spies(control.get());
        control->Navigate(server->url("/slow"));
        QTRY_COMPARE_WITH_TIMEOUT(spies.begin.size(), 1, 20000);
        control->Navigate(server->url("/page"));
        QTRY_COMPARE_WITH_TIMEOUT(spies.complete.size(), 1, 20000);
        QTest::qWait(300);
        QCOMPARE(spies.complete.size(), 1);
        QCOMPARE(spies.error.size(), 0);
        QCOMPARE(control->LocationURL(), server->url("/page"));
    }

    void downloadGoesWhereTheSaveDialogSays() {
        LocalHttpServer::Reply file;
        file.contentType = "application/octet-stream";
        file.body = "race data";
        file.extraHeaders = "Content-Disposition: attachment; filename=\"c2.xls\"\r\n";
        server->route("/c2.xls", file);
        QTemporaryDir dir;
        const QString target = dir.filePath("saved.xls");
        script->answerFile(target);
        control->Navigate(server->url("/c2.xls"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) && QFileInfo(target).size() == 9, 20000);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown()[0].kind, dialogs::Shown::Kind::SaveFile);
        QCOMPARE(script->shown()[0].request.fileName, QStringLiteral("c2.xls"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("race data"));
    }

    void cancelledDownloadSavesNothing() {
        LocalHttpServer::Reply file;
        file.contentType = "application/octet-stream";
        file.body = "race data";
        file.extraHeaders = "Content-Disposition: attachment; filename=\"c2.xls\"\r\n";
        server->route("/c2.xls", file);
        script->answerFile(std::nullopt);
        control->Navigate(server->url("/c2.xls"));
        QTRY_COMPARE_WITH_TIMEOUT(script->shown().size(), 1, 20000);
        QCOMPARE(script->pending(), 0);
    }
};

int main(int argc, char** argv) {
    web::prepareApplication();
    QApplication app(argc, argv);
    WebEngineControlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webengine_guitest.moc"
