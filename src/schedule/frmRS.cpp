/*
 * Runs the Racing Schedule window. An event is picked in cboEventNum and its schedule is loaded
 * into one ring grid or two. The buttons build a new schedule, renumber it, save it, or move the
 * selected race. The event's ring count from its options switches between SetSingleRingLayout and
 * SetDoubleRingLayout, and both layouts clear rsActive_ and rs2Active_. Those flags record which
 * grid was last clicked or key-moved, and with two rings move works only on that grid.
 * mouseOverGrid_ (0, 1 or 2) follows the pointer over the grid viewports and decides what the
 * wheel scrolls; selChangeEnabled_ keeps selChange from reacting to its own selection.
 */
#include "schedule/frmRS.h"

#include "core/BusyPointer.h"
#include "core/FormHelpers.h"
#include "core/GridRoutines.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "divisions/Readiness.h"
#include "platform/AppError.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MouseWheel.h"
#include "platform/widgets/PushCheckBox.h"
#include "platform/widgets/Twips.h"
#include "schedule/ScheduleMessages.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QScopeGuard>
#include <QStyle>

namespace sm = msg::schedule;
using handlers::Reporter;

namespace {

const QString FormName = QStringLiteral("frmRS");
// Frame widths in twips: the narrower one for one ring, the wider one for two side by side.
constexpr int SingleFrameWidth = 8775;
constexpr int DoubleFrameWidth = 11415;

// All text on the window is Arial; the callers choose the size and boldness.
QFont arial(double points, bool bold) {
    QFont font(QString("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Column headers start bold at 9 points; placeHeaders resizes and renames the ring 1 headers to
// fit the layout.
QLabel* header(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString(text), parent);
    label->setObjectName(QString(name));
    label->setFont(arial(9, true));
    return label;
}

} // namespace

frmRS::frmRS() : DataForm(FormName, QString("Racing Schedule")) {
    buildControls();
}

void frmRS::buildControls() {
    Frame->setTitle(QString("Racing Schedule"));
    Frame->setFont(arial(12, true));
    // The window starts at the two-ring size; Form_Load narrows it through SetSingleRingLayout.
    setFrameSizeTwips(DoubleFrameWidth, 8295);

    cboEventNum = new ListCombo(Frame);
    cboEventNum->setObjectName(QString("cboEventNum"));
    cboEventNum->setFont(arial(9.75, true));
    cboEventNum->setToolTip(QString("Click to pick an event from the drop down list."));
    Label6 = formhelpers::caption(Frame, "Label6", "Event Number:", cboEventNum);
    Label6->setFont(arial(9.75, true));
    chkShowAll = new PushCheckBox(QString("Show All Events"), Frame);
    chkShowAll->setObjectName(QString("chkShowAll"));
    chkShowAll->setFont(arial(8.25, false));
    chkShowAll->setToolTip(QString("Click to show past events."));
    placeTwips(Label6, 360, 480, 1455, 255);
    placeTwips(cboEventNum, 1920, 420, 4695, 360);
    placeTwips(chkShowAll, 6720, 480, 1575, 255);

    // Both grids are built the same way and differ only in their names. The filter on each
    // viewport feeds eventFilter, which sets mouseOverGrid_.
    for (FlexGrid** grid : {&flgRS, &flgRS2}) {
        *grid = new FlexGrid(Frame);
        (*grid)->setObjectName(QString(grid == &flgRS ? "flgRS" : "flgRS2"));
        (*grid)->grid().setObjectName((*grid)->objectName());
        (*grid)->setToolTip(QString("Click to select a race."));
        schedule::resetGrid((*grid)->grid());
        (*grid)->setAccessibleName(QString(grid == &flgRS ? "Ring 1 races" : "Ring 2 races"));
        (*grid)->viewport()->installEventFilter(this);
    }
    // These positions hold until the first layout method moves the grids.
    placeTwips(flgRS, 75, 1200, 5370, 5535);
    placeTwips(flgRS2, 6000, 1200, 5370, 5535);

    cmdUp = formhelpers::button(Frame, "cmdUp", "", "Click to move the selected race up in the schedule.");
    cmdDown =
        formhelpers::button(Frame, "cmdDown", "", "Click to move the selected race down in the schedule.");
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdUp->setAccessibleName(QString("Move race up"));
    cmdDown->setAccessibleName(QString("Move race down"));
    // The move buttons stay disabled until activate runs after a click, or after an arrow key, in
    // a grid.
    cmdUp->setEnabled(false);
    cmdDown->setEnabled(false);
    // Both arrows sit at the same spot between the grids: imgRS points left to ring 1 and imgRS2
    // right to ring 2. activate shows the one for the active grid.
    for (QLabel** img : {&imgRS, &imgRS2}) {
        *img = new QLabel(Frame);
        (*img)->setObjectName(QString(img == &imgRS ? "imgRS" : "imgRS2"));
        (*img)->setPixmap(style()
                              ->standardIcon(img == &imgRS ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight)
                              .pixmap(twips::toPixels(360)));
        placeTwips(*img, 5520, 3780, 360, 360);
        (*img)->hide();
    }

    Label1 = header(Frame, "Label1", "Rc");
    Label2 = header(Frame, "Label2", "Div");
    Label3 = header(Frame, "Label3", "Left");
    Label4 = header(Frame, "Label4", "Right");
    Label5 = header(Frame, "Label5", "Rc");
    Label7 = header(Frame, "Label7", "Div");
    Label8 = header(Frame, "Label8", "Left");
    Label9 = header(Frame, "Label9", "Right");
    // Only ring 2's headers get a fixed place here; ring 1's headers depend on the layout and are
    // placed by placeHeaders.
    placeTwips(Label5, 6045, 975, 225, 255);
    placeTwips(Label7, 6390, 975, 255, 255);
    placeTwips(Label8, 7665, 975, 495, 255);
    placeTwips(Label9, 9825, 975, 615, 255);

    Frame6 = new QGroupBox(Frame);
    Frame6->setObjectName(QString("Frame6"));
    cmdSave = formhelpers::button(Frame6, "cmdSave", "&Save Current Racing Schedule",
                                  "Click to save the current racing schedule.");
    cmdReNum = formhelpers::button(Frame6, "cmdReNum", "&Renumber",
                                   "Click to renumber the current racing schedule.");
    cmdCreateRS = formhelpers::button(Frame6, "cmdCreateRS", "&Create New Racing Schedule",
                                      "Click to generate a new racing schedule.");
    for (QPushButton* b : {cmdSave, cmdReNum, cmdCreateRS})
        b->setFont(arial(9.75, true));
    placeTwips(Frame6, 240, 6720, 10935, 1335);
    placeTwips(cmdSave, 1560, 360, 3135, 735);
    placeTwips(cmdReNum, 4800, 360, 1335, 735);
    placeTwips(cmdCreateRS, 6240, 360, 3135, 735);

    connect(cboEventNum, &ListCombo::clicked, this, &frmRS::cboEventNum_Click);
    connect(chkShowAll, &QCheckBox::toggled, this, &frmRS::chkShowAll_Click);
    connect(cmdCreateRS, &QPushButton::clicked, this, &frmRS::cmdCreateRS_Click);
    connect(cmdReNum, &QPushButton::clicked, this, &frmRS::cmdReNum_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRS::cmdSave_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmRS::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmRS::cmdDown_Click);
    // A mouse press on a grid makes it the active grid.
    connect(flgRS, &QAbstractItemView::pressed, this, &frmRS::flgRS_Click);
    connect(flgRS2, &QAbstractItemView::pressed, this, &frmRS::flgRS2_Click);
    // Choosing a race with the arrow keys picks its grid as a click does, so the move buttons
    // open to a user without a mouse.
    connect(&flgRS->grid(), &FlexGridModel::RowColChange, this, [this] {
        // keyMoving limits this to row changes made from the keyboard; a click is already handled
        // through pressed.
        if (flgRS->keyMoving())
            flgRS_Click();
    });
    connect(&flgRS2->grid(), &FlexGridModel::RowColChange, this, [this] {
        if (flgRS2->keyMoving())
            flgRS2_Click();
    });
    // Each selection change is passed to selChange, which trims a multi-row selection down to a
    // single row.
    connect(&flgRS->grid(), &FlexGridModel::SelChange, this, &frmRS::flgRS_SelChange);
    connect(&flgRS2->grid(), &FlexGridModel::SelChange, this, &frmRS::flgRS2_SelChange);
    // Asks DataForm to offer a refresh of the event list; refreshList answers it under the context
    // "event".
    offerRefreshList(Label6, QString("event"));
}

// ---- Layouts ------------------------------------------------------------------------------

bool frmRS::twoRings() const {
    // Whether flgRS2 is hidden records the layout: SetSingleRingLayout hides it and
    // SetDoubleRingLayout shows it.
    return !flgRS2->isHidden();
}

void frmRS::placeHeaders(bool two) {
    // With two rings the headers shrink and shorten to fit half the width, for example "Race"
    // becomes "Rc" and "Division" becomes "Div".
    const double size = two ? 9 : 9.75;
    for (QLabel* l : {Label1, Label2, Label3, Label4})
        l->setFont(arial(size, true));
    Label1->setText(QString(two ? "Rc" : "Race"));
    Label2->setText(QString(two ? "Div" : "Division"));
    if (two) {
        placeTwips(Label1, 180, 975, 255, 255);
        placeTwips(Label2, 525, 975, 255, 255);
        placeTwips(Label3, 1800, 975, 495, 255);
        placeTwips(Label4, 3960, 975, 615, 255);
    } else {
        placeTwips(Label1, 315, 840, 495, 255);
        placeTwips(Label2, 960, 840, 735, 255);
        placeTwips(Label3, 3120, 840, 495, 255);
        placeTwips(Label4, 6240, 840, 615, 255);
    }
    for (QLabel* l : {Label5, Label7, Label8, Label9})
        l->setVisible(two);
}

void frmRS::SetSingleRingLayout() {
    // Clearing both flags hands the choice of grid to the next click; with one ring, move uses
    // flgRS regardless of them.
    rsActive_ = rs2Active_ = false;
    flgRS->setHighLight(FlexGrid::HighLightWithFocus);
    // QColor() is an invalid colour. activate sets selection colours only when two rings show, so
    // the single ring keeps this one.
    flgRS->setBackColorSel(QColor());
    imgRS->hide();
    imgRS2->hide();
    setFrameSizeTwips(SingleFrameWidth, 8295);
    placeTwips(cmdUp, 8160, 1200, 420, 2535);
    placeTwips(cmdDown, 8160, 3960, 420, 2535);
    placeTwips(Frame6, 240, 6720, 8295, 1335);
    placeTwips(cmdSave, 240, 360, 3135, 735);
    placeTwips(cmdReNum, 3480, 360, 1335, 735);
    placeTwips(cmdCreateRS, 4920, 360, 3135, 735);
    placeTwips(flgRS, 240, 1080, 7815, 5535);
    flgRS2->setEnabled(false);
    flgRS2->hide();
    placeHeaders(false);
    // Only flgRS is formatted here; flgRS2 is hidden and disabled, so it takes no input.
    mdlProgCode::FormatSingleRSFlexGrid(*flgRS);
    mdlProgCode::SetupScrollBars(this);
}

void frmRS::SetDoubleRingLayout() {
    rsActive_ = rs2Active_ = false;
    for (FlexGrid* g : {flgRS, flgRS2}) {
        g->setHighLight(FlexGrid::HighLightWithFocus);
        g->setBackColorSel(QColor());
    }
    imgRS->hide();
    imgRS2->hide();
    setFrameSizeTwips(DoubleFrameWidth, 8295);
    placeTwips(cmdUp, 5500, 1200, 420, 2535);
    placeTwips(cmdDown, 5500, 4200, 420, 2535);
    placeTwips(Frame6, 240, 6720, 10935, 1335);
    placeTwips(cmdSave, 1560, 360, 3135, 735);
    placeTwips(cmdReNum, 4800, 360, 1335, 735);
    placeTwips(cmdCreateRS, 6240, 360, 3135, 735);
    placeTwips(flgRS, 75, 1200, 5370, 5535);
    placeTwips(flgRS2, 5955, 1200, 5370, 5535);
    flgRS2->setEnabled(true);
    flgRS2->show();
    placeHeaders(true);
    // Only flgRS is reformatted here; flgRS2 keeps the double-ring format Form_Load gave it.
    mdlProgCode::FormatDoubleRSFlexGrid(*flgRS);
    mdlProgCode::SetupScrollBars(this);
}

// ---- Window life --------------------------------------------------------------------------

void frmRS::Form_Load() {
    // SetSingleRingLayout already clears the flags and formats flgRS. The list is then filled with
    // the combo's present text passed along, and flgRS2 gets its double-ring format once, here.
    handlers::runHandler(this, "Form_Load", Reporter::Critical, [&] {
        rsActive_ = rs2Active_ = false;
        SetSingleRingLayout();
        selChangeEnabled_ = true;
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, cboEventNum->Text());
        mdlProgCode::FormatSingleRSFlexGrid(*flgRS);
        mdlProgCode::FormatDoubleRSFlexGrid(*flgRS2);
    });
}

void frmRS::MouseWheel(int Rotation) {
    try {
        // 1 and 2 name the grid under the pointer; 0 passes the turn on to the window's own
        // scrolling.
        if (mouseOverGrid_ == 1)
            mdlMouseWheel::WheelScrollGrid(Rotation, flgRS);
        else if (mouseOverGrid_ == 2)
            mdlMouseWheel::WheelScrollGrid(Rotation, flgRS2);
        else
            DataForm::MouseWheel(Rotation);
    } catch (const AppError&) {
        // The wheel is a convenience: a turn that fails scrolls nothing.
    }
}

// Answers the refresh that offerRefreshList offers for the event list, passing along the combo's
// present text.
void frmRS::refreshList(const QString& context) {
    if (context == QLatin1String("event"))
        mdlProgCode::RefreshEventList(cboEventNum, chkShowAll->isChecked(), cboEventNum->Text());
}

bool frmRS::eventFilter(QObject* watched, QEvent* event) {
    // Enter and MouseMove each set the grid, so the flag is right even before the pointer moves.
    // Leave from either viewport clears it. Every event still goes on to DataForm.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (watched == flgRS->viewport())
            mouseOverGrid_ = 1;
        else if (watched == flgRS2->viewport())
            mouseOverGrid_ = 2;
    } else if (event->type() == QEvent::Leave &&
               (watched == flgRS->viewport() || watched == flgRS2->viewport())) {
        mouseOverGrid_ = 0;
    }
    return DataForm::eventFilter(watched, event);
}

