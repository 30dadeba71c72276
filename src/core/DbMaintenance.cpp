#include "core/DbMaintenance.h"
#include <QLatin1StringView>

#include "core/CoreMessages.h"
#include "core/DatabaseRules.h"
#include "core/ErrorReporters.h"
#include "core/MaintenanceMessages.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/db/Copy.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Folders.h"
#include "platform/system/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using mdlProgCode::MasterConn;
using mdlProgCode::MasterConnString;
using namespace Qt::Literals::StringLiterals;

// Numbered backups run from 01 to 98; the search gives up at 99 and starts over at 01.
constexpr int LastNumberTried = 99;

QString masterPath() {
    return sysfolders::programFile(QStringLiteral("master.hxd"));
}
QString scratchPath() {
    return sysfolders::programFile(QStringLiteral("tempcomp.hxd"));
}

QString numberedBackupPath(int number) {
    return sysfolders::programFile(QStringLiteral("hxdbkp%1.hxb").arg(number, 2, 10, QLatin1Char('0')));
}

int nextBackupNumber() {
    int number = 1;
    while (number < LastNumberTried && QFileInfo::exists(numberedBackupPath(number)))
        ++number;
    return number == LastNumberTried ? 1 : number;
}

bool isLocked(const AppError& e) {
    return db::isLockedError(e.number(), e.description());
}

// The disk failed a read of the file (SQLite may have told it as damage).
bool isUnreadable(const AppError& e) {
    return db::faultOf(e.number(), e.description()) == db::Fault::NotRead;
}

// A database file that would lie in a folder too deep for it: the program folder told as that,
// with the way out (moving it); another folder in the words the command gives (tooDeep: choose
// another, move the file chosen).
QString tooDeepText(const db::PathTooLong& e, QLatin1StringView tooDeep) {
    const QString program = QFileInfo(sysfolders::programFolder()).canonicalFilePath();
    const bool isProgram = !program.isEmpty() && e.folder() == QDir::toNativeSeparators(program);
    return QString(isProgram ? msg::maint::ProgramFolderTooDeep : tooDeep)
        .arg(e.folder())
        .arg(e.bytes())
        .arg(e.limit());
}

// Why a command failed, as its box says it: a lock as a lock (it may work when tried again), a
// read the disk failed as that (the file may be whole: no restore advised), a folder too deep in
// the command's words for it (tooDeepText), anything else in the words of whatever failed. For a
// failure of the master: another file's (the backup chosen to restore) is told as that file's by
// the command.
QString reasonOf(const AppError& e, QLatin1StringView tooDeep = msg::maint::ProgramFolderTooDeep) {
    if (const auto* deep = dynamic_cast<const db::PathTooLong*>(&e))
        return tooDeepText(*deep, tooDeep);
    if (isLocked(e))
        return QString(msg::DatabaseLockedRead);
    if (isUnreadable(e))
        return errlog::unreadableMaster(e.description(), false);
    return e.description();
}

// The program cannot work without its database: a failed reopen is told at once, not left
// for the next step to stumble on. A master another program holds locked, or one the command just
// told damaged, is opened as it is: the next window then meets the lock (and works once it is let
// go) or is told the damage, with the program running.
void reopenMaster() {
    try {
        MasterConn.open(MasterConnString);
        dbmaint::addMissingSchema(MasterConn);
    } catch (const AppError& e) {
        if (isLocked(e) || db::isDamagedError(e.number(), e.description())) {
            try {
                MasterConn.openAsItIs(MasterConnString);
                return;
            } catch (const AppError&) {
                // told below, as the failure it first was
            }
        }
        dialogs::msgBox(QString(msg::maint::ReopenFailed) + e.description(), Buttons::Ok, Icon::Critical);
    }
}

