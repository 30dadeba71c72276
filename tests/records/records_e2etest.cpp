/*
 * Drives the whole program as a user would: prepareProgram and mdlProgCode::Main start it, record
 * forms are opened through their File menu actions, and keys and clicks are sent with QTest. Each
 * step is confirmed by reading the master database back through fixtures::count. Message boxes and
 * pick lists are answered by the session's script, whose answers are queued before the click that
 * opens the dialog. At the end no dialog may have come unscripted and no queued answer may be left
 * unused. cleanup stops the program after every test so the next one starts without a main window.
 */
#include "AppSession.h"
#include "RecordRows.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/DataForm.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/MaskedBox.h"
#include "records/PickLists.h"
#include "records/RecordFormMessages.h"
#include "records/frmCaptains.h"
#include "records/frmClubs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using dialogs::Answer;
namespace m = msg::recordforms;

// The user's road through the records: from the main window, add a captain, add a club owned
// by that captain, find both again, then delete the captain and see the club go with them.
class RecordsRoad : public QObject, ProgramSession {
    Q_OBJECT

    // Opens a record window from the File > Open menu, as the user does.
    template <typename Form> static Form* openFromMenu(mdimain& main, const char* menu) {
        // The name must be the action's object name in the main window; trigger runs the same slot
        // as a menu click, after which the new form is the active one.
        main.findChild<QAction*>(QString(menu))->trigger();
        // dynamic_cast gives null when the active form is of another type, which the callers check
        // with QVERIFY.
        return dynamic_cast<Form*>(main.ActiveForm());
    }

    // Used both for count(*) queries and to read back a single capnum, comparing the result as an
    // int.
    static int count(const char* sql) { return fixtures::count(mdlProgCode::MasterConn, sql); }

