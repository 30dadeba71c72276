/*
 * Builds the Create Time Sheets form and carries out its Create button. buildControls places every
 * control in twips on the DataForm's frame, and connectHandlers then wires their signals to the
 * slots. The EventPicker owns the event list and its show-all box, and it fills and refreshes
 * them. Create checks that the chosen event still exists and shows a notice. It then copies the
 * three option boxes into a RunOptions and starts the official run, the enhanced run, or both in
 * turn.
 */
#include "timesheets/frmCreateSheets.h"

#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "official/AutoSaveDialog.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/PushCheckBox.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/CreationRuns.h"
#include "timesheets/frmColorSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace msg = timesheets::msg;
using formhelpers::setArial;

namespace {

const QString FormName = QStringLiteral("frmCreateSheets");

// Gives a new control its object name, its Arial font (bold unless told otherwise) and its tip,
// the tip only when one is given; it returns the same pointer, so a control can be made and set up
// in one assignment.
template <typename W>
W* control(W* w, const char* name, QLatin1StringView tip, double points, bool bold = true) {
    w->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        w->setToolTip(tip);
    setArial(w, points, bold);
    return w;
}

// Makes a titled group box inside parent, in bold Arial at points.
QGroupBox* frame(QWidget* parent, const char* name, QLatin1StringView title, double points) {
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(QString::fromLatin1(name));
    setArial(f, points, true);
    return f;
}

} // namespace

frmCreateSheets::frmCreateSheets() : DataForm(FormName, msg::CreateCaption) {
    // The controls come first, because connectHandlers needs their pointers to be set.
    buildControls();
    connectHandlers();
}

void frmCreateSheets::buildControls() {
    Frame->setTitle(msg::SelectEventTitle);
    setArial(Frame, 12, true);
    setFrameSizeTwips(4935, 4695);
    offerRefreshList(Frame, QStringLiteral("event"), "Frame_MouseDown");

    // The picker makes the list and its show-all box inside Frame; the public fields only borrow
    // those two pointers, so the rest of the form can reach them directly.
    events_ = std::make_unique<EventPicker>(
        Frame, EventPicker::Texts{msg::EventTip, msg::ShowAllCaption, msg::ShowPastTip, msg::HidePastTip});
    cboEventNum = events_->list();
    chkShowAll = events_->showAll();
    cboEventNum->setAccessibleName(msg::SelectEventTitle);
    placeTwips(cboEventNum, 240, 480, 4455, 360);
    placeTwips(chkShowAll, 3240, 840, 1395, 255);

    Frame2 = frame(Frame, "Frame2", msg::SheetTypeTitle, 11.25);
    placeTwips(Frame2, 240, 1080, 4455, 1215);
    optSheetTypeO =
        control(new QRadioButton(msg::OfficialCaption, Frame2), "optSheetTypeO", msg::OfficialTip, 9.75);
    optSheetTypeE =
        control(new QRadioButton(msg::EnhancedCaption, Frame2), "optSheetTypeE", msg::EnhancedTip, 9.75);
    optBoth = control(new QRadioButton(msg::BothCaption, Frame2), "optBoth", msg::BothTip, 9.75);
    // The group keeps the three types exclusive, and Official starts checked, so one type is
    // always checked when Create runs.
    auto* types = new QButtonGroup(this);
    for (QRadioButton* o : {optSheetTypeO, optSheetTypeE, optBoth})
        types->addButton(o);
    optSheetTypeO->setChecked(true);
    placeTwips(optSheetTypeO, 360, 300, 3735, 255);
    placeTwips(optSheetTypeE, 360, 570, 3735, 255);
    placeTwips(optBoth, 360, 840, 3735, 255);

    Frame1 = frame(Frame, "Frame1", msg::OptionsTitle, 11.25);
    placeTwips(Frame1, 240, 2280, 4455, 1215);
    // This box says "no colour": checking it disables the Color Settings button through
    // chkColor_Click.
    chkColor = control(new QCheckBox(msg::NoColorCaption, Frame1), "chkColor", msg::NoColorTip, 9.75);
    cmdColorSettings = control(new QPushButton(msg::SettingsCaption, Frame1), "cmdColorSettings",
                               msg::ColorSettingsTip, 8.25);
    cmdColorSettings->setAccessibleName(QStringLiteral("Color Settings"));
    chkFreeze = control(new QCheckBox(msg::NoFreezeCaption, Frame1), "chkFreeze", msg::NoFreezeTip, 9.75);
    chkAutoSave = control(new QCheckBox(msg::AutoSaveCaption, Frame1), "chkAutoSave", msg::AutoSaveTip, 9.75);
    cmdSettimgs =
        control(new QPushButton(msg::SettingsCaption, Frame1), "cmdSettimgs", msg::AutoSaveSettingsTip, 8.25);
    cmdSettimgs->setAccessibleName(QStringLiteral("Auto Save Settings"));
    // It starts disabled to match the unchecked Auto Save box, because toggled fires only on a
    // change and so would not set this state at start.
    cmdSettimgs->setEnabled(false);
    placeTwips(chkColor, 360, 270, 3015, 255);
    placeTwips(cmdColorSettings, 3360, 270, 855, 255);
    placeTwips(chkFreeze, 360, 560, 3015, 255);
    placeTwips(chkAutoSave, 360, 840, 2535, 255);
    placeTwips(cmdSettimgs, 3360, 840, 855, 255);

    cmdCreateSheets = control(new QPushButton(msg::CreateButtonCaption, Frame), "cmdCreateSheets",
                              msg::CreateButtonTip, 9.75);
    placeTwips(cmdCreateSheets, 600, 3720, 3615, 735);
}

