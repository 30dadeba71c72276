#include "official/frmUpdateTS.h"

#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/ListKeys.h"
#include "platform/widgets/PushCheckBox.h"
#include "platform/widgets/Twips.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxPatcher.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/frmProgress.h"
#include "timesheets/mdlExcelCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace omsg = official::msg;
using dialogs::Buttons;
using dialogs::Icon;
using handlers::Reporter;

namespace {

constexpr int DataRole = Qt::UserRole;

void setArial(QWidget* w, double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

QLabel* label(QWidget* parent, const char* name, QLatin1StringView caption, QWidget* buddy) {
    auto* l = new QLabel(QString(caption), parent);
    l->setObjectName(QLatin1String(name));
    setArial(l, 11.25, true);
    if (buddy) {
        l->setBuddy(buddy);
        buddy->setAccessibleName(QString(caption));
    }
    return l;
}

void box(const QString& message, Icon icon) {
    dialogs::msgBox(message, Buttons::Ok, icon);
}

// The kind's word in the messages about a sheet of another kind.
QString kindWord(official::SheetKind kind) {
    return QString(kind == official::SheetKind::Official ? omsg::KindOfficial : omsg::KindEnhanced);
}

// What the window hands the update run: its choices, read from its controls.
struct UpdateChoice {
    QString eventNum;
    QString division; // the chosen item's text, shown by the progress dialog
    int classCode = 0;
    int divisionNum = 0;
    std::vector<official::TeamItem> teams; // the chosen teams in the list's order
    QString path;
};

// One update run, step by step: open the book, read its sheets and their kind, refill each chosen
// team's sheet (or leave it and say why), save, and tell the outcome. What it holds lasts the
// run; its end closes the workbook unsaved unless saved.
class UpdateRun {
public:
    explicit UpdateRun(UpdateChoice choice) : choice_(std::move(choice)) {}
    ~UpdateRun() { end(); }

    // Errors the steps do not trap pass to the caller, which reports them and calls end().
    void run(const std::function<void(frmProgress&)>& shapeProgress);
    void end();

private:
    enum class Next { Go, Stop };

    void showProgress(const std::function<void(frmProgress&)>& shapeProgress);
    void labels(bool reset, int maximum, const QString& caption);
    void readSheets();
    void recogniseKind();
    void findTeamsTheBookNeverHad();
    Next updateTeam(const official::TeamItem& item);
    void tellMissingSheet(const official::TeamItem& item, const std::optional<official::UpdateTeam>& team,
                          const QString& alias);
    Next refillSheet(int index, const official::UpdateTeam& team, const official::SheetPlan& plan);
    void findCopiesWithResults();
    bool saveWorkbook();
    void tellOutcome();

    UpdateChoice choice_;
    bool& cancel_ = mdlProgCode::CancelSheets;
    frmProgress* dlg_ = nullptr;
    std::optional<timesheets::JobSteps> job_;
    std::unique_ptr<workbook::XlsxPatcher> book_;
    official::SheetKind kind_ = official::SheetKind::Unknown;
    QString password_;
    int found_ = 0;
    int missing_ = 0;        // not found: a sheet renamed or deleted, a team gone, a sheet of the other kind
    int neverHad_ = 0;       // not found, a team the book never had
    QSet<int> unknownTeams_; // the chosen teams the book shows nowhere
    QStringList needPageTwo_;
    QStringList leftAlone_; // one line each: the sheet and why it was left as it was
    QStringList notRead_;   // one line each: a copy of a chosen team's sheet holding typed results
    // The schedule and entries the placement looks up, read once; the identities of the book's
    // sheets, each read before it is rewritten (all of them once a sheet needs it).
    std::optional<official::PlacementContext> context_;
    QSet<int> teamsRead_; // the sheets whose identities are in context_->book
    bool allTeamsRead_ = false;
    void readBookTeams(int index);
    official::SheetPlan planSheet(int index, const std::vector<official::ListedRace>& races, int teamNum);
};

void UpdateRun::end() {
    timesheets::currentJob().updateSinks.clear();
    timesheets::currentJob().progress = nullptr;
    job_.reset();
    book_.reset();
    if (dlg_) {
        dlg_->Unload(true);
        dlg_->deleteLater();
        dlg_ = nullptr;
    }
}

void UpdateRun::labels(bool reset, int maximum, const QString& caption) {
    mdlProgCode::SetProgressLabels(*dlg_, reset, maximum, caption, choice_.division, false);
}

void UpdateRun::showProgress(const std::function<void(frmProgress&)>& shapeProgress) {
    dlg_ = new frmProgress;
    shapeProgress(*dlg_);
    dlg_->show();
    dlg_->pgbtotal->setValue(0);
    timesheets::currentJob() = {};
    timesheets::currentJob().progress = dlg_;
    job_.emplace(*dlg_, false);
    labels(true, int(choice_.teams.size()), QString(omsg::OpeningWorkbook));
}

// Every sheet of the book becomes a place the fill routines can write to, by its index.
void UpdateRun::readSheets() {
    const int n = book_->sheetCount();
    dlg_->pgbtotal->setMaximum(int(choice_.teams.size()) + n + 2);
    labels(true, n, QString(omsg::Initializing));
    auto& sinks = timesheets::currentJob().updateSinks;
    sinks.assign(std::size_t(n) + 1, nullptr);
    for (int i = 1; i <= n; ++i) {
        job_->step();
        sinks[std::size_t(i)] = &book_->sheet(i);
    }
}

// The book's kind is that of its first time sheet: a sheet added in front does not refuse it.
void UpdateRun::recogniseKind() {
    kind_ = official::bookKind(*book_);
    if (kind_ == official::SheetKind::Official) {
        dlg_->setWindowTitle(QString(omsg::UpdatingOfficial));
    } else if (kind_ == official::SheetKind::Enhanced) {
        dlg_->setWindowTitle(QString(omsg::UpdatingEnhanced));
    } else {
        box(QString(omsg::InvalidFormat), Icon::Critical);
        cancel_ = true;
    }
}

// A chosen team without a sheet of its name is one the book never had when the book is its
// division's (it holds a sheet of another team of the division) and no sheet shows the team,
// neither as its team nor as an opponent: a renamed sheet still shows its team, and a deleted
// one's team stands as an opponent on the others. Read before any sheet is rewritten, as the run
// writes the team into the others.
void UpdateRun::findTeamsTheBookNeverHad() {
    db::Connection& conn = mdlProgCode::MasterConn;
    const auto hasSheet = [&](int teamNum) {
        const std::optional<official::UpdateTeam> team =
            official::updateTeam(conn, choice_.eventNum, teamNum);
        return team && book_->findSheet(team->alias);
    };
    std::vector<int> without;
    for (const official::TeamItem& item : choice_.teams)
        if (const auto team = official::updateTeam(conn, choice_.eventNum, item.teamNum);
            team && !book_->findSheet(team->alias))
            without.push_back(item.teamNum);
    if (without.empty())
        return;
    const std::vector<official::TeamItem> division =
        official::divisionTeams(conn, choice_.eventNum, choice_.classCode, choice_.divisionNum);
    if (std::none_of(division.begin(), division.end(),
                     [&](const official::TeamItem& t) { return hasSheet(t.teamNum); }))
        return; // another division's book or another event's: the usual texts say so
    for (const int teamNum : without) {
        const timesheets::SheetTeam team = timesheets::readSheetTeam(conn, teamNum);
        if (!official::bookShowsTeam(*book_, kind_, team.teamname, team.raceName()))
            unknownTeams_.insert(teamNum);
    }
}

void UpdateRun::tellMissingSheet(const official::TeamItem& item,
                                 const std::optional<official::UpdateTeam>& team, const QString& alias) {
    if (team && unknownTeams_.contains(item.teamNum)) {
        ++neverHad_;
        box(QString(omsg::NoSheetForTeam).arg(alias), Icon::Warning);
        return;
    }
    ++missing_;
    box((team ? QString(omsg::SheetNotFound) : QString(omsg::TeamGone)).arg(alias), Icon::Warning);
}

UpdateRun::Next UpdateRun::updateTeam(const official::TeamItem& item) {
    using official::SheetKind;
    if (job_->test())
        return Next::Stop;
    const std::optional<official::UpdateTeam> team =
        official::updateTeam(mdlProgCode::MasterConn, choice_.eventNum, item.teamNum);
    if (job_->test())
        return Next::Stop;
    const QString alias = team ? team->alias : item.teamName;
    job_->step();
    labels(false, 3, QString(omsg::CreatingSheet) + alias);
    int index = 0;
    for (int i = 1; i <= book_->sheetCount() && team; ++i)
        if (book_->sheet(i).name() == alias) {
            index = i;
            break;
        }
    if (index == 0) {
        tellMissingSheet(item, team, alias);
        return cancel_ ? Next::Stop : Next::Go;
    }
    workbook::PatchedSheet& sheet = book_->sheet(index);
    // A sheet of the other kind in the same book would be overwritten in the wrong cells: it is
    // left alone and counts as not found.
    if (official::sheetKind(sheet.text(3, 1)) != kind_) {
        ++missing_;
        box(QString(omsg::SheetOfOtherKind).arg(alias, kindWord(kind_)), Icon::Warning);
        return Next::Go;
    }
    ++found_;
    if (job_->test())
        return Next::Stop;
    if (kind_ == SheetKind::Enhanced && !sheet.passwordIs(password_)) {
        box(QString(omsg::ForeignPassword).arg(alias), Icon::Critical);
        cancel_ = true;
        return Next::Stop;
    }
    // Typed results stay with their races: they move with them, or the sheet is left as it is
    // and named at the end with the reason.
    const std::vector<official::ListedRace> races =
        official::teamRaces(mdlProgCode::MasterConn, choice_.eventNum, team->teamNum);
    const official::SheetPlan plan = planSheet(index, races, team->teamNum);
    if (plan.races.kind == official::RacePlan::Kind::Refuse) {
        leftAlone_ << QString(omsg::LeftAlone).arg(u'"' + alias + u'"', plan.races.reason);
        return Next::Go;
    }
    // The name the sheet was first written under, read before the fill writes the new one.
    const QString firstName =
        races.empty() ? QString()
                      : official::firstNameOf(plan.blocks, team->teamNum, races.front().identity.team);
    if (refillSheet(index, *team, plan) == Next::Stop)
        return Next::Stop;
    job_->step();
    const official::PageTwo page2 = official::pageTwoOf(kind_);
    if (sheet.lastWrittenRow() >= page2.firstRow && !plan.hasPageTwo)
        needPageTwo_ << alias;
    official::keepFirstName(sheet, plan.layout, int(races.size()), firstName);
    official::keepHostOpponents(sheet, plan.layout, plan.races);
    official::clearStaleRaces(sheet, plan.layout, plan.blocks, int(races.size()));
    return cancel_ ? Next::Stop : Next::Go;
}

// A chosen team's sheet copied inside the book (the spreadsheet's Move or Copy) and typed into
// since is not the sheet the update reads: its results are named, so they are not taken as read.
// Looked for before any sheet is written, so each copy is compared with its team's sheet as the
// host left it.
void UpdateRun::findCopiesWithResults() {
    db::Connection& conn = mdlProgCode::MasterConn;
    struct Original {
        official::TeamItem team;
        QString alias;
        const workbook::PatchedSheet* sheet;
    };
    std::vector<Original> originals;
    for (const official::TeamItem& item : choice_.teams) {
        const std::optional<official::UpdateTeam> team =
            official::updateTeam(conn, choice_.eventNum, item.teamNum);
        const workbook::PatchedSheet* sheet = team ? book_->findSheet(team->alias) : nullptr;
        if (sheet && official::sheetKind(sheet->text(3, 1)) == kind_)
            originals.push_back({{team->teamNum, item.teamName}, team->alias, sheet});
    }
    if (originals.empty())
        return;
    // A team's own sheet is no copy, whatever it holds.
    const QSet<QString> teamSheets = official::teamSheetNames(conn, choice_.eventNum);
    for (int i = 1; i <= book_->sheetCount(); ++i) {
        const workbook::PatchedSheet& sheet = book_->sheet(i);
        if (teamSheets.contains(sheet.name()))
            continue;
        for (const Original& o : originals)
            if (official::copyWithResults(sheet, kind_, o.team.teamNum, o.team.teamName, *o.sheet)) {
                notRead_ << QString(omsg::CopyNotRead).arg(u'"' + sheet.name() + u'"', u'"' + o.alias + u'"');
                break;
            }
    }
}

void UpdateRun::readBookTeams(int index) {
    if (teamsRead_.contains(index))
        return;
    teamsRead_.insert(index);
    const workbook::PatchedSheet& sheet = book_->sheet(index);
    if (official::sheetKind(sheet.text(3, 1)) == kind_)
        official::addBookIdentities(*context_,
                                    official::readRaceBlocks(sheet, official::raceLayoutOf(kind_)));
}

// What the book's other sheets were written with is read (once a run, from every sheet not yet
// rewritten) only when a sheet's plan may turn on it: a block beside an identity it does not agree
// with (pasted from another team's sheet). Such a sheet is always planned with the whole book read,
// whatever it came to without it, so the answer never depends on which sheets were planned before
// it.
official::SheetPlan UpdateRun::planSheet(int index, const std::vector<official::ListedRace>& races,
                                         int teamNum) {
    if (!context_)
        context_ = official::placementContext(
            mdlProgCode::MasterConn, choice_.eventNum,
            timesheets::nextDayEvent(mdlProgCode::MasterConn,
                                     timesheets::readSheetEvent(mdlProgCode::MasterConn, choice_.eventNum),
                                     choice_.classCode));
    official::SheetPlan plan = official::planSheet(book_->sheet(index), kind_, races, *context_, teamNum);
    if (!teamsRead_.contains(index)) {
        teamsRead_.insert(index);
        official::addBookIdentities(*context_, plan.blocks);
    }
    if (allTeamsRead_ || !official::wantsWholeBook(plan.blocks))
        return plan;
    allTeamsRead_ = true;
    for (int i = 1; i <= book_->sheetCount(); ++i)
        readBookTeams(i);
    return official::planSheet(book_->sheet(index), kind_, races, *context_, teamNum);
}

// The typed results go with their races, then the kind's fill writes the header, roster and
// races as it does on a new sheet.
UpdateRun::Next UpdateRun::refillSheet(int index, const official::UpdateTeam& team,
                                       const official::SheetPlan& plan) {
    workbook::PatchedSheet& sheet = book_->sheet(index);
    official::moveResults(sheet, plan.layout, plan.races);
    if (job_->test())
        return Next::Stop;
    job_->step();
    if (kind_ == official::SheetKind::Enhanced)
        mdlExcelCode::SetValues(index, choice_.eventNum, team.teamNum, team.breakOut, 0, true,
                                QStringLiteral("None"), false, true);
    else
        mdExcelCodeOfficial::OSetValuesP1(index, choice_.eventNum, team.teamNum, team.breakOut, true, false,
                                          true);
    if (job_->test())
        return Next::Stop;
    if (kind_ == official::SheetKind::Enhanced)
        sheet.protect(password_);
    return Next::Go;
}

// False when the save was refused: the box says why and the file stays as it was. Cancel stays
// alive through the save's recalculation: the save asks between its pieces, letting the
// dialog's events run; a cancelled save leaves the file as it was and the run ends cancelled.
bool UpdateRun::saveWorkbook() {
    labels(false, 1, QString(omsg::SavingWorkbook));
    book_->setCancelCheck([this] { return job_->test(); });
    try {
        book_->save();
    } catch (const workbook::SaveCancelled&) {
        return true;
    } catch (const AppError& refused) {
        // Locked or changed meanwhile, or the disk refused.
        end();
        box(refused.description(), Icon::Critical);
        return false;
    }
    job_->step();
    return true;
}

void UpdateRun::tellOutcome() {
    if (cancel_) {
        box(QString(omsg::UpdateCancelled), Icon::Information);
        return;
    }
    const int chosen = int(choice_.teams.size());
    // A team the book never had was told so already; the closing boxes speak of the others.
    if (found_ == 0 && (missing_ > 0 || neverHad_ == 0))
        box(QString(omsg::NoTeamsInFile), Icon::Warning);
    else if (found_ == chosen && needPageTwo_.isEmpty() && leftAlone_.isEmpty() && notRead_.isEmpty())
        box(QString(omsg::UpdatedSuccessfully), Icon::Information);
    else if (found_ > 0 && missing_ > 0)
        box(QString(omsg::SomeTeamsMissing), Icon::Warning);
    if (!leftAlone_.isEmpty() || !notRead_.isEmpty())
        box((leftAlone_ + notRead_).join(u'\n'), Icon::Warning);
    if (!needPageTwo_.isEmpty()) {
        QStringList quoted;
        for (const QString& a : needPageTwo_)
            quoted << u'"' + a + u'"';
        box(QString(omsg::NeedSecondPage).arg(quoted.join(QStringLiteral(", "))), Icon::Warning);
    }
    const QString cut = timesheets::cutRacesWarning();
    if (!cut.isEmpty())
        box(cut, Icon::Warning);
}

void UpdateRun::run(const std::function<void(frmProgress&)>& shapeProgress) {
    showProgress(shapeProgress);
    // A workbook this program cannot update (here or in a sheet read later) is refused with its
    // reason by the caller's handler runner; the file stays as it was.
    book_ = std::make_unique<workbook::XlsxPatcher>(choice_.path);
    const bool hasSheets = book_->sheetCount() >= 1;
    if (!hasSheets) {
        box(QString(omsg::NoValidSheets), Icon::Critical);
    } else {
        readSheets();
        recogniseKind();
        password_ = mdlExcelCode::workbookPassword();
        if (!cancel_) {
            findTeamsTheBookNeverHad();
            findCopiesWithResults();
        }
        for (const official::TeamItem& item : choice_.teams)
            if (updateTeam(item) == Next::Stop)
                break;
    }
    if (!cancel_ && hasSheets && !saveWorkbook())
        return;
    end();
    tellOutcome();
}

} // namespace

frmUpdateTS::frmUpdateTS() : DataForm(QStringLiteral("frmUpdateTS"), QString(omsg::UpdateCaption)) {
    Frame->setTitle(QString(omsg::UpdateFrame));
    setArial(Frame, 12, true);
    setFrameSizeTwips(7815, 6855);

    cboEventNum = new ListCombo(Frame);
    cboEventNum->setObjectName(QStringLiteral("cboEventNum"));
    cboEventNum->setSorted(true);
    cboEventNum->setToolTip(QString(omsg::EventTip));
    cboEventNum->setAccessibleName(QString(omsg::UpdateFrame));
    setArial(cboEventNum, 9.75, true);
    chkShowAll = new PushCheckBox(QString(omsg::ShowAllEvents), Frame);
    chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
    chkShowAll->setToolTip(QString(omsg::ShowPastTip));
    setArial(chkShowAll, 8.25, false);

    lstDivs = new QListWidget(Frame);
    lstDivs->setObjectName(QStringLiteral("lstDivs"));
    lstDivs->setSelectionMode(QAbstractItemView::SingleSelection);
    listkeys::downChoosesTheFirstRow(*lstDivs);
    setArial(lstDivs, 9.75, true);
    lblSelDiv = label(Frame, "lblSelDiv", omsg::SelectDivision, lstDivs);
    lstTeams = new QListWidget(Frame);
    lstTeams->setObjectName(QStringLiteral("lstTeams"));
    lstTeams->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listkeys::downChoosesTheFirstRow(*lstTeams);
    setArial(lstTeams, 9.75, true);
    lblSelTeam = label(Frame, "lblSelTeam", omsg::SelectTeams, lstTeams);
    txtFileName = new QLineEdit(Frame);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    setArial(txtFileName, 9.75, true);
    lblFileName = label(Frame, "lblFileName", omsg::FileToUpdate, txtFileName);
    cmdBrowse = new QPushButton(QStringLiteral("..."), Frame);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setAccessibleName(QStringLiteral("Browse"));
    setArial(cmdBrowse, 9.75, true);
    cmdUpdate = new QPushButton(QStringLiteral("&") + QString(omsg::Update), Frame);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    setArial(cmdUpdate, 9.75, true);
    Label1 = new QLabel(QString(omsg::UpdateNotice), Frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    setArial(Label1, 9.75, true);

    placeTwips(cboEventNum, 240, 360, 7335, 360);
    placeTwips(chkShowAll, 5970, 720, 1575, 255);
    placeTwips(lblSelDiv, 240, 840, 1695, 255);
    placeTwips(lstDivs, 240, 1080, 1935, 2460);
    placeTwips(lblSelTeam, 2280, 840, 1695, 255);
    placeTwips(lstTeams, 2280, 1080, 5295, 2460);
    placeTwips(lblFileName, 240, 3600, 1695, 255);
    placeTwips(txtFileName, 240, 3840, 6855, 285);
    placeTwips(cmdBrowse, 7200, 3840, 375, 255);
    placeTwips(cmdUpdate, 2460, 4320, 2895, 495);
    placeTwips(Label1, 240, 4920, 7335, 1695);

    for (QWidget* w : {static_cast<QWidget*>(lblSelDiv), static_cast<QWidget*>(lstDivs),
                       static_cast<QWidget*>(lblSelTeam), static_cast<QWidget*>(lstTeams)})
        w->setEnabled(false);
    setFileControls(false);

    connect(chkShowAll, &QCheckBox::toggled, this, &frmUpdateTS::chkShowAll_Click);
    connect(cboEventNum, &ListCombo::clicked, this, &frmUpdateTS::cboEventNum_Click);
    connect(lstDivs, &QListWidget::itemSelectionChanged, this, &frmUpdateTS::lstDivs_Click);
    // A click on the division already chosen changes no selection, yet the teams, clubs or names may
    // have changed in another window since: the list is read again.
    lstDivs->viewport()->installEventFilter(this);
    connect(lstDivs, &QListWidget::itemClicked, this, [this] {
        if (std::exchange(pressedChosenDivision_, false))
            lstDivs_Click();
    });
    connect(lstTeams, &QListWidget::itemSelectionChanged, this, &frmUpdateTS::lstTeams_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmUpdateTS::cmdBrowse_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdateTS::cmdUpdate_Click);
}

bool frmUpdateTS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstDivs->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QListWidgetItem* item = lstDivs->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        pressedChosenDivision_ = item && item->isSelected();
    }
    return DataForm::eventFilter(watched, event);
}

