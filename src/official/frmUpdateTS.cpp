#include "official/frmUpdateTS.h"

#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/UpdateRules.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/PushCheckBox.h"
#include "platform/widgets/Twips.h"
#include "platform/workbook/XlsxPatcher.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetJob.h"
#include "timesheets/frmProgress.h"
#include "timesheets/mdlExcelCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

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

// The one warning naming the sheets an update left alone because their races changed where
// results are typed: a line for each.
QString racesChangedText(const QStringList& aliases) {
    QStringList lines;
    for (const QString& a : aliases)
        lines << QString(omsg::RacesChanged).arg(u'"' + a + u'"');
    return lines.join(u'\n');
}

// What one run holds while it lasts; its end closes the workbook unsaved unless saved.
struct Run {
    frmProgress* dlg = nullptr;
    std::unique_ptr<workbook::XlsxPatcher> book;

    void end() {
        timesheets::currentJob().updateSinks.clear();
        timesheets::currentJob().progress = nullptr;
        book.reset();
        if (dlg) {
            dlg->Unload(true);
            dlg->deleteLater();
            dlg = nullptr;
        }
    }
};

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
    setArial(lstDivs, 9.75, true);
    lblSelDiv = label(Frame, "lblSelDiv", omsg::SelectDivision, lstDivs);
    lstTeams = new QListWidget(Frame);
    lstTeams->setObjectName(QStringLiteral("lstTeams"));
    lstTeams->setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    connect(lstTeams, &QListWidget::itemSelectionChanged, this, &frmUpdateTS::lstTeams_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmUpdateTS::cmdBrowse_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdateTS::cmdUpdate_Click);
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
    using official::SheetKind;
    Run run;
    handlers::runHandler(
        this, "cmdUpdate_Click", Reporter::Minor,
        [&] {
            if (!FormFilled())
                return;
            bool& cancel = mdlProgCode::CancelSheets;
            // The chosen teams in the list's order.
            QList<QListWidgetItem*> chosen;
            for (int i = 0; i < lstTeams->count(); ++i)
                if (lstTeams->item(i)->isSelected())
                    chosen << lstTeams->item(i);
            const int teamCount = int(chosen.size());
            const QString division = chosenDivision();
            const QString eventNum = chosenEvent();

            run.dlg = new frmProgress;
            frmProgress& dlg = *run.dlg;
            SizeFormSetPGB(dlg);
            dlg.show();
            dlg.pgbtotal->setValue(0);
            timesheets::currentJob() = {};
            timesheets::currentJob().progress = &dlg;
            timesheets::JobSteps job(dlg, false);
            auto labels = [&](bool reset, int maximum, const QString& caption) {
                mdlProgCode::SetProgressLabels(dlg, reset, maximum, caption, division, false);
            };
            labels(true, teamCount, QString(omsg::OpeningWorkbook));

            // A workbook this program cannot update (here or in a sheet read later) is refused
            // with its reason by the handler runner; the file stays as it was.
            run.book = std::make_unique<workbook::XlsxPatcher>(txtFileName->text());
            workbook::XlsxPatcher& book = *run.book;
            const int n = book.sheetCount();
            int found = 0;
            QStringList needPageTwo;
            QStringList leftAlone; // sheets left alone: their typed results would change races
            SheetKind kind = SheetKind::Unknown;
            if (n < 1) {
                box(QString(omsg::NoValidSheets), Icon::Critical);
            } else {
                dlg.pgbtotal->setMaximum(teamCount + n + 2);
                labels(true, n, QString(omsg::Initializing));
                auto& sinks = timesheets::currentJob().updateSinks;
                sinks.assign(std::size_t(n) + 1, nullptr);
                for (int i = 1; i <= n; ++i) {
                    job.step();
                    sinks[std::size_t(i)] = &book.sheet(i);
                }
                kind = official::sheetKind(book.sheet(1).text(3, 1));
                if (kind == SheetKind::Official) {
                    dlg.setWindowTitle(QString(omsg::UpdatingOfficial));
                } else if (kind == SheetKind::Enhanced) {
                    dlg.setWindowTitle(QString(omsg::UpdatingEnhanced));
                } else {
                    box(QString(omsg::InvalidFormat), Icon::Critical);
                    cancel = true;
                }
                const QString password = mdlExcelCode::workbookPassword();
                for (QListWidgetItem* item : chosen) {
                    if (job.test())
                        break;
                    const std::optional<official::UpdateTeam> team =
                        official::updateTeam(mdlProgCode::MasterConn, eventNum, item->data(DataRole).toInt());
                    if (job.test())
                        break;
                    const QString alias = team ? team->alias : item->text();
                    job.step();
                    labels(false, 3, QString(omsg::CreatingSheet) + alias);
                    int index = 0;
                    for (int i = 1; i <= n && team; ++i)
                        if (book.sheet(i).name() == alias) {
                            index = i;
                            break;
                        }
                    if (index == 0) {
                        box((team ? QString(omsg::SheetNotFound) : QString(omsg::TeamGone)).arg(alias),
                            Icon::Warning);
                        if (cancel)
                            break;
                        continue;
                    }
                    workbook::PatchedSheet& sheet = book.sheet(index);
                    // A sheet of the other kind in the same book would be overwritten in the
                    // wrong cells: it is left alone and counts as not found.
                    if (official::sheetKind(sheet.text(3, 1)) != kind) {
                        box(QString(omsg::SheetOfOtherKind).arg(alias, kindWord(kind)), Icon::Warning);
                        continue;
                    }
                    ++found;
                    if (job.test())
                        break;
                    if (kind == SheetKind::Enhanced && !sheet.passwordIs(password)) {
                        box(QString(omsg::ForeignPassword).arg(alias), Icon::Critical);
                        cancel = true;
                        break;
                    }
                    // Typed results stay with their race numbers: they move with them, or the
                    // sheet is left as it is and named at the end.
                    const official::RaceLayout layout = official::raceLayoutOf(kind);
                    const official::PageTwo page2 = official::pageTwoOf(kind);
                    const std::vector<official::RaceBlock> blocks = official::readRaceBlocks(sheet, layout);
                    const QStringList races =
                        official::teamRaceNumbers(mdlProgCode::MasterConn, eventNum, team->teamNum);
                    const bool hasPageTwo = sheet.text(page2.kindRow, 1) == QLatin1String(page2.kindText);
                    const official::RacePlan plan = official::planRaces(
                        blocks, races, hasPageTwo ? layout.positions() : layout.page1Blocks);
                    if (plan.kind == official::RacePlan::Kind::Refuse) {
                        leftAlone << alias;
                        continue;
                    }
                    official::moveResults(sheet, layout, plan);
                    if (kind == SheetKind::Enhanced) {
                        if (job.test())
                            break;
                        job.step();
                        mdlExcelCode::SetValues(index, eventNum, team->teamNum, team->breakOut, 0, true,
                                                QStringLiteral("None"), false, true);
                        if (job.test())
                            break;
                        sheet.protect(password);
                    } else {
                        if (job.test())
                            break;
                        job.step();
                        mdExcelCodeOfficial::OSetValuesP1(index, eventNum, team->teamNum, team->breakOut,
                                                          true, false, true);
                        if (job.test())
                            break;
                    }
                    job.step();
                    if (sheet.lastWrittenRow() >= page2.firstRow && !hasPageTwo)
                        needPageTwo << alias;
                    official::clearStaleRaces(sheet, layout, blocks, int(races.size()));
                    if (cancel)
                        break;
                }
            }
            const bool saveIt = !cancel && n >= 1;
            if (saveIt) {
                labels(false, 1, QString(omsg::SavingWorkbook));
                try {
                    book.save();
                } catch (const AppError& refused) {
                    // Locked or changed meanwhile, or the disk refused: the file stays as it was.
                    run.end();
                    box(refused.description(), Icon::Critical);
                    return;
                }
                job.step();
            }
            run.end();

            if (cancel) {
                box(QString(omsg::UpdateCancelled), Icon::Information);
                return;
            }
            if (found == 0)
                box(QString(omsg::NoTeamsInFile), Icon::Warning);
            else if (found == teamCount && needPageTwo.isEmpty() && leftAlone.isEmpty())
                box(QString(omsg::UpdatedSuccessfully), Icon::Information);
            else if (found != teamCount)
                box(QString(omsg::SomeTeamsMissing), Icon::Warning);
            if (!leftAlone.isEmpty())
                box(racesChangedText(leftAlone), Icon::Warning);
            if (!needPageTwo.isEmpty()) {
                QStringList quoted;
                for (const QString& a : needPageTwo)
                    quoted << u'"' + a + u'"';
                box(QString(omsg::NeedSecondPage).arg(quoted.join(QStringLiteral(", "))), Icon::Warning);
            }
            const QString cut = timesheets::cutRacesWarning();
            if (!cut.isEmpty())
                box(cut, Icon::Warning);
        },
        [&] {
            mdlProgCode::CancelSheets = true;
            run.end();
        });
}
