/*
 * Drives the Reports form one widget at a time, with a fresh session for each test. init opens a
 * session, writes the fixture rows to the master connection, installs a fake printer list and
 * loads the form. cleanup closes every report window, deletes the form, drops the printer source
 * and fails the test on any dialog texts the session reports as unexpected. A test picks an event
 * and an option and clicks Generate. It then checks the scripted message boxes and the
 * ReportWindow found by its report name: its caption, texts, orientation and page controls.
 * Answers to dialogs must be queued on script before the click that raises them. PDFs from
 * printing and exporting go into a temporary folder and are read back there.
 */
#include "AppSession.h"
#include "DatabaseRows.h"
#include "FullDisk.h"
#include "ReportFixture.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/report/ReportWindow.h"
#include "platform/system/FileMessages.h"
#include "platform/widgets/ListCombo.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportMessages.h"
#include "reports/frmReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

using namespace reportfixture;
using dialogs::Answer;
using report::ReportWindow;

namespace {

// The program's global master connection, which the form also queries, so rows added, deleted or
// dropped through it here are what the next Generate click sees.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Every text the report's pages hold, in order.
QStringList textsOf(const ReportWindow* w) {
    QStringList out;
    // Only Text items are kept and other kinds are skipped, so a report with no text gives an
    // empty list rather than failing.
    for (const report::DisplayPage& p : w->displayList().pages)
        for (const report::DisplayItem& i : p.items)
            if (i.kind == report::DisplayItem::Kind::Text)
                out << i.text;
    return out;
}

// True only while the widget's own cursor is the wait cursor. Tests use it after a failed
// generation to show that the busy pointer was taken down again.
bool busy(const QWidget* w) {
    return w->cursor().shape() == Qt::WaitCursor;
}

} // namespace

// Helpers used unqualified here, such as script, folder, openSession, chooseListItem and
// checkBoxes, come from FormSession or the reportfixture namespace. Each test function gets a new
// form from init.
class ReportsFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmReports> form;
    // One temporary folder for the whole test object. PDFs and logs written here stay readable
    // until the object is destroyed.
    QTemporaryDir out;

    // Marked nodiscard so that a missing event in the combo cannot go unnoticed; every caller
    // wraps it in QVERIFY.
    [[nodiscard]] bool pick(const QString& eventnum) { return chooseListItem(form->cboEventNum, eventnum); }

    // The click runs synchronously, so any message box or report window exists by the time this
    // returns.
    void generate() { form->cmdGen->click(); }
    // Generates and answers whether the program was ended (by its critical reporter); a failure
    // that escapes the window instead counts as not ended.
    [[nodiscard]] bool generateEndsTheProgram() {
        try {
            generate();
        } catch (const program::Ended&) {
            return true;
        } catch (const std::exception&) {
        }
        // Reached after a normal return or after any other std::exception. An exception not
        // derived from std::exception still propagates out of the test.
        return false;
    }

