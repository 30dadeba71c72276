#include "LocalHttpServer.h"
#include "LongNames.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/system/FileMessages.h"
#include "platform/web/WebControlMessages.h"
#include "platform/web/WebEngineControl.h"

#include "SmallDisk.h"
#include "platform/system/SavedFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>
#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

using dialogs::ScriptedDialogs;

namespace {

// A certificate no authority signed, for 127.0.0.1: a page behind it must not load.
const char* const SelfSignedCertificate = "-----BEGIN CERTIFICATE-----\n"
                                          "MIIDHDCCAgSgAwIBAgIUaOxZkE4ypsWa/htfB1AQfAG8fSIwDQYJKoZIhvcNAQEL\n"
                                          "BQAwFDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDE4NTMwN1oYDzIxMjYx\n"
                                          "MTIwMTg1MzA3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwggEiMA0GCSqGSIb3DQEB\n"
                                          "AQUAA4IBDwAwggEKAoIBAQCemF0+6kMAaour9wzvwn3g8qA1aPDTpbxFylNVBOgv\n"
                                          "fwCORFXX6/wwPpA1+e5CcZlkpAcI12etBWdofY4PK53T/u2AEuudZ7pJqijPVCx3\n"
                                          "Nzsyd7onBYPET1M48Sf7xzWJhQibiKr68egbzlCwlvE8EPt/UA6//kNC2bQxhrWK\n"
                                          "00nE1PmqQOvkCTy1wzvPX3kSJmCv+ut/hD2MIY+U/NKJPFvHwCu1B49e2ROImpHC\n"
                                          "MYZ+f6ltLcscchTdpoC1B6xQS90nNilQwSEY4oh9WvhXKphlh5ar6jHh4T0WPhqK\n"
                                          "MwF88o2zLzhVtVY7E3UBNSJJkRTsx93y/Comx5RyCyj/AgMBAAGjZDBiMB0GA1Ud\n"
                                          "DgQWBBTIhDsoqP7RlcJK1ivUyrIF4j4O0zAfBgNVHSMEGDAWgBTIhDsoqP7RlcJK\n"
                                          "1ivUyrIF4j4O0zAPBgNVHRMBAf8EBTADAQH/MA8GA1UdEQQIMAaHBH8AAAEwDQYJ\n"
                                          "KoZIhvcNAQELBQADggEBAJFWV/GlYrUinpyXeB2lBTLKn2+xd3j9vq7FFIyiMgCY\n"
                                          "bPeNG9avYpRs8YfuUWOL6I4ATykqi45eW3WrIHCJ5Sjwe41p+EfSsPteMsEn0UJH\n"
                                          "YGlXolnGUtwAGLSLNarpg/C8JxmWVL3NVyk+9BSwTTbzVRzc1IqkuGedhl9Htoan\n"
                                          "F/4FMy21yelGgFQB25XbpiFD1Q5tyy5m49zMoExticT8m2L7nHieb+X/8Y0YJuFI\n"
                                          "z9d2RzXA24XbE7hBitvGzYc16vS9GCCshfDvO2we7AdvWGVUZ2DX6rQGpScaUoj1\n"
                                          "MpQKN304Num4MKiTU6ZbiA6V9ulG+ue91PfIWrIrif4=\n"
                                          "-----END CERTIFICATE-----\n";
const char* const SelfSignedKey = "-----BEGIN PRIVATE KEY-----\n"
                                  "MIIEvAIBADANBgkqhkiG9w0BAQEFAASCBKYwggSiAgEAAoIBAQCemF0+6kMAaour\n"
                                  "9wzvwn3g8qA1aPDTpbxFylNVBOgvfwCORFXX6/wwPpA1+e5CcZlkpAcI12etBWdo\n"
                                  "fY4PK53T/u2AEuudZ7pJqijPVCx3Nzsyd7onBYPET1M48Sf7xzWJhQibiKr68egb\n"
                                  "zlCwlvE8EPt/UA6//kNC2bQxhrWK00nE1PmqQOvkCTy1wzvPX3kSJmCv+ut/hD2M\n"
                                  "IY+U/NKJPFvHwCu1B49e2ROImpHCMYZ+f6ltLcscchTdpoC1B6xQS90nNilQwSEY\n"
                                  "4oh9WvhXKphlh5ar6jHh4T0WPhqKMwF88o2zLzhVtVY7E3UBNSJJkRTsx93y/Com\n"
                                  "x5RyCyj/AgMBAAECggEAJ5F+GjdaVh0/Eb2Gpb8RpvEB1bGD/FoqWgM7vUeHImp+\n"
                                  "WgBkpoWDGwpQ8paTwlITYk+mTadof3uMrD4/FjvcmcrNuJl/3XrGuKBSpD+tBGVs\n"
                                  "SJAkip3OnUjpS5inUCMIkXH2js+PUSLPtThJW3WdZE4cYUw5Ed+/KkuksIKagrMF\n"
                                  "9dJCQKSFhnjIzb1jPu6V1se3lnNgvMXKa+0MaiVIhHYguxP5497F42CtQMLNgsTB\n"
                                  "dJ2HguMs17d4Q/8x5Bkb/aoNZbhPd4/OZG5Glgu1qtb4/tEkEMK9FndrlI37F16e\n"
                                  "CPQb/E/VgzvjaWpuIElH/Hw6oXVVhF5Fvp156g6CaQKBgQDKn5Gq/GhDu7akmD/C\n"
                                  "SqdHX5BsLvGejaKbHcMKqVlvAdyB3tE4Ud6CGtPIOioJjIsYREMUeq4SHsEKC1nj\n"
                                  "+bxnbgOLgXAbvegTrNLf9h9fkRbDwnijP2i2C2UX2eJLT6dgLuY0w6kpp8e7lJ7M\n"
                                  "0v2VtlRT12M6TdUx8BSUZMz83QKBgQDIX6SIhBAEB7iLlPRLv9darkF/fAba7n3G\n"
                                  "Ke1ZNFIS8tivcjbonjjaYS4RzwqekuVx0ps1O3qbbuIoN5b/iRFerHxoQlf0DjOQ\n"
                                  "RpWpjnomLMo7WNwlstKGOwX0GyBuBwY65vad+W/j85/wBUIr+0+r7FXVjTKN6yPm\n"
                                  "LdmN0DUBiwKBgCEB5YTpIUMHbTVa5+gKqT1jP++fphSiFf8W1hMCi2Md9oHhfkui\n"
                                  "apDfNejEMNzlXDNTy2mmonypLeEpADe3Ew32SfWL3GtogEnUOXXqbinvRLoXD/fn\n"
                                  "+HLPYGSGRermyulMOowV45S5lDvmdgf/xveAgDQ4Ph3dWAGOjout8AaxAoGAJSNt\n"
                                  "CIyJt2WC9AQYv42AKeOQakOftaZsk3Uj89u5tp9iQCqIONdSrE9EzbI1QqzxcAZc\n"
                                  "FCLBF9wWeOPMzfIm0QhhSqW5TZfwQLaEeNfalgbJOPTAYRBi6tQ3x0Xb3ejZY8N5\n"
                                  "RFB+R57ZLxCacjJzUudMBXfVPe6uSbSH1TwZBv8CgYAoPII22rM5Nj6V1NqiWSwD\n"
                                  "nVu1s5wuwopFuF3yj5rVoqXSpgxTxMLgjsW5C/aYMK74B1BplSAwuZbzhrxrWn0V\n"
                                  "RsXa6IJh7LkHca/EcNJMtxjnLBmHqiLAdRdejHz5KQygPJSPaGvt5/5+TAEGFS0w\n"
                                  "ygspSuNxl76z80suwSGb6w==\n"
                                  "-----END PRIVATE KEY-----\n";

// Whether check stays true for three seconds, asked every tenth of one while the events run: a
// download refused must stay unsaved, not only be unsaved once.
[[nodiscard]] bool holdsFor(const std::function<bool()>& check) {
    for (int i = 0; i < 30; ++i) {
        if (!check())
            return false;
        QTest::qWait(100);
    }
    return check();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}

// What a folder of the test's own is: one with room, one on a small disk of its own with no room
// left, one on a disk no one may write, or none at all.
enum class Place { Room, Full, ReadOnly, Missing };

// The two folders the engine may receive the start of a download in go to folders of the test's
// own while alive: the temporary folder (TMPDIR) and the user's data folder (XDG_DATA_HOME), which
// it takes first, where it can make a file there.
class OwnTemporaries {
public:
    explicit OwnTemporaries(Place temporaries = Place::Room, Place data = Place::Missing)
        : temporaries_(QStringLiteral("TMPDIR"), dir_.filePath(QStringLiteral("tmp")), temporaries),
          data_(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")), data) {}
    // False where a disk of its own was asked for and none could be mounted.
    bool ready() const { return temporaries_.ready() && data_.ready(); }
    const QString& path() const { return temporaries_.path; }
    const QString& dataPath() const { return data_.path; }
    // What is left in the temporary folder but the engine's own files and the filler.
    QStringList leftOver() const { return temporaries_.leftOver(); }
    // The same in the user's data folder.
    QStringList dataLeftOver() const { return data_.leftOver(); }

private:
    struct Folder {
        Folder(const QString& variable, const QString& folder, Place place)
            : name(QFile::encodeName(variable)), was(qgetenv(name.constData())), path(folder) {
            if (place != Place::Missing)
                QDir().mkpath(path);
            if (place == Place::Full || place == Place::ReadOnly) {
                disk.emplace(path, 64);
                if (place == Place::ReadOnly)
                    static_cast<void>(disk->makeReadOnly());
            }
            QFile filler(QDir(path).filePath(FillerName));
            if (place == Place::Full && disk->mounted() && filler.open(QIODevice::WriteOnly)) {
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
            }
            qputenv(name.constData(), QFile::encodeName(path));
        }
        ~Folder() {
            if (was.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), was);
        }
        bool ready() const { return !disk || disk->mounted(); }
        QStringList leftOver() const {
            const QStringList names =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            return names.filter(
                QRegularExpression(QStringLiteral("^(?!\\.org\\.chromium\\.|%1$)").arg(FillerName)));
        }

        QByteArray name;
        QByteArray was;
        QString path;
        std::optional<SmallDisk> disk;
    };
    static constexpr QLatin1StringView FillerName{"filler"};

