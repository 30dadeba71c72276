/*
 * Drives the Create Time Sheets window against a scratch master database. Each test seeds an
 * event, its divisions and teams through `MasterConn`, then reopens the form so it reads them. It
 * then picks the event and a sheet type, queues an answer for every box and save dialog, and
 * clicks Create. Afterwards it checks the boxes shown, the books written into a temporary folder,
 * and their sheets, cells and formats. A zero-interval timer calls `Watch::look` throughout each
 * run, sampling the progress dialog while the run spins its own event loop, and can press Cancel
 * at a chosen sheet.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "SaveCases.h"
#include "ScheduleRows.h"
#include "TimeSheetEvent.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/ListCombo.h"
#include "timesheets/ColorCard.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"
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
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <set>

using namespace Qt::Literals::StringLiterals;

using dialogs::Answer;
namespace msg = timesheets::msg;
using mdlProgCode::MasterConn;

namespace {

// What the progress dialog showed while a run went, read between its steps.
struct Watch {
    // Every maximum the per-book bar showed; a set, so repeated samples collapse, e.g. two books
    // of 5 and 3 teams give {87, 53}.
    std::set<int> totalMaxima;
    // Sampled only while the overall bar is shown, which happens on runs of more than one book.
    std::set<int> overallMaxima;
    // Set once the overall bar is seen, i.e. three bars were on the dialog.
    bool threeBars = false;
    QStringList sheets; // lblsheet captions, each once in a row
    // Window titles in order, a repeat of the last one dropped, so "Both" mode gives its two
    // titles once each.
    QStringList titles;
    // Pressed the dialog's Cancel when lblsheet read this.
    QString cancelAt;
    // Makes sure Cancel is pressed once only, though `lblsheet` may read the same caption on
    // several ticks.
    bool cancelled = false;

    // Does nothing between runs or before the dialog shows, since the timer fires all through the
    // test.
    void look() {
        frmProgress* dlg = timesheets::currentJob().progress;
        if (!dlg || !dlg->isVisible())
            return;
        totalMaxima.insert(dlg->pgbtotal->maximum());
        // Visibility is judged within the dialog, so a hidden overall bar is not counted even
        // while the dialog itself is showing.
        if (dlg->pgbOverAll->isVisibleTo(dlg)) {
            threeBars = true;
            overallMaxima.insert(dlg->pgbOverAll->maximum());
        }
        if (titles.isEmpty() || titles.back() != dlg->windowTitle())
            titles << dlg->windowTitle();
        const QString sheet = dlg->lblsheet->text();
        if (sheets.isEmpty() || sheets.back() != sheet)
            sheets << sheet;
        // The click happens inside the timer tick, so the run sees Cancel at the sheet it was
        // making.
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
    // One folder for every test; `cleanup` empties it so `files()` starts at none.
    QTemporaryDir out;
    Watch watch;
    QTimer timer;
    // The event number; the save dialogs offer names beginning "Cup " and this number.
    const QString ev = u"30000001"_s;

    QString eventName() const { return u"Cup "_s + ev; }

    // The date ten days ahead makes the event upcoming, so it is listed without Show All. A
    // `sepBooks` of 1 gives a book per division and 0 one book for the event.
    void addEvent(int sepBooks) {
        fixtures::addHostClub(MasterConn);
        fixtures::addEvent(MasterConn, ev, QDate::currentDate().addDays(10), {true, true, false, false});
        MasterConn.execute(u"UPDATE Tournys SET SepBooks = ? WHERE eventnum = ?"_s, {sepBooks, ev});
    }
    // Only the class and division number are set; every other field of the format keeps its
    // fixture default.
    void division(int cls, int div) {
        fixtures::DivisionFormat f;
        f.classCode = cls;
        f.division = div;
        fixtures::addDivision(MasterConn, ev, f);
    }
    // Team names are the prefix plus an index, with seeds rising by 0.1, e.g. `teams(0, 1, 2,
    // "A")` gives A0 at 4.0 and A1 at 4.1; each team's sheet takes its name.
    void teams(int cls, int div, int count, const char* prefix, double seed = 4.0) {
        for (int i = 0; i < count; ++i)
            fixtures::addTeam(MasterConn, ev, QString::fromUtf8(prefix) + QString::number(i), cls,
                              seed + i * 0.1, div);
    }
    void autoSaveTo(const QString& folder) {
        MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {folder});
    }
    // The event list is filled when the form is made, so tests reopen it after seeding; deleting
    // the old form first keeps one form open.
    void reopen() {
        frmCreateSheets* f = form.data();
        deleteForm(f);
        form = new frmCreateSheets;
        QVERIFY(loadActive(form));
    }
    void chooseEvent() { QVERIFY(chooseListItem(form->cboEventNum, ev)); }
    // Appends ".xlsx", so `path(u"one")` matches the book the save dialog answer writes.
    QString path(const QString& name) const { return out.filePath(name + u".xlsx"_s); }
    // Sorted by name, so list comparisons do not depend on the order the books were written.
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
    void create() { form->cmdCreateSheets->click(); }
    // Divisions 1 to count of the Regular class, one team each, a book per division.
    void divisionsOfOneTeam(int count, const char* prefix) {
        addEvent(1);
        for (int d = 1; d <= count; ++d) {
            division(0, d);
            teams(0, d, 1, qPrintable(QStringLiteral("%1%2_").arg(QLatin1String(prefix)).arg(d)));
        }
    }
    // The enhanced run on a fresh window, auto-saved, its notice and final box answered.
    void createEnhancedAutoSaved() {
        // A fresh form, so the Enhanced and Auto Save clicks start from the defaults; the two Ok
        // answers go to the notice and the final box.
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        form->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
    }

private slots:
    void init() {
        openSession();
        // The colour tables are loaded before the form is made, so tests that change `RegColors`
        // afterwards see their change used.
        timesheets::InitColorCard();
        // Samples from the previous test are dropped.
        watch = Watch{};
        connect(&timer, &QTimer::timeout, this, [this] { watch.look(); });
        // An interval of 0 fires whenever the event loop is idle, including the nested loops a run
        // and its boxes spin.
        timer.start(0);
        form = new frmCreateSheets;
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        timer.stop();
        // `init` connects the lambda again for every test; without the disconnect, connections
        // would pile up and `look` would run several times a tick.
        timer.disconnect();
        frmCreateSheets* f = form.data();
        deleteForm(f);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"\n"_s)));
        // Books the run left are removed, so each test starts with an empty folder.
        for (const QString& f2 : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(out.filePath(f2));
    }

    void opensAsLaidOut() {
        QCOMPARE(form->Caption(), u"Create Time Sheets"_s);
        // Official is the default type, and the Auto Save settings button stays off until its box
        // is ticked.
        QVERIFY(form->optSheetTypeO->isChecked());
        QVERIFY(!form->cmdSettimgs->isEnabled());
        QVERIFY(form->cmdColorSettings->isEnabled());
        QCOMPARE(form->cmdCreateSheets->toolTip(), u"Click to begin creating time sheets."_s);
        QCOMPARE(form->optBoth->toolTip(),
                 u"Click if you want to create both standard and enhanced time sheets."_s);
        QCOMPARE(form->cmdColorSettings->toolTip(),
                 u"Click to change the color bands that appear at the top of each division's time sheets."_s);
    }

    void rightClickOnTheFrameOffersRefreshList() {
        // Point 5,5 lies inside the frame, so the right click reaches its mouse-down handler,
        // which sets both contexts.
        QTest::mouseClick(form->Frame, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(mdlProgCode::ErrContext, u"Frame_MouseDown  :  frmCreateSheets"_s);
        QCOMPARE(mdlProgCode::PopupContext, u"event"_s);
    }

    void noEventSelected() {
        script->answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({u"You must select an event number."_s}));
        // The first box shown is this one, with the critical icon.
        QCOMPARE(script->shown().front().icon, dialogs::Icon::Critical);
        QVERIFY(files().isEmpty());
    }

    // An event deleted in another window while it stands chosen here counts as none chosen:
    // no notice, no book, and the program goes on.
    void anEventDeletedElsewhereIsNoneChosen_data() {
        // The sheet type picked before Create: 0 official, 1 enhanced, 2 both.
        QTest::addColumn<int>("sheetType"); // 0 official, 1 enhanced, 2 both
        QTest::newRow("official") << 0;
        QTest::newRow("enhanced") << 1;
        QTest::newRow("both") << 2;
    }
    void anEventDeletedElsewhereIsNoneChosen() {
        QFETCH(int, sheetType);
        addEvent(0);
        division(0, 1);
        teams(0, 1, 2, "R");
        reopen();
        chooseEvent();
        (sheetType == 0   ? form->optSheetTypeO
         : sheetType == 1 ? form->optSheetTypeE
                          : form->optBoth)
            ->click();
        // The event is deleted only after it is chosen, so the form still shows it when Create is
        // clicked.
        MasterConn.execute(u"DELETE FROM Tournys WHERE eventnum = ?"_s, {ev});
        script->answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({u"You must select an event number."_s}));
        QVERIFY(files().isEmpty());
    }

    void settingsButtonsFollowTheirBoxes() {
        // Ticking Auto Save enables its settings button; unticking it below disables the button
        // again.
        form->chkAutoSave->click();
        QVERIFY(form->cmdSettimgs->isEnabled());
        QString caption;
        script->answerDialog([&caption](QDialog& d) { caption = d.windowTitle(); });
        form->cmdSettimgs->click();
        QCOMPARE(caption, u"Auto Save"_s);
        QCOMPARE(script->shown().back().text, u"frmBrowseFolders"_s);
        form->chkAutoSave->click();
        QVERIFY(!form->cmdSettimgs->isEnabled());
        // Colour is on by default: the first click turns it off and disables Color Settings, and
        // the second turns it back on so the button can be clicked.
        form->chkColor->click();
        QVERIFY(!form->cmdColorSettings->isEnabled());
        form->chkColor->click();
        // The dialog is closed by its own Cancel, so no colour file is written.
        script->answerDialog([](QDialog& d) { d.findChild<QPushButton*>(u"cmdCancel"_s)->click(); });
        form->cmdColorSettings->click();
        QCOMPARE(script->shown().back().text, u"frmColorSettings"_s);
        QVERIFY(checkBoxes({}));
    }

    void showAllListsPastEventsAndTogglesItsTooltip() {
        fixtures::addHostClub(MasterConn);
        // This event lies thirty days in the past, so it appears only once Show All is ticked: the
        // count goes from 1 to 2.
        fixtures::addEvent(MasterConn, u"20000001"_s, QDate::currentDate().addDays(-30));
        addEvent(0);
        reopen();
        QCOMPARE(form->cboEventNum->ListCount(), 1);
        chooseEvent();
        form->chkShowAll->click();
        QCOMPARE(form->cboEventNum->ListCount(), 2);
        QCOMPARE(form->chkShowAll->toolTip(), u"Click to hide past events."_s);
        // The chosen event stays chosen when the list is refilled.
        QVERIFY(form->cboEventNum->Text().startsWith(ev));
        form->chkShowAll->click();
        QCOMPARE(form->chkShowAll->toolTip(), u"Click to show past events."_s);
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
        // Queued in the order asked: the notice, one save dialog per division book, then the
        // success box.
        script->answer(Answer::Ok).answerFile(path(u"one"_s)).answerFile(path(u"two"_s)).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        QCOMPARE(script->shown()[1].request.fileName, eventName() + u" - Regular Division 1"_s);
        QCOMPARE(script->shown()[2].request.fileName, eventName() + u" - Regular Division 2"_s);
        // Each bar's maximum is 17 a sheet plus 2 a book: 5 × 17 + 2 = 87 and 3 × 17 + 2 = 53; the
        // overall bar's 140 is their sum.
        QCOMPARE(watch.totalMaxima, (std::set<int>{87, 53}));
        QCOMPARE(watch.overallMaxima, (std::set<int>{140}));
        QVERIFY(watch.threeBars);
        QCOMPARE(watch.titles, QStringList{u"Creating Enhanced Time Sheets"_s});
        QCOMPARE(XlsxFile(path(u"one"_s)).sheetNames(),
                 (QStringList{u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s}));
        const XlsxFile two(path(u"two"_s));
        QCOMPARE(two.sheetNames(), (QStringList{u"B0"_s, u"B1"_s, u"B2"_s}));
        QCOMPARE(two.cell(u"B0"_s, u"A3"_s).value, u"Judge"_s);
        // The run's progress dialog is gone once the run ends.
        QVERIFY(!timesheets::currentJob().progress);
        QVERIFY(watch.sheets.contains(u"Creating Sheet: B2"_s));
    }

    // Each book's save asks before it replaces the book it writes, the name offered or typed with
    // or without its extension, in both layouts; No writes nothing and the run says so.
    void everySaveAsksAboutTheBookItWrites_data() {
        QTest::addColumn<bool>("official");
        QTest::newRow("enhanced") << false;
        QTest::newRow("official") << true;
    }
    void everySaveAsksAboutTheBookItWrites() {
        QFETCH(bool, official);
        addEvent(1);
        division(0, 1);
        teams(0, 1, 2, "A");
        // `everySaveCaseFaults` replays `save` once for each case of offered or typed name, with
        // or without the extension and an existing book or none. It returns a line for each case
        // that went wrong.
        fixtures::SaveSite site;
        site.folder = out.path();
        site.extension = u".xlsx"_s;
        site.offered = eventName() + u" - Regular Division 1.xlsx"_s;
        site.title = u"Save As"_s;
        site.boxesBefore = {QString(msg::CreateNotice)};
        // The final box depends on whether the case saved: success, or the warning that no
        // workbook was saved.
        site.boxesAfter = [](bool saved) {
            return QStringList{QString(saved ? msg::RunSucceeded : msg::NoWorkbookSaved)};
        };
        site.answerBefore = [](dialogs::ScriptedDialogs& s) { s.answer(Answer::Ok); };
        site.answerAfter = [](dialogs::ScriptedDialogs& s, bool) { s.answer(Answer::Ok); };
        site.save = [&] {
            reopen();
            chooseEvent();
            (official ? form->optSheetTypeO : form->optSheetTypeE)->click();
            create();
        };
        const QStringList faults = fixtures::everySaveCaseFaults(*script, site);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // With one book for the event, teams are added out of order, yet the sheets come by class,
    // then division, then team.
    void oneBookOfTwelveSheetsInTeamOrder() {
        addEvent(0);
        teams(0, 3, 4, "C", 5.0);
        teams(1, 1, 4, "M", 3.0);
        teams(0, 1, 4, "A", 6.0);
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        script->answer(Answer::Ok).answerFile(path(u"all"_s)).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        QCOMPARE(script->shown()[1].request.fileName, eventName());
        // A single book has no overall bar.
        QVERIFY(!watch.threeBars);
        // Twelve sheets at 17 each plus 2 for the book.
        QCOMPARE(watch.totalMaxima, (std::set<int>{12 * 17 + 2}));
        QCOMPARE(XlsxFile(path(u"all"_s)).sheetNames(),
                 (QStringList{u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s, u"C0"_s, u"C1"_s, u"C2"_s, u"C3"_s, u"M0"_s,
                              u"M1"_s, u"M2"_s, u"M3"_s}));
    }

    void sixteenthBookAndDivisionSixteenHaveNoBand() {
        // "255" is a Windows colour number (red in its lowest byte), shown below as the fill
        // "FF0000".
        for (auto* t : {&mdlProgCode::RegColors, &mdlProgCode::MultiColors})
            t->fill(u"255"_s);
        divisionsOfOneTeam(16, "D");
        autoSaveTo(out.path());
        createEnhancedAutoSaved();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        QCOMPARE(files().size(), 16);
        const auto fill = [this](int d) {
            const QString name = QStringLiteral("%1 - Regular Division %2 - Enhanced").arg(ev).arg(d);
            return XlsxFile(path(name)).format(QStringLiteral("D%1_0").arg(d), u"F1"_s).fill;
        };
        QCOMPARE(fill(15), u"FF0000"_s);
        // The tables hold 15 divisions each, so division 16 has no entry to colour its band.
        QCOMPARE(fill(16), QString()); // the sixteenth book and division 16 alike
    }

    void noColorAndNoFreeze() {
        addEvent(0);
        teams(0, 2, 2, "B");
        // Nine races: B0's sheet has a second page, which gets no colour either.
        timesheetevent::addRaces(MasterConn, ev, 0, 2, u"Rockets ~ B0"_s, 9);
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        // Both boxes are on by default; these clicks turn colour and frozen panes off.
        form->chkColor->click();
        form->chkFreeze->click();
        script->answer(Answer::Ok).answerFile(path(u"plain"_s)).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        const XlsxFile book(path(u"plain"_s));
        QCOMPARE(book.cell(u"B0"_s, u"A79"_s).value, u"Judge"_s);
        // Cells of both pages that take a fill when colour is on.
        for (const char* a : {"F1", "C5", "F77", "C81"})
            QVERIFY2(book.format(u"B0"_s, QString::fromLatin1(a)).fill.isEmpty(), a);
        for (const char* a : {"I21", "C97", "F97", "I97", "J97", "J145", "B145", "C78"})
            QVERIFY2(book.format(u"B0"_s, QString::fromLatin1(a)).fontColor.isEmpty(), a);
        const auto sheet = book.sheetXml(u"B0"_s).document_element();
        // No conditional formatting and no frozen pane, while the zoom is still set to 75.
        QVERIFY(!sheet.child("conditionalFormatting"));
        QVERIFY(!sheet.child("sheetViews").child("sheetView").child("pane"));
        QCOMPARE(
            QString::fromUtf8(sheet.child("sheetViews").child("sheetView").attribute("zoomScale").value()),
            u"75"_s);
    }

    // An automatic save over a book of the same name replaces it without a question, but the
    // old book is kept beside it and the final box names where.
    void autoSaveKeepsTheBookItReplaces() {
        addEvent(0);
        teams(0, 1, 2, "A");
        autoSaveTo(out.path());
        createEnhancedAutoSaved();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        QCOMPARE(files().size(), 1);
        const QString name = files().front();
        QFile first(out.filePath(name));
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QByteArray old = first.readAll();
        first.close();

        // The second Create reuses the form's choices; clearing the script counts only its boxes.
        script->clear();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
        QCOMPARE(files().size(), 2);
        // The kept copy is the book's name without ".xlsx" plus "(replaced <date> <time with
        // dots>)", e.g. "… - Enhanced (replaced 2024-01-02 03.04.05).xlsx".
        const QRegularExpression keptName(QRegularExpression::escape(name.chopped(5)) +
                                          uR"( \(replaced \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\)\.xlsx)"_s);
        const QStringList kept = files().filter(keptName);
        QCOMPARE(kept.size(), 1);
        QFile copy(out.filePath(kept.front()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy is byte for byte the first run's book, and the new book keeps the old name.
        QCOMPARE(copy.readAll(), old);
        QVERIFY(files().contains(name));
        QVERIFY(checkBoxes(
            {QString(msg::CreateNotice), QString(msg::RunSucceeded) + u"\n\n"_s + msg::KeptCopiesIntro +
                                             u'\n' + QDir::toNativeSeparators(out.filePath(kept.front()))}));
    }

    // Made again onto a folder holding 40 books: the final box names a few of the kept copies,
    // then how many more and where, instead of a line for each.
    void manyKeptCopiesAreNamedAFewAndCounted() {
        const int books = 40;
        divisionsOfOneTeam(books, "T");
        for (int d = 1; d <= books; ++d) {
            QFile old(path(QStringLiteral("%1 - Regular Division %2 - Enhanced").arg(ev).arg(d)));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older book");
        }
        // A trailing slash on the save folder must still give the same book names.
        autoSaveTo(out.path() + u'/');
        createEnhancedAutoSaved();
        // Forty new books plus forty kept copies.
        QCOMPARE(files().size(), 2 * books);
        const auto keptOf = [&](int d) {
            const QStringList kept = files().filter(QRegularExpression(
                QStringLiteral("^%1 - Regular Division %2 - Enhanced \\(replaced ").arg(ev).arg(d)));
            return kept.size() == 1 ? QDir::toNativeSeparators(out.filePath(kept.front())) : QString();
        };
        QString expected = QString(msg::RunSucceeded) + u"\n\n"_s + msg::KeptCopiesIntro;
        for (int d = 1; d <= 3; ++d) {
            QVERIFY(!keptOf(d).isEmpty());
            expected += u'\n' + keptOf(d);
        }
        // The first three kept copies are named, and the other 37 are counted with the folder.
        expected +=
            u'\n' + QString(msg::KeptCopiesMore).arg(books - 3).arg(QDir::toNativeSeparators(out.path()));
        QVERIFY(checkBoxes({QString(msg::CreateNotice), expected}));
    }

    // A book is written while the next one is made. When the first book's automatic save fails,
    // its box and save dialog come once the second is made, and the dialog saves the first book,
    // not the one made meanwhile; the second is saved as usual.
    void failedAutoSaveOfAnEarlierBookSavesThatBook() {
        addEvent(1);
        for (int d = 1; d <= 2; ++d) {
            division(0, d);
            teams(0, d, 2, qPrintable(QStringLiteral("D%1_").arg(d)));
        }
        autoSaveTo(out.path());
        const QString firstName = QStringLiteral("%1 - Regular Division 1 - Enhanced").arg(ev);
        const QString secondName = QStringLiteral("%1 - Regular Division 2 - Enhanced").arg(ev);
        // The first book's name taken by a book marked read-only: that save fails.
        {
            QFile taken(path(firstName));
            QVERIFY(taken.open(QIODevice::WriteOnly));
            taken.write("an older book");
        }
        // A read-only book in the first book's place makes its automatic save fail.
        QVERIFY(
            QFile::setPermissions(path(firstName), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        form->chkAutoSave->click();
        const QString byHand = out.filePath(u"by hand.xlsx"_s);
        // Queued in order: the notice, the automatic-save failure box, the save dialog for the
        // first book, and the success box.
        script->answer(Answer::Ok).answer(Answer::Ok).answerFile(byHand).answer(Answer::Ok);
        create();
        // Write permission is restored so `cleanup` can remove the file.
        QFile::setPermissions(path(firstName), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(script->unexpected().isEmpty());
        QCOMPARE(script->messages().size(), 3);
        QVERIFY2(script->messages()[1].startsWith(QString(msg::AutoSaveFailed)),
                 qPrintable(script->messages()[1]));
        QCOMPARE(script->messages()[2], QString(msg::RunSucceeded));
        // The dialog offers the first book's own path, not the second book made meanwhile.
        QCOMPARE(script->shown()[2].request.fileName, path(firstName));
        QCOMPARE(XlsxFile(byHand).sheetNames(), (QStringList{u"D1_0"_s, u"D1_1"_s}));
        QCOMPARE(XlsxFile(path(secondName)).sheetNames(), (QStringList{u"D2_0"_s, u"D2_1"_s}));
        QFile older(path(firstName));
        QVERIFY(older.open(QIODevice::ReadOnly));
        // The failed save left the read-only book as it was, so the folder holds it, the book
        // saved by hand and the second book.
        QCOMPARE(older.readAll(), QByteArray("an older book"));
        QCOMPARE(files().size(), 3);
    }

    // Both books of "Both" mode left unsaved: the run says so instead of claiming success.
    void everySaveCancelledSaysNothingWasSaved() {
        addEvent(1);
        division(0, 1);
        teams(0, 1, 2, "A");
        reopen();
        chooseEvent();
        form->optBoth->click();
        // Both file answers cancel: one for the official book, one for the enhanced.
        script->answer(Answer::Ok).answerFile(std::nullopt).answerFile(std::nullopt).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::NoWorkbookSaved)}));
        QCOMPARE(script->shown().back().icon, dialogs::Icon::Warning);
        QVERIFY(files().isEmpty());
    }

    void colourAndFrozenPanesByDefault() {
        // Index 1 is Regular division 2; 65535 is yellow, seen as "FFFF00".
        mdlProgCode::RegColors[1] = u"65535"_s;
        addEvent(0);
        teams(0, 2, 2, "B");
        reopen();
        chooseEvent();
        form->optSheetTypeE->click();
        script->answer(Answer::Ok).answerFile(path(u"coloured"_s)).answer(Answer::Ok);
        create();
        const XlsxFile book(path(u"coloured"_s));
        QCOMPARE(book.format(u"B1"_s, u"F1"_s).fill, u"FFFF00"_s);
        const auto sheet = book.sheetXml(u"B1"_s).document_element();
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
        // The save folder is read when Create runs, so setting it after `reopen` still takes
        // effect.
        autoSaveTo(out.path());
        form->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice),
                            QString(msg::UnplacedTeamsIntro) + u"\nU0 (Regular Division 0)"_s,
                            QString(msg::RunSucceeded)}));
        // Official and enhanced books of the one division, each holding only its teams.
        QCOMPARE(files(), (QStringList{ev + u" - Regular Division 1 - Enhanced.xlsx"_s,
                                       ev + u" - Regular Division 1 - Official.xlsx"_s}));
        // `files()` is sorted, so index 1 is the Official book.
        QCOMPARE(XlsxFile(out.filePath(files()[1])).sheetNames(), (QStringList{u"A0"_s, u"A1"_s}));
        QCOMPARE(watch.titles,
                 (QStringList{u"Creating Official Time Sheets"_s, u"Creating Enhanced Time Sheets"_s}));
    }

    void noDivisionWithTeamsMakesNothing() {
        addEvent(1);
        division(0, 1);
        // The only teams are in division 0, so no division has teams to make a book from.
        teams(0, 0, 2, "U");
        reopen();
        chooseEvent();
        form->optBoth->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::NoDivisionsWithTeams)}));
        QVERIFY(files().isEmpty());
    }

    void anEventWithoutTeamsGivesOneBlankSheet() {
        addEvent(0);
        reopen();
        chooseEvent();
        script->answer(Answer::Ok).answerFile(path(u"empty"_s)).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        // With no teams, the book keeps a single blank sheet.
        QCOMPARE(XlsxFile(path(u"empty"_s)).sheetNames(), QStringList{u"Sheet1"_s});
    }

    // A team with 17 races: its sheet takes the 16 that fit, and one warning at the run's end
    // names it. "Both" mode is one job: the official run's cut (15 fit there) and the
    // enhanced run's share the one box, before the success box.
    void seventeenRacesAreCutAndNamedOnce_data() {
        QTest::addColumn<bool>("both");
        QTest::newRow("enhanced") << false;
        QTest::newRow("both") << true;
    }
    void seventeenRacesAreCutAndNamedOnce() {
        QFETCH(bool, both);
        addEvent(1);
        division(0, 1);
        teams(0, 1, 2, "A");
        // Seventeen races for A0; A1 has none, so only A0 is cut.
        timesheetevent::addRaces(MasterConn, ev, 0, 1, u"Rockets ~ A0"_s, 17);
        autoSaveTo(out.path());
        reopen();
        chooseEvent();
        (both ? form->optBoth : form->optSheetTypeE)->click();
        form->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        create();
        QString cut = QString(timesheets::msg::CutRacesIntro);
        if (both)
            cut += u"\nRockets ~ A0: 17 races, 15 written"_s;
        cut += u"\nRockets ~ A0: 17 races, 16 written"_s;
        QVERIFY(checkBoxes({QString(msg::CreateNotice), cut, QString(msg::RunSucceeded)}));
        QCOMPARE(script->shown()[1].icon, dialogs::Icon::Warning);

        const XlsxFile book(out.filePath(ev + u" - Regular Division 1 - Enhanced.xlsx"_s));
        for (int race = 1; race <= 16; ++race) {
            // Page 1 holds races 1 to 8 from row 21, page 2 races 9 to 16 from row 97, every six
            // rows: race 8 is row 63, race 9 row 97 and race 16 row 139.
            const int row = race <= 8 ? 21 + 6 * (race - 1) : 97 + 6 * (race - 9);
            const auto c = book.cell(u"A0"_s, QStringLiteral("C%1").arg(row));
            QCOMPARE(c.value, QString::number(race));
            QVERIFY(c.type.isEmpty() || c.type == u"n"_s);
            QCOMPARE(book.cell(u"A0"_s, QStringLiteral("F%1").arg(row)).value,
                     QStringLiteral("Other ~ Opp %1").arg(race));
        }
        QCOMPARE(book.cell(u"A0"_s, u"A79"_s).value, u"Judge"_s);
        // The 17th race is nowhere on the sheet.
        for (const auto& row : book.sheetXml(u"A0"_s).document_element().child("sheetData").children("row"))
            for (const auto& c : row.children("c")) {
                const QString at = QString::fromUtf8(c.attribute("r").value());
                QVERIFY2(book.cell(u"A0"_s, at).value != u"Other ~ Opp 17"_s, qPrintable(at));
            }
        // A1's sheet has no second page.
        QVERIFY(!book.cell(u"A1"_s, u"A79"_s).exists);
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
        // Cancel is pressed as B2, the third of division 2's four sheets, is being made.
        watch.cancelAt = u"Creating Sheet: B2"_s;
        script->answer(Answer::Ok).answer(Answer::Ok);
        create();
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunCanceled)}));
        QCOMPARE(script->shown()[1].icon, dialogs::Icon::Critical);
        const QString kind = both ? u"Official"_s : u"Enhanced"_s;
        // Only division 1's book was saved; in "Both" mode that is the official one, since the
        // official run comes first.
        QCOMPARE(files(), QStringList{ev + u" - Regular Division 1 - "_s + kind + u".xlsx"_s});
        QVERIFY(!watch.sheets.contains(u"Creating Sheet: B3"_s));
        // One title means the enhanced run of "Both" mode never started after the cancel.
        QCOMPARE(watch.titles.size(), 1);
    }
};

// `QTEST_MAIN` builds the application object and runs each slot, with `init` and `cleanup` around
// each one.
QTEST_MAIN(CreateSheetsTest)
#include "createsheets_guitest.moc"