QString frmRS::eventNumber() const {
    // LeftOfDash reduces the combo's text to the event number the schedule routines take.
    return mdlProgCode::LeftOfDash(cboEventNum->Text());
}

schedule::Rings frmRS::rings() {
    // Rings carries the two grid models in ring order and whether the second ring shows, so the
    // schedule routines work directly on the displayed grids.
    return {flgRS->grid(), flgRS2->grid(), twoRings()};
}

void frmRS::emptyGrids() {
    schedule::resetGrid(flgRS->grid());
    schedule::resetGrid(flgRS2->grid());
}

// ---- Loading an event ---------------------------------------------------------------------

void frmRS::cboEventNum_Click() {
    handlers::runHandler(this, "cboEventNum_Click", Reporter::Critical, [&] {
        const mdlProgCode::BusyPointer busy(this);
        // An empty combo means no event: the grids keep what they show.
        if (cboEventNum->Text().isEmpty())
            return;
        const QString eventnum = eventNumber();
        // An event deleted in another window since the list was filled: none chosen, and the
        // list no longer offers it.
        if (!mdlProgCode::EventStillThere(eventnum)) {
            formhelpers::tellError(QString(sm::MustSelectEvent));
            mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, QString());
            return;
        }
        // When TournyOKForRS refuses the event, the combo's choice is cleared and the grids keep
        // what they showed.
        if (!divisions::TournyOKForRS(eventnum)) {
            mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, QString());
            return;
        }
        const schedule::Options options = schedule::getOptions(mdlProgCode::MasterConn, eventnum);
        // The layout changes only when the ring count differs from the one on screen; a count
        // other than 1 or 2 leaves the layout as it is.
        if (options.numRings == 1 && twoRings())
            SetSingleRingLayout();
        else if (options.numRings == 2 && !twoRings())
            SetDoubleRingLayout();
        // The grids are emptied before loading, so races of the previously shown event don't stay.
        emptyGrids();
        const schedule::Loaded loaded = schedule::loadSchedule(mdlProgCode::MasterConn, eventnum, twoRings());
        for (const schedule::Race& race : loaded.ring1)
            schedule::appendRace(flgRS->grid(), race);
        for (const schedule::Race& race : loaded.ring2)
            schedule::appendRace(flgRS2->grid(), race);
        // Races that did load stay shown; the orphans are named together in one message, joined
        // with commas.
        if (!loaded.orphans.isEmpty())
            formhelpers::tellError(QString(sm::OrphanRaces).arg(loaded.orphans.join(QString(", "))));
    });
}

