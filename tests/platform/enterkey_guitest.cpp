/*
 * Opens each of the program's own dialogs offscreen, tabs the focus to a named control, and
 * presses Return and keypad Enter. It then checks through QSignalSpy which buttons were clicked
 * and whether the dialog closed. FormSession supplies openSession, closeSession and the script
 * that answers any box the forms raise. init opens a session per test row; cleanup destroys the
 * dialog and its records, flushes deferred deletes, and fails on any box closeSession reports. The
 * data functions build one row per dialog, button or control, and key.
 */
#include "AppSession.h"
#include "PickRecords.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/FlexGrid.h"
#include "records/PickLists.h"
#include "schedule/frmMultiSplit.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmProgress.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using records::PickKind;

namespace {

// The four pick-list dialogs come first, in PickKind's order, because open() derives the kind by
// subtraction and the cmdSelect check tests `<= Teams`.
enum class Dialog { Captains, Clubs, Dogs, Teams, Split, ColorSettings, Progress };

// Gives the words used in data row tags, such as "dogs cmdSelect Enter".
const char* name(Dialog d) {
    switch (d) {
    case Dialog::Captains:
        return "captains";
    case Dialog::Clubs:
        return "clubs";
    case Dialog::Dogs:
        return "dogs";
    case Dialog::Teams:
        return "teams";
    case Dialog::Split:
        return "split";
    case Dialog::ColorSettings:
        return "color settings";
    case Dialog::Progress:
        return "progress";
    }
    // Reached only for a value outside the enum.
    return "";
}

} // namespace

// Return and keypad Enter in the program's own dialogs: they press the button that has the
// focus, reached by Tab, and nothing while no button has it. A row per dialog and button.
class EnterKeyTest : public QObject, FormSession {
    Q_OBJECT

    FlexGridModel ring1, ring2;
    // The Recordset a pick-list dialog is built on; cleanup resets it after the dialog.
    std::unique_ptr<db::Recordset> records;
    std::unique_ptr<QDialog> dialog;

    // Each call replaces the previous dialog. It returns nullptr when the window never becomes
    // active, which makes the caller's QVERIFY fail.
    QDialog* open(Dialog which) {
        switch (which) {
        case Dialog::Captains:
        case Dialog::Clubs:
        case Dialog::Dogs:
        case Dialog::Teams: {
            // For example, Dogs minus Captains is 2, giving the third PickKind, with five fixture
            // records.
            const auto kind = PickKind(int(which) - int(Dialog::Captains));
            records = std::make_unique<db::Recordset>(fixtures::pickRecords(kind, 5));
            dialog = std::make_unique<records::PickListDialog>(kind, *records);
            break;
        }
        case Dialog::Split:
            dialog = std::make_unique<frmMultiSplit>(mdlProgCode::MasterConn, QString("20261211"),
                                                     schedule::Rings{ring1, ring2});
            break;
        case Dialog::ColorSettings:
            dialog = std::make_unique<frmColorSettings>();
            break;
        case Dialog::Progress:
            dialog = std::make_unique<frmProgress>();
            break;
        }
        dialog->show();
        // The dialog is made the active window so that focus and the simulated keys reach it under
        // the offscreen platform.
        QApplication::setActiveWindow(dialog.get());
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return nullptr;
        return dialog.get();
    }

    // Tabs from wherever the dialog put the focus until the control named has it.
    static bool tabTo(QDialog* d, const QString& control) {
        // At most 80 Tab presses, so a control that is never reached returns false instead of
        // looping; while nothing has focus, the key goes to the dialog.
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->objectName() == control)
                return true;
            QTest::keyClick(focus ? focus : d, Qt::Key_Tab);
        }
        return false;
    }