// Held while a restore or a repair puts another file in the master's place: a program that holds
// the master (a database tool, another copy of this one) would go on with the file taken away,
// and what it wrote there would be lost without a word. The lock is kept (exclusive locking mode)
// until the connection closes, so the repair compacts the master through it. Raises the lock; a
// master that SQLite cannot read as a database holds nothing back, since replacing it is the way
// out of its damage.
std::unique_ptr<db::Connection> holdMaster() {
    auto held = std::make_unique<db::Connection>();
    try {
        held->openAsItIs(masterPath());
        held->executeScript(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"));
    } catch (const AppError& e) {
        if (isLocked(e))
            throw;
        return nullptr;
    }
    return held;
}

// What the compacted copy still lacks or holds damaged, checked as start-up checks the master
// (a table the master lacks is no damage to the compaction, which copies what there is).
QStringList findingsOfCopy(const QString& path) {
    try {
        db::Connection copy;
        copy.openReadOnly(path);
        return dbmaint::masterFindings(copy);
    } catch (const AppError& e) {
        // The copy's disk failed to read it back: the copy is not made, and the master is not at
        // fault.
        if (!isUnreadable(e))
            throw;
        const QString why = db::whyUnreadable(path);
        throw files::SaveError(path, why.isEmpty() ? e.description() : why);
    }
}

// What the repair tells when the damage remains: what the check found, then what to do.
QString damageRemainsText(const QStringList& problems) {
    return QString(msg::maint::DamageRemains) + dbmaint::findingLines(problems) +
           QString(msg::maint::DamageRemainsAdvice);
}

// Opens as a database and holds every table and column of the program; only read. Whether it is
// whole is checked on its copy, which may rebuild its indexes. A read the disk failed, or a lock
// another program holds on the file, is raised, for the restore to tell as the chosen file's.
bool hasProgramTables(const QString& path) {
    try {
        db::Connection candidate;
        candidate.openReadOnly(path);
        return db::hasColumns(candidate, dbmaint::programTables());
    } catch (const AppError& e) {
        if (isUnreadable(e) || isLocked(e))
            throw;
        return false;
    }
}

// Raises the lock another program holds on the file at path, if any; the file is only read.
void raiseIfHeld(const QString& path) {
    try {
        db::Connection look;
        look.openReadOnly(path);
    } catch (const AppError& e) {
        if (isLocked(e))
            throw;
    }
}

// A lock met on the backup chosen to restore: another program holds that file, not the master.
class ChosenInUse : public AppError {
public:
    explicit ChosenInUse(const AppError& lock) : AppError(lock) {}
};

// Runs a step that reads the backup chosen to restore: a lock it meets is that file's.
template <typename F> auto readingChosen(F&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const AppError& e) {
        if (isLocked(e))
            throw ChosenInUse(e);
        throw;
    }
}

// The backup chosen to restore could not be read: the file's fault, not a format it is not, and not
// the master's, which is left as it was.
void tellChosenUnreadable(const QString& chosen, const AppError& e) {
    dialogs::msgBox(
        QString(msg::maint::RestoreUnreadable).arg(QDir::toNativeSeparators(chosen), e.description()),
        Buttons::Ok, Icon::Critical);
}

// The backup chosen to restore is held by another program: in use, neither of another format nor
// the master's own lock, which would send the host after the wrong file. The master is as it was.
void tellChosenInUse(const QString& chosen) {
    dialogs::msgBox(QString(msg::maint::RestoreInUse).arg(QDir::toNativeSeparators(chosen)), Buttons::Ok,
                    Icon::Critical);
}

// The numbered backup before a repair met a damaged master: no backup, and the repair goes on.
void tellBackupOfDamaged(const QStringList& problems) {
    dialogs::msgBox(QString(msg::maint::BackupOfDamaged) + dbmaint::findingLines(problems) +
                        QString(msg::maint::BackupOfDamagedTail),
                    Buttons::Ok, Icon::Warning);
}

} // namespace

