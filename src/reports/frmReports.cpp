/*
 * Builds and runs the Reports window: an event picker, a ring list, six exclusive report options,
 * a Group By Team box and two buttons. Option clicks, event changes and the team box decide
 * whether the event and ring selectors are enabled. Generate reads the controls into a
 * GenerateChoice, re-checks the event, lets chooseBranch pick the report, runs any preparatory
 * service and shows the paginated pages in a preview window. Export writes the chosen event's
 * racing schedule to a workbook through ScheduleExportRules and mdlExcelCode. Each handler runs
 * through handlers with its own reporting severity.
 */
#include "reports/frmReports.h"

#include "core/BusyPointer.h"
#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/PrinterCode.h"
#include "core/ProgramTexts.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportWindow.h"
#include "platform/widgets/ListCombo.h"
#include "reports/ReportCommands.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportMessages.h"
#include "reports/ScheduleExportRules.h"
#include "timesheets/mdlExcelCode.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using formhelpers::setArial;
using mdlProgCode::MasterConn;
using reports::ReportOption;
namespace rmsg = msg::reports;

namespace {

const QString FormName = QStringLiteral("frmReports");

// A service that failed has been reported; the generation stops there.
struct Stopped {};

// The button is created with the frame as parent, so Qt deletes it with the frame.
QRadioButton* option(QWidget* parent, const char* name, const char* caption, QLatin1StringView tip) {
    auto* o = new QRadioButton(QString::fromLatin1(caption), parent);
    o->setObjectName(QString::fromLatin1(name));
    o->setToolTip(tip);
    setArial(o, 9.75, true);
    return o;
}

// Runs one of the window's services; a failure puts the pointers back, is critical under the
// service's own name and stops the generation.
void service(const char* procedure, mdlProgCode::BusyPointer& busy, const std::function<void()>& body) {
    // runGuarded returns false after the body failed; by then the failure has been reported and
    // the cleanup lambda has released the busy pointer. Throwing Stopped unwinds generate to
    // cmdGen_Click, so later steps never run: a failing CopyToTempTeams means no report is built.
    const bool done =
        handlers::runGuarded(procedure, handlers::Reporter::CriticalRead, body, [&busy] { busy.release(); });
    if (!done)
        throw Stopped{};
}

report::ReportWindow::Hooks previewHooks() {
    report::ReportWindow::Hooks hooks;
    // Each print job is set to letter paper before printing; returning true lets the job go on.
    hooks.preparePrinter = [](QPrinter& job) {
        PrinterCode::SetPrinterPaper(job, QString(), 2, PrinterCode::PaperLetter);
        return true;
    };
    // Errors raised inside the preview are reported as minor, under the procedure name the preview
    // passes and with the error's own number.
    hooks.reportError = [](const QString& procedure, const AppError& e) {
        handlers::report(handlers::Reporter::Minor, procedure, e.description(), e.number());
    };
    return hooks;
}

} // namespace

// Controls are built before handlers are connected, since connectHandlers reads the widget
// pointers that buildControls sets.
frmReports::frmReports() : DataForm(FormName, rmsg::Caption) {
    buildControls();
    connectHandlers();
}

