/*
 * A dog record form. The constructor builds six fields and five buttons, places them in twips, and
 * connects every field edit to the default-button rule. Add, Update and Delete check the form with
 * FormFilled and the CRN with CheckCRN, then call the dogs routines on MasterConn. A foreign-key
 * failure is reported as a club that has gone, and any other AppError is rethrown to the handler.
 * Search fills the form from a single match, or through a pick list when there are several.
 * CheckCRN and Search use the shared mdlProgCode::rsDogs and set it back to an empty Recordset
 * when they finish normally.
 */
#include "records/frmDogs.h"

#include "core/BusyPointer.h"
#include "core/FieldCopies.h"
#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/DogMessages.h"
#include "records/PickLists.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using formhelpers::caption;
using formhelpers::tellError;
using formhelpers::tellInfo;
using mdlProgCode::MasterConn;

namespace {} // namespace

frmDogs::frmDogs() : DataForm(QStringLiteral("frmDogs"), QString(msg::dogs::FormCaption)) {
    Frame->setTitle(QString(msg::dogs::FormCaption));
    // The frame is 6600 by 4300 twips, which holds the six field rows and the button row placed
    // below.
    setFrameSizeTwips(6600, 4300);

    mskCRN = new MaskedBox(Frame);
    mskCRN->setObjectName(QStringLiteral("mskCRN"));
    mskCRN->setToolTip(QStringLiteral("Type a CRN number."));
    cboClubNum = new ListCombo(Frame);
    cboClubNum->setObjectName(QStringLiteral("cboClubNum"));
    cboClubNum->setSorted(true);
    cboClubNum->setToolTip(
        QStringLiteral("Click to pick a club this dog belongs to from the drop down list."));
    txtName = new QLineEdit(Frame);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(40);
    txtName->setToolTip(QStringLiteral("Type the dog's name."));
    txtBreed = new QLineEdit(Frame);
    txtBreed->setObjectName(QStringLiteral("txtBreed"));
    txtBreed->setMaxLength(30);
    txtBreed->setToolTip(QStringLiteral("Type the dog's breed."));
    txtOwner = new QLineEdit(Frame);
    txtOwner->setObjectName(QStringLiteral("txtOwner"));
    txtOwner->setMaxLength(41);
    txtOwner->setToolTip(QStringLiteral("Type the owner's name."));
    mskJmpHeight = new MaskedBox(Frame);
    mskJmpHeight->setObjectName(QStringLiteral("mskJmpHeight"));
    mskJmpHeight->setToolTip(QStringLiteral("Type the dog's jump height if applicable.  (optional)"));
    // The masks can only be set once both masked boxes exist. cmdClear_Click sets them again after
    // clearing.
    setMasks();

    Label1 = caption(Frame, "Label1", "CRN Number:", mskCRN);
    Label6 = caption(Frame, "Label6", "Club:", cboClubNum);
    Label2 = caption(Frame, "Label2", "Name:", txtName);
    Label3 = caption(Frame, "Label3", "Breed:", txtBreed);
    Label4 = caption(Frame, "Label4", "Owner:", txtOwner);
    Label5 = caption(Frame, "Label5", "Jump Hieght:", mskJmpHeight);

    formhelpers::buttonRow(
        Frame,
        {{&cmdAdd, "cmdAdd", "&Add", "Click to add the current dog to the database."},
         {&cmdDelete, "cmdDelete", "&Delete", "Click to delete the current dog from the database."},
         {&cmdSearch, "cmdSearch", "&Search", "Click to search for a dog in the database."},
         {&cmdUpdate, "cmdUpdate", "&Update",
          "Click to update the current dog's information in the database."},
         {&cmdClear, "cmdClear", "&Clear",
          "Click to clear this form.  (No information will be deleted from the database)"}},
        {240, 3480, 1120, 405, 1240});

    // Labels sit at left 240 and boxes at left 1860. Each label is 1860 - 240 - 60 = 1560 twips
    // wide, so it stops 60 twips short of its box.
    const int labelLeft = 240, boxLeft = 1860, rowHeight = 480, boxHeight = 315;
    const std::pair<QLabel*, QWidget*> rows[] = {{Label1, mskCRN},   {Label6, cboClubNum},
                                                 {Label2, txtName},  {Label3, txtBreed},
                                                 {Label4, txtOwner}, {Label5, mskJmpHeight}};
    // The widths follow the order of rows: CRN, club, name, breed, owner, jump height.
    const int widths[] = {1000, 4200, 4200, 3200, 4200, 600};
    for (int i = 0; i < 6; ++i) {
        // Rows are 480 twips apart starting at 420. For example, the owner row (i = 4) has its box
        // at top 2340 and its label at top 2370.
        const int top = 420 + i * rowHeight;
        placeTwips(rows[i].first, labelLeft, top + 30, boxLeft - labelLeft - 60, 255);
        placeTwips(rows[i].second, boxLeft, top, widths[i], boxHeight);
    }

    connect(cmdAdd, &QPushButton::clicked, this, &frmDogs::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmDogs::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDogs::cmdDelete_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmDogs::cmdSearch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmDogs::cmdClear_Click);
    // The masked boxes are cast so they can be connected through their QLineEdit base. Every
    // keystroke in any box reruns fieldChanged.
    for (QLineEdit* box : {static_cast<QLineEdit*>(mskCRN), static_cast<QLineEdit*>(mskJmpHeight), txtName,
                           txtBreed, txtOwner})
        connect(box, &QLineEdit::textChanged, this, &frmDogs::fieldChanged);
    // The combo has no text edit, so picking a club is tracked through its clicked signal.
    connect(cboClubNum, &ListCombo::clicked, this, &frmDogs::fieldChanged);
    // The "club" context offered here is the only one that refreshList acts on.
    offerRefreshList(Label6, QStringLiteral("club"));
    setDefaultButton(cmdSearch);
}