    QTemporaryDir dir_;
    Folder temporaries_;
    Folder data_;
};

// A download of body named c2.xls (or the name given) whose server sends the first half and holds
// the rest until release(), as a long download goes on.
class HeldDownload : public QObject {
public:
    explicit HeldDownload(QByteArray body, const QString& name = QStringLiteral("c2.xls"))
        : body_(std::move(body)), name_(QUrl::toPercentEncoding(name)) {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            qFatal("the held download cannot listen on 127.0.0.1");
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/c2.xls").arg(server_.serverPort()); }
    void release() {
        released_ = true;
        for (const QPointer<QTcpSocket>& socket : held_)
            if (socket) {
                socket->write(body_.mid(body_.size() / 2));
                socket->disconnectFromHost();
            }
        held_.clear();
    }

private:
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                      "Content-Disposition: attachment; filename*=UTF-8''" +
                      name_ + "\r\nContent-Length: " + QByteArray::number(body_.size()) +
                      "\r\nConnection: close\r\n\r\n");
        socket->write(released_ ? body_ : body_.left(body_.size() / 2));
        if (released_)
            socket->disconnectFromHost();
        else
            held_ << socket;
    }

    QTcpServer server_;
    QByteArray body_;
    QByteArray name_; // as the header gives it
    bool released_ = false;
    QList<QPointer<QTcpSocket>> held_;
};

