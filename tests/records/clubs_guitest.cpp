/*
 * Qt Test GUI tests that drive the club form against the master database opened for each test by
 * FormSession, with two fixture captains, ann and bob, added before the form loads. Fixtures and
 * raw SQL set up clubs, dogs, teams and tournaments; `script` answers the form's message boxes and
 * pick lists and records the boxes for expectBoxes to check and then clear. Owners are chosen
 * through a captain pick list raised by the owner button, and searches raise a club pick list when
 * more than one club matches. Answers must be queued before the click that raises their dialog, in
 * the order the form asks.
 */
#include "AppSession.h"
#include "RecordRows.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/MaskedBox.h"
#include "records/PickLists.h"
#include "records/RecordFormMessages.h"
#include "records/frmClubs.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <string_view>

using dialogs::Answer;
using dialogs::Icon;
namespace m = msg::recordforms;

namespace {

// Builds a success message around a club number, e.g. done("12", ClubDeletedSuffix) is
// ClubNumberPrefix + "12" + ClubDeletedSuffix.
QString done(const char* number, QLatin1StringView suffix) {
    return QString(m::ClubNumberPrefix) + QString(number) + QString(suffix);
}

} // namespace

class ClubFormTest : public QObject, FormSession {
    Q_OBJECT

    std::unique_ptr<frmClubs> form;
    // Set by init for each test to the capnums of the two fixture captains.
    int ann = 0, bob = 0;

    db::Connection& master() { return mdlProgCode::MasterConn; }
    int count(const QString& sql, const db::Params& params = {}) {
        return fixtures::count(master(), sql, params);
    }
    // The club number is bound as a string, so "7" and "007" are different keys.
    QString clubColumn(const char* clubnum, const char* column) {
        return master()
            .scalar(QString("SELECT %1 FROM Clubs WHERE clubnum = ?").arg(QString(column)),
                    {QString(clubnum)})
            .toString();
    }
    // No phone is passed, so the fixture's default is used; the owner test expects it shown as
    // "(613)555-1234".
    int addCaptain(const char* first, const char* last) {
        return int(fixtures::addCaptain(master(),
                                        {.first = first, .last = last, .postal = "K1A", .email = "a@b.c"}));
    }
    void addClub(const char* number, const char* name, int owner) {
        fixtures::addClub(master(), number, name, owner);
    }
    // A club with two dogs and one team in one event.
    void clubWithDogsAndTeam(const char* number) {
        addClub(number, "Zoom", ann);
        master().execute(
            QString(
                "INSERT INTO Dogs (crn, dogname, clubnum) VALUES ('100001', 'Rex', ?), ('100002', 'Max', ?)"),
            {QString(number), QString(number)});
        // The tournament row always names club '12', and OR IGNORE keeps a repeated insert of the
        // same event from failing.
        master().execute(QString("INSERT OR IGNORE INTO Tournys (eventnum, eventname, clubnum, date)"
                                 " VALUES ('20240012', 'Spring', '12', '2024-05-01')"));
        master().execute(QString("INSERT INTO Teams (eventnum, clubnum, teamname, capnum, class) VALUES "
                                 "('20240012', ?, 'A', ?, 0)"),
                         {QString(number), ann});
    }
    void pickOwner(int capnum) {
        // Queued first, because the pick list is modal and opens during the click.
        script->answerDialog(pickListRow(3, QString::number(capnum)));
        form->cmdload_Click();
    }
    void expectBoxes(const QStringList& texts) {
        QVERIFY(checkBoxes(texts));
        // Clearing after each check means the next call sees only the boxes shown since.
        script->clear();
    }
    // Index 0 shows the first name, 1 the last name and 6 the phone, as the tests expect.
    QString owner(int i) { return form->ownerLabels[static_cast<size_t>(i)]->text(); }

private slots:
    void init() {
        openSession();
        ann = addCaptain("Ann", "Lee");
        bob = addCaptain("Bob", "Ray");
        form.reset(new frmClubs);
        // The form is created after the captains exist.
        QVERIFY(loadActive(form.get()));
    }
    void cleanup() {
        form.reset();
        closeSession();
    }

