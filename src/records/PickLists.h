#pragma once

#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/MouseWheel.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class FlexGrid;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// Exported for other subsystems (the team form picks teams through it).
//
// The four pick lists (captains, clubs, dogs, teams): one modal dialog lists the records of a
// recordset its caller opened and hands back the chosen row as one line of text in
// mdlProgCode::SearchResult ("" when closed without a choice). The caller cuts the keys out of
// that line with the cut functions below and acts on the record itself; the dialog never
// touches the database.
//
// Answer layouts (numbers are digits only; a captain name never holds ", "):
//   captains  "<capfname>, <caplname> - <capnum>"
//   clubs     "<clubname>-<clubnum>_<capnum>"
//   dogs      "<crn>-<dogname>_<dogbreed>"
//   teams     "<eventnum>-<teamname>_<clubnum>"
// A number behind a name is always taken from behind the last separator, so names may hold
// hyphens and underscores.
namespace records {

enum class PickKind { Captains, Clubs, Dogs, Teams };

// --- What the caller cuts out of an answer ---------------------------------------------------

struct CaptainPick {
    QString firstName;
    QString lastName;
    int capnum = 0;
};
struct ClubPick {
    QString clubName;
    QString clubNum;
    int capnum = 0; // the owner
};
struct TeamPick {
    QString eventNum;
    QString teamName;
    QString clubNum;
};

// Each cut answers nothing for the empty answer (no choice) and for a line not of its layout.
std::optional<CaptainPick> cutCaptainAnswer(const QString& answer);
std::optional<ClubPick> cutClubAnswer(const QString& answer);
// The CRN: the text before the first "-".
std::optional<QString> cutDogAnswer(const QString& answer);
std::optional<TeamPick> cutTeamAnswer(const QString& answer);

// --- The list's rules, on the grid model alone ------------------------------------------------

// The fixed look and texts of one kind of pick list.
struct PickListStyle {
    const char* windowName; // frmSearchCaptains, frmsearchClubs, frmSearchDogs, frmSearchTeams
    const char* caption;
    const char* frameCaption;
    int widthTwips, heightTwips;
    int listWidthTwips;
    double listFontPoints;
    int cols;           // grid columns (clubs 3, the others 4)
    int colWidths[4];   // twips; -1 keeps the default width
    int leftAlignedCol; // the column shown left-aligned whatever it holds; -1 for none
    int rowWindow;      // N of the row window
    bool typeAhead;
    const char* listTip;
    const char* selTip;
};
const PickListStyle& pickListStyle(PickKind kind);

// The cells of the current record of rs for that kind of list (columns read by name; a null
// field gives ""; the teams list's fourth cell is empty).
QStringList pickRowCells(PickKind kind, const db::Recordset& rs);
// Fills the grid from rs's current record to its end (rs is left at its end), sorts the rows
// ascending on column 0 and selects the top row. An error while reading ends the fill there:
// the rows read so far stay, unsorted, and the error goes on to the caller.
void fillPickGrid(PickKind kind, FlexGridModel& grid, db::Recordset& rs);
// Column-0 order: two numbers compare as numbers, anything else as text ignoring case.
bool pickLess(const QString& a, const QString& b);
// The selection label and the answer of one grid row.
QString pickRowLabel(PickKind kind, const FlexGridModel& grid, int row);
QString pickRowAnswer(PickKind kind, const FlexGridModel& grid, int row);
// The first row whose key text (cell 0 and cell 1 run together) starts with typed, both
// compared in upper case; -1 when none.
int typeAheadRow(const FlexGridModel& grid, const QString& typed);
// The top visible row after selecting selRow with the row window n.
int rowWindowTop(int topRow, int selRow, int n);

// --- The dialog -------------------------------------------------------------------------------

// One pick list. Constructing it runs Form_Load: the list is filled from rs (which is left at
// its end, open). Show it with dialogs::current().exec(dialog); it closes itself on Select, a
// double-click or Close, after setting mdlProgCode::SearchResult.
class PickListDialog : public QDialog, public mdlMouseWheel::WheelTaker {
    Q_OBJECT
public:
    PickListDialog(PickKind kind, db::Recordset& rs, QWidget* parent = nullptr);
    ~PickListDialog() override;

    PickKind kind() const { return kind_; }
    FlexGrid* flgSearch() const { return flgSearch_; }
    FlexGridModel& grid() const;
    const QString& TypeAhead() const { return typeAhead_; }
    QTimer* Timer1() const { return timer1_; } // null in the teams list
    bool mouseOverGrid() const { return mouseOverGrid_; }

    // Scrolls the list one row when the pointer was last over it; errors are ignored.
    void MouseWheel(int Rotation) override;

public slots:
    void flgSearch_SelChange();
    // One typed character (Backspace, Enter and Escape count as characters too).
    void flgSearch_KeyPress(QChar key);
    void Timer1_Timer();
    void cmdSelect_Click();
    void flgSearch_DblClick();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void Form_Load(db::Recordset& rs);
    void choose(const QString& answer);

    PickKind kind_;
    QGroupBox* Frame1_ = nullptr;
    FlexGrid* flgSearch_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* lblSelItem_ = nullptr;
    QPushButton* cmdSelect_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QTimer* timer1_ = nullptr;
    QString typeAhead_;
    bool selChangeOn_ = false;
    bool mouseOverGrid_ = false;
    bool chosen_ = false;
};

// --- The caller's entry points ----------------------------------------------------------------

// Lists rs (open and positioned on its first record to offer), shows the dialog modally through
// the dialog layer and returns the answer, which is also left in mdlProgCode::SearchResult. The
// wheel hook is taken from the caller while the list is up and handed back to callerForm (when
// given) afterwards. afterLoad (when given) runs once the list is filled, before it is shown (a
// caller releases its BusyPointer there; a failure before then unwinds through it). The caller
// closes rs.
QString ShowPickList(PickKind kind, db::Recordset& rs, QWidget* callerForm = nullptr,
                     const std::function<void()>& afterLoad = {});

// The four dialogs by their window names, on the recordset variables they read by default.
inline QString frmSearchCaptains(db::Recordset& rs = mdlProgCode::rsCaptains, QWidget* callerForm = nullptr) {
    return ShowPickList(PickKind::Captains, rs, callerForm);
}
inline QString frmsearchClubs(db::Recordset& rs = mdlProgCode::rsClubs, QWidget* callerForm = nullptr) {
    return ShowPickList(PickKind::Clubs, rs, callerForm);
}
inline QString frmSearchDogs(db::Recordset& rs = mdlProgCode::rsDogs, QWidget* callerForm = nullptr) {
    return ShowPickList(PickKind::Dogs, rs, callerForm);
}
inline QString frmSearchTeams(db::Recordset& rs = mdlProgCode::rsTeams, QWidget* callerForm = nullptr) {
    return ShowPickList(PickKind::Teams, rs, callerForm);
}

} // namespace records
