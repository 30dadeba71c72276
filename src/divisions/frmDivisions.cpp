/*
 * Runs the Divisions Setup window: the user picks an event, sets the division count per class and
 * the number of rings, chooses a format for each division, and places the grid's teams into
 * divisions. Column 0 of the flgDiv grid holds each team's code. divFormats_ holds one format row
 * per division, keyed by code. hidden_ holds rows of other classes taken out of the grid while a
 * division is chosen. Choosing an event loads counts, which fire countChanged and PopDivcbo.
 * Choosing a division runs ShowClass, then HideClass, then PopFormats. Save gathers everything
 * into a SaveInput for planSave and applySave. The flags Loading, SettingFormats, ReselectCount
 * and SelChangeArmed keep the handlers from acting on changes the code itself makes.
 */
#include "divisions/frmDivisions.h"

#include "core/FormHelpers.h"
#include "core/GridRoutines.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/Readiness.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/ListKeys.h"
#include "platform/widgets/MaskedBox.h"
#include "platform/widgets/MouseWheel.h"
#include "platform/widgets/PushCheckBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>
#include <cmath>

using divisions::Counts;
using divisions::FormatRow;
using divisions::TeamRow;
namespace dm = msg::divisions;

namespace {

// Used both as the window's registry name and as the form name in error context.
const QString FormName = QStringLiteral("frmDivisions");
// The grid columns are code, seed, name and team number, in TeamRow's field order.
constexpr int TeamColumns = 4;

using handlers::Reporter;

// A re-entry flag of the window, raised for a scope and lowered when it ends, also on a failure.
struct FlagRaised {
    // The destructor sets the flag to false, not to its earlier value, so two of these must not be
    // nested on the same flag.
    bool& flag;
    explicit FlagRaised(bool& f) : flag(f) { flag = true; }
    ~FlagRaised() { flag = false; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;
};
using handlers::runGuarded;

// A box's text is a number (what the count checks call numeric).
bool isNumber(const QString& text) {
    // The boxes accept digits only, so in practice this is false only for an empty box.
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

MaskedBox* numberBox(QWidget* parent, const char* name, int maxLength, const QString& pattern,
                     const char* start) {
    // QRegularExpressionValidator must match the whole input. "[0-9]{0,2}" accepts "" to "99", and
    // "[12]?" accepts "", "1" and "2". The validator is parented to the box, so the box owns it.
    auto* box = new MaskedBox(parent);
    box->setObjectName(QString(name));
    box->setMaxLength(maxLength);
    // Digits only, typed or pasted: a sign or a point would make a count the lists cannot show.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setText(QString(start));
    return box;
}

} // namespace

// ---- The up-down buttons ----------------------------------------------------------------

namespace divisions {

// The enabled state follows the buddy box through the event filter below.
UpDown::UpDown(QWidget* parent, const QString& name, MaskedBox* buddy, int min, int max)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max) {
    setObjectName(name);
    up_ = new QToolButton(this);
    up_->setObjectName(name + QStringLiteral("_Up"));
    up_->setArrowType(Qt::UpArrow);
    up_->setAccessibleName(buddy->accessibleName() + QStringLiteral(" up"));
    down_ = new QToolButton(this);
    down_->setObjectName(name + QStringLiteral("_Down"));
    down_->setArrowType(Qt::DownArrow);
    down_->setAccessibleName(buddy->accessibleName() + QStringLiteral(" down"));
    // The signal is emitted before the step. Listeners such as the rings rearm in connectHandlers
    // therefore run before the buddy's text changes and its textChanged handler runs.
    connect(up_, &QToolButton::clicked, this, [this] {
        emit UpClick();
        step(1);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        emit DownClick();
        step(-1);
    });
    setEnabled(buddy->isEnabled());
    buddy->installEventFilter(this);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::EnabledChange)
        setEnabled(buddy_->isEnabled());
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*) {
    // An odd height gives the extra pixel to the down button: height 21 gives 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

void UpDown::step(int by) {
    if (!buddy_->isEnabled())
        return;
    // An empty box reads 0, so Up on an empty count box gives "1". On the rings box (min 1), Down
    // from "" clamps to 1. At a limit the text does not change, so the box's change handler does
    // not run.
    const int value = std::clamp(wholeValue(buddy_->text()) + by, min_, max_);
    buddy_->setText(QString::number(value));
}

} // namespace divisions

// ---- Building the window ------------------------------------------------------------------

frmDivisions::frmDivisions() : DataForm(FormName, QString(dm::FormCaption)) {
    // Controls are built, with their starting texts and checks, before any handler is connected,
    // so none of those settings runs a handler.
    buildControls();
    connectHandlers();
}

void frmDivisions::buildControls() {
    Frame->setTitle(QString(dm::FormCaption));
    setFrameSizeTwips(9960, 8400);

    cboEventNum = new ListCombo(Frame);
    cboEventNum->setObjectName(QString("cboEventNum"));
    cboEventNum->setSorted(true);
    cboEventNum->setToolTip(QString("Click to select an event number from the drop down list."));
    Label6 = formhelpers::caption(Frame, "Label6", "Event Number:", cboEventNum);
    chkShowAll = new PushCheckBox(QString("Show All Events"), Frame);
    chkShowAll->setObjectName(QString("chkShowAll"));
    chkShowAll->setToolTip(QString(dm::ShowPastTip));
    placeTwips(Label6, 240, 400, 1400, 300);
    placeTwips(cboEventNum, 1700, 360, 3800, 345);
    placeTwips(chkShowAll, 5700, 345, 1900, 375);

    // The groups are built top to bottom: counts, formats, then teams.
    buildCounts();
    buildFormats();
    buildTeams();

    Frame6 = new QGroupBox(Frame);
    Frame6->setObjectName(QString("Frame6"));
    cmdSave = formhelpers::button(Frame6, "cmdSave", "&Save",
                                  "Click to save all division and format information to the database.  (Only "
                                  "after all information has be entered above)");
    placeTwips(Frame6, 240, 7560, 9480, 720);
    placeTwips(cmdSave, 4040, 180, 1400, 420);
}

void frmDivisions::buildCounts() {
    Frame1 = new QGroupBox(QString("Number of Divisions"), Frame);
    Frame1->setObjectName(QString("Frame1"));
    placeTwips(Frame1, 240, 840, 3000, 2760);

    struct CountRow {
        MaskedBox** box;
        divisions::UpDown** upDown;
        QLabel** label;
        const char* boxName;
        const char* upDownName;
        const char* labelName;
        const char* caption;
    };
    // One entry per class, in class-code order 0 to 3. Each count box takes two digits, and its
    // up-down runs from 0 to MaxDivisions.
    const CountRow rows[] = {
        {&mskNumRegDiv, &UpDown2, &Label4, "mskNumRegDiv", "UpDown2", "Label4", "&Regular:"},
        {&mskNumMultiDiv, &UpDown3, &Label5, "mskNumMultiDiv", "UpDown3", "Label5", "&Multibreed:"},
        {&mskNumOpenDiv, &UpDown4, &Label9, "mskNumOpenDiv", "UpDown4", "Label9", "&Open:"},
        {&mskNumVetsDiv, &UpDown5, &Label10, "mskNumVetsDiv", "UpDown5", "Label10", "&Veterans:"},
    };
    int top = 360;
    for (const CountRow& r : rows) {
        *r.box = numberBox(Frame1, r.boxName, 2, QString("[0-9]{0,2}"), "0");
        *r.label = formhelpers::caption(Frame1, r.labelName, r.caption, *r.box);
        *r.upDown = new divisions::UpDown(Frame1, QString(r.upDownName), *r.box, 0, divisions::MaxDivisions);
        placeTwips(*r.label, 150, top + 30, 1560, 300);
        placeTwips(*r.box, 1740, top, 560, 315);
        placeTwips(*r.upDown, 2310, top, 255, 315);
        top += 480;
    }
    // The rings box takes only "1" or "2", and its up-down is limited to 1..2.
    mskNumRings = numberBox(Frame1, "mskNumRings", 1, QString("[12]?"), "1");
    Label8 = formhelpers::caption(Frame1, "Label8", "N&umber of Rings:", mskNumRings);
    UpDown1 = new divisions::UpDown(Frame1, QString("UpDown1"), mskNumRings, 1, 2);
    placeTwips(Label8, 150, top + 150, 1560, 300);
    placeTwips(mskNumRings, 1740, top + 120, 560, 315);
    placeTwips(UpDown1, 2310, top + 120, 255, 315);
}

void frmDivisions::buildFormats() {
    Frame2 = new QGroupBox(QString("Division Information"), Frame);
    Frame2->setObjectName(QString("Frame2"));
    placeTwips(Frame2, 3420, 840, 6300, 2760);

    const QString listTip =
        QString("Click to pick a division from the drop down list.  Note: This list is populated "
                "based on the number of divisions you type in on the left.");
    cboPopDiv = new ListCombo(Frame2);
    cboPopDiv->setObjectName(QString("cboPopDiv"));
    cboPopDiv->setToolTip(listTip);
    cboPopDiv->setAccessibleName(QString("Division"));
    // Choosing the chosen division again shows its teams again, after a count change emptied them.
    cboPopDiv->setRepeatClicks(true);
    cboRings = new ListCombo(Frame2);
    cboRings->setObjectName(QString("cboRings"));
    cboRings->setToolTip(listTip);
    cboRings->setAccessibleName(QString("Ring"));
    placeTwips(cboPopDiv, 150, 360, 3300, 345);
    placeTwips(cboRings, 3600, 360, 2500, 345);

    Frame4 = new QGroupBox(QString("Format"), Frame2);
    Frame4->setObjectName(QString("Frame4"));
    placeTwips(Frame4, 150, 840, 6000, 1800);

    const char* checkCaptions[] = {"Round Robin", "Elimination", "Seed by RR"};
    const char* checkTips[] = {
        "Check this box if you want this division to be a round robin format.",
        "Check this box if you would like this division to have an elimination.",
        "Check this box if you want your elimination to be seeded by the round robin."};
    // The checks 0, 1 and 2 are Round Robin, Elimination and Seed by RR. chkFormat_Click stores
    // them in format columns 1 to 3.
    for (int i = 0; i < 3; ++i) {
        chkFormat[i] = new QCheckBox(QString(checkCaptions[i]), Frame4);
        chkFormat[i]->setObjectName(QString("chkFormat%1").arg(i));
        chkFormat[i]->setToolTip(QString(checkTips[i]));
    }
    placeTwips(chkFormat[0], 150, 300, 1900, 300);
    placeTwips(chkFormat[1], 3000, 300, 1900, 300);
    placeTwips(chkFormat[2], 3000, 1380, 1900, 300);

    const char* rrCaptions[] = {"Single", "Double", "Triple", "Quad"};
    const char* rrTips[] = {
        "Click here if you want a single round robin.", "Click here if you want a double round robin.",
        "Click here if you want a triple round robin.", "Click here if you want a quadruple round robin."};
    rrGroup_ = new QButtonGroup(this);
    // Button ids 0 to 3 are stored as rrnum in format column 4, and PopFormats checks the button
    // at that index.
    for (int i = 0; i < 4; ++i) {
        optRR[i] = new QRadioButton(QString(rrCaptions[i]), Frame4);
        optRR[i]->setObjectName(QString("optRR%1").arg(i));
        optRR[i]->setToolTip(QString(rrTips[i]));
        rrGroup_->addButton(optRR[i], i);
        placeTwips(optRR[i], 400, 620 + i * 270, 1500, 270);
    }
    const char* elimTips[] = {"Click here if you want a single elimination.",
                              "Click here if you want a double elimination."};
    elimGroup_ = new QButtonGroup(this);
    // The elimination buttons reuse the first two round-robin captions, Single and Double. Ids 0
    // and 1 are stored as elimnum in format column 5.
    for (int i = 0; i < 2; ++i) {
        optElim[i] = new QRadioButton(QString(rrCaptions[i]), Frame4);
        optElim[i]->setObjectName(QString("optElim%1").arg(i));
        optElim[i]->setToolTip(QString(elimTips[i]));
        elimGroup_->addButton(optElim[i], i);
        placeTwips(optElim[i], 3250, 620 + i * 270, 1500, 270);
    }
    // These defaults are set before connectHandlers, so they store nothing in divFormats_.
    optRR[0]->setChecked(true);
    optElim[0]->setChecked(true);
    // Two spare option buttons stand outside the frame's visible part.
    Option4 = new QRadioButton(Frame4);
    // Option4 and Option5 belong to neither button group.
    Option4->setObjectName(QString("Option4"));
    Option5 = new QRadioButton(Frame4);
    Option5->setObjectName(QString("Option5"));
    Option4->hide();
    Option5->hide();
}

void frmDivisions::buildTeams() {
    Frame3 = new QGroupBox(Frame);
    Frame3->setObjectName(QString("Frame3"));
    placeTwips(Frame3, 240, 3720, 5460, 3720);
    flgDiv = new FlexGrid(Frame3);
    flgDiv->setObjectName(QString("flgDiv"));
    flgDiv->setToolTip(QString("Click on a team to select that team."));
    FlexGridModel& g = flgDiv->grid();
    // The grid has no fixed rows and starts with one row, which gridIsBlank reads as "no teams"
    // while every cell is empty.
    g.setCols(TeamColumns);
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(1);
    Label3 = formhelpers::caption(Frame3, "Label3", "Division", flgDiv);
    Label1 = formhelpers::caption(Frame3, "Label1", "Seed");
    Label2 = formhelpers::caption(Frame3, "Label2", "Team Name");
    placeTwips(Label3, 120, 240, 820, 260);
    placeTwips(Label1, 940, 240, 840, 260);
    placeTwips(Label2, 1780, 240, 2640, 260);
    placeTwips(flgDiv, 120, 520, 5220, 3080);

    Frame5 = new QGroupBox(Frame);
    Frame5->setObjectName(QString("Frame5"));
    placeTwips(Frame5, 5820, 3720, 3900, 3720);
    // Each list item carries the team number in Qt::UserRole. This lets CheckDupTeam and Remove
    // match teams by number rather than by name.
    lstAddedTeams = new QListWidget(Frame5);
    lstAddedTeams->setObjectName(QString("lstAddedTeams"));
    lstAddedTeams->setToolTip(
        QString("This box contains a list of team in the selected division.  Click to select a team."));
    Label7 = formhelpers::caption(Frame5, "Label7", "Teams &In Division", lstAddedTeams);
    listkeys::downChoosesTheFirstRow(*lstAddedTeams);
    cmdAdd = formhelpers::button(Frame5, "cmdAdd", "&Add >>",
                                 "Click to add the selected team to the selected division.");
    Command1 = formhelpers::button(Frame5, "Command1", "<< R&emove",
                                   "Click to remove the selected team from the selected division.");
    placeTwips(cmdAdd, 120, 900, 1200, 420);
    placeTwips(Command1, 120, 1440, 1200, 420);
    placeTwips(Label7, 1440, 240, 2340, 260);
    placeTwips(lstAddedTeams, 1440, 520, 2340, 3080);
}

void frmDivisions::connectHandlers() {
    connect(cboEventNum, &ListCombo::clicked, this, &frmDivisions::cboEventNum_Click);
    connect(chkShowAll, &QCheckBox::toggled, this, &frmDivisions::chkShowAll_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDivisions::cmdSave_Click);
    connect(cboPopDiv, &ListCombo::clicked, this, &frmDivisions::cboPopDiv_Click);
    connect(cboRings, &ListCombo::clicked, this, &frmDivisions::cboRings_Click);
    // A check box toggled by code also runs chkFormat_Click. formatClick ignores it while
    // SettingFormats is raised.
    for (int i = 0; i < 3; ++i)
        connect(chkFormat[i], &QCheckBox::toggled, this, [this, i] { chkFormat_Click(i); });
    // An option group's click is the newly chosen button's alone.
    connect(rrGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optRR_Click(id);
    });
    connect(elimGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optElim_Click(id);
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmDivisions::cmdAdd_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDivisions::Command1_Click);
    // Qt calls slots in connection order, so sortCol_ records the clicked column before
    // flgDiv_SelChange widens the selection. Keyboard moves leave the sort column as it was.
    connect(&flgDiv->grid(), &FlexGridModel::SelChange, this, [this] {
        if (!flgDiv->keyMoving())
            sortCol_ = flgDiv->grid().Col();
    });
    connect(&flgDiv->grid(), &FlexGridModel::SelChange, this, &frmDivisions::flgDiv_SelChange);

