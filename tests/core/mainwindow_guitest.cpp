/*
 * GUI tests for the main MDI window, each run inside a form session. init opens the session, shows
 * the main window and starts recording HtmlHelp calls. cleanup deletes the window and fails the
 * test when the session reports unexpected dialogs. Each test drives menu actions and toolbar
 * buttons, found by object name or by the numeric tag in their data. It then reads the results
 * through ActiveForm, the status bar panels and the Window menu's twelve slots, while scripted
 * dialogs answer message boxes and modal dialogs.
 */
#include "AppSession.h"
#include "app/frmAbout.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "help/Browser.h"
#include "help/WebMessages.h"
#include "help/frmBrowser.h"
#include "help/frmBrowser2.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "platform/web/FakeWebControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>

using dialogs::Answer;
using dialogs::Icon;

namespace {

// Turns a Latin-1 message constant into a QString, so it can be compared with QString values and
// stored in case tables.
QString caption(QLatin1StringView text) {
    return text;
}

// What the Window menu shows: the captions of the visible slots in slot order, the checked
// slots, and whether the separator shows.
struct WindowList {
    QStringList listed;
    QList<int> checked;
    bool separator = false;
};

// A slot's check mark is recorded even when the slot is hidden, so a mark left on a freed slot
// still shows in checked.
WindowList windowList(const mdimain& main) {
    WindowList out;
    out.separator = main.mnusep()->isVisible();
    for (int i = 1; i <= 12; ++i) {
        const QAction* slot = main.mnuwinapp(i);
        if (slot->isVisible())
            out.listed << slot->text();
        if (slot->isChecked())
            out.checked << i;
    }
    return out;
}

// qFatal ends the whole run when the name is missing. A renamed action therefore stops the tests
// at once instead of dereferencing null.
QAction* action(const mdimain& main, const char* name) {
    auto* found = main.findChild<QAction*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// qFatal does not return, so nothing follows the loop.
QAction* toolButton(const mdimain& main, int tag) {
    for (QAction* a : main.tbrMain()->actions())
        if (a->data().toString() == QString::number(tag))
            return a;
    qFatal("no toolbar button %d", tag);
}

// An empty workspace gives an empty QString, which the tables below expect as QString().
QString activeCaption(const mdimain& main) {
    return main.ActiveForm() ? main.ActiveForm()->Caption() : QString();
}

} // namespace

class MainWindowTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;

