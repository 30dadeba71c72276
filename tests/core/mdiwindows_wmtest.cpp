#include "AppSession.h"
#include "FormRoads.h"
#include "OffscreenScreen.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"
#include "platform/dialogs/Dialogs.h"
#include "records/RecordFormMessages.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

// The child windows as a host with a small laptop (1024 x 600 at a scale of 1.25) and the
// keyboard arranges, goes through and closes them: Window > Cascade shows every form at a size its
// content can be read in, the front one with the keyboard, and Tile however many forms are open;
// the keyboard comes back to a text box as the host left it (from a menu, a message box, another
// form by Ctrl+Tab or Ctrl+F6); after File > Close the main window's title and status bar name the
// form now in front. Keys go through the X server (xdotool), as the keyboard gives them; runs under
// openbox (tests/with_openbox) on such a screen.

using namespace Qt::Literals::StringLiterals;

namespace {

using fixtures::describe;
using fixtures::focusOn;
using fixtures::rectText;
using fixtures::tabTo;

// One thing a host does with the keys, and the form it leaves in front ("" for none).
struct Step {
    QStringList keys;
    const char* front;
};

const Step OpenTourny{{u"alt+f"_s, u"o"_s, u"t"_s}, "frmTourny"};
const Step OpenTeams{{u"alt+f"_s, u"o"_s, u"e"_s}, "frmTeams"};
const Step OpenClubs{{u"alt+f"_s, u"o"_s, u"c"_s}, "frmClubs"};

Step cascade(const char* front) {
    return {{u"alt+w"_s, u"c"_s}, front};
}
Step closeFront(const char* front) {
    return {{u"alt+f"_s, u"s"_s}, front};
}

QString captionOf(const char* form) {
    if (!*form)
        return QString();
    DataForm* open = forms::find(QString::fromLatin1(form));
    return open ? open->Caption() : QString();
}

// What of the form's window does not show as a window a host can read: empty when its title bar
// shows whole above every window in front of it, and its inside, within the workspace, has room
// for a third of the workspace each way, the frame's top-left corner in it.
QString unreadable(QMdiArea& workspace, QMdiSubWindow* window) {
    auto* form = qobject_cast<DataForm*>(window->widget());
    const QRect area = workspace.viewport()->rect();
    const QRect inside(form->mapTo(workspace.viewport(), QPoint(0, 0)), form->shownArea().size());
    const QRect titleBar(window->geometry().topLeft(),
                         QSize(window->width(), window->contentsMargins().top()));
    const QString name = form->Name();
    if (window->isMaximized())
        return name + u" is still maximized"_s;
    if (!area.contains(window->geometry()))
        return u"%1 at %2 is not within the workspace %3"_s.arg(name, rectText(window->geometry()),
                                                                rectText(area));
    if (inside.width() < area.width() / 3 || inside.height() < area.height() / 3)
        return u"%1 shows its content in %2 only, of a workspace %3"_s.arg(name, rectText(inside),
                                                                           rectText(area));
    if (!form->shownArea().contains(form->Frame->mapTo(form, QPoint(0, 0))))
        return u"%1's frame starts outside what it shows"_s.arg(name);
    const QList<QMdiSubWindow*> stack = workspace.subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = stack.indexOf(window) + 1; i < stack.size(); ++i)
        if (stack[i]->geometry().contains(titleBar))
            return u"%1's title bar lies under %2"_s.arg(name, stack[i]->objectName());
    return QString();
}

// The keys that open a form from the main menu.
QStringList opening(const QString& form) {
    if (form == u"frmClubs")
        return OpenClubs.keys;
    return OpenTourny.keys;
}

// While it stands, the program's real message boxes show (not the scripted ones), and each is
// answered by Enter at the keyboard once the window system shows it; their texts are kept.
class EnterAnswersBoxes : public QObject {
public:
    explicit EnterAnswersBoxes(dialogs::Dialogs* scripted) : scripted_(scripted) {
        dialogs::install(nullptr);
        // A timer of its own fires in the box's own event loop too.
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == answered_ || !box->isActiveWindow() || !box->windowHandle() ||
                !box->windowHandle()->isExposed())
                return;
            answered_ = box;
            texts << box->text();
            fixtures::xdotool({u"key"_s, u"Return"_s});
        });
        poll_.start(50);
    }
    ~EnterAnswersBoxes() override { dialogs::install(scripted_); }

    QStringList texts;

private:
    dialogs::Dialogs* scripted_;
    QTimer poll_;
    QPointer<QMessageBox> answered_;
};

} // namespace

