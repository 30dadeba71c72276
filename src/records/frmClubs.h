#pragma once

#include "core/DataForm.h"
#include "core/mdlProgCode.h"

#include <array>

class MaskedBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The club form: add, find, change and delete clubs. The owner is never typed: it is picked
// from the captains pick list, and the owner's details are shown read-only.
class frmClubs : public DataForm {
    Q_OBJECT
public:
    frmClubs();

    MaskedBox* mskClubNum = nullptr;
    QLineEdit* txtclubName = nullptr;
    // The owner's details, bordered labels: txtfname, txtlname, txtstreet, txtcity, txtprov,
    // txtpc, txtphone, txtemail.
    std::array<QLabel*, 8> ownerLabels{};
    QGroupBox* Frame1 = nullptr; // "Club Information"
    QGroupBox* Frame2 = nullptr; // "Owner Information"
    QGroupBox* Frame3 = nullptr; // the record buttons
    QPushButton* cmdload = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClear = nullptr;

    int OwnerCapNum() const { return OwnerCapNum_; }

    void Form_Load() override;

public slots:
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdSearch_Click();
    void cmdload_Click();
    void cmdClear_Click();

private:
    void buildControls();
    void boxChanged();
    // True when number, name and owner are there; with tell the first missing one is named and
    // focused.
    bool FormFilled(bool tell);
    bool CheckClub();
    // Shows the owner's details; a captain that is gone leaves the labels empty.
    void showOwner(int capnum);
    void clearOwnerLabels();

    int OwnerCapNum_ = 0;
};