    for (int k = 0; k < divisions::ClassCount; ++k)
        connect(countBox(k), &QLineEdit::textChanged, this, [this, k] { countChanged(k); });
    connect(mskNumRings, &QLineEdit::textChanged, this, &frmDivisions::mskNumRings_Change);
    // Only the rings up-down rearms. It moves focus to the rings box and sets ReselectCount, so
    // mskNumRings_Change selects the box's text again after the step.
    const auto rearm = [this] {
        mskNumRings->setFocus();
        ReselectCount = true;
    };
    connect(UpDown1, &divisions::UpDown::UpClick, this, rearm);
    connect(UpDown1, &divisions::UpDown::DownClick, this, rearm);

    // Arrow and delete key handling is installed on the regular, multibreed and rings boxes only.
    for (QWidget* box : {static_cast<QWidget*>(mskNumRegDiv), static_cast<QWidget*>(mskNumMultiDiv),
                         static_cast<QWidget*>(mskNumRings)})
        box->installEventFilter(this);
    Label6->installEventFilter(this);
    offerRefreshList(Label6, QString("event"));

    // Where the pointer last moved decides what the wheel scrolls.
    flgDiv->viewport()->setMouseTracking(true);
    flgDiv->viewport()->installEventFilter(this);
    QList<QWidget*> away{this,         Picture1,       Frame,       Frame2,  Frame3,     Frame4,
                         Frame5,       Frame6,         Label1,      Label2,  Label3,     Label4,
                         Label5,       Label6,         Label7,      Label8,  chkShowAll, Option4,
                         Option5,      cmdAdd,         Command1,    cmdSave, cmdZero,    lstAddedTeams,
                         mskNumRegDiv, mskNumMultiDiv, mskNumRings, UpDown1, UpDown2,    UpDown3};
    for (QWidget* w : chkFormat)
        away << w;
    for (QWidget* w : optRR)
        away << w;
    for (QWidget* w : optElim)
        away << w;
    // Null entries in the list are skipped. Each marked widget clears mouseOverGrid_ when the
    // pointer moves over it, through eventFilter.
    for (QWidget* w : away) {
        if (!w)
            continue;
        w->setMouseTracking(true);
        w->setProperty("hsPointerAway", true);
        if (w != this)
            w->installEventFilter(this);
    }
    lstAddedTeams->viewport()->setMouseTracking(true);
    lstAddedTeams->viewport()->setProperty("hsPointerAway", true);
    lstAddedTeams->viewport()->installEventFilter(this);
}