void frmUpdateTS::Form_Load() {
    handlers::runHandler(this, "Form_Load", Reporter::Critical, [this] {
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(), cboEventNum->Text());
    });
}

void frmUpdateTS::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", Reporter::Minor, [this] {
        const bool ticked = chkShowAll->isChecked();
        mdlProgCode::PopEventNumCbo(cboEventNum, ticked, cboEventNum->Text());
        chkShowAll->setToolTip(QString(ticked ? omsg::HidePastTip : omsg::ShowPastTip));
    });
}

QString frmUpdateTS::chosenEvent() const {
    return mdlProgCode::LeftOfDash(cboEventNum->Text());
}

QString frmUpdateTS::chosenDivision() const {
    const QListWidgetItem* item = lstDivs->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void frmUpdateTS::setFileControls(bool enabled) {
    lblFileName->setEnabled(enabled);
    txtFileName->setEnabled(enabled);
    cmdBrowse->setEnabled(enabled);
}

void frmUpdateTS::cboEventNum_Click() {
    if (!cboEventNum->Text().isEmpty() && PopDivList()) {
        lblSelDiv->setEnabled(true);
        lstDivs->setEnabled(true);
        lblSelTeam->setEnabled(false);
        lstTeams->setEnabled(false);
        const QSignalBlocker block(lstTeams);
        lstTeams->clear();
    }
    setFileControls(false);
}

bool frmUpdateTS::PopDivList() {
    const QSignalBlocker block(lstDivs);
    lstDivs->clear();
    const auto divisions = official::eventDivisions(mdlProgCode::MasterConn, chosenEvent());
    if (divisions.empty()) {
        box(QString(omsg::NoDivisions), Icon::Critical);
        return false;
    }
    for (const official::DivisionItem& d : divisions) {
        auto* item = new QListWidgetItem(d.text, lstDivs);
        item->setData(DataRole, QList<QVariant>{d.classCode, d.divisionNum});
    }
    return true;
}

void frmUpdateTS::lstDivs_Click() {
    const QListWidgetItem* item = lstDivs->currentItem();
    if (item && item->isSelected()) {
        const QList<QVariant> key = item->data(DataRole).toList();
        if (PopTeamList(key.value(1).toInt(), key.value(0).toInt())) {
            lstTeams->setEnabled(true);
            lblSelTeam->setEnabled(true);
        }
    }
    setFileControls(false);
}

bool frmUpdateTS::PopTeamList(int divisionNum, int classCode) {
    const QSignalBlocker block(lstTeams);
    lstTeams->clear();
    const auto teams =
        official::divisionTeams(mdlProgCode::MasterConn, chosenEvent(), classCode, divisionNum);
    if (teams.empty()) {
        box(QString(omsg::NoTeams), Icon::Critical);
        return false;
    }
    for (const official::TeamItem& t : teams) {
        auto* item = new QListWidgetItem(t.teamName, lstTeams);
        item->setData(DataRole, t.teamNum);
    }
    return true;
}

void frmUpdateTS::lstTeams_Click() {
    setFileControls(true);
}

void frmUpdateTS::cmdBrowse_Click() {
    dialogs::FileRequest request;
    request.filter = QString(omsg::WorkbookFilter);
    request.fileName = txtFileName->text();
    if (const std::optional<QString> path = dialogs::current().openFile(request))
        txtFileName->setText(*path);
}

bool frmUpdateTS::FormFilled() {
    QLatin1StringView missing;
    // An event deleted in another window since the list was filled counts as none chosen.
    if (!mdlProgCode::EventStillThere(chosenEvent()))
        missing = omsg::MustSelectEvent;
    else if (chosenDivision().isEmpty())
        missing = omsg::MustSelectDivision;
    else if (lstTeams->selectedItems().isEmpty())
        missing = omsg::MustSelectTeam;
    else if (txtFileName->text().isEmpty())
        missing = omsg::MustSelectFile;
    if (!missing.isEmpty())
        box(missing, Icon::Critical);
    return missing.isEmpty();
}

void frmUpdateTS::SizeFormSetPGB(frmProgress& dlg) {
    handlers::runGuarded("SizeFormSetPGB", Reporter::Minor, [&dlg] { dlg.setBars(frmProgress::Bars::Two); });
}

void frmUpdateTS::cmdUpdate_Click() {
    std::optional<UpdateRun> run;
    handlers::runHandler(
        this, "cmdUpdate_Click", Reporter::Minor,
        [&] {
            if (!FormFilled())
                return;
            const QList<QVariant> key = lstDivs->currentItem()->data(DataRole).toList();
            UpdateChoice choice{
                chosenEvent(),      chosenDivision(), key.value(0).toInt(), key.value(1).toInt(), {},
                txtFileName->text()};
            for (int i = 0; i < lstTeams->count(); ++i)
                if (const QListWidgetItem* item = lstTeams->item(i); item->isSelected())
                    choice.teams.push_back({item->data(DataRole).toInt(), item->text()});
            run.emplace(std::move(choice));
            const QString path = txtFileName->text();
            try {
                run->run([this](frmProgress& dlg) { SizeFormSetPGB(dlg); });
            } catch (const std::bad_alloc&) {
                // Memory run out anywhere in the run is the book's size, told as such.
                throw workbook::UpdateRefused(1004, QString(workbook::msg::UpdateTooLarge)
                                                        .arg(path, QString(workbook::msg::NotEnoughMemory)));
            }
        },
        [&] {
            mdlProgCode::CancelSheets = true;
            if (run)
                run->end();
        });
}
