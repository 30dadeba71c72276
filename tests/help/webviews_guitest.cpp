/*
 * Tests the web browser and the forms view inside the real main window, but with FakeWebControl
 * standing in for the web engine. The test scripts the fake's begin, arrive and fail events, and
 * reads back the navigations and calls it recorded. Each window's animation timer is given an
 * interval of an hour and is advanced only through tick, so every status step is checked exactly.
 * init fills the first four UrlTable slots by hand: a home page, two form addresses and a form
 * whose copy name is "..". ScriptedDialogs, through script and checkBoxes, answers and records the
 * message boxes. Layout and focus tests also check the toolbar, the Tab order, keyboard shortcuts
 * and the maximised main window.
 */
#include "AppSession.h"
#include "OffscreenScreen.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "help/WebMessages.h"
#include "help/frmBrowser.h"
#include "help/frmBrowser2.h"
#include "platform/web/FakeWebControl.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

using dialogs::Answer;
using help::frmBrowser;
using help::frmBrowser2;
using web::FakeWebControl;

namespace {

const QString A = QStringLiteral("https://a.example/");
const QString B = QStringLiteral("https://b.example/");
// c1's address, whose local copy would be named c1.htm.
const QString FormC1 = QStringLiteral("https://v.example/forms/c1.htm");

// qFatal ends the run at once if an action is renamed, instead of dereferencing a null later.
QAction* action(const QObject& owner, const char* name) {
    auto* found = owner.findChild<QAction*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// qobject_cast gives null if the view's control is not a FakeWebControl.
FakeWebControl* fakeOf(help::WebViewForm* form) {
    return qobject_cast<FakeWebControl*>(form->brwWebBrowser);
}

// One tick of a window's animation timer, as the clock would give it.
void tick(QTimer* timer, int times = 1) {
    // The timer lives on the test's thread, so invoking its timeout signal runs the connected
    // slots straight away, one tick per call.
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
}

// The address history as it is shown in the box, top item first.
QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class WebViewsTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    // Lives from init to cleanup, and is reset only after the main window and its views have been
    // deleted.
    std::unique_ptr<web::FakeWebControls> fakes;

    frmBrowser* browser() { return dynamic_cast<frmBrowser*>(forms::find(QStringLiteral("frmBrowser"))); }
    frmBrowser2* formsView() {
        return dynamic_cast<frmBrowser2*>(forms::find(QStringLiteral("frmBrowser2")));
    }

    // Opens the web browser at A from the menu, its clock left to the test, and shows A.
    frmBrowser* openBrowserAtA() {
        action(*main, "mnuFOBrowser")->trigger();
        frmBrowser* form = browser();
        if (!form)
            qFatal("the web browser did not open");
        // With an hour's interval the real clock never fires during a test, so only tick()
        // advances the animation.
        form->Timer1->setInterval(3600 * 1000);
        // The fake reports a load starting and then arriving at A, as an engine would, so the form
        // starts in the Complete state with A shown.
        fakeOf(form)->begin();
        fakeOf(form)->arrive(A);
        return form;
    }

    void typeAddress(frmBrowser* form, const QString& text,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The box is cleared first so the typed text replaces the address already shown.
        form->cboAddress->setEditText(QString());
        QTest::keyClicks(form->cboAddress->lineEdit(), text);
        QTest::keyClick(form->cboAddress->lineEdit(), Qt::Key_Return, modifiers);
    }

    void writeCopy(const QString& name) {
        QDir(folder->path()).mkpath(QStringLiteral("VaroForms"));
        // The forms view looks for copies under VaroForms in the program folder.
        folder->writeFile(QStringLiteral("VaroForms/") + name, "<html><body>copy</body></html>");
    }

    QString copyUrl(const QString& name) {
        // Uses the same file URL form the view navigates to, so the two can be compared as
        // strings.
        return QUrl::fromLocalFile(folder->file(QStringLiteral("VaroForms/") + name)).toString();
    }

    frmBrowser2* openForm(const char* item) {
        action(*main, item)->trigger();
        frmBrowser2* form = formsView();
        if (!form)
            qFatal("the forms view did not open");
        // Same hour-long interval as in the browser, so the forms view's timer too is ticked only
        // by hand.
        form->timTimer->setInterval(3600 * 1000);
        return form;
    }

    // The main window, once the events of the moment have run, is maximised and lies within
    // its screen's free area with its active child; false (the failure recorded) otherwise.
    [[nodiscard]] bool settledMaximised() {
        // holds recomputes all three rectangles on each call, so the failure message below shows
        // the last values measured.
        QRect area, frame, child;
        const auto holds = [&] {
            area = fixtures::availableArea(main);
            frame = main->frameGeometry();
            // So is the child window shown, a web view or a data window.
            const DataForm* form = main->ActiveForm();
            // Maps the child's origin to global coordinates, so it can be compared with the screen
            // area.
            child = form ? QRect(form->mapToGlobal(QPoint(0, 0)), form->size()) : QRect();
            return main->isMaximized() && area.contains(frame) && (!form || area.contains(child));
        };
        // A busy window manager may take a while; what it does then must last.
        static_cast<void>(QTest::qWaitFor(holds, 5000));
        // Waiting again and checking a second time catches a window manager that moves the window
        // after it first looked right.
        QTest::qWait(300);
        if (holds())
            return true;
        // qFail records the failure with this file and line. Returning false lets the caller's
        // QVERIFY stop the test.
        QTest::qFail(qPrintable(QStringLiteral("main window %1maximised, frame %2 in %3 x %4, child %5 x %6")
                                    .arg(main->isMaximized() ? "" : "not ", fixtures::rectText(frame))
                                    .arg(area.width())
                                    .arg(area.height())
                                    .arg(child.width())
                                    .arg(child.height())),
                     __FILE__, __LINE__);
        return false;
    }

private slots:
    void init() {
        openSession();
        fakes = std::make_unique<web::FakeWebControls>();
        // Slots are filled after openSession so that they replace whatever the session loaded. c2
        // never gets a copy written, and c3's last segment ".." is refused as a copy name.
        mdlProgCode::UrlTable[0] = {QStringLiteral("VAROHome"), A};
        mdlProgCode::UrlTable[1] = {QStringLiteral("c1"), FormC1};
        mdlProgCode::UrlTable[2] = {QStringLiteral("c2"), QStringLiteral("https://v.example/forms/c2.htm")};
        mdlProgCode::UrlTable[3] = {QStringLiteral("c3"), QStringLiteral("https://v.example/forms/..")};
        QVERIFY(showMainWindow(main));
    }

    void cleanup() {
        // The main window goes before the fakes, and the session is closed last; anything
        // unexpected it reports fails the test.
        deleteMainWindow(main);
        fakes.reset();
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void pageShownEntersTheHistoryOnce() {
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        // Opening navigates once, to the home address from UrlTable slot 0.
        QCOMPARE(web->navigated(), QStringList{A});
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QCOMPARE(form->panelText(2), A);
        QCOMPARE(main->panelText(3), webmsg::BrowserCaption);
        // An arrival stops the animation when the load is complete.
        QVERIFY(!form->Timer1->isActive());
        // The program's own selection of the new top item does not navigate again.
        QCOMPARE(items(form->cboAddress), QStringList{A});
        QCOMPARE(form->cboAddress->currentIndex(), 0);

        typeAddress(form, B);
        QCOMPARE(web->navigated(), QStringList({A, B}));
        web->begin();
        web->arrive(B);
        QCOMPARE(items(form->cboAddress), QStringList({B, A}));

        // The user choosing an item goes there.
        QTest::keyClick(form->cboAddress, Qt::Key_Down);
        QCOMPARE(web->navigated(), QStringList({A, B, A}));
        web->begin();
        web->arrive(A);
        QCOMPARE(items(form->cboAddress), QStringList({A, B}));
        // The arrival moves A back to the top of the history, but that selection by the program
        // adds no further navigation.
        QCOMPARE(web->navigated(), QStringList({A, B, A}));
    }

    // The address box shows on the toolbar, after the buttons and the label, from 800 pixels wide
    // up, and takes typing, Enter, Ctrl+Enter and the history list there.
    void addressBoxShowsAndWorksAtEveryWidth_data() {
        // 800 is the narrowest width the address box must fit.
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("853") << 853;
        QTest::newRow("1280") << 1280;
    }
    void addressBoxShowsAndWorksAtEveryWidth() {
        QFETCH(int, width);
        frmBrowser* form = openBrowserAtA();
        main->showNormal();
        // Adds the main window's margin around the form, so the form itself ends up exactly width
        // wide. For example, with main at 1000 and the form at 980, width 800 asks for 820.
        main->resize(width + main->width() - form->width(), 700);
        QCoreApplication::processEvents();
        QTRY_COMPARE(form->width(), width);
        QComboBox* box = form->cboAddress;
        QVERIFY(box->isVisible());
        const QRect onBar(box->mapTo(form->tbToolBar, QPoint(0, 0)), box->size());
        // The box's rectangle, mapped into toolbar coordinates, lies wholly on the toolbar.
        QVERIFY(form->tbToolBar->rect().contains(onBar));
        QVERIFY(box->width() >= 200);
        for (const char* name : {"Back", "Forward", "Stop", "Refresh", "Home", "Search"}) {
            QWidget* shown = form->tbToolBar->widgetForAction(action(*form, name));
            // Each button must be shown and end to the left of the box.
            QVERIFY2(shown && shown->isVisible() && shown->geometry().right() < onBar.left(), name);
        }
        // Nothing is left for the toolbar's overflow menu.
        for (QToolButton* more :
             form->tbToolBar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            QVERIFY(!more->isVisible());

        FakeWebControl* web = fakeOf(form);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        typeAddress(form, B);
        web->begin();
        web->arrive(B);
        box->setEditText(QString());
        QTest::keyClicks(box->lineEdit(), QStringLiteral("example"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(web->navigated(), QStringList({A, B, QStringLiteral("http://www.example.com")}));
        web->begin();
        // Arriving at A leaves the history as {A, B}, so the popup holds two rows, and Down from A
        // selects B.
        web->arrive(A);
        box->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(box->view()->window()));
        QCOMPARE(box->view()->model()->rowCount(), 2);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCOMPARE(web->navigated().last(), B);
    }

    // Stop on an idle browser calls nothing on the control but starts the animation. Six ticks
    // step through the dots, and the seventh ends the cycle, shows Complete and stops the timer.
    void animationRunsSevenTicksAndStopIdleWaitsForIt() {
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        web->clearCalls();
        action(*form, "Stop")->trigger();
        QVERIFY(web->calls().isEmpty());
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->panelText(1), webmsg::Complete);
        const char* steps[] = {"Loading",    "Loading.",    "Loading..",
                               "Loading...", "Loading....", "Loading....."};
        for (const char* text : steps) {
            tick(form->Timer1);
            QCOMPARE(form->panelText(1), QString::fromLatin1(text));
        }
        tick(form->Timer1);
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QCOMPARE(form->panelText(2), A);
        QVERIFY(!form->Timer1->isActive());
    }

    void stopWhileLoadingSaysStopped() {
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        typeAddress(form, B);
        web->begin();
        // Three ticks reach the third step, "Loading..", before Stop.
        tick(form->Timer1, 3);
        QCOMPARE(form->panelText(1), QStringLiteral("Loading.."));
        action(*form, "Stop")->trigger();
        // Stop during a load is passed to the control, the address panel is cleared and the
        // animation stops.
        QCOMPARE(web->calls().last(), QStringLiteral("Stop"));
        QCOMPARE(form->panelText(1), webmsg::Stopped);
        QCOMPARE(form->panelText(2), QString());
        QVERIFY(!form->Timer1->isActive());
    }

    // Unlike the idle case, the seventh tick on a busy control shows six dots and leaves the timer
    // running.
    void busyPageKeepsTheAnimationGoing() {
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        typeAddress(form, B);
        web->begin();
        tick(form->Timer1, 7);
        QCOMPARE(form->panelText(1), QStringLiteral("Loading......"));
        QVERIFY(form->Timer1->isActive());
    }

    // Enter on an empty box neither calls the control nor starts the animation.
    void enterOnAnEmptyBoxDoesNothing() {
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        web->clearCalls();
        form->cboAddress->setEditText(QString());
        QTest::keyClick(form->cboAddress->lineEdit(), Qt::Key_Return);
        QVERIFY(web->calls().isEmpty());
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QVERIFY(!form->Timer1->isActive());
    }

    void ctrlEnterCompletesTheWord() {
        frmBrowser* form = openBrowserAtA();
        typeAddress(form, QStringLiteral("varo"), Qt::ControlModifier);
        QCOMPARE(fakeOf(form)->navigated().last(), QStringLiteral("http://www.varo.com"));
        QCOMPARE(form->cboAddress->currentText(), QStringLiteral("http://www.varo.com"));
    }

    // A failed load shows Error and a blank address, leaves the history as it was and stops the
    // animation.
    void anErrorKeepsTheHistory() {
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        typeAddress(form, B);
        web->begin();
        web->fail(B);
        QCOMPARE(form->panelText(1), webmsg::Error);
        QCOMPARE(form->panelText(2), QString());
        QCOMPARE(items(form->cboAddress), QStringList{A});
        QVERIFY(!form->Timer1->isActive());
    }

    // The address is refused before any navigation, and the history stays as it was.
    void typedAddressOfAnotherSchemeFails() {
        frmBrowser* form = openBrowserAtA();
        typeAddress(form, QStringLiteral("javascript:alert(1)"));
        QCOMPARE(fakeOf(form)->navigated(), QStringList{A});
        QCOMPARE(form->panelText(1), webmsg::Error);
        QCOMPARE(items(form->cboAddress), QStringList{A});
    }

    void toolbarButtons() {
        // Search goes to SearchUrl, set here to B, while Home goes to A from UrlTable slot 0.
        mdlProgCode::SearchUrl = B;
        frmBrowser* form = openBrowserAtA();
        FakeWebControl* web = fakeOf(form);
        web->clearCalls();
        for (const char* key : {"Back", "Forward", "Refresh", "Search", "Home"})
            action(*form, key)->trigger();
        // The calls come through in the order the buttons were pressed, and the animation then
        // runs.
        QCOMPARE(web->calls(),
                 QStringList({"GoBack", "GoForward", "Refresh", "Navigate " + B, "Navigate " + A}));
        QVERIFY(form->Timer1->isActive());
    }

    // Tab reaches every toolbar button, in their order, from the page; then the address box and the
    // page again. A button reached so is pressed with Space.
    void tabReachesEveryToolbarButton() {
        frmBrowser* form = openBrowserAtA();
        // The fake's page widget is found by the object name "view".
        auto* page = form->brwWebBrowser->findChild<QWidget*>(QStringLiteral("view"));
        QVERIFY(page);
        // The window opens with the keyboard in the address box; Tab goes on to the page.
        QTRY_COMPARE(QApplication::focusWidget(), form->cboAddress);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page);
        QList<QWidget*> ring;
        for (const char* key : {"Back", "Forward", "Stop", "Refresh", "Home", "Search"})
            ring << form->tbToolBar->widgetForAction(action(*form, key));
        ring << form->cboAddress << page;
        for (QWidget* next : ring) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Shift+Tab walks the ring backwards: from the page to the box, then to the last button,
        // Search, which is ring[5].
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form->cboAddress);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ring[5]);

        FakeWebControl* web = fakeOf(form);
        web->clearCalls();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ring[4]);
        // Space presses Home, which navigates to A, and then Refresh, in that order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ring[3]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(web->calls(), QStringList({QStringLiteral("Navigate ") + A, QStringLiteral("Refresh")}));
    }

    // Alt+Left, Alt+Right, F5 and Escape do what Back, Forward, Refresh and Stop do, in the web view
    // the keyboard is in, with the other one open too, and in no other window.
    void browserKeysActOnTheWindowWithTheKeyboard_data() {
        // frmTourny rows expect an empty call: a key pressed in a data window must reach neither
        // web view.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("call");
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* call;
        } keys[] = {
            {"Alt+Left", Qt::Key_Left, Qt::AltModifier, "GoBack"},
            {"Alt+Right", Qt::Key_Right, Qt::AltModifier, "GoForward"},
            {"F5", Qt::Key_F5, Qt::NoModifier, "Refresh"},
            {"Escape", Qt::Key_Escape, Qt::NoModifier, "Stop"},
        };
        for (const char* window : {"frmBrowser", "frmBrowser2", "frmTourny"})
            for (const auto& k : keys)
                QTest::addRow("%s %s", window, k.name)
                    << QString::fromLatin1(window) << int(k.key) << int(k.modifiers)
                    << (QLatin1String(window) == QLatin1String("frmTourny") ? QString()
                                                                            : QString::fromLatin1(k.call));
    }
    void browserKeysActOnTheWindowWithTheKeyboard() {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, call);
        // The window the keys go to opens last, and has the keyboard.
        const QStringList items = {QStringLiteral("mnuFOTourny"), QStringLiteral("mnuFOForms_c1"),
                                   QStringLiteral("mnuFOBrowser")};
        // Picks which menu item to trigger last, so the window under test is the active one and
        // has the keyboard.
        const QString last = window == QLatin1String("frmBrowser")    ? items[2]
                             : window == QLatin1String("frmBrowser2") ? items[1]
                                                                      : items[0];
        for (const QString& item : items)
            if (item != last)
                action(*main, item.toLatin1().constData())->trigger();
        action(*main, last.toLatin1().constData())->trigger();
        DataForm* target = main->ActiveForm();
        QVERIFY(target && target->Name() == window);
        QTRY_VERIFY(target->isAncestorOf(QApplication::focusWidget()));
        QList<help::WebViewForm*> views{browser(), formsView()};
        for (help::WebViewForm* view : views) {
            QVERIFY(view);
            // Both views are marked busy and their records cleared, so only calls from this one
            // key press are counted.
            fakeOf(view)->setBusy(true);
            fakeOf(view)->clearCalls();
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        for (help::WebViewForm* view : views) {
            // target is a DataForm*, so both sides are compared as QWidget* to find the view that
            // had the keyboard.
            const bool targeted = view == static_cast<QWidget*>(target);
            QCOMPARE(fakeOf(view)->calls(), targeted ? QStringList{call} : QStringList());
            if (targeted && call == QLatin1String("Stop"))
                QCOMPARE(view->panelText(1), webmsg::Stopped);
        }
        // In the data window the key also leaves the active window in place.
        if (window == QLatin1String("frmTourny"))
            QCOMPARE(main->ActiveForm(), target);
    }

    // No key of a web view takes a letter of the main menus: from the page, a toolbar button or
    // the address box, Alt with a menu's letter opens that menu, and the view does nothing.
    void altLetterStillOpensTheMainMenus_data() {
        // Every menu of the main window is tried from both web views.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("menu");
        for (const char* item : {"mnuFOBrowser", "mnuFOForms_c1"})
            for (const char* menu : {"mnuFile", "mnuTools", "mnuWindow", "mnuHelp"})
                QTest::addRow("%s %s", item, menu) << QString::fromLatin1(item) << QString::fromLatin1(menu);
    }
    void altLetterStillOpensTheMainMenus() {
        QFETCH(QString, item);
        QFETCH(QString, menu);
        action(*main, item.toLatin1().constData())->trigger();
        auto* view = dynamic_cast<help::WebViewForm*>(main->ActiveForm());
        QVERIFY(view);
        QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
        auto* shown = main->findChild<QMenu*>(menu);
        QVERIFY(shown);
        const QKeyCombination letter = QKeySequence::mnemonic(shown->title())[0];
        QCOMPARE(letter.keyboardModifiers(), Qt::AltModifier);
        // The view is marked busy, so a key it wrongly took as Stop would show up as a call.
        fakeOf(view)->setBusy(true);
        // Every place the keyboard can be in the view, as Tab goes round it.
        QList<QWidget*> places;
        // Tabs round until focus comes back to a widget already listed, so places holds every stop
        // on the ring once. The browser has at least eight: six buttons, the box and the page.
        for (QWidget* at = QApplication::focusWidget(); at && !places.contains(at);
             at = QApplication::focusWidget()) {
            places << at;
            QTest::keyClick(at, Qt::Key_Tab);
        }
        QVERIFY(places.size() >= (qobject_cast<frmBrowser*>(view) ? 8 : 1));
        // Twice at each: a key two take is handed to each in turn.
        for (QWidget* at : places)
            for (int press = 1; press <= 2; ++press) {
                // Focus is set again each time, because closing the menu may leave the keyboard
                // elsewhere.
                at->setFocus(Qt::TabFocusReason);
                fakeOf(view)->clearCalls();
                QTest::keyClick(at, letter.key(), letter.keyboardModifiers());
                QTRY_VERIFY2(shown->isVisible(), qPrintable(at->objectName()));
                QVERIFY(fakeOf(view)->calls().isEmpty());
                QTest::keyClick(shown, Qt::Key_Escape);
                QTRY_VERIFY(!shown->isVisible());
            }
    }

    void searchWithoutAnAddressIsAFailedNavigation() {
        // A null search address and a file address are both refused before any call to the
        // control.
        const QString refused[] = {QString(), QStringLiteral("file:///etc/passwd")};
        for (const QString& search : refused) {
            mdlProgCode::SearchUrl = search;
            frmBrowser* form = openBrowserAtA();
            FakeWebControl* web = fakeOf(form);
            web->clearCalls();
            action(*form, "Search")->trigger();
            QVERIFY(web->calls().isEmpty());
            QCOMPARE(form->panelText(1), webmsg::Error);
            QVERIFY(!form->Timer1->isActive());
        }
    }

    void settingsAddressOfAnotherSchemeOpensNothing() {
        mdlProgCode::UrlTable[0] = {QStringLiteral("VAROHome"), QStringLiteral("javascript:alert(1)")};
        // Ok answers the single FormNotFound box, and no browser window is left open.
        script->answer(Answer::Ok);
        action(*main, "mnuFOBrowser")->trigger();
        QVERIFY(checkBoxes({QString::fromLatin1(msg::FormNotFound)}));
        QVERIFY(!browser());
    }

    // An encoded NUL names no page and no local copy: refused like an address of another scheme,
    // instead of a blank window that says nothing.
    void formAddressWithAnEncodedNulOpensNothing() {
        // The same encoded NUL that isWebAddress refuses, here in the c1 form's address.
        mdlProgCode::UrlTable[1] = {QStringLiteral("c1"),
                                    QStringLiteral("https://v.example/forms/c1%00.htm")};
        script->answer(Answer::Ok);
        action(*main, "mnuFOForms_c1")->trigger();
        QVERIFY(checkBoxes({QString::fromLatin1(msg::FormNotFound)}));
        QVERIFY(!formsView());
    }

    void failedFormAnsweredYesShowsTheLocalCopy() {
        writeCopy(QStringLiteral("c1.htm"));
        frmBrowser2* form = openForm("mnuFOForms_c1");
        FakeWebControl* web = fakeOf(form);
        QCOMPARE(web->navigated(), QStringList{FormC1});
        QCOMPARE(main->panelText(3), webmsg::FormsCaption);
        web->begin();
        // The forms view runs its own animation timer while loading.
        QVERIFY(form->timTimer->isActive());
        script->answer(Answer::Yes);
        web->fail(FormC1);
        // The question waits until the control has told the whole failure.
        QCOMPARE(form->panelText(1), webmsg::Error);
        // Straight after the fail no box has shown yet; QTRY then waits for the question to
        // appear.
        QCOMPARE(script->shown().size(), 0);
        QTRY_COMPARE(script->shown().size(), 1);
        QVERIFY(checkBoxes({webmsg::LocalCopyQuestion}));
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Warning);
        QCOMPARE(script->shown()[0].buttons, dialogs::Buttons::YesNo);
        // Yes makes the view navigate a second time, to the local copy's file URL.
        QCOMPARE(web->navigated(), QStringList({FormC1, copyUrl("c1.htm")}));
        web->begin();
        web->arrive(copyUrl("c1.htm"));
        QCOMPARE(form->panelText(1), webmsg::Complete);
        QCOMPARE(form->panelText(2), copyUrl("c1.htm"));
        QVERIFY(!form->timTimer->isActive());
    }

    void failingLocalCopyShowsErrorAndAsksNoMore() {
        writeCopy(QStringLiteral("c1.htm"));
        frmBrowser2* form = openForm("mnuFOForms_c1");
        FakeWebControl* web = fakeOf(form);
        script->answer(Answer::Yes);
        web->begin();
        web->fail(FormC1);
        QTRY_COMPARE(script->shown().size(), 1);
        web->begin();
        web->fail(copyUrl("c1.htm"));
        // Gives any late question time to appear, so the single recorded box shows the copy's
        // failure asked nothing more.
        QTest::qWait(50);
        QVERIFY(checkBoxes({webmsg::LocalCopyQuestion}));
        QCOMPARE(form->panelText(1), webmsg::Error);
        QVERIFY(!form->timTimer->isActive());
        // The view stays open, showing Error.
        QCOMPARE(formsView(), form);
    }

    void failedFormAnsweredNoCloses() {
        writeCopy(QStringLiteral("c1.htm"));
        frmBrowser2* form = openForm("mnuFOForms_c1");
        script->answer(Answer::No);
        fakeOf(form)->begin();
        fakeOf(form)->fail(FormC1);
        // No closes the view itself; the test waits for the close.
        QTRY_VERIFY(!formsView());
        QVERIFY(checkBoxes({webmsg::LocalCopyQuestion}));
        QCOMPARE(main->panelText(3), QString::fromLatin1(msg::Caption));
        // No child window is left in the MDI area.
        QVERIFY(main->workspace()->subWindowList().isEmpty());
    }

    // A web view opened and closed leaves the main window maximised within its screen, and a
    // data window opened afterwards stands centred in it, once the window manager is done.
    void mainWindowStaysMaximised_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("VARO Home Page") << QStringLiteral("mnuFOBrowser");
        QTest::newRow("VARO Forms") << QStringLiteral("mnuFOForms_c1");
    }
    void mainWindowStaysMaximised() {
        QFETCH(QString, item);
        QVERIFY(QTest::qWaitForWindowActive(main));
        QVERIFY(settledMaximised());
        action(*main, item.toLatin1().constData())->trigger();
        QVERIFY(main->ActiveForm());
        QVERIFY(settledMaximised());
        action(*main, "mnuFileClose")->trigger();
        // Delivers pending deferred deletes, so the closed view is really gone before ActiveForm
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main->ActiveForm());
        QVERIFY(settledMaximised());

        action(*main, "mnuFOTourny")->trigger();
        DataForm* form = main->ActiveForm();
        QVERIFY(form && form->Name() == QStringLiteral("frmTourny"));
        QVERIFY(settledMaximised());
        QVERIFY(form->subWindow()->isMaximized());
        const QRect frame(form->Frame->mapTo(form, QPoint(0, 0)), form->Frame->size());
        QRect area = form->rect();
        // The area is narrowed by any visible scroll bar, so centring is measured against the part
        // of the form that shows.
        if (form->VScroll1->isVisible())
            area.setRight(form->VScroll1->geometry().left() - 1);
        if (form->HScroll1->isVisible())
            area.setBottom(form->HScroll1->geometry().top() - 1);
        // Centring is checked, to within one pixel, only along an axis with no scroll bar, where
        // the frame fits without scrolling.
        if (!form->HScroll1->isVisible())
            QVERIFY2(std::abs(frame.center().x() - area.center().x()) <= 1,
                     qPrintable(QStringLiteral("frame left %1 in %2").arg(frame.left()).arg(area.width())));
        if (!form->VScroll1->isVisible())
            QVERIFY2(std::abs(frame.center().y() - area.center().y()) <= 1,
                     qPrintable(QStringLiteral("frame top %1 in %2").arg(frame.top()).arg(area.height())));
    }

    void failedFormWithoutACopyIsToldAndCloses() {
        writeCopy(QStringLiteral("c1.htm"));
        const char* items[] = {"mnuFOForms_c2", "mnuFOForms_c3"}; // no c2.htm; c3's name is ".."
        // Each round clears the script and answers Ok to the NoLocalCopy box, shown with the
        // critical icon, after which the view closes.
        for (const char* item : items) {
            script->clear();
            script->answer(Answer::Ok);
            frmBrowser2* form = openForm(item);
            // Fails the form's own address, the last one it navigated to, without a begin before
            // it.
            fakeOf(form)->fail(fakeOf(form)->navigated().last());
            QTRY_VERIFY(!formsView());
            QVERIFY(checkBoxes({webmsg::NoLocalCopy}));
            QCOMPARE(script->shown()[0].icon, dialogs::Icon::Critical);
            QCOMPARE(main->panelText(3), QString::fromLatin1(msg::Caption));
        }
    }
};

// QTEST_MAIN builds the application object and runs every private slot of WebViewsTest, with init
// and cleanup around each.
QTEST_MAIN(WebViewsTest)

#include "webviews_guitest.moc"
