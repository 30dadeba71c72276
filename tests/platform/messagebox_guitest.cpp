#include "OffscreenScreen.h"
#include "RealBoxes.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// The real message box on a laptop's screen (1366 x 768): whatever its text, the box and its
// buttons stay on the screen, details opened or not.
class MessageBoxTest : public QObject {
    Q_OBJECT

    struct Seen {
        QStringList faults; // where the box left the screen, and when
        QString text;       // the text the box showed
        QString details;
        bool shown = false;
    };

    // The box and every button inside the screen's free area, looked at again and again for a
    // moment; what is wrong goes to faults.
    static void holdsOnScreen(QMessageBox* box, const QString& when, Seen& seen) {
        const QRect screen = box->screen()->availableGeometry();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 600) {
            if (!screen.contains(box->frameGeometry()))
                seen.faults << QStringLiteral("%1: the box %2 is off the screen %3")
                                   .arg(when)
                                   .arg(QDebug::toString(box->frameGeometry()), QDebug::toString(screen));
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible() && !screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    seen.faults
                        << QStringLiteral("%1: the button \"%2\" is off the screen").arg(when, b->text());
            QTest::qWait(30);
        }
    }

    // Shows text in the real box, looks at it while it is up, opens its details if it has any,
    // and closes it with OK.
    static Seen show(const QString& text) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            const bool up = QTest::qWaitFor(
                [&] {
                    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    // Shown by the window system, not only by Qt: placed where it will stay.
                    return box && box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed();
                },
                5000);
            if (!up)
                return;
            seen.shown = true;
            seen.text = box->text();
            seen.details = box->detailedText();
            holdsOnScreen(box, QStringLiteral("shown"), seen);
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::ActionRole) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    holdsOnScreen(box, QStringLiteral("details opened"), seen);
                }
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        dialogs::QtDialogs real;
        real.message(text, dialogs::Buttons::Ok, dialogs::Icon::Information, QStringLiteral("Heatsmith"));
        return seen;
    }

private slots:
    void theScreenIsALaptops() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    }

    void everyBoxStaysOnTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        const QString path = QStringLiteral("/home/club/Documents/Time sheets/30000001 - Regular Division "
                                            "%1 - Enhanced (replaced 2026-06-12 09.15.00).xlsx");
        QStringList lines{QStringLiteral("Time sheets created successfully."), QString()};
        for (int d = 1; d <= 200; ++d)
            lines << path.arg(d);
        QTest::newRow("short") << QStringLiteral("Time sheets created successfully.") << false;
        QTest::newRow("ten lines") << lines.mid(0, 12).join(u'\n') << false;
        QTest::newRow("200 lines") << lines.join(u'\n') << true;
        QTest::newRow("one long paragraph") << lines.join(u' ') << true;
        QTest::newRow("one endless word") << QString(30000, u'x') << true;
    }
    void everyBoxStaysOnTheScreen() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        const Seen seen = show(text);
        QVERIFY(seen.shown);
        QVERIFY2(seen.faults.isEmpty(), qPrintable(seen.faults.join(u'\n')));
        if (!cut) {
            QCOMPARE(seen.text, text);
            QCOMPARE(seen.details, QString());
            return;
        }
        // The beginning of the text, a last line saying there is more, and the whole under the
        // details.
        QVERIFY(seen.text.endsWith(QStringLiteral("\n\u2026")));
        QVERIFY(text.startsWith(seen.text.chopped(2)));
        QVERIFY(seen.text.size() > 100);
        QCOMPARE(seen.details, text);
    }

    // Escape answers a box only where it can back out: Cancel where the box has one, OK where OK
    // is all it has. A question without Cancel stays open, on Escape and on its close button,
    // until one of its own buttons is pressed.
    void escapeAnswersOnlyABoxThatCanBackOut_data() {
        using dialogs::Answer;
        using dialogs::Buttons;
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("escape"); // what Escape answers; -1 when the box stays open
        QTest::addColumn<int>("key");    // the button pressed then
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(Buttons::Ok) << int(Answer::Ok) << 0 << int(Answer::Ok);
        QTest::newRow("OK, Cancel") << int(Buttons::OkCancel) << int(Answer::Cancel) << 0
                                    << int(Answer::Cancel);
        QTest::newRow("Yes, No, Cancel")
            << int(Buttons::YesNoCancel) << int(Answer::Cancel) << 0 << int(Answer::Cancel);
        QTest::newRow("Retry, Cancel")
            << int(Buttons::RetryCancel) << int(Answer::Cancel) << 0 << int(Answer::Cancel);
        QTest::newRow("Yes, No: then No")
            << int(Buttons::YesNo) << -1 << int(QMessageBox::No) << int(Answer::No);
        QTest::newRow("Yes, No: then Yes")
            << int(Buttons::YesNo) << -1 << int(QMessageBox::Yes) << int(Answer::Yes);
        QTest::newRow("Abort, Retry, Ignore")
            << int(Buttons::AbortRetryIgnore) << -1 << int(QMessageBox::Ignore) << int(Answer::Ignore);
    }
    void escapeAnswersOnlyABoxThatCanBackOut() {
        QFETCH(int, buttons);
        QFETCH(int, escape);
        QFETCH(int, key);
        QFETCH(int, answer);
        const QString text =
            QStringLiteral("Would you like to create a back of\nthe database before proceeding?");
        RealBoxes boxes;
        boxes
            .expect(text,
                    [&](QMessageBox& box, QStringList& faults) {
                        RealBoxes::press(box, Qt::Key_Escape);
                        QTest::qWait(100);
                        if (escape >= 0)
                            return;
                        if (!box.isVisible()) {
                            faults << QStringLiteral("Escape closed the box");
                            return;
                        }
                        box.close(); // as the window manager's close button does
                        QTest::qWait(100);
                        if (!box.isVisible()) {
                            faults << QStringLiteral("its close button closed the box");
                            return;
                        }
                        // Tab to the button answering so, then Space.
                        QAbstractButton* wanted = box.button(QMessageBox::StandardButton(key));
                        for (int i = 0; i < 5 && QApplication::focusWidget() != wanted; ++i)
                            RealBoxes::press(box, Qt::Key_Tab);
                        RealBoxes::press(box, Qt::Key_Space);
                    })
            .start();
        const dialogs::Answer given =
            dialogs::msgBox(text, dialogs::Buttons(buttons), dialogs::Icon::Question);
        QVERIFY2(boxes.faults().isEmpty(), qPrintable(boxes.faults().join(u'\n')));
        QVERIFY(boxes.finished());
        QCOMPARE(int(given), escape >= 0 ? escape : answer);
    }
};

int main(int argc, char** argv) {
    // A laptop's screen, unless the run names its own platform set-up.
    fixtures::useOffscreenScreen("screen1366x768.json");
    QApplication app(argc, argv);
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "messagebox_guitest.moc"