MaskedBox* frmDivisions::countBox(int classCode) const {
    switch (classCode) {
    case 0:
        return mskNumRegDiv;
    case 1:
        return mskNumMultiDiv;
    case 2:
        return mskNumOpenDiv;
    case 3:
        return mskNumVetsDiv;
    default:
        // Class codes come from loops over 0..ClassCount-1, so this branch is reached only by a
        // bad argument.
        throw AppError(9, QString("Subscript out of range"));
    }
}

bool frmDivisions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Returning true swallows the arrow keys, so the box never sees them itself.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == mskNumRegDiv && countKeyDown(mskNumRegDiv, 0, key))
            return true;
        if (watched == mskNumMultiDiv && countKeyDown(mskNumMultiDiv, 1, key))
            return true;
        if (watched == mskNumRings && ringsKeyDown(key))
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are ignored, so an empty box is refilled once, when the key is let
        // go.
        if (k->isAutoRepeat())
            break;
        if (watched == mskNumRegDiv || watched == mskNumMultiDiv)
            countKeyUp(static_cast<MaskedBox*>(watched), k->key());
        else if (watched == mskNumRings)
            ringsKeyUp(k->key());
        break;
    }
    case QEvent::MouseMove:
        // The grid viewport sets the flag, and any widget marked hsPointerAway clears it.
        // MouseWheel reads it.
        if (watched == flgDiv->viewport())
            mouseOverGrid_ = true;
        else if (watched->property("hsPointerAway").toBool())
            mouseOverGrid_ = false;
        break;
    case QEvent::MouseButtonPress:
        if (watched == Label6)
            mdlProgCode::setErrContext(QString("Label6_MouseDown"), FormName);
        break;
    default:
        break;
    }
    // Events that are not swallowed always go on to the base form's filter.
    return DataForm::eventFilter(watched, event);
}

