#include "core/ErrorReporters.h"

#include "core/CoreMessages.h"
#include "core/DatabaseRules.h"
#include "core/FormHost.h"
#include "core/ProgramSchema.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/SavedFile.h"
#include "platform/system/Settings.h"

namespace errlog {

QStringList logLines(Kind kind, int number, const QString& description, const QString& procedure,
                     const QString& context) {
    return {QString::fromLatin1(kind == Kind::Critical ? msg::CriticalLogHeader : msg::MinorLogHeader),
            QStringLiteral("Error Number: %1").arg(number),
            QStringLiteral("Error Description: ") + description,
            QStringLiteral("Procedure: ") + procedure,
            QStringLiteral("Called From: ") + context,
            QStringLiteral("******End of report******")};
}

QString writeLog(const QString& path, const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += '"' + line.toUtf8() + "\"\r\n";
    try {
        files::saveWhole(path, out);
    } catch (const files::SaveError& e) {
        return e.why();
    }
    return {};
}

QString question(Kind kind, const QString& address) {
    const QLatin1StringView head = kind == Kind::Critical ? msg::CriticalQuestionHead
                                   : kind == Kind::Minor  ? msg::MinorQuestionHead
                                                          : msg::SheetQuestionHead;
    return head + address + msg::QuestionTail;
}

QString thankYou(Kind kind, const QString& address) {
    QString text = QString::fromLatin1(msg::ThankYouHead) + address;
    if (kind == Kind::Critical)
        text += QString::fromLatin1(msg::ThankYouClosing);
    return text;
}

QString problemReportAddress() {
    return settings::value(QStringLiteral("BugReportAddress"), QStringLiteral("bugs@heatsmith.example"))
        .toString();
}

QString unreadableMaster(const QString& reported, bool saving) {
    return QString(saving ? msg::DatabaseUnreadable : msg::DatabaseUnreadableRead) + reported +
           QString(msg::DatabaseUnreadableAdvice);
}

} // namespace errlog