private slots:
    // Runs before each test. The session has to exist before the rows are written, and the printer
    // source is installed before the form, so every Generate sees one printer unless a test
    // replaces the source.
    void init() {
        openSession();
        write(master());
        report::setPrinterSource([] { return QStringList{QString("Office Printer")}; });
        form = new frmReports;
        QVERIFY(form);
        // Stops the test here if the form cannot be loaded, before any test touches its widgets.
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        // Report windows are closed first, then the form is deleted, then the session is closed.
        ReportWindow::closeAll();
        frmReports* f = form.data();
        deleteForm(f);
        // Restores the default printer lookup, so a fake source installed by one test does not
        // leak into the next.
        report::setPrinterSource(nullptr);
        // closeSession answers with the texts it counts as unexpected. Any left over fail the
        // test, with all of them joined in the failure message.
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    // The fixture gives two events in the list, with day two at index 1. No option starts out
    // chosen, and the ring selector and its label stay disabled until one is.
    void opensAsLaidOut() {
        QCOMPARE(form->Caption(), QString("Reports"));
        QCOMPARE(form->Frame->title(), QString("Select a Report to Generate"));
        QCOMPARE(form->optSeedList->toolTip(), QString("Click if you want ot create a seeding list report."));
        QCOMPARE(form->chkShowAll->toolTip(), QString("Click to show past events."));
        QCOMPARE(form->cmdGen->toolTip(), QString("Click to generate the selected report."));
        QCOMPARE(form->cmdGen->text(), QString("&Generate Report"));
        QVERIFY(!form->cboRings->isEnabled());
        QVERIFY(!form->Label2->isEnabled());
        for (QRadioButton* o : form->findChildren<QRadioButton*>())
            QVERIFY(!o->isChecked());
        QCOMPARE(form->cboEventNum->ListCount(), 2);
        QCOMPARE(form->cboEventNum->List(1), QString("10000002 - Spring Fling Day Two"));
    }

    void ringSelectorFollowsTheOptions() {
        QVERIFY(pick(Day2));
        // For a two-ring event the list holds All Rings plus one entry per ring: 1 + 2 = 3.
        QCOMPARE(form->cboRings->ListCount(), 3);
        QCOMPARE(form->cboRings->List(0), QString("All Rings"));
        QVERIFY(!form->cboRings->isEnabled()); // no option chosen yet
        form->optGenRS->click();
        QVERIFY(form->cboRings->isEnabled());
        QVERIFY(form->Label2->isEnabled());
        form->cboRings->setListIndex(2);
        // Group By Team disables the selector and resets it to All Rings, index 0, discarding the
        // ring 2 picked just before.
        form->chkGroupTeam->click();
        QVERIFY(!form->cboRings->isEnabled());
        QCOMPARE(form->cboRings->ListIndex(), 0);
        form->chkGroupTeam->click();
        QVERIFY(form->cboRings->isEnabled());
        form->optDivs->click();
        QVERIFY(!form->cboRings->isEnabled());
        // Club Owners needs no event, so the event combo and its label are disabled.
        form->optClubOwners->click();
        QVERIFY(!form->cboEventNum->isEnabled());
        QVERIFY(!form->lblenum->isEnabled());
        // Show All with an event chosen enables the ring selector whatever the option.
        form->optSeedList->click();
        QVERIFY(form->cboEventNum->isEnabled());
        // Ticking Show All refills the list yet keeps Day2 chosen and flips the tooltip to the
        // hide wording.
        form->chkShowAll->click();
        QCOMPARE(form->chkShowAll->toolTip(), QString("Click to hide past events."));
        QCOMPARE(form->chosenEvent(), Day2);
        QVERIFY(form->cboRings->isEnabled());
        // Racing Schedule with Group By Team ticked still enables it.
        form->chkGroupTeam->click();
        form->optGenRS->click();
        QVERIFY(form->cboRings->isEnabled());
    }

    // The event added with addEvent's defaults has one ring. The list then holds All Rings and
    // Ring 1, index 1 is forced and the combo stays disabled, so All Rings cannot be chosen.
    void oneRingEventOffersRingOneOnly() {
        addEvent(master(), QString("10000005"), day1Date().addDays(5));
        form->chkShowAll->click();
        QVERIFY(pick(QString("10000005")));
        form->optGenRS->click();
        QCOMPARE(form->cboRings->ListCount(), 2);
        QCOMPARE(form->cboRings->ListIndex(), 1);
        QVERIFY(!form->cboRings->isEnabled());
    }

    void clearingShowAllDropsAPastEvent() {
        // Dated 30 days ago, so the event is listed only while Show All is ticked.
        addEvent(master(), QString("09000001"), QDate::currentDate().addDays(-30), 2);
        form->chkShowAll->click();
        QVERIFY(pick(QString("09000001")));
        // Clearing Show All refills the list without the past event, which empties both the chosen
        // event and the ring list.
        form->chkShowAll->click();
        QVERIFY(form->chosenEvent().isEmpty());
        QCOMPARE(form->cboRings->ListCount(), 0);
        QVERIFY(!form->cboRings->isEnabled());
    }

    // With no event chosen, Generate shows one box, answered with the queued Ok, and opens no
    // report window.
    void anEventMustBeChosen() {
        form->optGenRS->click();
        script->answer(Answer::Ok);
        generate();
        QVERIFY(checkBoxes({QString("You must select an event number.")}));
        QVERIFY(!ReportWindow::find(QString("drRSSingle")));
    }

    void anEventDeletedSinceTheListWasFilledCountsAsNone() {
        QVERIFY(pick(Day1));
        form->optGenRS->click();
        // The row is deleted after the list was filled. Generate looks the event up again and
        // treats the missing row as no event at all.
        master().execute(QString("DELETE FROM Tournys WHERE eventnum = ?"), {Day1});
        script->answer(Answer::Ok);
        generate();
        QVERIFY(checkBoxes({QString("You must select an event number.")}));
    }

    // With no option chosen, Generate does nothing: checkBoxes({}) demands that no box appeared,
    // and no window opens.
    void noOptionMakesNoReport() {
        QVERIFY(pick(Day2));
        generate();
        QVERIFY(checkBoxes({}));
        QVERIFY(ReportWindow::find(QString("drRS")) == nullptr);
    }

    // option is the radio button's object name. ring is the index put into cboRings, where 0 is
    // All Rings. reportName is the name ReportWindow::find looks up, and text must appear among
    // the preview's texts, an empty one skipping that check. Example: the ring 2 row must open
    // drRSRing showing Ring 2.
    void branchesShowTheirReports_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("groupTeam");
        QTest::addColumn<int>("ring");
        QTest::addColumn<QString>("reportName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("all rings") << QString("optGenRS") << false << 0 << QString("drRS")
                                   << QString("Racing Schedule") << QString("Alpha ~ Mix");
        QTest::newRow("ring 2") << QString("optGenRS") << false << 2 << QString("drRSRing")
                                << QString("Racing Schedule") << QString("Ring 2");
        QTest::newRow("by team") << QString("optGenRS") << true << 2 << QString("drRSTeam")
                                 << QString("Racing Schedule Grouped By Team") << QString("Ring:");
        QTest::newRow("formats") << QString("optDivs") << false << 0 << QString("drFormats")
                                 << QString("Divisional Layout and Formats") << QString();
        QTest::newRow("seed list") << QString("optSeedList") << false << 0 << QString("drSeedList")
                                   << QString("Seed List") << QString();
        QTest::newRow("posting") << QString("optTimePost") << false << 0 << QString("drPostTime")
                                 << QString("Postimg Time Sheets") << QString();
        QTest::newRow("labels") << QString("optTimePostLabels") << false << 0 << QString("drPostTimeLabels")
                                << QString("Time Posting Labels (Avery Label # 08163)") << QString();
    }

    // Every branch must open a visible portrait window with the given caption and leave no wait
    // cursor on the form.
    void branchesShowTheirReports() {
        QFETCH(QString, option);
        QFETCH(bool, groupTeam);
        QFETCH(int, ring);
        QFETCH(QString, reportName);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QVERIFY(pick(Day2));
        // Looked up by object name, so a misspelled option name in the data gives null here.
        form->findChild<QRadioButton*>(option)->click();
        if (groupTeam)
            form->chkGroupTeam->click();
        form->cboRings->setListIndex(ring);
        generate();
        QVERIFY(checkBoxes({}));
        ReportWindow* w = ReportWindow::find(reportName);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->displayList().orientation, report::Orientation::Portrait);
        if (!text.isEmpty())
            QVERIFY2(textsOf(w).contains(text), qPrintable(textsOf(w).join(QString("|"))));
        QVERIFY(!busy(form));
    }

    // Generates with no event picked at all and expects a landscape page with the pageWidth shown.
    void clubOwnersNeedNoEventAndPrintLandscape() {
        form->optClubOwners->click();
        generate();
        QVERIFY(checkBoxes({}));
        ReportWindow* w = ReportWindow::find(QString("drAllOwners"));
        QVERIFY(w);
        QCOMPARE(w->displayList().orientation, report::Orientation::Landscape);
        QCOMPARE(w->displayList().pageWidth, 15840);
    }

    // The extra event only widens the list. The second generation must reuse the same drRS window,
    // compared by pointer, replace all its texts and go back to page 0.
    void twoEventsInTurnShareOneWindowShowingTheSecond() {
        addEvent(master(), QString("10000007"), day1Date().addDays(7), 1, false, false, false,
                 QString("Summer Cup"));
        form->chkShowAll->click();
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        form->cboRings->setListIndex(0);
        generate();
        // QPointer turns null if the window is destroyed between generations, which would make the
        // pointer comparison below fail.
        QPointer<ReportWindow> first = ReportWindow::find(QString("drRS"));
        QVERIFY(first);
        QVERIFY(textsOf(first).contains(QString("Spring Fling Day Two")));
        QVERIFY(pick(Day1));
        form->cboRings->setListIndex(0);
        generate();
        QCOMPARE(ReportWindow::find(QString("drRS")), first.data());
        QVERIFY(textsOf(first).contains(QString("Spring Fling Day One")));
        QVERIFY(!textsOf(first).contains(QString("Spring Fling Day Two")));
        QCOMPARE(first->page(), 0);
    }

    // Same reuse rule for the single-ring report: the second run must replace both the event name
    // and the ring label.
    void aChosenRingOfOneEventThenOfAnotherShowsTheSecondsNameAndRing() {
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        form->cboRings->setListIndex(2);
        generate();
        QPointer<ReportWindow> w = ReportWindow::find(QString("drRSRing"));
        QVERIFY(w);
        QVERIFY(textsOf(w).contains(QString("Spring Fling Day Two")));
        QVERIFY(textsOf(w).contains(QString("Ring 2")));
        QVERIFY(pick(Day1));
        form->cboRings->setListIndex(1);
        generate();
        QVERIFY(checkBoxes({}));
        QCOMPARE(ReportWindow::find(QString("drRSRing")), w.data());
        const QStringList texts = textsOf(w);
        QVERIFY(texts.contains(QString("Spring Fling Day One")));
        QVERIFY(texts.contains(QString("Ring 1")));
        QVERIFY(!texts.contains(QString("Spring Fling Day Two")));
        QVERIFY(!texts.contains(QString("Ring 2")));
    }

    void noPrinterWarnsAndGoesOn() {
        // An empty printer list raises one Warning box, and the report still opens once it is
        // dismissed.
        report::setPrinterSource([] { return QStringList(); });
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        script->answer(Answer::Ok);
        generate();
        QVERIFY(checkBoxes({QString("There are no printers installed on this computer.  This\n"
                                    "may cause unexpected problems when creating reports.")}));
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Warning);
        QVERIFY(ReportWindow::find(QString("drRS")));
    }

    // A master without a table of the program is damaged, not at fault in the program: told so,
    // and the program goes on.
    void aFailingQueryIsToldAndLeavesNoBusyPointer() {
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        // Dropping RS makes the schedule query fail. The box text is the damaged-master head, the
        // name of the missing table and the advice, in that order.
        master().execute(QString("DROP TABLE RS"));
        script->answer(Answer::Ok);
        QVERIFY(!generateEndsTheProgram());
        QCOMPARE(script->messages(),
                 QStringList{QString(msg::DamagedMasterMet) + QString("The table RS is missing.") +
                             QString(msg::DamagedMasterAdvice)});
        // ErrContext names the handler that was running when the query failed.
        QCOMPARE(mdlProgCode::ErrContext, QString("cmdGen_Click  :  frmReports"));
        // Clearing before the checks below keeps the already-checked box from being counted as
        // unexpected in cleanup.
        script->clear();
        QVERIFY(!busy(form));
        QVERIFY(!busy(form->cmdGen));
        QVERIFY(!ReportWindow::find(QString("drRS")));
    }

    void aFailingTeamCopyIsCriticalUnderItsOwnName() {
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        form->chkGroupTeam->click();
        // A write failing as a mistake of the program's own would (a rule of another program
        // refusing it is told as a master not the program's, and the program runs on).
        master().execute(
            QString("CREATE TRIGGER fail BEFORE INSERT ON TempTeams BEGIN SELECT json('{'); END"));
        // The log is written to the shared folder so it can be read after the program-ending path
        // has run.
        const QString log = out.filePath(QString("copy.hxe"));
        // Answers in the order the critical reporter asks: Yes to writing a log, the file to write
        // it to, then Ok to the closing notice.
        script->answer(Answer::Yes).answerFile(log).answer(Answer::Ok);
        // json() raises an error on the malformed text '{', so the trigger makes every insert into
        // TempTeams fail.
        QVERIFY(generateEndsTheProgram());
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        // The log must name the failing procedure and the handler it was called from.
        QVERIFY2(text.contains(QString("\"Procedure: CopyToTempTeams\"")), qPrintable(text));
        QVERIFY(text.contains(QString("\"Called From: cmdGen_Click  :  frmReports\"")));
        script->clear();
        QVERIFY(!busy(form));
        QVERIFY(!ReportWindow::find(QString("drRSTeam")));
    }

    // However the generation fails, the window takes clicks and keys again afterwards, with the
    // event and the report still chosen.
    void aFailedGenerationGivesTheWindowBack_data() {
        // locked: another connection locks the master file, so reading fails with the
        // locked-database warning. Otherwise the printer source throws a plain std::runtime_error,
        // which goes to the critical reporter: No to its question, then Ok.
        QTest::addColumn<bool>("locked");
        QTest::newRow("master locked by another program") << true;
        QTest::newRow("a failure that is no database error") << false;
    }
    void aFailedGenerationGivesTheWindowBack() {
        QFETCH(bool, locked);
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        // Created in both rows, but locks only in the locked one. It is released before the loop,
        // so later steps read freely.
        DatabaseLock other;
        if (locked) {
            other.lock(folder->masterPath());
            script->answer(Answer::Ok);
        } else {
            report::setPrinterSource([]() -> QStringList { throw std::runtime_error("no printer list"); });
            script->answer(Answer::No).answer(Answer::Ok);
        }
        const bool ended = generateEndsTheProgram();
        if (locked) {
            // Nothing was being saved, and the program runs on.
            QVERIFY(checkBoxes({QString(msg::DatabaseLockedRead)}));
            QCOMPARE(script->shown().last().icon, dialogs::Icon::Warning);
            QVERIFY(!ended);
            other.unlock();
        } else {
            QVERIFY(ended);
            // The critical question and the final notice.
            QCOMPARE(script->messages().size(), 2);
            QVERIFY(script->messages()[0].startsWith(QString(msg::CriticalQuestionHead)));
        }
        script->clear();
        QVERIFY(!ReportWindow::find(QString("drRS")));

        // Five rounds, 400 ms apart, give any deferred work time to run. Each round toggles both
        // check boxes, one by key and one by mouse, checks each flipped, and checks that the event
        // and option are still chosen.
        for (int round = 0; round < 5; ++round) {
            QVERIFY(!busy(form));
            QVERIFY(!busy(form->cmdGen));
            const bool grouped = form->chkGroupTeam->isChecked();
            QTest::keyClick(form->chkGroupTeam, Qt::Key_Space);
            QCOMPARE(form->chkGroupTeam->isChecked(), !grouped);
            const bool all = form->chkShowAll->isChecked();
            QTest::mouseClick(form->chkShowAll, Qt::LeftButton);
            QCOMPARE(form->chkShowAll->isChecked(), !all);
            QCOMPARE(form->chosenEvent(), Day2);
            QVERIFY(form->optGenRS->isChecked());
            QTest::qWait(400);
        }
        // No box may appear while the window is handled after the failure.
        QVERIFY(checkBoxes({}));
    }

    void previewPagesZoomsPrintsAndExports() {
        // Races 3 to 120 for Day2 add 118 rows, enough to spread the schedule over at least three
        // pages.
        for (int r = 3; r <= 120; ++r)
            master().execute(
                QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                        " VALUES (?, ?, 0, 1, 'Beta ~ Bolt', 'Alpha ~ Dash')"),
                {Day2, r});
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        generate();
        ReportWindow* w = ReportWindow::find(QString("drRS"));
        QVERIFY(w);
        const int pages = w->pageCount();
        QVERIFY(pages >= 3);
        // The label is one-based, while page() is zero-based: after Last, page() is pages - 1.
        QCOMPARE(w->lblPage->text(), QString("Page 1 of %1").arg(pages));
        QVERIFY(!w->cmdPrev->isEnabled());
        w->cmdNext->click();
        QCOMPARE(w->lblPage->text(), QString("Page 2 of %1").arg(pages));
        w->cmdLast->click();
        QCOMPARE(w->page(), pages - 1);
        QVERIFY(!w->cmdNext->isEnabled());
        w->cmdFirst->click();
        QCOMPARE(w->page(), 0);
        const int width100 = w->findChild<QWidget*>(QString("pageView"))->width();
        w->cboZoom->setCurrentIndex(w->cboZoom->findText(QString("200%")));
        QCOMPARE(w->zoom(), 200);
        // Doubling the zoom must double the page view's width, within 2 pixels for rounding.
        QVERIFY(std::abs(w->findChild<QWidget*>(QString("pageView"))->width() - 2 * width100) <= 2);

        const QString printed = out.filePath(QString("printed.pdf"));
        // Accepts the print dialog and sends the output to a PDF file, so its pages and page size
        // can be checked.
        script->answerPrint(true, printed);
        w->cmdPrint->click();
        QVERIFY(checkBoxes({}));
        QCOMPARE(pdfPages(printed), pages);
        QVERIFY2(pdfPageSize(printed).startsWith(QString("612 x 792")), qPrintable(pdfPageSize(printed)));

        const QString saved = out.filePath(QString("schedule.pdf"));
        script->answerFile(saved);
        w->cmdExport->click();
        QVERIFY(checkBoxes({}));
        // shown()[1] is the save dialog, shown()[0] being the print dialog. The filter uses the
        // description|pattern form.
        QCOMPARE(script->shown()[1].request.filter, QString("PDF Files (*.pdf)|*.pdf"));
        QCOMPARE(pdfPages(saved), pages);
        QVERIFY(pdfPageSize(saved).startsWith(QString("612 x 792")));
        const QString text = pdfText(saved);
        QVERIFY2(text.contains(QString("Spring Fling Day Two")), qPrintable(text.left(2000)));
        QVERIFY(text.contains(reports::longDate(day1Date().addDays(1))));
        QVERIFY(text.contains(QRegularExpression(QString("Created By: +Heatsmith"))));
        // MultilineOption lets ^ and $ match at each line of the extracted text. The line is race
        // 1 in ring 2, division M1, against Alpha ~ Mix with Seed 2.
        QRegularExpression raceLine(QString("^\\s*1\\s+2\\s+M1\\s+Alpha ~ Mix\\s+Seed 2\\s*$"),
                                    QRegularExpression::MultilineOption);
        QVERIFY2(raceLine.match(text).hasMatch(), qPrintable(text.left(3000)));
        // The pattern also matches names such as printed.pdf.part, so a leftover temporary file
        // would show up here.
        QCOMPARE(QDir(out.path()).entryList({QString("*.pdf*")}, QDir::Files),
                 (QStringList{QString("printed.pdf"), QString("schedule.pdf")}));
    }

    // A PDF that cannot be saved (no such folder, a disk that fills up before the writer's last
    // kilobytes reach it) is told with the system's reason, the program running; no file, cut
    // or whole, takes the place of an older one.
    void aPdfThatCannotBeSavedIsToldWithItsReason_data() {
        // limit -1 means no cap. A 6000-byte FileSizeLimit makes writes beyond it fail with EFBIG,
        // while the missing folder fails with ENOENT.
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("err");
        QTest::newRow("missing folder") << QString("missing/folder/schedule.pdf") << qint64(-1) << ENOENT;
        QTest::newRow("full disk") << QString("schedule.pdf") << qint64(6000) << EFBIG;
    }
    void aPdfThatCannotBeSavedIsToldWithItsReason() {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(int, err);
        QVERIFY(pick(Day2));
        form->optGenRS->click();
        generate();
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // An older export is put in place first, to prove it is neither replaced nor cut short.
        QFile old(dir.filePath(QString("schedule.pdf")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older export");
        old.close();
        script->answerFile(path).answer(Answer::Ok);
        {
            // Scoped to the export click alone: the cap is lifted when the optional is destroyed,
            // before anything is read back. The missing-folder row never creates it.
            std::optional<FileSizeLimit> full;
            if (limit > 0)
                full.emplace(limit);
            ReportWindow::find(QString("drRS"))->cmdExport->click();
        }
        // The message is NotSaved filled with the path and strerror of the expected errno, and is
        // shown with the Critical icon.
        QVERIFY(checkBoxes({QString(files::msg::NotSaved).arg(path, QString::fromLocal8Bit(strerror(err)))}));
        QCOMPARE(script->shown().last().icon, dialogs::Icon::Critical);
        QVERIFY(ReportWindow::find(QString("drRS"))->isVisible());
        // QDir::Hidden is included so a hidden temporary file left behind would also be caught.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QString("schedule.pdf")});
        QFile kept(dir.filePath(QString("schedule.pdf")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an older export"));
    }

    void rightClickOnTheEventLabelRecordsItsHandler() {
        // A right click records the handler name in ErrContext and event as the popup context.
        QTest::mouseClick(form->lblenum, Qt::RightButton);
        QCOMPARE(mdlProgCode::ErrContext, QString("lblenum_MouseDown  :  frmReports"));
        QCOMPARE(mdlProgCode::PopupContext, QString("event"));
    }

    void landscapeExportIsLandscape() {
        form->optClubOwners->click();
        generate();
        const QString saved = out.filePath(QString("owners.pdf"));
        script->answerFile(saved);
        ReportWindow::find(QString("drAllOwners"))->cmdExport->click();
        QVERIFY(checkBoxes({}));
        // The page size reads width first, so a landscape export starts with the larger number,
        // the reverse of the portrait checks above.
        QVERIFY2(pdfPageSize(saved).startsWith(QString("792 x 612")), qPrintable(pdfPageSize(saved)));
    }
};

QTEST_MAIN(ReportsFormTest)
#include "reports_guitest.moc"
