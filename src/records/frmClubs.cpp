/*
 * Builds the club form in twips, wires its buttons and the two typed boxes, and runs each button's
 * work inside a handlers wrapper that picks how failures are reported. The form's state is the
 * club number, the club name and OwnerCapNum_, the owner's captain number; the owner is set only
 * by picking a captain or by loading a club, and its details are shown in read-only labels through
 * showOwner. Add and Update first pass FormFilled and the name check, then write through the
 * records functions on MasterConn. Search and the owner pick open the shared recordsets rsClubs
 * and rsCaptains and close them again within the same handler.
 */
#include "records/frmClubs.h"

#include "core/BusyPointer.h"
#include "core/FieldCopies.h"
#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/ProgramSchema.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/MaskedBox.h"
#include "records/CaptainRules.h"
#include "records/ClubRules.h"
#include "records/KeyFilters.h"
#include "records/PickLists.h"
#include "records/RecordFormMessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using formhelpers::tellError;
using formhelpers::tellInfo;
namespace m = msg::recordforms;

namespace {

// Joins prefix, number and suffix, so number "123" with ClubAddedSuffix gives the prefix, then
// "123", then the added suffix.
QString clubDone(const QString& number, QLatin1StringView suffix) {
    return m::ClubNumberPrefix + number + suffix;
}

} // namespace

frmClubs::frmClubs() : DataForm(QStringLiteral("frmClubs"), QStringLiteral("Club Information")) {
    buildControls();
}

void frmClubs::buildControls() {
    Frame->setTitle(QStringLiteral("Club Information"));
    // At 1440 twips to the inch, 7200 by 6840 is a 5 by 4.75 inch frame.
    setFrameSizeTwips(7200, 6840);

    Frame1 = new QGroupBox(QStringLiteral("Club Information"), Frame);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 240, 300, 6720, 1080);
    mskClubNum = new MaskedBox(Frame1);
    mskClubNum->setObjectName(QStringLiteral("mskClubNum"));
    mskClubNum->setMaxLength(4);
    mskClubNum->setToolTip(QStringLiteral("Type a club number."));
    auto* numLabel = new QLabel(QStringLiteral("Club &Number:"), Frame1);
    numLabel->setObjectName(QStringLiteral("lblClubNum"));
    numLabel->setBuddy(mskClubNum);
    placeTwips(numLabel, 240, 300, 1380, 255);
    placeTwips(mskClubNum, 240, 570, 900, 315);
    txtclubName = new QLineEdit(Frame1);
    txtclubName->setObjectName(QStringLiteral("txtclubName"));
    txtclubName->setMaxLength(40);
    txtclubName->setToolTip(QStringLiteral("Type a club name."));
    // Not A: that is the Add button's key.
    auto* nameLabel = new QLabel(QStringLiteral("Club Na&me:"), Frame1);
    nameLabel->setObjectName(QStringLiteral("lblClubName"));
    nameLabel->setBuddy(txtclubName);
    placeTwips(nameLabel, 1680, 300, 1400, 255);
    placeTwips(txtclubName, 1680, 570, 4800, 315);

    Frame2 = new QGroupBox(QStringLiteral("Owner Information"), Frame);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 240, 1500, 6720, 4140);
    // Each entry gives one owner row; the loop runs over ownerLabels.size(), so this table and the
    // header's eight-slot array must grow together.
    const struct {
        const char* name;
        const char* caption;
        int width;
    } owner[] = {{"txtfname", "First Name:", 2400},   {"txtlname", "Last Name:", 2400},
                 {"txtstreet", "Street:", 4200},      {"txtcity", "City:", 3000},
                 {"txtprov", "Province:", 600},       {"txtpc", "Postal Code:", 1200},
                 {"txtphone", "Phone Number:", 1800}, {"txtemail", "Email:", 4200}};
    // Rows sit 420 twips apart: 360, 780 and on to 3300 for the eighth, leaving top at 3720 for
    // the select button below them.
    int top = 360;
    for (size_t i = 0; i < ownerLabels.size(); ++i) {
        auto* caption = new QLabel(QString(owner[i].caption), Frame2);
        caption->setObjectName(QString(owner[i].name) + QStringLiteral("Caption"));
        placeTwips(caption, 240, top + 30, 1500, 255);
        auto* value = new QLabel(Frame2);
        // The value label carries the field's own name, while its caption carries that name plus
        // "Caption", as in txtfnameCaption.
        value->setObjectName(QString(owner[i].name));
        value->setFrameShape(QFrame::Box); // bordered, so ClearForm empties it
        value->setAccessibleName(QString(owner[i].caption));
        placeTwips(value, 1800, top, owner[i].width, 315);
        ownerLabels[i] = value;
        top += 420;
    }
    cmdload = new QPushButton(QStringLiteral("&Select Owner From Captains List"), Frame2);
    cmdload->setObjectName(QStringLiteral("cmdload"));
    cmdload->setToolTip(QStringLiteral("Click to select a club owner from the captains in the database."));
    placeTwips(cmdload, 240, top + 60, 3600, 375);

    Frame3 = new QGroupBox(Frame);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeTwips(Frame3, 240, 5760, 6720, 735);
    formhelpers::buttonRow(
        Frame3,
        {{&cmdAdd, "cmdAdd", "&Add", "Click to add the current club to the database."},
         {&cmdDelete, "cmdDelete", "&Delete", "Click to delete the current club from the database."},
         {&cmdSearch, "cmdSearch", "&Search", "Click to seach for a club in the database."},
         {&cmdUpdate, "cmdUpdate", "&Update",
          "Click to update the current club's information in the database."},
         {&cmdClear, "cmdClear", "&Clear",
          "Click to clear this form.  (No information will be deleted from the database)"}},
        {240, 240, 1095, 375, 1275});

    connect(cmdAdd, &QPushButton::clicked, this, &frmClubs::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmClubs::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClubs::cmdDelete_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmClubs::cmdSearch_Click);
    connect(cmdload, &QPushButton::clicked, this, &frmClubs::cmdload_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmClubs::cmdClear_Click);
    // Every edit of number or name re-chooses the default button through boxChanged.
    connect(mskClubNum, &QLineEdit::textChanged, this, &frmClubs::boxChanged);
    connect(txtclubName, &QLineEdit::textChanged, this, &frmClubs::boxChanged);

    // Club numbers are digits: other keys are dropped without a word. Keys that move the focus
    // or press the default button are not typing.
    records::filterTypedChars(mskClubNum, [](QChar c) {
        const char16_t u = c.unicode();
        // Backspace (8) and Escape (0x1b) also pass, so a typed digit can still be taken back and
        // the form left.
        return !mdlProgCode::isDigit(c) && u != 8 && u != '\r' && u != '\n' && u != '\t' && u != 0x1b;
    });
    records::refuseNameSeparators(txtclubName, m::ClubNameChar);
    // An empty form can only be searched, so Search takes Enter at first.
    setDefaultButton(cmdSearch);
}

