#include "records/frmDogs.h"

#include "core/FieldCopies.h"
#include "core/ListRoutines.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/DogMessages.h"
#include "records/PickLists.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogs::Buttons;
using dialogs::Icon;
using mdlProgCode::MasterConn;

namespace {

QString t(const char* text) {
    return QString::fromLatin1(text);
}

void refuse(const char* text) {
    dialogs::msgBox(t(text), Buttons::Ok, Icon::Critical);
}
void inform(const QString& text) {
    dialogs::msgBox(text, Buttons::Ok, Icon::Information);
}

// A record form's search cuts each plain text box at its first apostrophe, then at its first
// double quote; the cut text stays in the box.
void cutAtQuotes(QLineEdit* box) {
    QString text = box->text();
    for (QChar quote : {QLatin1Char('\''), QLatin1Char('"')}) {
        const int at = text.indexOf(quote);
        if (at >= 0)
            text.truncate(at);
    }
    if (text != box->text())
        box->setText(text);
}

QLabel* caption(const char* text, QWidget* buddy, QWidget* parent, const char* name) {
    auto* label = new QLabel(t(text), parent);
    label->setObjectName(t(name));
    label->setBuddy(buddy);
    buddy->setAccessibleName(t(text));
    return label;
}

QPushButton* button(const char* text, const char* name, const char* tip, QWidget* parent) {
    auto* b = new QPushButton(t(text), parent);
    b->setObjectName(t(name));
    b->setToolTip(t(tip));
    return b;
}

} // namespace

frmDogs::frmDogs() : DataForm(QStringLiteral("frmDogs"), t(msg::dogs::FormCaption)) {
    Frame->setTitle(t(msg::dogs::FormCaption));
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
    setMasks();

    Label1 = caption("CRN Number:", mskCRN, Frame, "Label1");
    Label6 = caption("Club:", cboClubNum, Frame, "Label6");
    Label2 = caption("Name:", txtName, Frame, "Label2");
    Label3 = caption("Breed:", txtBreed, Frame, "Label3");
    Label4 = caption("Owner:", txtOwner, Frame, "Label4");
    Label5 = caption("Jump Hieght:", mskJmpHeight, Frame, "Label5");

    cmdAdd = button("&Add", "cmdAdd", "Click to add the current dog to the database.", Frame);
    cmdDelete = button("&Delete", "cmdDelete", "Click to delete the current dog from the database.", Frame);
    cmdSearch = button("&Search", "cmdSearch", "Click to search for a dog in the database.", Frame);
    cmdUpdate = button("&Update", "cmdUpdate",
                       "Click to update the current dog's information in the database.", Frame);
    cmdClear = button("&Clear", "cmdClear",
                      "Click to clear this form.  (No information will be deleted from the database)", Frame);

    const int labelLeft = 240, boxLeft = 1860, rowHeight = 480, boxHeight = 315;
    const std::pair<QLabel*, QWidget*> rows[] = {{Label1, mskCRN},   {Label6, cboClubNum},
                                                 {Label2, txtName},  {Label3, txtBreed},
                                                 {Label4, txtOwner}, {Label5, mskJmpHeight}};
    const int widths[] = {1000, 4200, 4200, 3200, 4200, 600};
    for (int i = 0; i < 6; ++i) {
        const int top = 420 + i * rowHeight;
        placeTwips(rows[i].first, labelLeft, top + 30, boxLeft - labelLeft - 60, 255);
        placeTwips(rows[i].second, boxLeft, top, widths[i], boxHeight);
    }
    QPushButton* buttons[] = {cmdAdd, cmdDelete, cmdSearch, cmdUpdate, cmdClear};
    for (int i = 0; i < 5; ++i)
        placeTwips(buttons[i], 240 + i * 1240, 3480, 1120, 405);

    connect(cmdAdd, &QPushButton::clicked, this, &frmDogs::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmDogs::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDogs::cmdDelete_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmDogs::cmdSearch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmDogs::cmdClear_Click);
    for (QLineEdit* box : {static_cast<QLineEdit*>(mskCRN), static_cast<QLineEdit*>(mskJmpHeight), txtName,
                           txtBreed, txtOwner})
        connect(box, &QLineEdit::textChanged, this, &frmDogs::fieldChanged);
    connect(cboClubNum, &ListCombo::clicked, this, &frmDogs::fieldChanged);
    offerRefreshList(Label6, QStringLiteral("club"));
    setDefaultButton(cmdSearch);
}