    void opensEmptyWithItsControls() {
        QCOMPARE(form->windowTitle(), QString("Club Information"));
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        QCOMPARE(form->cmdload->text(), QString("&Select Owner From Captains List"));
        QCOMPARE(form->cmdSearch->toolTip(), QString("Click to seach for a club in the database."));
        QCOMPARE(form->mskClubNum->maxLength(), 4);
        QCOMPARE(form->txtclubName->maxLength(), 40);
        QCOMPARE(form->ownerLabels[6]->objectName(), QString("txtphone"));
        QCOMPARE(form->OwnerCapNum(), 0);
    }

    void keysOfNumberAndName() {
        form->mskClubNum->setFocus();
        // The number box keeps only digits: "1a 2-3" becomes "123".
        QTest::keyClicks(form->mskClubNum, QString("1a 2-3"));
        QCOMPARE(form->mskClubNum->Text(), QString("123"));
        QTest::keyClick(form->mskClubNum, Qt::Key_Backspace);
        QCOMPARE(form->mskClubNum->Text(), QString("12"));
        // Refused keys in the number box raise no box, unlike the name box.
        expectBoxes({});
        form->txtclubName->setFocus();
        for (char c : {',', '\'', '"', '`'}) {
            script->answer(Answer::Ok);
            QTest::keyClicks(form->txtclubName, QString(QLatin1Char(c)));
        }
        // Hyphen and underscore pass the name filter.
        QTest::keyClicks(form->txtclubName, QString("Fly-Ball_Kings"));
        QCOMPARE(form->txtclubName->text(), QString("Fly-Ball_Kings"));
        // One ClubNameChar box per refused character: four in all.
        expectBoxes(QStringList(4, QString(m::ClubNameChar)));
    }