void frmDogs::setMasks() {
    mskCRN->setMask(QString(dogs::CrnMask));
    mskJmpHeight->setMask(QString(dogs::JumpHeightMask));
}

void frmDogs::Form_Load() {
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [&] {
        // Only this form lists the system club, where a deleted club's dogs are kept.
        mdlProgCode::PopClubNumCbo(cboClubNum, true);
        setDefaultButton(cmdSearch);
    });
}

void frmDogs::prefill(const QString& clubItemText, const QString& crn) {
    for (int i = 0; i < cboClubNum->ListCount(); ++i) {
        if (cboClubNum->List(i) == clubItemText) {
            cboClubNum->setListIndex(i);
            break;
        }
    }
    // The CRN is written after the club. setText emits textChanged, so fieldChanged runs and picks
    // the default button for the prefilled values.
    mskCRN->setText(crn);
}

dogs::Dog frmDogs::dogOnForm() const {
    // The club number is the part of the combo text left of the dash. The jump height is passed as
    // typed, because FormFilled does not check it.
    return {mskCRN->Text(),   mdlProgCode::LeftOfDash(cboClubNum->Text()),
            txtName->text(),  txtBreed->text(),
            txtOwner->text(), mskJmpHeight->Text()};
}

bool frmDogs::FormFilled(bool showMessages) {
    bool result = false;
    handlers::runGuarded("FormFilled", handlers::Reporter::Critical, [&] {
        // Each entry is a missing-condition, its message and the widget that gets the focus. A CRN
        // counts as missing if it contains a space or is not exactly 6 characters, so "12345"
        // fails. If the guarded block does not finish, result stays false.
        result = formhelpers::allPresent(
            {
                {mskCRN->Text().contains(QLatin1Char(' ')) || mskCRN->Text().size() != 6,
                 msg::dogs::MustEnterCrn, mskCRN},
                {cboClubNum->Text().isEmpty(), msg::dogs::MustSelectClub, cboClubNum},
                {txtName->text().isEmpty(), msg::dogs::MustEnterName, txtName},
                {txtBreed->text().isEmpty(), msg::dogs::MustEnterBreed, txtBreed},
                {txtOwner->text().isEmpty(), msg::dogs::MustEnterOwner, txtOwner},
            },
            showMessages);
    });
    return result;
}

