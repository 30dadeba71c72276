/*
 * Builds and runs the modal lists from which a captain, club, dog or team is picked, and cuts the
 * chosen line back into its keys. ShowPickList creates a PickListDialog, whose Form_Load fills the
 * grid through fillPickGrid, sorted on the first column, and each selection change updates the
 * Selected box and keeps the row in view. Select or a double click passes pickRowAnswer's line to
 * choose, which stores it in mdlProgCode::SearchResult, the state ShowPickList returns to the
 * caller; Close or closing the window leaves it empty. Callers split that line with the cut*Answer
 * functions, whose separators must match pickRowAnswer's. The mouse-wheel hook passes from the
 * caller's form to the dialog and back around the call.
 */
#include "records/PickLists.h"

#include "core/DataForm.h"
#include "core/ListRoutines.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/EnterKey.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace records {
namespace {

// Captains " - "; the other three join their cells with "-" and "_".
const QString CaptainNameSep = QStringLiteral(", ");
// cutCaptainAnswer looks for the first CaptainNameSep and the last CaptainNumSep, so pickRowAnswer
// must join captains with exactly these two.
const QString CaptainNumSep = QStringLiteral(" - ");

// pickListStyle indexes this array by the PickKind's integer value, so the four entries must stand
// in that enum's order.
const PickListStyle Specs[] = {
    {"frmSearchCaptains",
     "Captains Search",
     "Select The Captain You Are Searching For",
     8055,
     4920,
     7575,
     8.25,
     4,
     {2000, 2000, 3400, 500},
     2,
     10,
     true,
     "Click to select a captain.",
     "Shows the selected captain."},
    {"frmsearchClubs",
     "Clubs Search",
     "Select The Club You Are Searching For",
     5550,
     5055,
     5055,
     9.75,
     3,
     {4050, 550, -1, -1},
     0,
     9,
     true,
     "Click to select a club.",
     "Shows the selected club"},
    {"frmSearchDogs",
     "Dogs Search",
     "Select The Dog You Are Searching For",
     5820,
     5055,
     5295,
     9.0,
     4,
     {750, 1600, 2120, 750},
     3,
     10,
     true,
     "Click to select a dog.",
     "Shows the selected dog."},
    {"frmSearchTeams",
     "Teams Search",
     "Select The Team You Are Searching For",
     5325,
     5070,
     4815,
     9.0,
     4,
     {950, 3080, 550, -1},
     -1,
     10,
     false,
     "Click to select a team.",
     "Shows the selected team."},
};

// True only for text that parses whole as a number once trimmed: " 12 " gives 12, while empty or
// all-blank text is never a number.
bool asNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

// An empty text is refused, as is any text with a character that fails mdlProgCode::isDigit.
bool isDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), mdlProgCode::isDigit);
}

// A row whose every cell is empty, as writeRows leaves for an empty list.
bool blankRow(const FlexGridModel& grid, int row) {
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.TextMatrix(row, c).isEmpty())
            return false;
    return true;
}

// Writes rows into the grid as its only rows; an empty set leaves one blank row.
void writeRows(FlexGridModel& grid, const QVector<QStringList>& rows) {
    // Cleared first so no cell of an earlier fill survives; cells past the grid's column count are
    // dropped.
    grid.Clear();
    grid.setRows(std::max<int>(1, rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < grid.Cols(); ++c)
            grid.setTextMatrix(r, c, rows[r][c]);
}

} // namespace

// --- Cutting answers ------------------------------------------------------------------------

std::optional<CaptainPick> cutCaptainAnswer(const QString& answer) {
    // Splits "first, last - capnum" as pickRowAnswer builds it: the first ", " ends the first name
    // and the last " - " starts the number. "Ann, Lee - 42" gives nameAt 3, numAt 8, first "Ann",
    // last "Lee", capnum 42.
    const int numAt = answer.lastIndexOf(CaptainNumSep);
    const int nameAt = answer.indexOf(CaptainNameSep);
    if (numAt < 0 || nameAt < 0 || nameAt > numAt)
        return std::nullopt;
    const QString number = answer.mid(numAt + CaptainNumSep.size());
    if (!isDigits(number))
        return std::nullopt;
    bool ok = false;
    // toInt fails when the digits overflow an int, and such an answer is refused like a malformed
    // one.
    const int capnum = number.toInt(&ok);
    if (!ok)
        return std::nullopt;
    CaptainPick pick;
    pick.firstName = answer.left(nameAt);
    // An empty last name lets the two separators share their blank.
    const int lastFrom = nameAt + CaptainNameSep.size();
    pick.lastName = numAt > lastFrom ? answer.mid(lastFrom, numAt - lastFrom) : QString();
    pick.capnum = capnum;
    return pick;
}

