/*
 * Tests the behaviour every data window gets from DataForm, mdlProgCode, the wheel hook and
 * printing. Each test starts from init, which builds a fresh program folder, resets shared program
 * state, installs scripted dialogs and opens a maximized main window holding one SampleForm. The
 * tests then drive real Qt events or the shared routines and check the widgets, the dialog script
 * and the global hook. cleanup deletes the main window before it checks that no box appeared
 * unanswered, and only then resets the shared state.
 */
#include "AppSession.h"
#include "app/mdimain.h"
#include "core/BusyPointer.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/Handlers.h"
#include "core/Printing.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "platform/widgets/MouseWheel.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using dialogs::Answer;
using dialogs::Icon;
using dialogs::ScriptedDialogs;

namespace {

// A data window with one control of each kind the shared routines treat.
class SampleForm : public DataForm {
public:
    // The frame size set here is only a default: openSample sets its own size before Load, and the
    // scroll tests depend on that size.
    SampleForm() : DataForm(QStringLiteral("frmSample"), QStringLiteral("Sample Information")) {
        setFrameSizeTwips(6000, 4000);
        // Coordinates and sizes are twips. The later pixel checks imply 15 twips per pixel, so
        // this box is about 133 by 20 pixels at 7,7.
        txtName = add<QLineEdit>("txtName", 100, 100, 2000, 300);
        mskPhone = add<MaskedBox>("mskPhone", 100, 500, 2000, 300);
        // A mask is set so clearFormByKind can show that ClearForm removes the mask as well as the
        // text.
        mskPhone->setMask(QStringLiteral("(###)###-####"));
        cboList = add<ListCombo>("cboList", 100, 900, 2000, 300);
        cboTyped = add<ListCombo>("cboTyped", 100, 1300, 2000, 300);
        // One combo is editable and one is not: ClearForm empties the typed text but leaves the
        // plain list's index as it was.
        cboTyped->setEditable(true);
        for (ListCombo* combo : {cboList, cboTyped}) {
            combo->AddItem(QStringLiteral("one"));
            combo->AddItem(QStringLiteral("two"));
        }
        lblPlain = add<QLabel>("lblPlain", 2300, 100, 2000, 300);
        lblBox = add<QLabel>("lblBox", 2300, 500, 2000, 300);
        // Only the framed label loses its text in ClearForm; lblPlain, which has no frame, keeps
        // its caption.
        lblBox->setFrameShape(QFrame::Box);
        dtpDate = add<QDateEdit>("dtpDate", 2300, 900, 2000, 300);
        chkFlag = add<QCheckBox>("chkFlag", 2300, 1300, 2000, 300);
        // ClearForm unchecks chkFlag but leaves this box checked, so the two boxes test both
        // outcomes.
        chkShowAll = add<QCheckBox>("chkShowAll", 2300, 1700, 2000, 300);
        lstItems = add<QListWidget>("lstItems", 100, 1700, 2000, 1500);
        // Forty rows give the list a scroll bar of its own, so the wheel tests can show that the
        // list does not scroll while the form does. ClearForm empties the list.
        for (int i = 0; i < 40; ++i)
            lstItems->addItem(QStringLiteral("item %1").arg(i));
        cmdAdd = add<QPushButton>("cmdAdd", 2300, 2200, 1200, 400);
        cmdAdd->setText(QStringLiteral("&Add"));
        cmdSearch = add<QPushButton>("cmdSearch", 3600, 2200, 1200, 400);
        cmdSearch->setText(QStringLiteral("&Search"));
    }

    // Parents each control to Frame, which owns it, and names it so it can be found by name. It
    // places the control in twips, so every control scrolls with the frame's picture box.
    template <typename T> T* add(const char* name, int left, int top, int width, int height) {
        auto* control = new T(Frame);
        control->setObjectName(QString::fromLatin1(name));
        placeTwips(control, left, top, width, height);
        return control;
    }

