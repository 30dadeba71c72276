#include "AppSession.h"
#include "ReportFixture.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/report/ReportWindow.h"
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

using namespace reportfixture;
using dialogs::Answer;
using report::ReportWindow;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Every text the report's pages hold, in order.
QStringList textsOf(const ReportWindow* w) {
    QStringList out;
    for (const report::DisplayPage& p : w->displayList().pages)
        for (const report::DisplayItem& i : p.items)
            if (i.kind == report::DisplayItem::Kind::Text)
                out << i.text;
    return out;
}

bool busy(const QWidget* w) {
    return w->cursor().shape() == Qt::WaitCursor;
}

} // namespace

class ReportsFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmReports> form;
    QTemporaryDir out;

    void pick(const QString& eventnum) { chooseListItem(form->cboEventNum, eventnum); }

    void generate() { form->cmdGen->click(); }

private slots:
    void init() {
        openSession();
        write(master());
        report::setPrinterSource([] { return QStringList{s("Office Printer")}; });
        form = new frmReports;
        QVERIFY(form);
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        ReportWindow::closeAll();
        frmReports* f = form.data();
        deleteForm(f);
        report::setPrinterSource(nullptr);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(s("\n"))));
    }

    void opensAsLaidOut() {
        QCOMPARE(form->Caption(), s("Reports"));
        QCOMPARE(form->Frame->title(), s("Select a Report to Generate"));
        QCOMPARE(form->optSeedList->toolTip(), s("Click if you want ot create a seeding list report."));
        QCOMPARE(form->chkShowAll->toolTip(), s("Click to show past events."));
        QCOMPARE(form->cmdGen->toolTip(), s("Click to generate the selected report."));
        QCOMPARE(form->cmdGen->text(), s("&Generate Report"));
        QVERIFY(!form->cboRings->isEnabled());
        QVERIFY(!form->Label2->isEnabled());
        for (QRadioButton* o : form->findChildren<QRadioButton*>())
            QVERIFY(!o->isChecked());
        QCOMPARE(form->cboEventNum->ListCount(), 2);
        QCOMPARE(form->cboEventNum->List(1), s("10000002 - Spring Fling Day Two"));
    }

    void ringSelectorFollowsTheOptions() {
        pick(Day2);
        QCOMPARE(form->cboRings->ListCount(), 3);
        QCOMPARE(form->cboRings->List(0), s("All Rings"));
        QVERIFY(!form->cboRings->isEnabled()); // no option chosen yet
        form->optGenRS->click();
        QVERIFY(form->cboRings->isEnabled());
        QVERIFY(form->Label2->isEnabled());
        form->cboRings->setListIndex(2);
        form->chkGroupTeam->click();
        QVERIFY(!form->cboRings->isEnabled());
        QCOMPARE(form->cboRings->ListIndex(), 0);
        form->chkGroupTeam->click();
        QVERIFY(form->cboRings->isEnabled());
        form->optDivs->click();
        QVERIFY(!form->cboRings->isEnabled());
        form->optClubOwners->click();
        QVERIFY(!form->cboEventNum->isEnabled());
        QVERIFY(!form->lblenum->isEnabled());
        // Show All with an event chosen enables the ring selector whatever the option.
        form->optSeedList->click();
        QVERIFY(form->cboEventNum->isEnabled());
        form->chkShowAll->click();
        QCOMPARE(form->chkShowAll->toolTip(), s("Click to hide past events."));
        QCOMPARE(form->chosenEvent(), Day2);
        QVERIFY(form->cboRings->isEnabled());
        // Racing Schedule with Group By Team ticked still enables it.
        form->chkGroupTeam->click();
        form->optGenRS->click();
        QVERIFY(form->cboRings->isEnabled());
    }

    void oneRingEventOffersRingOneOnly() {
        addEvent(master(), s("10000005"), day1Date().addDays(5));
        form->chkShowAll->click();
        pick(s("10000005"));
        form->optGenRS->click();
        QCOMPARE(form->cboRings->ListCount(), 2);
        QCOMPARE(form->cboRings->ListIndex(), 1);
        QVERIFY(!form->cboRings->isEnabled());
    }

    void clearingShowAllDropsAPastEvent() {
        addEvent(master(), s("09000001"), QDate::currentDate().addDays(-30), 2);
        form->chkShowAll->click();
        pick(s("09000001"));
        form->chkShowAll->click();
        QVERIFY(form->chosenEvent().isEmpty());
        QCOMPARE(form->cboRings->ListCount(), 0);
        QVERIFY(!form->cboRings->isEnabled());
    }

    void anEventMustBeChosen() {
        form->optGenRS->click();
        script->answer(Answer::Ok);
        generate();
        checkBoxes({s("You must select an event number.")});
        QVERIFY(!ReportWindow::find(s("drRSSingle")));
    }

    void anEventDeletedSinceTheListWasFilledCountsAsNone() {
        pick(Day1);
        form->optGenRS->click();
        master().execute(s("DELETE FROM Tournys WHERE eventnum = ?"), {Day1});
        script->answer(Answer::Ok);
        generate();
        checkBoxes({s("You must select an event number.")});
    }

    void noOptionMakesNoReport() {
        pick(Day2);
        generate();
        checkBoxes({});
        QVERIFY(ReportWindow::find(s("drRS")) == nullptr);
    }

    void branchesShowTheirReports_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("groupTeam");
        QTest::addColumn<int>("ring");
        QTest::addColumn<QString>("reportName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("all rings") << s("optGenRS") << false << 0 << s("drRS") << s("Racing Schedule")
                                   << s("Alpha ~ Mix");
        QTest::newRow("ring 2") << s("optGenRS") << false << 2 << s("drRSRing") << s("Racing Schedule")
                                << s("Ring 2");
        QTest::newRow("by team") << s("optGenRS") << true << 2 << s("drRSTeam")
                                 << s("Racing Schedule Grouped By Team") << s("Ring:");
        QTest::newRow("formats") << s("optDivs") << false << 0 << s("drFormats")
                                 << s("Divisional Layout and Formats") << QString();
        QTest::newRow("seed list") << s("optSeedList") << false << 0 << s("drSeedList") << s("Seed List")
                                   << QString();
        QTest::newRow("posting") << s("optTimePost") << false << 0 << s("drPostTime")
                                 << s("Postimg Time Sheets") << QString();
        QTest::newRow("labels") << s("optTimePostLabels") << false << 0 << s("drPostTimeLabels")
                                << s("Time Posting Labels (Avery Label # 08163)") << QString();
    }

    void branchesShowTheirReports() {
        QFETCH(QString, option);
        QFETCH(bool, groupTeam);
        QFETCH(int, ring);
        QFETCH(QString, reportName);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        pick(Day2);
        form->findChild<QRadioButton*>(option)->click();
        if (groupTeam)
            form->chkGroupTeam->click();
        form->cboRings->setListIndex(ring);
        generate();
        checkBoxes({});
        ReportWindow* w = ReportWindow::find(reportName);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->displayList().orientation, report::Orientation::Portrait);
        if (!text.isEmpty())
            QVERIFY2(textsOf(w).contains(text), qPrintable(textsOf(w).join(s("|"))));
        QVERIFY(!busy(form));
    }

    void clubOwnersNeedNoEventAndPrintLandscape() {
        form->optClubOwners->click();
        generate();
        checkBoxes({});
        ReportWindow* w = ReportWindow::find(s("drAllOwners"));
        QVERIFY(w);
        QCOMPARE(w->displayList().orientation, report::Orientation::Landscape);
        QCOMPARE(w->displayList().pageWidth, 15840);
    }

    void twoEventsInTurnShareOneWindowShowingTheSecond() {
        addEvent(master(), s("10000007"), day1Date().addDays(7), 1, false, false, false, s("Summer Cup"));
        form->chkShowAll->click();
        pick(Day2);
        form->optGenRS->click();
        form->cboRings->setListIndex(0);
        generate();
        QPointer<ReportWindow> first = ReportWindow::find(s("drRS"));
        QVERIFY(first);
        QVERIFY(textsOf(first).contains(s("Spring Fling Day Two")));
        pick(Day1);
        form->cboRings->setListIndex(0);
        generate();
        QCOMPARE(ReportWindow::find(s("drRS")), first.data());
        QVERIFY(textsOf(first).contains(s("Spring Fling Day One")));
        QVERIFY(!textsOf(first).contains(s("Spring Fling Day Two")));
        QCOMPARE(first->page(), 0);
    }

    void aChosenRingOfOneEventThenOfAnotherShowsTheSecondsNameAndRing() {
        pick(Day2);
        form->optGenRS->click();
        form->cboRings->setListIndex(2);
        generate();
        QPointer<ReportWindow> w = ReportWindow::find(s("drRSRing"));
        QVERIFY(w);
        QVERIFY(textsOf(w).contains(s("Spring Fling Day Two")));
        QVERIFY(textsOf(w).contains(s("Ring 2")));
        pick(Day1);
        form->cboRings->setListIndex(1);
        generate();
        checkBoxes({});
        QCOMPARE(ReportWindow::find(s("drRSRing")), w.data());
        const QStringList texts = textsOf(w);
        QVERIFY(texts.contains(s("Spring Fling Day One")));
        QVERIFY(texts.contains(s("Ring 1")));
        QVERIFY(!texts.contains(s("Spring Fling Day Two")));
        QVERIFY(!texts.contains(s("Ring 2")));
    }

    void noPrinterWarnsAndGoesOn() {
        report::setPrinterSource([] { return QStringList(); });
        pick(Day2);
        form->optGenRS->click();
        script->answer(Answer::Ok);
        generate();
        checkBoxes({s("There are no printers installed on this computer.  This\n"
                      "may cause unexpected problems when creating reports.")});
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Warning);
        QVERIFY(ReportWindow::find(s("drRS")));
    }

    void aFailingQueryIsCriticalAndLeavesNoBusyPointer() {
        pick(Day2);
        form->optGenRS->click();
        master().execute(s("DROP TABLE RS"));
        script->answer(Answer::No).answer(Answer::Ok);
        bool ended = false;
        try {
            generate();
        } catch (const program::Ended&) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(script->messages().size(), 2);
        QVERIFY(script->messages()[0].startsWith(QString::fromLatin1(msg::CriticalQuestionHead)));
        QCOMPARE(mdlProgCode::ErrContext, s("cmdGen_Click  :  frmReports"));
        script->clear();
        QVERIFY(!busy(form));
        QVERIFY(!busy(form->cmdGen));
        QVERIFY(!ReportWindow::find(s("drRS")));
    }

    void aFailingTeamCopyIsCriticalUnderItsOwnName() {
        pick(Day2);
        form->optGenRS->click();
        form->chkGroupTeam->click();
        master().execute(
            s("CREATE TRIGGER fail BEFORE INSERT ON TempTeams BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        const QString log = out.filePath(s("copy.hxe"));
        script->answer(Answer::Yes).answerFile(log).answer(Answer::Ok);
        bool ended = false;
        try {
            generate();
        } catch (const program::Ended&) {
            ended = true;
        }
        QVERIFY(ended);
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        QVERIFY2(text.contains(s("\"Procedure: CopyToTempTeams\"")), qPrintable(text));
        QVERIFY(text.contains(s("\"Called From: cmdGen_Click  :  frmReports\"")));
        script->clear();
        QVERIFY(!busy(form));
        QVERIFY(!ReportWindow::find(s("drRSTeam")));
    }

    void previewPagesZoomsPrintsAndExports() {
        for (int r = 3; r <= 120; ++r)
            master().execute(s("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                               " VALUES (?, ?, 0, 1, 'Beta ~ Bolt', 'Alpha ~ Dash')"),
                             {Day2, r});
        pick(Day2);
        form->optGenRS->click();
        generate();
        ReportWindow* w = ReportWindow::find(s("drRS"));
        QVERIFY(w);
        const int pages = w->pageCount();
        QVERIFY(pages >= 3);
        QCOMPARE(w->lblPage->text(), s("Page 1 of %1").arg(pages));
        QVERIFY(!w->cmdPrev->isEnabled());
        w->cmdNext->click();
        QCOMPARE(w->lblPage->text(), s("Page 2 of %1").arg(pages));
        w->cmdLast->click();
        QCOMPARE(w->page(), pages - 1);
        QVERIFY(!w->cmdNext->isEnabled());
        w->cmdFirst->click();
        QCOMPARE(w->page(), 0);
        const int width100 = w->findChild<QWidget*>(s("pageView"))->width();
        w->cboZoom->setCurrentIndex(w->cboZoom->findText(s("200%")));
        QCOMPARE(w->zoom(), 200);
        QVERIFY(std::abs(w->findChild<QWidget*>(s("pageView"))->width() - 2 * width100) <= 2);

        const QString printed = out.filePath(s("printed.pdf"));
        script->answerPrint(true, printed);
        w->cmdPrint->click();
        checkBoxes({});
        QCOMPARE(pdfPages(printed), pages);
        QVERIFY2(pdfPageSize(printed).startsWith(s("612 x 792")), qPrintable(pdfPageSize(printed)));

        const QString saved = out.filePath(s("schedule.pdf"));
        script->answerFile(saved);
        w->cmdExport->click();
        checkBoxes({});
        QCOMPARE(script->shown()[1].request.filter, s("PDF Files (*.pdf)|*.pdf"));
        QCOMPARE(pdfPages(saved), pages);
        QVERIFY(pdfPageSize(saved).startsWith(s("612 x 792")));
        const QString text = pdfText(saved);
        QVERIFY2(text.contains(s("Spring Fling Day Two")), qPrintable(text.left(2000)));
        QVERIFY(text.contains(reports::longDate(day1Date().addDays(1))));
        QVERIFY(text.contains(QRegularExpression(s("Created By: +Heatsmith"))));
        QRegularExpression raceLine(s("^\\s*1\\s+2\\s+M1\\s+Alpha ~ Mix\\s+Seed 2\\s*$"),
                                    QRegularExpression::MultilineOption);
        QVERIFY2(raceLine.match(text).hasMatch(), qPrintable(text.left(3000)));
        QCOMPARE(QDir(out.path()).entryList({s("*.pdf*")}, QDir::Files),
                 (QStringList{s("printed.pdf"), s("schedule.pdf")}));
    }

    void aPdfThatCannotBeWrittenIsAMinorError() {
        pick(Day2);
        form->optGenRS->click();
        generate();
        script->answerFile(out.filePath(s("missing/folder/schedule.pdf"))).answer(Answer::No);
        ReportWindow::find(s("drRS"))->cmdExport->click();
        QCOMPARE(script->messages().size(), 1);
        QVERIFY(script->messages()[0].startsWith(QString::fromLatin1(msg::MinorQuestionHead)));
        script->clear();
        QVERIFY(ReportWindow::find(s("drRS"))->isVisible());
    }

    void rightClickOnTheEventLabelRecordsItsHandler() {
        QTest::mouseClick(form->lblenum, Qt::RightButton);
        QCOMPARE(mdlProgCode::ErrContext, s("lblenum_MouseDown  :  frmReports"));
        QCOMPARE(mdlProgCode::PopupContext, s("event"));
    }

    void landscapeExportIsLandscape() {
        form->optClubOwners->click();
        generate();
        const QString saved = out.filePath(s("owners.pdf"));
        script->answerFile(saved);
        ReportWindow::find(s("drAllOwners"))->cmdExport->click();
        checkBoxes({});
        QVERIFY2(pdfPageSize(saved).startsWith(s("792 x 612")), qPrintable(pdfPageSize(saved)));
    }
};

QTEST_MAIN(ReportsFormTest)
#include "reports_guitest.moc"
