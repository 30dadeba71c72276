#include "AppSession.h"
#include "BusyCpu.h"
#include "RealBoxes.h"
#include "ReportFixture.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "reports/frmReports.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

// A dialog opened by its Alt key and closed while Alt is still held, Alt released after: the
// keyboard is back on the control that had it, every time, and the same Alt key opens the dialog
// again. Each kind of dialog the layer shows, in a window with a menu bar as the main window has
// one, and the Reports window's Alt+X. Keys go through the X server (xdotool), as the keyboard
// gives them; runs under openbox (tests/with_openbox).
//
// This desktop keeps Alt+Escape for itself (and Qt takes Alt+Escape for no Escape at all), so a
// host holding Alt lifts it for the Escape and presses it again at once; the program may see that
// press only once the dialog has gone, and the test makes it so each time: the press is made at
// the keyboard right after the closing key, before the program has handled that key. Where the
// dialog is closed with Alt down throughout (Alt+F4, the desktop's own close), Alt is released
// after. An Alt released in the dialog and pressed again only after it has gone is Alt tapped
// alone, for the menus (oneAltTapAfterABoxReachesTheMenus).

namespace {

constexpr int Rounds = 6;

using fixtures::describe;
using fixtures::KeysHandled;
using fixtures::xdotool;

// What is up: the modal dialog of that class, shown, placed and active, so that the keys go to it.
template <typename T> std::function<bool()> shown() {
    return [] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible() && dialog->windowHandle() &&
               dialog->windowHandle()->isExposed() && dialog->isActiveWindow();
    };
}

// The keys a host presses in the dialogs as they show, one step a dialog, pressed from the
// dialogs' own event loop (a dialog's exec returns only once it is closed).
class DialogKeys : public QObject {
public:
    struct Step {
        std::function<bool()> up;
        QList<QStringList> keys; // each one xdotool command
    };

    explicit DialogKeys(QList<Step> steps) : steps_(std::move(steps)) {
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (steps_.isEmpty() || !steps_.first().up())
                return;
            for (const QStringList& keys : steps_.takeFirst().keys)
                if (!xdotool(keys))
                    faults_ << QStringLiteral("xdotool %1 failed").arg(keys.join(u' '));
        });
        poll_.start(30);
    }

    // Every step was taken and no dialog is left open.
    [[nodiscard]] bool finished() {
        const bool done =
            QTest::qWaitFor([&] { return steps_.isEmpty() && !QApplication::activeModalWidget(); }, 20000);
        poll_.stop();
        if (!done) {
            faults_ << QStringLiteral("%1 steps not taken; %2 left open")
                           .arg(steps_.size())
                           .arg(describe(QApplication::activeModalWidget()));
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        }
        return done && faults_.isEmpty();
    }
    const QStringList& faults() const { return faults_; }

private:
    QList<Step> steps_;
    QTimer poll_;
    QStringList faults_;
};

const QStringList AltDown{QStringLiteral("keydown"), QStringLiteral("alt")};
const QStringList AltUp{QStringLiteral("keyup"), QStringLiteral("alt")};
QStringList key(const QString& name) {
    return {QStringLiteral("key"), name};
}
// Keys one after another, as a host types them quickly.
QStringList keys(const QStringList& names) {
    return QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + names;
}

// A window as the main window is: a menu bar whose menus Alt and a letter open, a control with the
// focus, and buttons whose Alt keys show each kind of dialog through the dialog layer.
class StandIn : public QMainWindow {
public:
    StandIn() {
        setObjectName(QStringLiteral("standIn"));
        menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        menuBar()->addMenu(QStringLiteral("&Tools"))->addAction(QStringLiteral("&Backup Database"));
        auto* inside = new QWidget;
        auto* layout = new QVBoxLayout(inside);
        control = new QLineEdit;
        control->setObjectName(QStringLiteral("txtName"));
        layout->addWidget(control);
        add(layout, QStringLiteral("&Message"), [] { dialogs::msgBox(QStringLiteral("Saved.")); });
        add(layout, QStringLiteral("&Question"), [] {
            dialogs::msgBox(QStringLiteral("Replace it?"), dialogs::Buttons::YesNo, dialogs::Icon::Warning);
        });
        add(layout, QStringLiteral("Save &As"), [] {
            dialogs::current().saveFile(
                {QStringLiteral("Save As"), QStringLiteral("Excel Files (*.xlsx)|*.xlsx"),
                 QStringLiteral("book"), QDir::tempPath(), 1, QStringLiteral("xlsx")});
        });
        add(layout, QStringLiteral("&Dialog"), [this] {
            QDialog own(this);
            own.setObjectName(QStringLiteral("frmOwn"));
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &own);
            connect(buttons, &QDialogButtonBox::accepted, &own, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, &own, &QDialog::reject);
            (new QVBoxLayout(&own))->addWidget(buttons);
            dialogs::current().exec(own);
        });
        setCentralWidget(inside);
        resize(600, 400);
    }
    QLineEdit* control = nullptr;