    // Only the digits 0 to 9 make a club number: other scripts' digits are dropped too.
    void clubNumberTakesPlainDigitsOnly() {
        form->mskClubNum->setFocus();
        // Arabic-Indic three, full-width five, Devanagari seven, superscript two.
        for (const QChar c : QString::fromUtf8("1\u0663\uFF15\u096D\u00B22"))
            QTest::sendKeyEvent(QTest::Click, form->mskClubNum, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(form->mskClubNum->Text(), QString("12"));
        expectBoxes({});
    }

    // The owner pick offers every captain but the system captain and shows the chosen one.
    void ownerPickShowsTheOwner() {
        script->answerDialog([&](QDialog& d) {
            auto& list = dynamic_cast<records::PickListDialog&>(d);
            QCOMPARE(list.objectName(), QString("frmSearchCaptains"));
            // Two rows, ann and bob: the session's captain with capnum 1 is not offered.
            QCOMPARE(list.grid().Rows(), 2);
            pickListRow(3, QString::number(bob))(d);
        });
        form->cmdload_Click();
        QCOMPARE(form->OwnerCapNum(), bob);
        QCOMPARE(owner(0), QString("Bob"));
        QCOMPARE(owner(6), QString("(613)555-1234"));
        // An owner alone does not make Add the default; the number and name are needed too.
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        form->mskClubNum->setText(QString("12"));
        form->txtclubName->setText(QString("Zoom"));
        QCOMPARE(form->defaultButton(), form->cmdAdd);
        // Closing the list keeps the owner.
        script->answerDialog(pickListRow(0, QString()));
        form->cmdload_Click();
        QCOMPARE(form->OwnerCapNum(), bob);
        QCOMPARE(form->defaultButton(), form->cmdAdd);
        QCOMPARE(QApplication::focusWidget(), form->cmdAdd);
        expectBoxes({});
    }

    void ownerPickWithOnlyTheSystemCaptain() {
        // Leaves only the captain the session started with.
        master().execute(QString("DELETE FROM Captains WHERE capnum > 1"));
        script->answerDialog([](QDialog& d) {
            auto& list = dynamic_cast<records::PickListDialog&>(d);
            QCOMPARE(list.grid().Rows(), 1);
            // The single row's first cell is empty, and selecting it sets no owner.
            QCOMPARE(list.grid().TextMatrix(0, 0), QString());
            list.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
        });
        form->cmdload_Click();
        QCOMPARE(form->OwnerCapNum(), 0);
        QCOMPARE(owner(0), QString());
        expectBoxes({});
    }

    void formFilledOrderOnAddAndUpdate() {
        script->answer(Answer::Ok);
        // With an empty form, Add complains first about the number.
        form->cmdAdd_Click();
        form->txtclubName->setText(QString("Zoom"));
        pickOwner(ann);
        // Name and owner are set, but the empty number keeps Search the default.
        QCOMPARE(form->defaultButton(), form->cmdSearch); // the number is still empty
        script->answer(Answer::Ok);
        form->cmdUpdate_Click();
        // The Add before and this Update each asked for the number, so the number is checked first
        // on both.
        expectBoxes({QString(m::NeedClubNumber), QString(m::NeedClubNumber)});
        form->mskClubNum->setText(QString("12"));
        form->txtclubName->clear();
        script->answer(Answer::Ok);
        form->cmdAdd_Click();
        expectBoxes({QString(m::NeedClubName)});
        QCOMPARE(QApplication::focusWidget(), form->txtclubName);
        form->cmdClear_Click();
        form->mskClubNum->setText(QString("12"));
        form->txtclubName->setText(QString("Zoom"));
        script->answer(Answer::Ok);
        form->cmdAdd_Click();
        // Number and name are present but no owner after Clear, so the owner is asked for and
        // focus goes to the owner button.
        expectBoxes({QString(m::NeedOwner)});
        QCOMPARE(QApplication::focusWidget(), form->cmdload);
        // Only the system club: none of the refused calls wrote a row.
        QCOMPARE(count(QString("SELECT count(*) FROM Clubs")), 1);
    }

    // Numbers are text: "7" is not "007"; "000" and an existing number cannot be added again.
    void addKeepsNumbersAsText() {
        addClub("007", "Bond", bob);
        pickOwner(ann);
        form->txtclubName->setText(QString("Seven"));
        // "007" exists and "000" is the system club; each refused Add leaves Clear as the default.
        for (const char* number : {"007", "000"}) {
            form->mskClubNum->setText(QString(number));
            script->answer(Answer::Ok);
            form->cmdAdd_Click();
            expectBoxes({QString(m::ClubExists)});
            QCOMPARE(form->defaultButton(), form->cmdClear);
        }
        // "7" is a new key although "007" exists, so it is added with ann as owner.
        form->mskClubNum->setText(QString("7"));
        script->answer(Answer::Ok);
        form->cmdAdd_Click();
        expectBoxes({done("7", m::ClubAddedSuffix)});
        QCOMPARE(clubColumn("7", "capnum").toInt(), ann);
        QCOMPARE(clubColumn("007", "clubname"), QString("Bond"));
        QCOMPARE(clubColumn("000", "clubname"), QString("System Generated"));
    }

    void updateRewritesNameAndOwner() {
        addClub("007", "Bond", bob);
        pickOwner(ann);
        form->txtclubName->setText(QString("Renamed"));
        form->mskClubNum->setText(QString("7"));
        script->answer(Answer::Ok);
        // "7" does not find "007", so nothing is updated.
        form->cmdUpdate_Click();
        expectBoxes({QString(m::ClubNotFoundForUpdate)});
        QCOMPARE(clubColumn("007", "clubname"), QString("Bond"));
        for (const char* number : {"007", "000"}) { // the system club may be renamed
            form->mskClubNum->setText(QString(number));
            script->answer(Answer::Ok);
            form->cmdUpdate_Click();
            expectBoxes({done(number, m::ClubUpdatedSuffix)});
            QCOMPARE(clubColumn(number, "clubname"), QString("Renamed"));
            // Both the name and the owner are rewritten, the system club included.
            QCOMPARE(clubColumn(number, "capnum").toInt(), ann);
        }
        QCOMPARE(form->defaultButton(), form->cmdClear);
    }

    // A name pasted with a character that typing refuses is refused by Add and Update alike.
    void pastedSeparatorInTheNameRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << QString("Joe's");
        QTest::newRow("double quote") << QString("The \"Fast\"");
        QTest::newRow("comma") << QString("Fast, Faster");
    }
    void pastedSeparatorInTheNameRefused() {
        QFETCH(QString, name);
        addClub("12", "Zoom", bob);
        script->answerDialog(pickListRow(3, QString::number(ann)));
        form->cmdload->click();
        QApplication::clipboard()->setText(name);
        form->txtclubName->setFocus();
        // A paste goes past the key filter, so the box holds the whole name.
        QTest::keyClick(form->txtclubName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->txtclubName->text(), name);
        for (const char* number : {"77", "12"}) {
            form->mskClubNum->setText(QString(number));
            script->answer(Answer::Ok);
            // Add for the new number "77", Update for the existing "12"; both check the name.
            QTest::mouseClick(number == std::string_view("77") ? form->cmdAdd : form->cmdUpdate,
                              Qt::LeftButton);
            expectBoxes({QString(m::ClubNameChar)});
            QCOMPARE(QApplication::focusWidget(), form->txtclubName);
        }
        QCOMPARE(count(QString("SELECT count(*) FROM Clubs WHERE clubnum = '77'")), 0);
        QCOMPARE(clubColumn("12", "clubname"), QString("Zoom"));
        QCOMPARE(clubColumn("12", "capnum").toInt(), bob);
    }

