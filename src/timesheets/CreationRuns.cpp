/*
 * Runs one creation pass over an event. Teams and divisions are read under a single read
 * transaction and grouped into books. Each book gets one sheet per team, built through the
 * enhanced routines of mdlExcelCode or the official ones of mdExcelCodeOfficial, and is then saved
 * and closed. State is shared through globals: mdlProgCode::xlSheets holds the current book's
 * sheets, CancelSheets is the Cancel flag the step tests poll, Page2Built is set by the value
 * routines, and currentJob() carries the dialog, saved paths and kept copies. ProgressGuard and a
 * local SaveFinisher make sure the dialog goes and a background save finishes however the run
 * ends.
 */
#include "timesheets/CreationRuns.h"

#include "core/FormHost.h"
#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/dialogs/Dialogs.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/CreateSheetsRules.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/frmProgress.h"
#include "timesheets/mdlExcelCode.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

using mdlProgCode::xlSheets;
using namespace Qt::Literals::StringLiterals;

namespace timesheets {
namespace {

// Parent for the progress dialog; null when no form host is current, which makes the dialog a
// top-level window.
QWidget* mainWindow() {
    FormHost* host = formhost::current();
    return host ? host->hostWindow() : nullptr;
}

// The run's progress dialog; whatever way the run ends, the dialog goes.
class ProgressGuard {
public:
    explicit ProgressGuard(frmProgress* dlg) : dlg_(dlg) {}
    ~ProgressGuard() { unload(true); }
    // Calling this more than once does no harm, because dlg_ is cleared after the first call; the
    // destructor then does nothing after an explicit unload, and QPointer also turns null if the
    // dialog was destroyed elsewhere.
    void unload(bool showMainWindow) {
        if (!dlg_)
            return;
        dlg_->Unload(showMainWindow);
        // deleteLater defers the deletion to the event loop instead of deleting the dialog inside
        // this call.
        dlg_->deleteLater();
        dlg_ = nullptr;
        // The job must not keep pointing at a dialog that is about to be deleted.
        currentJob().progress = nullptr;
    }

private:
    QPointer<frmProgress> dlg_;
};

// One creation run, built, run once and dropped by CreateEnhanced or CreateOfficial; its fields
// carry state from book to book and from team to team.
class Run {
public:
    Run(const RunOptions& options, RunKind kind) : opt_(options), kind_(kind) {}

    RunEnd run() {
        // The run only reads the database: one read transaction instead of one per query.
        const db::ReadTransaction reads(mdlProgCode::MasterConn);
        const std::vector<TeamRow> teams = GetTeams(mdlProgCode::MasterConn, opt_.eventNum);
        books_ = GetDivs(mdlProgCode::MasterConn, opt_.eventNum, teams);
        // Nothing to make: there is no single book, and no division book holds teams.
        if (!books_.oneBook && books_.books.empty()) {
            dialogs::msgBox(QString(msg::NoDivisionsWithTeams), dialogs::Buttons::Ok,
                            dialogs::Icon::Information);
            return RunEnd::NothingMade;
        }
        // A continued job already named its unplaced teams in the official run, so Both mode shows
        // them once.
        if (!opt_.continuesJob) {
            const QString unplaced = unplacedTeamsText(books_.unplaced);
            if (!unplaced.isEmpty())
                dialogs::msgBox(unplaced, dialogs::Buttons::Ok, dialogs::Icon::Information);
        }

        auto* dlg = new frmProgress(mainWindow());
        ProgressGuard guard(dlg);
        // A fresh run clears the job; a continued one keeps the saved paths and cut-race teams the
        // official run collected.
        if (!opt_.continuesJob)
            currentJob() = {};
        currentJob().progress = dlg;
        dlg->setWindowTitle(
            QString(kind_ == RunKind::Enhanced ? msg::CreatingEnhanced : msg::CreatingOfficial));
        SizeFormSetPGB(*dlg);
        dlg->show();
        dlg_ = dlg;

        bands_ = currentBands();
        {
            // However the loop ends, a book still being written is finished before the run goes on.
            struct SaveFinisher {
                ~SaveFinisher() {
                    mdlExcelCode::SetAutoSaveInBackground(false);
                    try {
                        mdlExcelCode::FinishAutoSave();
                    } catch (...) {
                        // Leaving on another error already: this one's book is not saved.
                    }
                }
            } finisher;
            // makeBook returns false only when the run was cancelled, and that also skips the
            // remaining books.
            for (std::size_t b = 0; b < books_.books.size(); ++b)
                if (!makeBook(int(b)))
                    break;
            // Called on the normal path so that an error from the last save reaches the caller;
            // the finisher's own call swallows errors.
            mdlExcelCode::FinishAutoSave();
        }

        // Read once here; it decides both the hand-over and the result returned.
        const bool cancelled = mdlProgCode::CancelSheets;
        // The official half of Both mode: the main window stays hidden and no message is shown,
        // since the enhanced run follows.
        if (opt_.handOver && !cancelled) {
            guard.unload(false);
            return RunEnd::Made;
        }
        guard.unload(true);
        // The cut-races warning is shown on cancel as well, before the result is decided.
        const QString cut = cutRacesWarning();
        if (!cut.isEmpty())
            dialogs::msgBox(cut, dialogs::Buttons::Ok, dialogs::Icon::Warning);
        if (cancelled)
            return RunEnd::Cancelled;
        if (currentJob().saved.isEmpty()) {
            // Every save dialog cancelled (or every save failed): nothing was made that lasts.
            dialogs::msgBox(QString(msg::NoWorkbookSaved), dialogs::Buttons::Ok, dialogs::Icon::Warning);
            return RunEnd::Made;
        }
        dialogs::msgBox(successText(), dialogs::Buttons::Ok, dialogs::Icon::Information);
        return RunEnd::Made;
    }

private:
    // The success box, naming the books an automatic save kept aside: a few of them, then how
    // many more and where, so the box stays on the screen whatever the number.
    static QString successText() {
        // With 4 kept copies, all 4 are listed, since a "more" line would save nothing. With 5,
        // three are listed and the last line says 2 more, naming each of their folders once.
        constexpr qsizetype named = 3;
        QString text(msg::RunSucceeded);
        const QStringList& kept = currentJob().keptCopies;
        if (kept.isEmpty())
            return text;
        text += u"\n\n"_s + msg::KeptCopiesIntro;
        const qsizetype shown = kept.size() > named + 1 ? named : kept.size();
        for (const QString& path : kept.first(shown))
            text += u'\n' + QDir::toNativeSeparators(path);
        if (shown < kept.size()) {
            QStringList folders;
            for (const QString& path : kept.sliced(shown))
                folders << QDir::toNativeSeparators(QFileInfo(path).absolutePath());
            folders.removeDuplicates();
            text += u'\n' + QString(msg::KeptCopiesMore).arg(kept.size() - shown).arg(folders.join(u", "_s));
        }
        return text;
    }