void frmCreateSheets::connectHandlers() {
    connect(chkShowAll, &QCheckBox::toggled, this, &frmCreateSheets::chkShowAll_Click);
    connect(chkAutoSave, &QCheckBox::toggled, this, &frmCreateSheets::chkAutoSave_Click);
    connect(chkColor, &QCheckBox::toggled, this, &frmCreateSheets::chkColor_Click);
    connect(cmdColorSettings, &QPushButton::clicked, this, &frmCreateSheets::cmdColorSettings_Click);
    connect(cmdSettimgs, &QPushButton::clicked, this, &frmCreateSheets::cmdSettimgs_Click);
    connect(cmdCreateSheets, &QPushButton::clicked, this, &frmCreateSheets::cmdCreateSheets_Click);
}

void frmCreateSheets::Form_Load() {
    // A failure in the load hook or in filling the list is reported as critical.
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [this] {
        mdlProgCode::FormLoadHook(this);
        events_->fill();
    });
}

void frmCreateSheets::refreshList(const QString& context) {
    // The refresh and its context go to the picker, which owns the list.
    events_->refreshList(context);
}

void frmCreateSheets::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", handlers::Reporter::Minor,
                         [this] { events_->showAllChanged(); });
}

void frmCreateSheets::chkAutoSave_Click() {
    cmdSettimgs->setEnabled(chkAutoSave->isChecked());
}

void frmCreateSheets::chkColor_Click() {
    cmdColorSettings->setEnabled(!chkColor->isChecked());
}

void frmCreateSheets::cmdColorSettings_Click() {
    // The dialog lives on the stack only while exec runs; it writes or throws away its own edits
    // before it returns.
    frmColorSettings dialog(this);
    dialogs::current().exec(dialog);
}

void frmCreateSheets::cmdSettimgs_Click() {
    official::showAutoSave(this);
}

void frmCreateSheets::cmdCreateSheets_Click() {
    handlers::runHandler(this, "cmdCreateSheets_Click", handlers::Reporter::Critical, [this] {
        // An event deleted in another window since the list was filled counts as none chosen.
        if (!mdlProgCode::EventStillThere(mdlProgCode::LeftOfDash(cboEventNum->Text()))) {
            // The form stays open for another choice.
            dialogs::msgBox(msg::MustSelectEvent, dialogs::Buttons::Ok, dialogs::Icon::Critical);
            return;
        }
        dialogs::msgBox(msg::CreateNotice, dialogs::Buttons::Ok, dialogs::Icon::None);
        timesheets::RunOptions options;
        // Only the part of the combo's text left of the dash goes to the run as the event number.
        options.eventNum = mdlProgCode::LeftOfDash(cboEventNum->Text());
        options.noColor = chkColor->isChecked();
        options.noFreeze = chkFreeze->isChecked();
        options.autoSave = chkAutoSave->isChecked();
        // The options are checked in this order; with one of the three always checked, exactly one
        // branch runs.
        if (optSheetTypeE->isChecked()) {
            timesheets::CreateEnhanced(options);
        } else if (optSheetTypeO->isChecked()) {
            timesheets::CreateOfficial(options);
        } else if (optBoth->isChecked()) {
            // Both: the official run goes first, with handOver set, and the enhanced run follows
            // only when the official run ends as Made, so a cancelled or failed official run
            // creates no enhanced sheets.
            options.handOver = true;
            if (timesheets::CreateOfficial(options) != timesheets::RunEnd::Made)
                return;
            options.handOver = false;
            // The enhanced run carries on the official run's job instead of starting a new one.
            options.continuesJob = true;
            timesheets::CreateEnhanced(options);
        }
    });
}