void frmClubs::Form_Load() {
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical,
                         [this] { setDefaultButton(cmdSearch); });
}

void frmClubs::boxChanged() {
    // Enter adds once number, name and owner are all there, and searches otherwise.
    setDefaultButton(FormFilled(false) ? cmdAdd : cmdSearch);
}

bool frmClubs::FormFilled(bool tell) {
    bool filled = false;
    handlers::runGuarded("FormFilled", handlers::Reporter::Critical, [&] {
        const QString number = mskClubNum->Text();
        filled = formhelpers::allPresent(
            {{number.isEmpty() || number.contains(QLatin1Char(' ')), m::NeedClubNumber, mskClubNum},
             {txtclubName->text().isEmpty(), m::NeedClubName, txtclubName},
             {OwnerCapNum_ == 0, m::NeedOwner, cmdload}},
            tell);
    });
    return filled;
}

bool frmClubs::CheckClub() {
    bool exists = false;
    // Looks up the number alone; the name is not compared, so the same number under another name
    // still counts as taken.
    handlers::runChecked("CheckClub", handlers::Reporter::Critical,
                         [&] { exists = records::clubExists(mdlProgCode::MasterConn, mskClubNum->Text()); });
    return exists;
}

void frmClubs::cmdAdd_Click() {
    handlers::runHandler(this, "cmdAdd_Click", handlers::Reporter::Critical, [this] {
        // Both checks come before any database work, so an incomplete form or an untypable name
        // writes nothing.
        if (!FormFilled(true) || !records::nameTypable(txtclubName, m::ClubNameChar))
            return;
        const QString number = mskClubNum->Text();
        // A taken number is refused and focus goes back to the number box; no row is written.
        if (CheckClub()) {
            tellError(m::ClubExists);
            mskClubNum->setFocus();
        } else {
            try {
                records::insertClub(mdlProgCode::MasterConn, number, txtclubName->text(), OwnerCapNum_);
            } catch (const AppError& e) {
                // An owner deleted since it was picked: nothing is written.
                if (!db::isForeignKeyFailure(e))
                    throw;
                // Only foreign-key failures end here; any other AppError is rethrown to
                // runHandler's reporter.
                tellError(m::OwnerGoneMeanwhile);
                return;
            }
            tellInfo(clubDone(number, m::ClubAddedSuffix));
        }
        // Reached after a success or a taken number, but not after the owner-gone return, which
        // leaves the default button as it was.
        setDefaultButton(cmdClear);
    });
}