void frmReports::buildControls() {
    Frame->setTitle(rmsg::FrameTitle);
    setArial(Frame, 12, true);
    setFrameSizeTwips(6495, 3855);

    // The picker is owned through events_; its list and show-all box are kept as plain pointers so
    // this window's handlers and placement can use them.
    events_ = std::make_unique<EventPicker>(Frame, EventPicker::Texts{rmsg::EventTip, rmsg::ShowAllCaption,
                                                                      rmsg::ShowPastTip, rmsg::HidePastTip});
    cboEventNum = events_->list();
    chkShowAll = events_->showAll();
    lblenum = formhelpers::caption(Frame, "lblenum", "&Event Number:", cboEventNum);
    lblenum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setArial(lblenum, 9.75, true);
    offerRefreshList(lblenum, QStringLiteral("event"), "lblenum_MouseDown");

    cboRings = new ListCombo(Frame);
    cboRings->setObjectName(QStringLiteral("cboRings"));
    cboRings->setSorted(true);
    setArial(cboRings, 9.75, true);
    Label2 = formhelpers::caption(Frame, "Label2", "R&ing:", cboRings);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setArial(Label2, 9.75, true);
    // The ring selector starts disabled; only EnableRingCbo(true) with more than one ring turns it
    // on.
    cboRings->setEnabled(false);
    Label2->setEnabled(false);

    optSeedList = option(Frame, "optSeedList", "&Seeding List", rmsg::SeedListTip);
    optDivs = option(Frame, "optDivs", "&Divisions and Formats", rmsg::DivsTip);
    optGenRS = option(Frame, "optGenRS", "&Racing Schedule", rmsg::GenRSTip);
    chkGroupTeam = new QCheckBox(QStringLiteral("Group &By Team"), Frame);
    chkGroupTeam->setObjectName(QStringLiteral("chkGroupTeam"));
    chkGroupTeam->setToolTip(rmsg::GroupTeamTip);
    setArial(chkGroupTeam, 8.25, false);
    optClubOwners = option(Frame, "optClubOwners", "&Club Owners", rmsg::ClubOwnersTip);
    optTimePost = option(Frame, "optTimePost", "Simple Time &Posting Sheets", rmsg::TimePostTip);
    optTimePostLabels =
        option(Frame, "optTimePostLabels", "Enhanced Time Posting &Labels", rmsg::TimePostLabelsTip);
    // A QButtonGroup is exclusive by default, so at most one option is checked; none is checked at
    // start, which chosenOption reports as None.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* o : {optSeedList, optDivs, optGenRS, optClubOwners, optTimePost, optTimePostLabels})
        group->addButton(o);
    Label1 = new QLabel(QStringLiteral("(Avery #08163 Standard)"), Frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    setArial(Label1, 6.75, false);

    cmdExportRS = new QPushButton(QStringLiteral("E&xport Racing Schedule to Excel"), Frame);
    cmdExportRS->setObjectName(QStringLiteral("cmdExportRS"));
    setArial(cmdExportRS, 9.75, true);
    cmdGen = formhelpers::button(Frame, "cmdGen", "&Generate Report", rmsg::GenTip.data());
    setArial(cmdGen, 9.75, true);

    placeTwips(lblenum, 360, 645, 1455, 255);
    placeTwips(cboEventNum, 2040, 600, 4095, 360);
    placeTwips(chkShowAll, 4680, 960, 1455, 255);
    placeTwips(Label2, 1260, 1035, 495 + 200, 255);
    placeTwips(cboRings, 2040, 980, 2175, 360);
    placeTwips(optSeedList, 240, 1560, 1815, 255);
    placeTwips(optDivs, 240, 1920, 2415, 255);
    placeTwips(optGenRS, 240, 2280, 2295, 255);
    placeTwips(chkGroupTeam, 765, 2520, 1455, 210);
    placeTwips(optClubOwners, 2760, 1560, 1575, 255);
    placeTwips(optTimePost, 2760, 1920, 3015, 255);
    placeTwips(optTimePostLabels, 2760, 2280, 3255, 255);
    placeTwips(Label1, 3000, 2505, 1695, 195);
    placeTwips(cmdExportRS, 600, 2880, 2295, 735);
    placeTwips(cmdGen, 3600, 2880, 2055, 735);
    cmdExportRS->setText(QStringLiteral("E&xport Racing Schedule\nto Excel"));
}

void frmReports::connectHandlers() {
    connect(chkShowAll, &QCheckBox::toggled, this, &frmReports::chkShowAll_Click);
    connect(cboEventNum, &ListCombo::clicked, this, &frmReports::cboEventNum_Click);
    connect(chkGroupTeam, &QCheckBox::toggled, this, &frmReports::chkGroupTeam_Click);
    // toggled fires both for the option turned on and for the one turned off; the lambda runs the
    // handler only when on is true, so each change of option runs exactly one handler.
    const auto onChosen = [this](QRadioButton* o, void (frmReports::*handler)()) {
        connect(o, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onChosen(optGenRS, &frmReports::optGenRS_Click);
    onChosen(optDivs, &frmReports::optDivs_Click);
    onChosen(optTimePost, &frmReports::optTimePost_Click);
    onChosen(optTimePostLabels, &frmReports::optTimePostLabels_Click);
    onChosen(optClubOwners, &frmReports::optClubOwners_Click);
    onChosen(optSeedList, &frmReports::optSeedList_Click);
    connect(cmdGen, &QPushButton::clicked, this, &frmReports::cmdGen_Click);
    connect(cmdExportRS, &QPushButton::clicked, this, &frmReports::cmdExportRS_Click);
}

void frmReports::Form_Load() {
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [this] {
        mdlProgCode::FormLoadHook(this);
        events_->fill();
    });
}

// The group keeps at most one option checked, so the order of these checks does not change the
// result.
ReportOption frmReports::chosenOption() const {
    if (optGenRS->isChecked())
        return ReportOption::GenRS;
    if (optDivs->isChecked())
        return ReportOption::Divs;
    if (optTimePost->isChecked())
        return ReportOption::TimePost;
    if (optTimePostLabels->isChecked())
        return ReportOption::TimePostLabels;
    if (optClubOwners->isChecked())
        return ReportOption::ClubOwners;
    if (optSeedList->isChecked())
        return ReportOption::SeedList;
    return ReportOption::None;
}

QString frmReports::chosenEvent() const {
    return mdlProgCode::LeftOfDash(cboEventNum->Text());
}

void frmReports::refreshList(const QString& context) {
    events_->refreshList(context);
}

void frmReports::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", handlers::Reporter::Minor, [this] {
        events_->showAllChanged();
        // After the picker changes its list, rings are offered only while an event is still
        // chosen; otherwise the ring list is emptied.
        if (!chosenEvent().isEmpty()) {
            EnableRingCbo(true);
        } else {
            EnableRingCbo(false);
            cboRings->Clear();
        }
    });
}

