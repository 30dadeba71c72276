#include "AppSession.h"
#include "XlsxReader.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "timesheets/frmProgress.h"
#include "timesheets/mdlExcelCode.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace mdlExcelCode;
using mdlProgCode::xlSheets;

// A time-sheet job in the started program, as "Both" mode runs it: the official run's dialog
// hides the main window, a two-sheet book is built and saved through the dialog, the dialog
// goes with the main window still hidden, the enhanced run loads a fresh one and its end shows
// the main window maximised again. The program runs on, and LibreOffice opens the book.
class WorkbookJob : public QObject, ProgramSession {
    Q_OBJECT

private slots:
    void cleanup() {
        stopProgram();
        QVERIFY(!mdimain::instance());
    }

    void jobSavesABookAndTheProgramRunsOn() {
        prepareProgram();
        mdlProgCode::Main();
        mdimain* main = mdimain::instance();
        QVERIFY(main);
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

        auto* official = new frmProgress(main);
        official->setBars(frmProgress::Bars::Two);
        official->show();
        QVERIFY(!main->isVisible());
        timesheets::JobSteps steps(*official, false);
        official->pgbtotal->setMaximum(2 * 17 + 2);
        mdlProgCode::SetProgressLabels(*official, true, 3, QStringLiteral("Initiallizing Workbook"),
                                       QStringLiteral("Regular Division 1"), false);
        steps.step();
        xlSheets.assign(3, nullptr);
        AddBook();
        steps.step();
        AddSheet(1, QStringLiteral("Alpha"), true);
        xlSheets[1]->writeText(3, 1, QStringLiteral("C.2"));
        xlSheets[1]->writeText(12, 9, QStringLiteral("01234"));
        QVERIFY(!steps.test());
        AddSheet(2, QStringLiteral("Beta"), false);
        xlSheets[2]->writeFormula(1, 1, QStringLiteral("=1+1"), 5.0);
        QVERIFY(!steps.test());
        SetDisplay();
        FreezeSheetPanes();
        const QString path = folder->file(QStringLiteral("Spring Fling - Regular Division 1.xlsx"));
        script->answerFile(path);
        official->hide();
        SaveBook(QStringLiteral("Spring Fling - Regular Division 1"));
        official->show();
        CloseBook(2, false);
        official->Unload(false);
        QVERIFY(!main->isVisible());
        QTest::qWait(50);

        auto* enhanced = new frmProgress(main);
        enhanced->show();
        QVERIFY(!main->isVisible());
        QVERIFY(!timesheets::JobSteps(*enhanced, true).test());
        enhanced->Unload(true);
        enhanced->Unload(true);
        QVERIFY(main->isVisible());
        QVERIFY(main->isMaximized());
        QTest::qWait(50);
        QCOMPARE(quitting.count(), 0);
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        delete official;
        delete enhanced;

        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        const auto sheets = libreOfficeSheets(path);
        QCOMPARE(sheets.keys(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        QCOMPARE(sheets.value(QStringLiteral("Alpha")).value(2).value(0), QStringLiteral("C.2"));
        QCOMPARE(sheets.value(QStringLiteral("Alpha")).value(11).value(8), QStringLiteral("01234"));
        QCOMPARE(sheets.value(QStringLiteral("Beta")).value(0).value(0), QStringLiteral("2"));
    }
};

QTEST_MAIN(WorkbookJob)
#include "workbookjob_e2etest.moc"