std::optional<ClubPick> cutClubAnswer(const QString& answer) {
    // Splits "name-clubnum_capnum": the last dash ends the name, so a name may hold dashes, and
    // the last underscore ends the club number. "A-B-12_7" gives name "A-B", club "12", owner 7.
    const int dash = answer.lastIndexOf(QLatin1Char('-'));
    const int underscore = answer.lastIndexOf(QLatin1Char('_'));
    if (dash < 0 || underscore < dash)
        return std::nullopt;
    ClubPick pick;
    pick.clubName = answer.left(dash);
    pick.clubNum = answer.mid(dash + 1, underscore - dash - 1);
    const QString owner = answer.mid(underscore + 1);
    if (!isDigits(pick.clubNum) || !isDigits(owner))
        return std::nullopt;
    bool ok = false;
    pick.capnum = owner.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return pick;
}

std::optional<QString> cutDogAnswer(const QString& answer) {
    // A dog's answer is "crn-dogname_breed"; only the crn before the first dash is wanted, and a
    // dash at 0 means an empty crn, which is refused.
    const int dash = answer.indexOf(QLatin1Char('-'));
    if (dash <= 0)
        return std::nullopt;
    return answer.left(dash);
}

std::optional<TeamPick> cutTeamAnswer(const QString& answer) {
    // Splits "eventnum-teamname_clubnum": event before the first dash, club after the last
    // underscore, team between. "3-Blue_Sky_14" gives event "3", team "Blue_Sky", club "14".
    const int dash = answer.indexOf(QLatin1Char('-'));
    const int underscore = answer.lastIndexOf(QLatin1Char('_'));
    if (dash <= 0 || underscore <= dash)
        return std::nullopt;
    TeamPick pick;
    pick.eventNum = answer.left(dash);
    pick.teamName = answer.mid(dash + 1, underscore - dash - 1);
    pick.clubNum = answer.mid(underscore + 1);
    if (pick.clubNum.isEmpty())
        return std::nullopt;
    return pick;
}

// --- The list's rules -------------------------------------------------------------------------

const PickListStyle& pickListStyle(PickKind kind) {
    return Specs[static_cast<int>(kind)];
}

// The cells a record fills, in column order; a captain's third cell joins address, city and
// province, and a team's fourth is left empty.
QStringList pickRowCells(PickKind kind, const db::Recordset& rs) {
    switch (kind) {
    case PickKind::Captains:
        return {rs.text(QStringLiteral("capfname")), rs.text(QStringLiteral("caplname")),
                rs.text(QStringLiteral("capaddr")) + QStringLiteral(" - ") +
                    rs.text(QStringLiteral("capcity")) + QStringLiteral(", ") +
                    rs.text(QStringLiteral("capprov")),
                rs.text(QStringLiteral("capnum"))};
    case PickKind::Clubs:
        return {rs.text(QStringLiteral("clubname")), rs.text(QStringLiteral("clubnum")),
                rs.text(QStringLiteral("capnum"))};
    case PickKind::Dogs:
        return {rs.text(QStringLiteral("crn")), rs.text(QStringLiteral("dogname")),
                rs.text(QStringLiteral("dogbreed")), rs.text(QStringLiteral("clubnum"))};
    case PickKind::Teams:
        return {rs.text(QStringLiteral("eventnum")), rs.text(QStringLiteral("teamname")),
                rs.text(QStringLiteral("clubnum")), QString()};
    }
    return {};
}

