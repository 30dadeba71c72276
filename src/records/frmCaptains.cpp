/*
 * Builds and runs the captain form: eight boxes (the phone one masked) above a row of five buttons
 * whose handlers check the boxes, query MasterConn through the records functions and copy rows in
 * and out through mdlProgCode. The shared mdlProgCode::rsCaptains carries each query's rows from a
 * handler to the pick list, PopCaptain and SaveCaptain, and the handler closes it once done.
 * CurCapNum_ and CapLoaded_ record which captain the form shows: they are set after an add, a
 * single search match or a pick, and cleared when a name box changes or the form is cleared. When
 * several captains share the typed names, update and delete use the loaded captain, or else ask
 * through the pick list. Each button runs inside handlers::runHandler, which reports what it
 * throws.
 */
#include "records/frmCaptains.h"

#include "core/BusyPointer.h"
#include "core/FieldCopies.h"
#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/ProgramSchema.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/MaskedBox.h"
#include "records/CaptainRules.h"
#include "records/KeyFilters.h"
#include "records/PickLists.h"
#include "records/RecordFormMessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using formhelpers::tellError;
using formhelpers::tellInfo;
namespace m = msg::recordforms;

namespace {} // namespace

// Only builds the controls; the loaded state is reset in Form_Load.
frmCaptains::frmCaptains() : DataForm(QStringLiteral("frmCaptains"), QStringLiteral("Captain Information")) {
    buildControls();
}

void frmCaptains::buildControls() {
    Frame->setTitle(QStringLiteral("Captain Information"));
    setFrameSizeTwips(6600, 5520);

    // The phone box is a MaskedBox, so its entry cannot point at a QLineEdit* member: a null box
    // tells the loop to use mskPhone.
    struct Box {
        QLineEdit** box;
        const char* name;
        const char* label;
        int maxLength;
        int width;
        const char* tip;
    };
    // Made before the table so that the table's loop can place it.
    mskPhone = new MaskedBox(Frame);
    // Access keys clash with none of the buttons (A, D, S, U, C) nor the main window's menus
    // (F, T, W, H): a shared key would only take turns between its owners.
    const Box boxes[] = {
        {&txtfname, "txtfname", "Fi&rst Name:", 20, 2400, "Type in a first name."},
        {&txtlname, "txtlname", "&Last Name:", 20, 2400, "Type in a last name."},
        {&txtstreet, "txtstreet", "Str&eet:", 50, 4200, "Type in a street address or box number."},
        {&txtcity, "txtcity", "C&ity:", 25, 3000, "Type in a city."},
        {&txtprov, "txtprov", "Pro&vince:", 2, 600, "Type in a to letter province or state code."},
        {&txtpc, "txtpc", "P&ostal Code:", 7, 1200, "Type in a postal or zip code."},
        {nullptr, "mskPhone", "Phone &Number:", 13, 1800, "Type in a phone number."},
        {&txtemail, "txtemail", "E&mail:", 50, 4200, "Type in an email address."},
    };
    // Rows start at 360 twips and step 480 down; after the eight rows top is 360 + 8 × 480 = 4200,
    // so the button frame starts at 4320.
    int top = 360;
    for (const Box& b : boxes) {
        QLineEdit* box = b.box ? new QLineEdit(Frame) : mskPhone;
        if (b.box)
            *b.box = box;
        box->setObjectName(QString(b.name));
        box->setMaxLength(b.maxLength);
        box->setToolTip(QString(b.tip));
        auto* label = new QLabel(QString(b.label), Frame);
        label->setObjectName(QString(b.name) + QStringLiteral("Label"));
        label->setBuddy(box);
        // The label sits 30 twips below its box's top to line up with the box's text.
        placeTwips(label, 240, top + 30, 1500, 285);
        placeTwips(box, 1800, top, b.width, 315);
        top += 480;
    }
    // Set after the loop has given the box its length and tip. clearBoxes sets it again after a
    // clear.
    mskPhone->setMask(QString(PhoneMask));
    // The phone box was made first; Tab still walks the boxes top to bottom.
    setTabOrder(txtpc, mskPhone);
    setTabOrder(mskPhone, txtemail);

    Frame3 = new QGroupBox(Frame);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeTwips(Frame3, 240, top + 120, 6120, 735);
    formhelpers::buttonRow(
        Frame3,
        {{&cmdAdd, "cmdAdd", "&Add", "Click to add the current captain to the database."},
         {&cmdDelete, "cmdDelete", "&Delete", "Click to delete the current captain from the database."},
         {&cmdSearch, "cmdSearch", "&Search", "Click to search for a captain in the database."},
         {&cmdUpdate, "cmdUpdate", "&Update",
          "Click to update the current captain's information in the database."},
         {&cmdClear, "cmdClear", "&Clear",
          "Click to clear this form.  (No data will be deleted from the database)"}},
        {120, 240, 1095, 375, 1185});

    connect(cmdAdd, &QPushButton::clicked, this, &frmCaptains::cmdAdd_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmCaptains::cmdSearch_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmCaptains::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCaptains::cmdDelete_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmCaptains::cmdClear_Click);

    // Each box, the phone one included, runs boxChanged on every change, whether typed or set by
    // code.
    for (QLineEdit* box : {txtfname, txtlname, txtstreet, txtcity, txtprov, txtpc,
                           static_cast<QLineEdit*>(mskPhone), txtemail})
        connect(box, &QLineEdit::textChanged, this, [this, box] { boxChanged(box); });
    // Only the names are filtered: pick-list answers and list items are built from them.
    for (QLineEdit* box : {txtfname, txtlname})
        records::refuseNameSeparators(box, m::CaptainNameChar);
    // textEdited fires only on the user's edits, so the setText below does not run this again.
    // Example: " a" with the cursor at 2 becomes "a" with the cursor at 1; std::max keeps the
    // cursor from going below 0.
    connect(txtemail, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString typed = records::typedEmail(text);
        if (typed != text) {
            const int cursor = txtemail->cursorPosition() - int(text.size() - typed.size());
            txtemail->setText(typed);
            txtemail->setCursorPosition(std::max(0, cursor));
        }
    });
    // Search answers Enter until the required boxes are filled.
    setDefaultButton(cmdSearch);
}

