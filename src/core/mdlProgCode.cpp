/*
 * Defines the shared program state declared in the header, with the error-context setter, a
 * version probe of a database file and a reset that covers all of it except the master connection
 * and its string.
 */
#include "core/mdlProgCode.h"

namespace mdlProgCode {

db::Connection MasterConn;
QString MasterConnString;

db::Recordset rsTourny, rsClubs, rsTeams, rsDogs, rsCaptains;

std::unique_ptr<workbook::Workbook> xlBook;
std::vector<workbook::Sheet*> xlSheets;
bool StartupFailed = false;
bool CancelSheets = false;
bool Page2Built = false;

std::array<std::array<QString, 2>, 31> UrlTable;
QString BrowserHomeUrl;
QString SearchUrl;

std::array<QString, 15> RegColors, MultiColors, OpenColors, VetsColors;

QString SearchResult;
QString ErrContext;
QString PopupContext;

std::uint32_t FormBackColor = 0;
std::array<std::uint32_t, 2> ControlColors{};
std::uint32_t LabelBackColor = 0;

dialogs::CommonDialog& dlg1() {
    // A function-local static, so the dialog is made on first use rather than when the program's
    // statics are initialized.
    static dialogs::CommonDialog dialog;
    return dialog;
}

void setErrContext(const QString& procedure, const QString& formName) {
    // Procedure "Form_Load" and form "frmClubs" give "Form_Load  :  frmClubs".
    ErrContext = procedure + QLatin1String(ContextSeparator) + formName;
}

QString CheckVersion(const QString& path) {
    try {
        // The probe borrows the shared master connection and closes it before each return that
        // follows a successful open.
        MasterConn.open(path);
    } catch (const AppError&) {
        return QStringLiteral("BADDB");
    }
    try {
        const db::Recordset versions =
            MasterConn.query(QStringLiteral("Select dbVersion from VersionTable where ID = 1"));
        const QString version = versions.text(QStringLiteral("dbVersion"));
        MasterConn.close();
        return version;
    } catch (const AppError&) {
        // No VersionTable, no row 1: the file is a database, but not ours.
        MasterConn.close();
        return QString();
    }
}

void resetState() {
    // The recordsets are closed rather than replaced, so they stay the same objects that other
    // code refers to.
    for (db::Recordset* rs : {&rsTourny, &rsClubs, &rsTeams, &rsDogs, &rsCaptains})
        rs->close();
    StartupFailed = CancelSheets = Page2Built = false;
    xlSheets.clear();
    xlBook.reset();
    for (auto& row : UrlTable)
        row = {};
    BrowserHomeUrl.clear();
    SearchUrl.clear();
    for (auto* colors : {&RegColors, &MultiColors, &OpenColors, &VetsColors})
        colors->fill(QString());
    SearchResult.clear();
    ErrContext.clear();
    PopupContext.clear();
    FormBackColor = LabelBackColor = 0;
    ControlColors = {};
    // Assigning a fresh dialog drops any settings that earlier callers left on it.
    dlg1() = dialogs::CommonDialog();
}

} // namespace mdlProgCode