    // Closes every subwindow, then flushes deferred deletes so the forms are destroyed before the
    // next step. With no main window, only the flush runs.
    void closeAll() {
        if (main)
            main->workspace()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Runs before every test slot. Each test starts with a shown main window and an empty help
    // record.
    void init() {
        openSession();
        QVERIFY(showMainWindow(main));
        htmlhelp::recordCalls();
        htmlhelp::clearRecordedCalls();
    }

    // closeSession returns the dialogs that nobody scripted. Any of them fails the test, listed
    // one per line.
    void cleanup() {
        htmlhelp::setViewer(nullptr);
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // The Window menu through the opener and the windows' unloading, as a table of roads.
    void windowListCases() {
        // road drives the window. The other fields are the expected Window menu slots and
        // separator, the active caption, and the text of status panel 3.
        struct Case {
            const char* name;
            std::function<void(mdimain&)> road;
            QStringList listed;
            QList<int> checked;
            bool separator;
            QString active;
            QString panel3;
        };
        const QString tourny = QStringLiteral("Tournament Information");
        const QString teams = QStringLiteral("Team Information");
        const QString clubs = QStringLiteral("Club Information");
        const QString dogs = QStringLiteral("Dog Information");
        const Case cases[] = {
            {"the same form opened twice is listed once and checked again",
             [](mdimain& m) {
                 // Reopening the tournament form reuses its slot 1 and moves the check back to it.
                 // No third entry is added.
                 action(m, "mnuFOTourny")->trigger();
                 action(m, "mnuFOTeam")->trigger();
                 action(m, "mnuFOTourny")->trigger();
             },
             {tourny, teams},
             {1},
             true,
             tourny,
             tourny},
            {"closing a listed window checks the first listed and brings it to the front",
             [](mdimain& m) {
                 // Slots become Tourny 1, Team 2, Club 3. Slot 2 brings Team forward and Close
                 // removes it, so the list reads tourny, clubs with slot 1 checked.
                 action(m, "mnuFOTourny")->trigger();
                 action(m, "mnuFOTeam")->trigger();
                 action(m, "mnuFOClub")->trigger();
                 m.mnuwinapp(2)->trigger();
                 action(m, "mnuFileClose")->trigger();
             },
             {tourny, clubs},
             {1},
             true,
             tourny,
             tourny},
            {"a freed slot is the first one a new window takes",
             [](mdimain& m) {
                 // The same road as the case above, then the dog form takes the freed slot 2. The
                 // list reads tourny, dogs, clubs with slot 2 checked.
                 action(m, "mnuFOTourny")->trigger();
                 action(m, "mnuFOTeam")->trigger();
                 action(m, "mnuFOClub")->trigger();
                 m.mnuwinapp(2)->trigger();
                 action(m, "mnuFileClose")->trigger();
                 action(m, "mnuFODog")->trigger();
             },
             {tourny, dogs, clubs},
             {2},
             true,
             dogs,
             dogs},
            {"closing the last listed window leaves the separator without a slot",
             [](mdimain& m) {
                 // Panel 3 falls back to the program caption once no child is active.
                 action(m, "mnuFOTourny")->trigger();
                 action(m, "mnuFileClose")->trigger();
             },
             {},
             {},
             true,
             QString(),
             caption(msg::Caption)},
            {"closing a dog form that was never listed hides the separator",
             [](mdimain& m) {
                 action(m, "mnuFOTourny")->trigger();
                 action(m, "mnuFOTeam")->trigger();
                 // The team form shows the dog form without the opener.
                 forms::load(QStringLiteral("frmDogs"))->Show();
                 action(m, "mnuFileClose")->trigger();
             },
             // The first slot is checked without unchecking the others: two marks stand.
             {tourny, teams},
             {1, 2},
             false,
             tourny,
             tourny},
            {"File > Close with no child window does nothing",
             [](mdimain& m) { action(m, "mnuFileClose")->trigger(); },
             {},
             {},
             false,
             QString(),
             caption(msg::Caption)},
        };
        // Deferred deletes are flushed before the list is read, so a closed form no longer counts.
        // QVERIFY2 reports the case by name.
        for (const Case& c : cases) {
            c.road(*main);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const WindowList list = windowList(*main);
            QVERIFY2(list.listed == c.listed, c.name);
            QVERIFY2(list.checked == c.checked, c.name);
            QVERIFY2(list.separator == c.separator, c.name);
            QVERIFY2(activeCaption(*main) == c.active, c.name);
            QVERIFY2(main->panelText(3) == c.panel3, c.name);
            // Start the next road from an empty workspace and an empty list.
            closeAll();
            // Closing the windows does not restore the starting list, because some cases leave the
            // separator or extra marks behind. Slots and separator are therefore reset by hand.
            for (int i = 1; i <= 12; ++i) {
                main->mnuwinapp(i)->setVisible(false);
                main->mnuwinapp(i)->setChecked(false);
            }
            main->mnusep()->setVisible(false);
        }
    }

    // With Team in front and slot 2 checked, clicking slot 1 brings Tournament forward and moves
    // the check to slot 1.
    void windowListClickBringsTheWindowForward() {
        action(*main, "mnuFOTourny")->trigger();
        action(*main, "mnuFOTeam")->trigger();
        main->mnuwinapp(1)->trigger();
        QCOMPARE(activeCaption(*main), QStringLiteral("Tournament Information"));
        QCOMPARE(windowList(*main).checked, QList<int>{1});
        QCOMPARE(main->panelText(3), QStringLiteral("Tournament Information"));
        // Clicking the checked slot again keeps it checked.
        main->mnuwinapp(1)->trigger();
        QCOMPARE(windowList(*main).checked, QList<int>{1});
    }

    // A form opened from its menu item, its toolbar button or the Window menu has the keyboard
    // focus on an input.
    void openedFormFocusesAnInput() {
        // Yields the focused widget only when it lies inside the given form and is not the form
        // itself. Otherwise it yields null.
        auto inputOf = [](DataForm* form) -> QWidget* {
            QWidget* focused = QApplication::focusWidget();
            if (!form || !focused || focused == form || !form->isAncestorOf(focused))
                return nullptr;
            return focused;
        };
        action(*main, "mnuFOTourny")->trigger();
        DataForm* tourny = main->ActiveForm();
        QWidget* first = inputOf(tourny);
        QVERIFY(first);
        // The first input focused on a new tournament form is a line edit or a combo box.
        QVERIFY(qobject_cast<QLineEdit*>(first) || qobject_cast<QComboBox*>(first));
        toolButton(*main, 3)->trigger(); // Team
        QVERIFY(inputOf(main->ActiveForm()));

        // Back through the Window menu.
        main->mnuwinapp(1)->trigger();
        QCOMPARE(main->ActiveForm(), tourny);
        QVERIFY(inputOf(tourny));
    }

    // A form opened anew has the focus on its first input; one brought back from the Window
    // menu, its menu item or its toolbar button has it on the input it had when it was left.
    void formBroughtBackKeepsItsInput() {
        // A combo's own text box stands for the combo.
        auto focusOwner = []() -> QWidget* {
            QWidget* w = QApplication::focusWidget();
            if (w && qobject_cast<QComboBox*>(w->parentWidget()))
                return w->parentWidget();
            return w;
        };
        action(*main, "mnuFOTourny")->trigger();
        DataForm* tourny = main->ActiveForm();
        // A newly opened form focuses cboEventNum, its first input.
        QCOMPARE(focusOwner(), tourny->findChild<QWidget*>(QStringLiteral("cboEventNum")));
        auto* judge = tourny->findChild<QLineEdit*>(QStringLiteral("txtjudge"));
        // A real mouse click moves the focus to the judge box. The form must remember this input
        // when it is left.
        QTest::mouseClick(judge, Qt::LeftButton);
        QCOMPARE(focusOwner(), judge);

        toolButton(*main, 3)->trigger(); // Team
        DataForm* teams = main->ActiveForm();
        QCOMPARE(teams->Name(), QStringLiteral("frmTeams"));
        QWidget* teamFirst = teams->findChild<QWidget*>(QStringLiteral("cboEventNum"));
        QCOMPARE(focusOwner(), teamFirst);
        auto* teamName = teams->findChild<QLineEdit*>(QStringLiteral("txtTeamName"));
        QTest::mouseClick(teamName, Qt::LeftButton);
        QCOMPARE(focusOwner(), teamName);

        // Three ways to bring the tournament form back: Window slot 1, its menu item and toolbar
        // tag 2. After each, slot 2 returns to Team, checking that both forms keep their inputs.
        const std::function<void()> roads[] = {
            [&] { main->mnuwinapp(1)->trigger(); },
            [&] { action(*main, "mnuFOTourny")->trigger(); },
            [&] { toolButton(*main, 2)->trigger(); },
        };
        for (const auto& road : roads) {
            road();
            QCOMPARE(main->ActiveForm(), tourny);
            QCOMPARE(focusOwner(), judge);
            main->mnuwinapp(2)->trigger();
            QCOMPARE(main->ActiveForm(), teams);
            QCOMPARE(focusOwner(), teamName);
        }
    }

    // Every child window opens from its menu item and toolbar button with its caption.
    void menuAndToolbarOpenTheirWindows() {
        struct Road {
            const char* menu;
            int tool; // 0: no toolbar button
            const char* form;
            const char* caption;
        };
        const Road roads[] = {
            {"mnuFOTourny", 2, "frmTourny", "Tournament Information"},
            {"mnuFOTeam", 3, "frmTeams", "Team Information"},
            {"mnuFCDivision", 4, "frmDivisions", "Divisions Setup"},
            {"mnuFCSchedule", 5, "frmRS", "Racing Schedule"},
            {"mnuFOClub", 6, "frmClubs", "Club Information"},
            {"mnuFOCaptain", 7, "frmCaptains", "Captain Information"},
            {"mnuFODog", 8, "frmDogs", "Dog Information"},
            {"cmdFCReports", 9, "frmReports", "Reports"},
            {"mnuFCSheets", 0, "frmCreateSheets", "Create Time Sheets"},
            {"mnuFileUpdateTS", 0, "frmUpdateTS", "Update Time Sheets"},
        };
        for (const Road& r : roads) {
            // Pass 0 opens through the menu and pass 1 through the toolbar button. Roads with tag
            // 0 skip pass 1.
            for (int via = 0; via < 2; ++via) {
                if (via == 0)
                    action(*main, r.menu)->trigger();
                else if (r.tool)
                    toolButton(*main, r.tool)->trigger();
                else
                    continue;
                DataForm* form = main->ActiveForm();
                QVERIFY2(form, r.form);
                QCOMPARE(form->Name(), QString::fromLatin1(r.form));
                QCOMPARE(form->Caption(), QString::fromLatin1(r.caption));
                // Each child window opens maximized inside the workspace.
                QVERIFY(form->subWindow()->isMaximized());
                QCOMPARE(main->panelText(3), QString::fromLatin1(r.caption));
                // Tag 11 closes the window. After the flush the form is unloaded, so forms::find
                // finds nothing and panel 3 goes back to the program caption.
                toolButton(*main, 11)->trigger(); // Close
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY(!forms::find(QString::fromLatin1(r.form)));
                QCOMPARE(main->panelText(3), caption(msg::Caption));
            }
        }
    }

    void menusCarryTheirCaptions() {
        const struct {
            const char* name;
            const char* text;
        } items[] = {
            {"mnuFOCaptain", "C&aptian Information"},
            {"mnuFOBrowser", "&VARO Home Page"},
            {"mnuFOForms", "VARO &Forms"},
            {"mnuFileClose", "Clo&se"},
            {"mnuFileExit", "E&xit"},
            {"mnuToolsImport", "Import"},
            {"mnuToolsRepair", "&Repair / Compact Database"},
            {"mnuToolsRestore", "R&estore Database Backup"},
            {"mnuWindowArrange", "&Arrange Icons"},
            {"mnuHelpHome", "&Home Page"},
            {"mnuPopRef", "Refresh List"},
            {"mnuFOForms_c17", "C.17 &Apprentice Judge Review Form "},
            {"mnuFOForms_c7", "C.&7 VARO Hall of Fame & Regional MVP"},
        };
        // The texts are compared exactly, with their & mnemonics and spacing.
        for (const auto& i : items)
            QCOMPARE(action(*main, i.name)->text(), QString::fromLatin1(i.text));
        // The lambda is called at once, so top holds the menu bar's texts in order.
        const QStringList top = [&] {
            QStringList out;
            for (QAction* a : main->menuBar()->actions())
                out << a->text();
            return out;
        }();
        QCOMPARE(top, QStringList({"&File", "&Tools", "&Window", "&Help"}));
        // The association forms: rules, C.1 to C.13, C.15 to C.19, no C.14.
        QStringList keys;
        // The key is the object name without its prefix; for example "mnuFOForms_c17" gives "c17".
        for (QAction* a : main->findChild<QMenu*>(QStringLiteral("mnuFOForms"))->actions())
            keys << a->objectName().mid(QStringLiteral("mnuFOForms_").size());
        QCOMPARE(keys, QStringList({"rules", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10",
                                    "c11", "c12", "c13", "c15", "c16", "c17", "c18", "c19"}));
        // The popup menu exists but is not placed on the menu bar.
        QVERIFY(!main->menuBar()->actions().contains(main->mnuPop()->menuAction()));
    }

    // Each button is written as tag:text and each separator as "|", so both the tag order and
    // where the separators fall are checked.
    void toolbarButtonsInOrder() {
        QStringList seen;
        for (QAction* a : main->tbrMain()->actions())
            seen << (a->isSeparator() ? QStringLiteral("|")
                                      : a->data().toString() + QLatin1Char(':') + a->text());
        QCOMPARE(seen, QStringList({"1:Print", "|", "2:Tounaments", "3:Teams", "4:Divisions", "5:Schedule",
                                    "|", "6:Clubs", "7:Captains", "8:Dogs", "|", "9:Reports", "|", "10:Help",
                                    "|", "11:Close", "12:&Exit"}));
        QCOMPARE(toolButton(*main, 9)->toolTip(), QStringLiteral("Click to Create Reports"));
    }

    void statusBarPanels() {
        const QStringList tips = {"Current Time",    "Current Date",   "Current Form",
                                  "Capslock Status", "Numlock Status", "Insert Status"};
        // Panels count from 1, so panel i's tip is tips[i - 1].
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(main->panel(i)->toolTip(), tips[i - 1]);
        QCOMPARE(main->panelText(3), caption(msg::Caption));
        QCOMPARE(main->panelText(4), QStringLiteral("CAPS"));
        QCOMPARE(main->panelText(5), QStringLiteral("NUM"));
        QCOMPARE(main->panelText(6), QStringLiteral("INS"));
        QVERIFY(!main->panelText(1).isEmpty());
        QVERIFY(!main->panelText(2).isEmpty());
        // Insert toggles panel 6's enabled state. The result is compared with the starting state,
        // so the test passes whichever state it starts in.
        const bool insert = main->panel(6)->isEnabled();
        QTest::keyClick(main, Qt::Key_Insert);
        QCOMPARE(main->panel(6)->isEnabled(), !insert);
    }

    // Help: the contents first, then the active window's topic, or the contents again.
    void helpDispatch() {
        const struct {
            const char* menu;  // nullptr: no child window open
            const char* topic; // nullptr: contents twice
        } cases[] = {
            {"mnuFOTourny", "topics\\TournyForm.htm"},
            {"mnuFODog", "topics\\DogForm.htm"},
            {"mnuFOCaptain", "topics\\CaptainForm.htm"},
            {"mnuFOTeam", "topics\\TeamForm.htm"},
            {"mnuFCDivision", "topics\\DivForm.htm"},
            {"mnuFCSchedule", "topics\\RSForm.htm"},
            {"mnuFCSheets", "topics\\TimeSheetForm.htm"},
            {"cmdFCReports", "topics\\ReportsForm.htm"},
            {"mnuFOClub", "topics\\ClubForm.htm"},
            {"mnuFileUpdateTS", nullptr},
            {nullptr, nullptr},
        };
        // closeAll runs first, so at most the window of this case is open. The first call always
        // shows the contents of HXHELP.chm with caller 0. The second call shows the window's
        // topic, or the contents again for Update Time Sheets and for an empty workspace.
        for (const auto& c : cases) {
            closeAll();
            if (c.menu)
                action(*main, c.menu)->trigger();
            htmlhelp::clearRecordedCalls();
            action(*main, "mnuHelpHelp")->trigger();
            const QList<htmlhelp::Call> calls = htmlhelp::recordedCalls();
            QCOMPARE(calls.size(), 2);
            QVERIFY(calls[0].file.endsWith(QStringLiteral("/HXHELP.chm")));
            QCOMPARE(calls[0].command, int(htmlhelp::HH_DISPLAY_TOC));
            QCOMPARE(calls[0].caller, qintptr(0));
            if (c.topic) {
                QCOMPARE(calls[1].command, int(htmlhelp::HH_DISPLAY_TOPIC));
                QCOMPARE(calls[1].data, QString::fromLatin1(c.topic));
            } else {
                QCOMPARE(calls[1].command, int(htmlhelp::HH_DISPLAY_TOC));
            }
        }
        // The toolbar's Help button is the same dispatch.
        htmlhelp::clearRecordedCalls();
        toolButton(*main, 10)->trigger();
        QCOMPARE(htmlhelp::recordedCalls().size(), 2);
    }

    void webPagesOpenByKey() {
        // Rows 1 and 2 share the key c3, and the checks below expect the first row's address to be
        // used.
        mdlProgCode::UrlTable[0] = {QStringLiteral("VAROHome"), QStringLiteral("https://varo.example/")};
        mdlProgCode::UrlTable[1] = {QStringLiteral("c3"),
                                    QStringLiteral("https://varo.example/c3-upper.pdf")};
        mdlProgCode::UrlTable[2] = {QStringLiteral("c3"),
                                    QStringLiteral("https://varo.example/c3-lower.pdf")};
        mdlProgCode::UrlTable[3] = {QStringLiteral("hsmhome"), QStringLiteral("https://heatsmith.example/")};

        web::FakeWebControls fakes;
        // Returns the addresses the fake control inside the named view was sent to. It returns a
        // "(not open)" marker when the form, or its fake control, is not there.
        const auto visited = [](const char* name) {
            auto* view = dynamic_cast<help::WebViewForm*>(forms::find(QString::fromLatin1(name)));
            auto* fake = view ? qobject_cast<web::FakeWebControl*>(view->brwWebBrowser) : nullptr;
            return fake ? fake->navigated() : QStringList{QStringLiteral("(not open)")};
        };
        // Opening the browser twice keeps one frmBrowser that has gone to the home address twice.
        // The Window menu lists it once.
        action(*main, "mnuFOBrowser")->trigger();
        action(*main, "mnuFOBrowser")->trigger();
        QVERIFY(dynamic_cast<help::frmBrowser*>(forms::find(QStringLiteral("frmBrowser"))));
        QCOMPARE(visited("frmBrowser"), QStringList({"https://varo.example/", "https://varo.example/"}));
        QCOMPARE(mdlProgCode::BrowserHomeUrl, QStringLiteral("https://varo.example/"));
        QCOMPARE(windowList(*main).listed, QStringList{"Web Browser"});
        QCOMPARE(main->panelText(3), QStringLiteral("Web Browser"));

        // A form key opens the second view, captioned VARO Forms, and leaves the browser's home
        // address as it was.
        action(*main, "mnuFOForms_c3")->trigger();
        QVERIFY(dynamic_cast<help::frmBrowser2*>(forms::find(QStringLiteral("frmBrowser2"))));
        QCOMPARE(visited("frmBrowser2"), QStringList{"https://varo.example/c3-upper.pdf"});
        QCOMPARE(activeCaption(*main), QStringLiteral("VARO Forms"));
        QCOMPARE(mdlProgCode::BrowserHomeUrl, QStringLiteral("https://varo.example/"));

        // A key with an empty address still opens its view, where the navigation fails: an
        // empty address names no local copy, so the view says so and closes.
        mdlProgCode::UrlTable[4] = {QStringLiteral("c5"), QString()};
        // The queued Ok answers the box about the missing local copy. The view's record still
        // holds only the c3 address.
        script->answer(Answer::Ok);
        action(*main, "mnuFOForms_c5")->trigger();
        QCOMPARE(visited("frmBrowser2"), QStringList{"https://varo.example/c3-upper.pdf"});
        // The view closes after the box, so the check waits for it.
        QTRY_VERIFY(!forms::find(QStringLiteral("frmBrowser2")));
        QCOMPARE(script->messages(), QStringList{webmsg::NoLocalCopy});
        script->clear();
        // Reopening c3 puts VARO Forms back in the list that is checked at the end.
        action(*main, "mnuFOForms_c3")->trigger();

        // Keys are compared with their letter case; unknown keys open nothing.
        script->answer(Answer::Ok).answer(Answer::Ok);
        action(*main, "mnuHelpHome")->trigger();
        action(*main, "mnuFOForms_c19")->trigger();
        QCOMPARE(script->messages(), QStringList(2, caption(msg::FormNotFound)));
        QCOMPARE(script->shown()[0].icon, Icon::Critical);
        QCOMPARE(script->shown()[0].caption, caption(msg::Caption));
        QCOMPARE(windowList(*main).listed, QStringList({"Web Browser", "VARO Forms"}));
    }

    void windowArrangement() {
        action(*main, "mnuFOTourny")->trigger();
        action(*main, "mnuFOTeam")->trigger();
        const QList<QMdiSubWindow*> windows = main->workspace()->subWindowList();
        QCOMPARE(windows.size(), 2);
        const QRect area = main->workspace()->viewport()->rect();
        // With two windows, horizontal tiling gives each the full width and half the height. One
        // window sits at y 0 and the other at half the height, so for a 600-pixel area the offsets
        // sum to 0 + 300 = 300.
        action(*main, "mnuWindowTileH")->trigger();
        for (QMdiSubWindow* w : windows) {
            QVERIFY(!w->isMaximized());
            QCOMPARE(w->width(), area.width());
            QCOMPARE(w->height(), area.height() / 2);
            // A form that is not maximized keeps its frame at the top-left margin.
            auto* form = qobject_cast<DataForm*>(w->widget());
            QCOMPARE(form->Frame->pos(), QPoint(3, 1));
        }
        QCOMPARE(windows[0]->y() + windows[1]->y(), area.height() / 2);
        // Vertical tiling gives each window the full height and half the width.
        action(*main, "mnuWindowTileV")->trigger();
        for (QMdiSubWindow* w : windows) {
            QCOMPARE(w->height(), area.height());
            QCOMPARE(w->width(), area.width() / 2);
        }
        action(*main, "mnuWindowCascade")->trigger();
        // Cascading offsets the two windows, so their positions differ.
        QVERIFY(windows[0]->pos() != windows[1]->pos());
        action(*main, "mnuWindowArrange")->trigger(); // nothing minimized: nothing moves
        QCOMPARE(windowList(*main).listed, QStringList({"Tournament Information", "Team Information"}));
    }

    void aboutBoxClosesOnAClick() {
        bool shown = false;
        // The script receives the dialog before it runs. The size and the frameless flag are
        // checked there.
        script->answerDialog([&](QDialog& d) {
            shown = true;
            auto& about = dynamic_cast<frmAbout&>(d);
            QCOMPARE(about.size(), QSize(450, 240));
            QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
            about.show();
            // The result is set to Accepted first, so Rejected afterwards proves the click on the
            // image set it and hid the box.
            about.setResult(QDialog::Accepted);
            QTest::mouseClick(about.Image1, Qt::LeftButton);
            QCOMPARE(about.result(), int(QDialog::Rejected));
            QVERIFY(!about.isVisible());
        });
        action(*main, "mnuHelpAbout")->trigger();
        QVERIFY(shown);
        // The script records a dialog by its class name.
        QCOMPARE(script->shown().last().text, QStringLiteral("frmAbout"));
    }

    void importOpensModalAndIsNotListed() {
        // Import runs as a modal dialog titled Import. Because it is modal, it never takes a
        // Window menu slot.
        script->answerDialog([](QDialog& d) { QCOMPARE(d.windowTitle(), QStringLiteral("Import")); });
        action(*main, "mnuToolsImport")->trigger();
        QCOMPARE(script->shown().last().text, QStringLiteral("frmImport"));
        QVERIFY(windowList(*main).listed.isEmpty());
    }

    void exitUnloadsEveryChildWindow() {
        action(*main, "mnuFOTourny")->trigger();
        action(*main, "mnuFOClub")->trigger();
        // The QPointer becomes null when the form is destroyed, so !tourny below proves that Exit
        // destroyed it.
        QPointer<DataForm> tourny = forms::find(QStringLiteral("frmTourny"));
        // Tag 12 is Exit. It hides the main window and unloads every child once deferred deletes
        // are flushed.
        toolButton(*main, 12)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main->isVisible());
        QVERIFY(!tourny);
        QVERIFY(forms::loadedForms().isEmpty());
        QCOMPARE(main->panelText(3), caption(msg::Caption));
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_guitest.moc"