// Orders the first column: two numbers by value ("9" before "10"), a number before any text, two
// texts alphabetically ignoring case; an empty cell counts as text.
bool pickLess(const QString& a, const QString& b) {
    // Numbers sort ahead of texts so a column mixing both still has one consistent order.
    double x = 0, y = 0;
    const bool numA = asNumber(a, x), numB = asNumber(b, y);
    if (numA && numB)
        return x < y;
    if (numA != numB)
        return numA;
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void fillPickGrid(PickKind kind, FlexGridModel& grid, db::Recordset& rs) {
    const PickListStyle& style = pickListStyle(kind);
    grid.setCols(style.cols);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setRows(1);
    for (int c = 0; c < style.cols; ++c) {
        grid.setColWidth(c, style.colWidths[c]);
        grid.setColAlignment(c, c == style.leftAlignedCol ? FlexGridModel::AlignLeftCenter
                                                          : FlexGridModel::AlignGeneral);
    }
    // All records are gathered first so they can be sorted as one list before any reaches the
    // grid.
    QVector<QStringList> rows;
    rows.reserve(rs.recordCount());
    try {
        while (!rs.eof()) {
            rows << pickRowCells(kind, rs);
            rs.moveNext();
        }
    } catch (...) {
        // A failed read still shows the rows read so far, unsorted, before the error goes on to
        // the caller.
        writeRows(grid, rows);
        throw;
    }
    // Stable, so records with equal first cells keep the recordset's order.
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return pickLess(a.value(0), b.value(0));
    });
    writeRows(grid, rows);
    // Starts at the top with the first sorted row selected across every column; Form_Load labels
    // it.
    grid.setTopRow(0);
    grid.select(0, 0, 0, style.cols - 1);
}

// The Selected box's text, built from the cells shown: captains give name and address, dogs crn,
// name and club.
QString pickRowLabel(PickKind kind, const FlexGridModel& grid, int row) {
    auto cell = [&](int c) { return grid.TextMatrix(row, c); };
    switch (kind) {
    case PickKind::Captains:
        return cell(0) + QStringLiteral(" ") + cell(1) + QStringLiteral("  -  ") + cell(2);
    case PickKind::Clubs:
        return cell(0) + QStringLiteral(" - ") + cell(1);
    case PickKind::Dogs:
        return cell(0) + QStringLiteral(" - ") + cell(1) + QStringLiteral("  -  ") + cell(3);
    case PickKind::Teams:
        return cell(0) + QStringLiteral(" - ") + cell(1) + QStringLiteral("  -  ") + cell(2);
    }
    return {};
}

// The line handed back to the caller, keeping the separators the cut*Answer functions split on: a
// club row "Rovers", "12", "7" gives "Rovers-12_7".
QString pickRowAnswer(PickKind kind, const FlexGridModel& grid, int row) {
    // The blank row of an empty list is no record: answering it would hand the caller a
    // line with no keys in it.
    if (blankRow(grid, row))
        return {};
    auto cell = [&](int c) { return grid.TextMatrix(row, c); };
    if (kind == PickKind::Captains)
        return cell(0) + CaptainNameSep + cell(1) + CaptainNumSep + cell(3);
    return cell(0) + QStringLiteral("-") + cell(1) + QStringLiteral("_") + cell(2);
}

// Finds the first row, top down, whose first two cells run together begin with typed, ignoring
// case: with "ab" typed, a row "AB1", "Rex" matches through its key "AB1REX". -1 when nothing
// matches or nothing is typed.
int typeAheadRow(const FlexGridModel& grid, const QString& typed) {
    if (typed.isEmpty())
        return -1;
    const QString wanted = typed.toUpper();
    for (int r = 0; r < grid.Rows(); ++r) {
        const QString key = grid.TextMatrix(r, 0) + grid.TextMatrix(r, 1);
        if (key.left(wanted.size()).toUpper() == wanted)
            return r;
    }
    return -1;
}

// Keeps the selection within n rows of the top row: with top 0 and n 10, selecting row 15 moves
// the top to 5; selecting row 3 from top 5 moves it to 3; rows in between leave it.
int rowWindowTop(int topRow, int selRow, int n) {
    if (selRow > topRow + n)
        return selRow - n;
    if (selRow < topRow)
        return selRow;
    return topRow;
}

