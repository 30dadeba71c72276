/*
 * Checks the keyboard in five lists on the Divisions Setup and Update Time Sheets forms, each
 * reached by Tab with nothing chosen. init seeds the master database with a host club, two events,
 * four teams and two divisions. Each data row opens a form, makes the choices that fill its list,
 * then presses Down and checks that the first entry is chosen. cleanup unloads and deletes the
 * form held in form before closing the session.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "core/mdlProgCode.h"
#include "divisions/frmDivisions.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Every fixture writes through the program's master connection.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Event holds the teams and divisions; Later is dated the next day and holds nothing else.
const QString Event = QString("20261201");
const QString Later = QString("20261202");

// The data table stores this as an int, and the test turns it back into a List.
enum class List { DivisionsEvents, DivisionsDivisions, DivisionsTeams, UpdateDivisions, UpdateTeams };

} // namespace

// A list with no entry chosen, reached by Tab: the first Down chooses its first entry, in a
// drop-down opened with nothing chosen as in a list. A row per list.
class ListKeysTest : public QObject, FormSession {
    Q_OBJECT

    DataForm* form = nullptr;

    // Tabs from wherever the focus is until target has it.
    static bool tabTo(QWidget* target) {
        // At most 60 Tabs are pressed, so a target that never takes focus fails rather than
        // looping forever. With no focus widget, the key goes to the target's window.
        for (int i = 0; i < 60; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus == target)
                return true;
            QTest::keyClick(focus ? focus : target->window(), Qt::Key_Tab);
        }
        return false;
    }

    static bool chosenIsFirst(QAbstractItemView* view) {
        const QModelIndex current = view->currentIndex();
        // A current index alone is not enough: row 0 must also be selected.
        return current.isValid() && current.row() == 0 && view->selectionModel()->isSelected(current);
    }

    frmDivisions* openDivisions() {
        auto* divisions = new frmDivisions;
        // The form is stored before loading, so cleanup deletes it even when loadActive fails.
        form = divisions;
        if (!loadActive(divisions))
            return nullptr;
        return divisions;
    }

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(master());
        const QDate today = QDate::currentDate();
        fixtures::addEvent(master(), Event, today);
        fixtures::addEvent(master(), Later, today.addDays(1));
        for (const char* team : {"Alpha", "Beta", "Gamma"})
            fixtures::addTeam(master(), Event, QString(team), 0, 20, 1);
        fixtures::addTeam(master(), Event, QString("Delta"), 0, 21, 2);
        // Divisions 1 and 2 belong to Event.
        for (int d : {1, 2})
            master().execute(
                QString("INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES (?, ?, 0, 0)"),
                {Event, d});
    }

    void cleanup() {
        // The form is unloaded and deleted, and deferred deletions run, before closeSession
        // reports anything unexpected.
        if (form) {
            form->Unload();
            delete form;
            form = nullptr;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void downChoosesTheFirstEntry_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("first");
        QTest::newRow("Divisions Setup: events")
            << int(List::DivisionsEvents) << Event + QString(" - Cup ") + Event;
        QTest::newRow("Divisions Setup: divisions")
            << int(List::DivisionsDivisions) << QString("Regular Division 1");
        QTest::newRow("Divisions Setup: teams in division") << int(List::DivisionsTeams) << QString("Alpha");
        QTest::newRow("Update Time Sheets: divisions") << int(List::UpdateDivisions) << QString("Regular 1");
        QTest::newRow("Update Time Sheets: teams") << int(List::UpdateTeams) << QString("Alpha");
    }

    void downChoosesTheFirstEntry() {
        QFETCH(int, list);
        QFETCH(QString, first);
        ListCombo* combo = nullptr;
        QListWidget* plain = nullptr;
        // The cases run in steps. Each break stops once the list named in the row is filled, so
        // later rows repeat the earlier steps.
        switch (List(list)) {
        case List::DivisionsEvents:
        case List::DivisionsDivisions:
        case List::DivisionsTeams: {
            frmDivisions* divisions = openDivisions();
            QVERIFY(divisions);
            combo = divisions->cboEventNum;
            if (List(list) == List::DivisionsEvents)
                break;
            QVERIFY(chooseListItem(divisions->cboEventNum, Event));
            divisions->mskNumRegDiv->setFocus();
            divisions->mskNumRegDiv->selectAll();
            // Typing 2 into mskNumRegDiv fills cboPopDiv, whose first entry is expected to be
            // "Regular Division 1".
            QTest::keyClicks(divisions->mskNumRegDiv, QString("2"));
            combo = divisions->cboPopDiv;
            if (List(list) == List::DivisionsDivisions)
                break;
            // Choosing the first division fills lstAddedTeams with three teams. combo is cleared
            // so that the plain list is the one tested.
            divisions->cboPopDiv->setListIndex(0);
            combo = nullptr;
            plain = divisions->lstAddedTeams;
            QCOMPARE(plain->count(), 3);
            break;
        }
        case List::UpdateDivisions:
        case List::UpdateTeams: {
            auto* update = new frmUpdateTS;
            form = update;
            QVERIFY(loadActive(update));
            QVERIFY(chooseListItem(update->cboEventNum, Event));
            plain = update->lstDivs;
            if (List(list) == List::UpdateDivisions)
                break;
            // Choosing the first division fills lstTeams with three teams.
            update->lstDivs->setCurrentRow(0);
            plain = update->lstTeams;
            QCOMPARE(plain->count(), 3);
            break;
        }
        }
        QVERIFY(combo || plain);
        QWidget* list_ = combo ? static_cast<QWidget*>(combo) : plain;
        // Precondition: nothing is chosen yet, which means index -1 in a combo and no selection in
        // a list.
        if (combo)
            QCOMPARE(combo->currentIndex(), -1);
        else
            QVERIFY(plain->selectedItems().isEmpty());
        QVERIFY(tabTo(list_));

        if (combo) {
            // Opened with nothing chosen: Down highlights the first entry, Return chooses it.
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
            QAbstractItemView* view = combo->view();
            QTRY_VERIFY(view->isVisible());
            // Once the drop-down is open, keys go to the focused widget, its view, not to the
            // combo.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QVERIFY(chosenIsFirst(view));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Return closes the view and puts the highlighted entry into the combo's text.
            QTRY_VERIFY(!view->isVisible());
            QCOMPARE(combo->Text(), first);
        } else {
            QTest::keyClick(plain, Qt::Key_Down);
            QVERIFY(chosenIsFirst(plain));
            QCOMPARE(plain->currentItem()->text(), first);
            // And on from there, one entry a Down.
            QTest::keyClick(plain, Qt::Key_Down);
            // A second Down moves to row 1 and keeps a single selection.
            QCOMPARE(plain->currentRow(), 1);
            QCOMPARE(plain->selectedItems().size(), 1);
        }
        // Choosing a division by key must also enable the teams list.
        if (List(list) == List::UpdateDivisions)
            QVERIFY(static_cast<frmUpdateTS*>(form)->lstTeams->isEnabled());
    }
};

int main(int argc, char** argv) {
    // Offscreen unless the run sets its own platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ListKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "listkeys_guitest.moc"
