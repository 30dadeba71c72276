#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/ListCombo.h"
#include "timesheets/ColorCard.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/SheetJob.h"
#include "timesheets/frmCreateSheets.h"
#include "timesheets/frmProgress.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <set>

using dialogs::Answer;
namespace msg = timesheets::msg;
using mdlProgCode::MasterConn;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// What the progress dialog showed while a run went, read between its steps.
struct Watch {
    std::set<int> totalMaxima;
    std::set<int> overallMaxima;
    bool threeBars = false;
    QStringList sheets; // lblsheet captions, each once in a row
    QStringList titles;
    // Pressed the dialog's Cancel when lblsheet read this.
    QString cancelAt;
    bool cancelled = false;

    void look() {
        frmProgress* dlg = timesheets::currentJob().progress;
        if (!dlg || !dlg->isVisible())
            return;
        totalMaxima.insert(dlg->pgbtotal->maximum());
        if (dlg->pgbOverAll->isVisibleTo(dlg)) {
            threeBars = true;
            overallMaxima.insert(dlg->pgbOverAll->maximum());
        }
        if (titles.isEmpty() || titles.back() != dlg->windowTitle())
            titles << dlg->windowTitle();
        const QString sheet = dlg->lblsheet->text();
        if (sheets.isEmpty() || sheets.back() != sheet)
            sheets << sheet;
        if (!cancelled && !cancelAt.isEmpty() && sheet == cancelAt) {
            cancelled = true;
            dlg->cmdCancel->click();
        }
    }
};

} // namespace

// The Create Time Sheets window and its runs on a small event, every box answered by script.
class CreateSheetsTest : public QObject, FormSession {
    Q_OBJECT
    QPointer<frmCreateSheets> form;
    QTemporaryDir out;
    Watch watch;
    QTimer timer;
    const QString ev = s("30000001");

    QString eventName() const { return s("Cup ") + ev; }