void frmClubs::cmdUpdate_Click() {
    handlers::runHandler(this, "cmdUpdate_Click", handlers::Reporter::Critical, [this] {
        if (!FormFilled(true) || !records::nameTypable(txtclubName, m::ClubNameChar))
            return;
        const QString number = mskClubNum->Text();
        int changed = 0;
        try {
            // The number picks the row; the returned count of changed rows is 0 when no club has
            // that number.
            changed = records::updateClub(mdlProgCode::MasterConn, number, txtclubName->text(), OwnerCapNum_);
        } catch (const AppError& e) {
            if (!db::isForeignKeyFailure(e))
                throw;
            tellError(m::OwnerGoneMeanwhile);
            return;
        }
        if (changed == 0)
            tellError(m::ClubNotFoundForUpdate);
        else
            tellInfo(clubDone(number, m::ClubUpdatedSuffix));
        // Clear becomes the default whether or not a row was changed.
        setDefaultButton(cmdClear);
    });
}

void frmClubs::cmdDelete_Click() {
    handlers::runHandler(this, "cmdDelete_Click", handlers::Reporter::Critical, [this] {
        const QString number = mskClubNum->Text();
        // Delete needs only a complete number; name and owner may be blank.
        if (number.contains(QLatin1Char(' '))) {
            tellError(m::NeedClubNumber);
            return;
        }
        // Club "000" is a system row and is never offered for deletion.
        if (number == QLatin1String("000")) {
            tellError(m::SystemClubNoDelete);
            return;
        }
        if (!CheckClub()) {
            tellError(m::ClubNotFoundForDelete);
            return;
        }
        const Answer answer =
            dialogs::msgBox(QString(m::ClubDeleteQuestion), Buttons::YesNoCancel, Icon::Warning);
        // Yes and No both go on to delete and pass whether Yes was chosen; Cancel or closing the
        // box deletes nothing.
        if (answer != Answer::Yes && answer != Answer::No) {
            tellInfo(m::ClubNotDeleted);
            return;
        }
        try {
            records::deleteClub(mdlProgCode::MasterConn, number, answer == Answer::Yes);
        } catch (const AppError& e) {
            // A rule of the program's own schema kept the rows; one the master alone has is the
            // master's fault, told by the reporter.
            if (!db::isConstraintFailure(e) || !dbmaint::isProgramConstraint(e.number(), e.description()))
                throw;
            // The schema's own constraint kept the club because rows still depend on it.
            tellError(m::ClubKeptRecords);
            return;
        }
        tellInfo(clubDone(number, m::ClubDeletedSuffix));
        // Clearing afterwards keeps the deleted club's details and owner number off the form.
        cmdClear_Click();
        mskClubNum->setFocus();
    });
}