// ---- Window life --------------------------------------------------------------------------

void frmDivisions::Form_Load() {
    handlers::runHandler(this, "Form_Load", Reporter::Critical, [&] {
        // Armed before the first programmatic selection, so flgDiv_SelChange widens it.
        SelChangeArmed = true;
        mdlProgCode::FormatDivFlexGrid(*flgDiv);
        // The sort keys run from the current column: the division code until the user clicks.
        flgDiv->grid().select(0, 0, 0, 2);
        // The event list is refilled, keeping whatever text the combo already shows.
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, cboEventNum->Text());
        // Two free rows are ready before any event is chosen.
        divFormats_ = divisions::emptyFormats(2);
        // With every check box unchecked, this disables the option buttons and Seed by RR.
        // PopRingCbo then offers Ring 1 only, disabled, from the box's starting "1".
        EnableOptions();
        PopRingCbo();
    });
}

void frmDivisions::MouseWheel(int Rotation) {
    try {
        // mouseOverGrid_ tells whether the pointer last moved over the grid or elsewhere.
        if (mouseOverGrid_)
            mdlMouseWheel::WheelScrollGrid(Rotation, flgDiv);
        else
            DataForm::MouseWheel(Rotation);
    } catch (const AppError&) {
        // The wheel is a convenience: a turn that fails scrolls nothing.
    }
}

void frmDivisions::refreshList(const QString& context) {
    // "event" is the only context, as offered on Label6 in connectHandlers.
    if (context == QLatin1String("event"))
        mdlProgCode::RefreshEventList(cboEventNum, chkShowAll->isChecked(), cboEventNum->Text());
}

QString frmDivisions::eventNumber() const {
    // A combo entry carries more text after the dash. Only the part before it is the event number.
    return mdlProgCode::LeftOfDash(cboEventNum->Text());
}

// ---- Loading an event ---------------------------------------------------------------------

void frmDivisions::replaceText(MaskedBox* box, const QString& value) {
    mdlProgCode::SelectMe(box);
    // setText emits textChanged only when the text differs, so an equal value emits the signal by
    // hand. This way countChanged or mskNumRings_Change runs on every load.
    if (box->text() == value)
        box->textChanged(value); // the change handling runs as for any replacement
    else
        box->setText(value);
}

void frmDivisions::cboEventNum_Click() {
    handlers::runHandler(this, "cboEventNum_Click", Reporter::Critical, [&] {
        if (cboEventNum->Text().isEmpty())
            return;
        const QString eventnum = eventNumber();
        // An event deleted in another window since the list was filled: none chosen, and the
        // list no longer offers it.
        if (!mdlProgCode::EventStillThere(eventnum)) {
            formhelpers::tellError(QString(dm::MustSelectEvent));
            mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, QString());
            return;
        }
        // TournyOKForDiv shows its own message. The combo is then refilled with nothing chosen.
        if (!divisions::TournyOKForDiv(eventnum)) {
            mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, QString());
            return;
        }
        // The lists are cleared and the grid is read fresh before counts are set. hidden_ is
        // cleared too, so rows of the previous event cannot return through ShowClass.
        cboPopDiv->Clear();
        cboRings->Clear();
        PopTeamFlg();
        hidden_.clear();

        // While Loading is raised, countChanged neither rebuilds divFormats_ nor asks about
        // removed divisions. The table is built once below, from the saved rows.
        const FlagRaised raised(Loading);
        const divisions::EventSetup setup = divisions::readEventSetup(mdlProgCode::MasterConn, eventnum);
        // Stored counts are applied, and their divisions listed, even for a class the event does
        // not offer. Only the box's enabled state differs.
        for (int k = 0; k < divisions::ClassCount; ++k)
            replaceText(countBox(k), QString::number(setup.counts.divisions[k]));
        replaceText(mskNumRings, QString::number(setup.rings));
        mskNumMultiDiv->setEnabled(setup.offered[1]);
        mskNumRegDiv->setEnabled(setup.offered[0]);
        mskNumOpenDiv->setEnabled(setup.offered[2]);
        mskNumVetsDiv->setEnabled(setup.offered[3]);
        // Runs after every count box is set, so the spare row is sized from the loaded total.
        divFormats_ = divisions::loadedFormats(divisions::readDivisions(mdlProgCode::MasterConn, eventnum),
                                               counts().total());
    });
}

