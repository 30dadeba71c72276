#include "AppSession.h"
#include "FormRoads.h"
#include "OffscreenScreen.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

// The child windows as a host with a small laptop (1024 x 600 at a scale of 1.25) and the
// keyboard arranges and closes them: Window > Cascade shows every form at a size its content can
// be read in, the front one with the keyboard; after File > Close the main window's title and
// status bar name the form now in front. Keys go through the X server (xdotool), as the keyboard
// gives them; runs under openbox (tests/with_openbox) on such a screen.

using namespace Qt::Literals::StringLiterals;

namespace {

using fixtures::describe;
using fixtures::rectText;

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
