#include "timesheets/frmProgress.h"

#include "core/DataForm.h"
#include "core/FormHost.h"
#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/EnterKey.h"
#include "platform/widgets/Twips.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/mdlExcelCode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// The design sizes are of the whole window; the tool-window frame and caption take this much.
constexpr int FrameWidthTwips = 120;
constexpr int FrameHeightTwips = 420;

QRect twipRect(int left, int top, int width, int height) {
    return {twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height)};
}

template <typename W> W* place(W* widget, const char* name, QRect rect) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    return widget;
}

// The room a caption needs in the title bar, which the window manager draws at its own font and
// cuts in the middle when it is too narrow ("Creating Offic... Time Sheets"): the caption at the
// platform's title-bar font, bold as title bars commonly draw it, beside the bar's icon and its
// buttons (four in all, each about as wide as the caption is tall).
int captionRoom(const QString& caption) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 4 * metrics.height();
}

QProgressBar* bar(QWidget* parent, const char* name, QRect rect) {
    auto* b = place(new QProgressBar(parent), name, rect);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

} // namespace

frmProgress::frmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QString(timesheets::msg::ProgressCaption));
    // Fixed tool window without a control box: the only way out is Cancel.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setCursor(Qt::WaitCursor);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);

    lblsheet = place(new QLabel(this), "lblsheet", twipRect(360, 240, 3735, 255));
    pgbsheet = bar(this, "pgbsheet", twipRect(360, 480, 3735, 375));
    lbltotal = place(new QLabel(this), "lbltotal", twipRect(360, 960, 1695, 255));
    lblDivCap = place(new QLabel(this), "lblDivCap", twipRect(2160, 960, 2295, 255));
    pgbtotal = bar(this, "pgbtotal", twipRect(360, 1200, 3735, 375));
    lblOverAll = place(new QLabel(QString(timesheets::msg::OverallProgress), this), "lblOverAll",
                       twipRect(360, 1680, 1815, 255));
    lblOverAllPercent = place(new QLabel(this), "lblOverAllPercent", twipRect(2160, 1680, 1935, 255));
    lblOverAllPercent->setAlignment(Qt::AlignCenter);
    pgbOverAll = bar(this, "pgbOverAll", twipRect(360, 1920, 3735, 375));
    cmdCancel = place(new QPushButton(QString(timesheets::msg::Cancel), this), "cmdCancel",
                      twipRect(1620, 2520, 1215, 375));
    cmdCancel->setToolTip(QString(timesheets::msg::CancelTip));
    cmdCancel->setCursor(Qt::ArrowCursor);
    for (QWidget* w : {static_cast<QWidget*>(lblsheet), static_cast<QWidget*>(lbltotal),
                       static_cast<QWidget*>(lblDivCap), static_cast<QWidget*>(lblOverAll),
                       static_cast<QWidget*>(lblOverAllPercent), static_cast<QWidget*>(cmdCancel)})
        w->setFont(font);
    lblOverAllPercent->setAccessibleName(lblOverAll->text());
    pgbOverAll->setAccessibleName(lblOverAll->text());
    pgbsheet->setAccessibleName(QStringLiteral("Sheet progress"));
    pgbtotal->setAccessibleName(QStringLiteral("Workbook progress"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmProgress::cmdCancel_Click);
    // Enter presses Cancel only while it has the focus.
    dialogs::enterPressesTheFocusedButton(*this);
    built_ = true;
    setBars(Bars::Three);
    Form_Load();
}

frmProgress::~frmProgress() {
    if (loaded_)
        QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

namespace {
// The main window, when the program has one.
QWidget* mainWindow() {
    FormHost* host = formhost::current();
    return host ? host->hostWindow() : nullptr;
}

// The child window the job was started from: the one the user is given back at its end.
QPointer<DataForm>& jobForm() {
    static QPointer<DataForm> form;
    return form;
}
} // namespace

void frmProgress::Form_Load() {
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [this] {
        QWidget* main = mainWindow();
        // A dialog loaded while the main window shows starts a job; "Both" mode's second run
        // loads its dialog with the main window still hidden and stays in the same job.
        if (!main || main->isVisible()) {
            mdlExcelCode::beginSaveJob();
            FormHost* host = formhost::current();
            jobForm() = host ? host->ActiveForm() : nullptr;
        }
        // Hiding the main window must not let the program end for want of a visible window.
        quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        loaded_ = true;
        if (main)
            main->setVisible(false);
        mdlProgCode::CancelSheets = false;
    });
}

void frmProgress::setBars(Bars bars) {
    const bool three = bars == Bars::Three;
    const int height = three ? 3450 : 2625;
    lblOverAll->setVisible(three);
    lblOverAllPercent->setVisible(three);
    pgbOverAll->setVisible(three);
    cmdCancel->move(cmdCancel->x(), twips::toPixels(three ? 2520 : 1750));
    height_ = twips::toPixels(height - FrameHeightTwips);
    layOut();
}