    // Three bars when progressShape asks for an overall bar, which also gets its maximum from the
    // shape. runGuarded reports a failure as minor, and the run goes on with whatever was set.
    void SizeFormSetPGB(frmProgress& dlg) {
        handlers::runGuarded("SizeFormSetPGB", handlers::Reporter::Minor, [&] {
            const ProgressShape shape = progressShape(books_);
            overall_ = shape.overall;
            dlg.setBars(overall_ ? frmProgress::Bars::Three : frmProgress::Bars::Two);
            if (overall_) {
                dlg.pgbOverAll->setMaximum(shape.overallMaximum);
                dlg.pgbOverAll->setValue(0);
            }
        });
    }

    // Makes, saves and closes one book; false when the run stops.
    bool makeBook(int bookIndex) {
        const BookRow& book = books_.books[std::size_t(bookIndex)];
        const int n = int(book.teams.size());
        // Indexed by sheet number s from 1 to n; slot 0 stays null.
        xlSheets.assign(std::size_t(n) + 1, nullptr);
        dlg_->pgbtotal->setMaximum(bookSteps(n));
        const BookCaption bc = bookCaption(book, books_.oneBook, kind_);
        caption_ = bc.caption;
        mdlProgCode::SetProgressLabels(*dlg_, true, 3, QString(msg::InitializingWorkbook), caption_,
                                       overall_);
        // Two steps are counted before any sheet: initialising and adding the book.
        JobSteps steps(*dlg_, overall_);
        steps.step();
        mdlExcelCode::AddBook();
        steps.step();

        // Tells AddSheet which call starts the book.
        bool first = true;
        for (int s = 1; s <= n; ++s) {
            if (!makeSheet(steps, bookIndex, s, book.teams[std::size_t(s - 1)], first))
                break;
            first = false;
        }
        // Cancel was seen inside makeSheet, so the half-made book is closed unsaved.
        if (mdlProgCode::CancelSheets) {
            mdlExcelCode::CloseBook(n, false);
            mdlExcelCode::FinishAutoSave(); // the book before this one is kept
            dialogs::msgBox(QString(msg::RunCanceled), dialogs::Buttons::Ok, dialogs::Icon::Critical);
            return false;
        }
        mdlExcelCode::SetAppProperties();
        // Saved before closing; a cancelled book never reaches this line.
        save(bc.saveSuffix, bookIndex);
        mdlExcelCode::CloseBook(n, false);
        return true;
    }

    void save(const QString& suffix, int bookIndex) {
        const QString type(kind_ == RunKind::Enhanced ? msg::SheetTypeEnhanced : msg::SheetTypeOfficial);
        if (opt_.autoSave) {
            dlg_->lblsheet->setText(QString(msg::SavingWorkbook));
            // Written while the next book is made; the last one, with nothing to make meanwhile,
            // at once.
            mdlExcelCode::SetAutoSaveInBackground(bookIndex + 1 < int(books_.books.size()));
            mdlExcelCode::AutoSaveBook(opt_.eventNum, books_.eventName, caption_, type);
        } else {
            // The progress dialog is hidden while the save dialog is up and shown again after it.
            dlg_->hide();
            mdlExcelCode::SaveBook(books_.eventName + suffix);
            dlg_->show();
        }
    }

