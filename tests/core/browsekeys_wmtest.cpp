#include "AppSession.h"
#include "EventRows.h"
#include "RealBoxes.h"
#include "ReportFixture.h"
#include "ScreenReader.h"
#include "UpdateForm.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "official/frmBrowseFolders.h"
#include "official/frmUpdateTS.h"
#include "platform/report/ReportWindow.h"
#include "records/frmImport.h"
#include "reports/frmReports.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmCreateSheets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>

// A user without a mouse goes through a Browse button of each window: the dialog it opens is
// answered from the keyboard, and the window that opened it has the keyboard back at once, on
// the control that opened it, whatever the window manager and an accessibility client listening
// do meanwhile. Runs under openbox with an accessibility bus (tests/with_openbox,
// HS_ACCESSIBILITY=1).

namespace {

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

using fixtures::describe;
using fixtures::xdotool;

// Runs body on the dialog of type T once the window system shows it active, in a turn of the event
// loop of its own; what goes wrong goes to faults. Call just before the action that opens it: a
// wait between the two would run it too early.
template <typename T> void whenShown(std::function<void(T&)> body, QStringList& faults) {
    QTimer::singleShot(0, [body = std::move(body), &faults] {
        QPointer<T> dialog;
        const bool up = QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<T*>(top); d && d->isVisible())
                        dialog = d;
                return dialog && dialog->isVisible() && dialog->windowHandle() &&
                       dialog->windowHandle()->isExposed() && dialog->isActiveWindow();
            },
            20000);
        if (!up) {
            faults << QStringLiteral("no %1 came").arg(QString::fromLatin1(T::staticMetaObject.className()));
            return;
        }
        body(*dialog);
        if (!QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 20000)) {
            faults << QStringLiteral("the %1 never closed")
                          .arg(QString::fromLatin1(T::staticMetaObject.className()));
            dialog->reject();
        }
    });
}

// Presses key where the dialog has its focus.
void press(QWidget& dialog, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, key);
}

} // namespace

class BrowseKeysTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    QTemporaryDir files;
    std::unique_ptr<QWidget> ownWindow; // a window a row opens on its own

    // A window's Browse, ready for the keyboard: the button, the window or form around it (where
    // Tab must stay), the name to type in the file dialog, and what the chosen file must have done.
    struct Browse {
        QPointer<QWidget> control;
        QPointer<QWidget> scope;
        QString typed;
        std::function<QString()> fault; // empty when the choice did what it should
    };

    // The data window the main window's menu item opens.
    template <typename Form> Form* openForm(const char* menu) {
        main->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        return qobject_cast<Form*>(main->ActiveForm());
    }

    // An empty file of that name in the test's folder, so that the dialog's completion finds it.
    QString touch(const QString& name) {
        QFile file(files.filePath(name));
        static_cast<void>(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    Browse updateTimeSheets(int round) {
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), QStringLiteral("7001"), QDate::currentDate().addDays(10));
        master().execute(QStringLiteral(
            "INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES ('7001', 1, 0, 0)"));
        fixtures::addTeam(master(), QStringLiteral("7001"), QStringLiteral("Alpha"), 0, 20, 1);
        auto* form = openForm<frmUpdateTS>("mnuFileUpdateTS");
        if (!form || !fillUpdateForm(form, QStringLiteral("7001"), QStringLiteral("Regular 1"),
                                     files.filePath(QStringLiteral("book.xlsx"))))
            return {};
        const QString book = touch(QStringLiteral("sheets%1.xlsx").arg(round));
        return {form->cmdBrowse, form, QFileInfo(book).fileName(), [form, book] {
                    return form->txtFileName->text() == book ? QString() : form->txtFileName->text();
                }};
    }

    Browse importDialog(int round) {
        // The dialog opens in the program's folder, where the master is.
        const QString other = folder->file(QStringLiteral("other%1.hxd").arg(round));
        TestProgramFolder::makeDatabase(other);
        auto* dialog = new frmImport(main);
        ownWindow.reset(dialog);
        dialog->show();
        dialog->activateWindow();
        return {dialog->cmdBrowse, dialog, QFileInfo(other).fileName(), [dialog, other] {
                    return dialog->lblFileName->text() == other ? QString() : dialog->lblFileName->text();
                }};
    }

    // A save dialog's completion drops for a name that begins an existing one's.
    Browse previewExport(int round) {
        touch(QStringLiteral("racing%1-old.pdf").arg(round));
        report::DisplayList list;
        list.caption = QStringLiteral("Racing Schedule");
        list.pages.resize(2);
        report::ReportWindow* preview = report::ReportWindow::show(QStringLiteral("drKeysTest"), list, {});
        const QString saved = files.filePath(QStringLiteral("racing%1.pdf").arg(round));
        return {preview->cmdExport, preview, files.filePath(QStringLiteral("racing%1").arg(round)), [saved] {
                    return QFile::exists(saved) ? QString() : saved + QStringLiteral(" not written");
                }};
    }

    Browse scheduleExport(int round) {
        reportfixture::write(master());
        touch(QStringLiteral("sched%1-old.xlsx").arg(round));
        auto* form = openForm<frmReports>("cmdFCReports");
        if (!form || !chooseListItem(form->cboEventNum, reportfixture::Day2))
            return {};
        const QString saved = files.filePath(QStringLiteral("sched%1.xlsx").arg(round));
        return {form->cmdExportRS, form, files.filePath(QStringLiteral("sched%1").arg(round)), [saved] {
                    return QFile::exists(saved) ? QString() : saved + QStringLiteral(" not written");
                }};
    }

    Browse browse(const QString& window, int round) {
        if (window == u"Update Time Sheets")
            return updateTimeSheets(round);
        if (window == u"Import")
            return importDialog(round);
        if (window == u"Export to PDF")
            return previewExport(round);
        return scheduleExport(round);
    }

    // The control has the keyboard: it has the focus, in the active window.
    [[nodiscard]] static bool focused(QWidget* control) {
        return QTest::qWaitFor(
            [&] {
                return control->isActiveWindow() && QApplication::focusWidget() == control &&
                       QApplication::activeWindow() == control->window();
            },
            5000);
    }

    // What is amiss with the keyboard's place: empty when control has the focus in its active
    // window.
    static QString lost(QWidget* control) {
        if (QApplication::focusWidget() == control && QApplication::activeWindow() == control->window())
            return QString();
        return QStringLiteral("the focus is on %1, the active window %2, where %3 should have it")
            .arg(describe(QApplication::focusWidget()), describe(QApplication::activeWindow()),
                 describe(control));
    }

    // What is amiss with the keyboard's place at any moment of the next second and a half, while
    // the window system and the accessibility client have their say: empty when control keeps
    // the focus in its active window throughout.
    static QString lostWithin(QWidget* control) {
        QString fault;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                fault = lost(control);
                return !fault.isEmpty();
            },
            1500));
        return fault;
    }