void frmRS::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", Reporter::Critical, [&] {
        // The list is refilled with the current text passed along; if the combo comes back empty,
        // the grids are cleared so they show no event.
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, cboEventNum->Text());
        if (cboEventNum->Text().isEmpty())
            emptyGrids();
        chkShowAll->setToolTip(
            QString(chkShowAll->isChecked() ? "Click to hide past events." : "Click to show past events."));
    });
}

// ---- Building, renumbering and saving ---------------------------------------------------

void frmRS::cmdCreateRS_Click() {
    handlers::runHandler(this, "cmdCreateRS_Click", Reporter::Critical, [&] {
        // The busy pointer is released before every message, so the pointer isn't busy while the
        // organiser reads it.
        mdlProgCode::BusyPointer busy(this);
        // An event deleted in another window since the list was filled counts as none chosen.
        if (!mdlProgCode::EventStillThere(eventNumber())) {
            busy.release();
            formhelpers::tellError(QString(sm::MustSelectEvent));
            return;
        }
        const QString eventnum = eventNumber();
        // The rings are read afresh: a ring changed since the event was chosen gets its grid.
        const schedule::Options options = schedule::getOptions(mdlProgCode::MasterConn, eventnum);
        if (options.numRings == 1 && twoRings())
            SetSingleRingLayout();
        else if (options.numRings == 2 && !twoRings())
            SetDoubleRingLayout();
        // createSchedule works on the grids themselves through rings(), so the new schedule
        // appears in them as it is built.
        const schedule::Generation g =
            schedule::createSchedule(mdlProgCode::MasterConn, eventnum, rings(), *split_);
        busy.release();
        // Refused templates stop here, with the refusals one per line. A built schedule with no
        // races and divisions without races each get their own message, so both can appear.
        if (!g.built) {
            formhelpers::tellError(QString(sm::TemplateRefused).arg(g.refused.join(u'\n')));
            return;
        }
        if (g.races == 0)
            formhelpers::tellError(QString(sm::NothingToRenumber));
        if (!g.noRaces.isEmpty())
            formhelpers::tellError(QString(sm::DivisionsWithoutRaces).arg(g.noRaces.join(QString(", "))));
    });
}