    // One team's sheet; false when a test found the run cancelled.
    bool makeSheet(JobSteps& steps, int bookIndex, int s, const TeamRow& team, bool first) {
        // breakOutTime gets this team, the team before it in the whole run and the last break-out,
        // so the break-out carries across books; previous_ is empty only for the run's first team.
        breakOut_ = breakOutTime(team, previous_ ? &*previous_ : nullptr, breakOut_);
        previous_ = team;
        // The caption follows the team only when the leading number of its class code has a class
        // word; otherwise the book's caption stays.
        if (const QString c = sheetCaption(team);
            !classWord(int(leadingNumber(team.classCode)), true).isEmpty())
            caption_ = c;
        mdlProgCode::SetProgressLabels(*dlg_, false, 15, QString(msg::CreatingSheet) + team.teamalias,
                                       caption_, overall_);
        // Cleared before the values are written; the value routines set it when they build a page
        // 2, and the permission steps read it.
        mdlProgCode::Page2Built = false;
        const int teamNum = team.teamnum.toInt();
        const int division = int(leadingNumber(team.divisionnum));
        // Advances the bars once, then reports whether the run may go on; false means Cancel was
        // seen.
        const auto stepTest = [&steps] {
            steps.step();
            return !steps.test();
        };

        mdlExcelCode::AddSheet(s, team.teamalias, first);
        if (!stepTest())
            return false;
        if (kind_ == RunKind::Enhanced) {
            using namespace mdlExcelCode;
            // Each layout routine gets the sheet and row offset 0, which is page 1, and is
            // followed by a cancel test.
            for (auto layout : {formatSheet, FormatBorders, FormatFonts, FormatText}) {
                layout(s, 0);
                if (!stepTest())
                    return false;
            }
            // Without colours, a page 2 built by the values gets none either. A band the
            // settings file left empty paints no title, as "None" does, and must not read as
            // "no colours" there.
            QString band(SheetColoursOff);
            if (!opt_.noColor) {
                band = chooseBand(bands_, bookIndex, team);
                if (band.isEmpty())
                    band = msg::NoBand;
                FormatColors(s, 0, band, division);
            }
            if (!stepTest())
                return false;
            SetFormulas(s, 0);
            if (!stepTest())
                return false;
            SetValues(s, opt_.eventNum, teamNum, breakOut_, 0, true, band, overall_, false);
            SetSheetFooter(s);
            if (!stepTest())
                return false;
            SetPermissions(s, 0, mdlProgCode::Page2Built);
            // Counted on the total bar only; a cancel seen here still stops the run.
            steps.totalPlusOne();
            if (steps.test())
                return false;
            if (!opt_.noFreeze)
                FreezeSheetPanes();
            SetDisplay();
            steps.totalPlusOne();
            // Protection comes last, after SetPermissions has marked which cells stay unlocked.
            xlSheets[std::size_t(s)]->protect(QString());
            return !steps.test();
        }
        using namespace mdExcelCodeOfficial;
        // The official layout: five page-1 routines, each taking only the sheet number.
        for (auto layout :
             {OFormatSheetP1, OFormatBordersP1, OFormatFontsP1, OSetFormulasP1, OFormatTextP1}) {
            layout(s);
            if (!stepTest())
                return false;
        }
        // Two steps follow the values, and only the second is tested.
        OSetValuesP1(s, opt_.eventNum, teamNum, breakOut_, true, overall_, false);
        steps.step();
        if (!stepTest())
            return false;
        // Page-1 permissions are set only when the values built no page 2.
        if (!mdlProgCode::Page2Built) {
            OSetPermissionsP1(s);
            steps.totalPlusOne();
            if (steps.test())
                return false;
        }
        mdlExcelCode::SetDisplay();
        steps.totalPlusOne();
        return !steps.test();
    }

    RunOptions opt_;
    RunKind kind_;
    RunBooks books_;
    BandTables bands_;
    // Not owned: the ProgressGuard in run() unloads and deletes this dialog.
    frmProgress* dlg_ = nullptr;
    bool overall_ = false;
    QString caption_;
    // Carried across teams and books, since each team's break-out is derived from the previous
    // one.
    double breakOut_ = 0;
    std::optional<TeamRow> previous_;
};

} // namespace

RunEnd CreateEnhanced(const RunOptions& options) {
    return Run(options, RunKind::Enhanced).run();
}

RunEnd CreateOfficial(const RunOptions& options) {
    // Returned when runGuarded traps an error before the run ends.
    RunEnd end = RunEnd::Cancelled;
    handlers::runGuarded("CreateOfficial", handlers::Reporter::Critical,
                         [&] { end = Run(options, RunKind::Official).run(); });
    return end;
}

} // namespace timesheets
