#include "AppSession.h"
#include "ReportFixture.h"
#include "app/Startup.h"
#include "app/frmSplash2.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "platform/report/ReportWindow.h"
#include "platform/widgets/ListCombo.h"
#include "reports/frmReports.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace reportfixture;
using report::ReportWindow;

namespace {} // namespace

// The organiser's road to a printed schedule: Reports from the menu (and again from the
// toolbar), the second day of a two-day event, Racing Schedule, Generate, and the preview
// saved as a PDF that an outside reader finds the day's races in.
class ReportsRoadTest : public QObject, ProgramSession {
    Q_OBJECT

    QTemporaryDir out;

private slots:
    void init() {
        prepareProgram();
        db::Connection seed;
        seed.open(folder->masterPath());
        write(seed);
        report::setPrinterSource([] { return QStringList{QString("Office Printer")}; });
    }

    void cleanup() {
        ReportWindow::closeAll();
        report::setPrinterSource(nullptr);
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void racingScheduleFromTheMenuToAPdf() {
        mdlProgCode::Main();
        frmSplash2* splash = mdlProgCode::splashWindow();
        QVERIFY(splash);
        for (int i = 0; i < 3; ++i)
            splash->Timer1_Timer();
        mdimain* main = mdimain::instance();
        QVERIFY(main && main->isVisible());

        auto* menu = main->findChild<QAction*>(QString("cmdFCReports"));
        QVERIFY(menu);
        menu->trigger();
        auto* form = qobject_cast<frmReports*>(forms::find(QString("frmReports")));
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);

        QVERIFY(chooseListItem(form->cboEventNum, Day2));
        form->optGenRS->click();
        form->cmdGen->click();
        ReportWindow* preview = ReportWindow::find(QString("drRS"));
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QString("Racing Schedule"));
        QCOMPARE(preview->lblPage->text(), QString("Page 1 of 1"));

        const QString saved = out.filePath(QString("day-two.pdf"));
        script->answerFile(saved);
        preview->cmdExport->click();
        QCOMPARE(pdfPages(saved), 1);
        QVERIFY(pdfPageSize(saved).startsWith(QString("612 x 792")));
        const QString text = pdfText(saved);
        QVERIFY2(text.contains(QString("Spring Fling Day Two")), qPrintable(text));
        for (const char* race : {"Alpha ~ Zip", "~ Ghost", "Winner of Race 1", "Alpha ~ Mix", "Beta ~ Late"})
            QVERIFY2(text.contains(QString(race)), race);
        QCOMPARE(text.count(QString("Beta ~ Late")), 1); // day one's own Open division does not double it

        // Refresh List from the event label's pop-up shows a new event and keeps the chosen one.
        addEvent(mdlProgCode::MasterConn, QString("10000003"), day1Date().addDays(2), 1);
        QTest::mousePress(form->lblenum, Qt::RightButton);
        QVERIFY(main->mnuPop()->isVisible());
        main->mnuPopRef()->trigger();
        main->mnuPop()->hide();
        QCOMPARE(form->cboEventNum->ListCount(), 3);
        QCOMPARE(form->chosenEvent(), Day2);

        // The toolbar's Reports button brings the same window forward.
        auto* button = main->findChild<QAction*>(QString("tbrMain_9"));
        QVERIFY(button);
        button->trigger();
        QCOMPARE(forms::find(QString("frmReports")), form);
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
    }
};

QTEST_MAIN(ReportsRoadTest)
#include "reports_e2etest.moc"