namespace mdlProgCode {

using namespace Qt::Literals::StringLiterals;

void BackupDatabase() {
    try {
        const QString target = numberedBackupPath(nextBackupNumber());
        db::copyDatabase(masterPath(), target, db::CopyCheck::Quick);
        if (QFileInfo::exists(target))
            dialogs::msgBox(QString(msg::maint::NumberedBackupCreated), Buttons::Ok, Icon::Information);
    } catch (const db::DamagedDatabase& e) {
        // A damaged master is no fault of the program, and the repair that asked for the backup
        // is the way to mend it.
        tellBackupOfDamaged(e.problems());
    } catch (const AppError& e) {
        // Damage met before the copy's check (the first page gone) is told the same way: the
        // repair goes on, and its own box says what can still help.
        if (db::faultOf(e.number(), e.description()) == db::Fault::Damaged) {
            tellBackupOfDamaged({e.description()});
            return;
        }
        // Faults of the world, not of the program (a lock, a read the disk failed, a file not
        // saved): the repair that asked for the backup stops there and says why.
        if (isLocked(e) || db::faultOf(e.number(), e.description()) == db::Fault::NotRead ||
            e.number() == ErrNo::NotSaved)
            throw;
        ReportCriticalError(QStringLiteral("BackupDatabase"), e.description(), e.number());
    }
}

bool IsValidDatabase(const QString& path) {
    try {
        MasterConn.open(path);
        MasterConn.close();
        return true;
    } catch (const db::PathTooLong&) {
        // A folder too deep for the database engine says nothing of the file's format.
        MasterConn.close();
        throw;
    } catch (const AppError& e) {
        MasterConn.close();
        // SQLite tells a read the disk failed as damage or as no database at all: the file is not
        // known to be of another format. Nor is one that another program holds locked.
        if (isUnreadable(e) || isLocked(e))
            throw;
        dialogs::msgBox(QString(msg::maint::BadFileFormat), Buttons::Ok, Icon::Critical);
        return false;
    }
}

} // namespace mdlProgCode