void frmCaptains::Form_Load() {
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [this] {
        // A freshly loaded form shows no stored captain.
        CapLoaded_ = false;
        setDefaultButton(cmdSearch);
    });
}

// The Enter key follows the form: Add when the captain is complete, Search otherwise. A new
// name means the loaded captain is no longer the one on the form.
void frmCaptains::boxChanged(QLineEdit* box) {
    // Only the names decide which captain the form holds; other boxes may be edited on a loaded
    // captain.
    if (box == txtfname || box == txtlname)
        CapLoaded_ = false;
    // A silent check. FormFilled puts a blank into an empty e-mail box, which raises textChanged
    // again; that second pass finds the box non-empty and changes nothing more.
    setDefaultButton(FormFilled(false) ? cmdAdd : cmdSearch);
}

// Requires first name, last name, street, city and province; postal code, phone and e-mail may
// stay empty. With tell false nothing is shown to the user.
bool frmCaptains::FormFilled(bool tell) {
    bool filled = false;
    handlers::runGuarded("FormFilled", handlers::Reporter::Critical, [&] {
        if (!formhelpers::allPresent({{txtfname->text().isEmpty(), m::NeedFirstName, txtfname},
                                      {txtlname->text().isEmpty(), m::NeedLastName, txtlname},
                                      {txtstreet->text().isEmpty(), m::NeedStreet, txtstreet},
                                      {txtcity->text().isEmpty(), m::NeedCity, txtcity},
                                      {txtprov->text().isEmpty(), m::NeedProvince, txtprov}},
                                     tell))
            return;
        // An empty e-mail box becomes the single blank the stored e-mail uses for none.
        if (txtemail->text().isEmpty())
            txtemail->setText(QStringLiteral(" "));
        filled = true;
    });
    return filled;
}

