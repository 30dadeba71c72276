/*
 * Drives the dog record form against a seeded master database, scripting each message box and
 * pick-list dialog, and checks what each button writes, refuses and leaves on screen. Around every
 * test slot, init opens a session and inserts one captain, five clubs and five dogs, and cleanup
 * deletes the form and fails on any box the script had no answer for. Before each click that shows
 * a box, a test queues the reply with script->answer. After the click, expectBoxes checks the
 * texts and that every queued reply was used.
 */
#include "AppSession.h"
#include "RecordRows.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "events/TeamMessages.h"
#include "events/frmTeams.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/DogMessages.h"
#include "records/PickLists.h"
#include "records/frmDogs.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;
using dialogs::Icon;

namespace {} // namespace

// FormSession supplies the session, the script and the list and dialog helpers used below; QtTest
// runs init before and cleanup after each private slot.
class DogsTest : public QObject, FormSession {
    Q_OBJECT

    frmDogs* form = nullptr;

    // Fixtures and assertions read through the same master connection the form writes to, so each
    // write is seen at once.
    db::Connection& conn() { return mdlProgCode::MasterConn; }
    void sql(const char* text) { fixtures::sql(conn(), text); }
    QVariant value(const char* text) { return fixtures::value(conn(), text); }

    // QVERIFY here returns from this helper only, so a failed load lets the calling test run on
    // until its own checks fail.
    void openForm() {
        form = new frmDogs();
        QVERIFY(loadActive(form));
    }
    // Each text field is always overwritten, so passing an empty string clears it; an empty club
    // leaves the combo's current choice as it was.
    void fill(const char* crn, const char* club, const char* name, const char* breed, const char* owner,
              const char* jump = "") {
        form->mskCRN->setText(QString(crn));
        if (*club)
            QVERIFY(chooseListItem(form->cboClubNum, QString(club)));
        form->txtName->setText(QString(name));
        form->txtBreed->setText(QString(breed));
        form->txtOwner->setText(QString(owner));
        form->mskJmpHeight->setText(QString(jump));
    }
    // A pending count of zero proves every queued answer was consumed; clearing resets the record
    // so the next step starts from no boxes.
    void expectBoxes(const QStringList& texts) {
        QVERIFY(checkBoxes(texts));
        QCOMPARE(script->pending(), 0);
        script->clear();
    }
    // None stands for no box shown yet, so callers never index an empty list.
    Icon lastIcon() const { return script->shown().isEmpty() ? Icon::None : script->shown().last().icon; }

private slots:
    // Club numbers are picked for contains-matching: "1" hits 1, 10, 21 and 123 but not 3. Jump
    // heights are stored padded to the mask with the inch mark, and one dog name holds a literal
    // "%".
    void init() {
        openSession();
        sql("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee')");
        sql("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('1', 'Ones', 2), ('10', 'Tens', 2), "
            "('21', 'Twenty-Ones', 2), ('3', 'Threes', 2), ('123', 'Rockets', 2)");
        sql("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) VALUES "
            "('100001', 'Ace', 'Collie', '12\"', 'Ann', '1'), ('100002', 'Bee-Bop', 'Whippet', '20\"', "
            "'Ann', '10'), "
            "('100003', 'Cy', 'Mix', ' 8\"', 'Bo', '21'), ('100004', 'Dot', 'Mix', '  \"', 'Cy', '3'), "
            "('100005', '50% Zip', 'Mix', '  \"', 'Cy', '3')");
    }

