/*
 * Tests the divisions window on its own: each test creates its own frmDivisions, with no main
 * window involved. init runs before each test and gives it a fresh session and fixtures. These are
 * two host clubs, an event offering three classes with six teams, and a second event with no
 * teams. Two of the six teams share the name Twin but come from different clubs. Dialogs are
 * scripted: a test queues an answer before the action that shows a message, then checks the texts
 * shown and clears them with expect. cleanup unloads the form and fails the test on any dialog
 * left unchecked.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/frmDivisions.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using dialogs::Answer;
namespace dm = msg::divisions;

namespace {

// Fixtures, the form and the checks all use this connection, so the queries see what Save wrote.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Event has teams. Empty never gets any and is used to check that choosing an event without teams
// is refused.
const QString Event = QString("20261201");
const QString Empty = QString("20261202");

} // namespace

class DivisionsFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmDivisions> form;
    // Team numbers of the two teams named Twin. Tests find their rows by number in grid column 3,
    // because the name alone is ambiguous.
    qint64 twinA = 0, twinB = 0;

    void openForm() {
        form = new frmDivisions;
        QVERIFY(form);
        form->Load();
        form->Show();
        // On its own the window asks to be maximized, which only the offscreen platform grants at
        // once (a window manager later, a bare X display never): give it the room the main
        // window would, so the pointer can reach every control on any display.
        form->showNormal();
        // The size is fixed so that the pointer-driven tests click at the same positions on every
        // display.
        form->setGeometry(QRect(QPoint(0, 0), QSize(1024, 700)));
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    // checkBoxes compares the texts of the dialogs shown with the expected list; an empty list
    // means no dialog may have been shown. The clear starts the next check afresh.
    void expect(const QStringList& texts) {
        QVERIFY(checkBoxes(texts));
        script->clear();
    }

    // One entry per grid row. A grid with no teams still has one blank row, so it yields a single
    // empty string.
    QStringList column(int col) const {
        QStringList out;
        const FlexGridModel& g = form->flgDiv->grid();
        for (int r = 0; r < g.Rows(); ++r)
            out << g.TextMatrix(r, col);
        return out;
    }
    QStringList listed(ListCombo* combo) const {
        QStringList out;
        for (int i = 0; i < combo->ListCount(); ++i)
            out << combo->List(i);
        return out;
    }
    QStringList added() const {
        QStringList out;
        for (int i = 0; i < form->lstAddedTeams->count(); ++i)
            out << form->lstAddedTeams->item(i)->text();
        return out;
    }
    // Column 3 holds the team number. The result is -1 when the row is not shown, for instance
    // while a division of another class hides it.
    int gridRowOf(const QString& teamnum) const {
        const FlexGridModel& g = form->flgDiv->grid();
        for (int r = 0; r < g.Rows(); ++r)
            if (g.TextMatrix(r, 3) == teamnum)
                return r;
        return -1;
    }
    // Clicks a team's row, as the user picks a team.
    void clickTeam(qint64 teamnum) {
        const int r = gridRowOf(QString::number(teamnum));
        QVERIFY(r >= 0);
        FlexGrid* grid = form->flgDiv;
        const QRect cell = grid->visualRect(grid->model()->index(r, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->grid().Row(), r);
    }
    // Sets the index directly, without opening the popup.
    void chooseDivision(const char* entry) {
        const int i = listed(form->cboPopDiv).indexOf(QString(entry));
        QVERIFY2(i >= 0, entry);
        form->cboPopDiv->setListIndex(i);
    }
    // Selecting the contents first makes the typed text replace the count. Typing an empty string
    // leaves it selected, ready for a Backspace.
    void typeCount(MaskedBox* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString(text));
    }
    // One division for each class, every team of the event placed in its class's.
    void placeEveryTeamInOneDivisionAClass() {
        typeCount(form->mskNumRegDiv, "1");
        typeCount(form->mskNumMultiDiv, "1");
        typeCount(form->mskNumOpenDiv, "1");
        const std::pair<const char*, int> teams[] = {
            {"Regular Division 1", 4}, {"Multibreed Division 1", 1}, {"Open Division 1", 1}};
        for (const auto& [entry, count] : teams) {
            chooseDivision(entry);
            for (int i = 0; i < count; ++i)
                form->cmdAdd->click();
        }
    }
    // Puts the keyboard's focus in the team grid, its current cell the top-left one.
    void focusGrid() {
        // Key clicks reach the grid only while the form is the active window, and activation comes
        // back from the window system asynchronously.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Selects row 0 from column 0 to column 2.
        form->flgDiv->grid().select(0, 0, 0, 2);
        form->flgDiv->setFocus();
        // QTRY_VERIFY polls, because focus also arrives through the event loop.
        QTRY_VERIFY(form->flgDiv->hasFocus());
    }
    // Returns an empty name when no widget has focus.
    QString focusName() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    void chooseEvent() {
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        // The entry text is the event number, " - Cup ", then the event number again, as the
        // fixture names the event.
        QCOMPARE(form->cboEventNum->Text(), Event + QString(" - Cup ") + Event);
    }

private slots:
    // Runs before every test, so no test sees another test's placements or saved divisions.
    void init() {
        openSession();
        fixtures::addHostClub(master());
        fixtures::addHostClub(master(), QString("456"), QString("Comets"));
        const QDate today = QDate::currentDate();
        // The fourth flag is false, so the event does not offer veterans. Empty is dated a day
        // later.
        fixtures::addEvent(master(), Event, today, {true, true, true, false});
        fixtures::addEvent(master(), Empty, today.addDays(1));
        fixtures::addTeam(master(), Event, QString("Alpha"), 0, 20);
        fixtures::addTeam(master(), Event, QString("Beta"), 0, 21.5);
        twinA = fixtures::addTeam(master(), Event, QString("Twin"), 0, 19);
        // twinB belongs to the second club, "456", which makes it a different team with the same
        // name.
        twinB = fixtures::addTeam(master(), Event, QString("Twin"), 0, 22, 0, QString("456"));
        fixtures::addTeam(master(), Event, QString("Mutt"), 1, 24);
        fixtures::addTeam(master(), Event, QString("Opal"), 2, 22);
    }

    // The deferred-delete flush destroys the form before closeSession, which returns the texts of
    // any dialogs no test consumed.
    void cleanup() {
        if (form)
            form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void opensEmptyWithOneRing() {
        openForm();
        // Each name must match the objectName of some child widget.
        for (const char* name :
             {"Label6",         "cboEventNum",   "chkShowAll",    "flgDiv",      "cmdSave",  "mskNumRegDiv",
              "mskNumMultiDiv", "mskNumOpenDiv", "mskNumVetsDiv", "mskNumRings", "UpDown1",  "UpDown5",
              "cboPopDiv",      "cboRings",      "chkFormat2",    "optRR3",      "optElim1", "lstAddedTeams",
              "cmdAdd",         "Command1",      "Frame1",        "Frame2",      "Frame4"})
            QVERIFY2(form->findChild<QWidget*>(QString(name)), name);
        QCOMPARE(form->Caption(), QString("Divisions Setup"));
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(column(0), QStringList{QString()});
        QCOMPARE(form->DivFormats().size(), 2);
        // The ring list is a "<select a ring>" entry followed by one entry per ring. It stays
        // greyed while there is only one ring, and so do the first round-robin option and the
        // seeded box.
        QCOMPARE(listed(form->cboRings), (QStringList{QString("<select a ring>"), QString("Ring 1")}));
        QCOMPARE(form->cboRings->Text(), QString("Ring 1"));
        QVERIFY(!form->cboRings->isEnabled());
        QVERIFY(!form->optRR[0]->isEnabled());
        QVERIFY(!form->chkFormat[2]->isEnabled());

        // Nothing to add yet, and no division for a format.
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expect({QString(dm::NoTeamsToAdd)});
        script->answer(Answer::Ok);
        form->chkFormat[0]->click();
        expect({QString(dm::MustSelectDivision)});
        // The refused click leaves the box unticked.
        QVERIFY(!form->chkFormat[0]->isChecked());
    }

    void anEventWithoutTeamsIsRefused() {
        openForm();
        chooseEvent();
        const QStringList codes = column(0);
        script->answer(Answer::Ok);
        // Refused with NoTeams: the combo is cleared, but the grid keeps the first event's teams,
        // as the comparison of codes shows.
        QVERIFY(chooseListItem(form->cboEventNum, Empty));
        expect({QString(dm::NoTeams)});
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(column(0), codes);
    }

    void countBoxesTakeDigitsAndArrows() {
        openForm();
        chooseEvent();
        // Sorted by code, then seed time.
        QCOMPARE(column(2), (QStringList{QString("Mutt"), QString("Opal"), QString("Twin"), QString("Alpha"),
                                         QString("Beta"), QString("Twin")}));
        QCOMPARE(column(0), (QStringList{QString("M"), QString("O"), QString("R"), QString("R"), QString("R"),
                                         QString("R")}));
        // mid(2) skips the multibreed and open rows. Seed times show three decimals: 19 becomes
        // "19.000" and 21.5 becomes "21.500".
        QCOMPARE(column(1).mid(2),
                 (QStringList{QString("19.000"), QString("20.000"), QString("21.500"), QString("22.000")}));
        // After "5" is typed, Up makes it 6 and leaves the text selected. A letter is refused, so
        // the open box keeps "0". The division list and DivFormats each grow to six regular
        // entries.
        typeCount(form->mskNumRegDiv, "5");
        QTest::keyClicks(form->mskNumOpenDiv, QString("a"));
        QCOMPARE(form->mskNumOpenDiv->text(), QString("0"));
        QTest::keyClick(form->mskNumRegDiv, Qt::Key_Up);
        QCOMPARE(form->mskNumRegDiv->text(), QString("6"));
        QCOMPARE(form->mskNumRegDiv->selectedText(), QString("6"));
        QCOMPARE(listed(form->cboPopDiv).size(), 6);
        QCOMPARE(listed(form->cboPopDiv).last(), QString("Regular Division 6"));
        QCOMPARE(form->DivFormats().size(), 6);

        // The up-down button of the open box steps it; Backspace leaves "0".
        form->UpDown4->upButton()->click();
        QCOMPARE(form->mskNumOpenDiv->text(), QString("1"));
        QCOMPARE(listed(form->cboPopDiv).last(), QString("Open Division 1"));
        // The contents are selected and then deleted with Backspace; the box falls back to "0",
        // and the regular divisions leave the list.
        typeCount(form->mskNumRegDiv, "");
        QTest::keyClick(form->mskNumRegDiv, Qt::Key_Backspace);
        QCOMPARE(form->mskNumRegDiv->text(), QString("0"));
        QCOMPARE(listed(form->cboPopDiv), QStringList{QString("Open Division 1")});
        // No dialog may appear anywhere in this test.
        expect({});
    }

    // The event does not offer the veterans class: its box is greyed, and so are its arrows; a
    // click on them changes nothing. The arrows come back with the box.
    void aGreyedCountBoxCannotBeStepped() {
        openForm();
        chooseEvent();
        QVERIFY(!form->mskNumVetsDiv->isEnabled());
        // Neither a pointer click nor a programmatic click on a disabled button does anything, so
        // the count stays 0 and no veterans division appears.
        for (QToolButton* arrow : {form->UpDown5->upButton(), form->UpDown5->downButton()}) {
            QVERIFY(!arrow->isEnabled());
            QTest::mouseClick(arrow, Qt::LeftButton);
        }
        form->UpDown5->upButton()->click();
        QCOMPARE(form->mskNumVetsDiv->text(), QString("0"));
        QVERIFY(listed(form->cboPopDiv).filter(QString("Veterans")).isEmpty());
        // The open box's arrows are enabled, which shows that the greying belongs to the veterans
        // box alone.
        QVERIFY(form->UpDown4->upButton()->isEnabled());
        // Enabling the box enables its arrows as well.
        form->mskNumVetsDiv->setEnabled(true);
        QVERIFY(form->UpDown5->upButton()->isEnabled());
        expect({});
    }

    // A count change empties "Teams In Division"; choosing the chosen division again from the
    // list fills it again, so its teams can be removed.
    void choosingTheChosenDivisionAgainShowsItsTeams() {
        openForm();
        chooseEvent();
        typeCount(form->mskNumRegDiv, "1");
        chooseDivision("Regular Division 1");
        clickTeam(twinA);
        form->cmdAdd->click();
        QCOMPARE(added(), QStringList{QString("Twin")});
        // Changing another class's count empties the added list, but the same division stays
        // chosen.
        typeCount(form->mskNumMultiDiv, "1");
        QCOMPARE(form->cboPopDiv->Text(), QString("Regular Division 1"));
        QVERIFY(added().isEmpty());

        // The user opens the list and takes the same entry.
        form->cboPopDiv->showPopup();
        QAbstractItemView* popup = form->cboPopDiv->view();
        QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
        QCOMPARE(popup->currentIndex().data().toString(), QString("Regular Division 1"));
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(added(), QStringList{QString("Twin")});
        // Command1 removes the selected entry of the added list.
        form->lstAddedTeams->setCurrentRow(0);
        form->Command1->click();
        QVERIFY(added().isEmpty());
        expect({});
    }

    // Shows how a DivFormats row is laid out. [0] is the code, [1], [2] and [3] are the three
    // format boxes, [4] is the round-robin option index, [5] is the elimination option index, and
    // [6] is the ring.
    void formatsAndRingsOfADivision() {
        openForm();
        chooseEvent();
        typeCount(form->mskNumRegDiv, "2");
        chooseDivision("Regular Division 2");
        // Only regular teams show while a regular division is chosen.
        QCOMPARE(column(0), (QStringList{QString("R"), QString("R"), QString("R"), QString("R")}));
        // Two teams are hidden while a regular division is chosen: the multibreed team and the
        // open team.
        QCOMPARE(form->HiddenTeams().size(), 2);
        QCOMPARE(form->DivFormats()[0][0], QString("R2"));
        QCOMPARE(form->DivFormats()[0][6], QString("1"));

        form->chkFormat[0]->click();
        QVERIFY(form->optRR[3]->isEnabled());
        form->optRR[2]->click();
        QCOMPARE(form->DivFormats()[0][4], QString("2"));
        // Unticking round robin also resets its option to optRR[0] and stores 0 rounds.
        form->chkFormat[0]->click();
        QVERIFY(form->optRR[0]->isChecked());
        QCOMPARE(form->DivFormats()[0][1], QString("0"));
        QCOMPARE(form->DivFormats()[0][4], QString("0"));

        // The seeded box is enabled only while both round robin and elimination are ticked. The
        // final row traces to R2, 1, 1, 1, 0 rounds after the reset above, elimination kind 0, and
        // ring 1.
        form->chkFormat[1]->click();
        QVERIFY(!form->chkFormat[2]->isEnabled());
        form->chkFormat[0]->click();
        QVERIFY(form->chkFormat[2]->isEnabled());
        form->chkFormat[2]->click();
        QCOMPARE(form->DivFormats()[0],
                 (divisions::FormatRow{QString("R2"), QString("1"), QString("1"), QString("1"), QString("0"),
                                       QString("0"), QString("1")}));

        // Two rings: the list opens at "<select a ring>", which clears the stored ring.
        form->UpDown1->upButton()->click();
        QCOMPARE(form->mskNumRings->text(), QString("2"));
        QVERIFY(form->cboRings->isEnabled());
        QCOMPARE(form->DivFormats()[0][6], QString());
        form->cboRings->setListIndex(2);
        QCOMPARE(form->DivFormats()[0][6], QString("2"));
        // Typing a ring count of 3 is refused.
        QTest::keyClicks(form->mskNumRings, QString("3"));
        QCOMPARE(form->mskNumRings->text(), QString("2"));
        expect({});
    }

    void teamsArePlacedByNumberNotName() {
        openForm();
        chooseEvent();
        typeCount(form->mskNumRegDiv, "1");
        chooseDivision("Regular Division 1");
        clickTeam(twinA);
        form->cmdAdd->click();
        QCOMPARE(added(), QStringList{QString("Twin")});
        // The other club's team of the same name is another team.
        clickTeam(twinB);
        form->cmdAdd->click();
        QCOMPARE(added(), (QStringList{QString("Twin"), QString("Twin")}));
        // Adding twinB a second time is refused with TeamAlreadyAdded.
        clickTeam(twinB);
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expect({QString(dm::TeamAlreadyAdded)});

        // Removing the second entry unplaces the second club's team only.
        form->lstAddedTeams->setCurrentRow(1);
        form->Command1->click();
        QCOMPARE(added(), QStringList{QString("Twin")});
        // A placed team's code becomes its class letter plus its division number ("R1"). Removing
        // the team puts the bare letter back ("R").
        const FlexGridModel& g = form->flgDiv->grid();
        QCOMPARE(g.TextMatrix(gridRowOf(QString::number(twinA)), 0), QString("R1"));
        QCOMPARE(g.TextMatrix(gridRowOf(QString::number(twinB)), 0), QString("R"));
    }

    // The team grid is one stop of the tab order; the arrows move within it and nothing
    // scrolls it sideways.
    void tabLeavesTheTeamGrid_data() {
        // Each row gives a key and its modifiers, the widget expected to hold focus afterwards,
        // and the grid's expected current row and column.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // The grid's current cell sits at the end of the team's selection, column 2.
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "lstAddedTeams" << 0 << 0;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "chkFormat1" << 0
                                   << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "flgDiv" << 1 << 2;
        QTest::newRow("Right, into the team numbers") << int(Qt::Key_Right) << 0 << "flgDiv" << 0 << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << "flgDiv" << 0 << 0;
    }

    void tabLeavesTheTeamGrid() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(int, row);
        QFETCH(int, col);
        openForm();
        chooseEvent();
        focusGrid();
        // The horizontal scroll bar must stay at 0 after every key.
        QScrollBar* sideways = form->flgDiv->horizontalScrollBar();
        QTest::keyClick(form->flgDiv, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Polled, because focus moves through the event loop.
        QTRY_COMPARE(focusName(), focus);
        const FlexGridModel& g = form->flgDiv->grid();
        QCOMPARE(g.Row(), row);
        QCOMPARE(g.Col(), col);
        QCOMPARE(sideways->value(), 0);
    }

    // How the teams of a chosen division are listed follows the column last clicked, never
    // the keys that moved about the grid.
    void keysNeverChangeTheSort_data() {
        // Orders of the four regular teams. By seed the order is Twin 19, Alpha 20, Beta 21.5,
        // Twin 22; by name it is alphabetical, with the two Twins side by side.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("clickName");
        QTest::addColumn<QStringList>("names");
        const QStringList bySeed{"Twin", "Alpha", "Beta", "Twin"};
        const QStringList byName{"Alpha", "Beta", "Twin", "Twin"};
        QTest::newRow("Right, Right") << QList<int>{Qt::Key_Right, Qt::Key_Right} << false << bySeed;
        QTest::newRow("Tab, Tab") << QList<int>{Qt::Key_Tab, Qt::Key_Tab} << false << bySeed;
        QTest::newRow("End") << QList<int>{Qt::Key_End} << false << bySeed;
        QTest::newRow("a click on Team Name") << QList<int>{} << true << byName;
        QTest::newRow("a click on Team Name, then Tab") << QList<int>{Qt::Key_Tab} << true << byName;
    }

    void keysNeverChangeTheSort() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, clickName);
        QFETCH(QStringList, names);
        openForm();
        chooseEvent();
        typeCount(form->mskNumRegDiv, "1");
        focusGrid();
        // clickTeam clicks twinA's cell in column 2, the team name column. The keys are pressed
        // afterwards, and choosing the division then lists its teams in the expected order.
        if (clickName)
            clickTeam(twinA);
        for (int key : keys)
            QTest::keyClick(form->flgDiv, Qt::Key(key));
        chooseDivision("Regular Division 1");
        QCOMPARE(column(2), names);
    }

    // Lowering a count that would drop a division holding a placed team asks
    // RemovedDivisionQuestion. No keeps the count at 3, with division 3 and its round-robin
    // format. Yes lowers the count to 2, and twinA goes back to code "R".
    void loweringACountAsksAboutPlacedTeams() {
        openForm();
        chooseEvent();
        typeCount(form->mskNumRegDiv, "3");
        chooseDivision("Regular Division 3");
        clickTeam(twinA);
        form->cmdAdd->click();
        form->chkFormat[0]->click();
        // While a multibreed division is chosen the regular teams are parked, and still asked for.
        typeCount(form->mskNumMultiDiv, "1");
        chooseDivision("Multibreed Division 1");

        script->answer(Answer::No);
        typeCount(form->mskNumRegDiv, "1");
        expect({QString(dm::RemovedDivisionQuestion)});
        QCOMPARE(form->mskNumRegDiv->text(), QString("3"));
        QCOMPARE(listed(form->cboPopDiv).filter(QString("Regular")).size(), 3);
        // The division that was kept kept its format.
        bool kept = false;
        for (const divisions::FormatRow& row : form->DivFormats())
            kept = kept || (row[0] == QString("R3") && row[1] == QString("1"));
        QVERIFY(kept);

        script->answer(Answer::Yes);
        typeCount(form->mskNumRegDiv, "2");
        expect({QString(dm::RemovedDivisionQuestion)});
        QCOMPARE(form->mskNumRegDiv->text(), QString("2"));
        bool unplaced = false;
        for (const divisions::TeamRow& r : form->HiddenTeams())
            if (r.teamnum == QString::number(twinA))
                unplaced = r.code == QString("R");
        QVERIFY(unplaced);
    }

    void saveNamesTheFirstUnplacedTeamAndWritesNothing() {
        openForm();
        chooseEvent();
        typeCount(form->mskNumRegDiv, "1");
        chooseDivision("Regular Division 1");
        // Four Add clicks place all four regular teams in Regular Division 1, while the multibreed
        // and open teams stay unplaced.
        for (int i = 0; i < 4; ++i)
            form->cmdAdd->click();
        script->answer(Answer::Ok);
        form->cmdSave->click();
        // Mutt is named because it is the first unplaced team in the grid's code order, and its
        // code M sorts before O.
        expect({QString("The multibreed team Mutt has not been added to a division.")});
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Teams WHERE divisionnum <> 0")).toInt(), 0);
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Divisions")).toInt(), 0);
        // Save brought every team back and left no division chosen.
        QCOMPARE(column(0).size(), 6);
        QCOMPARE(form->cboPopDiv->Text(), QString());
    }

    void aFailedSaveIsReportedAndChangesNothing() {
        openForm();
        chooseEvent();
        // Every team is placed, so Save gets as far as writing the divisions.
        placeEveryTeamInOneDivisionAClass();
        // The divisions table refuses new rows, after the old ones were deleted.
        master().execute(QString("INSERT INTO Divisions (eventnum, divisionnum, class) VALUES (?, 5, 3)"),
                         {Event});
        master().execute(QString(
            "CREATE TRIGGER refuse BEFORE INSERT ON Divisions BEGIN SELECT RAISE(ABORT, 'full'); END"));
        // No is queued for the critical box that the failed Save shows.
        script->answer(Answer::No);
        form->cmdSave->click();
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Critical);
        script->clear();
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Teams WHERE divisionnum <> 0")).toInt(), 0);
        QCOMPARE(
            master().scalar(QString("SELECT numregdiv FROM Tournys WHERE eventnum = ?"), {Event}).toInt(), 0);
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Divisions")).toInt(), 1);
        // The window keeps its work: once the table takes rows again, Save stores it.
        master().execute(QString("DROP TRIGGER refuse"));
        script->answer(Answer::Ok);
        form->cmdSave->click();
        expect({QString(dm::Saved)});
        // Once the trigger is dropped, the three divisions are written and the extra row is gone;
        // all six teams are stored in division 1.
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Divisions")).toInt(), 3);
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Teams WHERE divisionnum = 1")).toInt(), 6);
    }

    void aTeamAboveItsCountIsRefusedAtSave() {
        // Stored placements above the stored counts load without a question.
        master().execute(QString("UPDATE Teams SET divisionnum = 1"));
        master().execute(QString("UPDATE Teams SET divisionnum = 3 WHERE teamname = 'Opal'"));
        master().execute(QString("UPDATE Tournys SET numregdiv = 1, nummultidiv = 1, numopendiv = 1"));
        openForm();
        chooseEvent();
        expect({});
        script->answer(Answer::Ok);
        form->cmdSave->click();
        // Save refuses and names Opal as the open team without a valid division.
        expect({QString("The open team Opal") + QString(dm::MissingDivisionTail)});
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Divisions")).toInt(), 0);
    }

    void ringsBoxShowAllAndThePointer() {
        openForm();
        chooseEvent();
        form->mskNumRings->setFocus();
        // Up steps the count from 1 to 2 and leaves it selected, and the ring list gains Ring 2. A
        // second Up stays at the maximum of 2.
        QTest::keyClick(form->mskNumRings, Qt::Key_Up);
        QCOMPARE(form->mskNumRings->text(), QString("2"));
        QCOMPARE(form->mskNumRings->selectedText(), QString("2"));
        QVERIFY(form->cboRings->isEnabled());
        QCOMPARE(form->cboRings->ListCount(), 3);
        QTest::keyClick(form->mskNumRings, Qt::Key_Up);
        QCOMPARE(form->mskNumRings->text(), QString("2"));
        // Backspace cannot leave the box empty.
        form->mskNumRings->end(false);
        QTest::keyClick(form->mskNumRings, Qt::Key_Backspace);
        QCOMPARE(form->mskNumRings->text(), QString("1"));
        QCOMPARE(form->cboRings->Text(), QString("Ring 1"));
        QVERIFY(!form->cboRings->isEnabled());

        // Show All keeps the chosen event, which loads again.
        form->chkShowAll->click();
        QCOMPARE(form->chkShowAll->toolTip(), QString(dm::HidePastTip));
        QCOMPARE(form->cboEventNum->Text(), Event + QString(" - Cup ") + Event);
        QCOMPARE(form->mskNumRings->text(), QString("1"));

        // The wheel goes to the grid only while the pointer last moved over it. On a display the
        // pointer's moves come back from the window system a little later.
        QTest::mouseMove(form->flgDiv->viewport(), QPoint(5, 5));
        // After a move over the grid the flag is set. It stays set after the pointer moves over
        // the open count box, even after waiting 200 ms, and clears once the pointer moves over
        // Save.
        QTRY_VERIFY(form->MouseOverGrid());
        QTest::mouseMove(form->mskNumOpenDiv, QPoint(2, 2));
        QTest::qWait(200);
        QVERIFY(form->MouseOverGrid());
        QTest::mouseMove(form->cmdSave, QPoint(2, 2));
        QTRY_VERIFY(!form->MouseOverGrid());
        expect({});
    }

    void aTeamDeletedMeanwhileIsNamedAndNothingIsSaved() {
        master().execute(QString("UPDATE Teams SET divisionnum = 1"));
        master().execute(QString("UPDATE Tournys SET numregdiv = 1, nummultidiv = 1, numopendiv = 1"));
        openForm();
        chooseEvent();
        // Opal is deleted and the ring count is changed after the event was loaded.
        master().execute(QString("DELETE FROM Teams WHERE teamname = 'Opal'"));
        master().execute(QString("UPDATE Tournys SET numrings = 2"));
        script->answer(Answer::Ok);
        form->cmdSave->click();
        expect({QString(dm::TeamGone) + QString("Opal")});
        // The refused Save leaves the ring count written elsewhere untouched and writes no
        // divisions.
        QCOMPARE(master().scalar(QString("SELECT numrings FROM Tournys WHERE eventnum = ?"), {Event}).toInt(),
                 2);
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Divisions")).toInt(), 0);
    }

    // An event deleted in another window while it stands chosen here: Save names what is gone
    // and stores nothing; chosen again from the list filled before, it is refused and leaves the
    // list.
    void anEventDeletedElsewhereIsRefused() {
        // A second event with one team gives the combo another entry to switch to and back from.
        const QString other = QString("20261203");
        fixtures::addEvent(master(), other, QDate::currentDate().addDays(2));
        fixtures::addTeam(master(), other, QString("Zed"), 0, 20);
        openForm();
        chooseEvent();
        master().execute(QString("DELETE FROM Tournys WHERE eventnum = ?"), {Event});
        placeEveryTeamInOneDivisionAClass();
        // Its teams went with it: the first one missing is named.
        script->answer(Answer::Ok);
        form->cmdSave->click();
        expect({QString(dm::TeamGone) + QString("Mutt")});
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Divisions")).toInt(), 0);

        // Switching away and back to the deleted event is refused with MustSelectEvent. The combo
        // is cleared and the entry is removed from its list.
        QVERIFY(chooseListItem(form->cboEventNum, other));
        script->answer(Answer::Ok);
        QVERIFY(chooseListItem(form->cboEventNum, Event));
        expect({QString(dm::MustSelectEvent)});
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(form->cboEventNum->findText(Event, Qt::MatchStartsWith), -1);
    }

    void aDivisionOfAClassWithoutTeamsLeavesTheBlankRow() {
        // Multibreed no longer offered, its count still stored, no multibreed team left.
        master().execute(QString("DELETE FROM Teams WHERE class = 1"));
        // Multibreed is no longer offered, so its count box is greyed, yet the stored count still
        // lists Multibreed Division 1.
        master().execute(
            QString("UPDATE Tournys SET multidiv = 0, nummultidiv = 1, numopendiv = 1 WHERE eventnum = ?"),
            {Event});
        openForm();
        chooseEvent();
        QVERIFY(!form->mskNumMultiDiv->isEnabled());
        script->answer(Answer::Ok);
        chooseDivision("Multibreed Division 1");
        // With no multibreed team, the grid shows only its blank row, and all five remaining teams
        // (four regular and Opal) are hidden.
        expect({QString(dm::NoMultibreedTeamsInGrid)});
        QCOMPARE(column(0), QStringList{QString()});
        QCOMPARE(form->HiddenTeams().size(), 5);
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expect({QString(dm::NoTeamsToAdd)});
        // The open class's one team fills the blank row; no message.
        chooseDivision("Open Division 1");
        QCOMPARE(column(2), QStringList{QString("Opal")});
        expect({});
    }
};

QTEST_MAIN(DivisionsFormTest)
#include "divisions_guitest.moc"