    // An owner deleted after it was picked: refused, nothing written.
    void ownerDeletedMeanwhileIsRefused() {
        pickOwner(bob);
        form->mskClubNum->setText(QString("12"));
        form->txtclubName->setText(QString("Zoom"));
        // bob is removed after being picked but before Add.
        master().execute(QString("DELETE FROM Captains WHERE capnum = ?"), {bob});
        script->answer(Answer::Ok);
        form->cmdAdd_Click();
        expectBoxes({QString(m::OwnerGoneMeanwhile)});
        QCOMPARE(count(QString("SELECT count(*) FROM Clubs")), 1);
        // Club 12 is added directly with ann, so the Update has a row to change.
        addClub("12", "Zoom", ann);
        script->answer(Answer::Ok);
        form->cmdUpdate_Click();
        expectBoxes({QString(m::OwnerGoneMeanwhile)});
        // The refused Update left the owner as ann.
        QCOMPARE(clubColumn("12", "capnum").toInt(), ann);
    }

    void deleteYesNoCancel_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("clubsLeft");
        QTest::addColumn<int>("dogsInSystemClub");
        QTest::addColumn<int>("dogsLeft");
        QTest::addColumn<QString>("message");
        QTest::newRow("yes moves the dogs")
            << int(Answer::Yes) << 1 << 3 << 3 << done("12", m::ClubDeletedSuffix);
        QTest::newRow("no deletes the dogs")
            << int(Answer::No) << 1 << 1 << 1 << done("12", m::ClubDeletedSuffix);
        // Cancel: both clubs and all three dogs stay.
        QTest::newRow("cancel keeps all") << int(Answer::Cancel) << 2 << 1 << 3 << QString(m::ClubNotDeleted);
    }
    void deleteYesNoCancel() {
        QFETCH(int, answer);
        QFETCH(int, clubsLeft);
        QFETCH(int, dogsInSystemClub);
        QFETCH(int, dogsLeft);
        QFETCH(QString, message);
        clubWithDogsAndTeam("12");
        form->mskClubNum->setText(QString("12"));
        // The name does not matter: Delete uses the number.
        form->txtclubName->setText(QString("ignored"));
        // The first answer goes to the delete question, the Ok to the result box.
        script->answer(Answer(answer)).answer(Answer::Ok);
        form->cmdDelete_Click();
        expectBoxes({QString(m::ClubDeleteQuestion), message});
        QCOMPARE(count(QString("SELECT count(*) FROM Clubs")), clubsLeft);
        QCOMPARE(count(QString("SELECT count(*) FROM Dogs WHERE clubnum = '000'")), dogsInSystemClub);
        QCOMPARE(count(QString("SELECT count(*) FROM Dogs")), dogsLeft);
        // The club's team goes with it and the tournament row stays, whatever the answer.
        QCOMPARE(count(QString("SELECT count(*) FROM Teams")), clubsLeft - 1);
        QCOMPARE(count(QString("SELECT count(*) FROM Tournys")), 1);
        // Only a completed delete clears the form and makes Search the default.
        if (clubsLeft == 1) {
            QCOMPARE(form->mskClubNum->Text(), QString());
            QCOMPARE(form->defaultButton(), form->cmdSearch);
        }
    }
    void deleteQuestionAndRefusals() {
        // The delete question is six lines long.
        QCOMPARE(QString(m::ClubDeleteQuestion).split(QLatin1Char('\n')).size(), 6);
        struct {
            const char* number;
            QLatin1StringView message;
        } cases[] = {{"000", m::SystemClubNoDelete},
                     {"", m::ClubNotFoundForDelete},
                     {"1 2", m::NeedClubNumber},
                     {"7", m::ClubNotFoundForDelete}};
        addClub("007", "Bond", bob);
        for (const auto& c : cases) {
            form->mskClubNum->setText(QString(c.number));
            script->answer(Answer::Ok);
            form->cmdDelete_Click();
            expectBoxes({QString(c.message)});
        }
        // The system club and "007" are both still there.
        QCOMPARE(count(QString("SELECT count(*) FROM Clubs")), 2);
    }
    // Moving the dogs and deleting the club stand or fall together.
    void deleteWithYesIsOneTransaction() {
        clubWithDogsAndTeam("12");
        // The trigger aborts any delete of club '12' with the message 'kept'.
        master().executeScript(QString("CREATE TRIGGER keep12 BEFORE DELETE ON Clubs WHEN OLD.clubnum = '12'"
                                       " BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
        form->mskClubNum->setText(QString("12"));
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete_Click();
        // A rule the program's schema lacks kept the club: the master is told as not the program's.
        expectBoxes({QString(m::ClubDeleteQuestion),
                     QString(msg::DamagedMasterMet) + QString("kept") + QString(msg::DamagedMasterAdvice)});
        // The dogs are still in club 12: moving them was undone with the failed delete.
        QCOMPARE(count(QString("SELECT count(*) FROM Dogs WHERE clubnum = '12'")), 2);
    }

    // A rule of the program's own schema (the system dog is never deleted) keeps the club and its
    // dogs, and the form says so.
    void deleteKeptByTheProgramsOwnRule() {
        clubWithDogsAndTeam("12");
        // Adds the dog with crn 999999 to club 12, making three dogs there.
        master().execute(QString("UPDATE Dogs SET clubnum = '12' WHERE crn = '999999'"));
        form->mskClubNum->setText(QString("12"));
        // No asks for the dogs to be deleted, which the schema refuses for that dog.
        script->answer(Answer::No).answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString(m::ClubDeleteQuestion), QString(m::ClubKeptRecords)});
        QCOMPARE(count(QString("SELECT count(*) FROM Clubs WHERE clubnum = '12'")), 1);
        // The club and all three dogs remain.
        QCOMPARE(count(QString("SELECT count(*) FROM Dogs WHERE clubnum = '12'")), 3);
    }

    void searchFindsContainedNumbersAndPicks() {
        addClub("7", "Lucky-Seven_Fly", ann);
        addClub("007", "Bond", bob);
        addClub("12", "Zoom", ann);
        form->mskClubNum->setText(QString("7"));
        script->answerDialog([&](QDialog& d) {
            auto& list = dynamic_cast<records::PickListDialog&>(d);
            QCOMPARE(list.objectName(), QString("frmsearchClubs"));
            // "7" is contained in "7" and "007" but not in "12", so two rows.
            QCOMPARE(list.grid().Rows(), 2);
            pickListRow(1, QString("7"))(d);
        });
        form->cmdSearch_Click();
        QCOMPARE(form->mskClubNum->Text(), QString("7"));
        QCOMPARE(form->txtclubName->text(), QString("Lucky-Seven_Fly"));
        QCOMPARE(form->OwnerCapNum(), ann);
        // Index 1 shows the owner's last name.
        QCOMPARE(owner(1), QString("Lee"));
        QCOMPARE(form->defaultButton(), form->cmdUpdate);

        // Closed without a choice: the boxes keep what was typed.
        form->cmdClear_Click();
        form->mskClubNum->setText(QString("7"));
        script->answerDialog(pickListRow(0, QString()));
        form->cmdSearch_Click();
        QCOMPARE(form->mskClubNum->Text(), QString("7"));
        // Closing the list keeps the typed number and loads nothing else.
        QCOMPARE(form->txtclubName->text(), QString());
        QCOMPARE(form->defaultButton(), form->cmdUpdate);
        expectBoxes({});
    }
    // Both boxes empty: every club but "000"; the only one is loaded without a pick list.
    void searchWithEmptyBoxes() {
        // The only club besides "000", so it is loaded without a pick list.
        addClub("12", "Zoom", bob);
        form->cmdSearch_Click();
        QCOMPARE(form->mskClubNum->Text(), QString("12"));
        QCOMPARE(form->txtclubName->text(), QString("Zoom"));
        QCOMPARE(form->OwnerCapNum(), bob);
        QCOMPARE(owner(0), QString("Bob"));
        QCOMPARE(form->defaultButton(), form->cmdUpdate);
        QCOMPARE(QApplication::focusWidget(), form->mskClubNum);
        form->cmdClear_Click();
        addClub("7", "Arrow", ann);
        script->answerDialog([](QDialog& d) {
            auto& list = dynamic_cast<records::PickListDialog&>(d);
            QCOMPARE(list.grid().Rows(), 2);
            // Arrow comes before Zoom though it was added after it.
            QCOMPARE(list.grid().TextMatrix(0, 0), QString("Arrow"));
            QCOMPARE(list.grid().TextMatrix(1, 0), QString("Zoom"));
            // The list is closed through its own close handler.
            list.cmdClose_Click();
        });
        form->cmdSearch_Click();
        expectBoxes({});
    }

    void searchCutsQuotesAndTakesTextLiterally() {
        addClub("12", "O'Hara", ann);
        form->txtclubName->setText(QString("O'Brien"));
        // The name is cut at its quote to "O", and then matches only O'Hara.
        form->cmdSearch_Click(); // "O" matches one club: loaded at once
        QCOMPARE(form->txtclubName->text(), QString("O'Hara"));
        QCOMPARE(form->mskClubNum->Text(), QString("12"));
        form->cmdClear_Click();
        // "%" is matched as a plain character, so nothing is found.
        form->txtclubName->setText(QString("%"));
        script->answer(Answer::Ok);
        form->cmdSearch_Click();
        expectBoxes({QString(m::NoMatches)});
        form->txtclubName->clear();
        master().execute(QString("DELETE FROM Clubs WHERE clubnum = '12'"));
        script->answer(Answer::Ok);
        // Both boxes empty, and "000" is never offered, so there is nothing to find.
        form->cmdSearch_Click(); // only the system club is left: nothing to find
        expectBoxes({QString(m::NoMatches)});
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(ClubFormTest)
#include "clubs_guitest.moc"
