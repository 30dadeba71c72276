#include "AppSession.h"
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

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QString m(const char* text) {
    return QString::fromLatin1(text);
}

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

int count(const QString& sql, const db::Params& params = {}) {
    return master().scalar(sql, params).toInt();
}

QDate today() {
    return QDate::currentDate();
}

// A row of the class boxes as the form shows it, for compact comparisons:
// offered, over both, First, Last, class enabled, boxes enabled, notice.
QString rowText(const frmTourny& f, int classCode) {
    const events::ClassRow r = f.classRow(classCode);
    return s("%1%2%3%4 %5%6 %7")
        .arg(int(r.offered))
        .arg(int(r.overBoth))
        .arg(int(r.first))
        .arg(int(r.last))
        .arg(int(r.classEnabled))
        .arg(int(r.optionsEnabled))
        .arg(int(r.noticeVisible));
}

} // namespace

class TournyFormTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmTourny> form;

    void openForm() {
        form = new frmTourny;
        QVERIFY(form);
        form->Load();
        form->Show();
    }

    void closeForm() {
        if (form)
            form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void addEvent(const QString& eventnum, const QDate& date, const std::array<ClassFlags, 3>& classes = {},
                  const QString& clubnum = s("123")) {
        events::EventFields f;
        f.clubnum = clubnum;
        f.city = s("City ") + eventnum;
        f.prov = s("ON");
        f.eventname = s("Event ") + eventnum;
        f.judge = s("Judge");
        f.date = date;
        f.classes = classes;
        events::insertEvent(master(), eventnum, f);
    }

    // Picks the event's item in the event list, as the user would.
    void pick(const QString& eventnum) { chooseListItem(form->cboEventNum, eventnum); }

    // Fills every required field of a new event.
    void fillNew(const QString& eventnum, const QDate& date) {
        form->cboEventNum->setText(eventnum);
        form->cboClubNum->setListIndex(0);
        form->txtCity->setText(s("Ottawa"));
        form->txtProv->setText(s("ON"));
        form->txtEventName->setText(s("Spring Dash"));
        form->txtjudge->setText(s("Judge Judy"));
        form->dtDate->setDate(date);
    }

    void expectMessages(const QStringList& texts) {
        QCOMPARE(script->messages(), texts);
        for (const dialogs::Shown& shown : script->shown())
            QCOMPARE(shown.caption, s("Heatsmith"));
        QVERIFY2(script->unexpected().isEmpty(), qPrintable(script->unexpected().join(QLatin1Char('\n'))));
        script->clear();
    }

    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < form->cboEventNum->ListCount(); ++i)
            out << form->cboEventNum->List(i);
        return out;
    }

