#include "LocalHttpServer.h"
#include "LongNames.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/web/WebEngineControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// A download from the association's pages through the real web view and the real Save As: the
// dialog offers the file's own name under "All Files (*.*)", and Enter saves it under that name.
class DownloadNameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<web::WebEngineControl> control;

private slots:
    void init() {
        server = std::make_unique<LocalHttpServer>();
        control = std::make_unique<web::WebEngineControl>();
        control->resize(640, 480);
        control->show();
    }

    void cleanup() {
        control.reset();
        server.reset();
    }

    void theOfferedNameIsSavedAsItStands_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a zip") << QStringLiteral("results.zip");
        QTest::newRow("a dot inside") << QStringLiteral("c6.results.v2.pdf");
        QTest::newRow("no extension") << QStringLiteral("RESULTS");
        QTest::newRow("the longest a folder takes")
            << fixtures::nameOfBytes(fixtures::LongestName, QStringLiteral("日"), QStringLiteral(".pdf"));
    }
    void theOfferedNameIsSavedAsItStands() {
        QFETCH(QString, name);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(QDir().mkpath(folder));
        for (const QString& old : QDir(folder).entryList(QDir::Files))
            QVERIFY(QFile::remove(QDir(folder).filePath(old)));
        LocalHttpServer::Reply file;
        file.contentType = "application/octet-stream";
        file.body = "the day's results";
        file.extraHeaders = "Content-Disposition: attachment; filename=\"" + name.toUtf8() + "\"\r\n";
        server->route(QStringLiteral("/download"), file);

        // The Save As, answered as a host does: the name offered accepted with Enter.
        QString offered, type;
        QTimer answer;
        answer.setInterval(50);
        connect(&answer, &QTimer::timeout, this, [&] {
            QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            answer.stop();
            auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (!nameBox || !types) {
                dialog->reject();
                return;
            }
            offered = nameBox->text();
            type = types->currentText();
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
        answer.start();
        control->Navigate(server->url(QStringLiteral("/download")));
        QTRY_VERIFY_WITH_TIMEOUT(!offered.isEmpty(), 20000);
        QCOMPARE(offered, name);
        QCOMPARE(type, QStringLiteral("All Files (*.*)"));
        const QString saved = QDir(folder).filePath(name);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(saved).size() == file.body.size(), 20000);
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file.body);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name});
    }
};

int main(int argc, char** argv) {
    // A home of the test's own, so the downloads folder the dialog opens in is a throw-away one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    web::prepareApplication();
    QApplication app(argc, argv);
    DownloadNameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "downloadname_guitest.moc"
