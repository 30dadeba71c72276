#include "AppSession.h"
#include "FormRoads.h"
#include "OffscreenScreen.h"
#include "XKeys.h"
#include "app/frmAbout.h"
#include "app/mdimain.h"
#include "core/DataForm.h"
#include "core/mdlProgCode.h"
#include "official/frmBrowseFolders.h"
#include "platform/widgets/FlexGridModel.h"
#include "records/PickLists.h"
#include "records/frmImport.h"
#include "schedule/frmMultiSplit.h"
#include "timesheets/ColorCard.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmProgress.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

// A host with a small laptop (1024 x 600 at a scale of 1.25) and the keyboard only: every dialog
// stands whole on the screen, title bar included, and each of its controls comes into sight as
// Tab reaches it; OK and Cancel work from the keyboard; the colour swatches take Enter, Space and
// the menu key; and an Alt key of the main menu opens its menu at once from every window. Keys go
// through the X server (xdotool), as the keyboard gives them. Runs under openbox
// (tests/with_openbox) on such a screen.

using namespace Qt::Literals::StringLiterals;

namespace {

using fixtures::describe;

// Keys pressed one after another through the X server, to whatever window has the focus there.
bool xkeys(const QStringList& keys) {
    return fixtures::xdotool(QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys);
}

// Waits until the window system has placed the window: its frame the same for a fifth of a second.
bool settled(QWidget* window) {
    return QTest::qWaitFor(
        [&] {
            const QRect was = window->frameGeometry();
            QTest::qWait(200);
            return window->frameGeometry() == was;
        },
        5000);
}

// Shows a dialog as the program does and waits until it is placed and has the keyboard.
bool showActive(QWidget* dialog) {
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return false;
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog) && settled(dialog);
}

// What of the dialog's frame, title bar included, lies off the free area of its screen: empty
// when none does.
QString offScreen(QWidget* dialog) {
    const QRect area = fixtures::availableArea(dialog);
    const QRect frame = dialog->frameGeometry();
    qInfo("%s: frame %s, inside %s, screen's free area %s, at a scale of %g",
          qPrintable(dialog->objectName()), qPrintable(fixtures::rectText(frame)),
          qPrintable(fixtures::rectText(dialog->geometry())), qPrintable(fixtures::rectText(area)),
          dialog->devicePixelRatioF());
    if (area.contains(frame))
        return QString();
    return u"%1's frame %2 is not within the screen's free area %3"_s.arg(
        dialog->objectName(), fixtures::rectText(frame), fixtures::rectText(area));
}

// What of the control does not show: empty when it stands whole within its dialog's inside, the
// part of any scrolled area around it that shows, and the screen.
QString hidden(QWidget* control) {
    QWidget* window = control->window();
    QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
    QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p);
            area && area->viewport()->isAncestorOf(control))
            room &= QRect(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    room &= fixtures::availableArea(window);
    if (room.contains(at))
        return QString();
    return u"%1 at %2 does not show whole in %3"_s.arg(describe(control), fixtures::rectText(at),
                                                       fixtures::rectText(room));
}

// Presses Tab through the X server until target has the focus, each control reached showing
// whole; what went wrong, or an empty string.
QString tabTo(QWidget* target, int most) {
    for (int step = 0; step < most; ++step) {
        QWidget* was = QApplication::focusWidget();
        if (was == target)
            return hidden(target);
        if (!xkeys({u"Tab"_s}))
            return u"xdotool did not press Tab"_s;
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, 3000))
            return u"Tab did not move on from %1"_s.arg(describe(was));
        if (QWidget* now = QApplication::focusWidget(); now && now->window() == target->window())
            if (const QString fault = hidden(now); !fault.isEmpty())
                return u"Tab reached "_s + fault;
    }
    return u"Tab never reached %1"_s.arg(describe(target));
}

} // namespace

class LaptopKeysTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    std::unique_ptr<QWidget> dialog;
    db::Recordset noRows;
    FlexGridModel ring1, ring2;

    // Every dialog of the program, made as its window makes it, on the main window.
    QWidget* make(const QString& name) {
        if (name == u"Auto Save")
            return new frmBrowseFolders(main);
        if (name == u"Color Settings")
            return new frmColorSettings(main);
        if (name == u"Import")
            return new frmImport(main);
        if (name == u"Progress")
            return new frmProgress(main);
        if (name == u"About")
            return new frmAbout(main);
        if (name == u"Multiple Splits")
            return new frmMultiSplit(mdlProgCode::MasterConn, u"20261201"_s,
                                     schedule::Rings{ring1, ring2, false}, main);
        const struct {
            const char* name;
            records::PickKind kind;
        } lists[] = {{"Captains list", records::PickKind::Captains},
                     {"Clubs list", records::PickKind::Clubs},
                     {"Dogs list", records::PickKind::Dogs},
                     {"Teams list", records::PickKind::Teams}};
        for (const auto& l : lists)
            if (name == QLatin1String(l.name))
                return new records::PickListDialog(l.kind, noRows, main);
        qFatal("no dialog %s", qPrintable(name));
    }

    frmColorSettings* colorSettings() {
        auto* d = new frmColorSettings(main);
        dialog.reset(d);
        return showActive(d) ? d : nullptr;
    }