private:
    void add(QVBoxLayout* layout, const QString& caption, std::function<void()> show) {
        auto* button = new QPushButton(caption);
        connect(button, &QPushButton::clicked, this, std::move(show));
        layout->addWidget(button);
    }
};

} // namespace

class AltHeldTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;
    std::unique_ptr<StandIn> standIn;
    QTemporaryDir files;

    // The control has the keyboard: the focus, in the window active in Qt and at the X server.
    static QString lost(QWidget* control) {
        const QWindow* window = control->window()->windowHandle();
        if (QApplication::focusWidget() == control && QApplication::activeWindow() == control->window() &&
            QGuiApplication::focusWindow() == window)
            return QString();
        return QStringLiteral("the focus is on %1, the active window %2, where %3 should have it")
            .arg(describe(QApplication::focusWidget()), describe(QApplication::activeWindow()),
                 describe(control));
    }
    [[nodiscard]] static bool focused(QWidget* control) {
        return QTest::qWaitFor([&] { return lost(control).isEmpty(); }, 10000);
    }

    // Opens the dialog by its Alt key with Alt held, answers it by steps, presses Alt again at once
    // after the last step's keys when lifted for the steps, releases Alt once the dialog has gone;
    // then opens it again the same way and closes it with the key again. Round after round, the
    // control keeps the keyboard.
    void roundsOf(QWidget* control, const QString& letter,
                  const std::function<QList<DialogKeys::Step>()>& steps, bool lifted,
                  const std::function<bool()>& up, const QString& again) {
        control->setFocus();
        QVERIFY2(focused(control), qPrintable(lost(control)));
        const auto windowHasTheKeys = [control] {
            return QTest::qWaitFor(
                [&] { return QGuiApplication::focusWindow() == control->window()->windowHandle(); }, 10000);
        };
        KeysHandled handled;
        for (int round = 1; round <= Rounds; ++round) {
            const QString when = QStringLiteral("round %1: ").arg(round);
            QList<DialogKeys::Step> answers = steps();
            if (lifted)
                answers.last().keys << AltDown;
            DialogKeys keys(answers);
            QVERIFY(xdotool(AltDown));
            QVERIFY(xdotool(key(letter)));
            QVERIFY2(keys.finished(), qPrintable(when + keys.faults().join(u'\n')));
            QVERIFY2(windowHasTheKeys(), qPrintable(when + lost(control)));
            QVERIFY(xdotool(AltUp));
            QVERIFY(handled.wait());
            QVERIFY2(lost(control).isEmpty(), qPrintable(when + lost(control)));

            DialogKeys reopened({{up, {key(again)}}});
            QVERIFY(xdotool(key(QStringLiteral("alt+") + letter)));
            QVERIFY2(reopened.finished(), qPrintable(when + QStringLiteral("Alt+%1 again: ").arg(letter) +
                                                     reopened.faults().join(u'\n')));
            QVERIFY(handled.wait());
            QVERIFY2(focused(control),
                     qPrintable(when + QStringLiteral("after Alt+%1 again: ").arg(letter) + lost(control)));
        }
    }

