/*
 * Drives the tournament-information form through its widgets, as a user would, and checks what it
 * shows and what it writes to the master database. The tests use a scripted dialog double,
 * `script`, which comes from FormSession. Before each action that raises dialogs, a test queues
 * answers on `script`; afterwards, expectMessages checks the exact texts shown and then clears the
 * record. init seeds captains and clubs on the shared master connection before every test. cleanup
 * closes the form and then the session, and fails if any dialog appeared that no test expected.
 * Helpers insert events straight into the database, fill the required fields, and reduce one class
 * row of boxes to a short string, so each test can compare form state and table contents in a
 * line.
 */
#include "AppSession.h"
#include "DatabaseRows.h"
#include "RecordRows.h"
#include "core/CoreMessages.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "events/EventMessages.h"
#include "events/TwoDay.h"
#include "events/frmTourny.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

using dialogs::Answer;
using dialogs::Icon;
using events::ClassFlags;

namespace {

// The program's shared master connection, so the tests seed and inspect the same database the form
// reads and writes.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// Returns the single value of a one-value query. Besides row counts, the tests use it for computed
// values such as multifirst * 10 + multilast, or for a plain column such as multidiv.
int count(const QString& sql, const db::Params& params = {}) {
    return fixtures::count(master(), sql, params);
}

// Read anew at each call. Every fixture date is an offset from it, so the listing window (after
// today less two days) holds on any run date.
QDate today() {
    return QDate::currentDate();
}

// A row of the class boxes as the form shows it, for compact comparisons:
// offered, over both, First, Last, class enabled, boxes enabled, notice.
QString rowText(const frmTourny& f, int classCode) {
    const events::ClassRow r = f.classRow(classCode);
    // Example: "1101 11 0" means offered, over both, not First, Last; the class box and its option
    // boxes are enabled; the notice is hidden.
    return QString("%1%2%3%4 %5%6 %7")
        .arg(int(r.offered))
        .arg(int(r.overBoth))
        .arg(int(r.first))
        .arg(int(r.last))
        .arg(int(r.classEnabled))
        .arg(int(r.optionsEnabled))
        .arg(int(r.noticeVisible));
}

} // namespace