void frmRS::cmdReNum_Click() {
    handlers::runHandler(this, "cmdReNum_Click", Reporter::Critical, [&] {
        mdlProgCode::BusyPointer busy(this);
        // renumber works only on the grids, so only an empty choice is checked, not whether the
        // event is still in the database.
        if (cboEventNum->Text().isEmpty()) {
            busy.release();
            formhelpers::tellError(QString(sm::MustSelectEvent));
            return;
        }
        if (!schedule::renumber(rings())) {
            busy.release();
            formhelpers::tellError(QString(sm::NothingToRenumber));
        }
    });
}

void frmRS::cmdSave_Click() {
    handlers::runHandler(this, "cmdSave_Click", Reporter::Critical, [&] {
        mdlProgCode::BusyPointer busy(this);
        // An event deleted in another window since the list was filled counts as none chosen.
        if (!mdlProgCode::EventStillThere(eventNumber())) {
            busy.release();
            formhelpers::tellError(QString(sm::MustSelectEvent));
            return;
        }
        // The event number is read again after the check; nothing between the check and the save
        // changes the combo.
        const bool saved = schedule::saveSchedule(mdlProgCode::MasterConn, eventNumber(), rings());
        busy.release();
        if (saved)
            formhelpers::tellInfo(QString(sm::Saved));
        else
            formhelpers::tellError(QString(sm::NothingToSave));
    });
}