// What keeps a download from being saved.
enum class Fault { ReadOnlyFile, ReadOnlyFolder, FullDisk, CutShort };

// Every name in a folder, hidden ones included.
QStringList everyName(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The most bytes any file in a folder holds, hidden ones included.
qint64 mostReceived(const QString& folder) {
    qint64 most = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        most = qMax(most, f.size());
    return most;
}

// Makes a file or folder look an hour old, as one an earlier run left.
bool backdate(const QString& path) {
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const timespec then{hourAgo.toSecsSinceEpoch(), 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The argument on which the test program, started by a test, receives one download and runs until
// it is killed: then the address and the file it is saved as.
constexpr char ReceiveUntilKilled[] = "--receive-until-killed";

} // namespace
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Place)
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

    // "/c2.xls" answers a download of "race data" named c2.xls.
    void routeDownload() {
        LocalHttpServer::Reply file;
        file.contentType = "application/octet-stream";
        file.body = "race data";
        file.extraHeaders = "Content-Disposition: attachment; filename=\"c2.xls\"\r\n";
        server->route("/c2.xls", file);
    }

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

    void refusedCertificateIsAFailedNavigation() {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(QByteArray(SelfSignedCertificate)));
        tls.setPrivateKey(QSslKey(QByteArray(SelfSignedKey), QSsl::Rsa));
        QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
        QSslServer tlsServer;
        tlsServer.setSslConfiguration(tls);
        QVERIFY(tlsServer.listen(QHostAddress::LocalHost, 0));
        Spies spies(control.get());
        const QString url = QStringLiteral("https://127.0.0.1:%1/c1.htm").arg(tlsServer.serverPort());
        control->Navigate(url);
        QTRY_COMPARE_WITH_TIMEOUT(spies.complete.size(), 1, 20000);
        QCOMPARE(spies.error.size(), 1);
        QCOMPARE(spies.error[0].at(0).toString(), url);
    }

    // A local copy of a form shows with its own pictures, but its script reads no local file:
    // not one beside it, not one outside its folder, not the system's.
    void localPagesReadNoOtherLocalFile() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("forms")));
        const auto write = [](const QString& path, const QByteArray& data) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        };
        // A one-pixel GIF.
        QVERIFY(write(dir.filePath(QStringLiteral("forms/dot.gif")),
                      QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")));
        QVERIFY(write(dir.filePath(QStringLiteral("forms/beside.txt")), "beside"));
        QVERIFY(write(dir.filePath(QStringLiteral("outside.txt")), "outside"));
        QVERIFY(
            write(dir.filePath(QStringLiteral("forms/c1.htm")), R"(<html><body><img id="dot" src="dot.gif">
<script>
function tryRead(url) {
    try {
        var x = new XMLHttpRequest();
        x.open('GET', url, false);
        x.send();
        return x.responseText.length > 0 ? 'read' : 'none';
    } catch (e) {
        return 'none';
    }
}
window.onload = function () {
    document.title = [document.getElementById('dot').naturalWidth, tryRead('beside.txt'),
                      tryRead('../outside.txt'), tryRead('file:///etc/hostname')].join(' ');
};
</script></body></html>)"));
        Spies spies(control.get());
        control->Navigate(QUrl::fromLocalFile(dir.filePath(QStringLiteral("forms/c1.htm"))).toString());
        QTRY_COMPARE_WITH_TIMEOUT(spies.complete.size(), 1, 20000);
        auto* view = control->findChild<QWebEngineView*>(QStringLiteral("view"));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(u'1') || view->title().startsWith(u'0'), 20000);
        QCOMPARE(view->title(), QStringLiteral("1 none none none"));

        // Nor does it lead anywhere outside its folder.
        QVERIFY(write(dir.filePath(QStringLiteral("outside.htm")),
                      "<html><head><title>escaped</title></head></html>"));
        QVERIFY(write(dir.filePath(QStringLiteral("forms/c2.htm")),
                      "<html><head><title>c2</title></head><body onload=\"location.href='../outside.htm'\">"
                      "</body></html>"));
        QSignalSpy loads(view, &QWebEngineView::loadFinished);
        control->Navigate(QUrl::fromLocalFile(dir.filePath(QStringLiteral("forms/c2.htm"))).toString());
        QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
        QTest::qWait(500); // time enough for the page's own navigation to land
        QVERIFY2(view->title() != QStringLiteral("escaped"), qPrintable(view->title()));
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
        routeDownload();
        QTemporaryDir dir;
        const OwnTemporaries temporaries;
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
        // Nothing the download was written through is left.
        QCOMPARE(everyName(dir.path()), QStringList{QStringLiteral("saved.xls")});
        QCOMPARE(temporaries.leftOver(), QStringList());
    }

    // A download is saved under any name the folder takes, exactly that name, its part received
    // beside it under the temporary file's name with the engine's suffix added.
    void downloadTakesEveryNameTheFolderTakes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered"); // by the server, else typed in the Save As
        for (const bool offered : {false, true})
            for (const QString& unit :
                 {QStringLiteral("z"), QStringLiteral("é"), QStringLiteral("日"), QStringLiteral("🐕")})
                QTest::addRow("255 bytes of %s, %s", qPrintable(unit), offered ? "offered" : "typed")
                    << fixtures::nameOfBytes(fixtures::LongestName, unit, QStringLiteral(".xls")) << offered;
    }
    void downloadTakesEveryNameTheFolderTakes() {
        QFETCH(QString, name);
        QFETCH(bool, offered);
        QTemporaryDir dir;
        const OwnTemporaries temporaries(Place::Room, Place::Room);
        const QByteArray body(256 * 1024, 'r');
        HeldDownload held(body, offered ? name : QStringLiteral("c2.xls"));
        const QString target = dir.filePath(name);
        script->answerFile(target);
        control->Navigate(held.url());
        QTRY_COMPARE_WITH_TIMEOUT(mostReceived(dir.path()), qint64(body.size() / 2), 20000);
        const QStringList received = everyName(dir.path());
        QCOMPARE(received.size(), 2);
        QCOMPARE(received[1], received[0] + QStringLiteral(".download"));
        for (const QString& file : received)
            QVERIFY2(files::isTemporaryName(file), qPrintable(file));
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(readFile(target), body, 20000);
        QCOMPARE(everyName(dir.path()), QStringList{name});
        QCOMPARE(temporaries.leftOver(), QStringList());
        QCOMPARE(temporaries.dataLeftOver(), QStringList());
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown()[0].request.fileName, offered ? name : QStringLiteral("c2.xls"));
    }

    // The engine receives the start of a download in a folder of its own while the program asks
    // where it goes (the user's data folder, or where it can make no file there, the temporary
    // folder), and the rest beside the file chosen, on that file's disk, under a hidden name of the
    // program's own; once whole it takes the file's place, and nothing of it is left in the engine's
    // folder. So a full temporary folder stops no download where the engine has the user's data
    // folder. Where the engine's folder is full or cannot be written, and the file's own folder has
    // room, the download is told as not saved for that folder, named, and nothing is left of it.
    void downloadIsReceivedBesideItsFile_data() {
        QTest::addColumn<Place>("temporaries");
        QTest::addColumn<Place>("data");
        QTest::addColumn<QString>("reason"); // why it is not saved; empty where it is
        const QString full = QStringLiteral("No space left on device");
        QTest::newRow("temporary folder with room") << Place::Room << Place::Missing << QString();
        QTest::newRow("temporary folder full, the user's data folder with room")
            << Place::Full << Place::Room << QString();
        QTest::newRow("temporary folder full") << Place::Full << Place::Missing << full;
        QTest::newRow("temporary folder read-only")
            << Place::ReadOnly << Place::Missing << QStringLiteral("Read-only file system");
        QTest::newRow("the user's data folder full") << Place::Room << Place::Full << full;
    }
    void downloadIsReceivedBesideItsFile() {
        QFETCH(Place, temporaries);
        QFETCH(Place, data);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const OwnTemporaries folders(temporaries, data);
        if (!folders.ready())
            QSKIP("no tmpfs can be mounted here");
        const QByteArray body(256 * 1024, 'r'); // more than a full folder's disk holds
        HeldDownload held(body);
        const QString target = dir.filePath(QStringLiteral("saved.xls"));
        script->answerFile(target);
        if (!reason.isEmpty()) {
            script->answer(dialogs::Answer::Ok);
            control->Navigate(held.url());
            QTRY_COMPARE_WITH_TIMEOUT(script->shown().size(), 2, 30000);
            const QString folder = data == Place::Full ? folders.dataPath() : folders.path();
            QCOMPARE(script->messages(),
                     QStringList{QString(files::msg::NotSaved)
                                     .arg(target, QString(web::msg::ReceivedFirstIn).arg(reason, folder))});
            QCOMPARE(script->shown()[1].icon, dialogs::Icon::Critical);
            QVERIFY(holdsFor([&] { return everyName(dir.path()).isEmpty(); }));
            QCOMPARE(folders.leftOver(), QStringList());
            return;
        }
        control->Navigate(held.url());
        // Half of it received: it lies beside the file, hidden, and nowhere else.
        QTRY_COMPARE_WITH_TIMEOUT(mostReceived(dir.path()), qint64(body.size() / 2), 20000);
        for (const QString& name : everyName(dir.path()))
            QVERIFY2(name.startsWith(QLatin1String(".saved.xls.")) && files::isTemporaryName(name),
                     qPrintable(name));
        QCOMPARE(folders.leftOver(), QStringList());
        QCOMPARE(folders.dataLeftOver(), QStringList());

        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(readFile(target), body, 20000);
        QCOMPARE(everyName(dir.path()), QStringList{QStringLiteral("saved.xls")});
        QCOMPARE(folders.leftOver(), QStringList());
        QCOMPARE(folders.dataLeftOver(), QStringList());
        QCOMPARE(script->shown().size(), 1);
    }

    // A run killed while it received a download leaves only names of the program's own pattern
    // beside the file, and the next download into that folder removes them; so it does the folders
    // among the temporary files that the program once received downloads in. Nothing of another
    // name, and nothing this run may still be using, is touched.
    void whatAKilledRunLeftGoesWithTheNextDownload() {
        QTemporaryDir dir;
        const OwnTemporaries temporaries;
        const QString target = dir.filePath(QStringLiteral("saved.xls"));
        QVERIFY(writeFile(target, "the club's own file"));
        // Another program's.
        const QStringList theirs = {QStringLiteral(".saved.xls.Ab12Cd.tmp.download"),
                                    QStringLiteral("saved.xls.download")};
        for (const QString& name : theirs)
            QVERIFY(writeFile(dir.filePath(name), "theirs"));
        // A run of the program receiving a download into the folder, killed half-way.
        HeldDownload held(QByteArray(256 * 1024, 'r'));
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(ReceiveUntilKilled), held.url(), target});
        QVERIFY(run.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(mostReceived(dir.path()), qint64(128 * 1024), 30000);
        run.kill();
        QVERIFY(run.waitForFinished());
        QStringList left = everyName(dir.path());
        left.removeOne(QStringLiteral("saved.xls"));
        for (const QString& name : theirs)
            left.removeOne(name);
        QVERIFY(!left.isEmpty());
        for (const QString& name : left) {
            QVERIFY2(files::isTemporaryName(name), qPrintable(name));
            QVERIFY(backdate(dir.filePath(name)));
        }

        // What runs of an earlier version left among the temporary files (made now, since the run
        // killed above removed what was older than itself).
        const struct {
            const char* folder;
            QStringList files;
            bool old;
            QStringList kept; // what is left of the folder
        } folders[] = {
            {"heatsmith-download-Ab12Cd", {"download", "download.download"}, true, {}},
            {"heatsmith-download-Zx9Qw2", {"download.download", "notes.txt"}, true, {"notes.txt"}},
            {"heatsmith-download-Q1w2E3", {"download"}, false, {"download"}},
            {"heatsmith-download-Ab12C", {"download"}, true, {"download"}},
        };
        for (const auto& f : folders) {
            const QString folder = QDir(temporaries.path()).filePath(QString::fromLatin1(f.folder));
            QVERIFY(QDir().mkpath(folder));
            for (const QString& name : f.files)
                QVERIFY(writeFile(QDir(folder).filePath(name), "left"));
            if (f.old)
                for (const QString& name : f.files + QStringList{QString()})
                    QVERIFY(backdate(QDir(folder).filePath(name)));
        }

        routeDownload();
        script->answerFile(target);
        control->Navigate(server->url("/c2.xls"));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(target), QByteArray("race data"), 20000);
        QCOMPARE(everyName(dir.path()), QStringList({theirs[0], QStringLiteral("saved.xls"), theirs[1]}));
        for (const auto& f : folders) {
            const QString folder = QDir(temporaries.path()).filePath(QString::fromLatin1(f.folder));
            if (f.kept.isEmpty())
                QVERIFY2(!QFileInfo::exists(folder), f.folder);
            else
                QVERIFY2(everyName(folder) == f.kept, f.folder);
        }
    }

    // A download over a file asks first, of the name as chosen (no extension is added): No keeps
    // the file as it was and saves nothing, Yes replaces it.
    void downloadOverAFileAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void downloadOverAFileAsksFirst() {
        QFETCH(bool, yes);
        routeDownload();
        QTemporaryDir dir;
        const QString target = dir.filePath("saved.xls");
        const auto read = [&target] {
            QFile f(target);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the club's own file");
        }
        script->answerTyped(target).answer(yes ? dialogs::Answer::Yes : dialogs::Answer::No);
        if (!yes)
            script->answerFile(std::nullopt);
        control->Navigate(server->url("/c2.xls"));
        QTRY_COMPARE_WITH_TIMEOUT(script->pending(), 0, 20000);
        QCOMPARE(script->messages(), QStringList{dialogs::replaceQuestion(target)});
        if (yes) {
            QTRY_COMPARE_WITH_TIMEOUT(read(), QByteArray("race data"), 20000);
        } else {
            // The download must stay unsaved, not only be unsaved once.
            QVERIFY(holdsFor([&] { return read() == QByteArray("the club's own file"); }));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("saved.xls")});
    }

    // A download that cannot be saved is told, naming the file and the reason, and leaves no
    // part-written file: the file that was there stays as it was, and nothing else is left in its
    // folder or among the temporary files.
    void downloadThatFailsIsTold_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("fullTemporaries");
        QTest::newRow("read-only file") << Fault::ReadOnlyFile << QString(files::msg::ReadOnly) << false;
        QTest::newRow("read-only folder")
            << Fault::ReadOnlyFolder << QStringLiteral("Read-only file system") << false;
        QTest::newRow("full disk") << Fault::FullDisk << QStringLiteral("No space left on device") << false;
        // The file's own disk is full, and the temporary folder's too: the file is named, truly.
        QTest::newRow("full disk, temporary folder full")
            << Fault::FullDisk << QStringLiteral("No space left on device") << true;
        QTest::newRow("cut short by the server")
            << Fault::CutShort << QString(web::msg::DownloadBrokenOff) << false;
    }
    void downloadThatFailsIsTold() {
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        QFETCH(bool, fullTemporaries);
        LocalHttpServer::Reply file;
        file.contentType = "application/octet-stream";
        file.body = QByteArray(256 * 1024, 'r'); // more than the small disk holds
        file.extraHeaders = "Content-Disposition: attachment; filename=\"c2.xls\"\r\n";
        if (fault == Fault::CutShort)
            file.cutAfter = 1000;
        server->route("/c2.xls", file);
        QTemporaryDir dir;
        const OwnTemporaries temporaries(fullTemporaries ? Place::Full : Place::Room);
        if (!temporaries.ready())
            QSKIP("no tmpfs can be mounted here");
        const QString folder = dir.filePath(QStringLiteral("usb"));
        QVERIFY(QDir().mkpath(folder));
        std::optional<SmallDisk> disk;
        if (fault == Fault::ReadOnlyFolder || fault == Fault::FullDisk) {
            disk.emplace(folder, 64);
            if (!disk->mounted())
                QSKIP("no tmpfs can be mounted here");
        }
        const QString target = folder + QStringLiteral("/saved.xls");
        QVERIFY(writeFile(target, "the club's own file"));
        if (fault == Fault::ReadOnlyFile)
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (fault == Fault::ReadOnlyFolder)
            QVERIFY(disk->makeReadOnly());

        script->answerTyped(target).answer(dialogs::Answer::Yes).answer(dialogs::Answer::Ok);
        control->Navigate(server->url("/c2.xls"));
        QTRY_COMPARE_WITH_TIMEOUT(script->shown().size(), 3, 30000);
        QCOMPARE(script->messages(), QStringList({dialogs::replaceQuestion(target),
                                                  QString(files::msg::NotSaved).arg(target, reason)}));
        QCOMPARE(script->shown()[2].icon, dialogs::Icon::Critical);
        // Nor is anything written afterwards: the file and its folder stay as they were.
        QVERIFY(holdsFor([&] {
            return readFile(target) == QByteArray("the club's own file") &&
                   everyName(folder) == QStringList{QStringLiteral("saved.xls")};
        }));
        QCOMPARE(temporaries.leftOver(), QStringList());
        QCOMPARE(script->shown().size(), 3);
    }

    void cancelledDownloadSavesNothing() {
        routeDownload();
        script->answerFile(std::nullopt);
        control->Navigate(server->url("/c2.xls"));
        QTRY_COMPARE_WITH_TIMEOUT(script->shown().size(), 1, 20000);
        QCOMPARE(script->pending(), 0);
    }
};

int main(int argc, char** argv) {
    web::prepareApplication();
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], ReceiveUntilKilled) == 0) {
        ScriptedDialogs script;
        script.answerFile(QString::fromLocal8Bit(argv[3]));
        web::WebEngineControl control;
        control.Navigate(QString::fromLocal8Bit(argv[2]));
        return app.exec();
    }
    WebEngineControlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webengine_guitest.moc"