void frmDivisions::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", Reporter::Minor, [&] {
        // The current choice is kept while past events are shown or hidden.
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked() ? 1 : 0, cboEventNum->Text());
        chkShowAll->setToolTip(QString(chkShowAll->isChecked() ? dm::HidePastTip : dm::ShowPastTip));
    });
}

// ---- Division counts ----------------------------------------------------------------------

Counts frmDivisions::counts() const {
    Counts c;
    for (int k = 0; k < divisions::ClassCount; ++k)
        c.divisions[k] = std::clamp(divisions::wholeValue(countBox(k)->text()), 0, divisions::MaxDivisions);
    return c;
}

void frmDivisions::countChanged(int classCode) {
    static const char* const names[] = {"mskNumRegDiv_Change", "mskNumMultiDiv_Change",
                                        "mskNumOpenDiv_Change", "mskNumVetsDiv_Change"};
    handlers::runHandler(this, names[classCode], Reporter::Critical, [&] {
        MaskedBox* box = countBox(classCode);
        // The team list is emptied because the chosen division may no longer be listed once the
        // division list is rebuilt.
        lstAddedTeams->clear();
        // An emptied box leaves that class's entries in the division list as they were.
        if (isNumber(box->text()))
            PopDivcbo(classCode);
        // This copy lets removedDivisionCheck put the formats back when the user keeps the
        // divisions.
        const divisions::Formats before = divFormats_;
        if (!Loading)
            divFormats_ = divisions::rebuildFormats(divFormats_, counts());
        if (!cboEventNum->Text().isEmpty()) {
            ShowClass();
            sortGrid();
            if (!Loading)
                removedDivisionCheck(classCode, before);
        }
        // Set by keyboard or up-down steps, so the box's text is selected again once after the
        // change.
        if (ReselectCount) {
            mdlProgCode::SelectMe(box);
            ReselectCount = false;
        }
    });
}

void frmDivisions::PopDivcbo(int classCode) {
    static const char* const names[] = {"PopRegDivcbo", "PopMultiDivcbo", "PopOpenDivcbo", "PopVetsDivcbo"};
    runGuarded(names[classCode], Reporter::Critical, [&] {
        const QChar letter = divisions::classLetter(classCode);
        // Entries are long names whose first character is the class letter. The four class words
        // start with distinct letters, so only this class's entries go. The loop walks down so
        // removals keep the earlier indexes valid.
        for (int i = cboPopDiv->ListCount() - 1; i >= 0; --i)
            if (cboPopDiv->List(i).startsWith(letter))
                cboPopDiv->removeItem(i);
        const int n =
            std::clamp(divisions::wholeValue(countBox(classCode)->text()), 0, divisions::MaxDivisions);
        // Example: a multibreed count of "3" appends "Multibreed Division 1" to "Multibreed
        // Division 3".
        for (int d = 1; d <= n; ++d)
            cboPopDiv->AddItem(divisions::longDivisionName(classCode, d));
        // The format boxes are reset and then refilled for whatever division the combo now shows.
        ClearFormats();
        PopFormats();
    });
}

void frmDivisions::removedDivisionCheck(int classCode, const divisions::Formats& before) {
    MaskedBox* box = countBox(classCode);
    const QChar letter = divisions::classLetter(classCode);
    const int n = counts().divisions[classCode];
    QStringList codes;
    // Codes come from both the grid and hidden_, so teams of this class hidden while another class
    // was chosen still count.
    for (const TeamRow& r : gridRows())
        codes << r.code;
    for (const TeamRow& r : hidden_)
        codes << r.code;
    const int highest = divisions::highestDivision(codes, letter);
    if (highest <= n)
        return;
    if (dialogs::msgBox(QString(dm::RemovedDivisionQuestion), dialogs::Buttons::YesNo,
                        dialogs::Icon::Warning) == dialogs::Answer::Yes) {
        // Yes: every team in a division above the count, visible or hidden, becomes the bare class
        // letter, which means unplaced.
        FlexGridModel& g = flgDiv->grid();
        for (int r = 0; r < g.Rows(); ++r)
            g.setTextMatrix(r, 0, divisions::codeAfterCountFell(g.TextMatrix(r, 0), letter, n));
        for (TeamRow& r : hidden_)
            r.code = divisions::codeAfterCountFell(r.code, letter, n);
        sortGrid();
        return;
    }
    // No: the count goes back to the highest division that holds teams, and the divisions it
    // keeps keep their formats.
    divFormats_ = before;
    mdlProgCode::SelectMe(box);
    box->setText(QString::number(highest));
}

bool frmDivisions::countKeyDown(MaskedBox* box, int classCode, int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int count = divisions::wholeValue(box->text());
    const int next = key == Qt::Key_Up ? count + 1 : count - 1;
    // The key is swallowed even at the 0 and 99 limits, where nothing changes.
    if (next < 0 || next > divisions::MaxDivisions)
        return true;
    box->setText(QString::number(next));
    ReselectCount = true;
    countChanged(classCode);
    return true;
}

void frmDivisions::countKeyUp(MaskedBox* box, int key) {
    // Runs on release, after the key has emptied the box. An empty count is refilled with "0" and
    // selected.
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && box->text().isEmpty()) {
        box->setText(QString("0"));
        mdlProgCode::SelectMe(box);
    }
}

// ---- Rings and formats --------------------------------------------------------------------

void frmDivisions::mskNumRings_Change() {
    handlers::runHandler(this, "mskNumRings_Change", Reporter::Critical, [&] {
        // The ring list is rebuilt only for a numeric box. The formats are always shown again, so
        // the ring choice follows the new list.
        if (isNumber(mskNumRings->text()))
            PopRingCbo();
        PopFormats();
        if (ReselectCount) {
            mdlProgCode::SelectMe(mskNumRings);
            ReselectCount = false;
        }
    });
}

bool frmDivisions::ringsKeyDown(int key) {
    const int rings = divisions::wholeValue(mskNumRings->text());
    switch (key) {
    case Qt::Key_Up:
        // The key is swallowed whether or not the count moves, keeping the rings between 1 and 2.
        if (rings < 2) {
            mskNumRings->setText(QString::number(rings + 1));
            ReselectCount = true;
            mskNumRings_Change();
        }
        return true;
    case Qt::Key_Down:
        if (rings > 1) {
            mskNumRings->setText(QString::number(rings - 1));
            ReselectCount = true;
            mskNumRings_Change();
        }
        return true;
    case Qt::Key_Delete:
        // Runs on key press, before the box deletes anything. The key then goes on to the box.
        mskNumRings_Change();
        return false;
    default:
        return false;
    }
}

