#pragma once

#include <QLatin1StringView>

#include "platform/db/Database.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/workbook/Workbook.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Program-wide state shared by every subsystem. One thread, no locks.
// Truth values are bool; a -1/0 flag of the stored data is converted where it is stored.
namespace mdlProgCode {

using namespace Qt::Literals::StringLiterals;

// The one connection to master.hxd, open for the whole run.
extern db::Connection MasterConn;
// The "connection string" the connection was opened with: on SQLite, the database path.
extern QString MasterConnString;

// Shared recordset variables, one per table.
extern db::Recordset rsTourny, rsClubs, rsTeams, rsDogs, rsCaptains;

// The workbook being built or updated (null when none is open) and its sheets by index
// 1 to n; the caller sizes xlSheets for indexes 0 to n, index 0 is never used.
extern std::unique_ptr<workbook::Workbook> xlBook;
extern std::vector<workbook::Sheet*> xlSheets;

extern bool StartupFailed;
extern bool CancelSheets;
extern bool Page2Built;

// Web-address settings: 31 rows of key (column 0) and address (column 1).
extern std::array<std::array<QString, 2>, 31> UrlTable;
extern QString BrowserHomeUrl;
extern QString SearchUrl;

// Colours of divisions 1 to 15 per class: a decimal colour or "None".
extern std::array<QString, 15> RegColors, MultiColors, OpenColors, VetsColors;

extern QString SearchResult;
extern QString ErrContext;
extern QString PopupContext;

extern std::uint32_t FormBackColor;
extern std::array<std::uint32_t, 2> ControlColors;
extern std::uint32_t LabelBackColor;

// The separator between a procedure's name and its form's name in ErrContext.
inline constexpr QLatin1StringView ContextSeparator = "  :  "_L1;
// Sets ErrContext the way every form procedure does on entry.
void setErrContext(const QString& procedure, const QString& formName);

// Opens path on MasterConn, reads VersionTable row 1 and closes it again.
// "BADDB" when the file cannot be opened, "" when the version cannot be read.
QString CheckVersion(const QString& path);

// The three error reporters. A file that could not be saved (ErrNo::NotSaved) is told as it
// is, with its reason, and the program runs on (the sheet reporter still stops the job).
void ReportCriticalError(const QString& procedure, const QString& description, int number);
void ReportMinorError(const QString& procedure, const QString& description, int number);
void ReportSheetError(const QString& procedure, const QString& description, int number);
// The critical reporter for work that only reads the master (a search, a pick list, a report):
// a master held locked by another program is told without saying that nothing was saved.
void ReportCriticalReadError(const QString& procedure, const QString& description, int number);

// The main window's common dialog, shared by the reporters, printing and database upkeep;
// the settings each caller makes stay on it.
dialogs::CommonDialog& dlg1();

// Clears every program-wide variable back to its start value (tests use it between cases).
void resetState();

} // namespace mdlProgCode
