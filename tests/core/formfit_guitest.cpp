#include "AppSession.h"
#include "FormRoads.h"
#include "OffscreenScreen.h"
#include "app/frmAbout.h"
#include "app/mdimain.h"
#include "core/DataForm.h"
#include "official/frmBrowseFolders.h"
#include "platform/widgets/FlexGridModel.h"
#include "records/PickLists.h"
#include "records/frmImport.h"
#include "schedule/frmMultiSplit.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmProgress.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

// Every data window on a main window smaller than its frame, and every caption at the fonts
// the platform gives. The run has a screen of 1024 x 700 unless it names its own platform; a
// second run does it all again at a scale of 1.25.

namespace {

using fixtures::Road;
constexpr const auto& Roads = fixtures::FormRoads;

QString plainCaption(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// What of a caption does not show, or an empty string when it shows whole.
QString clipped(QWidget* control) {
    const QFontMetrics fm = control->fontMetrics();
    // The room a text of one or more lines needs.
    auto textSize = [&](const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        return QSize(widest, fm.height() * int(lines.size()));
    };
    auto tooSmall = [&](const QString& text, int needWidth, int needHeight, QSize room) {
        if (needWidth <= room.width() && needHeight <= room.height())
            return QString();
        return QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
            .arg(control->objectName(), text)
            .arg(needWidth)
            .arg(needHeight)
            .arg(room.width())
            .arg(room.height());
    };
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Bordered labels show data, not captions; pictures have no text.
        if (label->text().isEmpty() || label->frameShape() != QFrame::NoFrame)
            return QString();
        const QString text = label->buddy() ? plainCaption(label->text()) : label->text();
        const QSize room = label->contentsRect().size();
        if (label->wordWrap())
            return tooSmall(text, 0, label->heightForWidth(label->width()), label->size());
        const QSize need = textSize(text);
        return tooSmall(text, need.width(), need.height(), room);
    }
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        auto* box = static_cast<QAbstractButton*>(control);
        if (box->text().isEmpty())
            return QString();
        return tooSmall(plainCaption(box->text()), box->sizeHint().width(), fm.height(), box->size());
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (button->text().isEmpty())
            return QString();
        const QString text = plainCaption(button->text());
        const QSize need = textSize(text);
        // The text shows within the button's bevel.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return tooSmall(text, need.width(), need.height(), inside.size());
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        if (group->title().isEmpty())
            return QString();
        const QString text = plainCaption(group->title());
        return tooSmall(text, fm.horizontalAdvance(text) + 16, fm.height(), group->size());
    }
    return QString();
}

// What of a control its container or its window does not show, or an empty string when it
// stands whole inside them.
QString cutOff(QWidget* control, QWidget* window) {
    // A label waiting for its text shows nothing yet.
    if (auto* label = qobject_cast<QLabel*>(control); label && label->text().isEmpty() && !label->pixmap())
        return QString();
    const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
    if (!window->rect().contains(inWindow))
        return QStringLiteral("%1 stands at %2,%3 %4 x %5, outside its window's %6 x %7")
            .arg(control->objectName())
            .arg(inWindow.x())
            .arg(inWindow.y())
            .arg(inWindow.width())
            .arg(inWindow.height())
            .arg(window->width())
            .arg(window->height());
    QWidget* parent = control->parentWidget();
    if (parent && parent != window && !parent->rect().contains(control->geometry()))
        return QStringLiteral("%1 is cut by %2").arg(control->objectName(), parent->objectName());
    return QString();
}

// An accessible name that still holds an access-key marker ("&Regular:"); a "&" standing alone
// between blanks is a plain character.
bool keepsAccessKeyMarker(const QString& name) {
    static const QRegularExpression marker(QStringLiteral("&\\S"));
    return marker.match(name).hasMatch();
}

// The caption whose access key a control takes with Alt: a button's, a labelled box's label's, a
// frame's title, a tab's.
QStringList accessKeyCaptions(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return {button->text()};
    if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy())
        return {label->text()};
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return {group->title()};
    QStringList tabs;
    if (auto* pages = qobject_cast<QTabWidget*>(control))
        for (int i = 0; i < pages->count(); ++i)
            tabs << pages->tabText(i);
    return tabs;
}