void frmClubs::cmdSearch_Click() {
    handlers::runHandler(this, "cmdSearch_Click", handlers::Reporter::CriticalRead, [this] {
        formhelpers::cutAtQuotes(txtclubName);
        mdlProgCode::BusyPointer busy(this);
        // Both the parsed number and the name are passed as search terms, after the name box has
        // been cut at quotes.
        mdlProgCode::rsClubs = records::searchClubs(
            mdlProgCode::MasterConn, mdlProgCode::ParseClubNum(mskClubNum->Text()), txtclubName->text());
        // The pointer goes before any message box, so a "no matches" message is not shown under a
        // busy cursor.
        busy.release();
        const int found = mdlProgCode::rsClubs.recordCount();
        // With nothing found the recordset is closed at once and the typed search terms stay on
        // the form.
        if (found == 0) {
            mdlProgCode::rsClubs.close();
            tellInfo(m::NoMatches);
            return;
        }
        // A single match fills the form straight from the recordset; every value is read before
        // close, and the owner is looked up afterwards.
        if (found == 1) {
            const db::Recordset& rs = mdlProgCode::rsClubs;
            OwnerCapNum_ = rs.value(QStringLiteral("capnum")).toInt();
            mskClubNum->setText(rs.text(QStringLiteral("clubnum")));
            txtclubName->setText(rs.text(QStringLiteral("clubname")));
            mdlProgCode::rsClubs.close();
            showOwner(OwnerCapNum_);
        } else {
            // The list routine calls back to release this pointer once the list is filled; the
            // lambda holds listBusy by reference, which stays valid because listBusy outlives the
            // call.
            mdlProgCode::BusyPointer listBusy(this);
            const QString answer = records::ShowPickList(records::PickKind::Clubs, mdlProgCode::rsClubs, this,
                                                         [&listBusy] { listBusy.release(); });
            mdlProgCode::rsClubs.close();
            // A cancelled list yields no pick, leaving the form unchanged, though focus and the
            // Update default still follow.
            if (const auto pick = records::cutClubAnswer(answer)) {
                OwnerCapNum_ = pick->capnum;
                mskClubNum->setText(pick->clubNum);
                txtclubName->setText(pick->clubName);
                showOwner(OwnerCapNum_);
            }
        }
        mskClubNum->setFocus();
        setDefaultButton(cmdUpdate);
    });
}

void frmClubs::cmdload_Click() {
    handlers::runHandler(this, "cmdload_Click", handlers::Reporter::CriticalRead, [this] {
        // The candidates fill the shared rsCaptains, which is closed right after the pick so the
        // re-read below can reuse it.
        mdlProgCode::rsCaptains = records::ownerCandidates(mdlProgCode::MasterConn);
        const QString answer =
            records::ShowPickList(records::PickKind::Captains, mdlProgCode::rsCaptains, this);
        mdlProgCode::rsCaptains.close();
        // The owner is read by its number alone: names brought in by the import may hold the
        // answer's separators.
        if (const auto pick = records::cutCaptainAnswer(answer)) {
            // The pick is read again by number; if that captain is gone meanwhile, OwnerCapNum_
            // and the labels keep their earlier values.
            mdlProgCode::rsCaptains = records::captainByNumber(mdlProgCode::MasterConn, pick->capnum);
            if (!mdlProgCode::rsCaptains.eof()) {
                OwnerCapNum_ = pick->capnum;
                mdlProgCode::PopCaptain(this, mdlProgCode::rsCaptains, QStringLiteral("Caption"));
            }
            mdlProgCode::rsCaptains.close();
        }
        // Focus and Enter go to Add once the pick completes the form, and to Search otherwise.
        QPushButton* next = FormFilled(false) ? cmdAdd : cmdSearch;
        setDefaultButton(next);
        next->setFocus();
    });
}

void frmClubs::cmdClear_Click() {
    handlers::runHandler(this, "cmdClear_Click", handlers::Reporter::Minor, [this] {
        // Only after the owner number is reset does FormFilled ask for a new owner; without the
        // reset a cleared form would still count the old owner.
        mdlProgCode::ClearForm(this);
        mskClubNum->setMask(QString());
        OwnerCapNum_ = 0;
        mskClubNum->setFocus();
        setDefaultButton(cmdSearch);
    });
}

void frmClubs::showOwner(int capnum) {
    // Uses the same shared rsCaptains as cmdload and closes it before returning.
    mdlProgCode::rsCaptains = records::captainByNumber(mdlProgCode::MasterConn, capnum);
    if (mdlProgCode::rsCaptains.eof())
        clearOwnerLabels(); // never show another captain's details beside this club
    else
        mdlProgCode::PopCaptain(this, mdlProgCode::rsCaptains, QStringLiteral("Caption"));
    mdlProgCode::rsCaptains.close();
}

void frmClubs::clearOwnerLabels() {
    for (QLabel* label : ownerLabels)
        label->clear();
}
