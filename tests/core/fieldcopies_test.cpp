/*
 * Checks mdlProgCode's copying of captain and dog records between recordsets and a form's text
 * boxes, labels and masked boxes, and back again for captains. Each test builds a bare QWidget
 * form whose children carry program control names. It opens a recordset on rows that SetUp seeds,
 * runs PopCaptain, PopDogs or SaveCaptain, then reads back widget text or the stored row.
 * ScriptedDialogs records each dialog shown, and most tests expect none. The last test scripts the
 * answers to the critical-error prompt and expects the program end to surface as a thrown
 * program::Ended.
 */
#include "core/FieldCopies.h"

#include "TestProgramFolder.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/MaskedBox.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>

using dialogs::Answer;
namespace m = mdlProgCode;

namespace {

// These are the seven captain text boxes of a box form; the phone is left out because such a form
// shows it in the masked mskPhone.
const char* const CaptainBoxes[] = {"txtfname", "txtlname", "txtstreet", "txtcity",
                                    "txtprov",  "txtpc",    "txtemail"};
// A label form also carries txtphone, so this list has eight names.
const char* const CaptainLabels[] = {"txtfname", "txtlname", "txtstreet", "txtcity",
                                     "txtprov",  "txtpc",    "txtphone",  "txtemail"};
const QString PhoneMask = QStringLiteral("(###)###-####");

// The form becomes the parent and owns the widget, so it is deleted with the form; the object name
// is what findChild and the copy routines look up.
template <typename T> T* add(QWidget& form, const char* name) {
    auto* w = new T(&form);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The captain form's boxes, each showing "old" first.
void captainBoxes(QWidget& form) {
    form.setObjectName("frmCaptains");
    for (const char* name : CaptainBoxes)
        add<QLineEdit>(form, name)->setText("old");
    add<MaskedBox>(form, "mskPhone")->setMask(PhoneMask);
}

// MaskedBox is tried first so that its own Text() is read; the "<missing>" result makes an absent
// control fail the comparison visibly instead of reading as empty.
QString textOf(QWidget& form, const char* name) {
    QWidget* w = form.findChild<QWidget*>(QLatin1String(name));
    if (auto* masked = qobject_cast<MaskedBox*>(w))
        return masked->Text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return "<missing>";
}

class FieldCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests share mdlProgCode's recordsets and connection, so each test starts from reset
        // state; throwOnEnd turns a program end into a program::Ended exception that a test can
        // catch.
        m::resetState();
        program::throwOnEnd();
        // Captain 14 has a NULL city so the tests can check how NULL is shown and saved; the club
        // and dog rows refer back to this captain.
        m::MasterConn.execute(
            "INSERT INTO Captains (capnum, capfname, caplname, capaddr, capcity, capprov, cappc, capphone, "
            "capemail) "
            "VALUES (14, 'Mary-Ann', 'Smith', '1 Main St', NULL, 'ON', 'K1A0B1', '(613)555-1234', 'm@x.ca')");
        m::MasterConn.execute("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Flyers', 14)");
        // The dog's jump height is NULL for the same reason.
        m::MasterConn.execute(
            "INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
            "VALUES ('001234', 'Zip', 'Border Collie', NULL, 'Mary-Ann Smith', '123')");
    }
    // Clears the end handler that throwOnEnd installed, so it does not outlive the test.
    void TearDown() override { program::setEndHandler(nullptr); }

    void openCaptain(int capnum) {
        m::rsCaptains = m::MasterConn.query("SELECT * FROM Captains WHERE capnum = ?", {capnum});
    }
    void openDog(const QString& crn) {
        m::rsDogs = m::MasterConn.query("SELECT * FROM Dogs WHERE crn = ?", {crn});
    }

    // Members initialise in declaration order, so the folder exists before OpenMaster uses it.
    TestProgramFolder folder;
    OpenMaster open{folder};
    dialogs::ScriptedDialogs script;
};

