#include "AppSession.h"
#include "OffscreenScreen.h"
#include "TitleBar.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/frmProgress.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using mdlProgCode::CancelSheets;

namespace {
// Counts the paint events a widget gets.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// The progress dialog on a shown main window: loading hides the main window and clears the
// flag, Cancel sets it, the bars move as the jobs move them.
class ProgressDialog : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    frmProgress* dlg = nullptr;

    frmProgress* load() {
        auto* d = new frmProgress(main);
        d->show();
        return d;
    }

private slots:
    void init() {
        openSession();
        QVERIFY(showMainWindow(main));
    }

    void cleanup() {
        delete dlg;
        dlg = nullptr;
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void loadingHidesTheMainWindowAndClearsTheFlag() {
        CancelSheets = true;
        dlg = load();
        QVERIFY(!main->isVisible());
        QCOMPARE(CancelSheets, false);
        QCOMPARE(mdlProgCode::ErrContext, QStringLiteral("Form_Load  :  frmProgress"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Creating Timesheets"));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dlg->cmdCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dlg->cmdCancel->toolTip(), QStringLiteral("Click to cancel the creation of time sheets."));
        QCOMPARE(dlg->lblOverAll->text(), QStringLiteral("Overall Progress:"));
        QVERIFY(dlg->lblsheet->text().isEmpty());
        for (QProgressBar* bar : {dlg->pgbsheet, dlg->pgbtotal, dlg->pgbOverAll})
            QCOMPARE(bar->value(), 0);

        dlg->Unload(true);
        QVERIFY(main->isVisible());
        QVERIFY(main->isMaximized());
        QVERIFY(!dlg->isVisible());
        dlg->Unload(true); // a second unload does nothing
        QVERIFY(main->isVisible());
    }

    void cancelTwiceAndANewDialogClearsTheFlag() {
        dlg = load();
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        QCOMPARE(CancelSheets, true);
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        QCOMPARE(CancelSheets, true);
        timesheets::JobSteps steps(*dlg, false);
        QVERIFY(steps.test());
        dlg->Unload(true);
        QCOMPARE(CancelSheets, true); // kept until a dialog loads again
        delete dlg;
        dlg = load();
        QCOMPARE(CancelSheets, false);
        timesheets::JobSteps fresh(*dlg, false);
        QVERIFY(!fresh.test());
    }

    void windowManagersCloseAndEscapeCountAsCancel() {
        dlg = load();
        QCloseEvent close;
        QCoreApplication::sendEvent(dlg, &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(dlg->isVisible());
        QCOMPARE(CancelSheets, true);
        CancelSheets = false;
        QTest::keyClick(dlg, Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        QCOMPARE(CancelSheets, true);
    }

    void layouts() {
        dlg = load();
        dlg->setBars(frmProgress::Bars::Two);
        QVERIFY(!dlg->pgbOverAll->isVisible());
        QVERIFY(!dlg->lblOverAll->isVisible());
        QVERIFY(!dlg->lblOverAllPercent->isVisible());
        QCOMPARE(dlg->cmdCancel->y(), 117); // 1750 twips
        const int twoHeight = dlg->height();
        dlg->setBars(frmProgress::Bars::Three);
        QVERIFY(dlg->pgbOverAll->isVisible());
        QVERIFY(dlg->lblOverAll->isVisible());
        QCOMPARE(dlg->cmdCancel->y(), 168);      // 2520 twips
        QCOMPARE(dlg->height() - twoHeight, 55); // 825 twips more
        QVERIFY(dlg->cmdCancel->geometry().bottom() < dlg->height());
    }

    // Each job's caption shows whole in the title bar, where the window manager draws it at its own
    // font: the dialog is wide enough for it, and stays within the screen, its bars and Cancel
    // whole and side by side as designed. Runs on a small laptop's screen, at a scale of 1.25 too,
    // and under openbox, which cuts a title too long in its middle.
    void captionShowsWhole_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("threeBars");
        QTest::newRow("creating official") << QString(timesheets::msg::CreatingOfficial) << true;
        QTest::newRow("creating enhanced") << QString(timesheets::msg::CreatingEnhanced) << true;
        QTest::newRow("creating one book") << QString(timesheets::msg::CreatingEnhanced) << false;
        QTest::newRow("updating official") << QString(official::msg::UpdatingOfficial) << false;
        QTest::newRow("updating enhanced") << QString(official::msg::UpdatingEnhanced) << false;
    }
    void captionShowsWhole() {
        QFETCH(QString, caption);
        QFETCH(bool, threeBars);
        dlg = load();
        dlg->setBars(threeBars ? frmProgress::Bars::Three : frmProgress::Bars::Two);
        // The update names its kind once the book is open, the dialog showing.
        dlg->setWindowTitle(caption);
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // Once the window system has placed it: its frame the same for a fifth of a second.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QRect was = dlg->frameGeometry();
                QTest::qWait(200);
                return dlg->frameGeometry() == was;
            },
            5000));
        const QRect area = fixtures::availableArea(dlg);
        QVERIFY2(area.contains(dlg->frameGeometry()),
                 qPrintable(QStringLiteral("%1 outside %2")
                                .arg(fixtures::rectText(dlg->frameGeometry()), fixtures::rectText(area))));
        // Centred on the screen, as designed.
        QVERIFY(std::abs(dlg->frameGeometry().center().x() - area.center().x()) <= 2);
        // The bars and Cancel keep their design sizes and stand as designed, any width added
        // shared on both sides: in the design each has 8 pixels more on its left than on its right.
        QCOMPARE(dlg->pgbsheet->width(), 249); // 3735 twips
        for (QWidget* w : {static_cast<QWidget*>(dlg->pgbsheet), static_cast<QWidget*>(dlg->pgbtotal),
                           static_cast<QWidget*>(dlg->cmdCancel)}) {
            const int left = w->x();
            const int right = dlg->width() - w->geometry().right() - 1;
            QVERIFY2(right > 0 && std::abs(left - right - 8) <= 1,
                     qPrintable(
                         QStringLiteral("%1: %2 left, %3 right").arg(w->objectName()).arg(left).arg(right)));
        }
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return; // the title bar is the window manager's
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        const QString cut = titlebar::titleCut(*dlg);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void stepProgressTable_data() {
        QTest::addColumn<int>("overallValue");
        QTest::addColumn<int>("overallMax");
        QTest::addColumn<bool>("overall");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("overallAfter");
        QTest::newRow("0 of 120") << 0 << 120 << true << "0%" << 1;
        QTest::newRow("60 of 120") << 60 << 120 << true << "50%" << 61;
        QTest::newRow("119 of 120") << 119 << 120 << true << "99%" << 120;
        QTest::newRow("flag off") << 60 << 120 << false << "" << 60;
        QTest::newRow("full bar") << 120 << 120 << true << "100%" << 120;
    }

    void stepProgressTable() {
        QFETCH(int, overallValue);
        QFETCH(int, overallMax);
        QFETCH(bool, overall);
        QFETCH(QString, percent);
        QFETCH(int, overallAfter);
        dlg = load();
        dlg->pgbOverAll->setMaximum(overallMax);
        dlg->pgbOverAll->setValue(overallValue);
        dlg->pgbtotal->setMaximum(87);
        mdlProgCode::SetProgressLabels(*dlg, true, 15, QStringLiteral("Creating Sheet: Bolt"),
                                       QStringLiteral("Regular Division 2"), true);
        mdlProgCode::StepProgress(*dlg, 1, overall);
        QCOMPARE(dlg->pgbsheet->value(), 1);
        QCOMPARE(dlg->pgbtotal->value(), 1);
        QCOMPARE(dlg->lblOverAllPercent->text(), percent);
        QCOMPARE(dlg->pgbOverAll->value(), overallAfter);
    }

    // A job steps far faster than anyone reads a bar: the dialog paints at most every
    // PaintIntervalMs, the bars always hold their values, and Cancel is still heard at each test.
    void paintingKeepsPaceWithTheClockNotTheSteps() {
        dlg = load();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        PaintCount sheetBar, totalBar;
        dlg->pgbsheet->installEventFilter(&sheetBar);
        dlg->pgbtotal->installEventFilter(&totalBar);
        timesheets::JobSteps steps(*dlg, true);
        dlg->pgbtotal->setMaximum(600 * 17);
        dlg->pgbOverAll->setMaximum(600 * 17);
        QElapsedTimer clock;
        clock.start();
        for (int sheet = 0; sheet < 600; ++sheet) {
            mdlProgCode::SetProgressLabels(*dlg, false, 15, QStringLiteral("Creating Sheet: T%1").arg(sheet),
                                           QStringLiteral("Regular Division 1"), true);
            for (int k = 0; k < 15; ++k) {
                steps.step();
                QVERIFY(!steps.test());
            }
            steps.totalPlusOne();
            steps.totalPlusOne();
        }
        // Unthrottled, the bars would paint at each of the 9,000 steps. The window's own first
        // paints and a loaded machine's late clock add a few to one per interval, hence the slack.
        const int allowed = 2 * int(clock.elapsed() / frmProgress::PaintIntervalMs) + 4;
        QVERIFY2(sheetBar.paints <= allowed, qPrintable(QStringLiteral("%1 paints, %2 allowed, %3 ms")
                                                            .arg(sheetBar.paints)
                                                            .arg(allowed)
                                                            .arg(clock.elapsed())));
        QVERIFY2(totalBar.paints <= allowed,
                 qPrintable(QStringLiteral("%1 paints, %2 allowed").arg(totalBar.paints).arg(allowed)));
        QCOMPARE(dlg->pgbsheet->value(), 15);
        QCOMPARE(dlg->pgbtotal->value(), 600 * 17);
        QCOMPARE(dlg->lblsheet->text(), QStringLiteral("Creating Sheet: T599"));

        // Once the interval has passed, the next step paints what the bars now hold.
        const int before = totalBar.paints;
        QTest::qWait(frmProgress::PaintIntervalMs + 20);
        mdlProgCode::SetProgressLabels(*dlg, true, 15, QStringLiteral("Saving Workbook"), QString(), true);
        QVERIFY(totalBar.paints > before);

        QMetaObject::invokeMethod(dlg->cmdCancel, "click", Qt::QueuedConnection);
        QVERIFY(steps.test());

        // Unloaded, the dialog paints as any window does.
        dlg->Unload(false);
        QVERIFY(dlg->updatesEnabled());
    }

    void passingAMaximumEndsTheCall() {
        dlg = load();
        mdlProgCode::SetProgressLabels(*dlg, true, 3, QStringLiteral("Initiallizing Workbook"), QString(),
                                       false);
        dlg->pgbtotal->setMaximum(10);
        dlg->pgbOverAll->setMaximum(10);
        mdlProgCode::StepProgress(*dlg, 3, true);
        mdlProgCode::StepProgress(*dlg, 1, true); // the sheet bar is full: nothing further moves
        QCOMPARE(dlg->pgbsheet->value(), 3);
        QCOMPARE(dlg->pgbtotal->value(), 3);
        QCOMPARE(dlg->pgbOverAll->value(), 3);
        QCOMPARE(dlg->lblOverAllPercent->text(), QStringLiteral("0%"));
    }

    void setProgressLabelsResets() {
        dlg = load();
        dlg->pgbtotal->setMaximum(53);
        mdlProgCode::SetProgressLabels(*dlg, true, 15, QStringLiteral("Creating Sheet: A"),
                                       QStringLiteral("Open 1"), false);
        QCOMPARE(dlg->lbltotal->text(), QStringLiteral("Overall Progress:"));
        timesheets::JobSteps steps(*dlg, false);
        steps.step();
        steps.step();
        steps.totalPlusOne();
        QCOMPARE(dlg->pgbsheet->value(), 2);
        QCOMPARE(dlg->pgbtotal->value(), 3);
        // Reset 0: the total bar stays, the sheet bar empties and takes its new maximum.
        mdlProgCode::SetProgressLabels(*dlg, false, 15, QStringLiteral("Creating Sheet: B"),
                                       QStringLiteral("Open Division 1"), true);
        QCOMPARE(dlg->pgbtotal->value(), 3);
        QCOMPARE(dlg->pgbsheet->value(), 0);
        QCOMPARE(dlg->pgbsheet->maximum(), 15);
        QCOMPARE(dlg->lblsheet->text(), QStringLiteral("Creating Sheet: B"));
        QCOMPARE(dlg->lblDivCap->text(), QStringLiteral("Open Division 1"));
        QCOMPARE(dlg->lbltotal->text(), QStringLiteral("Division Progress:"));
        mdlProgCode::SetProgressLabels(*dlg, true, 15, QString(), QString(), true);
        QCOMPARE(dlg->pgbtotal->value(), 0);
    }
};

QTEST_MAIN(ProgressDialog)
#include "progress_guitest.moc"