    void addEvent(int sepBooks) {
        fixtures::addHostClub(MasterConn);
        fixtures::addEvent(MasterConn, ev, QDate::currentDate().addDays(10), {true, true, false, false});
        MasterConn.execute(s("UPDATE Tournys SET SepBooks = ? WHERE eventnum = ?"), {sepBooks, ev});
    }
    void division(int cls, int div) {
        fixtures::DivisionFormat f;
        f.classCode = cls;
        f.division = div;
        fixtures::addDivision(MasterConn, ev, f);
    }
    void teams(int cls, int div, int count, const char* prefix, double seed = 4.0) {
        for (int i = 0; i < count; ++i)
            fixtures::addTeam(MasterConn, ev, s(prefix) + QString::number(i), cls, seed + i * 0.1, div);
    }
    void autoSaveTo(const QString& folder) {
        MasterConn.execute(s("UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"), {folder});
    }
    void reopen() {
        frmCreateSheets* f = form.data();
        deleteForm(f);
        form = new frmCreateSheets;
        QVERIFY(loadActive(form));
    }
    void chooseEvent() { chooseListItem(form->cboEventNum, ev); }
    QString path(const QString& name) const { return out.filePath(name + s(".xlsx")); }
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
    void create() { form->cmdCreateSheets->click(); }

private slots:
    void init() {
        openSession();
        timesheets::InitColorCard();
        watch = Watch{};
        connect(&timer, &QTimer::timeout, this, [this] { watch.look(); });
        timer.start(0);
        form = new frmCreateSheets;
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        timer.stop();
        timer.disconnect();
        frmCreateSheets* f = form.data();
        deleteForm(f);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(s("\n"))));
        for (const QString& f2 : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(out.filePath(f2));
    }

    void opensAsLaidOut() {
        QCOMPARE(form->Caption(), s("Create Time Sheets"));
        QVERIFY(form->optSheetTypeO->isChecked());
        QVERIFY(!form->cmdSettimgs->isEnabled());
        QVERIFY(form->cmdColorSettings->isEnabled());
        QCOMPARE(form->cmdCreateSheets->toolTip(), s("Click to begin creating time sheets."));
        QCOMPARE(form->optBoth->toolTip(),
                 s("Click if you want to create both standard and enhanced time sheets."));
        QCOMPARE(form->cmdColorSettings->toolTip(),
                 s("Click to change the color bands that appear at the top of each division's time sheets."));
    }

    void rightClickOnTheFrameOffersRefreshList() {
        QTest::mouseClick(form->Frame, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(mdlProgCode::ErrContext, s("Frame_MouseDown  :  frmCreateSheets"));
        QCOMPARE(mdlProgCode::PopupContext, s("event"));
    }

    void noEventSelected() {
        script->answer(Answer::Ok);
        create();
        checkBoxes({s("You must select an event number.")});
        QCOMPARE(script->shown().front().icon, dialogs::Icon::Critical);
        QVERIFY(files().isEmpty());
    }

    void settingsButtonsFollowTheirBoxes() {
        form->chkAutoSave->click();
        QVERIFY(form->cmdSettimgs->isEnabled());
        QString caption;
        script->answerDialog([&caption](QDialog& d) { caption = d.windowTitle(); });
        form->cmdSettimgs->click();
        QCOMPARE(caption, s("Auto Save"));
        QCOMPARE(script->shown().back().text, s("frmBrowseFolders"));
        form->chkAutoSave->click();
        QVERIFY(!form->cmdSettimgs->isEnabled());
        form->chkColor->click();
        QVERIFY(!form->cmdColorSettings->isEnabled());
        form->chkColor->click();
        script->answerDialog([](QDialog& d) { d.findChild<QPushButton*>(s("cmdCancel"))->click(); });
        form->cmdColorSettings->click();
        QCOMPARE(script->shown().back().text, s("frmColorSettings"));
        checkBoxes({});
    }

    void showAllListsPastEventsAndTogglesItsTooltip() {
        fixtures::addHostClub(MasterConn);
        fixtures::addEvent(MasterConn, s("20000001"), QDate::currentDate().addDays(-30));
        addEvent(0);
        reopen();
        QCOMPARE(form->cboEventNum->ListCount(), 1);
        chooseEvent();
        form->chkShowAll->click();
        QCOMPARE(form->cboEventNum->ListCount(), 2);
        QCOMPARE(form->chkShowAll->toolTip(), s("Click to hide past events."));
        QVERIFY(form->cboEventNum->Text().startsWith(ev));
        form->chkShowAll->click();
        QCOMPARE(form->chkShowAll->toolTip(), s("Click to show past events."));
    }

    void twoDivisionBooksThroughTheSaveDialog() {
        addEvent(1);
        division(0, 1);
        division(0, 2);
        teams(0, 1, 5, "A");
        teams(0, 2, 3, "B");
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        script->answer(Answer::Ok).answerFile(path(s("one"))).answerFile(path(s("two"))).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)});
        QCOMPARE(script->shown()[1].request.fileName, eventName() + s(" - Regular Division 1"));
        QCOMPARE(script->shown()[2].request.fileName, eventName() + s(" - Regular Division 2"));
        QCOMPARE(watch.totalMaxima, (std::set<int>{87, 53}));
        QCOMPARE(watch.overallMaxima, (std::set<int>{140}));
        QVERIFY(watch.threeBars);
        QCOMPARE(watch.titles, QStringList{s("Creating Enhanced Time Sheets")});
        QCOMPARE(XlsxFile(path(s("one"))).sheetNames(),
                 (QStringList{s("A0"), s("A1"), s("A2"), s("A3"), s("A4")}));
        const XlsxFile two(path(s("two")));
        QCOMPARE(two.sheetNames(), (QStringList{s("B0"), s("B1"), s("B2")}));
        QCOMPARE(two.cell(s("B0"), s("A3")).value, s("Judge"));
        QVERIFY(!timesheets::currentJob().progress);
        QVERIFY(watch.sheets.contains(s("Creating Sheet: B2")));
    }

    void oneBookOfTwelveSheetsInTeamOrder() {
        addEvent(0);
        teams(0, 3, 4, "C", 5.0);
        teams(1, 1, 4, "M", 3.0);
        teams(0, 1, 4, "A", 6.0);
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        script->answer(Answer::Ok).answerFile(path(s("all"))).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)});
        QCOMPARE(script->shown()[1].request.fileName, eventName());
        QVERIFY(!watch.threeBars);
        QCOMPARE(watch.totalMaxima, (std::set<int>{12 * 17 + 2}));
        QCOMPARE(XlsxFile(path(s("all"))).sheetNames(),
                 (QStringList{s("A0"), s("A1"), s("A2"), s("A3"), s("C0"), s("C1"), s("C2"), s("C3"), s("M0"),
                              s("M1"), s("M2"), s("M3")}));
    }

    void sixteenthBookAndDivisionSixteenHaveNoBand() {
        for (auto* t : {&mdlProgCode::RegColors, &mdlProgCode::MultiColors})
            t->fill(s("255"));
        addEvent(1);
        for (int d = 1; d <= 16; ++d) {
            division(0, d);
            teams(0, d, 1, qPrintable(QStringLiteral("D%1_").arg(d)));
        }
        autoSaveTo(out.path());
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        form->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)});
        QCOMPARE(files().size(), 16);
        const auto fill = [this](int d) {
            const QString name = QStringLiteral("%1 - Regular Division %2 - Enhanced").arg(ev).arg(d);
            return XlsxFile(path(name)).format(QStringLiteral("D%1_0").arg(d), s("F1")).fill;
        };
        QCOMPARE(fill(15), s("FF0000"));
        QCOMPARE(fill(16), QString()); // the sixteenth book and division 16 alike
    }

    void noColorAndNoFreeze() {
        addEvent(0);
        teams(0, 2, 2, "B");
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        form->chkColor->click();
        form->chkFreeze->click();
        script->answer(Answer::Ok).answerFile(path(s("plain"))).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)});
        const XlsxFile book(path(s("plain")));
        QCOMPARE(book.format(s("B0"), s("F1")).fill, QString());
        QCOMPARE(book.format(s("B0"), s("C5")).fill, QString());
        const auto sheet = book.sheetXml(s("B0")).document_element();
        QVERIFY(!sheet.child("conditionalFormatting"));
        QVERIFY(!sheet.child("sheetViews").child("sheetView").child("pane"));
        QCOMPARE(
            QString::fromUtf8(sheet.child("sheetViews").child("sheetView").attribute("zoomScale").value()),
            s("75"));
    }

    void colourAndFrozenPanesByDefault() {
        mdlProgCode::RegColors[1] = s("65535");
        addEvent(0);
        teams(0, 2, 2, "B");
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        script->answer(Answer::Ok).answerFile(path(s("coloured"))).answer(Answer::Ok);
        create();
        const XlsxFile book(path(s("coloured")));
        QCOMPARE(book.format(s("B1"), s("F1")).fill, s("FFFF00"));
        const auto sheet = book.sheetXml(s("B1")).document_element();
        QVERIFY(sheet.child("conditionalFormatting"));
        QVERIFY(sheet.child("sheetViews").child("sheetView").child("pane"));
    }

    void unplacedTeamsAreNamedOnce() {
        addEvent(1);
        division(0, 1);
        teams(0, 1, 2, "A");
        teams(0, 0, 1, "U");
        reopen();
        chooseEvent();
        form->optBoth->click();
        autoSaveTo(out.path());
        form->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice),
                    QString(msg::UnplacedTeamsIntro) + s("\nU0 (Regular Division 0)"),
                    QString(msg::RunSucceeded)});
        // Official and enhanced books of the one division, each holding only its teams.
        QCOMPARE(files(), (QStringList{ev + s(" - Regular Division 1 - Enhanced.xlsx"),
                                       ev + s(" - Regular Division 1 - Official.xlsx")}));
        QCOMPARE(XlsxFile(out.filePath(files()[1])).sheetNames(), (QStringList{s("A0"), s("A1")}));
        QCOMPARE(watch.titles,
                 (QStringList{s("Creating Official Time Sheets"), s("Creating Enhanced Time Sheets")}));
    }

    void noDivisionWithTeamsMakesNothing() {
        addEvent(1);
        division(0, 1);
        teams(0, 0, 2, "U");
        reopen();
        chooseEvent();
        form->optBoth->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::NoDivisionsWithTeams)});
        QVERIFY(files().isEmpty());
    }

    void anEventWithoutTeamsGivesOneBlankSheet() {
        addEvent(0);
        reopen();
        chooseEvent();
        script->answer(Answer::Ok).answerFile(path(s("empty"))).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)});
        QCOMPARE(XlsxFile(path(s("empty"))).sheetNames(), QStringList{s("Sheet1")});
    }

    void cancelDuringTheSecondBook_data() {
        QTest::addColumn<bool>("both");
        QTest::newRow("enhanced") << false;
        QTest::newRow("both") << true;
    }
    void cancelDuringTheSecondBook() {
        QFETCH(bool, both);
        addEvent(1);
        division(0, 1);
        division(0, 2);
        teams(0, 1, 2, "A");
        teams(0, 2, 4, "B");
        autoSaveTo(out.path());
        reopen();
        chooseEvent();
        (both ? form->optBoth : form->optSheetTypeE)->click();
        form->chkAutoSave->click();
        watch.cancelAt = s("Creating Sheet: B2");
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
        checkBoxes({QString(msg::CreateNotice), QString(msg::RunCanceled)});
        QCOMPARE(script->shown()[1].icon, dialogs::Icon::Critical);
        const QString kind = both ? s("Official") : s("Enhanced");
        QCOMPARE(files(), QStringList{ev + s(" - Regular Division 1 - ") + kind + s(".xlsx")});
        QVERIFY(!watch.sheets.contains(s("Creating Sheet: B3")));
        QCOMPARE(watch.titles.size(), 1);
    }
};

QTEST_MAIN(CreateSheetsTest)
#include "createsheets_guitest.moc"
