#include "AppSession.h"
#include "XKeys.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "events/EventMessages.h"
#include "events/EventRules.h"
#include "events/frmTourny.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/WidgetMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

// A host on a small laptop (1024 x 600 at a scale of 1.25) enters a tournament from the keyboard
// alone: Tournament Information opened from the main menu (Alt+F, O, T), the fields typed with
// Tab between them, the date typed as its box shows it, the box left by Tab or Shift+Tab, and
// the event added with Alt+A. The date saved is the one typed, and the one the box shows. Keys
// go through the X server (xdotool), as the keyboard gives them; runs under openbox
// (tests/with_openbox) on such a screen.

using namespace Qt::Literals::StringLiterals;

namespace {

using fixtures::describe;
using fixtures::focusOn;
using fixtures::tabTo;
using fixtures::xdotool;

const QString EventNum = u"12312301"_s;

// Keys one after another, as a host presses them quickly.
bool xkeys(const QStringList& keys) {
    return xdotool(QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys);
}

// Text typed as a host types it.
bool xtype(const QString& text) {
    return xdotool({u"type"_s, u"--delay"_s, u"30"_s, text});
}

// Keys written as a host presses them: characters are typed; {Name} is the X key of that name
// (KP_Subtract, BackSpace, shift+Tab).
bool xpress(const QString& keys) {
    for (qsizetype i = 0; i < keys.size();) {
        if (keys[i] == u'{') {
            const qsizetype end = keys.indexOf(u'}', i);
            if (end < 0 || !xkeys({keys.mid(i + 1, end - i - 1)}))
                return false;
            i = end + 1;
            continue;
        }
        const qsizetype end = keys.indexOf(u'{', i);
        const QString text = keys.mid(i, end < 0 ? -1 : end - i);
        if (!xtype(text))
            return false;
        i += text.size();
    }
    return true;
}

} // namespace

class TournyDateKeysTest : public QObject, FormSession {
    Q_OBJECT

    mdimain* main = nullptr;

    // Tournament Information from the main menu, its fields but the date typed; the keyboard
    // left in the judge box.
    frmTourny* openAndFill() {
        if (!xkeys({u"alt+f"_s, u"o"_s, u"t"_s}))
            return nullptr;
        frmTourny* form = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    form = qobject_cast<frmTourny*>(forms::find(u"frmTourny"_s));
                    return form && form->isAncestorOf(QApplication::focusWidget());
                },
                10000)) {
            QTest::qFail("Alt+F, O, T opened no Tournament Information with the keyboard", __FILE__,
                         __LINE__);
            return nullptr;
        }
        // The event's number picks its host club, whose city and province come with it.
        if (!tabTo(form->cboEventNum) || !xtype(EventNum))
            return nullptr;
        if (!QTest::qWaitFor([&] { return form->txtProv->text() == u"ON"; }, 5000)) {
            QTest::qFail("the event's number did not pick its host club", __FILE__, __LINE__);
            return nullptr;
        }
        if (!tabTo(form->txtEventName) || !xtype(u"Fall Classic"_s) || !tabTo(form->txtjudge) ||
            !xtype(u"Pat Judge"_s) ||
            !QTest::qWaitFor([&] { return form->txtjudge->text() == u"Pat Judge"; }, 5000))
            return nullptr;
        return form;
    }