void frmDogs::setMasks() {
    mskCRN->setMask(t(dogs::CrnMask));
    mskJmpHeight->setMask(t(dogs::JumpHeightMask));
}

void frmDogs::Form_Load() {
    try {
        // Only this form lists the system club, where a deleted club's dogs are kept.
        mdlProgCode::PopClubNumCbo(cboClubNum, mdlProgCode::True);
        setDefaultButton(cmdSearch);
    } catch (const AppError& e) {
        mdlProgCode::ReportCriticalError(QStringLiteral("Form_Load"), e.description(), e.number());
    }
}

void frmDogs::prefill(const QString& clubItemText, const QString& crn) {
    for (int i = 0; i < cboClubNum->ListCount(); ++i) {
        if (cboClubNum->List(i) == clubItemText) {
            cboClubNum->setListIndex(i);
            break;
        }
    }
    mskCRN->setText(crn);
}

dogs::Dog frmDogs::dogOnForm() const {
    return {mskCRN->Text(),   mdlProgCode::LeftOfDash(cboClubNum->Text()),
            txtName->text(),  txtBreed->text(),
            txtOwner->text(), mskJmpHeight->Text()};
}

bool frmDogs::FormFilled(mdlProgCode::Flag showMessages) {
    try {
        struct Need {
            bool missing;
            const char* message;
            QWidget* field;
        };
        const Need needs[] = {
            {mskCRN->Text().contains(QLatin1Char(' ')) || mskCRN->Text().size() != 6, msg::dogs::MustEnterCrn,
             mskCRN},
            {cboClubNum->Text().isEmpty(), msg::dogs::MustSelectClub, cboClubNum},
            {txtName->text().isEmpty(), msg::dogs::MustEnterName, txtName},
            {txtBreed->text().isEmpty(), msg::dogs::MustEnterBreed, txtBreed},
            {txtOwner->text().isEmpty(), msg::dogs::MustEnterOwner, txtOwner},
        };
        for (const Need& need : needs) {
            if (!need.missing)
                continue;
            if (showMessages == mdlProgCode::True) {
                refuse(need.message);
                need.field->setFocus();
            }
            return false;
        }
        return true;
    } catch (const AppError& e) {
        mdlProgCode::ReportCriticalError(QStringLiteral("FormFilled"), e.description(), e.number());
        return false;
    }
}

bool frmDogs::CheckCRN() {
    try {
        mdlProgCode::rsDogs = dogs::readDog(MasterConn, mskCRN->Text());
        const bool found = !mdlProgCode::rsDogs.eof();
        mdlProgCode::rsDogs = db::Recordset();
        return found;
    } catch (const AppError& e) {
        mdlProgCode::ReportCriticalError(QStringLiteral("CheckCRN"), e.description(), e.number());
        return false;
    }
}

void frmDogs::fieldChanged() {
    setDefaultButton(FormFilled(mdlProgCode::False) ? cmdAdd : cmdSearch);
}

void frmDogs::cmdAdd_Click() {
    mdlProgCode::setErrContext(QStringLiteral("cmdAdd_Click"), Name());
    try {
        if (FormFilled(mdlProgCode::True)) {
            if (CheckCRN()) {
                refuse(msg::dogs::DogExists);
            } else {
                try {
                    dogs::addDog(MasterConn, dogOnForm());
                    inform(t(msg::dogs::DogAdded));
                } catch (const AppError& e) {
                    if (!dogs::isMissingParent(e))
                        throw;
                    refuse(msg::dogs::ClubGone);
                }
            }
        }
        setDefaultButton(cmdClear);
    } catch (const AppError& e) {
        mdlProgCode::ReportCriticalError(QStringLiteral("cmdAdd_Click"), e.description(), e.number());
    }
}

void frmDogs::cmdUpdate_Click() {
    mdlProgCode::setErrContext(QStringLiteral("cmdUpdate_Click"), Name());
    try {
        if (mskCRN->Text() == QLatin1String(dogs::SystemDog)) {
            refuse(msg::dogs::SystemDogNotUpdated);
            return;
        }
        if (!FormFilled(mdlProgCode::True))
            return;
        bool updated = false;
        try {
            updated = dogs::updateDog(MasterConn, dogOnForm());
        } catch (const AppError& e) {
            if (!dogs::isMissingParent(e))
                throw;
            refuse(msg::dogs::ClubGone);
            return;
        }
        if (!updated) {
            refuse(msg::dogs::UpdateMissing);
            return;
        }
        inform(t(msg::dogs::DogNumberHead) + mskCRN->Text() + t(msg::dogs::UpdatedTail));
        mskCRN->setFocus();
        setDefaultButton(cmdClear);
    } catch (const AppError& e) {
        mdlProgCode::ReportCriticalError(QStringLiteral("cmdUpdate_Click"), e.description(), e.number());
    }
}

