#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// Exported for other subsystems: the progress dialog of the time-sheet jobs (creation runs,
// the official sheets, the update): up to three bars and a Cancel button. Loading it hides the main window
// and clears mdlProgCode::CancelSheets; Cancel (the button, Escape or the window manager's close) sets the
// flag, and the job stops at its next test. Exported to the official sheets and the update.
//
// A job makes one on the heap, sets its caption and layout, shows it without making it modal,
// and at its end calls Unload(true), which shows the main window maximised before the dialog
// goes, the child window the job was started from active again and focused (the official run
// of "Both" mode calls Unload(false) and leaves that to the enhanced run). While a dialog is loaded the
// program does not quit for want of a visible window.
class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);
    ~frmProgress() override;

    enum class Bars { Two, Three };
    // Two bars: one workbook, and every update. Three: more than one workbook.
    void setBars(Bars bars);
    // Hides the dialog; with showMainWindow the main window is shown maximised first, with the
    // job's child window active and focused. Safe to call more than once.
    void Unload(bool showMainWindow);
    bool isLoaded() const { return loaded_; }

    // A job steps the bars thousands of times a minute; painting each step would cost more than
    // the step. The bars and labels always hold their values, but the dialog paints them at
    // most every PaintIntervalMs: between paints it keeps showing the last one.
    static constexpr int PaintIntervalMs = 100;
    // Paints the dialog now when the last paint is PaintIntervalMs old or more.
    void paintIfDue();

    QLabel* lblsheet;
    QLabel* lbltotal;
    QLabel* lblDivCap;
    QLabel* lblOverAll;
    QLabel* lblOverAllPercent;
    QProgressBar* pgbsheet;
    QProgressBar* pgbtotal;
    QProgressBar* pgbOverAll;
    QPushButton* cmdCancel;

public slots:
    void cmdCancel_Click();
    void reject() override; // Escape: Cancel, the dialog stays

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    // Sizes the dialog for its layout and caption and centres it on the screen.
    void layOut();
    bool built_ = false;
    int height_ = 0;
    int contentOffset_ = 0; // how far the controls stand right of their design places
    bool loaded_ = false;
    bool quitOnLastWindowClosed_ = true;
    QElapsedTimer sincePaint_;
};

namespace mdlProgCode {

// Advances the sheet and total bars by step; with overall, first shows the overall bar's
// percentage before this step in lblOverAllPercent, then advances it. A bar that would pass
// its maximum ends the call there, leaving the later bars as they were.
void StepProgress(frmProgress& dlg, int step, bool overall);
// Sets the labels ("Division Progress:" with division, else "Overall Progress:"), repaints
// (when the last paint is old enough), empties pgbtotal when reset, then empties pgbsheet and
// gives it sheetMaximum.
void SetProgressLabels(frmProgress& dlg, bool reset, int sheetMaximum, const QString& sheetCaption,
                       const QString& divisionCaption, bool division);
// The whole-number percentage a bar shows of its maximum, rounded down; 0 for an empty maximum.
int progressPercent(int value, int maximum);

} // namespace mdlProgCode

namespace timesheets {

// The three things a job does between the steps of a sheet routine or a run.
class JobSteps {
public:
    JobSteps(frmProgress& dlg, bool overall) : dlg_(dlg), overall_(overall) {}
    // step: StepProgress by n on all bars (the overall bar only when overall).
    void step(int n = 1);
    // test: lets pending window events run (a click on Cancel is handled here) and says whether
    // the job must stop now: true when CancelSheets is set.
    [[nodiscard]] bool test();
    // total +1: pgbtotal, and pgbOverAll when overall, one further; pgbsheet stays.
    void totalPlusOne();

private:
    frmProgress& dlg_;
    bool overall_;
};

} // namespace timesheets
