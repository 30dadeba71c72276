/*
 * Qt Test GUI tests that drive the captain form against the master database opened for each test
 * by FormSession. Fixtures insert captains straight into the database, `type` fills the boxes, and
 * `script` both answers the message boxes and pick lists the form raises and records what was
 * shown for checkBoxes to compare. Each slot runs between init and cleanup, so every test starts
 * from a new session and an empty form. An answer must be queued on `script` before the click that
 * raises its dialog, in the order the form asks, and `script->clear()` drops the boxes recorded so
 * far.
 */
#include "AppSession.h"
#include "RecordRows.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/MaskedBox.h"
#include "records/PickLists.h"
#include "records/RecordFormMessages.h"
#include "records/frmCaptains.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;
using dialogs::Icon;
namespace m = msg::recordforms;

namespace {

// Chooses the captain with that number in the shown pick list (0: closes it).
std::function<void(QDialog&)> pickCaptain(int capnum) {
    return pickListRow(3, capnum == 0 ? QString() : QString::number(capnum));
}

} // namespace

// FormSession is a private base, so openSession, loadActive, script and checkBoxes are used here
// as inherited members.
class CaptainFormTest : public QObject, FormSession {
    Q_OBJECT

    std::unique_ptr<frmCaptains> form;

    db::Connection& master() { return mdlProgCode::MasterConn; }
    // The default phone is the mask's empty text, the same text an empty form shows, so fixture
    // captains look as if added through the form with no phone.
    int addCaptain(const char* first, const char* last, const char* street = "1 Main St",
                   const char* phone = "(   )   -    ") {
        return int(
            fixtures::addCaptain(master(), {.first = first, .last = last, .street = street, .phone = phone}));
    }
    // `where` is spliced into the SQL as raw text, so callers pass a literal condition; the
    // default "1" counts every row. A fresh session already holds one captain, which is why a test
    // that adds nothing expects a count of 1.
    int captains(const char* where = "1") {
        return master().scalar(QString("SELECT count(*) FROM Captains WHERE %1").arg(QString(where))).toInt();
    }
    // The column name is spliced in and capnum is bound. Tests read an empty result as "row gone",
    // as after a delete.
    QString column(int capnum, const char* name) {
        return master()
            .scalar(QString("SELECT %1 FROM Captains WHERE capnum = ?").arg(QString(name)), {capnum})
            .toString();
    }
    // Sets the text directly rather than typing, so the key filters on the boxes are not exercised
    // here; the postal code, phone and e-mail are left alone.
    void type(const char* first, const char* last, const char* street = "1 Main St",
              const char* city = "Ottawa", const char* prov = "ON") {
        form->txtfname->setText(QString(first));
        form->txtlname->setText(QString(last));
        form->txtstreet->setText(QString(street));
        form->txtcity->setText(QString(city));
        form->txtprov->setText(QString(prov));
    }
    // The most recent dialog `script` recorded, whatever its kind.
    Icon lastIcon() { return script->shown().last().icon; }

private slots:
    void init() {
        openSession();
        form.reset(new frmCaptains);
        // Fails the test at once if the form could not be loaded and made active.
        QVERIFY(loadActive(form.get()));
    }
    void cleanup() {
        form.reset();
        closeSession();
    }

    void opensEmptyWithItsControls() {
        QCOMPARE(form->objectName(), QString("frmCaptains"));
        QCOMPARE(form->windowTitle(), QString("Captain Information"));
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        QCOMPARE(form->mskPhone->Text(), QString("(   )   -    "));
        QCOMPARE(form->txtprov->maxLength(), 2);
        QCOMPARE(form->txtprov->toolTip(), QString("Type in a to letter province or state code."));
        QCOMPARE(form->cmdClear->toolTip(),
                 QString("Click to clear this form.  (No data will be deleted from the database)"));
        auto* label = form->findChild<QLabel*>(QString("txtfnameLabel"));
        QCOMPARE(label->buddy(), form->txtfname);
        QCOMPARE(form->CapLoaded(), false);
    }

