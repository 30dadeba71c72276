#pragma once

#include "core/DataForm.h"
#include "core/mdlProgCode.h"
#include "records/DogRules.h"

class ListCombo;
class MaskedBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dog form: adds, finds, changes and deletes the registered dogs (Dogs), one per CRN.
// Opened from the main window, and by the team form, pre-filled with a club and a CRN, to
// enter a dog typed into a roster that is not yet recorded.
class frmDogs : public DataForm {
    Q_OBJECT
public:
    frmDogs();

    QLabel* Label1;
    MaskedBox* mskCRN;
    QLabel* Label6;
    ListCombo* cboClubNum;
    QLabel* Label2;
    QLineEdit* txtName;
    QLabel* Label3;
    QLineEdit* txtBreed;
    QLabel* Label4;
    QLineEdit* txtOwner;
    QLabel* Label5;
    MaskedBox* mskJmpHeight;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdSearch;
    QPushButton* cmdUpdate;
    QPushButton* cmdClear;

    void Form_Load() override;
    void refreshList(const QString& context) override;

    // The team form's opening: chooses the first club item whose text is clubItemText (the
    // choice stays as it was when none is) and writes the CRN, both as if typed and chosen.
    void prefill(const QString& clubItemText, const QString& crn);

public slots:
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdSearch_Click();
    void cmdClear_Click();
    // The default-button rule: Add once the dog is complete, else Search.
    void fieldChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the dog is complete; with showMessages the first missing field is named
    // and gets the focus.
    bool FormFilled(bool showMessages);
    bool CheckCRN();
    dogs::Dog dogOnForm() const;
    // Chooses the club item of the dog's club; the choice stays when the club is not listed.
    void chooseDogClub(const QString& clubnum);
    void setMasks();
};