    // Each labelled box's access key is its own in the whole main window (menus and the form's
    // buttons included), so one Alt press reaches the box; the menus' keys still open them.
    static void accessKeysReachTheirBoxes(mdimain& main, DataForm& form) {
        // Every mnemonic in the window is gathered first so that each label's key can be required
        // to appear exactly once.
        QList<QKeySequence> taken;
        // Only the menu bar's top-level entries count here; "&File" gives Alt+F.
        for (QAction* menu : main.menuBar()->actions())
            taken << QKeySequence::mnemonic(menu->text());
        for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
            taken << QKeySequence::mnemonic(button->text());
        QList<QLabel*> labelled;
        for (QLabel* label : form.findChildren<QLabel*>())
            if (label->buddy()) {
                labelled << label;
                taken << QKeySequence::mnemonic(label->text());
            }
        QVERIFY(!labelled.isEmpty());
        for (QLabel* label : labelled) {
            const QKeySequence key = QKeySequence::mnemonic(label->text());
            QVERIFY2(!key.isEmpty(), qPrintable(label->text()));
            // A count of 1 means this label alone holds the key; a button or menu with the same
            // letter would make it 2.
            QVERIFY2(taken.count(key) == 1, qPrintable(label->text()));
            // key[0].key() strips the modifier, and Alt is added back, so the press reaches the
            // focused widget as a real Alt+letter.
            QTest::keyClick(QApplication::focusWidget(), key[0].key(), Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), label->buddy());
        }
        // After the labels, Alt+F must still open the File menu, proving the boxes' keys did not
        // take over the menu's.
        QMenu* file = main.findChild<QMenu*>(QString("mnuFile"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        // QTRY waits because the menu shows through the event loop, not at once.
        QTRY_VERIFY(file->isVisible());
        file->close();
        // Leaves focus in a box of the form rather than on the just-closed menu.
        labelled.first()->buddy()->setFocus();
    }

private slots:
    void cleanup() {
        stopProgram();
        // A null instance shows the main window was destroyed with the program.
        QVERIFY(!mdimain::instance());
    }

    void addFindAndDeleteThroughTheMainWindow() {
        prepareProgram();
        mdlProgCode::Main();
        mdimain* main = mdimain::instance();
        QVERIFY(main);
        // Waits up to 5000 ms, as the main window may show only after startup's events are
        // processed.
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);

        // A captain, typed and added with the Enter key.
        auto* captains = openFromMenu<frmCaptains>(*main, "mnuFOCaptain");
        QVERIFY(captains);
        QCOMPARE(main->ActiveForm(), captains);
        // Panel 3 of the status bar shows the active form's caption.
        QCOMPARE(main->panelText(3), QString("Captain Information"));
        accessKeysReachTheirBoxes(*main, *captains);
        // A QVERIFY failing inside the helper returns only from the helper, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(captains->txtfname, QString("Ann"));
        QTest::keyClicks(captains->txtlname, QString("Lee-Smith"));
        QTest::keyClicks(captains->txtstreet, QString("12 Main St"));
        QTest::keyClicks(captains->txtcity, QString("Ottawa"));
        QTest::keyClicks(captains->txtprov, QString("ON"));
        captains->mskPhone->setFocus();
        // home(false) puts the cursor at the first place of the mask, so the ten digits fill it as
        // "(613)555-1234", the form checked below.
        captains->mskPhone->home(false);
        QTest::keyClicks(captains->mskPhone, QString("6135551234"));
        QCOMPARE(captains->defaultButton(), captains->cmdAdd);
        // Enter in a text box presses the default button, cmdAdd, checked just before.
        QTest::keyClick(captains->txtprov, Qt::Key_Return);
        // The email left untyped is stored as a single space.
        QCOMPARE(
            count("SELECT count(*) FROM Captains WHERE caplname = 'Lee-Smith' AND capphone = '(613)555-1234'"
                  " AND capemail = ' '"),
            1);
        // Kept to compare with the owner the club form picks and stores.
        const int capnum = captains->CurCapNum();

        // A club owned by that captain, chosen from the captains pick list.
        auto* clubs = openFromMenu<frmClubs>(*main, "mnuFOClub");
        QVERIFY(clubs);
        QCOMPARE(main->ActiveForm(), clubs);
        accessKeysReachTheirBoxes(*main, *clubs);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(clubs->mskClubNum, QString("42"));
        QTest::keyClicks(clubs->txtclubName, QString("Fly Guys"));
        // Queued before the click on cmdload: the pick list must show exactly one captain,
        // Lee-Smith in column 1, and is closed by its Select button.
        script->answerDialog([](QDialog& d) {
            auto& list = dynamic_cast<records::PickListDialog&>(d);
            QCOMPARE(list.grid().Rows(), 1);
            QCOMPARE(list.grid().TextMatrix(0, 1), QStringLiteral("Lee-Smith"));
            QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("cmdSelect")), Qt::LeftButton);
        });
        QTest::mouseClick(clubs->cmdload, Qt::LeftButton);
        QCOMPARE(clubs->OwnerCapNum(), capnum);
        // Answers the box that reports the club was added, whose text is checked next.
        script->answer(Answer::Ok);
        QTest::mouseClick(clubs->cmdAdd, Qt::LeftButton);
        QCOMPARE(script->messages().last(), QString("Club number 42 has been added"));
        QCOMPARE(count("SELECT capnum FROM Clubs WHERE clubnum = '42'"), capnum);

        // Both found again from part of what they hold.
        QTest::mouseClick(clubs->cmdClear, Qt::LeftButton);
        // Lower-case "guys" finds "Fly Guys", so the search matches part of a name without regard
        // to case.
        QTest::keyClicks(clubs->txtclubName, QString("guys"));
        QTest::mouseClick(clubs->cmdSearch, Qt::LeftButton);
        QCOMPARE(clubs->mskClubNum->Text(), QString("42"));
        QCOMPARE(clubs->findChild<QLabel*>(QString("txtlname"))->text(), QString("Lee-Smith"));
        // Once a record is found, Enter would update it rather than add it.
        QCOMPARE(clubs->defaultButton(), clubs->cmdUpdate);

        main->workspace()->setActiveSubWindow(captains->subWindow()); // the user clicks its window
        QCOMPARE(main->ActiveForm(), captains);
        QTest::mouseClick(captains->cmdClear, Qt::LeftButton);
        // "tta" is part of "Ottawa", found the same way as the club.
        QTest::keyClicks(captains->txtcity, QString("tta"));
        QTest::mouseClick(captains->cmdSearch, Qt::LeftButton);
        QCOMPARE(captains->txtfname->text(), QString("Ann"));
        QCOMPARE(captains->mskPhone->Text(), QString("(613)555-1234"));

        // Deleting the captain takes their club.
        script->answer(Answer::Yes).answer(Answer::Ok);
        QTest::mouseClick(captains->cmdDelete, Qt::LeftButton);
        QCOMPARE(script->messages().last(), QString(m::CaptainDeleted));
        // Only the captain the program already held remains.
        QCOMPARE(count("SELECT count(*) FROM Captains"), 1);
        QCOMPARE(count("SELECT count(*) FROM Clubs WHERE clubnum = '42'"), 0);

        main->workspace()->setActiveSubWindow(clubs->subWindow());
        QCOMPARE(main->ActiveForm(), clubs);
        QTest::mouseClick(clubs->cmdClear, Qt::LeftButton);
        QTest::keyClicks(clubs->mskClubNum, QString("42"));
        // Ok closes the no-matches message whose text is checked next.
        script->answer(Answer::Ok);
        QTest::mouseClick(clubs->cmdSearch, Qt::LeftButton);
        QCOMPARE(script->messages().last(), QString(m::NoMatches));

        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        // Every queued answer was used by a dialog.
        QCOMPARE(script->pending(), 0);
    }
};

QTEST_MAIN(RecordsRoad)
#include "records_e2etest.moc"