    // The form is deleted before the session closes; any box shown without a queued answer becomes
    // the failure text, one per line.
    void cleanup() {
        deleteForm(form);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    // The list holds six entries: the five seeded clubs plus the system club first. The empty
    // masked boxes read as six blanks for the CRN and two blanks plus an inch mark for the height.
    void opensAsLaidOut() {
        openForm();
        QCOMPARE(form->Caption(), QString("Dog Information"));
        QCOMPARE(form->cboClubNum->ListCount(), 6);
        QCOMPARE(form->cboClubNum->List(0),
                 QString("000 - System Generated")); // the system club, for parked dogs
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        QCOMPARE(form->mskCRN->Text(), QString("      "));
        QCOMPARE(form->mskJmpHeight->Text(), QString("  \""));
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        QCOMPARE(form->Label5->text(), QString("Jump Hieght:"));
        QCOMPARE(form->Label5->buddy(), form->mskJmpHeight);
    }

    // A missing breed gives a critical box and focus moves to the breed box; typing into a field
    // afterwards makes Add the default again.
    void addWithAndWithoutRequiredFields() {
        openForm();
        fill("200001", "123", "Rex", "", "Ann");
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        QCOMPARE(lastIcon(), Icon::Critical);
        expectBoxes({QString(msg::dogs::MustEnterBreed)});
        QCOMPARE(QApplication::focusWidget(), form->txtBreed);
        QCOMPARE(form->defaultButton(), form->cmdClear); // Add makes Clear the default in every case

        form->txtBreed->setText(QString("Boxer"));
        QCOMPARE(form->defaultButton(), form->cmdAdd);
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        QCOMPARE(lastIcon(), Icon::Information);
        expectBoxes({QString(msg::dogs::DogAdded)});
        db::Recordset rs = dogs::readDog(conn(), QString("200001"));
        QCOMPARE(rs.text(QString("clubnum")), QString("123"));
        QCOMPARE(rs.text(QString("dogjumpheight")),
                 QString("  \"")); // no height: two blanks and the inch mark

        // An existing CRN, the system dog included, is refused and nothing is written.
        for (const char* crn : {"200001", "999999"}) {
            form->mskCRN->setText(QString(crn));
            form->txtName->setText(QString("Other"));
            script->answer(Answer::Ok);
            form->cmdAdd->click();
            expectBoxes({QString(msg::dogs::DogExists)});
        }
        // Both rows keep their names, so neither refused Add wrote anything.
        QCOMPARE(value("SELECT dogname FROM Dogs WHERE crn = '200001'").toString(), QString("Rex"));
        QCOMPARE(value("SELECT dogname FROM Dogs WHERE crn = '999999'").toString(),
                 QString("System Generated"));
    }

    // The system dog and incomplete CRNs are refused by Update and Delete.
    void systemDogAndShortCrn() {
        openForm();
        // update chooses cmdUpdate over cmdDelete; message is the single box expected.
        struct Case {
            const char* crn;
            bool update;
            QLatin1StringView message;
        };
        // The system dog has its own refusal only on Update; on Delete, and for a five-digit or
        // empty CRN, the must-enter-CRN box is shown.
        const Case cases[] = {
            {"999999", true, msg::dogs::SystemDogNotUpdated},
            {"999999", false, msg::dogs::MustEnterCrn},
            {"12345", true, msg::dogs::MustEnterCrn},
            {"12345", false, msg::dogs::MustEnterCrn},
            {"", false, msg::dogs::MustEnterCrn},
        };
        for (const Case& c : cases) {
            fill(c.crn, "1", "Name", "Breed", "Owner");
            script->answer(Answer::Ok);
            (c.update ? form->cmdUpdate : form->cmdDelete)->click();
            expectBoxes({QString(c.message)});
        }
        // Six rows: init's five plus the system dog, so no case wrote or deleted.
        QCOMPARE(value("SELECT count(*) FROM Dogs").toInt(), 6);
    }

    // Each field is a contains-match: club "1" finds the dogs of clubs 1, 10 and 21.
    void containsSearch() {
        openForm();
        QVERIFY(chooseListItem(form->cboClubNum, QString("1")));
        int offered = 0;
        // The callback does the choosing: it selects the row whose name column reads Bee-Bop and
        // presses Select.
        script->answerDialog([&](QDialog& dialog) {
            auto& list = static_cast<records::PickListDialog&>(dialog);
            offered = list.grid().Rows();
            for (int row = 0; row < list.grid().Rows(); ++row)
                if (list.grid().TextMatrix(row, 1) == QString("Bee-Bop"))
                    list.grid().setRow(row);
            list.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
        });
        form->cmdSearch->click();
        // Three rows: clubs 1, 10 and 21 hold one dog each; 123 also matches "1" but has no dogs
        // yet.
        QCOMPARE(offered, 3);
        // The pick answers the CRN before the first "-", whatever the name holds.
        QCOMPARE(form->mskCRN->Text(), QString("100002"));
        QCOMPARE(form->txtName->text(), QString("Bee-Bop"));
        QCOMPARE(form->mskJmpHeight->Text(), QString("20\""));
        QCOMPARE(form->cboClubNum->Text(), QString("10 - Tens"));
        // Loading a dog makes Update the default.
        QCOMPARE(form->defaultButton(), form->cmdUpdate);
        script->clear();

        // One match loads at once; "%" is taken literally; jump height "2" finds 12 and 20.
        form->cmdClear->click();
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        // Only one dog matches, so no pick list appears and no dialog answer is queued.
        form->txtName->setText(QString("50%"));
        form->cmdSearch->click();
        QCOMPARE(form->mskCRN->Text(), QString("100005"));
        QCOMPARE(form->cboClubNum->Text(), QString("3 - Threes"));

        form->cmdClear->click();
        // The stored heights `12"` and `20"` contain "2"; ` 8"` and the blank heights do not.
        form->mskJmpHeight->setText(QString("2"));
        script->answerDialog([&](QDialog& dialog) {
            offered = static_cast<records::PickListDialog&>(dialog).grid().Rows();
            // Closing without a choice loads nothing.
            static_cast<records::PickListDialog&>(dialog).cmdClose_Click();
        });
        form->cmdSearch->click();
        QCOMPARE(offered, 2);
        QCOMPARE(form->mskCRN->Text(), QString("      ")); // closed without a choice: nothing loaded
        QCOMPARE(form->defaultButton(), form->cmdUpdate);

        // Every field empty: every dog but the system dog; a cut quote stays cut.
        form->cmdClear->click();
        script->answerDialog([&](QDialog& dialog) {
            offered = static_cast<records::PickListDialog&>(dialog).grid().Rows();
            static_cast<records::PickListDialog&>(dialog).cmdClose_Click();
        });
        form->cmdSearch->click();
        // Five rows: init's dogs, with the system dog left out.
        QCOMPARE(offered, 5);
        // The apostrophe is cut before the search, so "Nobody's" becomes "Nobody", matches no dog
        // and gives the no-matches box.
        form->txtName->setText(QString("Nobody's"));
        script->answer(Answer::Ok);
        form->cmdSearch->click();
        QCOMPARE(form->txtName->text(), QString("Nobody"));
        QCOMPARE(script->messages(), QStringList{QString(msg::dogs::NoMatches)});
        script->clear();
    }

    void updateAndDelete() {
        openForm();
        // The height "14" is stored with its inch mark, and the club moves from 3 to 123.
        fill("100004", "123", "Dotty", "Mix", "Cy", "14");
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString("Dog number 100004 has been updated")});
        QCOMPARE(form->defaultButton(), form->cmdClear);
        db::Recordset rs = dogs::readDog(conn(), QString("100004"));
        QCOMPARE(rs.text(QString("dogname")), QString("Dotty"));
        QCOMPARE(rs.text(QString("clubnum")), QString("123"));
        QCOMPARE(rs.text(QString("dogjumpheight")), QString("14\""));