    // Tab walks the eight boxes top to bottom, then on to the buttons.
    void tabWalksTheBoxesInOrder() {
        QWidget* order[] = {form->txtfname, form->txtlname, form->txtstreet, form->txtcity, form->txtprov,
                            form->txtpc,    form->mskPhone, form->txtemail,  form->cmdAdd};
        form->txtfname->setFocus();
        for (QWidget* next : order) {
            QCOMPARE(QApplication::focusWidget(), next);
            // Each step presses Tab on whatever has focus now, so a wrong order fails at the first
            // widget out of place, ending with Add after the e-mail box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }

    // The first missing of the five required boxes is named and gets the focus; a complete
    // captain makes Add the Enter key's button and gets a blank e-mail.
    void formFilledNamesTheFirstMissingBox_data() {
        // One row per required box; the row name is the expected message text itself.
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        const QLatin1StringView messages[] = {m::NeedFirstName, m::NeedLastName, m::NeedStreet, m::NeedCity,
                                              m::NeedProvince};
        for (int i = 0; i < 5; ++i)
            QTest::newRow(messages[i].data()) << i << QString(messages[i]);
    }
    void formFilledNamesTheFirstMissingBox() {
        QFETCH(int, missing);
        QFETCH(QString, message);
        QLineEdit* boxes[] = {form->txtfname, form->txtlname, form->txtstreet, form->txtcity, form->txtprov};
        type("Ann", "Lee");
        // Clearing from `missing` to the end makes box `missing` the first empty one. For example,
        // missing = 2 clears street, city and province, so NeedStreet is expected and focus lands
        // on txtstreet.
        for (int i = missing; i < 5; ++i)
            boxes[i]->clear();
        form->txtemail->clear(); // an incomplete captain gets no blank e-mail
        // Search stays the default because the captain is incomplete, so Add is clicked
        // explicitly.
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        // One Ok for the single critical box the refused Add shows.
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
        QVERIFY(checkBoxes({message}));
        QCOMPARE(lastIcon(), Icon::Critical);
        QCOMPARE(QApplication::focusWidget(), boxes[missing]);
        // Still only the captain the session started with: the refused Add wrote nothing.
        QCOMPARE(captains(), 1);
        QCOMPARE(form->txtemail->text(), QString());
    }
    void aCompleteCaptainMakesAddTheDefault() {
        // A single blank in street, city and province satisfies the required-box check, and
        // completing the five boxes also puts one blank into the empty e-mail box.
        type("Ann", "Lee", " ", " ", " "); // a lone blank counts as filled
        QCOMPARE(form->defaultButton(), form->cmdAdd);
        QCOMPARE(form->txtemail->text(), QString(" "));
        // Enter in a box presses the default button.
        form->txtfname->setFocus();
        QTest::keyClick(form->txtfname, Qt::Key_Return);
        // Enter triggered Add through the default button, so a captain named Lee now exists.
        QCOMPARE(captains("caplname = 'Lee'"), 1);
        QCOMPARE(form->defaultButton(), form->cmdClear);
        QCOMPARE(form->CapLoaded(), true);
        // The loaded captain is the newest row, found as the largest capnum.
        QCOMPARE(form->CurCapNum(), master().scalar(QString("SELECT max(capnum) FROM Captains")).toInt());
        // The untouched mask is stored as its empty text, while the untouched postal box is stored
        // as an empty string.
        QCOMPARE(column(form->CurCapNum(), "capphone"), QString("(   )   -    "));
        QCOMPARE(column(form->CurCapNum(), "cappc"), QString());
        // A successful Add shows no message box.
        QVERIFY(checkBoxes({}));
    }

    // The blank the form puts into an empty e-mail box gives way to what the user types, and an
    // e-mail is stored without blanks around it.
    void emailTypedAfterTheFormsBlank_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed after the blank") << QString("ann@example.org") << QString("ann@example.org");
        QTest::newRow("blanks around") << QString("  ann@example.org  ") << QString("ann@example.org");
        // With nothing typed, the form's single blank is what gets stored.
        QTest::newRow("nothing") << QString() << QString(" ");
    }
    void emailTypedAfterTheFormsBlank() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Real key clicks are used so the form sees the five boxes filled and inserts its blank
        // into the e-mail box.
        QTest::keyClicks(form->txtfname, QString("Ann"));
        QTest::keyClicks(form->txtlname, QString("Lee"));
        QTest::keyClicks(form->txtstreet, QString("1 Main St"));
        QTest::keyClicks(form->txtcity, QString("Ottawa"));
        QTest::keyClicks(form->txtprov, QString("ON"));
        QCOMPARE(form->txtemail->text(), QString(" "));
        // Clicks near the right edge so the caret sits after the blank and the typed text follows
        // it.
        QTest::mouseClick(form->txtemail, Qt::LeftButton, {}, QPoint(form->txtemail->width() - 4, 8));
        QTest::keyClicks(form->txtemail, typed);
        if (!typed.isEmpty())
            QCOMPARE(form->txtemail->text(), typed.trimmed() == typed ? typed : typed.mid(2));
        form->cmdAdd->click();
        QVERIFY(checkBoxes({}));
        QCOMPARE(column(form->CurCapNum(), "capemail"), stored);

        // Update stores it the same way.
        form->txtemail->setFocus();
        form->txtemail->end(false);
        // Appends a blank at the end of the loaded captain's e-mail. For the empty row the box
        // then holds two blanks, and the stored value is still a single blank.
        QTest::keyClicks(form->txtemail, QString(" "));
        // Ok for the box that follows the Update of the loaded captain.
        script->answer(Answer::Ok);
        form->cmdUpdate->click();
        QCOMPARE(column(form->CurCapNum(), "capemail"), stored);
    }