// ---- Moving races and the active grid -----------------------------------------------------

void frmRS::move(bool up) {
    // With two rings a grid is chosen only when exactly one flag is set; after a layout change has
    // cleared both, a race must be clicked first.
    FlexGrid* grid = nullptr;
    if (!twoRings())
        grid = flgRS;
    else if (rsActive_ && !rs2Active_)
        grid = flgRS;
    else if (rs2Active_ && !rsActive_)
        grid = flgRS2;
    if (grid)
        mdlProgCode::MoveRow(*grid, up);
}

void frmRS::cmdUp_Click() {
    handlers::runHandler(this, "cmdUp_Click", Reporter::Minor, [&] { move(true); });
}

void frmRS::cmdDown_Click() {
    handlers::runHandler(this, "cmdDown_Click", Reporter::Minor, [&] { move(false); });
}

void frmRS::activate(bool second) {
    cmdUp->setEnabled(true);
    cmdDown->setEnabled(true);
    rsActive_ = !second;
    rs2Active_ = second;
    FlexGrid* active = second ? flgRS2 : flgRS;
    FlexGrid* other = second ? flgRS : flgRS2;
    // HighLightAlways keeps the active grid's selection visible when the focus goes to a move
    // button.
    active->setHighLight(FlexGrid::HighLightAlways);
    if (twoRings()) {
        imgRS->setVisible(!second);
        imgRS2->setVisible(second);
        // With two rings, the other grid's selection dims to the inactive Mid colour, the active
        // one takes Highlight, and the arrow between the grids points to the active ring.
        other->setBackColorSel(QApplication::palette().color(QPalette::Inactive, QPalette::Mid));
        active->setBackColorSel(QApplication::palette().color(QPalette::Highlight));
    }
}

void frmRS::flgRS_Click() {
    activate(false);
}
void frmRS::flgRS2_Click() {
    activate(true);
}

void frmRS::selChange(FlexGrid* grid, int endCol) {
    FlexGridModel& g = grid->grid();
    // The selection is trimmed only when it spans rows other than the current one. For example,
    // with Row 3 and RowSel 5, select makes row 5 alone the selection, from Col to endCol. The
    // flag stops that select from running this again through SelChange, and the guard restores the
    // flag even if select throws.
    if (g.RowSel() == g.Row() || !selChangeEnabled_)
        return;
    selChangeEnabled_ = false;
    const auto restore = qScopeGuard([this] { selChangeEnabled_ = true; });
    g.select(g.RowSel(), g.Col(), g.RowSel(), endCol);
}

void frmRS::flgRS_SelChange() {
    // The selection in flgRS reaches column 4, and in flgRS2 (below) column 6.
    handlers::runHandler(this, "flgRS_SelChange", Reporter::Critical, [&] { selChange(flgRS, 4); });
}

void frmRS::flgRS2_SelChange() {
    handlers::runHandler(this, "flgRS2_SelChange", Reporter::Critical, [&] { selChange(flgRS2, 6); });
}
