/*
 * Runs the whole program once, across test functions that share its state and must run in the
 * order they are declared, which is the order QtTest runs private slots. initTestCase starts the
 * program with a host club, two events a day apart and seven teams for day one. The following
 * steps set up the divisions in the Divisions form, create and save the schedule, export every
 * report to PDF and read it back, export the schedule to a workbook, and print day two. Each step
 * relies on rows the step before it saved. reportsForm is opened by the printing step and reused
 * after it.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "ReportFixture.h"
#include "XlsxReader.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/frmDivisions.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/report/ReportWindow.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "reports/ScheduleExportRules.h"
#include "reports/frmReports.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/frmRS.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using dialogs::Answer;
using report::ReportWindow;
using namespace reportfixture;

namespace {} // namespace

// The tournament's paperwork from the running program: a two-ring event with three classes is
// set up in Divisions Setup and scheduled in Racing Schedule; in Reports every report is
// generated, previewed and saved as a PDF that poppler reads back, and the schedule is exported
// to a workbook read back as well. Then day two of the event, whose Multibreed division runs
// over both days: its day-two races (written here as the split saves them) print with day one's
// division and ring, and the schedule by team lists day one's Multibreed teams with them.
class ReportsDayEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

    const QString dayOne = QString("30000001");
    const QString dayTwo = QString("30000002");
    QTemporaryDir out;
    // Stays open across test functions. It stays null if the printing step skips for lack of
    // poppler, and exportsTheSchedule then opens the form itself.
    frmReports* reportsForm = nullptr;

    db::Connection& conn() { return mdlProgCode::MasterConn; }
    // Ten days ahead of today, so both events lie in the future whatever day the test runs.
    QDate dayOneDate() const { return QDate::currentDate().addDays(10); }

    // Triggers the main window's action found by object name and answers the form then active. A
    // wrong name gives null at the trigger call.
    DataForm* openFromMenu(const char* action) {
        mdimain* main = mdimain::instance();
        main->findChild<QAction*>(QString(action))->trigger();
        return main->ActiveForm();
    }
    void closeActive() {
        mdimain::instance()->findChild<QAction*>(QString("mnuFileClose"))->trigger();
        // Flushes deferred deletes, so the closed form is destroyed before the next step opens
        // another one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Compares the recorded texts exactly and in order, then clears them, so the next step starts
    // with an empty record.
    void expectBoxes(const QStringList& texts) {
        QCOMPARE(script->messages(), texts);
        script->clear();
    }

    // Generates the chosen report, saves its preview as a PDF and answers poppler's text.
    QString generateToPdf(const char* report, const char* file) {
        reportsForm->cmdGen->click();
        ReportWindow* preview = ReportWindow::find(QString(report));
        // A missing window means generation failed. The empty text returned then fails the
        // caller's contains checks.
        if (!preview)
            return {};
        const QString path = out.filePath(QString(file));
        script->answerFile(path);
        preview->cmdExport->click();
        // Drops the recorded save dialog, so that later message checks see only boxes.
        script->clear();
        return pdfText(path);
    }

private slots:
    void initTestCase() {
        prepareProgram();
        QVERIFY(startProgram());
        report::setPrinterSource([] { return QStringList{QString("Office Printer")}; });
        fixtures::addHostClub(conn());
        fixtures::addEvent(conn(), dayOne, dayOneDate(), {true, true, true, false});
        fixtures::addEvent(conn(), dayTwo, dayOneDate().addDays(1), {true, true, false, false});
        // Multibreed runs over both days.
        conn().execute(QString("UPDATE Tournys SET multioverboth = 1"));
        // All teams are entered under day one, with class 0, 1 or 2. Stars' 18.5 is the seed the
        // seed list later prints as 18.500.
        const struct {
            const char* name;
            int cls;
            double seed;
        } teams[] = {{"Comets", 0, 19.25}, {"Meteors", 0, 23}, {"Stars", 0, 18.5}, {"Mixers", 1, 21},
                     {"Mutts", 1, 24.75},  {"Openers", 2, 20}, {"Closers", 2, 22}};
        for (const auto& t : teams)
            fixtures::addTeam(conn(), dayOne, QString(t.name), t.cls, t.seed);
    }

    void cleanupTestCase() {
        ReportWindow::closeAll();
        report::setPrinterSource(nullptr);
        reportsForm = nullptr;
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void setsUpTheDivisions() {
        auto* form = qobject_cast<frmDivisions*>(openFromMenu("mnuFCDivision"));
        QVERIFY(form);
        QVERIFY(chooseListItem(form->cboEventNum, dayOne));
        // Typing 1 over each count box asks for one division per class.
        for (MaskedBox* box : {form->mskNumRegDiv, form->mskNumMultiDiv, form->mskNumOpenDiv}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString("1"));
        }
        // The spin box's up arrow raises the ring count from 1 to 2.
        form->UpDown1->upButton()->click();
        QCOMPARE(form->mskNumRings->text(), QString("2"));
        const struct {
            const char* division;
            int ring;
            QStringList teams;
        } divisions[] = {{"Regular Division 1", 1, {QString("Stars"), QString("Comets"), QString("Meteors")}},
                         {"Multibreed Division 1", 2, {QString("Mixers"), QString("Mutts")}},
                         {"Open Division 1", 1, {QString("Openers"), QString("Closers")}}};
        // For each division: choose it by its text in cboPopDiv, set a single round robin and its
        // ring, then add its teams one by one by clicking the team's cell and then Add.
        for (const auto& d : divisions) {
            bool found = false;
            for (int i = 0; i < form->cboPopDiv->ListCount() && !found; ++i)
                if (form->cboPopDiv->List(i) == QString(d.division)) {
                    form->cboPopDiv->setListIndex(i);
                    found = true;
                }
            QVERIFY2(found, d.division);
            form->chkFormat[0]->click(); // a single round robin
            form->optRR[0]->click();
            form->cboRings->setListIndex(d.ring);
            for (const QString& team : d.teams) {
                FlexGrid* grid = form->flgDiv;
                int row = 0;
                // Column 2 holds the team name. Reaching Rows() means the team is not in the grid.
                while (row < grid->grid().Rows() && grid->grid().TextMatrix(row, 2) != team)
                    ++row;
                QVERIFY2(row < grid->grid().Rows(), qPrintable(team));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(row, 2)).center());
                QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
            }
            // The added list must hold exactly this division's teams.
            QCOMPARE(form->lstAddedTeams->count(), d.teams.size());
        }
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        expectBoxes({QString(msg::divisions::Saved)});
        QCOMPARE(
            conn().scalar(QString("SELECT count(*) FROM Divisions WHERE eventnum = ?"), {dayOne}).toInt(), 3);
        closeActive();
    }

    void schedulesAndSavesTheRaces() {
        auto* form = qobject_cast<frmRS*>(openFromMenu("mnuFCSchedule"));
        QVERIFY(form);
        QVERIFY(chooseListItem(form->cboEventNum, dayOne));
        // The two rings saved by the Divisions step must reach this form.
        QVERIFY(form->twoRings());
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        expectBoxes({QString(msg::schedule::Saved)});
        // Three Regular races, one Multibreed, one Open.
        QCOMPARE(conn().scalar(QString("SELECT count(*) FROM RS WHERE eventnum = ?"), {dayOne}).toInt(), 5);
        closeActive();
    }

    void printsEveryReportOfDayOne() {
        if (!havePoppler())
            QSKIP("poppler-utils is not installed");
        // Skipping above leaves reportsForm null for the next step.
        reportsForm = qobject_cast<frmReports*>(openFromMenu("cmdFCReports"));
        QVERIFY(reportsForm);
        QVERIFY(chooseListItem(reportsForm->cboEventNum, dayOne));
        const QString event = QString("Cup ") + dayOne;

        reportsForm->optGenRS->click();
        reportsForm->cboRings->setListIndex(0);
        QString text = generateToPdf("drRS", "all-rings.pdf");
        // Texts such as Rockets ~ Mixers come from the fixture's club and team rows.
        for (const char* t :
             {"Race", "Ring", "Rockets ~ Mixers", "Rockets ~ Mutts", "Rockets ~ Openers", "M1", "O1"})
            QVERIFY2(text.contains(QString(t)), qPrintable(QString(t) + QString("\n") + text));
        QVERIFY(text.contains(event));

        // Ring 2 holds only the Multibreed division, so a team from Open, which runs in ring 1,
        // must be absent.
        reportsForm->cboRings->setListIndex(2);
        text = generateToPdf("drRSRing", "ring-two.pdf");
        QVERIFY2(text.contains(QString("Ring 2")) && text.contains(QString("Rockets ~ Mixers")),
                 qPrintable(text));
        QVERIFY(!text.contains(QString("Rockets ~ Openers")));

        reportsForm->chkGroupTeam->click();
        text = generateToPdf("drRSTeam", "by-team.pdf");
        for (const char* t : {"Rockets", "Comets", "Mixers", "Openers", "Ring:"})
            QVERIFY2(text.contains(QString(t)), qPrintable(QString(t) + QString("\n") + text));
        // Unticked again, so the options below start without Group By Team.
        reportsForm->chkGroupTeam->click();

        const struct {
            QRadioButton* option;
            const char* report;
            QStringList texts;
        } others[] = {
            {reportsForm->optDivs,
             "drFormats",
             {QString("Divisions and Formats"), QString("Breakout"), QString("Rockets ~ Stars")}},
            {reportsForm->optTimePost, "drPostTime", {QString("Rockets ~ Comets"), QString("NA")}},
            {reportsForm->optTimePostLabels,
             "drPostTimeLabels",
             {QString("Breakout:"), QString("Points"), QString("Ring:")}},
            {reportsForm->optSeedList,
             "drSeedList",
             {QString("Team Name"), QString("Seed Time"), QString("18.500")}},
            {reportsForm->optClubOwners,
             "drAllOwners",
             {QString("Club Owner Contact Information"), QString("Ann Lee")}},
        };
        for (const auto& o : others) {
            o.option->click();
            // Each PDF is named after its report.
            text = generateToPdf(o.report, (QByteArray(o.report) + ".pdf").constData());
            for (const QString& t : o.texts)
                QVERIFY2(text.contains(t), qPrintable(t + QString("\n") + text));
        }
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
    }

    void exportsTheSchedule() {
        if (!reportsForm) {
            reportsForm = qobject_cast<frmReports*>(openFromMenu("cmdFCReports"));
            QVERIFY(chooseListItem(reportsForm->cboEventNum, dayOne));
        }
        QVERIFY(reportsForm);
        const QString path = out.filePath(QString("schedule.xlsx"));
        script->answerFile(path);
        reportsForm->cmdExportRS->click();
        // The export itself shows only the save dialog and no message box.
        QCOMPARE(script->shown().size(), 1); // the save dialog only
        script->clear();
        const XlsxFile file(path);
        // The workbook holds a single sheet, named from the event's date. A1 holds the event name.
        const QString sheet = reports::scheduleSheetName(dayOneDate());
        QCOMPARE(file.sheetNames(), QStringList{sheet});
        QCOMPARE(file.cell(sheet, QString("A1")).value, QString("Cup ") + dayOne);
        const db::Recordset races = conn().query(
            QString("SELECT racenum, teamleft, teamright FROM RS WHERE eventnum = ? ORDER BY racenum"),
            {dayOne});
        // Races start at row 4, in racenum order, with the race number in column A and the two
        // lanes in columns C and D. Five races end with row at 9, which must then be empty.
        int row = 4;
        for (const auto& r : races.rows()) {
            QCOMPARE(file.cell(sheet, QString("A%1").arg(row)).value, r[0].toString());
            QCOMPARE(file.cell(sheet, QString("C%1").arg(row)).value, r[1].toString());
            QCOMPARE(file.cell(sheet, QString("D%1").arg(row)).value, r[2].toString());
            ++row;
        }
        QCOMPARE(row, 9);
        QVERIFY(!file.cell(sheet, QString("A%1").arg(row)).exists);
    }

    void daytwoPrintsTheSplitMultibreedWithDayOnesDivision() {
        if (!havePoppler())
            QSKIP("poppler-utils is not installed");
        // Day two's Multibreed races as the two-day split saves them: day one's division number,
        // under day two's event.
        conn().execute(
            QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) VALUES"
                    " (?, 1, 1, 1, 'Rockets ~ Mutts', 'Rockets ~ Mixers'),"
                    " (?, 2, 1, 1, 'Rockets ~ Mixers', 'Rockets ~ Mutts')"),
            {dayTwo, dayTwo});
        // Day two is given the same two rings as day one.
        conn().execute(QString("UPDATE Tournys SET numrings = 2 WHERE eventnum = ?"), {dayTwo});
        QVERIFY(reportsForm);
        QVERIFY(chooseListItem(reportsForm->cboEventNum, dayTwo));
        reportsForm->optGenRS->click();
        reportsForm->cboRings->setListIndex(0);
        generateToPdf("drRS", "day-two.pdf");
        // Race, ring, division and lanes on one line; the gaps between columns are not compared.
        const QString rows = pdfRows(out.filePath(QString("day-two.pdf")))
                                 .join(QString("\n"))
                                 .replace(QString(" | "), QString(" "));
        QVERIFY2(rows.contains(QString("1 2 M1 Rockets ~ Mutts Rockets ~ Mixers")), qPrintable(rows));
        QVERIFY2(rows.contains(QString("2 2 M1 Rockets ~ Mixers Rockets ~ Mutts")), qPrintable(rows));

        // Grouping by team must bring day one's Multibreed teams into day two's report.
        reportsForm->chkGroupTeam->click();
        const QString text = generateToPdf("drRSTeam", "day-two-by-team.pdf");
        for (const char* t : {"Cup 30000002", "Mixers", "Mutts"})
            QVERIFY2(text.contains(QString(t)), qPrintable(QString(t) + QString("\n") + text));
        QCOMPARE(text.count(QString("Rockets ~ Mutts")), 4); // two races under each of the two teams
        QVERIFY2(script->messages().isEmpty(), qPrintable(script->messages().join(QString("\n"))));
    }
};

QTEST_MAIN(ReportsDayEndToEnd)
#include "reportsday_e2etest.moc"