    void nameKeysRefuseSeparators() {
        form->txtlname->setFocus();
        for (char c : {',', '\'', '"', '`'}) {
            // Each refused character raises its own box, so one Ok is queued per key.
            script->answer(Answer::Ok);
            QTest::keyClicks(form->txtlname, QString(QLatin1Char(c)));
        }
        // A hyphen passes the filter, and the refused keys left no trace in the text.
        QTest::keyClicks(form->txtlname, QString("O-Neil"));
        QCOMPARE(form->txtlname->text(), QString("O-Neil"));
        QVERIFY(checkBoxes(QStringList(4, QString(m::CaptainNameChar))));
        QCOMPARE(QString(m::CaptainNameChar),
                 QString("This character can not be used in the captain name.\nThe "
                         "charaters that can not be used are: \" ' ,"));
    }

    // The typed names differ from the existing captain only in letter case, yet they count as a
    // namesake.
    void addAsksBeforeAddingANamesake() {
        const int first = addCaptain("John", "Smith");
        type("JOHN", "smith");
        // No to the namesake question adds nothing and leaves nothing loaded.
        script->answer(Answer::No);
        form->cmdAdd_Click();
        QCOMPARE(captains(), 2);
        QCOMPARE(form->CapLoaded(), false);
        script->answer(Answer::Yes);
        form->cmdAdd_Click();
        // Both Adds asked the same question, which was a Yes/No warning.
        QVERIFY(checkBoxes(QStringList(2, QString(m::CaptainExists))));
        QCOMPARE(script->shown()[0].icon, Icon::Warning);
        QCOMPARE(script->shown()[0].buttons, dialogs::Buttons::YesNo);
        // The session's captain, the fixture and the namesake added on Yes.
        QCOMPARE(captains(), 3);
        QVERIFY(form->CurCapNum() > first);
        // The new row keeps the case as typed.
        QCOMPARE(column(form->CurCapNum(), "capfname"), QString("JOHN"));
    }

