/*
 * Runs a full time-sheet creation from Create Time Sheets while other child windows are open. It
 * then checks that the run ends with the main window maximised, the form as the active child, the
 * focus inside the form and its frame where it stood before. Each test opens a session, writes the
 * test events into the master database and shows a maximised main window. The run saves into a
 * temporary folder, and each run mode is covered by one data row.
 */
#include "AppSession.h"
#include "TimeSheetEvent.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmCreateSheets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

using dialogs::Answer;
namespace msg = timesheets::msg;
using mdlProgCode::MasterConn;
using timesheetevent::Day1;

// The end of a time-sheet run with other child windows open: the main window shows again
// maximised with Create Time Sheets the active child, centred as before, and a control of it
// has the keyboard's focus, and so it stays.
class SheetRunEndTest : public QObject, FormSession {
    Q_OBJECT
    mdimain* main = nullptr;
    // The temporary folder the run saves into. It is reset in cleanup before the session closes.
    std::unique_ptr<QTemporaryDir> out;

    // Triggers a main-window action by object name, then looks up the opened form by name. It
    // returns null when the action does not exist.
    DataForm* openFromMenu(const char* action, const char* form) {
        auto* item = main->findChild<QAction*>(QString::fromLatin1(action));
        if (!item)
            return nullptr;
        item->trigger();
        return forms::find(QString::fromLatin1(form));
    }

    // Why the state the run must end in does not hold; empty when it does.
    QString wrongEnd(frmCreateSheets* form, QPoint framePlace) const {
        // The conditions are checked in this order, so the message names the first one that fails.
        if (!main->isVisible() || !main->isMaximized())
            return u"the main window is not shown maximised"_s;
        if (main->ActiveForm() != form)
            return u"the active child is "_s +
                   (main->ActiveForm() ? main->ActiveForm()->Caption() : u"none"_s);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !form->isAncestorOf(focus))
            return u"the focus is on "_s + (focus ? focus->objectName() : u"nothing"_s);
        if (form->Frame->pos() != framePlace)
            return u"the frame stands at %1, %2, not centred"_s.arg(form->Frame->x()).arg(form->Frame->y());
        return {};
    }

private slots:
    // SepBooks is set to 0 for Day1. SavePath in record 3 is pointed at the temporary folder, so
    // auto-save writes there and not into a real folder.
    void init() {
        openSession();
        out = std::make_unique<QTemporaryDir>();
        timesheetevent::write(MasterConn);
        MasterConn.execute(u"UPDATE Tournys SET SepBooks = 0 WHERE eventnum = ?"_s, {Day1});
        MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {out->path()});
        main = new mdimain();
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(main));
    }

    void cleanup() {
        deleteMainWindow(main);
        out.reset();
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void theRunEndsInTheWindowItStartedFrom_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("official") << u"optSheetTypeO"_s;
        QTest::newRow("enhanced") << u"optSheetTypeE"_s;
        QTest::newRow("both") << u"optBoth"_s;
    }

    void theRunEndsInTheWindowItStartedFrom() {
        QFETCH(QString, type);
        // Create Time Sheets opened first, two other windows after it, then back to it through
        // the Window menu.
        auto* form = qobject_cast<frmCreateSheets*>(openFromMenu("mnuFCSheets", "frmCreateSheets"));
        QVERIFY(form);
        QVERIFY(openFromMenu("mnuFOClub", "frmClubs"));
        QVERIFY(openFromMenu("mnuFileUpdateTS", "frmUpdateTS"));
        // Brings Create Time Sheets back to the front through the Window menu by its caption,
        // after the other two windows were opened over it.
        for (int i = 1; i <= 12; ++i)
            if (main->mnuwinapp(i)->isVisible() && main->mnuwinapp(i)->text() == form->Caption())
                main->mnuwinapp(i)->trigger();
        QTRY_COMPARE(main->ActiveForm(), form);
        // Taken after the form is active again, so the run must restore this exact place.
        const QPoint framePlace = form->Frame->pos();
        QVERIFY(chooseListItem(form->cboEventNum, Day1));
        form->findChild<QRadioButton*>(type)->click();
        form->chkAutoSave->click();
        // Two OK answers, one for the creation notice and one for the success message, as
        // checkBoxes below confirms.
        script->answer(Answer::Ok).answer(Answer::Ok);
        QTest::mouseClick(form->cmdCreateSheets, Qt::LeftButton);
        QVERIFY(checkBoxes({QString(msg::CreateNotice), QString(msg::RunSucceeded)}));

        // Waits until the end state holds. The loop after it then checks that the state still
        // holds every 100 ms for about a second.
        QTRY_VERIFY2(wrongEnd(form, framePlace).isEmpty(), qPrintable(wrongEnd(form, framePlace)));
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(100);
            QVERIFY2(wrongEnd(form, framePlace).isEmpty(), qPrintable(wrongEnd(form, framePlace)));
        }
    }
};

QTEST_MAIN(SheetRunEndTest)
#include "sheetrunend_guitest.moc"