    // These pointers stay valid as long as Frame exists; deleting the form deletes them with it.
    QLineEdit* txtName;
    MaskedBox* mskPhone;
    ListCombo *cboList, *cboTyped;
    QLabel *lblPlain, *lblBox;
    QDateEdit* dtpDate;
    QCheckBox *chkFlag, *chkShowAll;
    QListWidget* lstItems;
    QPushButton *cmdAdd, *cmdSearch;
};

// Sends one synthetic wheel event to the centre of the widget. sendEvent delivers it
// synchronously, so the test can check the scroll values on the next line. A delta of 120 is one
// notch; sideways moves the delta to the horizontal axis.
void wheel(QWidget* over, int delta, bool sideways = false) {
    const QPoint local = over->rect().center();
    const QPoint angle = sideways ? QPoint(delta, 0) : QPoint(0, delta);
    QWheelEvent event(local, over->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
}

} // namespace

class DataShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    // Answers message boxes from a queue and records each box shown, so the tests can check the
    // text, icon and caption of every box.
    std::unique_ptr<ScriptedDialogs> script;
    // Created fresh in init and deleted in cleanup through deleteMainWindow; form is deleted with
    // it.
    mdimain* main = nullptr;
    SampleForm* form = nullptr;

    // Sets the frame size after construction and before Load and Show, so the window is laid out
    // with this frame size.
    SampleForm* openSample(int frameWidth = 6000, int frameHeight = 4000) {
        auto* f = new SampleForm;
        f->setFrameSizeTwips(frameWidth, frameHeight);
        f->Load();
        f->Show();
        return f;
    }

private slots:
    // The scripted dialogs exist before the main window, so any box shown while it opens goes to
    // the script and not to the screen.
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        mdlProgCode::resetState();
        // The normal colours start-up sets.
        mdlProgCode::FormBackColor = 0x8000000F;
        mdlProgCode::LabelBackColor = 0x8000000F;
        mdlProgCode::ControlColors = {0x80000008, 0x80000005};
        script = std::make_unique<ScriptedDialogs>();
        main = new mdimain();
        main->showMaximized();
        // Waits until the window is on screen so real geometry exists before the sample form opens
        // inside it.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        form = openSample();
    }

    // The main window goes first so that boxes shown while it closes are counted before
    // unexpected() is checked.
    void cleanup() {
        deleteMainWindow(main);
        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        script.reset();
        mdlProgCode::resetState();
        folder.reset();
    }

    // Activation writes the window's caption into status panel 3 and moves the wheel hook to the
    // active form. The ErrContext check shows what Load records.
    void activationWritesThePanelAndTakesTheWheel() {
        QCOMPARE(main->panelText(3), QStringLiteral("Sample Information"));
        QCOMPARE(mdlMouseWheel::HookedForm(), form);
        QCOMPARE(mdlProgCode::ErrContext, QStringLiteral("Form_Load  :  frmSample"));
        SampleForm* other = openSample();
        QCOMPARE(mdlMouseWheel::HookedForm(), other);
        other->Unload();
        // The unloaded form is deleted only when deferred deletes run. Until then the hook cannot
        // be seen returning to form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(mdlMouseWheel::HookedForm(), form);
    }

    // Each control kind gets its own rule in ClearForm, so every control is given a non-empty
    // value first.
    void clearFormByKind() {
        form->txtName->setText(QStringLiteral("Rex"));
        form->mskPhone->setText(QStringLiteral("6135551234"));
        form->cboList->setListIndex(1);
        form->cboTyped->setText(QStringLiteral("typed"));
        form->lblPlain->setText(QStringLiteral("Club:"));
        form->lblBox->setText(QStringLiteral("007"));
        form->dtpDate->setDate(QDate(2001, 2, 3));
        form->chkFlag->setChecked(true);
        form->chkShowAll->setChecked(true);
        QSignalSpy textChanges(form->txtName, &QLineEdit::textChanged);

        mdlProgCode::ClearForm(form);

        QCOMPARE(form->txtName->text(), QString());
        // textChanged fires once, which shows that ClearForm sets the text rather than blocking
        // signals.
        QCOMPARE(textChanges.count(), 1); // its change handler runs, as for a user's edit
        QCOMPARE(form->mskPhone->Mask(), QString());
        QCOMPARE(form->mskPhone->Text(), QString());
        QCOMPARE(form->cboList->ListIndex(), 1);
        QCOMPARE(form->cboTyped->Text(), QString());
        QCOMPARE(form->lblPlain->text(), QStringLiteral("Club:"));
        QCOMPARE(form->lblBox->text(), QString());
        // A cleared date picker shows today's date, not an empty value.
        QCOMPARE(form->dtpDate->date(), QDate::currentDate());
        QVERIFY(!form->chkFlag->isChecked());
        QVERIFY(form->chkShowAll->isChecked());
        QCOMPARE(form->lstItems->count(), 0);
    }

    void textBoxesSelectTheirTextOnFocus() {
        form->txtName->setText(QStringLiteral("Flyball"));
        form->txtName->setCursorPosition(3);
        // Moving the focus away first makes the following setFocus a real focus-in, which is what
        // selects the text.
        form->cmdAdd->setFocus();
        form->txtName->setFocus(Qt::MouseFocusReason);
        QCOMPARE(form->txtName->selectedText(), QStringLiteral("Flyball"));
        QCOMPARE(form->txtName->selectionStart(), 0);
        // An empty box: nothing selected, the cursor at the start.
        form->txtName->clear();
        // SelectMe on an empty box leaves nothing selected and the cursor at 0.
        mdlProgCode::SelectMe(form->txtName);
        QCOMPARE(form->txtName->selectedText(), QString());
        QCOMPARE(form->txtName->cursorPosition(), 0);
    }

    void enterClicksTheDefaultButton() {
        QSignalSpy add(form->cmdAdd, &QPushButton::clicked);
        QSignalSpy search(form->cmdSearch, &QPushButton::clicked);
        form->setDefaultButton(form->cmdSearch);
        form->txtName->setFocus();
        QTest::keyClick(form->txtName, Qt::Key_Return);
        QCOMPARE(search.count(), 1);
        form->setDefaultButton(form->cmdAdd);
        // Enter on the keypad acts like Return, and works from a masked box as well as a plain
        // one.
        QTest::keyClick(form->mskPhone, Qt::Key_Enter);
        QCOMPARE(add.count(), 1);
        // A button with the focus takes Enter itself.
        form->cmdSearch->setFocus();
        QTest::keyClick(form->cmdSearch, Qt::Key_Return);
        QCOMPARE(search.count(), 2);
        QCOMPARE(add.count(), 1);
        // No default button, or a disabled one: Enter does nothing.
        form->cmdAdd->setEnabled(false);
        QTest::keyClick(form->txtName, Qt::Key_Return);
        QCOMPARE(add.count(), 1);
    }

    // Bars and the corner button appear only when the frame is larger than the window; the 6000 by
    // 4000 sample fits.
    void scrollBarsFollowTheFrame() {
        // A frame that fits: no bars, no corner button.
        QVERIFY(!form->HScroll1->isVisible());
        QVERIFY(!form->VScroll1->isVisible());
        QVERIFY(!form->cmdZero->isVisible());

        SampleForm* big = openSample(30000, 20000);
        QVERIFY(big->HScroll1->isVisible());
        QVERIFY(big->VScroll1->isVisible());
        QVERIFY(big->cmdZero->isVisible());
        QCOMPARE(big->HScroll1->value(), 0);
        QCOMPARE(big->VScroll1->value(), 0);
        // The steps come from the bar's maximum: with a maximum of 1600 twips, one line is 101 and
        // one page is 401.
        QCOMPARE(big->VScroll1->singleStep(), big->VScroll1->maximum() / 16 + 1);
        QCOMPARE(big->VScroll1->pageStep(), big->VScroll1->maximum() / 4 + 1);
        // The bars move the picture box; the corner button brings it back.
        big->VScroll1->setValue(1500);
        big->HScroll1->setValue(300);
        // The bars count twips, so 300 and 1500 twips become 20 and 100 pixels, and the picture
        // box moves by the negative of each.
        QCOMPARE(big->Picture1->pos(), QPoint(-20, -100));
        QTest::mouseClick(big->cmdZero, Qt::LeftButton);
        QCOMPARE(big->Picture1->pos(), QPoint(0, 0));
        // Each resize scrolls back to the origin.
        big->VScroll1->setValue(1500);
        // Resize events arrive asynchronously, so QTRY_COMPARE polls until the bar has gone back
        // to 0.
        main->resize(main->width() - 40, main->height() - 30);
        QTRY_COMPARE(big->VScroll1->value(), 0);
        QCOMPARE(big->Picture1->pos(), QPoint(0, 0));
    }

    // The focus goes where the eye can follow: each control Tab reaches in a window smaller than
    // its frame is scrolled wholly into view (its top-left corner where it is larger than the
    // view), through the bars, which tell where the content stands; Shift+Tab likewise.
    void tabbedControlScrollsIntoView() {
        // Leaves the maximized state and uses a 330 by 300 window so a 9000 by 6000 frame needs
        // both bars.
        main->showNormal();
        main->resize(330, 300);
        SampleForm* big = openSample(9000, 6000);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_VERIFY(big->HScroll1->isVisible() && big->VScroll1->isVisible());
        big->txtName->setFocus();
        // Counts distinct focused controls. The ten expected are every sample control except the
        // two labels, which take no focus.
        QSet<QString> seen;
        bool scrolledBack = false;
        for (Qt::KeyboardModifiers way :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
            for (int press = 0; press < 15; ++press) {
                const QPoint before = big->Picture1->pos();
                // Tab goes to whatever has the focus, so the loop follows the real focus chain in
                // both directions.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, way);
                QWidget* control = QApplication::focusWidget();
                // Focus can land on an inner part of a control, such as a combo's line edit, so
                // the loop climbs up to the control the form placed.
                while (control && mdlProgCode::insideCompositeControl(control, big))
                    control = control->parentWidget();
                QVERIFY(control);
                // The bars and the corner button also take focus but sit outside Picture1; they
                // are not checked.
                if (!big->Picture1->isAncestorOf(control))
                    continue;
                seen << control->objectName();
                // The visible area is the form minus the strips the vertical and horizontal bars
                // cover.
                QRect area = big->rect();
                area.setRight(big->VScroll1->geometry().left() - 1);
                area.setBottom(big->HScroll1->geometry().top() - 1);
                const QRect at(control->mapTo(big, QPoint(0, 0)), control->size());
                const bool fits = at.width() <= area.width() && at.height() <= area.height();
                // A control that fits must be wholly visible; a larger one needs only its top-left
                // corner in view.
                QVERIFY2(fits ? area.contains(at) : area.contains(at.topLeft()),
                         qPrintable(control->objectName()));
                // Each step must scroll through the bars: the picture's offset equals the bar
                // values turned into pixels.
                QCOMPARE(big->Picture1->pos(), QPoint(-twips::toPixels(big->HScroll1->value()),
                                                      -twips::toPixels(big->VScroll1->value())));
                // Shift+Tab, or wrapping round to the first control, must move the content back at
                // least once.
                scrolledBack =
                    scrolledBack || big->Picture1->x() > before.x() || big->Picture1->y() > before.y();
            }
        // Every control was reached, and the content went back as well as on.
        QCOMPARE(seen.size(), 10);
        QVERIFY(scrolledBack);
    }

    // A hooked form's bars take the wheel even over a child that could scroll itself.
    void wheelScrollsTheHookedFormOnly() {
        SampleForm* big = openSample(30000, 20000);
        QScrollBar* own = big->lstItems->verticalScrollBar();
        const int step = big->VScroll1->singleStep();
        // Over a list inside the form: the form scrolls one step, the list does not.
        wheel(big->lstItems->viewport(), -120);
        QCOMPARE(big->VScroll1->value(), step);
        QCOMPARE(own->value(), 0);
        wheel(big->lstItems->viewport(), 120);
        QCOMPARE(big->VScroll1->value(), 0);
        wheel(big->Frame, 120);
        // At the minimum, a further turn upwards leaves the value at 0.
        QCOMPARE(big->VScroll1->value(), 0); // stays at Min
        // Small steps add up to one notch; sideways scrolling moves nothing.
        wheel(big->Frame, -40);
        wheel(big->Frame, -40);
        QCOMPARE(big->VScroll1->value(), 0);
        wheel(big->Frame, -40);
        QCOMPARE(big->VScroll1->value(), step);
        wheel(big->Frame, -120, true);
        QCOMPARE(big->VScroll1->value(), step);
        // While a modal pick list holds the hook, the form does not scroll; afterwards it does.
        mdlMouseWheel::WheelUnHook();
        wheel(big->Frame, -120);
        QCOMPARE(big->VScroll1->value(), step);
        mdlMouseWheel::WheelHook(big);
        wheel(big->Frame, -120);
        QCOMPARE(big->VScroll1->value(), 2 * step);
        // At Max it stays.
        big->VScroll1->setValue(big->VScroll1->maximum());
        wheel(big->Frame, -120);
        QCOMPARE(big->VScroll1->value(), big->VScroll1->maximum());
    }

    void wheelOverAFormWithoutBarsMovesNothing() {
        QVERIFY(!form->VScroll1->isVisible());
        QScrollBar* own = form->lstItems->verticalScrollBar();
        wheel(form->lstItems->viewport(), -120);
        QCOMPARE(form->VScroll1->value(), 0);
        QCOMPARE(own->value(), 0);
    }

    // A positive delta moves TopRow up one (4 to 3). At row 9 of 10 a negative delta leaves TopRow
    // at 9, and a zero delta changes nothing.
    void wheelScrollsAGridOneRow() {
        FlexGrid grid;
        grid.grid().setRows(10);
        grid.grid().setTopRow(4);
        mdlMouseWheel::WheelScrollGrid(120, &grid);
        QCOMPARE(grid.grid().TopRow(), 3);
        grid.grid().setTopRow(9);
        mdlMouseWheel::WheelScrollGrid(-120, &grid);
        QCOMPARE(grid.grid().TopRow(), 9);
        mdlMouseWheel::WheelScrollGrid(0, &grid);
        QCOMPARE(grid.grid().TopRow(), 9);
    }

    // Busy pointers cover the form, its frame and its buttons, but text boxes keep their I-beam.
    void busyPointers() {
        mdlProgCode::SetMousePointers(form, mdlProgCode::PointerBusy, mdlProgCode::PointerBusy);
        QCOMPARE(form->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(form->Frame->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(form->cmdAdd->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(form->txtName->cursor().shape(), Qt::IBeamCursor);
        // The default pointer clears the form's own cursor; the custom one gives buttons the
        // pointing hand.
        mdlProgCode::SetMousePointers(form, mdlProgCode::PointerDefault, mdlProgCode::PointerCustom);
        QVERIFY(!form->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(form->cmdAdd->cursor().shape(), Qt::PointingHandCursor);
    }

    // The busy guard holds the window's input while it stands and gives it back however the work
    // ends: released, left, or unwound by a failure before the handler reports it; nested guards
    // give it back with the outermost.
    void busyGuardGivesInputBack() {
        // Types a key, checks whether it arrived, and puts the old text back so each probe leaves
        // the box as it found it.
        const auto takesKeys = [&] {
            const QString before = form->txtName->text();
            QTest::keyClicks(form->txtName, QStringLiteral("k"));
            const bool taken = form->txtName->text() == before + QStringLiteral("k");
            form->txtName->setText(before);
            return taken;
        };
        QVERIFY(takesKeys());
        {
            mdlProgCode::BusyPointer outer(form);
            QVERIFY(!takesKeys());
            {
                mdlProgCode::BusyPointer inner(form);
                // Releasing the inner guard does not give input back while the outer guard stands;
                // the wait cursor stays too.
                inner.release();
                QVERIFY(!takesKeys());
                QCOMPARE(form->cmdAdd->cursor().shape(), Qt::WaitCursor);
            }
            QVERIFY(!takesKeys());
        }
        QVERIFY(takesKeys());
        QVERIFY(!form->testAttribute(Qt::WA_SetCursor));
        bool tookKeysWhenCaught = false;
        // The guard's destructor runs while the exception unwinds, so input is back before the
        // catch block runs.
        try {
            mdlProgCode::BusyPointer busy(form);
            throw AppError(ErrNo::FileIo, QStringLiteral("Path/File access error"));
        } catch (const AppError&) {
            tookKeysWhenCaught = takesKeys();
        }
        QVERIFY(tookKeysWhenCaught);
        // Once the guard is gone, the buttons get their pointing hand back, not the default arrow.
        QCOMPARE(form->cmdAdd->cursor().shape(), Qt::PointingHandCursor);
    }

    // A master held locked by another program: a handler that saves says nothing was saved, one
    // that only reads does not; either way the window takes input again after the box.
    void lockedMasterToldByWhatTheHandlerDoes_data() {
        // The reporter kind goes through an int column and is cast back to the enum in the test.
        QTest::addColumn<int>("reporter");
        QTest::addColumn<QString>("text");
        QTest::newRow("a save") << int(handlers::Reporter::Critical) << QString(msg::DatabaseLocked);
        QTest::newRow("a read") << int(handlers::Reporter::CriticalRead) << QString(msg::DatabaseLockedRead);
    }
    void lockedMasterToldByWhatTheHandlerDoes() {
        QFETCH(int, reporter);
        QFETCH(QString, text);
        // Checks that the save text states nothing was saved; the read text is expected to differ.
        QVERIFY(QString(msg::DatabaseLocked).contains(QStringLiteral("so nothing was saved")));
        script->answer(Answer::Ok);
        // The handler throws while a busy guard stands. runHandler shows the one box its reporter
        // kind selects, and the guard is gone by then.
        handlers::runHandler(form, "cmdAdd_Click", handlers::Reporter(reporter), [&] {
            mdlProgCode::BusyPointer busy(form);
            throw AppError(5, QStringLiteral("database is locked"));
        });
        QCOMPARE(script->messages(), QStringList{text});
        QCOMPARE(script->shown()[0].icon, Icon::Warning);
        // The keystroke reaching the box shows input was handed back after the box closed.
        QTest::keyClicks(form->txtName, QStringLiteral("k"));
        QCOMPARE(form->txtName->text(), QStringLiteral("k"));
        form->txtName->clear();
    }

    // --- Printing -------------------------------------------------------------------------------

    void printWithoutAWindowShowsTheMessageOnly() {
        // With every subwindow closed and its deletion flushed, no active form is left to print.
        main->workspace()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        script->answer(Answer::Ok);
        main->mnuFilePrint_Click();
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->messages(), QStringList{QString::fromLatin1(msg::NoActiveFormToPrint)});
        QCOMPARE(script->shown()[0].icon, Icon::Critical);
        QCOMPARE(script->shown()[0].caption, QStringLiteral("Heatsmith"));
    }

    void printCancelledChangesNothing() {
        // The window's pixels are taken before printing so the test can show a cancelled print
        // changed nothing.
        const QImage before = form->subWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        script->answerPrint(false);
        main->mnuFilePrint_Click();
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->messages().isEmpty());
        QVERIFY(form->cmdAdd->isVisible());
        QCOMPARE(form->subWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
        // Cancelling the print dialog is recorded as CancelError on the shared dialog object.
        QVERIFY(mdlProgCode::dlg1().CancelError);
    }

    void printToPdfPutsTheFormBack() {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("form.pdf"));
        form->lblPlain->setText(QStringLiteral("WWWWWW"));
        QPalette own = form->lblPlain->palette();
        own.setColor(QPalette::WindowText, Qt::red);
        form->lblPlain->setPalette(own);
        // The corner button is hidden before printing, so the check afterwards shows printing does
        // not show it.
        QVERIFY(!form->cmdZero->isVisible());
        script->answerPrint(true, pdf);
        main->tbrMain_ButtonClick(main->findChild<QAction*>(QStringLiteral("tbrMain_1")));
        QVERIFY(script->messages().isEmpty());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 1000);
        // The printed image, read back out of the PDF: black on white, no buttons.
        QProcess extract;
        // pdfimages extracts the embedded image, which the script writes as img-000.png, so the
        // printed pixels can be compared with the form.
        extract.start(QStringLiteral("pdfimages"),
                      {QStringLiteral("-png"), pdf, out.filePath(QStringLiteral("img"))});
        QVERIFY(extract.waitForFinished(30000));
        QCOMPARE(extract.exitCode(), 0);
        const QImage printed(out.filePath(QStringLiteral("img-000.png")));
        // The printed image has exactly the form's pixel size, so widget rectangles can be mapped
        // into it directly.
        QCOMPARE(printed.size(), form->size());
        // Collects the distinct colours inside a control's rectangle, skipping its one-pixel edge.
        const auto colours = [&](QWidget* control) {
            QSet<QRgb> seen;
            const QRect r(control->mapTo(form, QPoint(0, 0)), control->size());
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                for (int x = r.left() + 1; x < r.right(); ++x)
                    seen.insert(printed.pixel(x, y) & 0xFFFFFF);
            return seen;
        };
        // Where the button stood: only the frame's plain white (the style may tint it a shade).
        const QSet<QRgb> button = colours(form->cmdAdd);
        // Exactly one colour where the button stood shows buttons are left out of the print; the
        // red and blue check allows a light, neutral tint.
        QCOMPARE(button.size(), 1);
        QVERIFY(qRed(*button.begin()) >= 0xF0 && qRed(*button.begin()) == qBlue(*button.begin()));
        const QSet<QRgb> label = colours(form->lblPlain);
        // The label prints black on white. Anti-aliased edges may add greys but no colour, so the
        // red set at the start is gone.
        QVERIFY(label.contains(0xFFFFFF));
        QVERIFY(label.contains(0x000000));
        for (QRgb c : label)
            QVERIFY2(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c), "only greys in black-on-white text");
        // Buttons back, the hidden corner button still hidden, the label in the normal colours.
        QVERIFY(form->cmdAdd->isVisible());
        QVERIFY(form->cmdSearch->isVisible());
        QVERIFY(!form->cmdZero->isVisible());
        // After printing every palette is back to the application's: the label's background is
        // compared with the Button colour.
        const QPalette normal = QApplication::palette();
        QCOMPARE(form->lblPlain->palette().color(QPalette::WindowText), normal.color(QPalette::WindowText));
        QCOMPARE(form->lblPlain->palette().color(QPalette::Window), normal.color(QPalette::Button));
        QCOMPARE(form->txtName->palette().color(QPalette::Base), normal.color(QPalette::Base));
    }

    void printFailureIsReportedAndTheFormPutBack() {
        // Writing to a folder that does not exist makes the print fail. The reply No answers the
        // minor-error question that reports it.
        script->answerPrint(true, QStringLiteral("/no/such/folder/form.pdf")).answer(Answer::No);
        main->mnuFilePrint_Click();
        QCOMPARE(script->messages().size(), 1);
        QVERIFY(script->messages()[0].startsWith(QString::fromLatin1(msg::MinorQuestionHead)));
        QVERIFY(form->cmdAdd->isVisible());
        QVERIFY(form->cmdSearch->isVisible());
        QCOMPARE(form->txtName->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(DataShellTest)
#include "datashell_guitest.moc"