// A Qt Test case with one test per private slot. Qt Test calls init before each test and cleanup
// after it. FormSession supplies openSession, closeSession, the dialog script and the session
// folder used below.
class TournyFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmTourny> form;

    // The form is held in a QPointer so closeForm can tell whether it has already been destroyed.
    // Load runs before Show so the lists are filled before the form appears.
    void openForm() {
        form = new frmTourny;
        QVERIFY(form);
        form->Load();
        form->Show();
    }

    void closeForm() {
        // Unloads only a form that still exists, since a null QPointer would be dereferenced
        // otherwise.
        if (form)
            form->Unload();
        // Destroys any object waiting on deleteLater now, so a later openForm in the same test (as
        // in the looped cases) starts without a leftover form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes an event row directly through events::insertEvent, bypassing the form. City and name
    // are built from the number: "10000001" gives "City 10000001" and "Event 10000001", which
    // later assertions compare against. The default classes value-initialise all three ClassFlags,
    // so no class is offered. The default host club is "123".
    void addEvent(const QString& eventnum, const QDate& date, const std::array<ClassFlags, 3>& classes = {},
                  const QString& clubnum = QString("123")) {
        events::EventFields f;
        f.clubnum = clubnum;
        f.city = QString("City ") + eventnum;
        f.prov = QString("ON");
        f.eventname = QString("Event ") + eventnum;
        f.judge = QString("Judge");
        f.date = date;
        // Index 0 is Multibreed and index 1 is Open. Each ClassFlags lists offered, over both,
        // First and Last in rowText's order: {true, false, false, true} for Multibreed reads back
        // as "1001 11 0".
        f.classes = classes;
        events::insertEvent(master(), eventnum, f);
    }

    // Picks the event's item in the event list, as the user would.
    [[nodiscard]] bool pick(const QString& eventnum) { return chooseListItem(form->cboEventNum, eventnum); }

    // Fills every required field of a new event.
    void fillNew(const QString& eventnum, const QDate& date) {
        form->cboEventNum->setText(eventnum);
        // Index 0 is "123 - Alpha Flyers" because the form sorts the clubs, and '123' comes before
        // '1234' and '500'.
        form->cboClubNum->setListIndex(0);
        form->txtCity->setText(QString("Ottawa"));
        form->txtProv->setText(QString("ON"));
        form->txtEventName->setText(QString("Spring Dash"));
        form->txtjudge->setText(QString("Judge Judy"));
        form->dtDate->setDate(date);
    }

    void expectMessages(const QStringList& texts) {
        // Order matters: the list of texts must match the dialogs exactly as they were shown.
        QCOMPARE(script->messages(), texts);
        // Every dialog, whatever its text, must carry the program's own caption.
        for (const dialogs::Shown& shown : script->shown())
            QCOMPARE(shown.caption, QString("Heatsmith"));
        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        // Clearing lets the next step of the same test start from an empty record.
        script->clear();
    }

    QStringList listed() const {
        QStringList out;
        // Reads the event box's items in display order, so tests can check both which events are
        // listed and their sort.
        for (int i = 0; i < form->cboEventNum->ListCount(); ++i)
            out << form->cboEventNum->List(i);
        return out;
    }

private slots:
    // Runs before every test. Captain 2 owns club 123 and lives in Ottawa, ON; that is the place
    // the host-club fill copies. The clubs are inserted out of order so the tests can see the form
    // sort them.
    void init() {
        openSession();
        master().execute(QString("INSERT INTO Captains (capnum, capfname, caplname, capcity, capprov) "
                                 "VALUES (2, 'Ann', 'Lee', 'Ottawa', 'ON'), (3, 'Bo', 'Ray', 'Hull', 'QC')"));
        master().execute(
            QString("INSERT INTO Clubs (clubnum, clubname, capnum) "
                    "VALUES ('500', 'Gamma', 2), ('1234', 'Beta Dash', 3), ('123', 'Alpha Flyers', 2)"));
    }

    void cleanup() {
        // The form is closed before the session ends, so it never outlives the connection it uses.
        closeForm();
        // closeSession hands back the dialogs nobody expected. Any of them fails the test, even
        // when expectMessages was never called.
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void startsEmptyWithItsControlsNamed() {
        // One event inside the listing window and one on its edge (today less two days), which
        // must be left out.
        addEvent(QString("10000001"), today().addDays(-1));
        addEvent(QString("10000002"), today().addDays(-2));
        openForm();
        for (const char* name : {"Frame",           "Picture1",        "HScroll1",
                                 "VScroll1",        "cmdZero",         "Label1",
                                 "cboEventNum",     "chkShowAll",      "Label5",
                                 "cboClubNum",      "txtCity",         "txtProv",
                                 "txtEventName",    "txtjudge",        "dtDate",
                                 "chkSepBooks",     "chkBlankSheets",  "chkNoMix",
                                 "chkregdiv",       "chkmultidiv",     "chkMultiOverBoth",
                                 "chkMultiFirst",   "chkMultiLast",    "lblMultimsg",
                                 "chkOpenDiv",      "chkOpenOverBoth", "chkOpenFirst",
                                 "chkOpenLast",     "lblOpenmsg",      "chkVetsDiv",
                                 "chkVetsOverBoth", "chkVetsFirst",    "chkVetsLast",
                                 "lblVetsmsg",      "cmdAdd",          "cmdDelete",
                                 "cmdUpdate",       "cmdClear"})
            QVERIFY2(form->findChild<QWidget*>(QString(name)), name);
        QCOMPARE(form->Caption(), QString("Tournament Information"));
        QCOMPARE(form->Label1->buddy(), form->cboEventNum);
        QCOMPARE(form->Label5->buddy(), form->cboClubNum);
        QCOMPARE(form->cmdUpdate->text(), QString("&Update"));
        QCOMPARE(form->lblMultimsg->text(), QString(msg::events::MultiCarried));

        // Only events dated after today less two days; nothing chosen; no system club.
        QCOMPARE(listed(), QStringList{QString("10000001 - Event 10000001")});
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        QCOMPARE(form->cboClubNum->List(0), QString("123 - Alpha Flyers"));
        // All three seeded clubs are listed.
        QCOMPARE(form->cboClubNum->ListCount(), 3);
        QCOMPARE(form->dtDate->date(), today());
        QVERIFY(form->chkregdiv->isChecked());
        QVERIFY(!form->chkShowAll->isChecked());
        QCOMPARE(form->chkShowAll->toolTip(), QString(msg::events::ShowPastEventsTip));
        // Every optional class starts unoffered, with its class box enabled and its option boxes
        // disabled.
        for (int code : events::OptionalClasses)
            QCOMPARE(rowText(*form, code), QString("0000 10 0"));
        expectMessages({});
    }

    void eventNumberTakesUpToEightDigits() {
        openForm();
        // One Ok for the single refusal that the letter in "12a3" triggers. The digits around it
        // are kept.
        script->answer(Answer::Ok);
        QTest::keyClicks(form->cboEventNum, QString("12a3"));
        QCOMPARE(form->cboEventNum->Text(), QString("123"));
        expectMessages({QString(msg::events::OnlyNumbers)});

        QTest::keyClicks(form->cboEventNum, QString("45678"));
        script->answer(Answer::Ok);
        // "123" plus "45678" reaches eight digits, so the ninth keystroke is refused with its own
        // message and the text stays at eight.
        QTest::keyClicks(form->cboEventNum, QString("9"));
        QCOMPARE(form->cboEventNum->Text(), QString("12345678"));
        expectMessages({QString(msg::events::EventNumberTooLong)});

        // With the whole number selected a digit replaces it.
        form->cboEventNum->lineEdit()->selectAll();
        QTest::keyClicks(form->cboEventNum, QString("7"));
        QCOMPARE(form->cboEventNum->Text(), QString("7"));
        // Backspace on the one-digit text leaves the box empty and raises no dialog.
        QTest::keyClick(form->cboEventNum, Qt::Key_Backspace);
        QCOMPARE(form->cboEventNum->Text(), QString());
        expectMessages({});
    }

    void eighthDigitFillsTheHostClub() {
        struct Case {
            const char* name;
            bool withClub123;
            const char* chosen;
            const char* city;
            const char* prov;
        };
        // The cases must run in this order: the second one deletes club 123 from the database, and
        // the first one needs it.
        const Case cases[] = {
            {"club 123 sorts before 1234 and brings its owner's place", true, "123 - Alpha Flyers", "Ottawa",
             "ON"},
            {"only club 1234: chosen, but no club 123 to take a place from", false, "1234 - Beta Dash",
             "Keep", "KP"},
        };
        for (const Case& c : cases) {
            // The deletion is not undone, which is why the case with club 123 comes first.
            if (!c.withClub123)
                master().execute(QString("DELETE FROM Clubs WHERE clubnum = '123'"));
            openForm();
            // Seeded text, so the test can see whether the club choice overwrites city and
            // province ("Ottawa"/"ON") or leaves them ("Keep"/"KP").
            form->txtCity->setText(QString("Keep"));
            form->txtProv->setText(QString("KP"));
            QTest::keyClicks(form->cboEventNum, QString("9991237"));
            // After seven digits no club is chosen yet; only the eighth digit, making "99912378",
            // triggers the fill.
            QCOMPARE(form->cboClubNum->ListIndex(), -1);
            QTest::keyClicks(form->cboEventNum, QString("8"));
            QVERIFY2(form->cboClubNum->Text() == QString(c.chosen), c.name);
            QVERIFY2(form->txtCity->text() == QString(c.city), c.name);
            QVERIFY2(form->txtProv->text() == QString(c.prov), c.name);
            // Each case gets a fresh form, so the previous case's choice cannot carry over.
            closeForm();
        }
        expectMessages({});
    }

    void eventNameRefusesQuotesAndCommas() {
        openForm();
        // Two answers, because the comma and the apostrophe in "A,B'C" are each refused with their
        // own dialog.
        script->answer(Answer::Ok).answer(Answer::Ok);
        QTest::keyClicks(form->txtEventName, QString("A,B'C"));
        QCOMPARE(form->txtEventName->text(), QString("ABC"));
        expectMessages(
            {QString(msg::events::EventNameBadCharacter), QString(msg::events::EventNameBadCharacter)});
    }

    // A name pasted with a character that typing refuses is refused by Add and Update alike,
    // before the date question.
    void pastedSeparatorInTheEventNameRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << QString("Joe's Dash");
        QTest::newRow("double quote") << QString("The \"Dash\"");
        QTest::newRow("comma") << QString("Dash, Spring");
    }
    void pastedSeparatorInTheEventNameRefused() {
        QFETCH(QString, name);
        // An existing event dated three days ahead, so Update has a real row to refuse writing.
        addEvent(QString("20990102"), today().addDays(3));
        openForm();
        // The new event is dated three days back. Because only the bad-character message appears,
        // the name check runs before the past-date question.
        fillNew(QString("20990101"), today().addDays(-3));
        // Pasting through the clipboard gets the character past the key filter. selectAll makes
        // the paste replace "Spring Dash".
        QApplication::clipboard()->setText(name);
        form->txtEventName->selectAll();
        form->txtEventName->setFocus();
        QTest::keyClick(form->txtEventName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->txtEventName->text(), name);
        for (const char* eventnum : {"20990101", "20990102"}) {
            // The number ending in 1 is new and goes through Add; the one ending in 2 exists and
            // goes through Update.
            form->cboEventNum->setText(QString(eventnum));
            script->answer(Answer::Ok);
            QTest::mouseClick(QString(eventnum).endsWith(QLatin1Char('1')) ? form->cmdAdd : form->cmdUpdate,
                              Qt::LeftButton);
            expectMessages({QString(msg::events::EventNameBadCharacter)});
            // After each refusal, focus goes back to the name box.
            QCOMPARE(form->focusWidget(), form->txtEventName);
        }
        // Still one row, holding its original name: neither Add nor Update wrote anything.
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys")), 1);
        QCOMPARE(master().scalar(QString("SELECT eventname FROM Tournys")).toString(),
                 QString("Event 20990102"));
    }

    void classBoxesFollowTheirRules() {
        openForm();
        // Clicking the regular division leaves it checked; it cannot be turned off.
        form->chkregdiv->click();
        QVERIFY(form->chkregdiv->isChecked());

        form->chkmultidiv->click();
        // Offering Multibreed enables its option boxes but checks none of them.
        QCOMPARE(rowText(*form, events::Multibreed), QString("1000 11 0"));
        form->chkMultiLast->click();
        form->chkMultiOverBoth->click();
        QCOMPARE(rowText(*form, events::Multibreed), QString("1101 11 0"));
        // First and Last exclude each other: checking First clears Last, giving "1110". Checking
        // Last again clears First, giving "1101".
        form->chkMultiFirst->click();
        QCOMPARE(rowText(*form, events::Multibreed), QString("1110 11 0"));
        form->chkMultiLast->click();
        QCOMPARE(rowText(*form, events::Multibreed), QString("1101 11 0"));
        // Unoffering the class clears all its options and disables them again. Open, never
        // touched, stays at its starting state.
        form->chkmultidiv->click();
        QCOMPARE(rowText(*form, events::Multibreed), QString("0000 10 0"));
        QCOMPARE(rowText(*form, events::Open), QString("0000 10 0"));
        expectMessages({});
    }

    void formFilledNamesTheFirstMissingField() {
        struct Case {
            const char* name;
            std::function<void(frmTourny&)> spoil;
            QLatin1StringView message;
            const char* focus;
        };
        // Each case empties exactly one field of an otherwise complete form. Add must then show
        // one message naming that field and move focus to it.
        const Case cases[] = {
            {"event number", [](frmTourny& f) { f.cboEventNum->setText(QString()); },
             msg::events::MustEnterEventNumber, "cboEventNum"},
            {"host club", [](frmTourny& f) { f.cboClubNum->setListIndex(-1); }, msg::events::MustSelectClub,
             "cboClubNum"},
            {"city", [](frmTourny& f) { f.txtCity->clear(); }, msg::events::MustEnterCity, "txtCity"},
            {"province", [](frmTourny& f) { f.txtProv->clear(); }, msg::events::MustEnterProv, "txtProv"},
            {"name", [](frmTourny& f) { f.txtEventName->clear(); }, msg::events::MustEnterEventName,
             "txtEventName"},
            {"judge", [](frmTourny& f) { f.txtjudge->clear(); }, msg::events::MustEnterJudge, "txtjudge"},
        };
        openForm();
        for (const Case& c : cases) {
            // Refilling every field first undoes the previous case's emptied field.
            fillNew(QString("55512399"), today());
            c.spoil(*form);
            script->answer(Answer::Ok);
            form->cmdAdd->click();
            QVERIFY2(script->messages() == QStringList{QString(c.message)}, c.name);
            QVERIFY2(form->focusWidget() && form->focusWidget()->objectName() == QString(c.focus), c.name);
            script->clear();
        }
        // None of the refused Adds wrote a row.
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys")), 0);
        expectMessages({});
    }

    void addAsksAboutPastDatesAndRefusesDuplicates() {
        openForm();
        // Dated yesterday: No writes nothing and goes to the date.
        fillNew(QString("55512301"), today().addDays(-1));
        // No to the past-date question: nothing is written, focus goes to the date, and the
        // question uses the information icon.
        script->answer(Answer::No);
        form->cmdAdd->click();
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys")), 0);
        QCOMPARE(form->focusWidget(), form->dtDate);
        QCOMPARE(script->shown().front().icon, Icon::Information);
        expectMessages({QString(msg::events::PastDateQuestion)});

        // Today asks nothing; the new event is listed, chosen and loaded back.
        fillNew(QString("55512301"), today());
        form->chkmultidiv->click();
        form->chkMultiFirst->click();
        script->answer(Answer::Ok);
        // A date of today asks nothing, so the only message is the one confirming the add.
        form->cmdAdd->click();
        expectMessages({QString(msg::events::TournyAdded)});
        QCOMPARE(form->cboEventNum->Text(), QString("55512301"));
        QCOMPARE(listed(), QStringList{QString("55512301 - Spring Dash")});
        // Checks the stored flags and the club taken from index 0. The date is bound as a
        // parameter, so the stored date must equal today.
        QCOMPARE(
            count(
                QString("SELECT count(*) FROM Tournys WHERE eventnum = '55512301' AND clubnum = '123' AND "
                        "multidiv = 1 AND multifirst = 1 AND numrings = 1 AND nummultidiv = 0 AND date = ?"),
                {today()}),
            1);

        script->answer(Answer::Ok);
        // Adding the same number again is refused, and nothing else is asked.
        form->cmdAdd->click();
        expectMessages({QString(msg::events::TournyExists)});

        // Three days ago (answered Yes): saved, not listed, its number stays in the box.
        fillNew(QString("55512302"), today().addDays(-3));
        // Yes to the past-date question, then Ok to the added message. The event is saved but
        // falls outside the listing window, so the list is unchanged while the box keeps the typed
        // number.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdAdd->click();
        expectMessages({QString(msg::events::PastDateQuestion), QString(msg::events::TournyAdded)});
        QCOMPARE(form->cboEventNum->Text(), QString("55512302"));
        QCOMPARE(listed(), QStringList{QString("55512301 - Spring Dash")});
    }

    void pickLoadsTheEventAndShowAllListsPastOnes() {
        // Offered for Multibreed with Last only, hosted by club 1234, three days ahead. The second
        // event lies five days back, so it is not listed until Show All is checked.
        addEvent(QString("10000001"), today().addDays(3), {ClassFlags{true, false, false, true}},
                 QString("1234"));
        addEvent(QString("10000002"), today().addDays(-5));
        openForm();
        QVERIFY(pick(QString("10000001")));
        QCOMPARE(form->cboEventNum->Text(), QString("10000001"));
        QCOMPARE(form->cboClubNum->Text(), QString("1234 - Beta Dash"));
        QCOMPARE(form->txtCity->text(), QString("City 10000001"));
        QCOMPARE(form->txtEventName->text(), QString("Event 10000001"));
        QCOMPARE(form->dtDate->date(), today().addDays(3));
        QCOMPARE(rowText(*form, events::Multibreed), QString("1001 11 0"));

        // Show All lists the past event and loads the event on the form again.
        form->txtCity->setText(QString("Unsaved"));
        form->chkShowAll->click();
        QCOMPARE(listed().size(), 2);
        QCOMPARE(form->chkShowAll->toolTip(), QString(msg::events::HidePastEventsTip));
        QCOMPARE(form->txtCity->text(), QString("City 10000001"));
        QCOMPARE(form->cboEventNum->Text(), QString("10000001"));
        // Unchecking hides the past event again and swaps the tooltip back.
        form->chkShowAll->click();
        QCOMPARE(listed().size(), 1);
        QCOMPARE(form->chkShowAll->toolTip(), QString(msg::events::ShowPastEventsTip));
        expectMessages({});
    }

    void missingHostClubClearsTheChoice() {
        // Club 777 has no row in Clubs.
        addEvent(QString("10000001"), today().addDays(1), {}, QString("777"));
        openForm();
        // A club is chosen first, so the test can see that picking the event clears the choice.
        form->cboClubNum->setListIndex(0);
        script->answer(Answer::Ok);
        QVERIFY(pick(QString("10000001")));
        QCOMPARE(script->shown().front().icon, Icon::Information);
        expectMessages({QString(msg::events::HostClubMissing)});
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        QCOMPARE(form->txtCity->text(), QString("City 10000001"));

        // Update cannot write another club as the host.
        script->answer(Answer::Ok);
        // With no club chosen, Update is refused, so the stored host stays 777 rather than
        // becoming whatever club the user might choose.
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::MustSelectClub)});
        QCOMPARE(master().scalar(QString("SELECT clubnum FROM Tournys")).toString(), QString("777"));
    }

    void deleteRoads() {
        addEvent(QString("10000001"), today().addDays(1));
        // A team entered in the event, so the test can show that deleting the event removes its
        // teams too.
        master().execute(QString("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) "
                                 "VALUES ('10000001', '123', 'Zoom', 2, 0)"));
        openForm();
        // With an empty event box, Delete does nothing and shows no dialog.
        form->cmdDelete->click(); // empty box: nothing
        expectMessages({});

        form->cboEventNum->setText(QString("99999999"));
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectMessages({QString(msg::events::TournyNotFound)});

        QVERIFY(pick(QString("10000001")));
        // No to the warning-icon question, then Ok to the "not deleted" notice; both rows stay.
        script->answer(Answer::No).answer(Answer::Ok);
        form->cmdDelete->click();
        QCOMPARE(script->shown().front().icon, Icon::Warning);
        expectMessages({QString(msg::events::DeleteQuestion), QString(msg::events::TournyNotDeleted)});
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys")), 1);

        // Yes deletes the event and its team, clears the form's fields, and empties the list. The
        // host club box is left as it was.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete->click();
        expectMessages({QString(msg::events::DeleteQuestion), QString(msg::events::TournyDeleted)});
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys")), 0);
        QCOMPARE(count(QString("SELECT count(*) FROM Teams")), 0);
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(form->txtCity->text(), QString());
        QVERIFY(listed().isEmpty());
        // Delete keeps the host club chosen.
        QCOMPARE(form->cboClubNum->Text(), QString("123 - Alpha Flyers"));
    }

    void updateRoads() {
        const QString day1 = QString("10000001"), day2 = QString("10000002");
        // Day 1 offers Multibreed over both with First, and offers Open. Day 2 carries Multibreed
        // over both with First but does not offer it itself.
        addEvent(day1, today().addDays(10),
                 {ClassFlags{true, true, true, false}, ClassFlags{true, false, false, false}});
        addEvent(day2, today().addDays(11), {ClassFlags{false, true, true, false}});
        // Each event gets one row per class 0 to 2 in Teams, RS and Temprs, which makes six rows
        // in each table.
        for (const QString& e : {day1, day2})
            for (int c = 0; c <= 2; ++c) {
                master().execute(
                    QString("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                            "(?, '123', ?, 2, ?)"),
                    {e, QString("T%1").arg(c), c});
                master().execute(
                    QString("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, 1, ?, 1)"),
                    {e, c});
                master().execute(
                    QString("INSERT INTO Temprs (eventnum, racenum, class, divisionnum) VALUES (?, 1, ?, 1)"),
                    {e, c});
            }
        // Packs the three table counts into one number, two digits each: 6 Teams, 6 RS and 6
        // Temprs give 60606.
        const auto rows = [] {
            return count(
                QString("SELECT (SELECT count(*) FROM Teams) * 10000 + (SELECT count(*) FROM RS) * 100 + "
                        "(SELECT count(*) FROM Temprs)"));
        };
        openForm();

        // A typed number with no event.
        fillNew(QString("99999999"), today());
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::TournyNotFound)});

        // No class cancelled: rewritten and First/Last pushed, no question.
        QVERIFY(pick(day1));
        // Day 1 had First, so checking Last moves it to Last and clears First.
        form->chkMultiLast->click();
        form->txtjudge->setText(QString("New Judge"));
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::UpdateCompleted)});
        QCOMPARE(form->cboEventNum->Text(), day1);
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys WHERE eventnum = ? AND judge = 'New Judge' AND "
                               "multilast = 1 "
                               "AND multifirst = 0"),
                       {day1}),
                 1);
        // The First/Last change reaches day 2 as well: multifirst 0 and multilast 1 give 0 * 10 +
        // 1 = 1.
        QCOMPARE(count(QString("SELECT multifirst * 10 + multilast FROM Tournys WHERE eventnum = ?"), {day2}),
                 1);
        // No class was cancelled, so no Teams, RS or Temprs rows were removed.
        QCOMPARE(rows(), 60606);

        // Cancelling Multibreed: No changes nothing.
        const QString before =
            master().scalar(QString("SELECT group_concat(judge || multidiv) FROM Tournys")).toString();
        // Unoffering Multibreed on an event that has rows for it raises the warning-icon cancel
        // question.
        form->chkmultidiv->click();
        form->txtjudge->setText(QString("Other Judge"));
        script->answer(Answer::No).answer(Answer::Ok);
        form->cmdUpdate->click();
        QCOMPARE(script->shown().front().icon, Icon::Warning);
        expectMessages({QString(msg::events::CancelClassQuestion), QString(msg::events::UpdateCancelled)});
        QCOMPARE(rows(), 60606);
        QCOMPARE(master().scalar(QString("SELECT group_concat(judge || multidiv) FROM Tournys")).toString(),
                 before);

        // Yes: both days' rows of the class go, the form is loaded again, then the message.
        script->answer(Answer::Yes).answer(Answer::Ok);
        // The same pending edits, now answered Yes.
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::CancelClassQuestion), QString(msg::events::UpdateCompleted)});
        QCOMPARE(count(QString("SELECT count(*) FROM Teams WHERE class = 1")), 1); // day 2's own row stays
        QCOMPARE(count(QString("SELECT count(*) FROM RS WHERE class = 1")), 0);
        QCOMPARE(count(QString("SELECT count(*) FROM Temprs WHERE class = 1")),
                 1); // day 1's own Temprs row stays
        // After the cancel, Teams is down to 5 (day 2's class 1 row stays), RS to 4 (both class 1
        // rows gone) and Temprs to 5 (day 1's row stays): 5 * 10000 + 4 * 100 + 5 = 50405.
        QCOMPARE(rows(), 50405);
        // The reloaded form shows the saved judge, and Multibreed is back to its unoffered state.
        QCOMPARE(form->txtjudge->text(), QString("Other Judge"));
        QCOMPARE(rowText(*form, events::Multibreed), QString("0000 10 0"));
        QCOMPARE(form->cboEventNum->Text(), day1);
    }

    void updateOfAnEventNoLongerListedKeepsItsBareNumber() {
        addEvent(QString("10000001"), today().addDays(5));
        openForm();
        QVERIFY(pick(QString("10000001")));
        // Moved three days into the past: the refill no longer lists it.
        form->dtDate->setDate(today().addDays(-3));
        form->txtjudge->setText(QString("Late Judge"));
        // Yes to the past-date question, then Ok to the completion message.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::PastDateQuestion), QString(msg::events::UpdateCompleted)});
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys WHERE judge = 'Late Judge' AND date = ?"),
                       {today().addDays(-3)}),
                 1);
        // Nothing to choose again, so nothing is reloaded: the box holds the bare number.
        QVERIFY(listed().isEmpty());
        QCOMPARE(form->cboEventNum->Text(), QString("10000001"));
        // No item is chosen, and the fields keep what was saved instead of being reloaded.
        QCOMPARE(form->cboEventNum->ListIndex(), -1);
        QCOMPARE(form->txtjudge->text(), QString("Late Judge"));
    }

    void handlersMarkWhereTheErrorsComeFrom() {
        openForm();
        struct Case {
            const char* context;
            std::function<void(frmTourny&)> act;
        };
        const Case cases[] = {
            {"cboEventNum_KeyUp  :  frmTourny",
             [](frmTourny& f) { QTest::keyClick(f.cboEventNum, Qt::Key_Backspace); }},
            {"Label1_MouseDown  :  frmTourny",
             [](frmTourny& f) { QTest::mousePress(f.Label1, Qt::LeftButton); }},
            {"Label5_MouseDown  :  frmTourny",
             [](frmTourny& f) { QTest::mousePress(f.Label5, Qt::LeftButton); }},
        };
        // ErrContext is cleared before each action, so only the handler that action runs can set
        // the expected "handler  :  frmTourny" text.
        for (const Case& c : cases) {
            mdlProgCode::ErrContext.clear();
            c.act(*form);
            QCOMPARE(mdlProgCode::ErrContext, QString(c.context));
        }
        expectMessages({});
    }

    // An event chosen while another program holds the master cannot be read: the form says so
    // and shows nothing of the event shown before beside the new number, so Update cannot write
    // that event's details into this one. Once the master is free, the event loads.
    void aLockedMasterLeavesNoOtherEventsDetailsBesideTheChosenOne() {
        const QString a = QString("10000001"), b = QString("10000002");
        addEvent(a, today().addDays(10));
        addEvent(b, today().addDays(11));
        openForm();
        QVERIFY(pick(a));
        QCOMPARE(form->txtCity->text(), QString("City ") + a);
        // A short SQLite busy timeout, so reads blocked by the other lock fail within 50 ms
        // instead of waiting.
        master().executeScript(QString("PRAGMA busy_timeout = 50;"));
        // Event b's stored city and name, compared before and after, to show that the failed
        // Update wrote nothing into it.
        const auto row = [&] {
            return master()
                .query(QString("SELECT city, eventname FROM Tournys WHERE eventnum = ?"), {b})
                .rows();
        };
        const auto before = row();

        // DatabaseLock holds the master file from outside this connection until unlock.
        DatabaseLock other(folder->masterPath());
        script->answer(Answer::Ok);
        QVERIFY(pick(b));
        expectMessages({QString(msg::DatabaseLocked)});
        // The box holds event b's number while the city and name are blank, so nothing of event a
        // sits beside it.
        QCOMPARE(mdlProgCode::LeftOfDash(form->cboEventNum->Text()), b);
        QCOMPARE(form->txtCity->text(), QString());
        QCOMPARE(form->txtEventName->text(), QString());
        other.unlock();

        script->answer(Answer::Ok);
        // The lock is gone, but the blank fields keep Update from writing. Exactly one message
        // appears, and it is not the completion message.
        form->cmdUpdate->click();
        QCOMPARE(script->messages().size(), 1);
        QVERIFY(script->messages()[0] != QString(msg::events::UpdateCompleted));
        script->clear();
        QCOMPARE(row(), before);

        // Clearing the choice makes the next pick choose b anew, so the event is read again now
        // that the master is free.
        form->cboEventNum->setListIndex(-1);
        QVERIFY(pick(b));
        expectMessages({});
        QCOMPARE(form->txtCity->text(), QString("City ") + b);
    }

    void updateFailureChangesNothing() {
        const QString day1 = QString("10000001"), day2 = QString("10000002");
        // Day 1 offers Multibreed over both; day 2 carries it. Each has one class 1 row in RS,
        // which the cancel would remove.
        addEvent(day1, today().addDays(10), {ClassFlags{true, true, false, false}});
        addEvent(day2, today().addDays(11), {ClassFlags{false, true, false, false}});
        master().execute(
            QString(
                "INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, 1, 1, 1), (?, 1, 1, 1)"),
            {day1, day2});
        // A write failing as a mistake of the program's own would (a rule of another program
        // refusing it is told as a master not the program's, and the program runs on).
        master().execute(
            QString("CREATE TRIGGER fail BEFORE UPDATE ON Tournys WHEN OLD.eventnum = '10000001' "
                    "BEGIN SELECT json('{'); END"));
        // SQLite's json() raises an error on malformed input, so any update of day 1's row fails
        // inside the write.
        openForm();
        QVERIFY(pick(day1));
        form->chkmultidiv->click();
        // Yes to the cancel question and No to the critical question. The last Ok answers the
        // third dialog, whose text the test does not check.
        script->answer(Answer::Yes).answer(Answer::No).answer(Answer::Ok);
        bool ended = false;
        try {
            // Called directly rather than through a click, so that program::Ended, thrown when the
            // program ends after the failure, reaches this catch.
            form->cmdUpdate_Click();
        } catch (const program::Ended&) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(script->messages().size(), 3);
        QVERIFY(script->messages()[1].startsWith(QString(msg::CriticalQuestionHead)));
        script->clear();
        // Both RS rows are still there, so the class cancel's deletions did not survive the failed
        // update.
        QCOMPARE(count(QString("SELECT count(*) FROM RS")), 2);
        // The count helper returns the multidiv value here: it is still 1, so Multibreed stays
        // offered on day 1.
        QCOMPARE(count(QString("SELECT multidiv FROM Tournys WHERE eventnum = ?"), {day1}), 1);
        // No transaction is left open on the shared connection after the failure.
        QVERIFY(!master().inTransaction());
    }

    void carryOverLocksTheDayBeforesOverBothClasses() {
        const QString day1 = QString("10000001"), day2 = QString("10000002"), day3 = QString("10000003");
        // Day 1 runs Multibreed over both with First and offers Open with First. Day 2 carries
        // Multibreed and offers Open with Last. Day 3 offers nothing.
        addEvent(day1, today().addDays(10),
                 {ClassFlags{true, true, true, false}, ClassFlags{true, false, true, false}});
        addEvent(day2, today().addDays(11),
                 {ClassFlags{false, true, true, false}, ClassFlags{true, false, false, true}});
        addEvent(day3, today().addDays(12));
        openForm();

        QVERIFY(pick(day2));
        // Day 2's Multibreed is locked (class and option boxes disabled), with its notice shown,
        // and it reflects day 1's over-both First. Open stays editable.
        QCOMPARE(rowText(*form, events::Multibreed), QString("0110 00 1"));
        QCOMPARE(rowText(*form, events::Open), QString("1001 11 0"));
        QCOMPARE(rowText(*form, events::Veterans), QString("0000 11 0"));
        QVERIFY(form->lblMultimsg->isVisible());
        // The middle day runs the carried class over both days too, so the third day is locked.
        QVERIFY(pick(day3));
        QCOMPARE(rowText(*form, events::Multibreed), QString("0110 00 1"));
        QCOMPARE(rowText(*form, events::Open), QString("0000 11 0"));
        // Day 1 itself is editable and shows its own flags.
        QVERIFY(pick(day1));
        QCOMPARE(rowText(*form, events::Multibreed), QString("1110 11 0"));
        QCOMPARE(rowText(*form, events::Open), QString("1010 11 0"));

        // A carried class on the second day is saved as carried, without a question.
        QVERIFY(pick(day2));
        script->answer(Answer::Ok);
        // No question is asked, even though the locked class differs from what day 2 offers
        // itself.
        form->cmdUpdate->click();
        expectMessages({QString(msg::events::UpdateCompleted)});
        // Saved as multidiv 0, multioverboth 1, multifirst 1: 0 * 100 + 1 * 10 + 1 = 11.
        QCOMPARE(count(QString("SELECT multidiv * 100 + multioverboth * 10 + multifirst FROM Tournys WHERE "
                               "eventnum = ?"),
                       {day2}),
                 11);
        // The middle day runs it over both days, so its First and Last reach the third day.
        QCOMPARE(count(QString("SELECT multifirst * 10 + multilast FROM Tournys WHERE eventnum = ?"), {day3}),
                 10);

        // The user's date change runs the carry-over; Clear unlocks.
        script->answer(Answer::Ok);
        form->cmdClear->click();
        expectMessages({});
        QCOMPARE(rowText(*form, events::Multibreed), QString("0000 10 0"));
        form->cboEventNum->setText(QString("10000004"));
        // A new number dated one day after day 1, whose over-both Multibreed locks the row just as
        // it does for day 2.
        form->dtDate->setDate(today().addDays(11));
        QCOMPARE(rowText(*form, events::Multibreed), QString("0110 00 1"));
        // A date with no event on the day before unlocks the class box. The options stay disabled
        // and the notice is hidden, while the over-both and First flags still show.
        form->dtDate->setDate(today().addDays(30));
        QCOMPARE(rowText(*form, events::Multibreed), QString("0110 10 0"));
        // Clear unlocks the row and also unchooses the host club.
        form->cmdClear->click();
        QCOMPARE(rowText(*form, events::Multibreed), QString("0000 10 0"));
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
    }

    void dateSetFromCodeRunsNoDateHandler() {
        const QString day1 = QString("10000001"), day2 = QString("10000002");
        addEvent(day1, today().addDays(10), {ClassFlags{true, true, false, false}});
        addEvent(day2, today().addDays(11), {ClassFlags{false, true, false, false}});
        openForm();
        QVERIFY(pick(day2));
        // Day 1 runs Multibreed over both without First, so day 2's row is locked with only
        // over-both set.
        QCOMPARE(rowText(*form, events::Multibreed), QString("0100 00 1"));
        // Delete clears the form, date included, and leaves the locks and notices as they were:
        // the date handler (which would unlock a form with an empty event box) does not run.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete->click();
        expectMessages({QString(msg::events::DeleteQuestion), QString(msg::events::TournyDeleted)});
        QCOMPARE(form->dtDate->date(), today());
        // The date went back to today, yet the row stays locked with its notice shown, because the
        // date handler did not run. The earlier flags are cleared.
        QCOMPARE(rowText(*form, events::Multibreed), QString("0000 00 1"));

        // A failing look-up on the user's date change is told by the minor reporter (a master
        // without its Tournys table is damaged); the form carries on.
        master().execute(QString("ALTER TABLE Tournys RENAME TO TournysAway"));
        script->answer(Answer::Ok);
        // A date set by the test rather than by Delete, so the handler does run and reports the
        // failure.
        form->dtDate->setDate(today().addDays(20));
        QCOMPARE(script->messages(),
                 QStringList{QString(msg::DamagedMasterMet) + QString("The table Tournys is missing.") +
                             QString(msg::DamagedMasterAdvice)});
        QCOMPARE(mdlProgCode::ErrContext, QString("dtDate_Change  :  frmTourny"));
        script->clear();
        // The table is restored so cleanup and later tests find the master intact.
        master().execute(QString("ALTER TABLE TournysAway RENAME TO Tournys"));
        // The form is still open after the reported failure.
        QVERIFY(form->isVisible());
    }
};

// Generates main, which builds the application object and runs every private slot in order. The
// moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TournyFormTest)
#include "tourny_guitest.moc"