Q_DECLARE_METATYPE(Step)

class MdiWindowsTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    // The main window's title as each form came to the front on being opened, by its caption.
    QHash<QString, QString> titleWhenOpened;

    // Presses the step's keys and waits until they are handled and the step's form is in front.
    [[nodiscard]] bool take(const Step& step) {
        const QString expected = QString::fromLatin1(step.front);
        if (!fixtures::xdotool(QStringList{u"key"_s, u"--delay"_s, u"60"_s} + step.keys))
            return QTest::qVerify(false, "xdotool", "", __FILE__, __LINE__);
        fixtures::KeysHandled handled;
        if (!QTest::qVerify(handled.wait(), "the keys handled", "", __FILE__, __LINE__))
            return false;
        const auto front = [&] { return main->ActiveForm() ? main->ActiveForm()->Name() : QString(); };
        if (!QTest::qWaitFor([&] { return front() == expected; }, 10000)) {
            QTest::qFail(
                qPrintable(u"%1 left %2 in front, not %3"_s.arg(step.keys.join(u' '), front(), expected)),
                __FILE__, __LINE__);
            return false;
        }
        if (step.keys.contains(u"o"_s))
            titleWhenOpened.insert(main->ActiveForm()->Caption(), main->windowTitle());
        return true;
    }