private slots:
    void init() {
        openSession();
        master().execute(s("INSERT INTO Captains (capnum, capfname, caplname, capcity, capprov) "
                           "VALUES (2, 'Ann', 'Lee', 'Ottawa', 'ON'), (3, 'Bo', 'Ray', 'Hull', 'QC')"));
        master().execute(
            s("INSERT INTO Clubs (clubnum, clubname, capnum) "
              "VALUES ('500', 'Gamma', 2), ('1234', 'Beta Dash', 3), ('123', 'Alpha Flyers', 2)"));
    }

    void cleanup() {
        closeForm();
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void startsEmptyWithItsControlsNamed() {
        addEvent(s("10000001"), today().addDays(-1));
        addEvent(s("10000002"), today().addDays(-2));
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
            QVERIFY2(form->findChild<QWidget*>(m(name)), name);
        QCOMPARE(form->Caption(), s("Tournament Information"));
        QCOMPARE(form->Label1->buddy(), form->cboEventNum);
        QCOMPARE(form->Label5->buddy(), form->cboClubNum);
        QCOMPARE(form->cmdUpdate->text(), s("&Update"));
        QCOMPARE(form->lblMultimsg->text(), m(msg::events::MultiCarried));

        // Only events dated after today less two days; nothing chosen; no system club.
        QCOMPARE(listed(), QStringList{s("10000001 - Event 10000001")});
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        QCOMPARE(form->cboClubNum->List(0), s("123 - Alpha Flyers"));
        QCOMPARE(form->cboClubNum->ListCount(), 3);
        QCOMPARE(form->dtDate->date(), today());
        QVERIFY(form->chkregdiv->isChecked());
        QVERIFY(!form->chkShowAll->isChecked());
        QCOMPARE(form->chkShowAll->toolTip(), m(msg::events::ShowPastEventsTip));
        for (int code : events::OptionalClasses)
            QCOMPARE(rowText(*form, code), s("0000 10 0"));
        expectMessages({});
    }

    void eventNumberTakesUpToEightDigits() {
        openForm();
        script->answer(Answer::Ok);
        QTest::keyClicks(form->cboEventNum, s("12a3"));
        QCOMPARE(form->cboEventNum->Text(), s("123"));
        expectMessages({m(msg::events::OnlyNumbers)});

        QTest::keyClicks(form->cboEventNum, s("45678"));
        script->answer(Answer::Ok);
        QTest::keyClicks(form->cboEventNum, s("9"));
        QCOMPARE(form->cboEventNum->Text(), s("12345678"));
        expectMessages({m(msg::events::EventNumberTooLong)});

        // With the whole number selected a digit replaces it.
        form->cboEventNum->lineEdit()->selectAll();
        QTest::keyClicks(form->cboEventNum, s("7"));
        QCOMPARE(form->cboEventNum->Text(), s("7"));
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
        const Case cases[] = {
            {"club 123 sorts before 1234 and brings its owner's place", true, "123 - Alpha Flyers", "Ottawa",
             "ON"},
            {"only club 1234: chosen, but no club 123 to take a place from", false, "1234 - Beta Dash",
             "Keep", "KP"},
        };
        for (const Case& c : cases) {
            if (!c.withClub123)
                master().execute(s("DELETE FROM Clubs WHERE clubnum = '123'"));
            openForm();
            form->txtCity->setText(s("Keep"));
            form->txtProv->setText(s("KP"));
            QTest::keyClicks(form->cboEventNum, s("9991237"));
            QCOMPARE(form->cboClubNum->ListIndex(), -1);
            QTest::keyClicks(form->cboEventNum, s("8"));
            QVERIFY2(form->cboClubNum->Text() == m(c.chosen), c.name);
            QVERIFY2(form->txtCity->text() == m(c.city), c.name);
            QVERIFY2(form->txtProv->text() == m(c.prov), c.name);
            closeForm();
        }
        expectMessages({});
    }

    void eventNameRefusesQuotesAndCommas() {
        openForm();
        script->answer(Answer::Ok).answer(Answer::Ok);
        QTest::keyClicks(form->txtEventName, s("A,B'C"));
        QCOMPARE(form->txtEventName->text(), s("ABC"));
        expectMessages({m(msg::events::EventNameBadCharacter), m(msg::events::EventNameBadCharacter)});
    }

    // A name pasted with a character that typing refuses is refused by Add and Update alike,
    // before the date question.
    void pastedSeparatorInTheEventNameRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << s("Joe's Dash");
        QTest::newRow("double quote") << s("The \"Dash\"");
        QTest::newRow("comma") << s("Dash, Spring");
    }
    void pastedSeparatorInTheEventNameRefused() {
        QFETCH(QString, name);
        addEvent(s("20990102"), today().addDays(3));
        openForm();
        fillNew(s("20990101"), today().addDays(-3));
        QApplication::clipboard()->setText(name);
        form->txtEventName->selectAll();
        form->txtEventName->setFocus();
        QTest::keyClick(form->txtEventName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->txtEventName->text(), name);
        for (const char* eventnum : {"20990101", "20990102"}) {
            form->cboEventNum->setText(s(eventnum));
            script->answer(Answer::Ok);
            QTest::mouseClick(s(eventnum).endsWith(QLatin1Char('1')) ? form->cmdAdd : form->cmdUpdate,
                              Qt::LeftButton);
            expectMessages({m(msg::events::EventNameBadCharacter)});
            QCOMPARE(form->focusWidget(), form->txtEventName);
        }
        QCOMPARE(count(s("SELECT count(*) FROM Tournys")), 1);
        QCOMPARE(master().scalar(s("SELECT eventname FROM Tournys")).toString(), s("Event 20990102"));
    }

    void classBoxesFollowTheirRules() {
        openForm();
        form->chkregdiv->click();
        QVERIFY(form->chkregdiv->isChecked());

        form->chkmultidiv->click();
        QCOMPARE(rowText(*form, events::Multibreed), s("1000 11 0"));
        form->chkMultiLast->click();
        form->chkMultiOverBoth->click();
        QCOMPARE(rowText(*form, events::Multibreed), s("1101 11 0"));
        form->chkMultiFirst->click();
        QCOMPARE(rowText(*form, events::Multibreed), s("1110 11 0"));
        form->chkMultiLast->click();
        QCOMPARE(rowText(*form, events::Multibreed), s("1101 11 0"));
        form->chkmultidiv->click();
        QCOMPARE(rowText(*form, events::Multibreed), s("0000 10 0"));
        QCOMPARE(rowText(*form, events::Open), s("0000 10 0"));
        expectMessages({});
    }

    void formFilledNamesTheFirstMissingField() {
        struct Case {
            const char* name;
            std::function<void(frmTourny&)> spoil;
            const char* message;
            const char* focus;
        };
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
            fillNew(s("55512399"), today());
            c.spoil(*form);
            script->answer(Answer::Ok);
            form->cmdAdd->click();
            QVERIFY2(script->messages() == QStringList{m(c.message)}, c.name);
            QVERIFY2(form->focusWidget() && form->focusWidget()->objectName() == m(c.focus), c.name);
            script->clear();
        }
        QCOMPARE(count(s("SELECT count(*) FROM Tournys")), 0);
        expectMessages({});
    }

    void addAsksAboutPastDatesAndRefusesDuplicates() {
        openForm();
        // Dated yesterday: No writes nothing and goes to the date.
        fillNew(s("55512301"), today().addDays(-1));
        script->answer(Answer::No);
        form->cmdAdd->click();
        QCOMPARE(count(s("SELECT count(*) FROM Tournys")), 0);
        QCOMPARE(form->focusWidget(), form->dtDate);
        QCOMPARE(script->shown().front().icon, Icon::Information);
        expectMessages({m(msg::events::PastDateQuestion)});

        // Today asks nothing; the new event is listed, chosen and loaded back.
        fillNew(s("55512301"), today());
        form->chkmultidiv->click();
        form->chkMultiFirst->click();
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectMessages({m(msg::events::TournyAdded)});
        QCOMPARE(form->cboEventNum->Text(), s("55512301"));
        QCOMPARE(listed(), QStringList{s("55512301 - Spring Dash")});
        QCOMPARE(count(s("SELECT count(*) FROM Tournys WHERE eventnum = '55512301' AND clubnum = '123' AND "
                         "multidiv = 1 AND multifirst = 1 AND numrings = 1 AND nummultidiv = 0 AND date = ?"),
                       {today()}),
                 1);

        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectMessages({m(msg::events::TournyExists)});

        // Three days ago (answered Yes): saved, not listed, its number stays in the box.
        fillNew(s("55512302"), today().addDays(-3));
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdAdd->click();
        expectMessages({m(msg::events::PastDateQuestion), m(msg::events::TournyAdded)});
        QCOMPARE(form->cboEventNum->Text(), s("55512302"));
        QCOMPARE(listed(), QStringList{s("55512301 - Spring Dash")});
    }

    void pickLoadsTheEventAndShowAllListsPastOnes() {
        addEvent(s("10000001"), today().addDays(3), {ClassFlags{true, false, false, true}}, s("1234"));
        addEvent(s("10000002"), today().addDays(-5));
        openForm();
        pick(s("10000001"));
        QCOMPARE(form->cboEventNum->Text(), s("10000001"));
        QCOMPARE(form->cboClubNum->Text(), s("1234 - Beta Dash"));
        QCOMPARE(form->txtCity->text(), s("City 10000001"));
        QCOMPARE(form->txtEventName->text(), s("Event 10000001"));
        QCOMPARE(form->dtDate->date(), today().addDays(3));
        QCOMPARE(rowText(*form, events::Multibreed), s("1001 11 0"));

        // Show All lists the past event and loads the event on the form again.
        form->txtCity->setText(s("Unsaved"));
        form->chkShowAll->click();
        QCOMPARE(listed().size(), 2);
        QCOMPARE(form->chkShowAll->toolTip(), m(msg::events::HidePastEventsTip));
        QCOMPARE(form->txtCity->text(), s("City 10000001"));
        QCOMPARE(form->cboEventNum->Text(), s("10000001"));
        form->chkShowAll->click();
        QCOMPARE(listed().size(), 1);
        QCOMPARE(form->chkShowAll->toolTip(), m(msg::events::ShowPastEventsTip));
        expectMessages({});
    }

    void missingHostClubClearsTheChoice() {
        addEvent(s("10000001"), today().addDays(1), {}, s("777"));
        openForm();
        form->cboClubNum->setListIndex(0);
        script->answer(Answer::Ok);
        pick(s("10000001"));
        QCOMPARE(script->shown().front().icon, Icon::Information);
        expectMessages({m(msg::events::HostClubMissing)});
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        QCOMPARE(form->txtCity->text(), s("City 10000001"));

        // Update cannot write another club as the host.
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({m(msg::events::MustSelectClub)});
        QCOMPARE(master().scalar(s("SELECT clubnum FROM Tournys")).toString(), s("777"));
    }

    void deleteRoads() {
        addEvent(s("10000001"), today().addDays(1));
        master().execute(s("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) "
                           "VALUES ('10000001', '123', 'Zoom', 2, 0)"));
        openForm();
        form->cmdDelete->click(); // empty box: nothing
        expectMessages({});

        form->cboEventNum->setText(s("99999999"));
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectMessages({m(msg::events::TournyNotFound)});

        pick(s("10000001"));
        script->answer(Answer::No).answer(Answer::Ok);
        form->cmdDelete->click();
        QCOMPARE(script->shown().front().icon, Icon::Warning);
        expectMessages({m(msg::events::DeleteQuestion), m(msg::events::TournyNotDeleted)});
        QCOMPARE(count(s("SELECT count(*) FROM Tournys")), 1);

        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete->click();
        expectMessages({m(msg::events::DeleteQuestion), m(msg::events::TournyDeleted)});
        QCOMPARE(count(s("SELECT count(*) FROM Tournys")), 0);
        QCOMPARE(count(s("SELECT count(*) FROM Teams")), 0);
        QCOMPARE(form->cboEventNum->Text(), QString());
        QCOMPARE(form->txtCity->text(), QString());
        QVERIFY(listed().isEmpty());
        // Delete keeps the host club chosen.
        QCOMPARE(form->cboClubNum->Text(), s("123 - Alpha Flyers"));
    }

    void updateRoads() {
        const QString day1 = s("10000001"), day2 = s("10000002");
        addEvent(day1, today().addDays(10),
                 {ClassFlags{true, true, true, false}, ClassFlags{true, false, false, false}});
        addEvent(day2, today().addDays(11), {ClassFlags{false, true, true, false}});
        for (const QString& e : {day1, day2})
            for (int c = 0; c <= 2; ++c) {
                master().execute(s("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                                   "(?, '123', ?, 2, ?)"),
                                 {e, s("T%1").arg(c), c});
                master().execute(
                    s("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, 1, ?, 1)"), {e, c});
                master().execute(
                    s("INSERT INTO Temprs (eventnum, racenum, class, divisionnum) VALUES (?, 1, ?, 1)"),
                    {e, c});
            }
        const auto rows = [] {
            return count(s("SELECT (SELECT count(*) FROM Teams) * 10000 + (SELECT count(*) FROM RS) * 100 + "
                           "(SELECT count(*) FROM Temprs)"));
        };
        openForm();

        // A typed number with no event.
        fillNew(s("99999999"), today());
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({m(msg::events::TournyNotFound)});

        // No class cancelled: rewritten and First/Last pushed, no question.
        pick(day1);
        form->chkMultiLast->click();
        form->txtjudge->setText(s("New Judge"));
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({m(msg::events::UpdateCompleted)});
        QCOMPARE(form->cboEventNum->Text(), day1);
        QCOMPARE(
            count(
                s("SELECT count(*) FROM Tournys WHERE eventnum = ? AND judge = 'New Judge' AND multilast = 1 "
                  "AND multifirst = 0"),
                {day1}),
            1);
        QCOMPARE(count(s("SELECT multifirst * 10 + multilast FROM Tournys WHERE eventnum = ?"), {day2}), 1);
        QCOMPARE(rows(), 60606);

        // Cancelling Multibreed: No changes nothing.
        const QString before =
            master().scalar(s("SELECT group_concat(judge || multidiv) FROM Tournys")).toString();
        form->chkmultidiv->click();
        form->txtjudge->setText(s("Other Judge"));
        script->answer(Answer::No).answer(Answer::Ok);
        form->cmdUpdate->click();
        QCOMPARE(script->shown().front().icon, Icon::Warning);
        expectMessages({m(msg::events::CancelClassQuestion), m(msg::events::UpdateCancelled)});
        QCOMPARE(rows(), 60606);
        QCOMPARE(master().scalar(s("SELECT group_concat(judge || multidiv) FROM Tournys")).toString(),
                 before);

        // Yes: both days' rows of the class go, the form is loaded again, then the message.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({m(msg::events::CancelClassQuestion), m(msg::events::UpdateCompleted)});
        QCOMPARE(count(s("SELECT count(*) FROM Teams WHERE class = 1")), 1); // day 2's own row stays
        QCOMPARE(count(s("SELECT count(*) FROM RS WHERE class = 1")), 0);
        QCOMPARE(count(s("SELECT count(*) FROM Temprs WHERE class = 1")), 1); // day 1's own Temprs row stays
        QCOMPARE(rows(), 50405);
        QCOMPARE(form->txtjudge->text(), s("Other Judge"));
        QCOMPARE(rowText(*form, events::Multibreed), s("0000 10 0"));
        QCOMPARE(form->cboEventNum->Text(), day1);
    }

    void updateOfAnEventNoLongerListedKeepsItsBareNumber() {
        addEvent(s("10000001"), today().addDays(5));
        openForm();
        pick(s("10000001"));
        // Moved three days into the past: the refill no longer lists it.
        form->dtDate->setDate(today().addDays(-3));
        form->txtjudge->setText(s("Late Judge"));
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({m(msg::events::PastDateQuestion), m(msg::events::UpdateCompleted)});
        QCOMPARE(count(s("SELECT count(*) FROM Tournys WHERE judge = 'Late Judge' AND date = ?"),
                       {today().addDays(-3)}),
                 1);
        // Nothing to choose again, so nothing is reloaded: the box holds the bare number.
        QVERIFY(listed().isEmpty());
        QCOMPARE(form->cboEventNum->Text(), s("10000001"));
        QCOMPARE(form->cboEventNum->ListIndex(), -1);
        QCOMPARE(form->txtjudge->text(), s("Late Judge"));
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
        for (const Case& c : cases) {
            mdlProgCode::ErrContext.clear();
            c.act(*form);
            QCOMPARE(mdlProgCode::ErrContext, m(c.context));
        }
        expectMessages({});
    }

    void updateFailureChangesNothing() {
        const QString day1 = s("10000001"), day2 = s("10000002");
        addEvent(day1, today().addDays(10), {ClassFlags{true, true, false, false}});
        addEvent(day2, today().addDays(11), {ClassFlags{false, true, false, false}});
        master().execute(
            s("INSERT INTO RS (eventnum, racenum, class, divisionnum) VALUES (?, 1, 1, 1), (?, 1, 1, 1)"),
            {day1, day2});
        master().execute(s("CREATE TRIGGER fail BEFORE UPDATE ON Tournys WHEN OLD.eventnum = '10000001' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        openForm();
        pick(day1);
        form->chkmultidiv->click();
        script->answer(Answer::Yes).answer(Answer::No).answer(Answer::Ok);
        bool ended = false;
        try {
            form->cmdUpdate_Click();
        } catch (const program::Ended&) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(script->messages().size(), 3);
        QVERIFY(script->messages()[1].startsWith(m(msg::CriticalQuestionHead)));
        script->clear();
        QCOMPARE(count(s("SELECT count(*) FROM RS")), 2);
        QCOMPARE(count(s("SELECT multidiv FROM Tournys WHERE eventnum = ?"), {day1}), 1);
        QVERIFY(!master().inTransaction());
    }

    void carryOverLocksTheDayBeforesOverBothClasses() {
        const QString day1 = s("10000001"), day2 = s("10000002"), day3 = s("10000003");
        addEvent(day1, today().addDays(10),
                 {ClassFlags{true, true, true, false}, ClassFlags{true, false, true, false}});
        addEvent(day2, today().addDays(11),
                 {ClassFlags{false, true, true, false}, ClassFlags{true, false, false, true}});
        addEvent(day3, today().addDays(12));
        openForm();

        pick(day2);
        QCOMPARE(rowText(*form, events::Multibreed), s("0110 00 1"));
        QCOMPARE(rowText(*form, events::Open), s("1001 11 0"));
        QCOMPARE(rowText(*form, events::Veterans), s("0000 11 0"));
        QVERIFY(form->lblMultimsg->isVisible());
        // The middle day runs the carried class over both days too, so the third day is locked.
        pick(day3);
        QCOMPARE(rowText(*form, events::Multibreed), s("0110 00 1"));
        QCOMPARE(rowText(*form, events::Open), s("0000 11 0"));
        pick(day1);
        QCOMPARE(rowText(*form, events::Multibreed), s("1110 11 0"));
        QCOMPARE(rowText(*form, events::Open), s("1010 11 0"));

        // A carried class on the second day is saved as carried, without a question.
        pick(day2);
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectMessages({m(msg::events::UpdateCompleted)});
        QCOMPARE(
            count(
                s("SELECT multidiv * 100 + multioverboth * 10 + multifirst FROM Tournys WHERE eventnum = ?"),
                {day2}),
            11);
        // The middle day runs it over both days, so its First and Last reach the third day.
        QCOMPARE(count(s("SELECT multifirst * 10 + multilast FROM Tournys WHERE eventnum = ?"), {day3}), 10);

        // The user's date change runs the carry-over; Clear unlocks.
        script->answer(Answer::Ok);
        form->cmdClear->click();
        expectMessages({});
        QCOMPARE(rowText(*form, events::Multibreed), s("0000 10 0"));
        form->cboEventNum->setText(s("10000004"));
        form->dtDate->setDate(today().addDays(11));
        QCOMPARE(rowText(*form, events::Multibreed), s("0110 00 1"));
        form->dtDate->setDate(today().addDays(30));
        QCOMPARE(rowText(*form, events::Multibreed), s("0110 10 0"));
        form->cmdClear->click();
        QCOMPARE(rowText(*form, events::Multibreed), s("0000 10 0"));
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
    }

    void dateSetFromCodeRunsNoDateHandler() {
        const QString day1 = s("10000001"), day2 = s("10000002");
        addEvent(day1, today().addDays(10), {ClassFlags{true, true, false, false}});
        addEvent(day2, today().addDays(11), {ClassFlags{false, true, false, false}});
        openForm();
        pick(day2);
        QCOMPARE(rowText(*form, events::Multibreed), s("0100 00 1"));
        // Delete clears the form, date included, and leaves the locks and notices as they were:
        // the date handler (which would unlock a form with an empty event box) does not run.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete->click();
        expectMessages({m(msg::events::DeleteQuestion), m(msg::events::TournyDeleted)});
        QCOMPARE(form->dtDate->date(), today());
        QCOMPARE(rowText(*form, events::Multibreed), s("0000 00 1"));

        // A failing look-up on the user's date change is a minor error; the form carries on.
        master().execute(s("ALTER TABLE Tournys RENAME TO TournysAway"));
        script->answer(Answer::No);
        form->dtDate->setDate(today().addDays(20));
        QCOMPARE(script->messages().size(), 1);
        QVERIFY(script->messages().front().startsWith(m(msg::MinorQuestionHead)));
        QCOMPARE(mdlProgCode::ErrContext, s("dtDate_Change  :  frmTourny"));
        script->clear();
        master().execute(s("ALTER TABLE TournysAway RENAME TO Tournys"));
        QVERIFY(form->isVisible());
    }
};

QTEST_MAIN(TournyFormTest)
#include "tourny_guitest.moc"
