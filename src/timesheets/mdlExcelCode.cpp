#include "timesheets/mdlExcelCode.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Parallel.h"
#include "platform/system/SavedFile.h"
#include "platform/system/Settings.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/AutoSaveRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using mdlProgCode::xlBook;
using mdlProgCode::xlSheets;

namespace mdlExcelCode {
namespace {

constexpr int CannotWrite = 1004;

// Paths saved in the current job, absolute.
QSet<QString>& savedThisJob() {
    static QSet<QString> paths;
    return paths;
}

QString absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

workbook::Workbook& book() {
    if (!xlBook)
        throw AppError(91, QString(timesheets::msg::NoWorkbook));
    return *xlBook;
}

workbook::Sheet& activeSheet() {
    workbook::Sheet* sheet = book().activeSheet();
    if (!sheet)
        throw AppError(91, QString(timesheets::msg::NoWorkbook));
    return *sheet;
}

// Runs a window operation; an error is a minor report under the operation's name.
template <typename F> void minor(const char* procedure, F body) {
    try {
        body();
    } catch (const AppError& e) {
        mdlProgCode::ReportMinorError(QString::fromLatin1(procedure), e.description(), e.number());
    }
}

// A failed save's box, with what failed and why under the box's own words.
QString withCause(QLatin1StringView box, const QString& cause) {
    return cause.isEmpty() ? QString(box) : box + QStringLiteral("\n\n") + cause;
}

void save(const QString& path) {
    // Each formula stored with its result on the sheet as made, for readers that show stored
    // results without recalculating.
    workbook::storeFormulaResults(book());
    workbook::saveXlsx(book(), path);
    savedThisJob().insert(absolute(path));
    timesheets::currentJob().saved << absolute(path);
}

// The book's name as its kept copies start with it: cut short where the book's own name leaves the
// folder no room for what the kept name adds (a name the folder takes keeps its copy too).
QString keptBase(const QFileInfo& info) {
    const int folderLimit = files::nameLimit(info.absolutePath());
    const int limit = folderLimit > 0 ? std::min(folderLimit, files::LongestName) : files::LongestName;
    // The stamp, the words around it, a count of up to three digits and the extension.
    const QString added =
        QString(timesheets::msg::KeptCopyName).arg(QString(), QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
        QStringLiteral(" 999.") + info.suffix();
    return files::shortenedToBytes(info.completeBaseName(), limit - int(QFile::encodeName(added).size()));
}

// A free name beside path saying that the book there was replaced, and when.
QString keptCopyPath(const QString& path) {
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1;; ++n) {
        const QString base = QString(timesheets::msg::KeptCopyName).arg(keptBase(info), stamp);
        const QString name = (n == 1 ? base : base + QStringLiteral(" %1").arg(n)) + u'.' + info.suffix();
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Keeps the book at path under its kept name, the same file under a second name where the
// folder allows it (nothing is copied, and nothing is there to be cut short), else a copy (a
// stick formatted FAT has no second names). Returns the kept name.
QString keepAside(const QString& path) {
    const QString kept = keptCopyPath(path);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return kept;
    if (QFile::copy(path, kept)) {
        // The copy, and its name in the folder, go to the disk before the book it keeps is
        // replaced: a stick pulled out soon after must still hold one of the two. A file system
        // that cannot sync a folder (EINVAL) keeps its names its own way.
        const int folderSynced =
            files::syncPath(kept) == 0 ? files::syncPath(QFileInfo(kept).absolutePath()) : -1;
        if (folderSynced == 0 || folderSynced == EINVAL)
            return kept;
        QFile::remove(kept);
    }
    throw AppError(CannotWrite, QString(timesheets::msg::KeepCopyFailed).arg(path, kept));
}

// Removes the kept copies of the book at path that are still that very file: a save killed
// between linking the old book aside and renaming the new one over it leaves one, of a book that
// was never replaced. Copies of other books, and real copies, stay.
void removeUnreplacedCopies(const QString& path) {
    struct stat book {};
    if (::stat(QFile::encodeName(path).constData(), &book) != 0)
        return;
    const QFileInfo info(path);
    const QString prefix =
        QString(timesheets::msg::KeptCopyName).section(QStringLiteral("%2"), 0, 0).arg(keptBase(info));
    const QString suffix = u'.' + info.suffix();
    for (const QFileInfo& f : info.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = f.fileName();
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        struct stat copy {};
        if (::stat(QFile::encodeName(f.absoluteFilePath()).constData(), &copy) == 0 &&
            copy.st_dev == book.st_dev && copy.st_ino == book.st_ino)
            QFile::remove(f.absoluteFilePath());
    }
}

// Writes book over path and keeps the book it replaces, in one step as far as a kill or a power
// cut can tell: the new book is written and checked to its last byte under a temporary name
// beside path first; only then is the old book kept aside and the new one renamed over it. A
// kill before that leaves the old book alone without a copy of it (the temporary goes with a
// later save in the folder); one in the instant between the two steps leaves a kept copy that is
// still the book, which the book's next save removes. A failure removes the copy again. Returns
// the kept copy, empty when there was no book at path.
QString writeKeepingOld(workbook::Workbook& book, const QString& path) {
    // A read-only book is never replaced, as the workbook layer refuses it for its own saves.
    if (const QString readOnly = files::whyReadOnly(path); !readOnly.isEmpty())
        throw AppError(CannotWrite, QString(workbook::msg::WriteFailed).arg(path, readOnly));
    std::optional<files::PendingFile> staged;
    QLatin1StringView stage = workbook::msg::WriteFailed;
    QString kept;
    try {
        staged.emplace(path);
        staged->releaseToLibrary();
        workbook::storeFormulaResults(book);
        try {
            workbook::saveXlsx(book, staged->tempPath());
        } catch (const AppError& e) {
            // Told under the book's own name: the temporary one means nothing to the user.
            throw AppError(e.number(), QString(e.description()).replace(staged->tempPath(), path));
        }
        stage = workbook::msg::ReplaceFailed;
        if (QFileInfo::exists(path)) {
            removeUnreplacedCopies(path);
            kept = keepAside(path);
        }
        staged->commit();
        return kept;
    } catch (const files::SaveError& e) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw AppError(CannotWrite, QString(stage).arg(path, e.why()));
    }
}

// A book the automatic save is writing on a worker thread while the run makes the next one. The
// book stays the open book (xlBook) until the run closes it or starts another; then the save
// keeps it until the write ends. Nothing changes the book meanwhile: the run's next step after
// the save is to close it.
struct AutoSaveUnderWay {
    const workbook::Workbook* book = nullptr;
    std::unique_ptr<workbook::Workbook> closed; // the book, once the run has closed it
    QString path;
    // The replaced book's kept copy, if there was one: set by the write, read once it has ended.
    std::shared_ptr<QString> kept = std::make_shared<QString>();
    std::future<void> written;
};

bool& saveInBackground() {
    static bool inBackground = false;
    return inBackground;
}

std::optional<AutoSaveUnderWay>& autoSaveUnderWay() {
    static std::optional<AutoSaveUnderWay> underWay;
    return underWay;
}

// Lets the open book go: to the save still writing it, else discarded.
void releaseBook() {
    std::optional<AutoSaveUnderWay>& underWay = autoSaveUnderWay();
    if (underWay && underWay->book == xlBook.get())
        underWay->closed = std::move(xlBook);
    xlBook.reset();
}

// Saves without a question over an existing book, as the automatic save does, but keeps that
// book beside the new one under a name that says so (writeKeepingOld). In the background, the
// book is written on a worker thread and FinishAutoSave ends the save; otherwise it ends here.
void startSaveKeepingOld(const QString& path) {
    FinishAutoSave();
    AutoSaveUnderWay job;
    job.book = xlBook.get();
    job.path = path;
    const auto write = [book = xlBook.get(), path, kept = job.kept] { *kept = writeKeepingOld(*book, path); };
    if (saveInBackground()) {
        job.written = parallel::inBackground(write);
    } else {
        std::packaged_task<void()> now(write);
        job.written = now.get_future();
        now();
    }
    // Counted at once, so the job's same-path check sees it before the write ends.
    savedThisJob().insert(absolute(path));
    autoSaveUnderWay() = std::move(job);
    if (!saveInBackground())
        FinishAutoSave();
}

} // namespace

QString workbookPassword() {
    const QString value =
        settings::value(QStringLiteral("WorkbookPassword"), QString(DefaultWorkbookPassword)).toString();
    return value.isEmpty() ? QString(DefaultWorkbookPassword) : value;
}

void beginSaveJob() {
    savedThisJob().clear();
}

void AddBook() {
    releaseBook();
    xlBook = std::make_unique<workbook::Workbook>();
    xlBook->addSheet(xlBook->defaultSheetName());
}

void AddSheet(int sheetIndex, const QString& name, bool firstSheet) {
    workbook::Workbook& wb = book();
    if (sheetIndex < 0 || sheetIndex >= int(xlSheets.size()))
        throw AppError(9, QStringLiteral("Subscript out of range"));
    workbook::Sheet& sheet = firstSheet ? wb.sheet(1) : wb.addSheet(wb.defaultSheetName());
    wb.activate(wb.indexOf(sheet));
    xlSheets[std::size_t(sheetIndex)] = &sheet;
    const QString problem = wb.sheetNameProblem(name, &sheet);
    if (!problem.isEmpty()) {
        // Never renamed to something else: the update finds its sheets by these names.
        mdlProgCode::ReportSheetError(QStringLiteral("AddSheet"), problem, CannotWrite);
        return;
    }
    wb.renameSheet(sheet, name);
}

void FreezeSheetPanes() {
    minor("FreezeSheetPanes", [] { activeSheet().freezePanes(); });
}

void SetDisplay() {
    minor("SetDisplay", [] {
        workbook::View& view = activeSheet().view();
        view.gridlines = false;
        view.headings = false;
        view.zoom = 75;
    });
}

void SetAppProperties() {}

void SaveBook(const QString& proposedName) {
    // Outside the error handling: a failure here goes to the caller.
    book().protectStructure(workbookPassword());
    dialogs::FileRequest request;
    request.filter = QString(timesheets::msg::WorkbookFilter);
    request.fileName = proposedName;
    // The dialog adds the extension and asks before replacing the file of the name it answers.
    request.extension = QString(timesheets::msg::WorkbookExtension);
    for (;;) {
        const std::optional<QString> chosen = dialogs::current().saveFile(request);
        if (!chosen)
            return;
        try {
            save(*chosen);
            return;
        } catch (const AppError& e) {
            if (e.number() != CannotWrite) {
                mdlProgCode::ReportMinorError(QStringLiteral("SaveBook"), e.description(), e.number());
                return;
            }
            dialogs::msgBox(withCause(timesheets::msg::SaveFailed, e.description()), dialogs::Buttons::Ok,
                            dialogs::Icon::Critical);
        }
    }
}

void AutoSaveBook(const QString& eventNum, const QString& eventName, const QString& classDivision,
                  const QString& sheetType) {
    QString path;
    QString cause;
    try {
        book();
        const timesheets::AutoNamePattern pattern = timesheets::readAutoNamePattern(mdlProgCode::MasterConn);
        const timesheets::AutoNameValues values{eventNum, eventName, classDivision, sheetType};
        const QString extension(timesheets::msg::WorkbookExtension);
        path = timesheets::autoSavePath(pattern, values, extension);
        const bool usable =
            !path.isEmpty() && QFileInfo(pattern.folder).isDir() && !savedThisJob().contains(absolute(path));
        if (usable) {
            try {
                startSaveKeepingOld(path);
                return;
            } catch (const AppError& e) {
                if (e.number() != CannotWrite)
                    throw;
                cause = e.description();
            }
        } else if (path.isEmpty()) {
            // No folder yet: propose the name alone, so the dialog never picks a folder by itself.
            path = timesheets::autoSaveFileName(pattern, values, extension);
        }
    } catch (const AppError& e) {
        mdlProgCode::ReportMinorError(QStringLiteral("AutoSaveBook"), e.description(), e.number());
        return;
    }
    dialogs::msgBox(withCause(timesheets::msg::AutoSaveFailed, cause), dialogs::Buttons::Ok,
                    dialogs::Icon::Critical);
    SaveBook(path);
}

void SetAutoSaveInBackground(bool inBackground) {
    saveInBackground() = inBackground;
}

void FinishAutoSave() {
    std::optional<AutoSaveUnderWay>& underWay = autoSaveUnderWay();
    if (!underWay)
        return;
    AutoSaveUnderWay job = std::move(*underWay);
    underWay.reset();
    const auto undo = [&job] { savedThisJob().remove(absolute(job.path)); };
    try {
        job.written.get();
    } catch (const AppError& e) {
        undo();
        if (e.number() != CannotWrite) {
            mdlProgCode::ReportMinorError(QStringLiteral("AutoSaveBook"), e.description(), e.number());
            return;
        }
        // As a save that failed at once: the box with its cause, then the save dialog for this
        // book, while a book being made meanwhile waits.
        struct Swap {
            std::unique_ptr<workbook::Workbook>& a;
            std::unique_ptr<workbook::Workbook>& b;
            Swap(std::unique_ptr<workbook::Workbook>& x, std::unique_ptr<workbook::Workbook>& y)
                : a(x), b(y) {
                std::swap(a, b);
            }
            ~Swap() { std::swap(a, b); }
        };
        std::optional<Swap> swapped;
        if (job.closed)
            swapped.emplace(xlBook, job.closed);
        dialogs::msgBox(withCause(timesheets::msg::AutoSaveFailed, e.description()), dialogs::Buttons::Ok,
                        dialogs::Icon::Critical);
        SaveBook(job.path);
        return;
    } catch (...) {
        undo();
        throw;
    }
    timesheets::currentJob().saved << absolute(job.path);
    if (!job.kept->isEmpty())
        timesheets::currentJob().keptCopies << *job.kept;
}

void CloseBook(int sheetCount, bool /*showAlerts*/) {
    // Nothing is ever asked on closing: an unsaved book is simply discarded.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(sheetCount, 0)) + 1, xlSheets.size());
    for (std::size_t i = 1; i < n; ++i)
        xlSheets[i] = nullptr;
    releaseBook();
}

} // namespace mdlExcelCode