private slots:
    void init() {
        openSession();
        titleWhenOpened.clear();
        QVERIFY(showMainWindow(main, true));
    }

    void cleanup() {
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    // Each form opened from its menu has the keyboard on a control of its frame, where the host
    // types, though the corner button between the scroll bars shows and comes first in Tab order.
    void openedFormTakesTheKeys_data() {
        QTest::addColumn<QString>("menu");
        for (const fixtures::Road& road : fixtures::FormRoads)
            QTest::newRow(road.form) << QString::fromLatin1(road.menu);
    }
    void openedFormTakesTheKeys() {
        QFETCH(QString, menu);
        main->findChild<QAction*>(menu)->trigger();
        DataForm* form = main->ActiveForm();
        QVERIFY(form);
        QTRY_VERIFY2(form->Frame->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(checkBoxes({}));
    }

    // Three forms opened from the menus, then Window > Cascade by its keys: each form stands at a
    // size its content can be read in, every title bar showing, the form that was in front still
    // in front and whole, with the keyboard on the control it had; what is typed then lands there.
    void cascadeShowsEveryForm() {
        for (const Step& step : {OpenTourny, OpenTeams, OpenClubs})
            QVERIFY(take(step));
        DataForm* clubs = main->ActiveForm();
        QWidget* input = QApplication::focusWidget();
        QVERIFY2(input && clubs->isAncestorOf(input), qPrintable(describe(input)));
        auto* box = qobject_cast<QLineEdit*>(input);
        QVERIFY2(box, qPrintable(describe(input)));

        QVERIFY(take(cascade("frmClubs")));
        QMdiArea& workspace = *main->workspace();
        const QList<QMdiSubWindow*> windows = workspace.subWindowList();
        QCOMPARE(windows.size(), 3);
        QTRY_VERIFY(std::none_of(windows.begin(), windows.end(), [](auto* w) { return w->isMaximized(); }));
        for (QMdiSubWindow* window : windows) {
            const QString fault = unreadable(workspace, window);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QCOMPARE(workspace.subWindowList(QMdiArea::StackingOrder).last(), clubs->subWindow());
        // The control shows on the screen, no window over it.
        const QPoint middle = box->mapToGlobal(box->rect().center());
        QTRY_VERIFY2(QApplication::widgetAt(middle) == box ||
                         box->isAncestorOf(QApplication::widgetAt(middle)),
                     qPrintable(describe(QApplication::widgetAt(middle))));
        QTRY_COMPARE(QApplication::focusWidget(), box);

        QVERIFY(box->text().isEmpty());
        QVERIFY(fixtures::xdotool({u"type"_s, u"7731"_s}));
        QTRY_COMPARE(box->text(), u"7731"_s);
        QVERIFY(checkBoxes({}));
    }

    // Every data form open (ten), then Window > Tile Horizontally or Vertically by its keys: the
    // forms stand side by side and one above the other as a grid once rows or columns would be
    // too thin to read (strips a tenth of the workspace), every title bar showing, none over
    // another, each at least a quarter of the workspace each way; the front form keeps the
    // keyboard on the control it had.
    void tileShowsManyFormsAsAGrid_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("Tile Horizontally") << QStringList{u"alt+w"_s, u"h"_s};
        QTest::newRow("Tile Vertically") << QStringList{u"alt+w"_s, u"v"_s};
    }
    void tileShowsManyFormsAsAGrid() {
        QFETCH(QStringList, keys);
        for (const fixtures::Road& road : fixtures::FormRoads) {
            if (QString::fromLatin1(road.form) == u"frmTourny")
                continue;
            main->findChild<QAction*>(QString::fromLatin1(road.menu))->trigger();
        }
        QVERIFY(take(OpenTourny));
        QMdiArea& workspace = *main->workspace();
        QCOMPARE(workspace.subWindowList().size(), qsizetype(std::size(fixtures::FormRoads)));
        QWidget* input = QApplication::focusWidget();
        QVERIFY2(input && main->ActiveForm()->isAncestorOf(input), qPrintable(describe(input)));

        QVERIFY(take({keys, "frmTourny"}));
        const QList<QMdiSubWindow*> windows = workspace.subWindowList();
        QTRY_VERIFY(std::none_of(windows.begin(), windows.end(), [](auto* w) { return w->isMaximized(); }));
        const QRect area = workspace.viewport()->rect();
        for (QMdiSubWindow* window : windows) {
            const QRect place = window->geometry();
            QVERIFY2(area.contains(place), qPrintable(window->objectName() + u" at "_s + rectText(place)));
            QVERIFY2(place.width() >= area.width() / 4 && place.height() >= area.height() / 4,
                     qPrintable(u"%1 at %2, in a workspace of %3"_s.arg(window->objectName(), rectText(place),
                                                                        rectText(area))));
            for (QMdiSubWindow* other : windows)
                QVERIFY2(other == window || !place.intersects(other->geometry()),
                         qPrintable(window->objectName() + u" lies over "_s + other->objectName()));
        }
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QVERIFY(checkBoxes({}));
    }

    // Ctrl+Tab, Ctrl+F6 and Ctrl+Shift+F6 each bring the other of two forms to the front, with
    // the keyboard on the control the host had in it, and back again.
    void ctrlTabAndCtrlF6GoThroughTheForms_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("Ctrl+Tab") << u"ctrl+Tab"_s;
        QTest::newRow("Ctrl+F6") << u"ctrl+F6"_s;
        QTest::newRow("Ctrl+Shift+F6") << u"ctrl+shift+F6"_s;
    }
    void ctrlTabAndCtrlF6GoThroughTheForms() {
        QFETCH(QString, key);
        QVERIFY(take(OpenTourny));
        auto* city = forms::find(u"frmTourny"_s)->findChild<QLineEdit*>(u"txtCity"_s);
        QVERIFY(tabTo(city));
        QVERIFY(take(OpenClubs));
        QWidget* number = QApplication::focusWidget();
        QVERIFY2(number && forms::find(u"frmClubs"_s)->isAncestorOf(number), qPrintable(describe(number)));
        QVERIFY(take({{key}, "frmTourny"}));
        QVERIFY(focusOn(city));
        QVERIFY(take({{key}, "frmClubs"}));
        QVERIFY(focusOn(number));
        QVERIFY(checkBoxes({}));
    }

    // A form typed in, another open behind it: the keyboard goes away and comes back. The box is
    // as the host left it, what is typed next going on from its text; moved into by Tab,
    // Shift+Tab or an access key, it selects its text for the next keys to replace. "box" among
    // the keys away is the real box the club form's Delete shows for a club it cannot find,
    // answered by Enter.
    void keyboardComesBackToTheBoxAsLeft_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("away");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("expected");
        const QString tourny = u"frmTourny"_s, clubs = u"frmClubs"_s;
        const QString city = u"txtCity"_s, number = u"mskClubNum"_s;
        const QString york = u"York"_s, yorks = u"Yorks"_s, s = u"s"_s;
        QTest::newRow("a menu looked into")
            << tourny << city << york << QStringList{"alt+f", "Escape", "Escape"} << s << yorks;
        QTest::newRow("the menu bar by Alt")
            << tourny << city << york << QStringList{"alt", "Escape"} << s << yorks;
        QTest::newRow("Window > Cascade")
            << tourny << city << york << QStringList{"alt+w", "c"} << s << yorks;
        QTest::newRow("Window > Tile Horizontally")
            << tourny << city << york << QStringList{"alt+w", "h"} << s << yorks;
        QTest::newRow("Window > Tile Vertically")
            << tourny << city << york << QStringList{"alt+w", "v"} << s << yorks;
        QTest::newRow("Ctrl+Tab away and back")
            << tourny << city << york << QStringList{"ctrl+Tab", "ctrl+Tab"} << s << yorks;
        QTest::newRow("Ctrl+F6 away and back")
            << tourny << city << york << QStringList{"ctrl+F6", "ctrl+F6"} << s << yorks;
        QTest::newRow("Ctrl+Shift+F6 away and back")
            << tourny << city << york << QStringList{"ctrl+shift+F6", "ctrl+shift+F6"} << s << yorks;
        QTest::newRow("club number, a message box")
            << clubs << number << "12" << QStringList{"alt+d", "box"} << "3"
            << "123";
        QTest::newRow("club number, Ctrl+Tab away and back")
            << clubs << number << "12" << QStringList{"ctrl+Tab", "ctrl+Tab"} << "3"
            << "123";
        QTest::newRow("club number, a menu looked into")
            << clubs << number << "12" << QStringList{"alt+w", "Escape", "Escape"} << "3"
            << "123";
        QTest::newRow("moved into by Tab and Shift+Tab")
            << tourny << city << york << QStringList{"Tab", "shift+Tab"} << s << s;
        QTest::newRow("moved into by access keys")
            << clubs << number << "12" << QStringList{"alt+m", "alt+n"} << "3"
            << "3";
    }
    void keyboardComesBackToTheBoxAsLeft() {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, away);
        QFETCH(QString, more);
        QFETCH(QString, expected);
        const QString behind = form == u"frmClubs" ? u"frmTourny"_s : u"frmClubs"_s;
        QVERIFY(take({opening(behind), behind.toLatin1().constData()}));
        const QByteArray name = form.toLatin1();
        QVERIFY(take({opening(form), name.constData()}));
        DataForm* shown = main->ActiveForm();
        auto* edit = shown->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        QVERIFY(tabTo(edit));
        QVERIFY(fixtures::xdotool({u"type"_s, u"--delay"_s, u"60"_s, typed}));
        QTRY_COMPARE(edit->text(), typed);

        std::unique_ptr<EnterAnswersBoxes> realBoxes;
        if (away.removeAll(u"box"_s))
            realBoxes = std::make_unique<EnterAnswersBoxes>(script.get());
        QVERIFY(take({away, name.constData()}));
        if (realBoxes) {
            QTRY_COMPARE_WITH_TIMEOUT(realBoxes->texts,
                                      QStringList{QString(msg::recordforms::ClubNotFoundForDelete)}, 10000);
        }
        QVERIFY(focusOn(edit));
        QVERIFY(fixtures::xdotool({u"type"_s, u"--delay"_s, u"60"_s, more}));
        QTRY_COMPARE(edit->text(), expected);
        QVERIFY(checkBoxes({}));
    }

    // File > Close by its keys: the main window's title and status panel 3 name the form now in
    // front, as they did when that form was opened.
    void closeNamesTheFormInFront_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("the form opened before")
            << QList<Step>{OpenTourny, OpenTeams, closeFront("frmTourny")};
        QTest::newRow("the first listed, after another came back")
            << QList<Step>{OpenTourny, OpenTeams, OpenClubs, OpenTeams, closeFront("frmTourny")};
        QTest::newRow("two closed in turn")
            << QList<Step>{OpenTourny, OpenTeams, OpenClubs, closeFront("frmTourny"), closeFront("frmTeams")};
        QTest::newRow("after a cascade")
            << QList<Step>{OpenTourny, OpenTeams, cascade("frmTeams"), closeFront("frmTourny")};
        QTest::newRow("a form opened after a close")
            << QList<Step>{OpenTourny, OpenTeams, closeFront("frmTourny"), OpenClubs};
        QTest::newRow("the last form closed") << QList<Step>{OpenTourny, closeFront("")};
    }
    void closeNamesTheFormInFront() {
        QFETCH(QList<Step>, steps);
        for (const Step& step : steps)
            QVERIFY(take(step));
        const QString caption = captionOf(steps.last().front);
        const QString title = caption.isEmpty() ? QString(msg::Caption) : u"Heatsmith - [%1]"_s.arg(caption);
        QTRY_COMPARE(main->windowTitle(), title);
        if (!caption.isEmpty())
            QCOMPARE(main->windowTitle(), titleWhenOpened.value(caption));
        QCOMPARE(main->panelText(3), caption.isEmpty() ? QString(msg::Caption) : caption);
        QVERIFY(checkBoxes({}));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MdiWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mdiwindows_wmtest.moc"