private slots:
    void init() {
        openSession();
        QVERIFY(files.isValid());
    }

    void cleanup() {
        standIn.reset();
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // Every kind of dialog the layer shows.
    void everyDialogGivesTheKeyboardBack_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("closing"); // the key that closes it
        QTest::addColumn<bool>("lifted");     // Alt lifted for that key (else held throughout)
        QTest::newRow("message box, Escape") << "m"
                                             << "Escape" << true;
        QTest::newRow("message box, Enter") << "m"
                                            << "Return" << true;
        QTest::newRow("question, No") << "q"
                                      << "n" << true;
        QTest::newRow("question, Alt+N") << "q"
                                         << "n" << false;
        QTest::newRow("save dialog, Escape") << "a"
                                             << "Escape" << true;
        QTest::newRow("save dialog, Alt+F4") << "a"
                                             << "F4" << false;
        QTest::newRow("own dialog, Escape") << "d"
                                            << "Escape" << true;
        QTest::newRow("own dialog, Enter") << "d"
                                           << "Return" << true;
        QTest::newRow("own dialog, Alt+F4") << "d"
                                            << "F4" << false;
    }
    void everyDialogGivesTheKeyboardBack() {
        QFETCH(QString, letter);
        QFETCH(QString, closing);
        QFETCH(bool, lifted);
        RealBoxes real;
        standIn = std::make_unique<StandIn>();
        standIn->show();
        standIn->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(standIn.get()));
        std::function<bool()> up;
        if (letter == u"a")
            up = shown<QFileDialog>();
        else if (letter == u"d")
            up = shown<QDialog>();
        else
            up = shown<QMessageBox>();
        QList<QStringList> keys;
        if (lifted)
            keys << AltUp;
        keys << key(closing);
        // A question answers no Escape: opened again, it is answered No.
        roundsOf(
            standIn->control, letter,
            [&] {
                return QList<DialogKeys::Step>{{up, keys}};
            },
            lifted, up, letter == u"q" ? QStringLiteral("n") : QStringLiteral("Escape"));
    }

    // The Reports window's Alt+X, the schedule's Save As: closed with Escape, or with Yes to the
    // question about replacing the file typed.
    void reportsExportGivesTheKeyboardBack_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Escape") << false;
        QTest::newRow("Yes to replacing") << true;
    }
    void reportsExportGivesTheKeyboardBack() {
        QFETCH(bool, replace);
        reportfixture::write(mdlProgCode::MasterConn);
        QVERIFY(showMainWindow(main, true));
        main->findChild<QAction*>(QStringLiteral("cmdFCReports"))->trigger();
        auto* form = qobject_cast<frmReports*>(main->ActiveForm());
        QVERIFY(form);
        QVERIFY(chooseListItem(form->cboEventNum, reportfixture::Day2));
        RealBoxes real;
        const QString book = files.filePath(QStringLiteral("schedule.xlsx"));
        const auto steps = [&] {
            QList<DialogKeys::Step> s;
            if (!replace)
                return s << DialogKeys::Step{shown<QFileDialog>(), {AltUp, key(QStringLiteral("Escape"))}};
            QFile old(book);
            static_cast<void>(old.open(QIODevice::WriteOnly));
            return s << DialogKeys::Step{shown<QFileDialog>(),
                                         {AltUp,
                                          {QStringLiteral("type"), QStringLiteral("--delay"),
                                           QStringLiteral("20"), book},
                                          key(QStringLiteral("Return"))}}
                     << DialogKeys::Step{shown<QMessageBox>(), {key(QStringLiteral("y"))}};
        };
        roundsOf(form->cboEventNum, QStringLiteral("x"), steps, true, shown<QFileDialog>(),
                 QStringLiteral("Escape"));
        if (replace)
            QVERIFY(QFileInfo(book).size() > 0);
    }

    // Right after the menus opened the Reports window (Alt+F, C, R, R, Return), an event chosen
    // by Down and at once the export's Alt+X, its Save As closed with Escape: the keyboard is back
    // on the event list, never on the menu bar, and Alt+X opens the Save As again. Round after
    // round, and on a slow machine too (the program on one busy CPU). Where Alt comes again at
    // once after the chord, the menu bar takes the keyboard, its File item shown, before the Save
    // As opens: the keyboard goes back to the event list all the same.
    void quickAltAfterTheMenusGivesTheKeyboardBack_data() {
        QTest::addColumn<QStringList>("chord"); // pressed at once, after Down
        QTest::addColumn<bool>("busy");
        const QStringList quick{QStringLiteral("alt+x")};
        const QStringList altAgain{QStringLiteral("alt+x"), QStringLiteral("alt")};
        QTest::newRow("Alt+X") << quick << false;
        QTest::newRow("Alt+X, one busy CPU") << quick << true;
        QTest::newRow("Alt+X and Alt again") << altAgain << false;
        QTest::newRow("Alt+X and Alt again, one busy CPU") << altAgain << true;
    }
    void quickAltAfterTheMenusGivesTheKeyboardBack() {
        QFETCH(QStringList, chord);
        QFETCH(bool, busy);
        constexpr int QuickRounds = 20;
        reportfixture::write(mdlProgCode::MasterConn);
        QVERIFY(showMainWindow(main, true));
        RealBoxes real;
        std::unique_ptr<fixtures::OneBusyCpu> slow;
        if (busy) {
            slow = std::make_unique<fixtures::OneBusyCpu>();
            QVERIFY2(slow->pinned(), "the program could not be held to one CPU");
        }
        const auto saveAsClosed = [] {
            return DialogKeys({{shown<QFileDialog>(), {key(QStringLiteral("Escape"))}}});
        };
        KeysHandled handled;
        for (int round = 1; round <= QuickRounds; ++round) {
            const QString when = QStringLiteral("round %1: ").arg(round);
            QVERIFY(xdotool(keys({QStringLiteral("alt+f"), QStringLiteral("c"), QStringLiteral("r"),
                                  QStringLiteral("r"), QStringLiteral("Return")})));
            frmReports* form = nullptr;
            const bool opened = QTest::qWaitFor(
                [&] {
                    form = qobject_cast<frmReports*>(main->ActiveForm());
                    return form && QApplication::focusWidget() == form->cboEventNum;
                },
                10000);
            QVERIFY2(opened, qPrintable(when + QStringLiteral("the Reports window has not the keyboard: ") +
                                        describe(QApplication::focusWidget())));
            DialogKeys saveAs = saveAsClosed();
            QVERIFY(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("Down")} + chord));
            QVERIFY2(saveAs.finished(), qPrintable(when + saveAs.faults().join(u'\n')));
            QVERIFY(handled.wait());
            QVERIFY2(focused(form->cboEventNum), qPrintable(when + lost(form->cboEventNum)));
            if (const QAction* item = main->menuBar()->activeAction())
                QFAIL(qPrintable(when + QStringLiteral("the menu bar shows ") + item->text()));

            DialogKeys again = saveAsClosed();
            QVERIFY(xdotool(key(QStringLiteral("alt+x"))));
            QVERIFY2(again.finished(),
                     qPrintable(when + QStringLiteral("Alt+X again: ") + again.faults().join(u'\n')));
            QVERIFY(handled.wait());
            QVERIFY2(focused(form->cboEventNum),
                     qPrintable(when + QStringLiteral("after Alt+X again: ") + lost(form->cboEventNum)));
            // File > Close, so that the menus open the window anew next round.
            QVERIFY(xdotool(keys({QStringLiteral("alt+f"), QStringLiteral("s")})));
            QVERIFY2(QTest::qWaitFor([&] { return !main->ActiveForm(); }, 10000),
                     qPrintable(when + QStringLiteral("File > Close left ") + describe(main->ActiveForm())));
        }
    }

    // A box opened from the menus with Alt held (File > Print with no window open: Alt+F, P),
    // Alt released in it and the box closed with Enter: Alt's chord ended in the box, so one Alt
    // tapped alone after it reaches the menu bar, its first menu shown, every time.
    void oneAltTapAfterABoxReachesTheMenus() {
        QVERIFY(showMainWindow(main, true));
        QMenuBar* bar = main->menuBar();
        for (int round = 1; round <= Rounds; ++round) {
            const QString when = QStringLiteral("round %1: ").arg(round);
            DialogKeys box({{[] {
                                 auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                 return shown<QMessageBox>()() && b->text() == msg::NoActiveFormToPrint;
                             },
                             {AltUp, key(QStringLiteral("Return"))}}});
            RealBoxes real;
            QVERIFY(xdotool(AltDown));
            QVERIFY(xdotool(keys({QStringLiteral("f"), QStringLiteral("p")})));
            QVERIFY2(box.finished(), qPrintable(when + box.faults().join(u'\n')));
            // No other key in between: a key pressed after the box would end Alt's chord anyway.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return QGuiApplication::focusWindow() == main->windowHandle() && !bar->activeAction();
                },
                10000));
            QVERIFY(xdotool(key(QStringLiteral("alt"))));
            QVERIFY2(QTest::qWaitFor(
                         [&] { return QApplication::focusWidget() == bar && bar->activeAction(); }, 5000),
                     qPrintable(when + QStringLiteral("one Alt tap left the keyboard on ") +
                                describe(QApplication::focusWidget())));
            QCOMPARE(bar->activeAction(), main->findChild<QMenu*>(QStringLiteral("mnuFile"))->menuAction());
            QVERIFY(xdotool(key(QStringLiteral("Escape"))));
            QVERIFY(QTest::qWaitFor([&] { return !bar->activeAction(); }, 5000));
        }
    }
};

QTEST_MAIN(AltHeldTest)
#include "altheld_wmtest.moc"