namespace mdlProgCode {
namespace {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using errlog::Kind;

// Asks where to save the log on the shared dialog. With cancelError, a cancel raises
// AppError; without it, a cancel returns false and nothing is written.
bool chooseLogPath(Kind kind, bool cancelError) {
    dialogs::CommonDialog& dlg = dlg1();
    dlg.Filter = QString::fromLatin1(msg::LogFilter);
    dlg.CancelError = cancelError;
    dlg.FileName = QString::fromLatin1(kind == Kind::Critical ? msg::CriticalLogName
                                       : kind == Kind::Minor  ? msg::MinorLogName
                                                              : msg::SheetLogName);
    return dlg.ShowSave();
}

// The minor and sheet reporters: a cancelled dialog writes nothing; a failed write is told
// and the reporter returns to its caller.
void saveLogAndThank(Kind kind, const QString& procedure, const QString& description, int number) {
    const QString address = errlog::problemReportAddress();
    if (!chooseLogPath(kind, false))
        return;
    const QString path = dlg1().FileName;
    const QString failure =
        errlog::writeLog(path, errlog::logLines(kind, number, description, procedure, ErrContext));
    if (!failure.isEmpty()) {
        dialogs::msgBox(QString::fromLatin1(msg::LogNotSaved) + path + QStringLiteral("\n") + failure,
                        Buttons::Ok, Icon::Critical);
        return;
    }
    dialogs::msgBox(errlog::thankYou(kind, address), Buttons::Ok, Icon::Information);
}

// A file the user asked for could not be saved (a full disk, a read-only folder): nothing is
// wrong with the program, so the reporter says what failed and why instead of its question.
bool toldNotSaved(const QString& description, int number) {
    if (number != ErrNo::NotSaved)
        return false;
    dialogs::msgBox(description, Buttons::Ok, Icon::Critical);
    return true;
}

// What is wrong with the master, when the error is of a master that is damaged or not the
// program's; empty when it says nothing of the kind. A table or column that is not there is the
// master's fault only when the master lacks it: else the statement was the program's own fault.
// So is a rule that refused a write: the master's fault only when the program's schema lacks it.
QStringList masterDamage(const QString& description, int number) {
    switch (db::faultOf(number, description)) {
    case db::Fault::Damaged:
        return {description};
    case db::Fault::Constraint:
        if (dbmaint::isProgramConstraint(number, description))
            return {};
        return {description};
    case db::Fault::MissingSchema:
        break;
    default:
        return {};
    }
    if (!MasterConn.isOpen())
        return {};
    try {
        return dbmaint::masterFindings(MasterConn);
    } catch (const AppError&) {
        return {}; // not to be looked at now: told as it is
    }
}

// The disk failed to read the master: the file may be whole, so the box says so and never
// advises a restore.
void tellUnreadable(const QString& description, bool saving) {
    dialogs::msgBox(errlog::unreadableMaster(description, saving), Buttons::Ok, Icon::Critical);
}

// A damaged master, or one that is not the program's, is no fault of the program: the user is
// told what was found and the way out, and the program goes on, so that a restore or a repair
// can mend it. SQLite tells a read the disk failed as damage too: a master that cannot be read to
// its end is told as that.
bool toldDamaged(const QString& description, int number, bool saving) {
    if (db::faultOf(number, description) == db::Fault::Damaged && MasterConn.isOpen()) {
        const AppError read = db::unlessUnreadable(AppError(number, description), MasterConn.path());
        if (db::faultOf(read.number(), read.description()) == db::Fault::NotRead) {
            tellUnreadable(read.description(), saving);
            return true;
        }
    }
    const QStringList findings = masterDamage(description, number);
    if (findings.isEmpty())
        return false;
    dialogs::msgBox(QString(msg::DamagedMasterMet) + dbmaint::findingLines(findings) +
                        QString(msg::DamagedMasterAdvice),
                    Buttons::Ok, Icon::Critical);
    return true;
}

// The minor reporter's handlers whose work ends in a save (a workbook, rows of the master, a
// settings file): where one of them met the master locked, what was to be saved was not. Its
// other handlers read, or move rows on screen, so nothing was to be saved there.
bool savesSomething(const QString& procedure) {
    static const QStringList saving{QStringLiteral("cmdSave_Click"), QStringLiteral("cmdOK_Click"),
                                    QStringLiteral("cmdUpdate_Click"), QStringLiteral("cmdExportRS_Click")};
    return saving.contains(procedure);
}

// The critical reporter's question, the log and the end of the program: for a fault of the
// program itself.
[[noreturn]] void shutDown(const QString& procedure, const QString& description, int number) {
    const QString address = errlog::problemReportAddress();
    if (dialogs::msgBox(errlog::question(Kind::Critical, address), Buttons::YesNo, Icon::Critical) ==
        Answer::Yes) {
        try {
            chooseLogPath(Kind::Critical, true);
            const QString failure =
                errlog::writeLog(dlg1().FileName, errlog::logLines(Kind::Critical, number, description,
                                                                   procedure, ErrContext));
            if (!failure.isEmpty())
                throw AppError(ErrNo::FileIo, failure);
            dialogs::msgBox(errlog::thankYou(Kind::Critical, address), Buttons::Ok, Icon::Information);
        } catch (const AppError&) {
            // Cancelled or not written: the program still closes, without unloading its windows.
            dialogs::msgBox(QString::fromLatin1(msg::WillBeClosed), Buttons::Ok, Icon::Warning);
            program::endNow(0);
        }
    } else {
        dialogs::msgBox(QString::fromLatin1(msg::WillBeClosed), Buttons::Ok, Icon::Warning);
    }
    if (FormHost* main = formhost::current())
        main->unloadAll();
    program::endNow(0);
}

} // namespace

bool TellDatabaseFault(const QString& description, int number, bool saving) {
    // Another program held the database, the disk is full, the file could not be written:
    // nothing is wrong with this program, the form keeps what the user typed, and the same
    // action works once the cause is gone.
    QString text;
    Icon icon = Icon::Critical;
    switch (db::faultOf(number, description)) {
    case db::Fault::Locked:
        text = QString(saving ? msg::DatabaseLocked : msg::DatabaseLockedRead);
        icon = Icon::Warning;
        break;
    case db::Fault::DiskFull:
        text = QString(saving ? msg::DatabaseDiskFull : msg::DatabaseDiskFullRead);
        break;
    case db::Fault::NotWritten:
        text = QString(saving ? msg::DatabaseNotWritten : msg::DatabaseNotRead) + description +
               QString(msg::DatabaseNotWrittenAdvice);
        break;
    case db::Fault::TooBig:
        text = QString(saving ? msg::DatabaseTooBig : msg::DatabaseTooBigRead) + description;
        break;
    case db::Fault::NotRead:
        tellUnreadable(description, saving);
        return true;
    case db::Fault::Damaged:
    case db::Fault::MissingSchema:
    case db::Fault::Constraint:
        return toldDamaged(description, number, saving);
    case db::Fault::None:
        return false;
    }
    dialogs::msgBox(text, Buttons::Ok, icon);
    return true;
}

void ReportCriticalError(const QString& procedure, const QString& description, int number) {
    if (TellDatabaseFault(description, number, true) || toldNotSaved(description, number))
        return;
    shutDown(procedure, description, number);
}

void ReportCriticalReadError(const QString& procedure, const QString& description, int number) {
    if (TellDatabaseFault(description, number, false) || toldNotSaved(description, number))
        return;
    shutDown(procedure, description, number);
}

void ReportMinorError(const QString& procedure, const QString& description, int number) {
    if (TellDatabaseFault(description, number, savesSomething(procedure)) ||
        toldNotSaved(description, number))
        return;
    if (dialogs::msgBox(errlog::question(Kind::Minor, errlog::problemReportAddress()), Buttons::YesNo,
                        Icon::Critical) == Answer::Yes)
        saveLogAndThank(Kind::Minor, procedure, description, number);
}

void ReportSheetError(const QString& procedure, const QString& description, int number) {
    // A job's sheets read the master: one that met it locked, or its disk failing, stops, as any
    // failing job does, and the boxes after it tell what was saved.
    if (TellDatabaseFault(description, number, false) || toldNotSaved(description, number)) {
        CancelSheets = true;
        return;
    }
    if (dialogs::msgBox(errlog::question(Kind::Sheet, errlog::problemReportAddress()), Buttons::YesNo,
                        Icon::Critical) == Answer::Yes)
        saveLogAndThank(Kind::Sheet, procedure, description, number);
    CancelSheets = true;
}

} // namespace mdlProgCode