    // Search: boxes cut at their first quote, the phone matched on its typed part, the
    // typed text taken literally.
    void searchCutsQuotesAndReadsThePhone() {
        const int ann = addCaptain("Ann", "Lee", "12 Main St", "(613)555-1234");
        // Differs from Ann in both street and area code, so neither criterion can match it.
        addCaptain("Bob", "Ray", "500 King St", "(819)555-0000");
        form->txtstreet->setText(QString("Main' St\"x"));
        form->mskPhone->setText(QString("(613)"));
        script->answer(Answer::Ok); // none yet: a % is no wildcard
        form->txtcity->setText(QString("%"));
        // The street becomes "Main", cut at the first quote, and the city "%" is matched as a
        // plain character, so nothing is found.
        form->cmdSearch_Click();
        QCOMPARE(form->txtstreet->text(), QString("Main"));
        QVERIFY(checkBoxes({QString(m::NoMatches)}));
        QCOMPARE(lastIcon(), Icon::Information);

        form->txtcity->clear();
        // With the city cleared, street "Main" and phone "(613)" match Ann alone, who is loaded
        // without a pick list.
        form->cmdSearch_Click();
        QCOMPARE(form->txtfname->text(), QString("Ann"));
        QCOMPARE(form->mskPhone->Text(), QString("(613)555-1234"));
        QCOMPARE(form->CurCapNum(), ann);
        QCOMPARE(form->CapLoaded(), true);
        QCOMPARE(form->defaultButton(), form->cmdUpdate);
        // The search leaves the shared captain recordset closed.
        QVERIFY(!mdlProgCode::rsCaptains.isOpen());
        // Still only the box from the first search, since `script` was not cleared.
        QVERIFY(checkBoxes({QString(m::NoMatches)}));
    }

    // Several matches open the pick list; the system captain is never offered.
    void searchPicksAmongSeveral() {
        addCaptain("Ann", "Lee");
        // The fixture writes the name directly, so it can hold a comma the name keys would refuse.
        const int b = addCaptain("Bo, Jr", "Lee-Ray"); // an imported name holding the separators
        script->answerDialog([&](QDialog& d) {
            auto& list = dynamic_cast<records::PickListDialog&>(d);
            // Two rows for the two fixtures: the session's own captain is left out.
            QCOMPARE(list.grid().Rows(), 2);
            pickCaptain(b)(d);
        });
        // All boxes are empty, so every offered captain matches.
        form->cmdSearch_Click();
        QCOMPARE(form->CurCapNum(), b);
        QCOMPARE(form->txtfname->text(), QString("Bo, Jr"));
        QCOMPARE(form->txtlname->text(), QString("Lee-Ray"));
        QCOMPARE(form->CapLoaded(), true);

        form->cmdClear_Click();
        QCOMPARE(form->defaultButton(), form->cmdSearch);
        // The list is closed instead of a row being picked.
        script->answerDialog(pickCaptain(0));
        form->cmdSearch_Click();
        QCOMPARE(form->txtfname->text(), QString());
        QCOMPARE(form->CapLoaded(), false);
        // Closing the list leaves the boxes empty and nothing loaded, while Update becomes the
        // default button.
        QCOMPARE(form->defaultButton(), form->cmdUpdate);
        QVERIFY(checkBoxes({}));
    }

    void updateAmongNamesakes() {
        const int a = addCaptain("Ann", "Lee");
        const int b = addCaptain("Ann", "Lee");
        type("Ann", "Lee", "9 New Rd");
        // Not loaded: the pick list says which; closing it updates nothing.
        script->answerDialog(pickCaptain(0)).answer(Answer::Ok);
        form->cmdUpdate_Click();
        QVERIFY(checkBoxes({QString(m::CaptainNotUpdated)}));
        script->clear();
        script->answerDialog(pickCaptain(b)).answer(Answer::Ok);
        form->cmdUpdate_Click();
        QVERIFY(checkBoxes({QString(m::CaptainUpdated)}));
        QCOMPARE(lastIcon(), Icon::Information);
        QCOMPARE(column(b, "capaddr"), QString("9 New Rd"));
        // `a` keeps the fixture's default street.
        QCOMPARE(column(a, "capaddr"), QString("1 Main St"));
        QCOMPARE(form->CurCapNum(), b);
        QCOMPARE(form->defaultButton(), form->cmdClear);
        // Loaded: the loaded one, without asking.
        form->txtstreet->setText(QString("10 Next Rd"));
        script->clear();
        script->answer(Answer::Ok);
        // No pick list is queued: the loaded captain is updated without asking.
        form->cmdUpdate_Click();
        QVERIFY(checkBoxes({QString(m::CaptainUpdated)}));
        QCOMPARE(column(b, "capaddr"), QString("10 Next Rd"));
        QCOMPARE(column(a, "capaddr"), QString("1 Main St"));
    }