bool frmDogs::CheckCRN() {
    bool result = false;
    handlers::runChecked("CheckCRN", handlers::Reporter::Critical, [&] {
        // The CRN is looked up in the shared rsDogs. The recordset is emptied again before the
        // result is set, so no other method sees this read.
        mdlProgCode::rsDogs = dogs::readDog(MasterConn, mskCRN->Text());
        const bool found = !mdlProgCode::rsDogs.eof();
        mdlProgCode::rsDogs = db::Recordset();
        result = found;
    });
    return result;
}

void frmDogs::fieldChanged() {
    // showMessages is false, so typing never raises message boxes. The default button becomes Add
    // once every required field is present.
    setDefaultButton(FormFilled(false) ? cmdAdd : cmdSearch);
}

void frmDogs::cmdAdd_Click() {
    handlers::runHandler(this, "cmdAdd_Click", handlers::Reporter::Critical, [&] {
        // The steps run in this order: the form must be complete, the CRN must not already be
        // recorded, and only then is the dog inserted.
        if (FormFilled(true)) {
            if (CheckCRN()) {
                tellError(msg::dogs::DogExists);
            } else {
                try {
                    dogs::addDog(MasterConn, dogOnForm());
                    tellInfo(msg::dogs::DogAdded);
                } catch (const AppError& e) {
                    // A foreign-key failure means the chosen club no longer exists. Any other
                    // failure goes to the handler's Critical reporter.
                    if (!db::isForeignKeyFailure(e))
                        throw;
                    tellError(msg::dogs::ClubGone);
                }
            }
        }
        // Clear becomes the default after every outcome, including refusals.
        setDefaultButton(cmdClear);
    });
}

void frmDogs::cmdUpdate_Click() {
    handlers::runHandler(this, "cmdUpdate_Click", handlers::Reporter::Critical, [&] {
        // The system dog is refused before any validation, so its record cannot be changed even
        // from a complete form.
        if (mskCRN->Text() == QLatin1String(dogs::SystemDog)) {
            tellError(msg::dogs::SystemDogNotUpdated);
            return;
        }
        if (!FormFilled(true))
            return;
        bool updated = false;
        try {
            // A false result means no dog has this CRN. That case is reported separately from a
            // club that has gone.
            updated = dogs::updateDog(MasterConn, dogOnForm());
        } catch (const AppError& e) {
            if (!db::isForeignKeyFailure(e))
                throw;
            tellError(msg::dogs::ClubGone);
            return;
        }
        if (!updated) {
            tellError(msg::dogs::UpdateMissing);
            return;
        }
        // The confirmation is built as the head text, then the CRN, then the tail text.
        tellInfo(QString(msg::dogs::DogNumberHead) + mskCRN->Text() + QString(msg::dogs::UpdatedTail));
        mskCRN->setFocus();
        setDefaultButton(cmdClear);
    });
}

void frmDogs::cmdDelete_Click() {
    handlers::runHandler(this, "cmdDelete_Click", handlers::Reporter::Critical, [&] {
        const QString crn = mskCRN->Text();
        // Delete needs only a valid CRN. The system dog's CRN gets the same message as a malformed
        // one, so it is never deleted from here.
        if (crn.contains(QLatin1Char(' ')) || crn.size() != 6 || crn == QLatin1String(dogs::SystemDog)) {
            tellError(msg::dogs::MustEnterCrn);
        } else if (CheckCRN()) {
            dogs::deleteDog(MasterConn, crn);
            tellInfo(QString(msg::dogs::DogNumberHead) + crn + QString(msg::dogs::DeletedTail));
            // After a successful delete the form is cleared and the club list refilled.
            cmdClear_Click();
        } else {
            tellError(msg::dogs::DeleteMissing);
        }
        mskCRN->setFocus();
    });
}

void frmDogs::chooseDogClub(const QString& clubnum) {
    // clubItem gives the combo text for this club number, or nothing. Only an exact text match is
    // chosen.
    const std::optional<QString> item = dogs::clubItem(MasterConn, clubnum);
    if (item) {
        for (int i = 0; i < cboClubNum->ListCount(); ++i) {
            if (cboClubNum->List(i) == *item) {
                cboClubNum->setListIndex(i);
                return;
            }
        }
    }
    // A club the list lacks: the previous dog's club must not stay chosen, or Update would
    // move this dog there.
    cboClubNum->setListIndex(-1);
}