void frmReports::cboEventNum_Click() {
    PopRingCbo();
}

void frmReports::PopRingCbo() {
    // Failures are reported as critical under "PopRingCbo"; the result of runGuarded is not used,
    // so the click handler ends there either way.
    handlers::runGuarded("PopRingCbo", handlers::Reporter::Critical, [this] {
        const std::optional<int> rings = reports::eventRings(MasterConn, chosenEvent());
        cboRings->Clear();
        if (!rings) {
            // The event is gone since the list was filled: no rings to offer.
            EnableRingCbo(false);
            return;
        }
        cboRings->AddItem(rmsg::AllRings);
        // Entry 0 is "All Rings", then one per ring; a 3-ring event gives 4 entries.
        for (int k = 1; k <= *rings; ++k)
            cboRings->AddItem(rmsg::RingPrefix + QString::number(k));
        // With one ring, "Ring 1" is selected and the selector stays disabled; the list holds 2
        // entries, so EnableRingCbo(false) does not reset the index, and generate reads ring index
        // 1.
        if (*rings == 1) {
            cboRings->setListIndex(1);
            EnableRingCbo(false);
        } else {
            // Rings can be picked only for the racing schedule without Group By Team; the
            // selection starts at "All Rings".
            if (!chkGroupTeam->isChecked() && optGenRS->isChecked())
                EnableRingCbo(true);
            cboRings->setListIndex(0);
        }
    });
}

void frmReports::EnableRingCbo(bool enabled) {
    // More than 2 entries means at least two rings. Disabling returns such a list to "All Rings",
    // so a ring picked earlier does not reach generate; a one-ring list keeps "Ring 1". Enabling
    // with 2 or fewer entries does nothing, so the selector stays off.
    if (!enabled) {
        cboRings->setEnabled(false);
        Label2->setEnabled(false);
        if (cboRings->ListCount() > 2)
            cboRings->setListIndex(0);
    } else if (cboRings->ListCount() > 2) {
        cboRings->setEnabled(true);
        Label2->setEnabled(true);
    }
}

void frmReports::optionChosen(bool eventEnabled, bool rings) {
    lblenum->setEnabled(eventEnabled);
    cboEventNum->setEnabled(eventEnabled);
    EnableRingCbo(rings);
}

void frmReports::optGenRS_Click() {
    // The ring selector is enabled only when an event is chosen, and only if that event has more
    // than one ring.
    optionChosen(true, !chosenEvent().isEmpty());
}
void frmReports::optDivs_Click() {
    optionChosen(true, false);
}
void frmReports::optTimePost_Click() {
    optionChosen(true, false);
}
void frmReports::optTimePostLabels_Click() {
    optionChosen(true, false);
}
void frmReports::optClubOwners_Click() {
    // Club owners needs no event, so the event selector is disabled along with the rings.
    optionChosen(false, false);
}
void frmReports::optSeedList_Click() {
    optionChosen(true, false);
}

void frmReports::chkGroupTeam_Click() {
    handlers::runHandler(this, "chkGroupTeam_Click", handlers::Reporter::Minor, [this] {
        // Grouping by team ignores the ring, so checking the box locks the selector; unchecking
        // re-enables it only under the racing schedule with an event chosen.
        if (chkGroupTeam->isChecked())
            EnableRingCbo(false);
        else if (!chosenEvent().isEmpty() && optGenRS->isChecked())
            EnableRingCbo(true);
    });
}

void frmReports::cmdGen_Click() {
    // A report only reads what the user saved: a locked master is not told as a lost save.
    handlers::runHandler(this, "cmdGen_Click", handlers::Reporter::CriticalRead, [this] {
        mdlProgCode::BusyPointer busy(this);
        try {
            // generate may release busy itself through service; the catches below end the handler
            // without a second report of the same failure.
            generate(busy);
        } catch (const Stopped&) {
            // The service that failed has told the user.
        } catch (const AppError& e) {
            // Only the too-wide report error is handled here; any other AppError goes on to
            // runHandler. The busy pointer is put back before the modal box so the user does not
            // see a busy cursor over it.
            if (e.number() != report::ErrReportTooWide)
                throw;
            busy.release();
            dialogs::msgBox(rmsg::PrinterHead + programtexts::supportContact() + rmsg::PrinterTail,
                            dialogs::Buttons::Ok, dialogs::Icon::Critical);
        }
    });
}