    // A captain loaded by a search stays the one Update rewrites when a namesake turns up.
    void updateAfterASearchKeepsToTheLoadedCaptain() {
        const int a = addCaptain("Ann", "Lee");
        // An empty street matches any street, so the search is on the names and finds `a` alone.
        type("Ann", "Lee", "");
        form->cmdSearch_Click();
        QCOMPARE(form->CurCapNum(), a);
        const int b = addCaptain("Ann", "Lee");
        form->txtstreet->setText(QString("9 New Rd"));
        script->answer(Answer::Ok);
        // No pick list is queued, so the namesake added after the search is not offered.
        form->cmdUpdate_Click();
        QVERIFY(checkBoxes({QString(m::CaptainUpdated)}));
        QCOMPARE(column(a, "capaddr"), QString("9 New Rd"));
        QCOMPARE(column(b, "capaddr"), QString("1 Main St"));
        QCOMPARE(form->defaultButton(), form->cmdClear);
    }

    void updateOfAnUnknownOrVanishedCaptain() {
        const int a = addCaptain("Ann", "Lee");
        type("Anne", "Lee");
        script->answer(Answer::Ok);
        // No captain is named "Anne Lee", so Update finds nothing to rewrite.
        form->cmdUpdate_Click();
        QVERIFY(checkBoxes({QString(m::CaptainNotFoundForUpdate)}));
        QCOMPARE(lastIcon(), Icon::Critical);

        // Loaded among namesakes, then deleted elsewhere: refused, nothing written.
        const int b = addCaptain("Ann", "Lee");
        type("Ann", "Lee");
        script->clear();
        script->answerDialog(pickCaptain(b)).answer(Answer::Ok);
        // Picking `b` loads it; this Update writes b's unchanged address.
        form->cmdUpdate_Click();
        master().execute(QString("DELETE FROM Captains WHERE capnum = ?"), {b});
        addCaptain("Ann", "Lee");
        script->clear();
        script->answer(Answer::Ok);
        // `b` was deleted and a new namesake exists; Update refuses rather than writing to another
        // row.
        form->cmdUpdate_Click();
        QVERIFY(checkBoxes({QString(m::CaptainGoneMeanwhile)}));
        QCOMPARE(column(a, "capaddr"), QString("1 Main St"));
    }

    void systemCaptainIsRefusedInAnyCase_data() {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("update first") << true << QString("system generated") << QString("Lee");
        QTest::newRow("update last") << true << QString("Ann") << QString("SYSTEM GENERATED");
        QTest::newRow("delete first") << false << QString("System Generated") << QString("Lee");
        QTest::newRow("delete last") << false << QString("Ann") << QString("sYsTeM gEnErAtEd");
    }
    void systemCaptainIsRefusedInAnyCase() {
        QFETCH(bool, update);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // Fills street, city and province before the names are replaced by the row's values.
        type("x", "y");
        form->txtfname->setText(first);
        form->txtlname->setText(last);
        script->answer(Answer::Ok);
        update ? form->cmdUpdate_Click() : form->cmdDelete_Click();
        QVERIFY(checkBoxes({QString(update ? m::SystemCaptainNoUpdate : m::SystemCaptainNoDelete)}));
        QCOMPARE(lastIcon(), Icon::Critical);
        // The row with capnum 1 is still there in every row of the data.
        QCOMPARE(captains("capnum = 1"), 1);
    }