void frmDogs::cmdSearch_Click() {
    using mdlProgCode::rsDogs;
    // Search runs under the CriticalRead reporter, where the other buttons use Critical.
    handlers::runHandler(this, "cmdSearch_Click", handlers::Reporter::CriticalRead, [&] {
        // Each free-text box goes through cutAtQuotes before its text is read into the search.
        for (QLineEdit* box : {txtName, txtBreed, txtOwner})
            formhelpers::cutAtQuotes(box);
        dogs::DogSearch search;
        // Empty or partly typed fields are passed through the parse helpers, so searches can run
        // on any mix of typed criteria.
        search.crn = mdlProgCode::ParseCRN(mskCRN->Text());
        search.clubnum = mdlProgCode::LeftOfDash(cboClubNum->Text());
        search.name = txtName->text();
        search.breed = txtBreed->text();
        search.owner = txtOwner->text();
        search.jumpHeight = mdlProgCode::ParseJumpHt(mskJmpHeight->Text());

        // The busy pointer covers only the query. It is released before any message or list
        // appears.
        mdlProgCode::BusyPointer busy(this);
        rsDogs = dogs::searchDogs(MasterConn, search);
        busy.release();

        // With no matches the form is left as typed.
        if (rsDogs.recordCount() == 0) {
            tellInfo(msg::dogs::NoMatches);
        } else {
            if (rsDogs.recordCount() == 1) {
                mdlProgCode::PopDogs(this, rsDogs, QStringLiteral("Text"));
                // The club is chosen after PopDogs fills the fields, so it reflects the found
                // dog's clubnum.
                chooseDogClub(rsDogs.text(QStringLiteral("clubnum")));
            } else {
                // The list loads under the busy pointer; it is back to normal once the list shows.
                mdlProgCode::BusyPointer listBusy(this);
                // The callback releases the busy pointer as soon as the list is shown, not when
                // the user closes it.
                const QString answer = records::ShowPickList(records::PickKind::Dogs, rsDogs, this,
                                                             [&listBusy] { listBusy.release(); });
                // When the answer yields no CRN, the form keeps what was typed. The default button
                // still becomes Update below.
                if (const std::optional<QString> crn = records::cutDogAnswer(answer)) {
                    // The chosen dog is read again by its CRN, because rsDogs holds the whole
                    // match list.
                    rsDogs = dogs::readDog(MasterConn, *crn);
                    if (!rsDogs.eof()) {
                        mdlProgCode::PopDogs(this, rsDogs, QStringLiteral("Text"));
                        chooseDogClub(rsDogs.text(QStringLiteral("clubnum")));
                    }
                }
            }
            mskCRN->setFocus();
            setDefaultButton(cmdUpdate);
        }
        // rsDogs is emptied after every search that finishes, whatever the number of matches.
        rsDogs = db::Recordset();
    });
}

bool frmDogs::eventFilter(QObject* watched, QEvent* event) {
    // Any button marks the label's handler; the shell shows the pop-up for the right one.
    if (event->type() == QEvent::MouseButtonPress && watched == Label6)
        mdlProgCode::setErrContext(QStringLiteral("Label6_MouseDown"), Name());
    // The press is only marked, never consumed, so the base filter still handles it.
    return DataForm::eventFilter(watched, event);
}

void frmDogs::cmdClear_Click() {
    handlers::runHandler(this, "cmdClear_Click", handlers::Reporter::Minor, [&] {
        // ClearForm empties the fields. The combo is then refilled with the system club included,
        // as Form_Load does.
        mdlProgCode::ClearForm(this);
        mdlProgCode::PopClubNumCbo(cboClubNum, true);
        setMasks();
        setDefaultButton(cmdSearch);
        mskCRN->setFocus();
    });
}

void frmDogs::refreshList(const QString& context) {
    // Any other context is ignored.
    if (context == QLatin1String("club"))
        mdlProgCode::RefreshClubList(cboClubNum);
}