private slots:
    void init() {
        openSession();
        // Cleared so that the cmdSelect check cannot pass on a result left by an earlier row.
        mdlProgCode::SearchResult.clear();
    }
    void cleanup() {
        if (auto* progress = qobject_cast<frmProgress*>(dialog.get()))
            progress->Unload(false);
        dialog.reset();
        records.reset();
        // Deferred deletes are delivered so that objects deleted later are gone before the session
        // is closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // Thirteen rows times two keys make 26 rows; keypad Enter is sent with KeypadModifier, as that
    // key reports it.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const struct {
            Dialog dialog;
            const char* button;
            bool closes;
        } rows[] = {
            {Dialog::Captains, "cmdSelect", true},    {Dialog::Captains, "cmdClose", true},
            {Dialog::Clubs, "cmdSelect", true},       {Dialog::Clubs, "cmdClose", true},
            {Dialog::Dogs, "cmdSelect", true},        {Dialog::Dogs, "cmdClose", true},
            {Dialog::Teams, "cmdSelect", true},       {Dialog::Teams, "cmdClose", true},
            {Dialog::Split, "cmdSelect", true},       {Dialog::Split, "cmdClose", true},
            {Dialog::ColorSettings, "cmdSave", true}, {Dialog::ColorSettings, "cmdCancel", true},
            {Dialog::Progress, "cmdCancel", false},
        };
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        } keys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"}, {Qt::Key_Enter, Qt::KeypadModifier, "Enter"}};
        for (const auto& r : rows)
            for (const auto& k : keys)
                QTest::addRow("%s %s %s", name(r.dialog), r.button, k.name)
                    << int(r.dialog) << QString(r.button) << r.closes << int(k.key) << int(k.modifiers);
    }

    void enterPressesTheFocusedButton() {
        QFETCH(int, dialog);
        QFETCH(QString, button);
        QFETCH(bool, closes);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QDialog* d = open(Dialog(dialog));
        QVERIFY(d);
        auto* target = d->findChild<QPushButton*>(button);
        QVERIFY(target);
        QSignalSpy pressed(target, &QPushButton::clicked);
        // A row chosen by the arrows first, where the dialog has a list.
        if (auto* list = d->findChild<FlexGrid*>()) {
            QVERIFY(tabTo(d, list->objectName()));
            QTest::keyClick(list, Qt::Key_Down);
        }
        QVERIFY(tabTo(d, button));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The key must click the focused button exactly once.
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(d->isVisible(), !closes);
        if (Dialog(dialog) == Dialog::Progress)
            QVERIFY(mdlProgCode::CancelSheets);
        // The Split dialog's cmdSelect is left out by the `<= Teams` bound.
        if (button == u"cmdSelect" && Dialog(dialog) <= Dialog::Teams)
            QCOMPARE(mdlProgCode::SearchResult.left(3), QString("101")); // the row moved to
    }

    // Rows name grids and colour boxes, controls that are not buttons, where Enter must click
    // nothing.
    void enterWithoutAFocusedButtonPressesNothing_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("control");
        const struct {
            Dialog dialog;
            const char* control;
        } rows[] = {
            {Dialog::Captains, "flgSearch"},
            {Dialog::Clubs, "flgSearch"},
            {Dialog::Dogs, "flgSearch"},
            {Dialog::Teams, "flgSearch"},
            {Dialog::Split, "flgRS"},
            {Dialog::ColorSettings, "txtRegColor(0)"},
            {Dialog::ColorSettings, "txtVetsColor(14)"},
        };
        for (const auto& r : rows)
            QTest::addRow("%s %s", name(r.dialog), r.control) << int(r.dialog) << QString(r.control);
    }

    void enterWithoutAFocusedButtonPressesNothing() {
        QFETCH(int, dialog);
        QFETCH(QString, control);
        QDialog* d = open(Dialog(dialog));
        QVERIFY(d);
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            spies << std::make_shared<QSignalSpy>(b, &QPushButton::clicked);
        QVERIFY(tabTo(d, control));
        // On a colour swatch Enter picks the band, as a double-click does: the colour dialog,
        // cancelled here.
        const bool swatch = Dialog(dialog) == Dialog::ColorSettings;
        if (swatch)
            script->answerColor(std::nullopt).answerColor(std::nullopt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        // Gives queued events time to run before the click counts are read.
        QTest::qWait(50);
        for (const auto& spy : spies)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(script->pending(), 0);
        // Exactly two colour dialogs on a swatch and none elsewhere, with the dialog left open and
        // the focus unmoved.
        QCOMPARE(script->shown().size(), swatch ? 2 : 0);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), control);
    }
};

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the run sets one, so the test runs without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnterKeyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "enterkey_guitest.moc"