    void deleteOneTakesItsClubs() {
        const int a = addCaptain("Ann", "Lee");
        // A club owned by `a`, so deleting `a` must deal with it.
        master().execute(QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('12', 'Zoom', ?)"),
                         {a});
        form->txtfname->setText(QString("Ann"));
        // Lower-case "lee" still matches the captain named Lee.
        form->txtlname->setText(QString("lee"));
        // No to the delete warning, then Ok for the CaptainNotDeleted box.
        script->answer(Answer::No).answer(Answer::Ok);
        form->cmdDelete_Click();
        QVERIFY(checkBoxes({QString(m::CaptainDeleteWarning), QString(m::CaptainNotDeleted)}));
        QCOMPARE(captains(), 2);
        script->clear();
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete_Click();
        QVERIFY(checkBoxes({QString(m::CaptainDeleteWarning), QString(m::CaptainDeleted)}));
        QCOMPARE(script->shown()[0].icon, Icon::Warning);
        QCOMPARE(captains(), 1);
        // Only the club the session started with is left: club 12 went with its captain.
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Clubs")).toInt(), 1);
        QCOMPARE(form->txtfname->text(), QString());
        QCOMPARE(form->mskPhone->Text(), QString("(   )   -    "));
        QCOMPARE(form->defaultButton(), form->cmdClear);

        // Empty names: nothing at all.
        script->clear();
        // Empty names: Delete neither asks nor tells anything.
        form->cmdDelete_Click();
        QVERIFY(checkBoxes({}));
    }

    void deleteAmongNamesakes() {
        const int a = addCaptain("Ann", "Lee");
        const int b = addCaptain("Ann", "Lee");
        const int c = addCaptain("Ann", "Lee");
        type("Ann", "Lee");
        // Yes to the warning, then the namesake list is closed without a choice.
        script->answer(Answer::Yes).answerDialog(pickCaptain(0));
        form->cmdDelete_Click(); // closing the list deletes nothing and says nothing
        QVERIFY(checkBoxes({QString(m::CaptainDeleteWarning)}));
        QCOMPARE(captains(), 4);
        script->clear();
        script->answer(Answer::Yes).answerDialog(pickCaptain(b)).answer(Answer::Ok);
        form->cmdDelete_Click();
        QVERIFY(checkBoxes({QString(m::CaptainDeleteWarning), QString(m::CaptainDeleted)}));
        QCOMPARE(captains(), 3);
        QCOMPARE(column(b, "capfname"), QString());
        // After a delete through the pick list, Search is the default again.
        QCOMPARE(form->defaultButton(), form->cmdSearch);

        // Loaded: the loaded one only.
        type("Ann", "Lee");
        script->clear();
        script->answerDialog(pickCaptain(c));
        form->cmdSearch_Click();
        QCOMPARE(form->CurCapNum(), c);
        // No pick list is queued: a loaded captain is deleted without one.
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete_Click();
        // The session's captain and `a` remain.
        QCOMPARE(captains(), 2);
        QCOMPARE(column(a, "capfname"), QString("Ann"));
        QCOMPARE(column(c, "capfname"), QString());
    }

    // The owner of the system club keeps it: deleting them is refused, nothing goes.
    void ownerOfTheSystemClubIsNotDeleted() {
        const int a = addCaptain("Ann", "Lee");
        // Club "000" is the system club; `a` becomes its owner.
        master().execute(QString("UPDATE Clubs SET capnum = ? WHERE clubnum = '000'"), {a});
        type("Ann", "Lee");
        script->answer(Answer::Yes).answer(Answer::Ok);
        form->cmdDelete_Click();
        QVERIFY(checkBoxes({QString(m::CaptainDeleteWarning), QString(m::CaptainOwnsSystemClub)}));
        QCOMPARE(captains(), 2);
        // The dog with crn 999999 is still there, so no dependent row went either.
        QCOMPARE(master().scalar(QString("SELECT count(*) FROM Dogs WHERE crn = '999999'")).toInt(), 1);
        // The refusal leaves the boxes as they were.
        QCOMPARE(form->txtfname->text(), QString("Ann"));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(CaptainFormTest)
#include "captains_guitest.moc"
