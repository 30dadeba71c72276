#include "timesheets/mdlExcelCode.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Settings.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/AutoSaveRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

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

QString withExtension(const QString& path) {
    const QString ext = u'.' + QString(timesheets::msg::WorkbookExtension);
    return path.endsWith(ext, Qt::CaseInsensitive) ? path : path + ext;
}

void save(const QString& path) {
    // Each formula stored with its result on the sheet as made, for readers that show stored
    // results without recalculating.
    workbook::storeFormulaResults(book());
    workbook::saveXlsx(book(), path);
    savedThisJob().insert(absolute(path));
    timesheets::currentJob().saved << absolute(path);
}

// A free name beside path saying that the book there was replaced, and when.
QString keptCopyPath(const QString& path) {
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1;; ++n) {
        const QString base = QString(timesheets::msg::KeptCopyName).arg(info.completeBaseName(), stamp);
        const QString name = (n == 1 ? base : base + QStringLiteral(" %1").arg(n)) + u'.' + info.suffix();
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Saves without a question over an existing book, as the automatic save does, but keeps that
// book beside the new one under a name that says so. The copy is made first and removed again
// when the save fails, so a failure leaves the folder as it was.
void saveKeepingOld(const QString& path) {
    QString kept;
    if (QFileInfo::exists(path)) {
        kept = keptCopyPath(path);
        if (!QFile::copy(path, kept))
            throw AppError(CannotWrite, QString(timesheets::msg::KeepCopyFailed).arg(path, kept));
    }
    try {
        save(path);
    } catch (...) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw;
    }
    if (!kept.isEmpty())
        timesheets::currentJob().keptCopies << kept;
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
    for (;;) {
        const std::optional<QString> chosen = dialogs::current().saveFile(request);
        if (!chosen)
            return;
        try {
            save(withExtension(*chosen));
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
                saveKeepingOld(path);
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

void CloseBook(int sheetCount, bool /*showAlerts*/) {
    // Nothing is ever asked on closing: an unsaved book is simply discarded.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(sheetCount, 0)) + 1, xlSheets.size());
    for (std::size_t i = 1; i < n; ++i)
        xlSheets[i] = nullptr;
    xlBook.reset();
}

} // namespace mdlExcelCode
