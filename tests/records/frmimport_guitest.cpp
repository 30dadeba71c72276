/*
 * Exercises the import dialog, which copies captains, clubs and dogs from another database file
 * into the master, with scripted file choices and message boxes. Each slot starts from a fresh
 * session and a second database holding one captain who owns one club with one dog. choose feeds
 * Browse a path plus the answers for the boxes that follow, and importWith picks an option and
 * clicks Import. expectBoxes checks the box texts, the caption of each message box other than the
 * closing notice, and that no unscripted dialog appeared.
 */
#include "AppSession.h"
#include "RecordRows.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Import.h"
#include "records/RecordsMessages.h"
#include "records/frmImport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;
using dialogs::Icon;

namespace {} // namespace

class FrmImportTest : public QObject, FormSession {
    Q_OBJECT

private:
    // The second database, rebuilt in the session folder by init before each slot.
    QString otherPath;

    db::Connection& master() { return mdlProgCode::MasterConn; }
    int count(const char* table) {
        return fixtures::count(master(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    }
    // Another database of this program holding one captain who owns one club with one dog.
    void makeOther() {
        TestProgramFolder::makeDatabase(otherPath);
        db::Connection other;
        other.open(otherPath);
        other.execute(QString("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Gil', 'Hale')"));
        other.execute(
            QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('600', 'Hale Storm', 2)"));
        other.execute(QString("INSERT INTO Dogs (crn, dogname, clubnum) VALUES ('600001', 'Bolt', '600')"));
    }
    // Picks a file with Browse; okBoxes message boxes are expected to follow.
    void choose(frmImport& dlg, const QString& path, qsizetype okBoxes = 0) {
        script->answerFile(path);
        for (qsizetype i = 0; i < okBoxes; ++i)
            script->answer(Answer::Ok);
        QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
    }
    void importWith(frmImport& dlg, int option) {
        dlg.optData[option]->click();
        script->answer(Answer::Ok);
        QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
    }
    void expectBoxes(const QStringList& texts) {
        QCOMPARE(script->messages(), texts);
        for (const auto& shown : script->shown())
            if (shown.kind == dialogs::Shown::Kind::Message &&
                shown.text != QString::fromLatin1(msg::WillBeClosed))
                QCOMPARE(shown.caption, QString("Heatsmith"));
        QVERIFY(script->unexpected().isEmpty());
    }

private slots:
    void init() {
        openSession();
        otherPath = folder->file(QString("other.hxd"));
        makeOther();
    }
    void cleanup() { closeSession(); }

    void opensWithNothingChosen() {
        frmImport dlg;
        QCOMPARE(dlg.windowTitle(), QString("Import"));
        QCOMPARE(dlg.lblFileName->text(), QString("Not Selected"));
        QVERIFY(dlg.optData[0]->isChecked());
        QCOMPARE(dlg.optData[3]->text(), QString("All Information"));
        QCOMPARE(dlg.optData[3]->toolTip(),
                 QString("Click in you want to import dog, captain, and club information."));
        QCOMPARE(dlg.ImportFileOK, false);

        script->answer(Answer::Ok);
        QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
        expectBoxes({QString("You must select a compatible database file.")});
        QCOMPARE(script->shown()[0].icon, Icon::Critical);
    }

    // "master spelt otherwise" reaches the same file through "..", so the refusal must not rest on
    // the literal name.
    void refusesTheMasterAndUnsuitableFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("boxes");
        const QStringList notCompatible{QString(msg::records::BadFileFormat),
                                        QString(msg::records::NotCompatible)};
        QTest::newRow("master") << QString("master.hxd")
                                << QStringList{QString(msg::records::CannotImportMaster)};
        QTest::newRow("master spelt otherwise")
            << QString("config/../master.hxd") << QStringList{QString(msg::records::CannotImportMaster)};
        QTest::newRow("text file") << QString("notes.hxd") << notCompatible;
        QTest::newRow("database without the tables") << QString("alien.hxd") << notCompatible;
        QTest::newRow("missing file") << QString("missing.hxd") << notCompatible;
    }
    void refusesTheMasterAndUnsuitableFiles() {
        QFETCH(QString, name);
        QFETCH(QStringList, boxes);
        // Built for each row; missing.hxd is never created.
        folder->writeFile(QString("notes.hxd"), "Shopping: kibble, tennis balls, a new box.\n");
        db::createDatabase(folder->file(QString("alien.hxd")), QString("CREATE TABLE Things (id INTEGER);"));
        frmImport dlg;
        choose(dlg, otherPath); // an earlier good choice is dropped by a refused one
        QCOMPARE(dlg.lblFileName->text(), otherPath);
        script->clear();

        choose(dlg, folder->file(name), boxes.size());
        expectBoxes(boxes);
        QCOMPARE(script->shown()[0].request.filter, QString("Database Files (*.hxd)|*.hxd"));
        for (const auto& shown : script->shown())
            if (shown.kind == dialogs::Shown::Kind::Message)
                QCOMPARE(shown.icon, Icon::Critical);
        QCOMPARE(dlg.lblFileName->text(), QString("Not Selected"));
        QCOMPARE(dlg.ImportFileOK, false);
        // Only the two master rows mark the file as the master.
        QCOMPARE(dlg.ImportIsMaster, name.contains(QString("master")) ? true : false);
        QVERIFY(!dlg.ImportConn.isOpen());
        // Refusing the missing file must not have created it.
        QVERIFY(!QFile::exists(folder->file(QString("missing.hxd"))));
    }

    void cancellingTheFileDialogKeepsTheChoice() {
        frmImport dlg;
        choose(dlg, otherPath);
        // nullopt answers the file dialog as cancelled.
        script->answerFile(std::nullopt);
        QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
        expectBoxes({});
        QCOMPARE(dlg.lblFileName->text(), otherPath);
        QCOMPARE(dlg.ImportFileOK, true);
        QVERIFY(dlg.ImportConn.isOpen());
    }

    // The file dialog opens in the program folder, then in the folder last chosen from.
    void browseOpensInTheProgramFolderThenTheLastOne() {
        // Moves the other database into a subfolder so the second Browse can show which folder it
        // remembers.
        QVERIFY(QDir(folder->path()).mkpath(QString("usb")));
        const QString moved = folder->file(QString("usb/other.hxd"));
        QVERIFY(QFile::rename(otherPath, moved));
        frmImport dlg;
        choose(dlg, moved);
        script->answerFile(std::nullopt);
        QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
        expectBoxes({});
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->shown()[0].request.initialDir, folder->path());
        QCOMPARE(script->shown()[1].request.initialDir, folder->file(QString("usb")));
    }

    void reportsTheCountAndAddsNothingTheSecondTime() {
        frmImport dlg;
        choose(dlg, otherPath);
        importWith(dlg, 1); // clubs alone: the owner is not in the master yet
        // After option 2 adds one record, option 3 brings the remaining two and a repeat adds
        // none; the master ends with two dogs, the one it had plus Bolt.
        importWith(dlg, 2);
        importWith(dlg, 3);
        importWith(dlg, 3);
        expectBoxes({records::importResultMessage(0),
                     QString("Import competed successfully.\n1 record was imported."),
                     QString("Import competed successfully.\n2 records were imported."),
                     records::importResultMessage(0)});
        QCOMPARE(script->shown().last().icon, Icon::Information);
        QCOMPARE(dlg.ImportCount, 0);
        QCOMPARE(count("Dogs"), 2);
        // The context names the last handler that ran.
        QCOMPARE(mdlProgCode::ErrContext, QString("cmdImport_Click  :  frmImport"));
    }

    void aFailedImportChangesNothingAndGoesToTheCriticalReporter() {
        // A write failing as a mistake of the program's own would (a rule of another program
        // refusing it is told as a master not the program's, and the program runs on).
        master().executeScript(
            QString("CREATE TRIGGER no_dogs BEFORE INSERT ON Dogs BEGIN SELECT json('{'); END;"));
        frmImport dlg;
        choose(dlg, otherPath);
        dlg.optData[3]->click();
        // Two answers are queued for the boxes shown on the failure path.
        script->answer(Answer::No).answer(Answer::Ok);
        bool ended = false;
        // The program's end is thrown as program::Ended, which the test catches to keep running.
        try {
            dlg.cmdImport_Click();
        } catch (const program::Ended&) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(script->messages().last(), QString(msg::WillBeClosed));
        QVERIFY(script->unexpected().isEmpty());
        // The captain and club counts are unchanged, so nothing the failed import wrote was kept.
        QCOMPARE(count("Captains"), 1);
        QCOMPARE(count("Clubs"), 1);
    }

    void isShownThroughTheDialogLayer() {
        script->answerDialog([&](QDialog& shown) {
            // dynamic_cast throws if any other dialog is shown first, failing the test.
            auto& dlg = dynamic_cast<frmImport&>(shown);
            choose(dlg, otherPath);
            importWith(dlg, 3);
            QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        });
        records::showImportDialog();
        // The dialog layer records the shown dialog under its object name.
        QCOMPARE(script->shown().first().text, QString("frmImport"));
        // Three records: the captain, the club and the dog, since nothing was imported earlier in
        // this slot.
        QCOMPARE(script->messages(),
                 QStringList{QString("Import competed successfully.\n3 records were imported.")});
        QVERIFY(script->unexpected().isEmpty());
    }
};

QTEST_MAIN(FrmImportTest)
#include "frmimport_guitest.moc"
