#include "AppSession.h"
#include "OffscreenScreen.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "timesheets/ColorCard.h"
#include "timesheets/frmColorSettings.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <memory>

// The Color Settings dialog by the keyboard on a small laptop (1024 x 600 at a scale of 1.25),
// where it shows scrolled: the arrow keys move the focus among the 60 swatches as in a grid, a
// class a column and a division a row, each swatch reached brought into sight, and stop at the
// grid's edges without scrolling the page; Tab leaves the grid as it did. Keys go through the X
// server (xdotool), as the keyboard gives them. Runs under openbox (tests/with_openbox) on such a
// screen.

using namespace Qt::Literals::StringLiterals;

namespace {

using fixtures::describe;

bool xkeys(const QStringList& keys) {
    return fixtures::xdotool(QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys);
}

// Where the scrolled page stands.
QPoint scrolled(const QScrollArea* area) {
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

} // namespace

class ColorSettingsKeysTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    std::unique_ptr<frmColorSettings> dialog;
    QScrollArea* page = nullptr;

    // What of the swatch does not show: empty when it stands whole in the part of the scrolled
    // page that shows, on the screen.
    QString outOfSight(const QLabel* swatch) const {
        const QWidget* view = page->viewport();
        QRect room(view->mapToGlobal(QPoint(0, 0)), view->size());
        room &= fixtures::availableArea(dialog.get());
        const QRect at(swatch->mapToGlobal(QPoint(0, 0)), swatch->size());
        if (room.contains(at))
            return QString();
        return u"%1 at %2 does not show whole in %3"_s.arg(describe(swatch), fixtures::rectText(at),
                                                           fixtures::rectText(room));
    }

    // The swatch has the keyboard and shows whole; what is wrong otherwise.
    QString focusedInSight(const QLabel* swatch) const {
        if (QApplication::focusWidget() != swatch)
            return u"the focus is on %1, not on %2"_s.arg(describe(QApplication::focusWidget()),
                                                          describe(swatch));
        return outOfSight(swatch);
    }

    QLabel* swatch(int classCode, int index) const {
        return dialog->swatches[std::size_t(classCode)][std::size_t(index)];
    }

    // Focuses the swatch as the host would have reached it, and waits until it shows.
    [[nodiscard]] bool startOn(QLabel* start) {
        start->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return focusedInSight(start).isEmpty(); }, 5000);
    }

private slots:
    void init() {
        openSession();
        timesheets::InitColorCard();
        QVERIFY(showMainWindow(main, true));
        dialog = std::make_unique<frmColorSettings>(main);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        page = dialog->findChild<QScrollArea*>();
        QVERIFY2(page, "the dialog is whole on this screen: the test is for one that cuts it "
                       "(1024 x 600 at a scale of 1.25)");
    }

    void cleanup() {
        dialog.reset();
        page = nullptr;
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    // Each arrow from a swatch: the one beside it in the grid takes the focus and shows; at the
    // grid's edge the focus stays and the page does not move.
    void anArrowMovesToTheSwatchBeside_data() {
        QTest::addColumn<int>("fromClass");
        QTest::addColumn<int>("fromIndex");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("toClass");
        QTest::addColumn<int>("toIndex");
        QTest::newRow("Down") << 0 << 0 << u"Down"_s << 0 << 1;
        QTest::newRow("Up") << 2 << 7 << u"Up"_s << 2 << 6;
        QTest::newRow("Right") << 0 << 5 << u"Right"_s << 1 << 5;
        QTest::newRow("Left") << 3 << 14 << u"Left"_s << 2 << 14;
        QTest::newRow("keypad Down") << 1 << 3 << u"KP_Down"_s << 1 << 4;
        QTest::newRow("Down into the rows below sight") << 1 << 10 << u"Down"_s << 1 << 11;
        QTest::newRow("Up at the top") << 1 << 0 << u"Up"_s << 1 << 0;
        QTest::newRow("Down at the bottom") << 2 << 14 << u"Down"_s << 2 << 14;
        QTest::newRow("Left at the first class") << 0 << 9 << u"Left"_s << 0 << 9;
        QTest::newRow("Right at the last class") << 3 << 9 << u"Right"_s << 3 << 9;
    }
    void anArrowMovesToTheSwatchBeside() {
        QFETCH(int, fromClass);
        QFETCH(int, fromIndex);
        QFETCH(QString, key);
        QFETCH(int, toClass);
        QFETCH(int, toIndex);
        QVERIFY2(startOn(swatch(fromClass, fromIndex)),
                 qPrintable(focusedInSight(swatch(fromClass, fromIndex))));
        const QPoint before = scrolled(page);
        fixtures::KeysHandled handled;
        QVERIFY(xkeys({key}));
        QVERIFY(handled.wait());
        QLabel* target = swatch(toClass, toIndex);
        QVERIFY2(QTest::qWaitFor([&] { return focusedInSight(target).isEmpty(); }, 3000),
                 qPrintable(focusedInSight(target)));
        if (toClass == fromClass && toIndex == fromIndex)
            QCOMPARE(scrolled(page), before);
    }

    // From the first swatch to the last of the 60 by arrows alone, each one reached in sight, in
    // 17 keys where Tab takes 59; Tab then leaves the grid for OK as before, and Shift+Tab comes
    // back to the last swatch.
    void theLastSwatchByArrowsAndOutByTab() {
        QVERIFY2(startOn(swatch(0, 0)), qPrintable(focusedInSight(swatch(0, 0))));
        const auto press = [&](const QString& key, QWidget* target) {
            if (!xkeys({key}))
                return u"xdotool did not press %1"_s.arg(key);
            QString fault;
            const bool reached = QTest::qWaitFor(
                [&] {
                    fault = QApplication::focusWidget() == target
                                ? (qobject_cast<QLabel*>(target) ? outOfSight(static_cast<QLabel*>(target))
                                                                 : QString())
                                : u"%1 left the focus on %2, not on %3"_s.arg(
                                      key, describe(QApplication::focusWidget()), describe(target));
                    return fault.isEmpty();
                },
                3000);
            return reached ? QString() : fault;
        };
        for (int c = 1; c < frmColorSettings::Classes; ++c)
            QCOMPARE(press(u"Right"_s, swatch(c, 0)), QString());
        for (int i = 1; i < frmColorSettings::Divisions; ++i)
            QCOMPARE(press(u"Down"_s, swatch(frmColorSettings::Classes - 1, i)), QString());
        QCOMPARE(press(u"Tab"_s, dialog->cmdSave), QString());
        QCOMPARE(
            press(u"shift+Tab"_s, swatch(frmColorSettings::Classes - 1, frmColorSettings::Divisions - 1)),
            QString());
        // Tab from a swatch goes on to the next division of its class, as it did.
        QVERIFY2(startOn(swatch(1, 4)), qPrintable(focusedInSight(swatch(1, 4))));
        QCOMPARE(press(u"Tab"_s, swatch(1, 5)), QString());
    }
};

QTEST_MAIN(ColorSettingsKeysTest)
#include "colorsettings_wmtest.moc"