void frmDogs::cmdDelete_Click() {
    mdlProgCode::setErrContext(QStringLiteral("cmdDelete_Click"), Name());
    try {
        const QString crn = mskCRN->Text();
        if (crn.contains(QLatin1Char(' ')) || crn.size() != 6 || crn == QLatin1String(dogs::SystemDog)) {
            refuse(msg::dogs::MustEnterCrn);
        } else if (CheckCRN()) {
            dogs::deleteDog(MasterConn, crn);
            inform(t(msg::dogs::DogNumberHead) + crn + t(msg::dogs::DeletedTail));
            cmdClear_Click();
        } else {
            refuse(msg::dogs::DeleteMissing);
        }
        mskCRN->setFocus();
    } catch (const AppError& e) {
        mdlProgCode::ReportCriticalError(QStringLiteral("cmdDelete_Click"), e.description(), e.number());
    }
}

void frmDogs::chooseDogClub(const QString& clubnum) {
    const std::optional<QString> item = dogs::clubItem(MasterConn, clubnum);
    if (!item)
        return;
    for (int i = 0; i < cboClubNum->ListCount(); ++i) {
        if (cboClubNum->List(i) == *item) {
            cboClubNum->setListIndex(i);
            return;
        }
    }
}

void frmDogs::cmdSearch_Click() {
    mdlProgCode::setErrContext(QStringLiteral("cmdSearch_Click"), Name());
    using mdlProgCode::rsDogs;
    try {
        for (QLineEdit* box : {txtName, txtBreed, txtOwner})
            cutAtQuotes(box);
        dogs::DogSearch search;
        search.crn = mdlProgCode::ParseCRN(mskCRN->Text());
        search.clubnum = mdlProgCode::LeftOfDash(cboClubNum->Text());
        search.name = txtName->text();
        search.breed = txtBreed->text();
        search.owner = txtOwner->text();
        search.jumpHeight = mdlProgCode::ParseJumpHt(mskJmpHeight->Text());

        mdlProgCode::SetMousePointers(this, mdlProgCode::PointerBusy, mdlProgCode::PointerBusy);
        rsDogs = dogs::searchDogs(MasterConn, search);
        mdlProgCode::SetMousePointers(this, mdlProgCode::PointerDefault, mdlProgCode::PointerCustom);

        if (rsDogs.recordCount() == 0) {
            inform(t(msg::dogs::NoMatches));
        } else {
            if (rsDogs.recordCount() == 1) {
                mdlProgCode::PopDogs(this, QStringLiteral("Text"));
                chooseDogClub(rsDogs.text(QStringLiteral("clubnum")));
            } else {
                const QString answer = records::frmSearchDogs(rsDogs, this);
                if (const std::optional<QString> crn = records::cutDogAnswer(answer)) {
                    rsDogs = dogs::readDog(MasterConn, *crn);
                    if (!rsDogs.eof()) {
                        mdlProgCode::PopDogs(this, QStringLiteral("Text"));
                        chooseDogClub(rsDogs.text(QStringLiteral("clubnum")));
                    }
                }
            }
            mskCRN->setFocus();
            setDefaultButton(cmdUpdate);
        }
        rsDogs = db::Recordset();
    } catch (const AppError& e) {
        mdlProgCode::SetMousePointers(this, mdlProgCode::PointerDefault, mdlProgCode::PointerCustom);
        mdlProgCode::ReportCriticalError(QStringLiteral("cmdSearch_Click"), e.description(), e.number());
    }
}

void frmDogs::cmdClear_Click() {
    mdlProgCode::setErrContext(QStringLiteral("cmdClear_Click"), Name());
    try {
        mdlProgCode::ClearForm(this);
        mdlProgCode::PopClubNumCbo(cboClubNum, mdlProgCode::True);
        setMasks();
        setDefaultButton(cmdSearch);
        mskCRN->setFocus();
    } catch (const AppError& e) {
        mdlProgCode::ReportMinorError(QStringLiteral("cmdClear_Click"), e.description(), e.number());
    }
}