void frmDivisions::ringsKeyUp(int key) {
    // An emptied rings box becomes "1" again.
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && mskNumRings->text().isEmpty()) {
        mskNumRings->setText(QString("1"));
        mdlProgCode::SelectMe(mskNumRings);
    }
}

void frmDivisions::PopRingCbo() {
    runGuarded("PopRingCbo", Reporter::Critical, [&] {
        cboRings->Clear();
        cboRings->AddItem(QString(dm::SelectARing));
        // Example: "2" gives "<select a ring>", "Ring 1" and "Ring 2", enabled, showing the
        // placeholder. "1" shows "Ring 1", disabled. An empty box reads 0, so only the placeholder
        // is listed and the list stays enabled.
        const double rings = divisions::numericValue(mskNumRings->text());
        const int n = int(std::lround(rings));
        for (int i = 1; i <= n; ++i)
            cboRings->AddItem(QString(dm::RingEntry) + QString::number(i));
        if (rings != 1) {
            cboRings->setEnabled(true);
            cboRings->setListIndex(0);
        } else {
            cboRings->setListIndex(1);
            cboRings->setEnabled(false);
        }
    });
}

QString frmDivisions::GetSelDiv() const {
    // "Veterans Division 4" gives "V4". No choice gives "".
    return divisions::codeOfEntry(cboPopDiv->Text());
}

QString frmDivisions::GetSelRing() const {
    // "Ring 2" gives "2". The placeholder gives "", which divisionRecord saves as ring 1.
    QString digits;
    for (QChar c : cboRings->Text())
        if (mdlProgCode::isDigit(c))
            digits += c;
    return digits;
}

int frmDivisions::GetIndex() {
    // GetIndex may grow divFormats_ by one row. Callers write the code into the returned row so
    // the row is claimed.
    if (const std::optional<int> row = divisions::formatRowFor(divFormats_, GetSelDiv()))
        return *row;
    // Every listed division must have a row of its own; never lend it another division's.
    divFormats_.append(FormatRow{});
    return int(divFormats_.size()) - 1;
}

void frmDivisions::cboRings_Click() {
    handlers::runHandler(this, "cboRings_Click", Reporter::Critical, [&] {
        // Skipped while PopFormats sets the list by code, and when no division is chosen.
        if (SettingFormats || cboPopDiv->Text().isEmpty())
            return;
        FormatRow& row = divFormats_[GetIndex()];
        row[0] = GetSelDiv();
        row[6] = GetSelRing();
    });
}

void frmDivisions::cboPopDiv_Click() {
    handlers::runHandler(this, "cboPopDiv_Click", Reporter::Critical, [&] {
        if (cboPopDiv->Text().isEmpty())
            return;
        // ShowClass brings back the hidden rows of the chosen class, then HideClass moves rows of
        // every other known class out. The grid ends up showing only the chosen class and rows
        // with no known letter.
        ShowClass();
        HideClass();
        sortGrid();
        // The first row is selected across all four columns.
        flgDiv->grid().select(0, 0, 0, 3);
        PopListBox();
        ClearFormats();
        PopFormats();
        // With a single ring, the division's row is pinned to ring 1 even if the user never
        // touches the ring list.
        if (divisions::numericValue(mskNumRings->text()) == 1) {
            cboRings->setListIndex(1);
            cboRings->setEnabled(false);
            divFormats_[GetIndex()][6] = QString("1");
        }
        // Both GetIndex calls reach the same row. The ring write above leaves the row free, and
        // the first free row is also any row just appended. Writing the code claims the row even
        // with no format click.
        divFormats_[GetIndex()][0] = GetSelDiv();
    });
}

void frmDivisions::formatClick(const char* procedure, const std::function<void(FormatRow&)>& store) {
    handlers::runHandler(this, procedure, Reporter::Critical, [&] {
        // Programmatic changes to the boxes must not overwrite the stored row.
        if (SettingFormats)
            return;
        if (cboPopDiv->Text().isEmpty()) {
            formhelpers::tellError(QString(dm::MustSelectDivision));
            ClearFormats();
            return;
        }
        // Writing the code first makes the second GetIndex find this row by exact match.
        divFormats_[GetIndex()][0] = GetSelDiv();
        store(divFormats_[GetIndex()]);
    });
}

void frmDivisions::chkFormat_Click(int) {
    formatClick("chkFormat_Click", [&](FormatRow& row) {
        for (int j = 0; j < 3; ++j)
            row[j + 1] = chkFormat[j]->isChecked() ? QString("1") : QString("0");
        EnableOptions();
    });
}

void frmDivisions::optRR_Click(int) {
    formatClick("optRR_Click",
                [&](FormatRow& row) { row[4] = QString::number(std::max(rrGroup_->checkedId(), 0)); });
}

void frmDivisions::optElim_Click(int) {
    formatClick("optElim_Click",
                [&](FormatRow& row) { row[5] = QString::number(std::max(elimGroup_->checkedId(), 0)); });
}

void frmDivisions::EnableOptions() {
    runGuarded("EnableOptions", Reporter::Critical, [&] {
        const bool rr = chkFormat[0]->isChecked();
        const bool elim = chkFormat[1]->isChecked();
        // These rules match divisionRecord: the round-robin buttons reset to Single and are
        // disabled without Round Robin, the elimination buttons likewise without Elimination, and
        // Seed by RR needs both.
        if (!rr)
            optRR[0]->setChecked(true);
        for (QRadioButton* o : optRR)
            o->setEnabled(rr);
        if (!elim)
            optElim[0]->setChecked(true);
        for (QRadioButton* o : optElim)
            o->setEnabled(elim);
        if (!(rr && elim))
            chkFormat[2]->setChecked(false);
        chkFormat[2]->setEnabled(rr && elim);
    });
}

void frmDivisions::ClearFormats() {
    runGuarded("ClearFormats", Reporter::Critical, [&] {
        // Raised so that the resets below store nothing in divFormats_.
        const FlagRaised raised(SettingFormats);
        for (QCheckBox* c : chkFormat)
            c->setChecked(false);
        optRR[0]->setChecked(true);
        optElim[0]->setChecked(true);
        EnableOptions();
    });
}