TEST_F(FieldCopyTest, CaptainIntoBoxesWithNullShownEmpty) {
    for (const char* mode : {"Text", "caption"}) { // only "Caption" exactly means labels
        SCOPED_TRACE(mode);
        QWidget form;
        captainBoxes(form);
        openCaptain(14);
        // Every box starts as "old", so each expectation below proves the field was overwritten.
        m::PopCaptain(&form, m::rsCaptains, mode);
        EXPECT_EQ(textOf(form, "txtfname"), "Mary-Ann");
        EXPECT_EQ(textOf(form, "txtstreet"), "1 Main St");
        EXPECT_EQ(textOf(form, "txtcity"), ""); // NULL: empty, not the previous record's city
        EXPECT_EQ(textOf(form, "txtpc"), "K1A0B1");
        EXPECT_EQ(textOf(form, "mskPhone"), "(613)555-1234");
        EXPECT_EQ(textOf(form, "txtemail"), "m@x.ca");
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(FieldCopyTest, CaptainIntoLabelsUsesThePhoneLabel) {
    QWidget form;
    form.setObjectName("frmClubs");
    for (const char* name : CaptainLabels)
        add<QLabel>(form, name)->setText("old");
    auto* other = add<MaskedBox>(form, "mskPhone"); // a box of that name is not the owner's phone
    other->setText("untouched");
    openCaptain(14);
    m::PopCaptain(&form, m::rsCaptains, "Caption");
    EXPECT_EQ(textOf(form, "txtphone"), "(613)555-1234");
    EXPECT_EQ(textOf(form, "txtlname"), "Smith");
    EXPECT_EQ(textOf(form, "txtcity"), "");
    EXPECT_EQ(other->Text(), "untouched");
}

TEST_F(FieldCopyTest, CaptainCopyPassesOverMissingControls) {
    QWidget form;
    form.setObjectName("frmPartial");
    add<QLineEdit>(form, "TXTLNAME"); // names are found whatever their case
    openCaptain(14);
    m::setMissingControlsAreErrors(false); // as the program runs
    m::PopCaptain(&form, m::rsCaptains, "Text");
    m::setMissingControlsAreErrors(true);
    EXPECT_EQ(textOf(form, "TXTLNAME"), "Smith");
    EXPECT_TRUE(script.shown().isEmpty());

    // Under the tests a lacking control is an error, so a renamed box cannot go unnoticed.
    try {
        // With the flag restored, the form's six absent controls make this call throw.
        m::PopCaptain(&form, m::rsCaptains, "Text");
        FAIL() << "no error for the lacking controls";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 730);
    }
}

TEST_F(FieldCopyTest, SavedCaptainStoresTheBoxesAsShown) {
    QWidget form;
    captainBoxes(form);
    openCaptain(14);
    m::PopCaptain(&form, m::rsCaptains, "Text");
    auto* phone = form.findChild<MaskedBox*>("mskPhone");
    // The mask leaves blanks where nothing was typed, and the save must keep them.
    phone->setText("(613)   -    "); // only the area code typed
    form.findChild<QLineEdit*>("txtcity")->setText("Ottawa");
    // An empty box must store an empty string rather than NULL.
    form.findChild<QLineEdit*>("txtpc")->setText("");

    // SaveCaptain only fills the recordset; updateCaptainRow then writes that row to the database.
    m::SaveCaptain(&form, m::rsCaptains);
    m::updateCaptainRow(m::MasterConn, m::rsCaptains);

    const db::Recordset rs = m::MasterConn.query("SELECT * FROM Captains WHERE capnum = 14");
    EXPECT_EQ(rs.text("capphone"), "(613)   -    ");
    EXPECT_EQ(rs.text("capcity"), "Ottawa");
    EXPECT_EQ(rs.value("cappc"), QVariant(QString("")));
    EXPECT_EQ(rs.text("capfname"), "Mary-Ann");
    EXPECT_EQ(rs.text("capemail"), "m@x.ca");
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(FieldCopyTest, SavingACaptainDeletedMeanwhileFails) {
    QWidget form;
    captainBoxes(form);
    openCaptain(14);
    m::SaveCaptain(&form, m::rsCaptains);
    // The row vanishes between filling the recordset and writing it, so the update has no row to
    // change and throws.
    m::MasterConn.execute("DELETE FROM Captains WHERE capnum = 14");
    EXPECT_THROW(m::updateCaptainRow(m::MasterConn, m::rsCaptains), AppError);
}

TEST_F(FieldCopyTest, DogIntoBoxesAndLabels) {
    for (const char* mode : {"Text", "Caption"}) {
        SCOPED_TRACE(mode);
        const bool caption = QLatin1String(mode) == QLatin1String("Caption");
        QWidget form;
        form.setObjectName(caption ? "frmTeams" : "frmDogs");
        for (const char* name : {"mskCRN", "txtName", "txtBreed", "txtOwner", "mskJmpHeight"}) {
            if (caption) {
                add<QLabel>(form, name)->setText("old");
            } else if (name[0] == 'm') {
                auto* box = add<MaskedBox>(form, name);
                box->setMask(QLatin1String(name) == QLatin1String("mskCRN") ? "######" : "##\"");
                box->setText("12\"");
            } else {
                add<QLineEdit>(form, name)->setText("old");
            }
        }
        openDog("001234");
        m::PopDogs(&form, m::rsDogs, mode);
        EXPECT_EQ(textOf(form, "mskCRN"), "001234");
        EXPECT_EQ(textOf(form, "txtName"), "Zip");
        EXPECT_EQ(textOf(form, "txtBreed"), "Border Collie");
        EXPECT_EQ(textOf(form, "txtOwner"), "Mary-Ann Smith");
        // NULL jump height: shown empty, and the program goes on.
        EXPECT_EQ(textOf(form, "mskJmpHeight"), caption ? "" : "  \"");
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(FieldCopyTest, MissingControlIsCriticalForDogsAndSaves) {
    struct Case {
        const char* procedure;
        // Each case pairs the procedure name expected in the log with a call on the broken form.
        void (*run)(QWidget*);
    };
    const Case cases[] = {
        {"PopDogs(frmBroken, Text)", [](QWidget* f) { m::PopDogs(f, m::rsDogs, "Text"); }},
        {"SaveCaptain(frmBroken)", [](QWidget* f) { m::SaveCaptain(f, m::rsCaptains); }},
    };
    const QString log = folder.file("crit.hxe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        QWidget form;
        form.setObjectName("frmBroken");
        add<QLineEdit>(form, "txtName");
        openDog("001234");
        // Both recordsets are opened so that either case has its source record.
        openCaptain(14);
        // Clearing the script keeps an earlier case's dialogs out of this case's checks.
        script.clear();
        // Removing the log means the text read below can only come from this case.
        QFile::remove(log);
        // The answers are Yes to the report question, the log path to the file prompt, and Ok to
        // the final notice.
        script.answer(Answer::Yes).answerFile(log).answer(Answer::Ok);
        EXPECT_THROW(c.run(&form), program::Ended);
        EXPECT_TRUE(script.unexpected().isEmpty());
        ASSERT_FALSE(script.shown().isEmpty());
        // The first dialog must be the critical-kind question carrying the problem report address.
        EXPECT_EQ(script.shown()[0].text,
                  errlog::question(errlog::Kind::Critical, errlog::problemReportAddress()));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(QByteArray("\"Procedure: ") + c.procedure + "\""));
    }
}

} // namespace