// --- The dialog -------------------------------------------------------------------------------

PickListDialog::PickListDialog(PickKind kind, db::Recordset& rs, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      kind_(kind) {
    // Form_Load needs the grid and label that buildWindow creates.
    buildWindow();
    Form_Load(rs);
}

// Gives up the wheel hook only when this dialog holds it, so a hook another form took is left
// alone.
PickListDialog::~PickListDialog() {
    if (mdlMouseWheel::HookedForm() == this)
        mdlMouseWheel::WheelUnHook();
}

FlexGridModel& PickListDialog::grid() const {
    return flgSearch_->grid();
}

void PickListDialog::buildWindow() {
    const PickListStyle& style = pickListStyle(kind_);
    setObjectName(QString::fromLatin1(style.windowName));
    setWindowTitle(QString::fromLatin1(style.caption));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twips::toPixels(style.widthTwips), twips::toPixels(style.heightTwips));

    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);

    // The frame fills the window less a margin; the list spans the frame less 120 twips a side.
    const int frameW = style.listWidthTwips + 240;
    const int frameH = style.heightTwips - 240 - 420; // less margins and the title bar
    Frame1_ = new QGroupBox(QString::fromLatin1(style.frameCaption), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setFont(bold);
    // Centred across the window: in a 6000-twip window, the 5240-twip frame of a 5000-twip list
    // starts at 380.
    DataForm::placeTwips(Frame1_, (style.widthTwips - frameW) / 2, 60, frameW, frameH);

    flgSearch_ = new FlexGrid(Frame1_);
    flgSearch_->setObjectName(QStringLiteral("flgSearch"));
    flgSearch_->setToolTip(QString::fromLatin1(style.listTip));
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(style.listFontPoints);
    listFont.setBold(true);
    grid().setFont(listFont);
    flgSearch_->setSelectionMode(QAbstractItemView::SingleSelection);
    flgSearch_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataForm::placeTwips(flgSearch_, 120, 300, style.listWidthTwips, 3015);

    Label1_ = new QLabel(QStringLiteral("Selected:"), Frame1_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setFont(bold);
    DataForm::placeTwips(Label1_, 120, 3420, 1000, 285);

    lblSelItem_ = new QLabel(Frame1_);
    lblSelItem_->setObjectName(QStringLiteral("lblSelItem"));
    lblSelItem_->setFont(bold);
    lblSelItem_->setFrameShape(QFrame::Box);
    lblSelItem_->setToolTip(QString::fromLatin1(style.selTip));
    // Starts at 1140 and is the list width less 1020 wide, so its right edge meets the list's at
    // the list width plus 120.
    DataForm::placeTwips(lblSelItem_, 1140, 3390, style.listWidthTwips - 1020, 330);
    Label1_->setBuddy(flgSearch_);

    const int buttonW = 1215, buttonH = 375, buttonTop = 3840;
    cmdSelect_ = new QPushButton(QStringLiteral("&Select"), Frame1_);
    cmdSelect_->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect_->setToolTip(QStringLiteral("Click to save your selection."));
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), Frame1_);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setToolTip(QStringLiteral("Click to cancel your selection."));
    for (QPushButton* b : {cmdSelect_, cmdClose_})
        b->setFont(bold);
    // Enter presses a button only while it has the focus: neither is the default.
    dialogs::enterPressesTheFocusedButton(*this);
    // Each button sits 120 twips from the frame's centre line, Select to its left and Close to its
    // right.
    DataForm::placeTwips(cmdSelect_, frameW / 2 - buttonW - 120, buttonTop, buttonW, buttonH);
    DataForm::placeTwips(cmdClose_, frameW / 2 + 120, buttonTop, buttonW, buttonH);

    // The focus order differs per kind; showEvent gives the focus to whichever control comes first
    // here, so the two must change together.
    switch (kind_) {
    case PickKind::Clubs:
        setTabOrder(flgSearch_, cmdClose_);
        setTabOrder(cmdClose_, cmdSelect_);
        break;
    case PickKind::Teams:
        setTabOrder(cmdClose_, cmdSelect_);
        setTabOrder(cmdSelect_, flgSearch_);
        break;
    default:
        setTabOrder(cmdSelect_, cmdClose_);
        setTabOrder(cmdClose_, flgSearch_);
        break;
    }

    // Without the timer there is no type-ahead, since flgSearch_KeyPress and eventFilter both test
    // timer1_. Each typed key restarts the one-second count, whose end clears what was typed.
    if (style.typeAhead) {
        timer1_ = new QTimer(this);
        timer1_->setObjectName(QStringLiteral("Timer1"));
        timer1_->setInterval(1000);
        connect(timer1_, &QTimer::timeout, this, &PickListDialog::Timer1_Timer);
    }

    connect(cmdSelect_, &QPushButton::clicked, this, &PickListDialog::cmdSelect_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &PickListDialog::cmdClose_Click);

    // Where the pointer last moved decides whether the wheel scrolls the list.
    for (QWidget* w : std::initializer_list<QWidget*>{this, Frame1_, Label1_, lblSelItem_, cmdSelect_,
                                                      cmdClose_, flgSearch_, flgSearch_->viewport()}) {
        // Tracking makes MouseMove arrive with no button held, and the filter on every control
        // lets eventFilter see when the pointer leaves the list.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void PickListDialog::Form_Load(db::Recordset& rs) {
    const PickListStyle& style = pickListStyle(kind_);
    mdlProgCode::setErrContext(QStringLiteral("Form_Load"), QString::fromLatin1(style.windowName));
    // A fresh list: no typed text, and selection handling enabled.
    typeAhead_.clear();
    selChangeOn_ = true;
    try {
        // An exception from the read is swallowed below after fillPickGrid has shown the rows
        // read; the label is then left unset.
        fillPickGrid(kind_, grid(), rs);
        lblSelItem_->setText(pickRowLabel(kind_, grid(), grid().RowSel()));
    } catch (const std::exception&) {
        // The list opens with what was read; no message.
    }
    // Connected only after the fill, so the fill's own selection does not run the handler; the
    // label was set by hand above.
    connect(&grid(), &FlexGridModel::SelChange, this, &PickListDialog::flgSearch_SelChange);
}

