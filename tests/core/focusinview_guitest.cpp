#include "AppSession.h"
#include "FormRoads.h"
#include "OffscreenScreen.h"
#include "app/mdimain.h"
#include "core/DataForm.h"
#include "core/FormRegistry.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <memory>

// A user without a mouse walks every data window with Tab and Shift+Tab on a small screen:
// each control that takes the focus shows whole, the window scrolling to it through its bars.
// The run has a screen of 1024 x 600 unless it names its own platform; other runs do it on
// 800 x 600, on 1366 x 768 at a scale of 1.25, and under openbox.

namespace {

using fixtures::Road;
constexpr const auto& Roads = fixtures::FormRoads;

// The control a focused widget shows as: a combo's edit box, a grid's cells are their owner's.
QWidget* shownControl(QWidget* focused, DataForm& form) {
    QWidget* shown = focused;
    while (shown->parentWidget() && mdlProgCode::insideCompositeControl(shown, &form))
        shown = shown->parentWidget();
    return shown;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class FocusInViewTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;

    // What keeps the control from showing whole where the user looks, or an empty string.
    QString hidden(QWidget* control, DataForm& form) {
        const QRect inForm(control->mapTo(&form, QPoint(0, 0)), control->size());
        const QRect area = form.shownArea();
        if (!area.contains(inForm))
            return QStringLiteral("%1 at %2 outside the shown %3")
                .arg(control->objectName(), describe(inForm), describe(area));
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        const QRect workspace(main->workspace()->viewport()->mapToGlobal(QPoint(0, 0)),
                              main->workspace()->viewport()->size());
        const QRect screen = main->screen()->availableGeometry();
        if (!workspace.contains(global) || !screen.contains(global))
            return QStringLiteral("%1 at %2 on the screen, outside the workspace %3 or the screen %4")
                .arg(control->objectName(), describe(global), describe(workspace), describe(screen));
        // The bars tell where the content stands.
        const QPoint expected(-twips::toPixels(form.HScroll1->value()),
                              -twips::toPixels(form.VScroll1->value()));
        if (form.Picture1->pos() != expected)
            return QStringLiteral("%1: the content stands at %2,%3, the bars say %4,%5")
                .arg(control->objectName())
                .arg(form.Picture1->x())
                .arg(form.Picture1->y())
                .arg(expected.x())
                .arg(expected.y());
        return QString();
    }

    // Presses Tab (or Shift+Tab) until the focus is back where it started, checking each control
    // inside the content, that one included, once it has the focus and the events have run. Answers the
    // controls seen; failures go to faults.
    QStringList walk(DataForm& form, bool backwards, QStringList& faults) {
        QStringList seen;
        QWidget* start = QApplication::focusWidget();
        for (int press = 0; press < 200; ++press) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                break;
            QTest::keyClick(focused, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::qWait(20);
            focused = QApplication::focusWidget();
            if (!focused)
                break;
            if (!form.Picture1->isAncestorOf(focused)) {
                if (focused == start)
                    break;
                continue;
            }
            QWidget* control = shownControl(focused, form);
            seen << control->objectName();
            const QString fault = hidden(control, form);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1 %2: %3")
                              .arg(QString::fromLatin1(backwards ? "Shift+Tab" : "Tab"), form.Name(), fault);
            // Round to the control the walk began at, checked too.
            if (focused == start)
                break;
        }
        return seen;
    }

    // The main window, once its events have run, maximised on its screen.
    [[nodiscard]] bool settled() {
        // A busy window manager may take a while; what it does then must last.
        static_cast<void>(QTest::qWaitFor([&] { return main->isMaximized(); }, 5000));
        QTest::qWait(300);
        return QTest::qVerify(main->isMaximized(), "main->isMaximized()", "", __FILE__, __LINE__);
    }

private slots:
    void init() {
        openSession();
        QVERIFY(showMainWindow(main, true));
    }

    void cleanup() {
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // Every registered window with the scrolling content has its row here.
    void everyScrollingWindowHasARow() {
        QStringList scrolling;
        for (const QString& name : forms::registry().names()) {
            std::unique_ptr<DataForm> form(forms::registry().make(name));
            if (form && form->shell() == DataForm::Shell::Scrollable)
                scrolling << name;
        }
        QStringList rows;
        for (const Road& road : Roads)
            rows << QString::fromLatin1(road.form);
        scrolling.sort();
        rows.sort();
        QCOMPARE(rows, scrolling);
    }

    void focusedControlShowsWhole_data() {
        QTest::addColumn<QString>("menu");
        for (const Road& road : Roads)
            QTest::newRow(road.form) << QString::fromLatin1(road.menu);
    }
    void focusedControlShowsWhole() {
        QFETCH(QString, menu);
        QVERIFY(settled());
        QAction* item = main->findChild<QAction*>(menu);
        QVERIFY(item);
        item->trigger();
        DataForm* form = main->ActiveForm();
        QVERIFY(form);
        QVERIFY(settled());
        QVERIFY(form->subWindow()->isMaximized());
        QWidget* first = QApplication::focusWidget();
        QVERIFY2(first && form->isAncestorOf(first), "the opened window has the focus");

        QStringList faults;
        const QStringList forwards = walk(*form, false, faults);
        const QStringList backwards = walk(*form, true, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Both ways reach every control the keyboard reaches.
        QVERIFY2(forwards.size() > 1, qPrintable(forwards.join(u' ')));
        QCOMPARE(QSet<QString>(backwards.begin(), backwards.end()),
                 QSet<QString>(forwards.begin(), forwards.end()));
    }
};

int main(int argc, char** argv) {
    // A small laptop's screen, unless the run names its own platform set-up.
    fixtures::useOffscreenScreen("screen1024x600.json");
    QApplication app(argc, argv);
    FocusInViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "focusinview_guitest.moc"
