#include "AppSession.h"
#include "TypedKeys.h"
#include "core/mdlProgCode.h"
#include "events/EventMessages.h"
#include "events/EventRules.h"
#include "events/TwoDay.h"
#include "events/frmTourny.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/WidgetMessages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using dialogs::Answer;

// The tournament's date typed into its box, as a host types it: what the box shows once the
// keyboard leaves it is the date it holds and the date saved, whatever was typed on the way, and
// the dates passed through while typing are never acted on.

namespace {

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// The date the box shows before the host types (set from code, as loading an event does).
const QDate Shown(2026, 12, 11);

const QString EventNum = QStringLiteral("12312301");

} // namespace

class TournyDateTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmTourny> form;

    QDateEdit* box() const { return form->dtDate; }

    // Keys as a host presses them (fixtures::pressTypedKeys).
    static void press(const QString& keys) {
        const QString fault = fixtures::pressTypedKeys(keys);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Every field but the date, so that Add saves.
    void fillAllButTheDate() {
        form->cboEventNum->setText(EventNum);
        form->cboClubNum->setListIndex(0);
        form->txtCity->setText(QStringLiteral("Ottawa"));
        form->txtProv->setText(QStringLiteral("ON"));
        form->txtEventName->setText(QStringLiteral("Fall Classic"));
        form->txtjudge->setText(QStringLiteral("Pat Judge"));
    }

    // The boxes an Add of an event dated date shows, answered.
    void expectAdd(const QDate& date) {
        if (date < QDate::currentDate())
            script->answer(Answer::Yes);
        script->answer(Answer::Ok);
    }

    [[nodiscard]] bool added(const QDate& date) {
        QStringList texts;
        if (date < QDate::currentDate())
            texts << QString(msg::events::PastDateQuestion);
        texts << QString(msg::events::TournyAdded);
        if (!QTest::qWaitFor([&] { return script->messages().size() >= texts.size(); }, 5000))
            return checkBoxes(texts);
        const bool ok = checkBoxes(texts);
        script->clear();
        return ok;
    }

private slots:
    void init() {
        openSession();
        master().execute(QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname, capcity, capprov) "
                                        "VALUES (2, 'Ann', 'Lee', 'Ottawa', 'ON')"));
        master().execute(QStringLiteral(
            "INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Alpha Flyers', 2)"));
        form = new frmTourny;
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        frmTourny* f = form;
        deleteForm(f);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // The box entered from the keyboard or by a click, a date typed, the box left by Tab, by
    // Shift+Tab or by the Add button's Alt+A with the focus still in it; the event saved. A date
    // no calendar has ("told") is never taken for another: the host is told, the box shows the
    // date it had before the typing, the keyboard stays in it, and an Alt+A adds nothing.
    void typedDateIsTheDateShownAndSaved_data() {
        QTest::addColumn<QString>("entry"); // tab, backtab or click (on the year)
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("leave"); // tab, backtab or alt+a
        QTest::addColumn<QString>("expected");
        const QString tab = QStringLiteral("tab"), backtab = QStringLiteral("backtab");
        const QString click = QStringLiteral("click"), altA = QStringLiteral("alt+a");
        QTest::newRow("with separators") << tab << "2027-11-11" << tab << "2027-11-11";
        QTest::newRow("month and day with zeros") << tab << "2027-03-05" << tab << "2027-03-05";
        QTest::newRow("leap day") << tab << "2028-02-29" << tab << "2028-02-29";
        QTest::newRow("digits alone") << tab << "20271111" << tab << "2027-11-11";
        QTest::newRow("month and day of one digit") << tab << "2027-3-5" << tab << "2027-03-05";
        QTest::newRow("month of one digit that could go on") << tab << "2027-1-5" << tab << "2027-01-05";
        QTest::newRow("year of two digits") << tab << "27-11-11" << tab << "2027-11-11";
        QTest::newRow("keypad's minus") << tab << "2027{KP-}11{KP-}11" << tab << "2027-11-11";
        QTest::newRow("month corrected by Backspace") << tab << "2027-1{BS}2-05" << tab << "2027-02-05";
        QTest::newRow("over the whole date selected") << tab << "{CtrlA}2027-11-11" << tab << "2027-11-11";
        QTest::newRow("day stepped by Up") << tab << "2027-11-11{Up}" << tab << "2027-11-12";
        QTest::newRow("month typed over after Left") << tab << "2027-11-11{Left}5" << tab << "2027-05-11";
        QTest::newRow("Right after a full year is the step made")
            << tab << "2027{Right}1105" << tab << "2027-11-05";
        QTest::newRow("Up, Right, Down, Right, Down")
            << tab << "{Up}{Right}{Down}{Right}{Down}" << tab << "2027-11-10";
        QTest::newRow("entered by Shift+Tab") << backtab << "2027-11-11" << tab << "2027-11-11";
        QTest::newRow("entered by a click on the year") << click << "2027-11-11" << tab << "2027-11-11";
        QTest::newRow("left by Shift+Tab") << tab << "2027-03-05" << backtab << "2027-03-05";
        QTest::newRow("saved by Alt+A in the box") << tab << "2027-11-11" << altA << "2027-11-11";
        QTest::newRow("saved by Alt+A, day half typed") << tab << "2027111" << altA << "2027-11-01";
        QTest::newRow("saved by Alt+A, month half typed") << tab << "2027-0" << altA << "2027-12-11";
        QTest::newRow("three year digits") << tab << "202" << tab << "2026-12-11";
        QTest::newRow("month unfinished") << tab << "2027-0" << tab << "2027-12-11";
        QTest::newRow("month emptied") << tab << "2027-1{BS}" << tab << "2027-12-11";
        QTest::newRow("no 30 February") << tab << "2027-02-30" << tab << "told";
        QTest::newRow("no 29 February in 2027") << tab << "2027-02-29" << tab << "told";
        QTest::newRow("no month 13") << tab << "2027-13-01" << tab << "told";
        QTest::newRow("no day 32") << tab << "2027-01-32" << tab << "told";
        QTest::newRow("no 31 April, by Alt+A") << tab << "2027-04-31" << altA << "told";
        QTest::newRow("no month 13, by Alt+A") << tab << "2027-13-01" << altA << "told";
    }
    void typedDateIsTheDateShownAndSaved() {
        QFETCH(QString, entry);
        QFETCH(QString, keys);
        QFETCH(QString, leave);
        QFETCH(QString, expected);
        fillAllButTheDate();
        box()->setDate(Shown);

        if (entry == u"backtab") {
            form->chkSepBooks->setFocus();
            QTest::keyClick(form->chkSepBooks, Qt::Key_Backtab);
        } else if (entry == u"click") {
            form->txtjudge->setFocus();
            auto* edit = box()->findChild<QLineEdit*>();
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->fontMetrics().horizontalAdvance(u'2'), edit->height() / 2));
        } else {
            form->txtjudge->setFocus();
            QTest::keyClick(form->txtjudge, Qt::Key_Tab);
        }
        QTRY_COMPARE(QApplication::focusWidget(), box());
        press(keys);

        QDate shown;
        if (expected == u"told") {
            script->answer(Answer::Ok);
            if (leave == u"alt+a")
                QTest::keyClick(box(), Qt::Key_A, Qt::AltModifier);
            else
                QTest::keyClick(box(), Qt::Key_Tab);
            QVERIFY(checkBoxes({QString(msg::widgets::NoSuchDate)}));
            script->clear();
            QCOMPARE(QApplication::focusWidget(), box());
            QCOMPARE(box()->text(), Shown.toString(Qt::ISODate));
            QVERIFY(!events::eventExists(master(), EventNum));
            shown = Shown;
            expectAdd(shown);
            form->cmdAdd->click();
            QVERIFY(added(shown));
        } else if (leave == u"alt+a") {
            shown = QDate::fromString(expected, Qt::ISODate);
            expectAdd(shown);
            QTest::keyClick(box(), Qt::Key_A, Qt::AltModifier);
            QVERIFY(added(shown));
            QCOMPARE(QApplication::focusWidget(), box());
        } else {
            QTest::keyClick(box(), Qt::Key_Tab, leave == u"backtab" ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(QApplication::focusWidget(),
                     leave == u"backtab" ? static_cast<QWidget*>(form->txtjudge) : form->chkSepBooks);
            shown = QDate::fromString(box()->text(), Qt::ISODate);
            QVERIFY2(shown.isValid(), qPrintable(box()->text()));
            if (!expected.isEmpty())
                QCOMPARE(box()->text(), expected);
            QCOMPARE(box()->date(), shown);
            expectAdd(shown);
            form->cmdAdd->click();
            QVERIFY(added(shown));
        }
        QCOMPARE(events::readEventFields(master(), EventNum).date, shown);
        // Loaded back after the Add, the box shows what was saved.
        QCOMPARE(box()->text(), shown.toString(Qt::ISODate));
    }

    // The day after an event that runs Multibreed over two days is passed through on the way to
    // the date typed (the year typed first gives 2027-12-11): the form must not take Multibreed as
    // carried over from that event, nor save it so.
    void datesPassedThroughAreNotActedOn_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("digits alone") << "20271111";
        QTest::newRow("with separators") << "2027-11-11";
    }
    void datesPassedThroughAreNotActedOn() {
        QFETCH(QString, keys);
        events::EventFields before;
        before.clubnum = QStringLiteral("123");
        before.city = QStringLiteral("Ottawa");
        before.prov = QStringLiteral("ON");
        before.eventname = QStringLiteral("Two Days");
        before.judge = QStringLiteral("Pat Judge");
        before.date = QDate(2027, 12, 10);
        before.flags(events::Multibreed) = {true, true, true, false};
        events::insertEvent(master(), QStringLiteral("12312300"), before);
        fillAllButTheDate();
        box()->setDate(Shown);

        form->txtjudge->setFocus();
        QTest::keyClick(form->txtjudge, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), box());
        press(keys);
        QTest::keyClick(box(), Qt::Key_Tab);
        QCOMPARE(box()->text(), QStringLiteral("2027-11-11"));
        const frmTourny::ClassBoxes multi = form->classBoxes(events::Multibreed);
        QVERIFY(multi.classBox->isEnabled());
        QVERIFY(!multi.classBox->isChecked());
        QVERIFY(!multi.overBoth->isChecked());
        QVERIFY(!multi.first->isChecked());
        QVERIFY(multi.notice->isHidden());

        expectAdd(QDate(2027, 11, 11));
        form->cmdAdd->click();
        QVERIFY(added(QDate(2027, 11, 11)));
        const events::ClassFlags saved =
            events::readEventFields(master(), EventNum).flags(events::Multibreed);
        QVERIFY(!saved.offered);
        QVERIFY(!saved.overBoth);
        QVERIFY(!saved.first);
    }
};

QTEST_MAIN(TournyDateTest)
#include "tournydate_guitest.moc"