void PickListDialog::flgSearch_SelChange() {
    const QString name = objectName();
    mdlProgCode::setErrContext(QStringLiteral("flgSearch_SelChange"), name);
    try {
        FlexGridModel& g = grid();
        lblSelItem_->setText(pickRowLabel(kind_, g, g.RowSel()));
        // Re-entry guard: if select or setTopRow below raises SelChange again, the nested call
        // only updates the label.
        if (!selChangeOn_)
            return;
        selChangeOn_ = false;
        const int row = g.RowSel();
        // Widens the selection to the whole row, whichever cell was clicked.
        g.select(row, 0, row, g.Cols() - 1);
        g.setTopRow(rowWindowTop(g.TopRow(), row, pickListStyle(kind_).rowWindow));
        selChangeOn_ = true;
    } catch (const AppError& e) {
        // Reopens the guard so a failure does not leave later selection changes unhandled.
        selChangeOn_ = true;
        mdlProgCode::ReportCriticalError(QStringLiteral("flgSearch_SelChange"), e.description(), e.number());
    }
}

void PickListDialog::flgSearch_KeyPress(QChar key) {
    if (!timer1_)
        return;
    // Letters accumulate until Timer1 clears them, so typing "re" quickly seeks rows beginning
    // "RE", not "E".
    typeAhead_ += key;
    const int row = typeAheadRow(grid(), typeAhead_);
    if (row >= 0) {
        grid().select(row, 0, row, grid().Cols() - 1);
        flgSearch_SelChange(); // also when the row was selected already
    }
    // Restarting makes the second count from the latest key.
    timer1_->stop();
    timer1_->start();
}

void PickListDialog::Timer1_Timer() {
    typeAhead_.clear();
    if (timer1_)
        timer1_->stop();
}

// An empty list's blank row answers empty, which choose treats as Close.
void PickListDialog::cmdSelect_Click() {
    choose(pickRowAnswer(kind_, grid(), grid().RowSel()));
}