private slots:
    void init() {
        openSession();
        timesheets::InitColorCard();
        QVERIFY(showMainWindow(main, true));
    }

    void cleanup() {
        dialog.reset();
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    // Each dialog's frame, title bar included, within the screen; Tab brings each of its
    // controls into sight, round to the first again.
    void everyDialogWithinTheScreen_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Auto Save", "Color Settings", "Import", "Progress", "About",
                                 "Multiple Splits", "Captains list", "Clubs list", "Dogs list", "Teams list"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyDialogWithinTheScreen() {
        QFETCH(QString, name);
        dialog.reset(make(name));
        QVERIFY(showActive(dialog.get()));
        const QString off = offScreen(dialog.get());
        QVERIFY2(off.isEmpty(), qPrintable(off));
        QWidget* first = QApplication::focusWidget();
        const QList<QWidget*> controls = dialog->findChildren<QWidget*>();
        if (std::none_of(controls.begin(), controls.end(),
                         [](QWidget* w) { return w->isVisible() && (w->focusPolicy() & Qt::TabFocus); }))
            return; // nothing in it takes the keyboard
        QVERIFY2(first && first->window() == dialog.get(), qPrintable(describe(first)));
        QVERIFY2(hidden(first).isEmpty(), qPrintable(hidden(first)));
        QSet<QWidget*> reached{first};
        for (int step = 0; step < 100; ++step) {
            QWidget* was = QApplication::focusWidget();
            QVERIFY(xkeys({u"Tab"_s}));
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, 2000))
                break; // a dialog with one control only
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && now->window() == dialog.get(), qPrintable(u"Tab left for "_s + describe(now)));
            QVERIFY2(hidden(now).isEmpty(), qPrintable(hidden(now)));
            if (now == first)
                break;
            reached << now;
        }
        QVERIFY2(QApplication::focusWidget() == first || reached.size() == 1,
                 qPrintable(u"Tab did not come round to "_s + describe(first)));
    }

    // OK and Cancel of the two dialogs a laptop cut, reached by Tab and pressed by the keyboard.
    void okAndCancelByKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("key");
        QTest::newRow("Auto Save OK by Enter") << u"Auto Save"_s << true << u"Return"_s;
        QTest::newRow("Auto Save Cancel by Space") << u"Auto Save"_s << false << u"space"_s;
        QTest::newRow("Color Settings OK by Enter") << u"Color Settings"_s << true << u"Return"_s;
        QTest::newRow("Color Settings Cancel by Space") << u"Color Settings"_s << false << u"space"_s;
    }
    void okAndCancelByKeys() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(QString, key);
        const QString card = folder->file(u"hsmcolor.hxt"_s);
        if (ok)
            QVERIFY(QFile::remove(card)); // OK writes it anew
        db::Connection& master = mdlProgCode::MasterConn;
        master.execute(u"UPDATE Autonamedata SET SavePath = '' WHERE RecNum = 3"_s);
        auto* d = static_cast<QDialog*>(make(name));
        dialog.reset(d);
        QPushButton* button = nullptr;
        QString folderChosen;
        if (auto* autoSave = qobject_cast<frmBrowseFolders*>(d)) {
            button = ok ? autoSave->cmdOK : autoSave->Command1;
            folderChosen = autoSave->folderPath();
        } else if (auto* colours = qobject_cast<frmColorSettings*>(d)) {
            button = ok ? colours->cmdSave : colours->cmdCancel;
        }
        QVERIFY(button);
        QSignalSpy finished(d, &QDialog::finished);
        d->open();
        QVERIFY(showActive(d));
        const QString fault = tabTo(button, 120);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(xkeys({key}));
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
        QCOMPARE(finished.first().first().toInt(), int(ok ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(QFile::exists(card), !ok || name == u"Color Settings");
        db::Recordset rs = master.query(u"SELECT SavePath FROM Autonamedata WHERE RecNum = 3"_s);
        rs.moveFirst();
        QCOMPARE(QDir::cleanPath(rs.text(0)), ok ? folderChosen : QString());
        QVERIFY(checkBoxes({}));
    }

    // Enter, keypad Enter and Space on a swatch with the focus open the colour dialog, as the
    // double-click does, from the swatch's colour; the colour chosen becomes its band.
    void swatchKeysPickABand_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("classCode");
        QTest::addColumn<int>("index");
        QTest::newRow("Enter") << u"Return"_s << 0 << 0;
        QTest::newRow("keypad Enter") << u"KP_Enter"_s << 2 << 7;
        QTest::newRow("Space, bottom row") << u"space"_s << 1 << 14;
    }
    void swatchKeysPickABand() {
        QFETCH(QString, key);
        QFETCH(int, classCode);
        QFETCH(int, index);
        frmColorSettings* d = colorSettings();
        QVERIFY(d);
        QLabel* swatch = d->swatches[std::size_t(classCode)][std::size_t(index)];
        const QString before = swatch->palette().color(QPalette::Window).name();
        swatch->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return swatch->hasFocus() && hidden(swatch).isEmpty(); }, 3000));
        script->answerColor(QColor(255, 255, 0));
        QVERIFY(xkeys({key}));
        QVERIFY(QTest::qWaitFor([&] { return script->pending() == 0; }, 3000));
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->shown()[0].kind, dialogs::Shown::Kind::Color);
        QCOMPARE(script->shown()[0].text, before);
        QCOMPARE(d->swatchBand(classCode, index), u"65535"_s);
        QVERIFY(d->isVisible()); // the key picked the band and closed nothing
    }

    // The menu key and Shift+F10 on a swatch open its menu there, as the right-click does; Enter
    // then clears the band.
    void swatchMenuKeyClearsABand_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("menu key") << u"Menu"_s;
        QTest::newRow("Shift+F10") << u"shift+F10"_s;
    }
    void swatchMenuKeyClearsABand() {
        QFETCH(QString, key);
        frmColorSettings* d = colorSettings();
        QVERIFY(d);
        QLabel* swatch = d->swatches[3][14];
        swatch->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return swatch->hasFocus() && hidden(swatch).isEmpty(); }, 3000));
        QVERIFY(d->swatchBand(3, 14) != u"None"_s);
        QVERIFY(xkeys({key}));
        QVERIFY(QTest::qWaitFor([&] { return d->mnuPop->isVisible(); }, 3000));
        QCOMPARE(d->mnuPop->actions().size(), 1);
        QCOMPARE(d->mnuPop->actions()[0]->text(), QString(timesheets::msg::ClearBand));
        const QRect at(swatch->mapToGlobal(QPoint(0, 0)), swatch->size());
        QVERIFY2(d->mnuPop->geometry().intersects(at.adjusted(-2, -2, 2, 2)),
                 qPrintable(u"the menu at %1, the swatch at %2"_s.arg(
                     fixtures::rectText(d->mnuPop->geometry()), fixtures::rectText(at))));
        QVERIFY(xkeys({u"Return"_s}));
        QVERIFY(QTest::qWaitFor([&] { return !d->mnuPop->isVisible(); }, 3000));
        QCOMPARE(d->swatchBand(3, 14), u"None"_s);
        QCOMPARE(mdlProgCode::VetsColors[14], u"None"_s);
        QCOMPARE(mdlProgCode::ErrContext, u"mnuPopClear_Click  :  frmColorSettings"_s);
        QVERIFY(script->shown().isEmpty());
    }

    // From every window, each letter of the main menu with Alt opens its menu at once, every
    // time. Where a control shares the letter, Qt hands the key to each of the two in turn, so
    // the second press in a row would go to the control.
    void altLetterOpensTheMenuAtOnce_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("menu");
        for (const fixtures::Road& road : fixtures::FormRoads)
            for (const char* menu : {"mnuFile", "mnuTools", "mnuWindow", "mnuHelp"})
                QTest::addRow("%s %s", road.form, menu)
                    << QString::fromLatin1(road.menu) << QString::fromLatin1(menu);
    }
    void altLetterOpensTheMenuAtOnce() {
        QFETCH(QString, opener);
        QFETCH(QString, menu);
        main->findChild<QAction*>(opener)->trigger();
        DataForm* window = main->ActiveForm();
        QVERIFY(window);
        const auto inWindow = [&] {
            return QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget());
        };
        auto* shown = main->findChild<QMenu*>(menu);
        QVERIFY(shown);
        const QString letter = QKeySequence::mnemonic(shown->title()).toString().section(u'+', -1).toLower();
        QVERIFY(!letter.isEmpty());
        QVERIFY2(QTest::qWaitFor(inWindow, 3000), qPrintable(describe(QApplication::focusWidget())));
        for (int press = 1; press <= 2; ++press) {
            QVERIFY(xkeys({u"alt+"_s + letter}));
            const bool opened = QTest::qWaitFor([&] { return shown->isVisible(); }, 2000);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(opened, qPrintable(u"Alt+%1 (press %2) went to %3, not to the menu %4"_s.arg(
                                 letter.toUpper(), QString::number(press), describe(now), shown->title())));
            // Escape closes the menu, and again leaves the menu bar for the window.
            QVERIFY(xkeys({u"Escape"_s}));
            QVERIFY(QTest::qWaitFor([&] { return !shown->isVisible(); }, 2000));
            QVERIFY(xkeys({u"Escape"_s}));
            QVERIFY2(QTest::qWaitFor(inWindow, 3000),
                     qPrintable(u"Escape left the keyboard on "_s + describe(QApplication::focusWidget())));
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LaptopKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "laptopkeys_wmtest.moc"