private slots:
    void init() {
        openSession();
        QVERIFY(showMainWindow(main, true));
    }

    void cleanup() {
        ownWindow.reset();
        report::ReportWindow::closeAll();
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // The name typed in the file dialog until its completion list drops down, then Enter: the
    // dialog closes with the list still open. An accessibility client listening asks, as the
    // dialog goes, what has the focus now, and the window manager's activation of the window is
    // handled while the list is still there. The window must still get the keyboard back, on the
    // Browse button, and Tab go on from there inside the window. Each window several times over.
    void keyboardBackAfterATypedName_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("round");
        const struct {
            const char* window;
            int rounds;
        } windows[] = {
            {"Update Time Sheets", 8}, {"Import", 3}, {"Export to PDF", 3}, {"Export Racing Schedule", 3}};
        for (const auto& w : windows)
            for (int round = 1; round <= w.rounds; ++round)
                QTest::addRow("%s %d", w.window, round) << QString::fromLatin1(w.window) << round;
    }
    void keyboardBackAfterATypedName() {
        QFETCH(QString, window);
        QFETCH(int, round);
        ScreenReader reader;
        QVERIFY2(ScreenReader::listening(),
                 "no accessibility bus: run through with_openbox, HS_ACCESSIBILITY=1");
        const Browse b = browse(window, round);
        QVERIFY(b.control && b.scope);
        b.control->setFocus();
        QVERIFY2(focused(b.control), qPrintable(lost(b.control)));

        RealBoxes real;
        QStringList faults;
        whenShown<QFileDialog>(
            [&](QFileDialog& dialog) {
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->clear();
                if (!xdotool(
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), b.typed}))
                    faults << QStringLiteral("xdotool did not type");
                if (!QTest::qWaitFor(
                        [&] { return name->completer() && name->completer()->popup()->isVisible(); }, 5000))
                    faults << QStringLiteral("the name's completion list did not drop down");
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            },
            faults);
        QTest::keyClick(b.control, Qt::Key_Space);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(reader.questions() > 0);
        const QString fault = b.fault();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Once the window system has had its say too, and for as long as it goes on having it.
        static_cast<void>(focused(b.control));
        const QString gone = lostWithin(b.control);
        QVERIFY2(gone.isEmpty(), qPrintable(gone));
        // Tab, as the keyboard sends it, goes on to the next control of the same window.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
        static_cast<void>(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() && QApplication::focusWidget() != b.control; }, 3000));
        QWidget* next = QApplication::focusWidget();
        QVERIFY2(next && next != b.control && b.scope->isAncestorOf(next) && next->isActiveWindow(),
                 qPrintable(QStringLiteral("Tab went to %1").arg(describe(next))));
    }

    // Every dialog the program shows gives the keyboard back itself, at once: when the call that
    // showed it returns, before the window system says anything more, the control that had the
    // focus has it again and its window is active.
    void focusComesBackAtOnce_data() {
        QTest::addColumn<QString>("dialog");
        for (const char* dialog :
             {"open dialog cancelled", "Auto Save dialog", "New Folder name", "colour dialog"})
            QTest::newRow(dialog) << QString::fromLatin1(dialog);
    }
    void focusComesBackAtOnce() {
        QFETCH(QString, dialog);
        RealBoxes real;
        QStringList faults;
        QPointer<QWidget> control;
        std::function<void()> answer; // readies the answer to the dialog
        std::function<void()> open;
        if (dialog == u"open dialog cancelled") {
            const Browse b = updateTimeSheets(1);
            control = b.control;
            answer = [&] {
                whenShown<QFileDialog>([](QFileDialog& d) { press(d, Qt::Key_Escape); }, faults);
            };
            open = [&] { QTest::keyClick(control, Qt::Key_Space); };
        } else if (dialog == u"Auto Save dialog") {
            auto* form = openForm<frmCreateSheets>("mnuFCSheets");
            QVERIFY(form);
            if (!form->chkAutoSave->isChecked())
                form->chkAutoSave->click();
            control = form->cmdSettimgs;
            answer = [&] {
                whenShown<frmBrowseFolders>([](frmBrowseFolders& d) { press(d, Qt::Key_Escape); }, faults);
            };
            open = [&] { QTest::keyClick(control, Qt::Key_Space); };
        } else if (dialog == u"New Folder name") {
            auto* folders = new frmBrowseFolders(main);
            ownWindow.reset(folders);
            folders->show();
            folders->activateWindow();
            control = folders->cmdNewFold;
            answer = [&] {
                whenShown<QInputDialog>([](QInputDialog& d) { press(d, Qt::Key_Escape); }, faults);
            };
            open = [&] { QTest::keyClick(control, Qt::Key_Space); };
        } else {
            auto* colours = new frmColorSettings(main);
            ownWindow.reset(colours);
            colours->show();
            colours->activateWindow();
            control = colours->swatches[1][2];
            answer = [&] {
                whenShown<QColorDialog>([](QColorDialog& d) { press(d, Qt::Key_Return); }, faults);
            };
            open = [colours] { QTest::mouseDClick(colours->swatches[1][2], Qt::LeftButton); };
        }
        QVERIFY(control);
        control->setFocus();
        QVERIFY2(focused(control), qPrintable(lost(control)));
        answer();
        open();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(lost(control).isEmpty(), qPrintable(lost(control)));
        const QString gone = lostWithin(control);
        QVERIFY2(gone.isEmpty(), qPrintable(gone));
    }
};

QTEST_MAIN(BrowseKeysTest)
#include "browsekeys_wmtest.moc"