void PickListDialog::flgSearch_DblClick() {
    cmdSelect_Click();
}

void PickListDialog::cmdClose_Click() {
    choose(QString());
}

void PickListDialog::choose(const QString& answer) {
    // ShowPickList returns this value; chosen_ lets reject end the dialog.
    mdlProgCode::SearchResult = answer;
    chosen_ = true;
    if (timer1_)
        timer1_->stop();
    // An empty answer ends the dialog as Rejected, any other as Accepted.
    done(answer.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

// Called through the wheel hook while this dialog holds it; it scrolls only when the pointer last
// moved over the list.
void PickListDialog::MouseWheel(int Rotation) {
    try {
        if (mouseOverGrid_)
            mdlMouseWheel::WheelScrollGrid(Rotation, flgSearch_);
    } catch (...) {
        // The wheel never reports anything.
    }
}

void PickListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the window in the primary screen's free area each time it is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    // The first control of the tab order takes the focus.
    switch (kind_) {
    case PickKind::Clubs:
        flgSearch_->setFocus();
        break;
    case PickKind::Teams:
        cmdClose_->setFocus();
        break;
    default:
        cmdSelect_->setFocus();
        break;
    }
}

void PickListDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // The wheel hook follows the active window: taken when this dialog becomes active, released on
    // losing activation only if this dialog still holds it.
    if (isActiveWindow())
        mdlMouseWheel::WheelHook(this); // Form_Activate
    else if (mdlMouseWheel::HookedForm() == this)
        mdlMouseWheel::WheelUnHook(); // Form_Deactivate
}

void PickListDialog::closeEvent(QCloseEvent* event) {
    // Closed by the window system rather than by its own buttons: no choice.
    if (!chosen_) {
        // QDialog::closeEvent calls reject, which this class ignores until chosen_ is set; setting
        // it first lets the window close with an empty answer.
        mdlProgCode::SearchResult.clear();
        chosen_ = true;
        if (timer1_)
            timer1_->stop();
    }
    QDialog::closeEvent(event);
}

void PickListDialog::reject() {
    // Escape closes nothing; only the dialog's own buttons end it.
    if (chosen_)
        QDialog::reject();
}

bool PickListDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool overList = watched == flgSearch_ || watched == flgSearch_->viewport();
    switch (event->type()) {
    case QEvent::MouseMove:
        // The pointer's latest position decides whether MouseWheel scrolls the list.
        mouseOverGrid_ = overList;
        break;
    case QEvent::MouseButtonDblClick:
        if (overList) {
            // The press before it has already selected the row under the pointer.
            if (!chosen_)
                flgSearch_DblClick();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched == flgSearch_) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tab, Backtab and keys without text keep their usual use.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->text().isEmpty())
                break; // focus moves and arrow keys go to the list as usual
            if (timer1_) {
                for (QChar c : key->text())
                    flgSearch_KeyPress(c);
            }
            // Swallowed also when the kind has no type-ahead, so there typed letters do nothing.
            return true; // the list's own search-by-letter would move the selection too
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// --- The caller's entry point -----------------------------------------------------------------

QString ShowPickList(PickKind kind, db::Recordset& rs, QWidget* callerForm,
                     const std::function<void()>& afterLoad) {
    // The caller's form gives up the wheel so the dialog can take it when it becomes active.
    mdlMouseWheel::WheelUnHook();
    // A stale answer of an earlier list must never pass for this list's choice.
    mdlProgCode::SearchResult.clear();
    {
        // Parented to the caller's top-level window; the block ends the dialog's life, its
        // destructor releasing the hook, before the caller takes the wheel back.
        PickListDialog dialog(kind, rs, callerForm ? callerForm->window() : nullptr);
        // afterLoad runs once the list is filled but before it is shown.
        if (afterLoad)
            afterLoad();
        dialogs::current().exec(dialog);
    }
    if (callerForm)
        mdlMouseWheel::WheelHook(callerForm);
    // Empty when nothing was chosen: Close, closing the window, or an empty list's blank row.
    return mdlProgCode::SearchResult;
}

} // namespace records
