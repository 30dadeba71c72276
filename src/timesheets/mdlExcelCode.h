#pragma once

#include <QLatin1StringView>
#include <QString>

// The workbook operations every time-sheet job, the update and the schedule export use. They
// work on mdlProgCode::xlBook and xlSheets: AddBook starts a book, AddSheet grows it, SaveBook
// or AutoSaveBook saves it (or not), CloseBook ends it. Exported for other subsystems: the
// official sheets, the update and the schedule export use them.
namespace mdlExcelCode {

using namespace Qt::Literals::StringLiterals;

// The workbook password's value until the settings file says otherwise (three lower-case
// letters, one value for the whole program).
inline constexpr QLatin1StringView DefaultWorkbookPassword = "hxw"_L1;
// The workbook password: the "WorkbookPassword" setting of Heatsmith.ini, or the default.
QString workbookPassword();

// A new workbook with one sheet, "Sheet1"; the book before it is discarded.
void AddBook();
// firstSheet: the book's existing first sheet becomes sheet sheetIndex; otherwise a new sheet is
// added after the last. The sheet is stored in xlSheets[sheetIndex] and named. A name the
// spreadsheet refuses is a sheet error (ReportSheetError "AddSheet" with the reason), which
// cancels the running job; the sheet is still made, under its default name, so the steps
// before the job's next cancel test have a sheet to work on. Raises AppError 91 without a
// book, 9 when sheetIndex is outside xlSheets.
void AddSheet(int sheetIndex, const QString& name, bool firstSheet);
// Freezes the panes of the active sheet above and left of its selected cell.
void FreezeSheetPanes();
// Hides the grid lines and the row and column headings of the active sheet; zoom 75.
void SetDisplay();
// Switched AutoComplete off in the spreadsheet; a saved workbook has no such setting.
void SetAppProperties();
// Protects the book's structure with the workbook password and saves it through the save
// dialog, proposing proposedName. A failed save shows the save-error box and the dialog
// again; Cancel leaves the book unsaved.
void SaveBook(const QString& proposedName);
// Saves the book without a dialog under the name built from the stored pattern (Autonamedata)
// in the stored folder, unprotected. A book already at that path is replaced without a
// question, but kept beside it under KeptCopyName, in the same step as the replacement (the
// job's keptCopies names the copies). No folder, a folder that is not there, an empty name, a path already
// saved in this job, or a failed save (the copy included): the auto-save box, then SaveBook with the path. A
// failure to read the pattern is a minor error; the book stays unsaved.
//
// With SetAutoSaveInBackground(true) the book is written on a worker thread, so the run can make
// its next book meanwhile: AutoSaveBook returns once the write has started, and the book must
// not change until FinishAutoSave; CloseBook or AddBook hand it to the save until the write
// ends. A failure's box (and SaveBook) comes with FinishAutoSave, as it would have at once.
void AutoSaveBook(const QString& eventNum, const QString& eventName, const QString& classDivision,
                  const QString& sheetType);
// Waits for the automatic save under way, if any, and ends it: a saved book is counted in the
// job (keptCopies included); a failed one, which left the folder as it was, is answered as
// AutoSaveBook answers a failure. Every run that auto-saves calls it before its next save and before it ends.
void FinishAutoSave();
// Whether AutoSaveBook writes in the background (a run sets it for every book but its last, when
// there is a next book to make meanwhile) or before it returns (the default).
void SetAutoSaveInBackground(bool inBackground);
// Discards the book and empties xlSheets[1] to xlSheets[sheetCount]. Never fails.
void CloseBook(int sheetCount, bool showAlerts);

// Starts a new job for AutoSaveBook's same-path check: paths saved before it may be replaced
// again. The progress dialog calls it when it is loaded while the main window is showing
// (a job's start; "Both" mode's second run keeps the job).
void beginSaveJob();

} // namespace mdlExcelCode