void frmReports::generate(mdlProgCode::BusyPointer& busy) {
    using namespace reports;
    GenerateChoice choice;
    choice.option = chosenOption();
    choice.groupTeam = chkGroupTeam->isChecked();
    // ListIndex is -1 when the ring list is empty, e.g. no event chosen yet.
    choice.ringIndex = cboRings->ListIndex();
    const QString eventnum = chosenEvent();
    const bool withEvent = choice.option != ReportOption::ClubOwners;
    if (withEvent) {
        // An event deleted since the list was filled counts as none chosen.
        const std::optional<int> rings = eventnum.isEmpty() ? std::nullopt : eventRings(MasterConn, eventnum);
        if (!rings) {
            dialogs::msgBox(rmsg::MustSelectEvent, dialogs::Buttons::Ok, dialogs::Icon::Critical);
            return;
        }
        // For Club Owners numrings keeps its default of 1, which chooseBranch does not read for
        // that option.
        choice.numrings = *rings;
    }
    // Letter is set on each print job; with no printer the preview, PDF and print to file still work.
    if (report::availablePrinters().isEmpty())
        dialogs::msgBox(rmsg::NoPrinters, dialogs::Buttons::Ok, dialogs::Icon::Warning);
    const std::optional<Branch> branch = chooseBranch(choice);
    // No option chosen: generation ends quietly, without a message.
    if (!branch)
        return;
    // The team-grouped schedule needs the event's teams copied first; a failure there stops
    // generation.
    if (branch->copyTeams)
        service("CopyToTempTeams", busy, [&] { CopyToTempTeams(MasterConn, eventnum); });
    // prev stays NotFound for commands that do not read a previous day's event. The four
    // racing-schedule commands, which also serve the time posting reports, get it from
    // GetPrevEnum.
    QString prev = rmsg::NotFound;
    const bool twoDay = branch->command == Command::RS_Grouping || branch->command == Command::RSSingle ||
                        branch->command == Command::RSRing || branch->command == Command::RSTeams1_Grouping;
    if (twoDay)
        service("GetPrevEnum", busy, [&] { prev = GetPrevEnum(MasterConn, eventnum); });
    // The ring index is passed as the ring: 0 for all rings, k for ring k. It can be -1 only when
    // the list is empty.
    report::DisplayList pages = buildReport(MasterConn, *branch, eventnum, prev, choice.ringIndex);
    // The pages are moved into the preview, which is parented to this window's top-level window.
    report::ReportWindow::show(branch->report, std::move(pages), previewHooks(), window());
}

void frmReports::cmdExportRS_Click() {
    // The book is discarded however the export ends, so a failure leaves no file behind.
    const auto closeBook = [] { mdlExcelCode::CloseBook(1, false); };
    handlers::runHandler(
        this, "cmdExportRS_Click", handlers::Reporter::Minor,
        [this, closeBook] {
            const QString eventnum = chosenEvent();
            // No event chosen: the export ends without a message.
            if (eventnum.isEmpty())
                return;
            const std::optional<reports::ScheduleExportEvent> event =
                reports::scheduleExportEvent(MasterConn, eventnum);
            if (!event) {
                dialogs::msgBox(rmsg::MustSelectEvent, dialogs::Buttons::Ok, dialogs::Icon::Critical);
                return;
            }
            // The export switches the window to the racing schedule without grouping. Through the
            // toggled connections this runs optGenRS_Click, and also chkGroupTeam_Click if the box
            // was checked, so the selectors match what was exported.
            optGenRS->setChecked(true);
            chkGroupTeam->setChecked(false);
            // Two slots so the sheet added as number 1 is stored at index 1 and read back below.
            mdlProgCode::xlSheets.assign(2, nullptr);
            mdlExcelCode::AddBook();
            const QString name = reports::scheduleSheetName(event->date);
            mdlExcelCode::AddSheet(1, name, true);
            reports::fillScheduleSheet(MasterConn, eventnum, *event, *mdlProgCode::xlSheets[1]);
            // The book is saved under the sheet's name. closeBook then runs on success here, and
            // runHandler runs the same lambda as its cleanup on failure.
            mdlExcelCode::SaveBook(name);
            closeBook();
        },
        closeBook);
}
