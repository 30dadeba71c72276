/*
 * Builds and runs the split dialog for one division. buildWindow lays out the frame, instruction,
 * list and buttons in twips, and Form_Load then formats the list. Before showing the dialog, the
 * caller sets the class texts, lblclass and lblRing and fills the list. Select reads the class and
 * ring back from the hidden labels and the start row from the list's selection, then hands them to
 * makeSplit with that ring's grid. The mouse wheel is hooked while the dialog is active, and it
 * scrolls the list only when the pointer last moved over it.
 */
#include "schedule/frmMultiSplit.h"

#include "core/DataForm.h"
#include "core/GridRoutines.h"
#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/EnterKey.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Twips.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/SplitRules.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace sm = msg::schedule;
using handlers::Reporter;

namespace {

const QString FormName = QStringLiteral("frmMultiSplit");
// The dialog's fixed size in twips, turned into pixels by buildWindow.
constexpr int WidthTwips = 8535;
constexpr int HeightTwips = 5535;

// Every font on the dialog is bold Arial; only the size varies.
QFont arial(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

// The hints leave only a title bar and a close box on a fixed-size window. The close box rejects
// the dialog, as Close does.
frmMultiSplit::frmMultiSplit(db::Connection& conn, const QString& eventnum, schedule::Rings rings,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      conn_(conn), eventnum_(eventnum), rings_(rings) {
    // buildWindow must come first: Form_Load formats flgRS, which buildWindow creates.
    buildWindow();
    Form_Load();
}

// The wheel is released only while this dialog still holds it, so a hook taken by another window
// since then is left alone.
frmMultiSplit::~frmMultiSplit() {
    if (mdlMouseWheel::HookedForm() == this)
        mdlMouseWheel::WheelUnHook();
}

void frmMultiSplit::buildWindow() {
    setObjectName(FormName);
    // These are the default texts, from index 1 of the message tables; GetMultiSplit replaces them
    // when splitTexts has texts for the class letter.
    setWindowTitle(QString(sm::SplitCaptions[1]));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twips::toPixels(WidthTwips), twips::toPixels(HeightTwips));

    fraMultiSplit = new QGroupBox(QString(sm::SplitFrames[1]), this);
    fraMultiSplit->setObjectName(QStringLiteral("fraMultiSplit"));
    fraMultiSplit->setFont(arial(12));
    DataForm::placeTwips(fraMultiSplit, 120, 60, 8295, 5355);

    lblMultiSplit = new QLabel(QString(sm::SplitInstructions[1]), fraMultiSplit);
    lblMultiSplit->setObjectName(QStringLiteral("lblMultiSplit"));
    lblMultiSplit->setFont(arial(8.25));
    lblMultiSplit->setFrameShape(QFrame::Box);
    lblMultiSplit->setWordWrap(true);
    DataForm::placeTwips(lblMultiSplit, 240, 360, 7815, 600);

    flgRS = new FlexGrid(fraMultiSplit);
    flgRS->setObjectName(QStringLiteral("flgRS"));
    flgRS->grid().setObjectName(flgRS->objectName());
    flgRS->setToolTip(QString(sm::SplitListTip));
    flgRS->setSelectionMode(QAbstractItemView::SingleSelection);
    flgRS->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlexGridModel& list = flgRS->grid();
    // There are no fixed rows or columns, so every row is a race that can be selected. The list
    // has SplitCols columns and holds one empty row until it is filled.
    list.setFixedRows(0);
    list.setFixedCols(0);
    list.setCols(schedule::SplitCols);
    list.setRows(1);
    DataForm::placeTwips(flgRS, 240, 1020, 7815, 3375);
    // The instruction names what the list is for, and its access keys lead to it.
    lblMultiSplit->setBuddy(flgRS);
    flgRS->setAccessibleName(lblMultiSplit->text());

    cmdSelect = new QPushButton(QStringLiteral("&Select"), fraMultiSplit);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setToolTip(QString(sm::SplitSelectTip));
    cmdClose = new QPushButton(QStringLiteral("&Close"), fraMultiSplit);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QString(sm::SplitCloseTip));
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setFont(arial(9.75));
    // Enter presses a button only while it has the focus: neither is the default.
    dialogs::enterPressesTheFocusedButton(*this);
    DataForm::placeTwips(cmdSelect, 240, 4560, 1575, 495);
    DataForm::placeTwips(cmdClose, 6480, 4560, 1575, 495);
    setTabOrder(flgRS, cmdSelect);
    setTabOrder(cmdSelect, cmdClose);

    // lblclass and lblRing are hidden carriers. GetMultiSplit writes the class text and the ring
    // number into them, and cmdSelect_Click reads their leading numbers back.
    lblclass = new QLabel(this);
    lblclass->setObjectName(QStringLiteral("lblclass"));
    lblclass->hide();
    lblRing = new QLabel(this);
    lblRing->setObjectName(QStringLiteral("lblRing"));
    lblRing->hide();

    connect(cmdSelect, &QPushButton::clicked, this, &frmMultiSplit::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMultiSplit::cmdClose_Click);

    // Where the pointer last moved decides whether the wheel scrolls the list; the frame and
    // the instruction leave it as it was.
    for (QWidget* w : std::initializer_list<QWidget*>{this, cmdSelect, cmdClose, flgRS, flgRS->viewport()}) {
        // Mouse tracking delivers MouseMove with no button held, which eventFilter needs to follow
        // the pointer. The viewport is watched because the list's mouse events land on it.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void frmMultiSplit::Form_Load() {
    // The error context is set before the guarded work, so a failure inside it is reported against
    // this form and step.
    mdlProgCode::setErrContext(QStringLiteral("Form_Load"), FormName);
    handlers::runGuarded("Form_Load", Reporter::Critical, [&] {
        mdlProgCode::FormLoadHook(this);
        mdlProgCode::FormatSingleRSFlexGrid(*flgRS);
    });
}

void frmMultiSplit::cmdSelect_Click() {
    handlers::runHandler(this, "cmdSelect_Click", Reporter::Critical, [&] {
        schedule::SplitRequest request;
        request.eventnum = eventnum_;
        request.classCode = schedule::leadingNumber(lblclass->text());
        // lblRing holds only the ring number: "2" gives 2 and the ring2 grid. Any value other than
        // 1 picks ring2.
        request.ring = schedule::leadingNumber(lblRing->text());
        // RowSel is the selected row; for a double-click, eventFilter has already moved the
        // selection to the clicked row.
        request.startRow = flgRS->grid().RowSel();
        FlexGridModel& ring = request.ring == 1 ? rings_.ring1 : rings_.ring2;
        const schedule::SplitResult result =
            schedule::makeSplit(conn_, request, schedule::splitRows(flgRS->grid()), ring);
        // A failed split leaves the dialog up with nothing changed, so it can be tried again.
        done(result == schedule::SplitResult::Split ? QDialog::Accepted : QDialog::Rejected);
    });
}

void frmMultiSplit::flgRS_DblClick() {
    // A double-click on the list does exactly what Select does.
    cmdSelect_Click();
}

void frmMultiSplit::cmdClose_Click() {
    done(QDialog::Rejected);
}

void frmMultiSplit::MouseWheel(int Rotation) {
    try {
        // mouseOverGrid_ is kept by eventFilter from the last MouseMove over a watched widget.
        if (mouseOverGrid_)
            mdlMouseWheel::WheelScrollGrid(Rotation, flgRS);
    } catch (...) {
        // The wheel never reports anything.
    }
}

void frmMultiSplit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred on the primary screen's available area, not over its parent. Focus
    // goes to the list, so the arrow keys choose a race at once.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    flgRS->setFocus();
}

void frmMultiSplit::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Only activation changes move the wheel hook; every other change only reaches QDialog.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        mdlMouseWheel::WheelHook(this); // Form_Activate
    else if (mdlMouseWheel::HookedForm() == this)
        mdlMouseWheel::WheelUnHook(); // Form_Deactivate
}

bool frmMultiSplit::eventFilter(QObject* watched, QEvent* event) {
    // Events come from the list widget or from its viewport, and both count as over the list.
    const bool overList = watched == flgRS || watched == flgRS->viewport();
    switch (event->type()) {
    case QEvent::MouseMove:
        // Each move over a watched widget sets the flag again, so moving from the list onto a
        // button clears it.
        mouseOverGrid_ = overList;
        break;
    case QEvent::MouseButtonDblClick:
        if (overList) {
            // The split starts at the row double-clicked, whatever was selected before.
            const auto* click = static_cast<QMouseEvent*>(event);
            // The click position is mapped from the watched widget into the viewport, which is
            // where indexAt measures.
            const QModelIndex at = flgRS->indexAt(
                flgRS->viewport()->mapFrom(static_cast<QWidget*>(watched), click->position().toPoint()));
            // A double-click below the last row selects nothing new, so the earlier selection is
            // the one split.
            if (at.isValid())
                flgRS->grid().select(at.row(), 0, at.row(), flgRS->grid().Cols() - 1);
            flgRS_DblClick();
            // Returning true keeps the list's own double-click handling from running as well.
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
