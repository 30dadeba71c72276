#include "AppSession.h"
#include "DatabaseRows.h"
#include "FullDisk.h"
#include "LongNames.h"
#include "RealBoxes.h"
#include "SaveCases.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/MaintenanceMessages.h"
#include "core/mdlProgCode.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/system/FileMessages.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>

using dialogs::Answer;

// The user's road through the Tools menu: back the database up under a name, add a record,
// repair and compact, restore the backup and see the record gone, then open and cancel Import.
class ToolsMenuRoad : public QObject, ProgramSession {
    Q_OBJECT

    static void trigger(const char* name) {
        QAction* action = mdimain::instance()->findChild<QAction*>(QString(name));
        QVERIFY2(action, name);
        action->trigger();
    }

    static int captains() {
        return mdlProgCode::MasterConn.scalar(QString("SELECT count(*) FROM Captains")).toInt();
    }

    // Tools > Restore from backup, answered OK: the boxes it shows.
    QStringList restoreFrom(const QString& backup) {
        script->clear();
        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsRestore");
        return script->messages();
    }

private slots:
    void cleanup() { QVERIFY(stopProgram().isEmpty()); }

    void backupRepairRestoreAndImport() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        const QString backup = folder->file(QString("friday.hxb"));
        const int before = captains();

        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages().last(), QString(msg::maint::BackupCompleted));
        QVERIFY(QFileInfo::exists(backup));

        mdlProgCode::MasterConn.execute(QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                                        {QString("Ann"), QString("Lee")});
        QCOMPARE(captains(), before + 1);

        // Repair with a numbered backup first; the record survives and the connection is back.
        script->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);
        trigger("mnuToolsRepair");
        QCOMPARE(script->messages().last(), QString(msg::maint::Repaired));
        QVERIFY(QFileInfo::exists(folder->file(QString("hxdbkp01.hxb"))));
        QVERIFY(!QFileInfo::exists(folder->file(QString("tempcomp.hxd"))));
        QCOMPARE(captains(), before + 1);

        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsRestore");
        QCOMPARE(script->messages().last(), QString(msg::maint::RestoreCompleted));
        QCOMPARE(captains(), before);

        // Import opens its dialog modally; closing it changes nothing.
        script->answerDialog([](QDialog& d) { d.reject(); });
        trigger("mnuToolsImport");
        QCOMPARE(script->shown().last().text, QString("frmImport"));
        QCOMPARE(captains(), before);
        QCOMPARE(script->pending(), 0);
    }

    // The backup asks before it replaces the file it writes, and writes the name as chosen (no
    // extension added); No writes nothing.
    void backupAsksAboutTheFileItWrites() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        QDir(folder->file(QString())).mkdir(QString("backups"));
        fixtures::SaveSite site;
        site.folder = folder->file(QString("backups"));
        site.extension = QString(".hxb");
        site.adds = false;
        site.title = QString("Save As");
        site.boxesAfter = [](bool saved) {
            return QStringList{QString(saved ? msg::maint::BackupCompleted : msg::maint::BackupNotCompleted)};
        };
        site.answerAfter = [](dialogs::ScriptedDialogs& s, bool) { s.answer(Answer::Ok); };
        site.save = [] { trigger("mnuToolsBkp"); };
        const QStringList faults = fixtures::everySaveCaseFaults(*script, site);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QString("\n"))));
    }

    // The real repair question, answered by keys. Escape leaves it open and the master file as it
    // was (the question has no Cancel: Escape is no answer); No then compacts without a backup,
    // Yes with one.
    void escapeLeavesTheRepairQuestionOpen() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        script->clear();
        const QString masterFile = folder->file(QString("master.hxd"));
        const QString numbered = folder->file(QString("hxdbkp01.hxb"));
        const auto bytes = [&] {
            QFile file(masterFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const auto escapeThen = [&](int key) {
            return [&, key](QMessageBox& box, QStringList& faults) {
                const QByteArray asked = bytes();
                if (asked.isEmpty())
                    faults << QString("no master file under the question");
                RealBoxes::press(box, Qt::Key_Escape);
                QTest::qWait(200);
                if (!box.isVisible())
                    faults << QString("Escape closed the question");
                else if (bytes() != asked)
                    faults << QString("the master file changed under the question");
                else
                    RealBoxes::press(box, key);
            };
        };
        const auto ok = [](QMessageBox& box, QStringList&) { RealBoxes::press(box, Qt::Key_Return); };

        {
            RealBoxes boxes;
            boxes.expect(QString(msg::maint::BackupFirstQuestion), escapeThen(Qt::Key_N))
                .expect(QString(msg::maint::Repaired), ok)
                .start();
            trigger("mnuToolsRepair");
            QVERIFY2(boxes.faults().isEmpty(), qPrintable(boxes.faults().join(u'\n')));
            QVERIFY(boxes.finished());
        }
        QVERIFY(!QFileInfo::exists(numbered));

        {
            RealBoxes boxes;
            boxes.expect(QString(msg::maint::BackupFirstQuestion), escapeThen(Qt::Key_Y))
                .expect(QString(msg::maint::NumberedBackupCreated), ok)
                .expect(QString(msg::maint::Repaired), ok)
                .start();
            trigger("mnuToolsRepair");
            QVERIFY2(boxes.faults().isEmpty(), qPrintable(boxes.faults().join(u'\n')));
            QVERIFY(boxes.finished());
        }
        QVERIFY(QFileInfo::exists(numbered));
        QCOMPARE(script->pending(), 0);
        QVERIFY(script->shown().isEmpty());
    }

    // A backup or restore killed half-way left its copy, as large as the master, beside it:
    // start-up clears it, and only the program's own. A backup past the process's file-size
    // limit (ulimit -f) is then told as not completed, with the reason, and the program goes on,
    // where the signal that limit raises used to end it (tried in a child process, which the
    // limit may end).
    void startupClearsKilledCopiesAndOutlivesTheFileSizeLimit() {
        prepareProgram();
        const QStringList ours{QString(".master.hxd.heatsmith-Ab12Cd.tmp"),
                               QString(".master.hxd.heatsmith-Ab12Cd.tmp-journal")};
        const QString foreign(".master.hxd.Ab12Cd.tmp");
        for (const QString& name : ours + QStringList{foreign}) {
            folder->writeFile(name, "left behind");
            QFile file(folder->file(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }

        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        for (const QString& name : ours)
            QVERIFY2(!QFileInfo::exists(folder->file(name)), qPrintable(name));
        QVERIFY(QFileInfo::exists(folder->file(foreign)));

        const QString backup = folder->file(QString("friday.hxb"));
        script->clear();
        // The program ignores the limit's signal from start-up on: the child keeps that.
        const int status = statusOfLimitedChild(16 * 1024, true, [&] {
            script->answerFile(backup).answer(Answer::Ok);
            mdimain::instance()->findChild<QAction*>(QString("mnuToolsBkp"))->trigger();
            const QString why = QString("The file \"%1\" could not be saved: File too large").arg(backup);
            const bool told =
                script->messages() == QStringList{QString(msg::maint::BackupNotCompleted) +
                                                  QString(msg::maint::BackupNotCompletedReason) + why};
            return told && !QFileInfo::exists(backup) ? 0 : 2;
        });
        QVERIFY2(WIFEXITED(status), qPrintable(QString("ended by signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // Another program holds the master (BEGIN EXCLUSIVE) while the user repairs it: one box tells
    // the lock, the database stays as it was, and once the lock is let go the program works on
    // its connection and the repair runs.
    // Another program that only reads it holds the master too: the repair takes the master for
    // itself before it replaces it, and says it is in use rather than swap the file under it.
    void aRepairUnderALockIsToldAndTheProgramWorksOnAfterIt_data() {
        QTest::addColumn<bool>("reading");
        QTest::newRow("another program writing") << false;
        QTest::newRow("another program reading") << true;
    }
    void aRepairUnderALockIsToldAndTheProgramWorksOnAfterIt() {
        QFETCH(bool, reading);
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        script->clear();
        const QByteArray before = fileBytes(folder->masterPath());
        {
            DatabaseLock other;
            db::Connection reader;
            if (reading) {
                reader.openReadOnly(folder->masterPath());
                reader.executeScript(QString("BEGIN; SELECT count(*) FROM Captains;"));
            } else {
                other.lock(folder->masterPath());
            }
            script->answer(Answer::No).answer(Answer::Ok);
            trigger("mnuToolsRepair");
        }
        QCOMPARE(script->messages(),
                 QStringList({QString(msg::maint::BackupFirstQuestion),
                              QString(msg::maint::RepairFailed) + QString(msg::DatabaseLockedRead)}));
        QCOMPARE(fileBytes(folder->masterPath()), before);
        QVERIFY(mdlProgCode::MasterConn.isOpen());
        const int had = captains();
        mdlProgCode::MasterConn.execute(QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                                        {QString("Ann"), QString("Lee")});
        QCOMPARE(captains(), had + 1);

        script->clear();
        script->answer(Answer::No).answer(Answer::Ok);
        trigger("mnuToolsRepair");
        QCOMPARE(script->messages(),
                 QStringList({QString(msg::maint::BackupFirstQuestion), QString(msg::maint::Repaired)}));
        QCOMPARE(captains(), had + 1);
    }

    // A disk that fails a read of the master while it is copied (the copy reads through SQLite's
    // file handle, where the connection never sees the failure): Tools > Backup and the backup a
    // repair asks for first say the file could not be read, with the system's reason and no advice
    // to restore; the program goes on, the master as it was, and the same backup works afterwards.
    void aReadErrorDuringABackupIsToldAndTheProgramGoesOn() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        for (int i = 0; i < 40; ++i)
            mdlProgCode::MasterConn.execute(
                QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                {QString("Ann"), QString(300, QChar('x'))});
        script->clear();
        const QByteArray before = fileBytes(folder->masterPath());
        const QString reason =
            QString(msg::DatabaseUnreadableRead) +
            QString(db::FileStepFailed)
                .arg(QString("disk I/O error"), QDir::toNativeSeparators(folder->masterPath()),
                     QString::fromLocal8Bit(std::strerror(EIO))) +
            QString(msg::DatabaseUnreadableAdvice);
        const QString target = folder->file(QString("friday.hxb"));
        {
            DiskFault disk("master.hxd");
            disk.fail(DiskFault::Kind::Vanished, QFileInfo(folder->masterPath()).size() - 4096);
            script->answerFile(target).answer(Answer::Ok);
            trigger("mnuToolsBkp");
            QCOMPARE(script->messages(), QStringList{QString(msg::maint::BackupNotCompleted) +
                                                     QString(msg::maint::BackupNotCompletedReason) + reason});
            script->clear();
            script->answer(Answer::Yes).answer(Answer::Ok);
            trigger("mnuToolsRepair"); // never the road that ends the program
            QCOMPARE(script->messages(), QStringList({QString(msg::maint::BackupFirstQuestion),
                                                      QString(msg::maint::RepairFailed) + reason}));
        }
        QCOMPARE(fileBytes(folder->masterPath()), before);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(mdimain::instance());

        script->clear();
        script->answerFile(target).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages(), QStringList{QString(msg::maint::BackupCompleted)});
    }

    // A backup chosen to restore on a disk that fails its reads (a stick pulled out): the box
    // names the file and says it could not be read, with the system's reason, never "Bad file
    // format." nor the advice given for the master; the master stays as it was. The disk fails at
    // once (the file's first look) or only further on (the copy over the master).
    void aRestoreFromADiskThatFailsReadsSaysTheFileCouldNotBeRead_data() {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("every read fails") << true;
        QTest::newRow("reads fail past the first pages") << false;
    }
    void aRestoreFromADiskThatFailsReadsSaysTheFileCouldNotBeRead() {
        QFETCH(bool, atOnce);
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        for (int i = 0; i < 40; ++i)
            mdlProgCode::MasterConn.execute(
                QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                {QString("Ann"), QString(300, QChar('x'))});
        const QString backup = folder->file(QString("friday.hxb"));
        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        mdlProgCode::MasterConn.execute(QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                                        {QString("Late"), QString("Entry")});
        const int had = captains();
        script->clear();
        const QByteArray before = fileBytes(folder->masterPath());
        {
            DiskFault disk("friday.hxb");
            disk.fail(DiskFault::Kind::Vanished, atOnce ? 0 : QFileInfo(backup).size() - 4096);
            script->answerFile(backup).answer(Answer::Ok);
            trigger("mnuToolsRestore");
        }
        const QString reported = QString(db::FileStepFailed)
                                     .arg(QString("disk I/O error"), QDir::toNativeSeparators(backup),
                                          QString::fromLocal8Bit(std::strerror(EIO)));
        QCOMPARE(script->messages(),
                 QStringList{
                     QString(msg::maint::RestoreUnreadable).arg(QDir::toNativeSeparators(backup), reported)});
        QCOMPARE(script->shown().last().icon, dialogs::Icon::Critical);
        QVERIFY(script->unexpected().isEmpty());
        QCOMPARE(fileBytes(folder->masterPath()), before);
        QVERIFY(mdlProgCode::MasterConn.isOpen());
        QCOMPARE(captains(), had);

        // The disk put back, the same restore works.
        QCOMPARE(restoreFrom(backup), QStringList{QString(msg::maint::RestoreCompleted)});
        QCOMPARE(captains(), had - 1);
    }

    // A backup chosen to restore that another program holds locked (open in a database tool that
    // is writing it, or holding it in exclusive locking mode) is in use, not of another format and
    // not the database's own lock: the box names the file and says it is in use by another
    // program; the master stays as it was, the program goes on, and once the other program lets
    // the file go the same restore works. The other program takes the file as the restore comes to
    // it at each of its looks and at its copy over the master (after every look).
    void aRestoreFromAFileAnotherProgramHoldsSaysItIsInUse_data() {
        QTest::addColumn<int>("hold");
        QTest::newRow("writing it") << int(DatabaseLock::Hold::Transaction);
        QTest::newRow("in exclusive locking mode") << int(DatabaseLock::Hold::LockingMode);
    }
    void aRestoreFromAFileAnotherProgramHoldsSaysItIsInUse() {
        QFETCH(int, hold);
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        const QString backup = folder->file(QString("friday.hxb"));
        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsBkp");

        // How many times a restore opens the file, its copy last.
        int opens = 0;
        {
            FileOpens counted("friday.hxb", [](int, const QString&) {});
            script->answerFile(backup).answer(Answer::Ok);
            trigger("mnuToolsRestore");
            opens = counted.count();
        }
        QCOMPARE(script->messages().last(), QString(msg::maint::RestoreCompleted));
        QVERIFY(opens >= 2);

        mdlProgCode::MasterConn.execute(QString("INSERT INTO Captains (capfname, caplname) VALUES (?, ?)"),
                                        {QString("Late"), QString("Entry")});
        const int had = captains();
        const QString inUse = QString(msg::maint::RestoreInUse).arg(QDir::toNativeSeparators(backup));
        for (int at = 1; at <= opens; ++at) {
            const QString which = QString("held from the restore's open %1 of %2").arg(at).arg(opens);
            script->clear();
            const QByteArray before = fileBytes(folder->masterPath());
            {
                LockedWhenOpened other("friday.hxb", at, DatabaseLock::Hold(hold));
                script->answerFile(backup).answer(Answer::Ok);
                trigger("mnuToolsRestore");
            }
            QVERIFY2(script->unexpected().isEmpty(), qPrintable(which));
            QVERIFY2(script->messages() == QStringList{inUse},
                     qPrintable(which + QString(": ") + script->messages().join(QString(" | "))));
            QCOMPARE(script->shown().last().icon, dialogs::Icon::Critical);
            QVERIFY2(fileBytes(folder->masterPath()) == before, qPrintable(which));
            QVERIFY(mdlProgCode::MasterConn.isOpen());
            QCOMPARE(captains(), had);
        }

        QCOMPARE(restoreFrom(backup), QStringList{QString(msg::maint::RestoreCompleted)});
        QCOMPARE(captains(), had - 1);
    }

    // The disk under a backup's target fails to read the copy back for its check: Tools > Backup
    // and the numbered backup a repair asks for say that the backup file was not saved, with the
    // system's reason, never that the master could not be read; the master stays as it was, no
    // copy is left, and the program goes on.
    void aBackupWhoseTargetFailsSaysItWasNotSaved() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        script->clear();
        const QByteArray before = fileBytes(folder->masterPath());
        const QStringList filesBefore = QDir(folder->path()).entryList(QDir::Files | QDir::Hidden);
        const QString eio = QString::fromLocal8Bit(std::strerror(EIO));
        const QString target = folder->file(QString("friday.hxb"));
        {
            DiskFault disk("friday.hxb");
            disk.fail(DiskFault::Kind::Vanished);
            script->answerFile(target).answer(Answer::Ok);
            trigger("mnuToolsBkp");
        }
        QCOMPARE(script->messages(), QStringList{QString(msg::maint::BackupNotCompleted) +
                                                 QString(msg::maint::BackupNotCompletedReason) +
                                                 QString(files::msg::NotSaved).arg(target, eio)});
        script->clear();
        const QString numbered = folder->file(QString("hxdbkp01.hxb"));
        {
            DiskFault disk("hxdbkp01.hxb");
            disk.fail(DiskFault::Kind::Vanished);
            script->answer(Answer::Yes).answer(Answer::Ok);
            trigger("mnuToolsRepair"); // stops where the backup asked for was not made
        }
        QCOMPARE(script->messages(), QStringList({QString(msg::maint::BackupFirstQuestion),
                                                  QString(msg::maint::RepairFailed) +
                                                      QString(files::msg::NotSaved).arg(numbered, eio)}));
        QVERIFY(script->unexpected().isEmpty());
        QCOMPARE(fileBytes(folder->masterPath()), before);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QVERIFY(mdlProgCode::MasterConn.isOpen());

        script->clear();
        script->answerFile(target).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages(), QStringList{QString(msg::maint::BackupCompleted)});
    }

    // A folder too deep for a database file (some 480 bytes of path and more) is told in the
    // program's own words, naming the folder and what to do, never as "unable to open database
    // file"; nothing is made there and the master stays as it was: a backup into such a folder, and
    // a restore of a file that lies in one.
    void aFolderTooDeepForTheDatabaseIsToldAsThat() {
        prepareProgram();
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        const int limit = db::longestDatabasePath();
        const QByteArray master = fileBytes(folder->masterPath());
        const QString deep = fixtures::folderOfBytes(folder->file(QString("deep")), limit - 20);
        QVERIFY(!deep.isEmpty());
        script->clear();
        script->answerFile(deep + QString("/friday.hxb")).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages(),
                 QStringList{QString(msg::maint::BackupNotCompleted) +
                             QString(msg::maint::BackupNotCompletedReason) +
                             QString(msg::maint::BackupFolderTooDeep).arg(deep).arg(limit - 20).arg(limit)});
        QCOMPARE(QDir(deep).entryList(QDir::Files | QDir::Hidden), QStringList());

        // A backup made where it can be, then put where no database opens.
        const QString backup = folder->file(QString("friday.hxb"));
        script->clear();
        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages(), QStringList{QString(msg::maint::BackupCompleted)});
        const QString deeper = fixtures::folderOfBytes(folder->file(QString("deeper")), limit - 5);
        QVERIFY(!deeper.isEmpty());
        const QString chosen = deeper + QString("/f.hxb");
        QVERIFY(QFile::copy(backup, chosen));
        script->clear();
        script->answerFile(chosen).answer(Answer::Ok);
        trigger("mnuToolsRestore");
        QCOMPARE(script->messages(),
                 QStringList{QString(msg::maint::RestoreFailed) +
                             QString(msg::maint::ChosenFolderTooDeep).arg(deeper).arg(limit - 5).arg(limit)});
        QCOMPARE(script->shown().last().icon, dialogs::Icon::Critical);
        QVERIFY(script->unexpected().isEmpty());
        QCOMPARE(fileBytes(folder->masterPath()), master);
        QCOMPARE(QDir(deeper).entryList(QDir::Files | QDir::Hidden), QStringList{QString("f.hxb")});
        QVERIFY(mdlProgCode::MasterConn.isOpen());
    }

    // A program folder deep enough that its master opens but no copy of it can be made beside it:
    // the repair's numbered backup and a restore say that the program folder lies too deep and to
    // move it, nothing is made there and the master stays as it was; a repair without the backup
    // compacts it, as its scratch file's path still fits.
    void aProgramFolderTooDeepForACopyIsToldAsThat() {
        prepareProgram();
        const int limit = db::longestDatabasePath();
        const QString home = fixtures::folderOfBytes(folder->file(QString("home")), limit - 20);
        QVERIFY(!home.isEmpty());
        for (const QString& name : QDir(folder->path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(folder->file(name), home + u'/' + name));
        qputenv("HEATSMITH_HOME", QFile::encodeName(home));
        mdlProgCode::Main();
        QVERIFY(mdimain::instance());
        const QString backup = folder->file(QString("friday.hxb"));
        script->clear();
        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsBkp");
        QCOMPARE(script->messages(), QStringList{QString(msg::maint::BackupCompleted)});

        const QString masterPath = home + QString("/master.hxd");
        const QByteArray master = fileBytes(masterPath);
        const QStringList files = QDir(home).entryList(QDir::Files | QDir::Hidden);
        const QString tooDeep =
            QString(msg::maint::ProgramFolderTooDeep).arg(home).arg(limit - 20).arg(limit);
        script->clear();
        script->answer(Answer::Yes).answer(Answer::Ok);
        trigger("mnuToolsRepair");
        QCOMPARE(script->messages(), QStringList({QString(msg::maint::BackupFirstQuestion),
                                                  QString(msg::maint::RepairFailed) + tooDeep}));
        script->clear();
        script->answerFile(backup).answer(Answer::Ok);
        trigger("mnuToolsRestore");
        QCOMPARE(script->messages(), QStringList{QString(msg::maint::RestoreFailed) + tooDeep});
        QVERIFY(script->unexpected().isEmpty());
        QCOMPARE(fileBytes(masterPath), master);
        QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden), files);
        QVERIFY(mdlProgCode::MasterConn.isOpen());

        script->clear();
        script->answer(Answer::No).answer(Answer::Ok);
        trigger("mnuToolsRepair");
        QCOMPARE(script->messages(),
                 QStringList({QString(msg::maint::BackupFirstQuestion), QString(msg::maint::Repaired)}));
    }
};

QTEST_MAIN(ToolsMenuRoad)
#include "toolsmenu_e2etest.moc"