void frmProgress::layOut() {
    const int designWidth = twips::toPixels(4455 - FrameWidthTwips);
    int width = std::max(designWidth, captionRoom(windowTitle()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        width = std::min(width, screen->availableGeometry().width() - 2 * twips::toPixels(FrameWidthTwips));
    width = std::max(width, designWidth);
    // Widened for its caption, the dialog keeps its controls as designed, the width added shared on
    // both sides.
    const int offset = (width - designWidth) / 2;
    if (offset != contentOffset_) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                child->move(child->pos() + QPoint(offset - contentOffset_, 0));
        contentOffset_ = offset;
    }
    setFixedSize(width, height_);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void frmProgress::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each job names itself, the update once its book is open and the dialog showing.
    if (event->type() == QEvent::WindowTitleChange && built_)
        layOut();
}

void frmProgress::paintIfDue() {
    if (!isVisible())
        return;
    if (sincePaint_.isValid() && sincePaint_.elapsed() < PaintIntervalMs) {
        // Held: a bar's setValue would otherwise repaint at once. A window uncovered meanwhile
        // shows the last paint, which its backing store keeps.
        if (updatesEnabled())
            setUpdatesEnabled(false);
        return;
    }
    setUpdatesEnabled(true);
    repaint();
    sincePaint_.start();
    setUpdatesEnabled(false);
}

void frmProgress::Unload(bool showMainWindow) {
    setUpdatesEnabled(true);
    if (!loaded_)
        return;
    loaded_ = false;
    if (showMainWindow)
        if (QWidget* main = mainWindow()) {
            main->showMaximized();
            main->raise();
            main->activateWindow();
            // Shown again, the workspace would activate whichever child it likes and leave the
            // focus nowhere: the user gets back the window the job started from, focused.
            if (DataForm* form = jobForm(); form && form->isLoaded())
                form->Show();
        }
    hide();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

void frmProgress::cmdCancel_Click() {
    mdlProgCode::CancelSheets = true;
}

void frmProgress::reject() {
    cmdCancel_Click();
}

void frmProgress::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdCancel_Click();
}

namespace mdlProgCode {

int progressPercent(int value, int maximum) {
    if (maximum <= 0)
        return 0;
    return int(std::floor(double(value) * 100.0 / double(maximum)));
}

namespace {
// A bar moved past its maximum is an error that ends the call (it raised in the original).
bool advance(QProgressBar* bar, int step) {
    const int value = bar->value() + step;
    if (value > bar->maximum() || value < bar->minimum())
        return false;
    bar->setValue(value);
    return true;
}
} // namespace

namespace {
void stepBars(frmProgress& dlg, int step, bool overall) {
    if (!advance(dlg.pgbsheet, step) || !advance(dlg.pgbtotal, step))
        return;
    if (!overall)
        return;
    if (dlg.pgbOverAll->maximum() <= 0)
        return; // a division by zero ends the call
    dlg.lblOverAllPercent->setText(
        QStringLiteral("%1%").arg(progressPercent(dlg.pgbOverAll->value(), dlg.pgbOverAll->maximum())));
    advance(dlg.pgbOverAll, step);
}
} // namespace

void StepProgress(frmProgress& dlg, int step, bool overall) {
    stepBars(dlg, step, overall);
    dlg.paintIfDue();
}

void SetProgressLabels(frmProgress& dlg, bool reset, int sheetMaximum, const QString& sheetCaption,
                       const QString& divisionCaption, bool division) {
    dlg.lblsheet->setText(sheetCaption);
    dlg.lbltotal->setText(
        QString(division ? timesheets::msg::DivisionProgress : timesheets::msg::OverallProgress));
    dlg.lblDivCap->setText(divisionCaption);
    dlg.paintIfDue();
    if (reset)
        dlg.pgbtotal->setValue(0);
    dlg.pgbsheet->setValue(0);
    if (sheetMaximum < 0)
        return;
    dlg.pgbsheet->setMaximum(sheetMaximum);
}

} // namespace mdlProgCode

namespace timesheets {

void JobSteps::step(int n) {
    mdlProgCode::StepProgress(dlg_, n, overall_);
}

bool JobSteps::test() {
    QCoreApplication::processEvents();
    return mdlProgCode::CancelSheets;
}

void JobSteps::totalPlusOne() {
    if (dlg_.pgbtotal->value() + 1 <= dlg_.pgbtotal->maximum())
        dlg_.pgbtotal->setValue(dlg_.pgbtotal->value() + 1);
    if (overall_ && dlg_.pgbOverAll->value() + 1 <= dlg_.pgbOverAll->maximum())
        dlg_.pgbOverAll->setValue(dlg_.pgbOverAll->value() + 1);
    dlg_.paintIfDue();
}

} // namespace timesheets