        // An unknown CRN gives the missing-row box on Update.
        form->mskCRN->setText(QString("100009"));
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::dogs::UpdateMissing)});

        // A team roster naming the dog shows that Delete neither refuses nor touches the team row.
        sql("INSERT INTO Tournys (eventnum, eventname, date) VALUES ('20240601', 'Cup', '2024-06-01')");
        sql("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, capnum, class, dog1) "
            "VALUES ('20240601', '123', 'Rockets', 'R', 2, 0, '100004')");
        form->mskCRN->setText(QString("100004"));
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString("Dog number 100004 has been deleted")});
        QCOMPARE(form->mskCRN->Text(), QString("      ")); // cleared
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        QVERIFY(value("SELECT 1 FROM Dogs WHERE crn = '100004'").isNull());
        QCOMPARE(value("SELECT dog1 FROM Teams").toString(), QString("100004")); // the roster keeps it
        // A second Delete finds no row.
        form->mskCRN->setText(QString("100004"));
        script->answer(Answer::Ok);
        form->cmdDelete->click();
        expectBoxes({QString(msg::dogs::DeleteMissing)});
    }

    // A club deleted since the list was filled: a refusal, not the end of the program.
    void deletedClubIsRefused() {
        openForm();
        fill("200002", "123", "Rex", "Boxer", "Ann");
        // The club is removed after the list was filled, so the combo still offers it and both Add
        // and Update must catch it.
        sql("DELETE FROM Clubs WHERE clubnum = '123'");
        script->answer(Answer::Ok);
        form->cmdAdd->click();
        expectBoxes({QString(msg::dogs::ClubGone)});
        fill("100001", "123", "Ace", "Collie", "Ann");
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        expectBoxes({QString(msg::dogs::ClubGone)});
        // Dog 100001 keeps club 1 and 200002 was never written, so both refusals left the table
        // untouched.
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '100001'").toString(), QString("1"));
        QCOMPARE(value("SELECT count(*) FROM Dogs WHERE crn = '200002'").toInt(), 0);
    }

    // Refresh List leaves the system club out; a dog of that club still loads, the club list
    // keeping its choice, and Clear lists the system club again.
    void refreshListThenADogOfTheSystemClub() {
        // A dog parked in the system club 000.
        sql("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) VALUES "
            "('100006', 'Parked', 'Mix', '  \"', 'Cy', '000')");
        // Built through the main window, since the popup menu and its Refresh item belong to it.
        auto* main = new mdimain();
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->mnuFODog_Click();
        auto* dogsForm = qobject_cast<frmDogs*>(main->ActiveForm());
        QVERIFY(dogsForm);

        // Cleared first so the check below proves the right-click set it.
        mdlProgCode::ErrContext.clear();
        QTest::mouseClick(dogsForm->Label6, Qt::RightButton);
        QCOMPARE(mdlProgCode::ErrContext, QString("Label6_MouseDown  :  frmDogs"));
        QCOMPARE(mdlProgCode::PopupContext, QString("club"));
        // The popup is hidden and its Refresh handler is called directly, so no menu loop has to
        // run.
        main->mnuPop()->hide();
        main->mnuPopRef_Click();
        // Five entries with "1 - Ones" first: the refreshed list lacks the system club.
        QCOMPARE(dogsForm->cboClubNum->ListCount(), 5);
        QCOMPARE(dogsForm->cboClubNum->List(0), QString("1 - Ones"));

        dogsForm->mskCRN->setText(QString("100006"));
        dogsForm->cmdSearch->click();
        QCOMPARE(dogsForm->txtName->text(), QString("Parked"));
        // The dog's club 000 is not in the refreshed list, so no entry is chosen.
        QCOMPARE(dogsForm->cboClubNum->ListIndex(), -1);
        QCOMPARE(dogsForm->defaultButton(), dogsForm->cmdUpdate);

        dogsForm->cmdClear->click();
        QCOMPARE(dogsForm->cboClubNum->ListCount(), 6);
        QCOMPARE(dogsForm->cboClubNum->List(0), QString("000 - System Generated"));
        // An empty list asserts none of these steps showed a box.
        expectBoxes({});
        deleteMainWindow(main);
    }

    // A dog whose club came after the list was filled loads with no club chosen: the club of
    // the dog shown before must not carry over, or Update would move this dog there.
    void aDogOfAClubNotListedLoadsWithNoClubChosen() {
        openForm();
        // Club 710 is added after openForm filled the list, so the combo never offers it.
        sql("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('710', 'Late', 2)");
        sql("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) VALUES "
            "('100077', 'Newcomer', 'Mix', '  \"', 'Cy', '710')");
        // Club "10" chosen: the search takes the clubs whose number holds "10", 710 among them.
        QVERIFY(chooseListItem(form->cboClubNum, QString("10")));
        script->answerDialog([&](QDialog& dialog) {
            auto& list = static_cast<records::PickListDialog&>(dialog);
            for (int row = 0; row < list.grid().Rows(); ++row)
                if (list.grid().TextMatrix(row, 1) == QString("Newcomer"))
                    list.grid().setRow(row);
            list.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
        });
        form->cmdSearch->click();
        QCOMPARE(form->txtName->text(), QString("Newcomer"));
        QCOMPARE(form->cboClubNum->ListIndex(), -1);
        // Update with no club chosen still succeeds with one box and leaves the stored club 710
        // unchanged.
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        QCOMPARE(script->messages().size(), 1);
        script->clear();
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '100077'").toString(), QString("710"));
    }

    // The team form opens the dog form pre-filled, without the opener: it is not listed in
    // the Window menu.
    void openedByTheTeamFormPrefilled() {
        auto* main = new mdimain();
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* teamsForm = new frmTeams;
        QVERIFY(teamsForm);
        teamsForm->Load();
        teamsForm->Show();
        // Registers the team form in the Window menu, giving the listing below its single entry.
        mdlProgCode::updateMDI(QString("Add"), main->ActiveForm());

        // Captions of the visible Window menu slots, numbered 1 to 12.
        auto listed = [&] {
            QStringList out;
            for (int i = 1; i <= 12; ++i)
                if (main->mnuwinapp(i)->isVisible())
                    out << main->mnuwinapp(i)->text();
            return out;
        };
        QCOMPARE(listed(), QStringList{QString("Team Information")});

        // The team form's club is carried into the dog form it opens.
        QVERIFY(chooseListItem(teamsForm->cboClubNum, QString("123")));
        // Setting the unknown CRN alone raises the box; Yes accepts adding the dog, which opens
        // the dog form.
        script->answer(Answer::Yes);
        teamsForm->mskAddDog->setText(QString("555555"));
        expectBoxes({QString(msg::teams::DogNotStored)});

        auto* dogsForm = qobject_cast<frmDogs*>(main->ActiveForm());
        QVERIFY(dogsForm);
        QCOMPARE(dogsForm->mskCRN->Text(), QString("555555"));
        QCOMPARE(dogsForm->cboClubNum->Text(), QString("123 - Rockets"));
        QCOMPARE(dogsForm->defaultButton(), dogsForm->cmdSearch);
        // Still one entry: the dog form opened this way is not registered.
        QCOMPARE(listed(), QStringList{QString("Team Information")});
        QCOMPARE(teamsForm->mskAddDog->Text(), QString("555555")); // the team form keeps the CRN

        dogsForm->txtName->setText(QString("Nova"));
        dogsForm->txtBreed->setText(QString("Mix"));
        dogsForm->txtOwner->setText(QString("Ann"));
        QCOMPARE(dogsForm->defaultButton(), dogsForm->cmdAdd);
        script->answer(Answer::Ok);
        dogsForm->cmdAdd->click();
        expectBoxes({QString(msg::dogs::DogAdded)});
        QCOMPARE(value("SELECT clubnum FROM Dogs WHERE crn = '555555'").toString(), QString("123"));

        // A second unknown dog goes to the same dog form, whose other fields stay.
        teamsForm->Show();
        script->answer(Answer::Yes);
        teamsForm->mskAddDog->setText(QString("555556"));
        expectBoxes({QString(msg::teams::DogNotStored)});
        QCOMPARE(main->ActiveForm(), dogsForm);
        QCOMPARE(dogsForm->mskCRN->Text(), QString("555556"));
        QCOMPARE(dogsForm->txtName->text(), QString("Nova"));
        QCOMPARE(listed(), QStringList{QString("Team Information")});

        // The forms are unloaded before the main window is deleted; sending DeferredDelete then
        // frees any widgets queued with deleteLater.
        main->unloadAll();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(DogsTest)
#include "dogs_guitest.moc"