void frmDivisions::PopFormats() {
    runGuarded("PopFormats", Reporter::Critical, [&] {
        const FlagRaised raised(SettingFormats);
        const QString code = GetSelDiv();
        bool shown = false;
        // Every row with the chosen code is applied, so with duplicate codes the last one wins.
        for (const FormatRow& row : divFormats_) {
            if (row[0] != code)
                continue;
            shown = true;
            for (int j = 0; j < 3; ++j)
                chkFormat[j]->setChecked(std::lround(divisions::numericValue(row[j + 1])) != 0);
            const int rr = divisions::wholeValue(row[4]);
            if (rr >= 0 && rr < 4)
                optRR[rr]->setChecked(true);
            const int elim = divisions::wholeValue(row[5]);
            if (elim >= 0 && elim < 2)
                optElim[elim]->setChecked(true);
            // The ring is shown only when there are two rings (placeholder plus two entries). A
            // ring outside the list shows Ring 1, so a padded row's "0" shows Ring 1.
            if (cboRings->ListCount() > 2) {
                const int ring = divisions::wholeValue(row[6]);
                cboRings->setListIndex(ring >= 1 && ring < cboRings->ListCount() ? ring : 1);
            }
        }
        // A division with no row yet is saved in ring 1: the list shows that, not the ring of
        // the division chosen before.
        if (!shown && cboRings->ListCount() > 2)
            cboRings->setListIndex(1);
        // Runs inside the raised flag, so any option it resets is not written back.
        EnableOptions();
    });
}

// ---- Teams --------------------------------------------------------------------------------

QVector<TeamRow> frmDivisions::gridRows() const {
    const FlexGridModel& g = flgDiv->grid();
    QVector<TeamRow> rows;
    for (int r = 0; r < g.Rows(); ++r)
        rows << TeamRow{g.TextMatrix(r, 0), g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 3)};
    return rows;
}

bool frmDivisions::gridIsBlank() const {
    const FlexGridModel& g = flgDiv->grid();
    // setGridRows always leaves at least one row, so one row with all four cells empty means no
    // teams.
    return g.Rows() == 1 && gridRows().front().isBlank();
}

void frmDivisions::setGridRows(const QVector<TeamRow>& rows) {
    FlexGridModel& g = flgDiv->grid();
    g.Clear();
    // An empty list still leaves a single blank row.
    g.setRows(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < int(rows.size()); ++r) {
        g.setTextMatrix(r, 0, rows[r].code);
        g.setTextMatrix(r, 1, rows[r].seed);
        g.setTextMatrix(r, 2, rows[r].name);
        g.setTextMatrix(r, 3, rows[r].teamnum);
    }
}

// Keyed from the column last clicked through the end of the selection.
void frmDivisions::sortGrid() {
    FlexGridModel& g = flgDiv->grid();
    // Example: after a click on the seed column, sortCol_ is 1 and the selection ends at column 2,
    // so the grid sorts by seed, then name. From the start it sorts by code, seed and name.
    g.sortColumns(FlexGridModel::SortGenericAscending, std::min(sortCol_, g.ColSel()),
                  std::max(sortCol_, g.ColSel()));
}

void frmDivisions::PopTeamFlg() {
    runGuarded("PopTeamFlg", Reporter::Critical, [&] {
        // Reloading replaces every placement not yet saved with what the database holds.
        setGridRows(divisions::readTeams(mdlProgCode::MasterConn, eventNumber()));
        sortGrid();
    });
}

void frmDivisions::HideClass() {
    runGuarded("HideClass", Reporter::Critical, [&] {
        const QString text = cboPopDiv->Text();
        if (text.isEmpty() || divisions::classOfLetter(text.front()) < 0)
            return;
        const QChar letter = text.front();
        const QVector<TeamRow> rows = gridRows();
        QVector<TeamRow> kept;
        bool hidAny = false;
        // From the bottom up, as rows leave the grid.
        for (int r = int(rows.size()) - 1; r >= 0; --r) {
            const TeamRow& row = rows[r];
            // Only rows of another known class move to hidden_. Rows with an empty code or an
            // unknown letter stay in the grid. Walking up and prepending keeps the kept rows in
            // order, while hidden_ receives its rows in reverse.
            if (!row.code.isEmpty() && row.code.front() != letter &&
                divisions::classOfLetter(row.code.front()) >= 0) {
                hidden_ << row;
                hidAny = true;
            } else {
                kept.prepend(row);
            }
        }
        if (!hidAny)
            return;
        setGridRows(kept);
        // Only the regular and multibreed classes get a message when no team of the chosen class
        // is left. Open and veterans stay silent.
        if (kept.isEmpty()) {
            if (letter == QLatin1Char('R'))
                formhelpers::tellError(QString(dm::NoRegularTeamsInGrid));
            else if (letter == QLatin1Char('M'))
                formhelpers::tellError(QString(dm::NoMultibreedTeamsInGrid));
        }
    });
}

void frmDivisions::ShowClass() {
    runGuarded("ShowClass", Reporter::Critical, [&] {
        const QString text = cboPopDiv->Text();
        // With no division chosen, every hidden row is restored.
        const bool all = text.isEmpty();
        const QChar letter = all ? QChar() : text.front();
        if (!all && divisions::classOfLetter(letter) < 0)
            return;
        // The blank placeholder row is dropped before restoring, so it does not stay as an empty
        // team. Restored rows go after the current rows, and callers sort afterwards.
        QVector<TeamRow> rows = gridIsBlank() ? QVector<TeamRow>{} : gridRows();
        QVector<TeamRow> still;
        bool restored = false;
        for (const TeamRow& row : hidden_) {
            if (all || (!row.code.isEmpty() && row.code.front() == letter)) {
                rows << row;
                restored = true;
            } else {
                still << row;
            }
        }
        hidden_ = still;
        if (restored)
            setGridRows(rows);
    });
}

void frmDivisions::PopListBox() {
    runGuarded("PopListBox", Reporter::Critical, [&] {
        lstAddedTeams->clear();
        const QString code = GetSelDiv();
        if (code.isEmpty())
            return;
        // Only the grid is scanned. After HideClass, every row of the chosen class is in the grid.
        for (const TeamRow& row : gridRows())
            if (row.code == code) {
                auto* item = new QListWidgetItem(row.name, lstAddedTeams);
                item->setData(Qt::UserRole, row.teamnum);
            }
    });
}

