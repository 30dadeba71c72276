/*
 * Runs the whole program from its menu to refresh two time sheets in a workbook made beforehand.
 * init seeds the master database with a host club, an event five days ahead, one division and two
 * teams. The test method then writes the workbook, starts the program and works the Update Time
 * Sheets form by mouse. It answers the file dialog and the success box, then reads the saved file
 * back. cleanup stops the program and fails on anything it reports as unexpected.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/ListCombo.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/mdlExcelCode.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {} // namespace

// The organiser's road to refreshed sheets: File > Update > Time Sheets, the event, a division,
// every team and a workbook made earlier; Update rewrites it in place and keeps typed times.
class UpdateRoadTest : public QObject, ProgramSession {
    Q_OBJECT

    QTemporaryDir out;

private slots:
    void init() {
        prepareProgram();
        // This connection writes straight to the master file, so the rows are already there when
        // startProgram opens the program in the test method.
        db::Connection seed;
        seed.open(folder->masterPath());
        fixtures::addHostClub(seed);
        fixtures::addEvent(seed, QString("8001"), QDate::currentDate().addDays(5));
        seed.execute(
            QString("INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES ('8001', 1, 0, 0)"));
        fixtures::addTeam(seed, QString("8001"), QString("Alpha"), 0, 20, 1);
        fixtures::addTeam(seed, QString("8001"), QString("Beta"), 0, 21, 1);
    }
    void cleanup() {
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void updateFromTheMenu() {
        const QString path = out.filePath(QString("Spring - Enhanced.xlsx"));
        {
            workbook::Workbook book;
            for (const char* name : {"Alpha", "Beta"}) {
                workbook::Sheet& sh = book.addSheet(QString(name));
                sh.writeText(3, 1, QString("Judge"));
                // I22 holds a typed time, 19.875, that the update must keep. protect() with no
                // argument leaves each sheet protected as a newly made one is.
                sh.writeNumber(22, 9, 19.875);
                sh.protect();
            }
            workbook::saveXlsx(book, path);
        }
        QVERIFY(startProgram());
        mdimain* main = mdimain::instance();
        auto* menu = main->findChild<QAction*>(QString("mnuFileUpdateTS"));
        QVERIFY(menu);
        menu->trigger();
        auto* form = qobject_cast<frmUpdateTS*>(forms::find(QString("frmUpdateTS")));
        QVERIFY(form);
        // The menu action must make the form the active MDI child, not just create it.
        QCOMPARE(main->ActiveForm(), form);

        QVERIFY(chooseListItem(form->cboEventNum, QString("8001")));
        QTest::mouseClick(form->lstDivs->viewport(), Qt::LeftButton, {},
                          form->lstDivs->visualItemRect(form->lstDivs->item(0)).center());
        QTest::mouseClick(form->lstTeams->viewport(), Qt::LeftButton, {},
                          form->lstTeams->visualItemRect(form->lstTeams->item(0)).center());
        // The shift-click extends the selection from Alpha to Beta, so both teams are chosen, as
        // the count of 2 checks.
        QTest::mouseClick(form->lstTeams->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          form->lstTeams->visualItemRect(form->lstTeams->item(1)).center());
        QCOMPARE(form->lstTeams->selectedItems().size(), 2);
        // Each answer is queued before the action that raises its dialog: the path for the file
        // dialog Browse opens, then OK for the box Update shows.
        script->answerFile(path);
        form->cmdBrowse->click();
        script->answer(dialogs::Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString("Time sheets updated successfully.")});
        QVERIFY(main->isVisible());

        workbook::XlsxPatcher book(path);
        for (int i = 1; i <= 2; ++i) {
            // Each sheet must come back protected with the program's workbook password. The
            // wrong-password check stops passwordIs from passing for any input, and I22 must still
            // read 19.875.
            QVERIFY(book.sheet(i).passwordIs(mdlExcelCode::workbookPassword()));
            QVERIFY(!book.sheet(i).passwordIs(QString("qqq")));
            QCOMPARE(book.sheet(i).text(22, 9), QString("19.875"));
        }
    }
};

QTEST_MAIN(UpdateRoadTest)
#include "updatets_e2etest.moc"