// Names pasted with a character that typing refuses are refused as typing would.
bool frmCaptains::namesTypable() {
    return records::nameTypable(txtfname, m::CaptainNameChar) &&
           records::nameTypable(txtlname, m::CaptainNameChar);
}

void frmCaptains::cmdAdd_Click() {
    handlers::runHandler(this, "cmdAdd_Click", handlers::Reporter::Critical, [this] {
        // Checks come first, so an incomplete or refused name never reaches the database.
        if (!FormFilled(true) || !namesTypable())
            return;
        txtemail->setText(records::storedEmail(txtemail->text()));
        // A duplicate name asks first: any answer but Yes leaves without inserting.
        if (records::captainsNamed(mdlProgCode::MasterConn, txtfname->text(), txtlname->text())
                    .recordCount() > 0 &&
            dialogs::msgBox(QString(m::CaptainExists), Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return;
        const records::CaptainFields fields{txtfname->text(), txtlname->text(), txtstreet->text(),
                                            txtcity->text(),  txtprov->text(),  txtpc->text(),
                                            mskPhone->Text(), txtemail->text()};
        // The new captain becomes the loaded one, so a following update or delete acts on this
        // number.
        CurCapNum_ = records::insertCaptain(mdlProgCode::MasterConn, fields);
        CapLoaded_ = true;
        setDefaultButton(cmdClear);
        txtfname->setFocus();
    });
}

void frmCaptains::cmdSearch_Click() {
    handlers::runHandler(this, "cmdSearch_Click", handlers::Reporter::CriticalRead, [this] {
        // The phone box is left out of this trimming, and it searches on its parsed digits
        // instead.
        for (QLineEdit* box : {txtfname, txtlname, txtstreet, txtcity, txtprov, txtpc, txtemail})
            formhelpers::cutAtQuotes(box);
        // Released before any message or list appears, so those show the normal pointer.
        mdlProgCode::BusyPointer busy(this);
        // E-mail and phone stay empty here: searchCaptains takes the phone separately and never
        // searches the e-mail.
        const records::CaptainFields fields{txtfname->text(), txtlname->text(), txtstreet->text(),
                                            txtcity->text(),  txtprov->text(),  txtpc->text(),
                                            QString(),        QString()};
        mdlProgCode::rsCaptains = records::searchCaptains(mdlProgCode::MasterConn, fields,
                                                          mdlProgCode::ParsePhone(mskPhone->Text()));
        busy.release();
        const int found = mdlProgCode::rsCaptains.recordCount();
        if (found == 0) {
            mdlProgCode::rsCaptains.close();
            tellInfo(m::NoMatches);
            return;
        }
        // A single match is copied straight into the form.
        if (found == 1) {
            mdlProgCode::PopCaptain(this, mdlProgCode::rsCaptains, QStringLiteral("Text"));
            CurCapNum_ = mdlProgCode::rsCaptains.value(QStringLiteral("capnum")).toInt();
            CapLoaded_ = true;
        } else {
            // The pick list releases this pointer once it is filled, so the pointer shows busy
            // only while the rows are read.
            mdlProgCode::BusyPointer listBusy(this);
            const int picked = pickCaptain(&listBusy);
            // 0 means the list closed without a choice. loadCaptain refetches by number, replacing
            // rsCaptains, which the close below then ends.
            if (picked != 0 && loadCaptain(picked)) {
                CurCapNum_ = picked;
                CapLoaded_ = true;
            }
        }
        mdlProgCode::rsCaptains.close();
        // Update answers Enter, even when nothing was found or picked.
        setDefaultButton(cmdUpdate);
    });
}

void frmCaptains::cmdUpdate_Click() {
    handlers::runHandler(this, "cmdUpdate_Click", handlers::Reporter::Critical, [this] {
        if (!FormFilled(true) || !namesTypable())
            return;
        txtemail->setText(records::storedEmail(txtemail->text()));
        // Either name alone equal to "System Generated" (case ignored) blocks the update.
        if (records::isSystemCaptainName(txtfname->text()) ||
            records::isSystemCaptainName(txtlname->text())) {
            tellError(m::SystemCaptainNoUpdate);
            return;
        }
        // The captain is found by the names typed, so an update can never rename a captain.
        mdlProgCode::rsCaptains =
            records::captainsNamed(mdlProgCode::MasterConn, txtfname->text(), txtlname->text());
        const int found = mdlProgCode::rsCaptains.recordCount();
        if (found == 0) {
            mdlProgCode::rsCaptains.close();
            tellError(m::CaptainNotFoundForUpdate);
            txtfname->setFocus();
            Frame->update();
            return;
        }
        if (found == 1) {
            const int capnum = mdlProgCode::rsCaptains.value(QStringLiteral("capnum")).toInt();
            mdlProgCode::rsCaptains.close();
            // rsCaptains is closed first because saveInto reopens it on the number.
            if (saveInto(capnum)) {
                tellInfo(m::CaptainUpdated);
                CurCapNum_ = capnum;
                CapLoaded_ = true;
            }
            setDefaultButton(cmdClear);
            txtfname->setFocus();
            return;
        }
        // Several captains share the names: the loaded one wins, else the user picks from the
        // list.
        if (CapLoaded_) {
            mdlProgCode::rsCaptains.close();
            if (saveInto(CurCapNum_))
                tellInfo(m::CaptainUpdated);
        } else {
            // The list reads rsCaptains, so it must run before the close.
            const int picked = pickCaptain();
            mdlProgCode::rsCaptains.close();
            if (picked == 0) {
                tellInfo(m::CaptainNotUpdated);
            } else if (saveInto(picked)) {
                CurCapNum_ = picked;
                tellInfo(m::CaptainUpdated);
                CapLoaded_ = true;
            }
        }
        setDefaultButton(cmdClear);
        txtfname->setFocus();
    });
}

void frmCaptains::cmdDelete_Click() {
    handlers::runHandler(this, "cmdDelete_Click", handlers::Reporter::Critical, [this] {
        const QString first = txtfname->text(), last = txtlname->text();
        // With a name missing the click does nothing, without a message.
        if (first.isEmpty() || last.isEmpty())
            return;
        if (records::isSystemCaptainName(first) || records::isSystemCaptainName(last)) {
            tellError(m::SystemCaptainNoDelete);
            return;
        }
        mdlProgCode::rsCaptains = records::captainsNamed(mdlProgCode::MasterConn, first, last);
        const int found = mdlProgCode::rsCaptains.recordCount();
        if (found == 0) {
            mdlProgCode::rsCaptains.close();
            tellError(m::CaptainNotFoundForDelete);
            txtfname->setFocus();
            update();
            return;
        }
        // Confirmed once for any number of matches, before a captain is chosen among several.
        if (dialogs::msgBox(QString(m::CaptainDeleteWarning), Buttons::YesNo, Icon::Warning) != Answer::Yes) {
            mdlProgCode::rsCaptains.close();
            tellInfo(m::CaptainNotDeleted);
            return;
        }
        if (found == 1) {
            const int capnum = mdlProgCode::rsCaptains.value(QStringLiteral("capnum")).toInt();
            mdlProgCode::rsCaptains.close();
            // Clears only when the captain was removed; refusals leave the form as it was.
            if (deleteOne(capnum)) {
                cmdClear_Click();
                setDefaultButton(cmdClear);
                txtfname->setFocus();
                tellInfo(m::CaptainDeleted);
            }
            return;
        }
        // 0, from a pick list closed without a choice, deletes nothing.
        const int target = CapLoaded_ ? CurCapNum_ : pickCaptain();
        mdlProgCode::rsCaptains.close();
        if (target != 0) {
            // Set before the delete, so a refused delete still leaves CurCapNum_ on the chosen
            // captain.
            CurCapNum_ = target;
            if (deleteOne(target)) {
                // Clearing also resets CapLoaded_, since that captain is gone.
                cmdClear_Click();
                tellInfo(m::CaptainDeleted);
            }
        }
        setDefaultButton(cmdSearch);
        txtfname->setFocus();
    });
}

void frmCaptains::cmdClear_Click() {
    // Clearing goes through the Minor reporter, unlike the database handlers.
    handlers::runHandler(this, "cmdClear_Click", handlers::Reporter::Minor, [this] { clearBoxes(); });
}

void frmCaptains::clearBoxes() {
    mdlProgCode::ClearForm(this);
    mskPhone->setMask(QString(PhoneMask));
    CapLoaded_ = false;
    txtfname->setFocus();
}

bool frmCaptains::loadCaptain(int capnum) {
    // False when no captain has that number any more; the form is then left as it was.
    mdlProgCode::rsCaptains = records::captainByNumber(mdlProgCode::MasterConn, capnum);
    if (mdlProgCode::rsCaptains.eof())
        return false;
    mdlProgCode::PopCaptain(this, mdlProgCode::rsCaptains, QStringLiteral("Text"));
    return true;
}

bool frmCaptains::saveInto(int capnum) {
    mdlProgCode::rsCaptains = records::captainByNumber(mdlProgCode::MasterConn, capnum);
    // A captain deleted since the form found it is not written back.
    bool saved = !mdlProgCode::rsCaptains.eof();
    if (saved) {
        mdlProgCode::SaveCaptain(this, mdlProgCode::rsCaptains);
        try {
            // BadRecordNumber on the write means the row vanished after the read; it counts as not
            // saved, and any other error goes on to the handler.
            mdlProgCode::updateCaptainRow(mdlProgCode::MasterConn, mdlProgCode::rsCaptains);
        } catch (const AppError& e) {
            if (e.number() != ErrNo::BadRecordNumber)
                throw;
            saved = false;
        }
    }
    // Closed on every path that returns normally, before any message.
    mdlProgCode::rsCaptains.close();
    if (!saved)
        tellError(m::CaptainGoneMeanwhile);
    return saved;
}

bool frmCaptains::deleteOne(int capnum) {
    // The system club must keep an owner, so its owner cannot go.
    if (records::ownsSystemClub(mdlProgCode::MasterConn, capnum)) {
        tellError(m::CaptainOwnsSystemClub);
        return false;
    }
    try {
        // Uses the names in the boxes as well as the number; 0 rows deleted is told as not found.
        if (records::deleteCaptain(mdlProgCode::MasterConn, capnum, txtfname->text(), txtlname->text()) ==
            0) {
            tellError(m::CaptainNotFoundForDelete);
            return false;
        }
    } catch (const AppError& e) {
        // A rule of the program's own schema kept the rows; one the master alone has is the
        // master's fault, told by the reporter.
        if (!db::isConstraintFailure(e) || !dbmaint::isProgramConstraint(e.number(), e.description()))
            throw;
        // Tells the user and refuses, rather than reporting it as an error.
        tellError(m::CaptainKeptRecords);
        return false;
    }
    return true;
}

// loading, when given, is the busy pointer that stays up until the list is filled.
int frmCaptains::pickCaptain(mdlProgCode::BusyPointer* loading) {
    std::function<void()> loaded;
    if (loading)
        loaded = [loading] { loading->release(); };
    const QString answer =
        records::ShowPickList(records::PickKind::Captains, mdlProgCode::rsCaptains, this, loaded);
    // No choice, or a line not in the captain layout, answers 0.
    const auto pick = records::cutCaptainAnswer(answer);
    return pick ? pick->capnum : 0;
}