bool frmDivisions::CheckDupTeam() const {
    // Two clubs may enter teams of one name: the team number tells them apart.
    const FlexGridModel& g = flgDiv->grid();
    // The list holds only the chosen division's teams. A team placed in another division is
    // therefore no duplicate, and adding it moves it here.
    const QString teamnum = g.TextMatrix(g.Row(), 3);
    for (int i = 0; i < lstAddedTeams->count(); ++i)
        if (lstAddedTeams->item(i)->data(Qt::UserRole).toString() == teamnum)
            return true;
    return false;
}

void frmDivisions::flgDiv_SelChange() {
    if (!SelChangeArmed)
        return;
    // Disarmed while changing the selection, so the SelChange that select may raise does not run
    // this again.
    SelChangeArmed = false;
    FlexGridModel& g = flgDiv->grid();
    // The selection on the selected row is widened from the current column to the name column.
    // sortGrid reads that range as its sort keys.
    g.select(g.RowSel(), g.Col(), g.RowSel(), 2);
    SelChangeArmed = true;
}

void frmDivisions::cmdAdd_Click() {
    handlers::runHandler(this, "cmdAdd_Click", Reporter::Critical, [&] {
        // The checks run in order: no teams, no division chosen, then team already listed.
        if (gridIsBlank()) {
            formhelpers::tellError(QString(dm::NoTeamsToAdd));
            return;
        }
        const QString code = GetSelDiv();
        if (code.isEmpty()) {
            formhelpers::tellError(QString(dm::MustSelectDivision));
            cboPopDiv->setFocus();
            return;
        }
        if (CheckDupTeam()) {
            formhelpers::tellError(QString(dm::TeamAlreadyAdded));
            return;
        }
        FlexGridModel& g = flgDiv->grid();
        const int row = g.Row();
        auto* item = new QListWidgetItem(g.TextMatrix(row, 2), lstAddedTeams);
        item->setData(Qt::UserRole, g.TextMatrix(row, 3));
        g.setTextMatrix(row, 0, code);
        // Moving to the next row lets repeated Add clicks place consecutive teams. On the last row
        // the selection stays.
        if (row < g.Rows() - 1)
            g.select(row + 1, 0, row + 1, 2);
    });
}

void frmDivisions::Command1_Click() {
    handlers::runHandler(this, "Command1_Click", Reporter::Minor, [&] {
        QListWidgetItem* item = lstAddedTeams->currentItem();
        if (!item || !item->isSelected())
            return;
        const QString code = GetSelDiv();
        // The search is limited to rows carrying the chosen code, so only a team of this division
        // is matched.
        const int row = divisions::rowOfTeam(gridRows(), item->data(Qt::UserRole).toString(), code);
        if (code.isEmpty() || row < 0)
            return;
        // The bare class letter marks the team as unplaced again.
        flgDiv->grid().setTextMatrix(row, 0, code.left(1));
        delete lstAddedTeams->takeItem(lstAddedTeams->row(item));
    });
}

// ---- Saving -------------------------------------------------------------------------------

double frmDivisions::GetBO(const QString& code) const {
    QVector<TeamRow> rows = gridRows();
    // Hidden rows are included. breakoutTime still takes only the rows whose code matches exactly.
    rows += hidden_;
    return divisions::breakoutTime(code, rows);
}

bool frmDivisions::FormFilled() {
    bool filled = false;
    runGuarded("FormFilled", Reporter::Critical, [&] {
        // Only the regular and multibreed boxes are checked here. An empty open or veterans box
        // counts as 0 in counts().
        if (!formhelpers::allPresent(
                {
                    {cboEventNum->Text().isEmpty(), dm::MustSelectEvent.data(), cboEventNum},
                    {mskNumRegDiv->isEnabled() && !isNumber(mskNumRegDiv->text()),
                     dm::MustEnterRegularCount.data(), mskNumRegDiv},
                    {mskNumMultiDiv->isEnabled() && !isNumber(mskNumMultiDiv->text()),
                     dm::MustEnterMultibreedCount.data(), mskNumMultiDiv},
                },
                true))
            return;
        // A team left unplaced, or placed above its class's count, stops the save here with a
        // message naming it.
        if (const std::optional<QString> refusal = divisions::saveRefusal(gridRows(), counts())) {
            formhelpers::tellError(*refusal);
            return;
        }
        filled = true;
    });
    // filled stays false when the check stops early or fails.
    return filled;
}

void frmDivisions::cmdSave_Click() {
    // The write is one transaction: a failure leaves the saved rows whole and the window's
    // work in place, so it is reported and the organiser may save again.
    handlers::runHandler(this, "cmdSave_Click", Reporter::Minor, [&] {
        // Before validating, every division list and the ring list are rebuilt from the boxes.
        // ShowClass returns the hidden rows of the chosen class (all of them with no division
        // chosen) to the grid, because the grid is read from here on.
        lstAddedTeams->clear();
        for (int k = 0; k < divisions::ClassCount; ++k)
            PopDivcbo(k);
        PopRingCbo();
        ShowClass();
        sortGrid();
        if (!FormFilled())
            return;
        divisions::SaveInput in;
        in.eventnum = eventNumber();
        in.teams = gridRows();
        in.counts = counts();
        // planSave maps any ring count other than 2 to 1.
        in.rings = divisions::wholeValue(mskNumRings->text());
        // One code per listed entry, in list order. Each becomes one Divisions row.
        for (int i = 0; i < cboPopDiv->ListCount(); ++i)
            in.divisionCodes << divisions::codeOfEntry(cboPopDiv->List(i));
        in.formats = divFormats_;
        const auto plan = divisions::planSave(in);
        if (const QString* refusal = std::get_if<QString>(&plan)) {
            formhelpers::tellError(*refusal);
            return;
        }
        try {
            divisions::applySave(mdlProgCode::MasterConn, std::get<divisions::SavePlan>(plan));
        } catch (const AppError& e) {
            // A team or the event deleted in another window meanwhile: say which, save nothing.
            if (e.number() != ErrNo::BadRecordNumber)
                throw;
            formhelpers::tellError(e.description());
            return;
        }
        formhelpers::tellInfo(QString(dm::Saved));
    });
}