namespace dbmaint {

void mnuToolsBkp_Click() {
    dialogs::CommonDialog& dlg = mdlProgCode::dlg1();
    dlg.Filter = QString(msg::maint::BackupFilter);
    dlg.CancelError = true;
    dlg.InitDir = dbmaint::fileDialogFolder(dlg.FileName);
    try {
        dlg.ShowSave();
        const QString target = dlg.FileName;
        // The master file stays open here; replacing it under its connection would lose
        // every change made after the "backup".
        if (db::sameFile(target, masterPath()))
            throw AppError(ErrNo::FileIo, QStringLiteral("A backup cannot replace the database itself."));
        db::copyDatabase(masterPath(), target, db::CopyCheck::Quick);
        dialogs::msgBox(QString(msg::maint::BackupCompleted), Buttons::Ok, Icon::Information);
    } catch (const AppError& e) {
        // A cancel is no failure to explain; anything else says why, as a restore or a repair does.
        QString text = QString(msg::maint::BackupNotCompleted);
        if (e.number() != ErrNo::Cancelled)
            text +=
                QString(msg::maint::BackupNotCompletedReason) + reasonOf(e, msg::maint::BackupFolderTooDeep);
        dialogs::msgBox(text, Buttons::Ok, Icon::Warning);
    }
}

void mnuToolsRepair_Click() {
    MasterConn.close();
    const bool backupFirst = dialogs::msgBox(QString(msg::maint::BackupFirstQuestion), Buttons::YesNo,
                                             Icon::Question) == Answer::Yes;

    const QString scratch = scratchPath();
    bool scratchIsOurs = false;
    try {
        // A backup asked for and not made (the disk full, the database locked) stops the repair.
        if (backupFirst)
            mdlProgCode::BackupDatabase();
        // Left over from a repair that was cut short.
        if (QFileInfo::exists(scratch) && !QFile::remove(scratch))
            throw AppError(ErrNo::FileIo, QStringLiteral("Cannot delete %1").arg(scratch));
        // Taken before the compaction reads it and kept until its copy has replaced it, as a
        // restore does: a master another program holds is told as in use and left as it was.
        const std::unique_ptr<db::Connection> held = holdMaster();
        scratchIsOurs = true;
        // The master file is written only here, in one rename of a finished compaction that passes
        // the full check, its indexes rebuilt when they were at fault.
        db::compactDatabase(masterPath(), scratch, held.get());
        // Whole pages are not enough: a master that lacks a table of the program is no better
        // compacted, and only a backup brings the table back.
        if (const QStringList remaining = findingsOfCopy(scratch); !remaining.isEmpty()) {
            QFile::remove(scratch);
            dialogs::msgBox(damageRemainsText(remaining), Buttons::Ok, Icon::Critical);
        } else {
            db::replaceFile(scratch, masterPath());
            dialogs::msgBox(QString(msg::maint::Repaired), Buttons::Ok, Icon::Information);
        }
    } catch (const db::DamagedDatabase& e) {
        // compactDatabase removed the scratch file.
        dialogs::msgBox(damageRemainsText(e.problems()), Buttons::Ok, Icon::Critical);
    } catch (const AppError& e) {
        if (scratchIsOurs) {
            QFile::remove(scratch);
            QFile::remove(scratch + QStringLiteral("-journal"));
        }
        dialogs::msgBox(QString(msg::maint::RepairFailed) + reasonOf(e), Buttons::Ok, Icon::Critical);
    }
    reopenMaster();
}

void mnuToolsRestore_Click() {
    dialogs::CommonDialog& dlg = mdlProgCode::dlg1();
    dlg.Filter = QString(msg::maint::BackupFilter);
    dlg.CancelError = true;
    dlg.InitDir = dbmaint::fileDialogFolder(dlg.FileName);
    MasterConn.close();
    try {
        dlg.ShowOpen();
        const QString chosen = dlg.FileName;
        // Restoring the database onto itself would only risk it.
        if (db::sameFile(chosen, masterPath()))
            throw AppError(ErrNo::FileIo, QString(msg::maint::RestoreFromItself));
        // A file without the program's tables would pass the version test and then fail at the
        // first window that reads it.
        const bool compatible = readingChosen([&] {
            return mdlProgCode::IsValidDatabase(chosen) &&
                   mdlProgCode::CheckVersion(chosen) == dbmaint::ProgramDbVersion && hasProgramTables(chosen);
        });
        if (!compatible) {
            // The version look tells a file another program took meanwhile as one of no version.
            readingChosen([&] { raiseIfHeld(chosen); });
            dialogs::msgBox(QString(msg::maint::NotCompatible), Buttons::Ok, Icon::Critical);
        } else {
            // A file from outside: checked in full before it becomes the master. A backup of a
            // master whose index fell out of step with its table gets its indexes rebuilt. The
            // master's own lock is met here, before the copy, and told as the master's.
            const std::unique_ptr<db::Connection> held = holdMaster();
            // A lock the copy raises is its source's (the copy's own is the master not saved).
            const db::Mended mended =
                readingChosen([&] { return db::copyDatabase(chosen, masterPath(), db::CopyCheck::Full); });
            dialogs::msgBox(
                QString(msg::maint::RestoreCompleted) +
                    (mended == db::Mended::Indexes ? QString(msg::maint::RestoreRebuiltIndexes) : QString()),
                Buttons::Ok, Icon::Information);
        }
    } catch (const db::DamagedDatabase& e) {
        // Damaged beyond what rebuilding its indexes mends: the master file is untouched. The file
        // is of this program and version, so the box says what is wrong with it, as the repair does.
        dialogs::msgBox(QString(msg::maint::NotCompatible) + QString(msg::maint::RestoreDamaged) +
                            dbmaint::findingLines(e.problems()),
                        Buttons::Ok, Icon::Critical);
    } catch (const ChosenInUse&) {
        tellChosenInUse(dlg.FileName);
    } catch (const AppError& e) {
        // A cancel ends the command quietly; a copy that failed left the master file whole. Only
        // the chosen file is read here (the copy's own read errors are raised as not saved), so a
        // read the disk failed is the chosen file's.
        if (isUnreadable(e))
            tellChosenUnreadable(dlg.FileName, e);
        else if (e.number() != ErrNo::Cancelled)
            dialogs::msgBox(QString(msg::maint::RestoreFailed) + reasonOf(e, msg::maint::ChosenFolderTooDeep),
                            Buttons::Ok, Icon::Critical);
    }
    reopenMaster();
}

} // namespace dbmaint
