#include "AppSession.h"
#include "DatabaseRows.h"
#include "FullDisk.h"
#include "RecordRows.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/RecordsMessages.h"
#include "records/frmImport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>

using dialogs::Answer;
using dialogs::Icon;

// A host imports from a club's database file that is at fault, through Tools > Import as a host
// does it: the box names the chosen file and says what is wrong with it, nothing is imported, and
// the program's own database, which is sound, is neither blamed nor touched.
class ImportFaultsRoad : public QObject, ProgramSession {
    Q_OBJECT

    enum Fault {
        DamagedPage,     // one page of the file's Dogs table overwritten with garbage
        DiskFailsAtOnce, // the disk under the file fails every read, from Browse on
        DiskFailsLater,  // the disk fails once the file was chosen, past its first page
    };

    // A club's database of this program: one captain owning one club with a few dogs.
    static void makeClubFile(const QString& path) {
        TestProgramFolder::makeDatabase(path);
        db::Connection club;
        club.open(path);
        club.execute(QString("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Gil', 'Hale')"));
        club.execute(
            QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('600', 'Hale Storm', 2)"));
        for (int i = 1; i <= 5; ++i)
            club.execute(QString("INSERT INTO Dogs (crn, dogname, clubnum) VALUES (?, ?, '600')"),
                         {QString("60000%1").arg(i), QString("Bolt %1").arg(i)});
    }

    static int pageSizeOf(const QString& path) {
        db::Connection club;
        club.openReadOnly(path);
        return club.scalar(QString("PRAGMA page_size")).toInt();
    }

    static QString native(const QString& path) { return QDir::toNativeSeparators(path); }

    // What the disk's failed read of the file is reported as: SQLite's words, the file, the
    // system's reason.
    static QString failedRead(const QString& path) {
        return QString(db::FileStepFailed)
            .arg(QString("disk I/O error"), native(path), QString::fromLocal8Bit(std::strerror(EIO)));
    }

    static int count(const char* table) {
        return fixtures::count(mdlProgCode::MasterConn,
                               QString("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    }

private slots:
    void cleanup() { QVERIFY(stopProgram().isEmpty()); }

    void anotherFilesFaultIsToldAsThatFilesAndNothingIsImported_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("a damaged page") << int(DamagedPage);
        QTest::newRow("a disk that fails every read") << int(DiskFailsAtOnce);
        QTest::newRow("a disk that fails once the file is chosen") << int(DiskFailsLater);
    }
    void anotherFilesFaultIsToldAsThatFilesAndNothingIsImported() {
        QFETCH(int, fault);
        prepareProgram();
        const QString club = folder->file(QString("club.hxd"));
        makeClubFile(club);
        const int pageSize = pageSizeOf(club);
        if (fault == DamagedPage)
            damageTablePage(club, QString("Dogs"));
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        script->clear();
        const QByteArray masterBefore = fileBytes(folder->masterPath());
        const int captains = count("Captains"), clubs = count("Clubs"), dogs = count("Dogs");

        const QString told =
            fault == DamagedPage
                ? QString(msg::records::SourceDamaged)
                      .arg(native(club), QString("database disk image is malformed"))
                : QString(msg::records::SourceUnreadable).arg(native(club), failedRead(club));
        DiskFault disk("club.hxd");
        if (fault == DiskFailsAtOnce)
            disk.fail(DiskFault::Kind::Vanished);
        QString label;
        script->answerDialog([&](QDialog& shown) {
            auto& dlg = dynamic_cast<frmImport&>(shown);
            script->answerFile(club);
            if (fault == DiskFailsAtOnce)
                script->answer(Answer::Ok);
            QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
            if (fault != DiskFailsAtOnce) {
                if (fault == DiskFailsLater)
                    disk.fail(DiskFault::Kind::Vanished, pageSize);
                dlg.optData[3]->click(); // all: captains, clubs, then dogs
                script->answer(Answer::Ok);
                QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
            }
            label = dlg.lblFileName->text();
            QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        });
        mdimain::instance()->findChild<QAction*>(QString("mnuToolsImport"))->trigger();

        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        QCOMPARE(script->shown().first().text, QString("frmImport"));
        QCOMPARE(script->messages(), QStringList{told});
        QCOMPARE(script->shown().last().icon, Icon::Critical);
        QCOMPARE(script->shown().last().caption, QString("Heatsmith"));
        QCOMPARE(label, fault == DiskFailsAtOnce ? QString(msg::records::NotSelected) : club);
        QCOMPARE(script->pending(), 0);

        // Nothing imported, the master as it was, and the program runs on.
        QVERIFY(mdimain::instance());
        QCOMPARE(count("Captains"), captains);
        QCOMPARE(count("Clubs"), clubs);
        QCOMPARE(count("Dogs"), dogs);
        QCOMPARE(fileBytes(folder->masterPath()), masterBefore);

        // The disk put back, the same import works.
        if (fault == DamagedPage)
            return;
        disk.heal();
        script->clear();
        script->answerDialog([&](QDialog& shown) {
            auto& dlg = dynamic_cast<frmImport&>(shown);
            script->answerFile(club);
            QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
            dlg.optData[3]->click();
            script->answer(Answer::Ok);
            QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
            QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        });
        mdimain::instance()->findChild<QAction*>(QString("mnuToolsImport"))->trigger();
        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        QCOMPARE(script->messages(), QStringList{QString(msg::records::ImportSucceeded) + QString("7") +
                                                 QString(msg::records::RecordsImported)});
        QCOMPARE(count("Captains"), captains + 1);
        QCOMPARE(count("Clubs"), clubs + 1);
        QCOMPARE(count("Dogs"), dogs + 5);
    }

    // A club's database that another program holds locked (open in a database tool that is
    // writing it, or holding it in exclusive locking mode) is a database all the same: the box
    // names the file and says it is in use by another program, never "Bad file format." nor what
    // the database reported as if it were Heatsmith's own; nothing is imported, the program's own
    // database is untouched, and once the other program lets it go the same import works. The
    // lock is there when the file is chosen, or taken once it was chosen and met by the import's
    // reads.
    void aFileAnotherProgramHoldsIsToldAsInUse_data() {
        QTest::addColumn<bool>("atBrowse");
        QTest::addColumn<int>("hold");
        const int transaction = int(DatabaseLock::Hold::Transaction);
        const int lockingMode = int(DatabaseLock::Hold::LockingMode);
        QTest::newRow("writing it, when it is chosen") << true << transaction;
        QTest::newRow("in exclusive locking mode, when it is chosen") << true << lockingMode;
        QTest::newRow("writing it, once it was chosen") << false << transaction;
        QTest::newRow("in exclusive locking mode, once it was chosen") << false << lockingMode;
    }
    void aFileAnotherProgramHoldsIsToldAsInUse() {
        QFETCH(bool, atBrowse);
        QFETCH(int, hold);
        prepareProgram();
        const QString club = folder->file(QString("club.hxd"));
        makeClubFile(club);
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        script->clear();
        const QByteArray masterBefore = fileBytes(folder->masterPath());
        const int captains = count("Captains"), clubs = count("Clubs"), dogs = count("Dogs");

        const QString inUse = QString(msg::records::SourceInUse).arg(native(club));
        const QString imported = QString(msg::records::ImportSucceeded) + QString("7") +
                                 QString(msg::records::RecordsImported); // Gil Hale, his club, five dogs
        DatabaseLock other;
        QString labelWhileHeld, labelAfter;
        QByteArray masterWhileHeld;
        int captainsWhileHeld = 0, clubsWhileHeld = 0, dogsWhileHeld = 0;
        script->answerDialog([&](QDialog& shown) {
            auto& dlg = dynamic_cast<frmImport&>(shown);
            if (atBrowse)
                other.lock(club, DatabaseLock::Hold(hold));
            script->answerFile(club);
            if (atBrowse)
                script->answer(Answer::Ok);
            QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
            dlg.optData[3]->click(); // all: captains, clubs, then dogs
            if (!atBrowse) {
                other.lock(club, DatabaseLock::Hold(hold));
                script->answer(Answer::Ok);
                QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
            }
            labelWhileHeld = dlg.lblFileName->text();
            masterWhileHeld = fileBytes(folder->masterPath());
            captainsWhileHeld = count("Captains");
            clubsWhileHeld = count("Clubs");
            dogsWhileHeld = count("Dogs");

            // The other program lets it go: the same choice imports.
            other.unlock();
            if (atBrowse) {
                script->answerFile(club);
                QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
            }
            script->answer(Answer::Ok);
            QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
            labelAfter = dlg.lblFileName->text();
            QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        });
        mdimain::instance()->findChild<QAction*>(QString("mnuToolsImport"))->trigger();

        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        QCOMPARE(script->messages(), QStringList({inUse, imported}));
        const auto boxes = script->shown();
        const auto told =
            std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.text == inUse; });
        QVERIFY(told != boxes.end());
        QCOMPARE(told->icon, Icon::Critical);
        QCOMPARE(told->caption, QString("Heatsmith"));
        QCOMPARE(labelWhileHeld, atBrowse ? QString(msg::records::NotSelected) : club);
        QCOMPARE(labelAfter, club);
        QCOMPARE(script->pending(), 0);

        // Nothing imported while it was held, the master as it was; the program ran on.
        QCOMPARE(masterWhileHeld, masterBefore);
        QCOMPARE(captainsWhileHeld, captains);
        QCOMPARE(clubsWhileHeld, clubs);
        QCOMPARE(dogsWhileHeld, dogs);
        QVERIFY(mdimain::instance());
        QCOMPARE(count("Captains"), captains + 1);
        QCOMPARE(count("Clubs"), clubs + 1);
        QCOMPARE(count("Dogs"), dogs + 5);
    }

    // Heatsmith's own database held by another program while a sound file is imported: that lock is
    // the database's own and is told so, as every window tells it, never as the chosen file's.
    void theDatabasesOwnLockIsToldAsItsOwn() {
        prepareProgram();
        const QString club = folder->file(QString("club.hxd"));
        makeClubFile(club);
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        script->clear();
        const int captains = count("Captains"), clubs = count("Clubs"), dogs = count("Dogs");
        script->answerDialog([&](QDialog& shown) {
            auto& dlg = dynamic_cast<frmImport&>(shown);
            script->answerFile(club);
            QTest::mouseClick(dlg.cmdBrowse, Qt::LeftButton);
            dlg.optData[3]->click();
            {
                const DatabaseLock other(folder->masterPath());
                script->answer(Answer::Ok);
                QTest::mouseClick(dlg.cmdImport, Qt::LeftButton);
            }
            QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        });
        mdimain::instance()->findChild<QAction*>(QString("mnuToolsImport"))->trigger();

        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        QCOMPARE(script->messages(), QStringList{QString(msg::DatabaseLocked)});
        QVERIFY(mdimain::instance());
        QCOMPARE(count("Captains"), captains);
        QCOMPARE(count("Clubs"), clubs);
        QCOMPARE(count("Dogs"), dogs);
    }
};

QTEST_MAIN(ImportFaultsRoad)
#include "importfaults_e2etest.moc"