// Every dialog, made as its window makes it.
struct DialogRoad {
    const char* name;
    std::function<QDialog*()> make;
};

// Scrolls the form, as its bars are dragged, until the control shows whole; false when no
// place of the bars shows it.
bool scrollIntoSight(DataForm& form, QWidget* control) {
    for (int h = 0;; h = std::min(h + form.HScroll1->singleStep(), form.HScroll1->maximum())) {
        form.HScroll1->setValue(form.HScroll1->isVisible() ? h : 0);
        for (int v = 0;; v = std::min(v + form.VScroll1->singleStep(), form.VScroll1->maximum())) {
            form.VScroll1->setValue(form.VScroll1->isVisible() ? v : 0);
            const QRect at(control->mapTo(&form, QPoint(0, 0)), control->size());
            if (form.shownArea().contains(at))
                return true;
            if (!form.VScroll1->isVisible() || v == form.VScroll1->maximum())
                break;
        }
        if (!form.HScroll1->isVisible() || h == form.HScroll1->maximum())
            return false;
    }
}

} // namespace

class FormFitTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    db::Recordset noRows;
    FlexGridModel ring1, ring2;

    QList<DialogRoad> dialogRoads() {
        using records::PickKind;
        QList<DialogRoad> roads = {
            {"frmColorSettings", [] { return new frmColorSettings; }},
            {"frmBrowseFolders", [] { return new frmBrowseFolders; }},
            {"frmImport", [] { return new frmImport; }},
            {"frmProgress", [] { return new frmProgress; }},
            {"frmAbout", [] { return new frmAbout; }},
            {"frmMultiSplit",
             [this] {
                 return new frmMultiSplit(mdlProgCode::MasterConn, QStringLiteral("20261201"),
                                          schedule::Rings{ring1, ring2, false});
             }},
        };
        for (PickKind kind : {PickKind::Captains, PickKind::Clubs, PickKind::Dogs, PickKind::Teams})
            roads.append(
                {"PickListDialog", [this, kind] { return new records::PickListDialog(kind, noRows); }});
        return roads;
    }

    DataForm* open(const Road& road) {
        QAction* item = main->findChild<QAction*>(QString::fromLatin1(road.menu));
        if (!item)
            qFatal("no menu item %s", road.menu);
        item->trigger();
        QCoreApplication::processEvents();
        DataForm* form = main->ActiveForm();
        if (!form || form->Name() != QString::fromLatin1(road.form))
            qFatal("%s did not open", road.form);
        return form;
    }

    void closeActive() {
        main->workspace()->closeActiveSubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs look on every window, opened on the shown main window, and on every dialog, by name.
    void lookAtEveryWindow(const std::function<void(const char* name, QWidget* window)>& look) {
        main->showMaximized();
        if (!QTest::qWaitForWindowExposed(main))
            qFatal("the main window did not show");
        for (const Road& road : Roads) {
            look(road.form, open(road));
            closeActive();
        }
        for (const DialogRoad& road : dialogRoads()) {
            std::unique_ptr<QDialog> dialog(road.make());
            look(road.name, dialog.get());
        }
    }

private slots:
    void init() {
        openSession();
        main = new mdimain();
    }

    void cleanup() {
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // On a main window of 1024 x 700, maximized on a screen of that size or restored on a larger
    // one, every control of every window is reached through the bars, and a frame that fits
    // stands centred in the space the form has.
    void everyControlWithinReach_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximized") << true;
        QTest::newRow("restored") << false;
    }
    void everyControlWithinReach() {
        QFETCH(bool, maximized);
        if (maximized) {
            main->showMaximized();
        } else {
            main->showNormal();
            main->setGeometry(0, 0, 1024, 700);
        }
        QVERIFY(QTest::qWaitForWindowExposed(main));
        for (const Road& road : Roads) {
            DataForm* form = open(road);
            QCoreApplication::processEvents();
            QStringList outOfReach;
            for (QWidget* control : form->Frame->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(form) || !(control->focusPolicy() & Qt::TabFocus) ||
                    mdlProgCode::insideCompositeControl(control, form))
                    continue;
                if (!scrollIntoSight(*form, control))
                    outOfReach << control->objectName();
            }
            QVERIFY2(outOfReach.isEmpty(), qPrintable(QString::fromLatin1(road.form) + QStringLiteral(": ") +
                                                      outOfReach.join(u' ')));
            form->cmdZero->click();
            const QRect frame = form->Frame->geometry();
            const QRect area = form->shownArea();
            if (maximized && !form->HScroll1->isVisible())
                QVERIFY2(std::abs(frame.center().x() - area.center().x()) <= 1, road.form);
            if (maximized && !form->VScroll1->isVisible())
                QVERIFY2(std::abs(frame.center().y() - area.center().y()) <= 1, road.form);
            closeActive();
        }
    }

    // Every caption of every window shows whole: labels, check and option boxes, buttons and
    // frame titles.
    void everyCaptionShowsWhole() {
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QStringList cut;
        for (const Road& road : Roads) {
            DataForm* form = open(road);
            for (QWidget* control : form->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(form) || mdlProgCode::insideCompositeControl(control, form))
                    continue;
                const QString what = clipped(control);
                if (!what.isEmpty())
                    cut << QString::fromLatin1(road.form) + QStringLiteral(": ") + what;
            }
            closeActive();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Every dialog shows whole: every control inside its frame and its window, and every caption
    // whole on its control.
    void everyDialogShowsWhole() {
        QStringList cut;
        for (const DialogRoad& road : dialogRoads()) {
            std::unique_ptr<QDialog> dialog(road.make());
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(dialog.get()) || control->isWindow() ||
                    mdlProgCode::insideCompositeControl(control, dialog.get()))
                    continue;
                for (const QString& what : {clipped(control), cutOff(control, dialog.get())})
                    if (!what.isEmpty())
                        cut << QString::fromLatin1(road.name) + QStringLiteral(": ") + what;
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Alt with a letter of the main menu bar opens that menu at once from every window and every
    // dialog: no control there takes the letter as its access key.
    void noAccessKeyTakesAMenuBarLetter() {
        QSet<QKeySequence> menuKeys;
        for (QAction* menu : main->menuBar()->actions())
            menuKeys << QKeySequence::mnemonic(menu->text());
        QCOMPARE(menuKeys.size(), 4); // File, Tools, Window, Help
        QStringList taken;
        lookAtEveryWindow([&](const char* where, QWidget* window) {
            for (QWidget* control : window->findChildren<QWidget*>())
                for (const QString& caption : accessKeyCaptions(control))
                    if (menuKeys.contains(QKeySequence::mnemonic(caption)))
                        taken << QStringLiteral("%1: %2 \"%3\"")
                                     .arg(QString::fromLatin1(where), control->objectName(), caption);
        });
        QVERIFY2(taken.isEmpty(), qPrintable(taken.join(QLatin1Char('\n'))));
    }

    // A screen reader reads a control by its caption without the access-key marker, in every
    // window and every dialog.
    void accessibleNamesCarryNoAccessKeyMarker() {
        QStringList marked;
        lookAtEveryWindow([&](const char* where, QWidget* window) {
            for (QWidget* control : window->findChildren<QWidget*>())
                if (keepsAccessKeyMarker(control->accessibleName()))
                    marked << QStringLiteral("%1: %2 \"%3\"")
                                  .arg(QString::fromLatin1(where), control->objectName(),
                                       control->accessibleName());
        });
        QVERIFY2(marked.isEmpty(), qPrintable(marked.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv) {
    // A screen as small as a small laptop's, unless the run names its own platform set-up.
    fixtures::useOffscreenScreen("screen1024x700.json");
    QApplication app(argc, argv);
    FormFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "formfit_guitest.moc"