private slots:
    void init() {
        openSession();
        auto& conn = mdlProgCode::MasterConn;
        conn.execute(u"INSERT INTO Captains (capnum, capfname, caplname, capcity, capprov) "
                     "VALUES (2, 'Ann', 'Lee', 'Ottawa', 'ON')"_s);
        conn.execute(u"INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Alpha Flyers', 2)"_s);
        QVERIFY(showMainWindow(main, true));
    }

    void cleanup() {
        deleteMainWindow(main);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // The date box entered by Tab from the judge box (or by Shift+Tab from the control after it),
    // a date typed, the box left by Tab to the next control of the form (or by Shift+Tab back to
    // the judge box, or not at all: Alt+A straight from it), the event added.
    void typedDateIsSaved_data() {
        QTest::addColumn<bool>("enteredBack");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("leave"); // Tab, shift+Tab, or nothing
        QTest::addColumn<QDate>("expected");
        const QString tab = u"Tab"_s, back = u"shift+Tab"_s;
        QTest::newRow("2027-11-11") << false << "2027-11-11" << tab << QDate(2027, 11, 11);
        QTest::newRow("2027-03-05") << false << "2027-03-05" << tab << QDate(2027, 3, 5);
        QTest::newRow("2028-02-29") << false << "2028-02-29" << tab << QDate(2028, 2, 29);
        QTest::newRow("digits alone") << false << "20271111" << tab << QDate(2027, 11, 11);
        QTest::newRow("2027-3-5") << false << "2027-3-5" << tab << QDate(2027, 3, 5);
        QTest::newRow("2027-1-5") << false << "2027-1-5" << tab << QDate(2027, 1, 5);
        QTest::newRow("27-11-11") << false << "27-11-11" << tab << QDate(2027, 11, 11);
        QTest::newRow("keypad's minus")
            << false << "2027{KP_Subtract}11{KP_Subtract}11" << tab << QDate(2027, 11, 11);
        QTest::newRow("month corrected") << false << "2027-1{BackSpace}2-05" << tab << QDate(2027, 2, 5);
        QTest::newRow("left by Shift+Tab") << false << "2027-03-05" << back << QDate(2027, 3, 5);
        QTest::newRow("entered by Shift+Tab") << true << "2027-11-11" << tab << QDate(2027, 11, 11);
        QTest::newRow("Alt+A from the box") << false << "2027-11-11" << QString() << QDate(2027, 11, 11);
        QTest::newRow("Alt+A, day half typed") << false << "2027111" << QString() << QDate(2027, 11, 1);
    }
    void typedDateIsSaved() {
        QFETCH(bool, enteredBack);
        QFETCH(QString, keys);
        QFETCH(QString, leave);
        QFETCH(QDate, expected);
        frmTourny* form = openAndFill();
        QVERIFY(form);
        QDateEdit* box = form->dtDate;
        QVERIFY(xkeys({u"Tab"_s}));
        QVERIFY(focusOn(box));
        if (enteredBack) {
            QVERIFY(xkeys({u"Tab"_s}));
            QVERIFY(focusOn(form->chkSepBooks));
            QVERIFY(xkeys({u"shift+Tab"_s}));
            QVERIFY(focusOn(box));
        }
        QVERIFY(xpress(keys));
        if (!leave.isEmpty()) {
            QVERIFY(xkeys({leave}));
            QVERIFY(focusOn(leave == u"Tab" ? static_cast<QWidget*>(form->chkSepBooks) : form->txtjudge));
            QCOMPARE(box->text(), expected.toString(Qt::ISODate));
        }

        const bool past = expected < QDate::currentDate();
        if (past)
            script->answer(dialogs::Answer::Yes);
        script->answer(dialogs::Answer::Ok);
        QVERIFY(xkeys({u"alt+a"_s}));
        QStringList boxes;
        if (past)
            boxes << QString(msg::events::PastDateQuestion);
        boxes << QString(msg::events::TournyAdded);
        QTRY_COMPARE_WITH_TIMEOUT(script->messages().size(), boxes.size(), 10000);
        QVERIFY(checkBoxes(boxes));
        QCOMPARE(events::readEventFields(mdlProgCode::MasterConn, EventNum).date, expected);
        QCOMPARE(box->text(), expected.toString(Qt::ISODate));
    }

    // The date box by every road a host takes through it, the form holding Multibreed ticked and
    // an event that runs Multibreed over two days (the 10th and 11th of June) in the master: the
    // calendar dropped down by its keys, browsed and closed by Return, F4, Alt+Up or Escape; the
    // date stepped by Up and Down between sections moved by Left and Right; a menu looked into and
    // the form cascaded while typing; dates no calendar has. The carry-over of the two-day event acts only on
    // the day chosen, once: Multibreed stays the host's ("100": class, over both days, first) unless the day
    // chosen is the 11th, which carries it ("011"). A date refused is told, the box shows the date it had,
    // the keyboard stays in it, and the next Alt+A adds the event on that date.
    void dayChosenIsActedOnOnce_data() {
        QTest::addColumn<QDate>("shown"); // as loading an event sets it
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QDate>("saved");
        QTest::addColumn<QString>("multibreed");
        const QDate weekBefore(2031, 6, 4), carried(2031, 6, 11);
        QTest::newRow("calendar browsed past the carried day, Return a week on")
            << weekBefore << "{alt+Down}{Down}{Down}{Return}" << false << QDate(2031, 6, 18) << "100";
        QTest::newRow("calendar browsed to the carried day, Escape")
            << weekBefore << "{alt+Down}{Down}{Escape}" << false << weekBefore << "100";
        QTest::newRow("calendar browsed to the carried day, Return")
            << weekBefore << "{alt+Down}{Down}{Return}" << false << carried << "011";
        QTest::newRow("calendar by F4, chosen by F4")
            << weekBefore << "{F4}{Down}{F4}" << false << carried << "011";
        QTest::newRow("calendar chosen by Alt+Up")
            << weekBefore << "{alt+Down}{Right}{alt+Up}" << false << QDate(2031, 6, 5) << "100";
        QTest::newRow("calendar on the date typed")
            << weekBefore << "2031-06-03{alt+Down}{Right}{Right}{Return}" << false << QDate(2031, 6, 5)
            << "100";
        QTest::newRow("Alt+Up in the box steps nothing")
            << weekBefore << "{Right}{Right}{alt+Up}{Tab}" << false << weekBefore << "100";
        QTest::newRow("days stepped through the carried day")
            << QDate(2031, 6, 10) << "{Right}{Right}{Up}{Up}" << false << QDate(2031, 6, 12) << "100";
        QTest::newRow("day stepped onto the carried day")
            << QDate(2031, 6, 12) << "{Right}{Right}{Down}{Tab}" << false << carried << "011";
        QTest::newRow("Up, Right, Down, Right, Down")
            << QDate(2030, 7, 12) << "{Up}{Right}{Down}{Right}{Down}" << false << carried << "011";
        QTest::newRow("Left after a full day")
            << weekBefore << "2031-06-18{Left}7" << false << QDate(2031, 7, 18) << "100";
        QTest::newRow("Right after a full year")
            << weekBefore << "2031{Right}0618" << false << QDate(2031, 6, 18) << "100";
        QTest::newRow("Window > Cascade while typing")
            << weekBefore << "2031-0{alt+w}{c}6-18" << false << QDate(2031, 6, 18) << "100";
        QTest::newRow("menu looked into while typing")
            << weekBefore << "2031-0{alt+f}{Escape}{Escape}6-18" << false << QDate(2031, 6, 18) << "100";
        QTest::newRow("no 30 February, Tab")
            << weekBefore << "2031-02-30{Tab}" << true << weekBefore << "100";
        QTest::newRow("no month 13, Alt+A")
            << weekBefore << "2031-13-01{alt+a}" << true << weekBefore << "100";
        QTest::newRow("no 31 June, Return")
            << weekBefore << "2031-06-31{Return}" << true << weekBefore << "100";
    }
    void dayChosenIsActedOnOnce() {
        QFETCH(QDate, shown);
        QFETCH(QString, keys);
        QFETCH(bool, told);
        QFETCH(QDate, saved);
        QFETCH(QString, multibreed);
        events::EventFields twoDays;
        twoDays.clubnum = u"123"_s;
        twoDays.city = u"Ottawa"_s;
        twoDays.prov = u"ON"_s;
        twoDays.eventname = u"Two Days"_s;
        twoDays.judge = u"Pat Judge"_s;
        twoDays.date = QDate(2031, 6, 10);
        twoDays.flags(events::Multibreed) = {true, true, true, false};
        events::insertEvent(mdlProgCode::MasterConn, u"12312300"_s, twoDays);

        frmTourny* form = openAndFill();
        QVERIFY(form);
        form->chkmultidiv->click();
        QVERIFY(form->chkmultidiv->isChecked());
        form->dtDate->setDate(shown);
        QVERIFY(tabTo(form->dtDate));

        if (told)
            script->answer(dialogs::Answer::Ok);
        QVERIFY(xpress(keys));
        fixtures::KeysHandled handled;
        QVERIFY(handled.wait());
        if (told) {
            QTRY_COMPARE_WITH_TIMEOUT(script->messages().size(), 1, 10000);
            QVERIFY(checkBoxes({QString(msg::widgets::NoSuchDate)}));
            script->clear();
            QVERIFY(focusOn(form->dtDate));
            QCOMPARE(form->dtDate->text(), shown.toString(Qt::ISODate));
            QVERIFY(!events::eventExists(mdlProgCode::MasterConn, EventNum));
        }

        script->answer(dialogs::Answer::Ok);
        QVERIFY(xkeys({u"alt+a"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(script->messages().size(), 1, 10000);
        QVERIFY(checkBoxes({QString(msg::events::TournyAdded)}));
        const events::EventFields stored = events::readEventFields(mdlProgCode::MasterConn, EventNum);
        QCOMPARE(stored.date, saved);
        const events::ClassFlags& multi = stored.flags(events::Multibreed);
        QCOMPARE(u"%1%2%3"_s.arg(int(multi.offered)).arg(int(multi.overBoth)).arg(int(multi.first)),
                 multibreed);
    }
};

QTEST_MAIN(TournyDateKeysTest)
#include "tournydate_wmtest.moc"
