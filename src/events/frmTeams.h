#pragma once

#include "core/DataForm.h"
#include "events/TeamRules.h"

#include <array>

class ListCombo;
class MaskedBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The team form: the teams of an event, each with its club, name, short name, seed time,
// captain, class and a roster of up to six dogs typed by CRN. Choosing an event that has no
// teams offers to copy the teams of the event held the day before.
class frmTeams : public DataForm {
    Q_OBJECT
public:
    frmTeams();

    // The team.
    QLabel* Label1;
    ListCombo* cboEventNum;
    QCheckBox* chkShowAll;
    QLabel* Label6;
    ListCombo* cboClubNum;
    QLabel* Label2;
    QLineEdit* txtTeamName;
    QLabel* Label3;
    QLineEdit* txtAlias;
    QLabel* Label18;
    QLineEdit* txtSeedTime;
    QLabel* Label4;
    ListCombo* cboCaptain;
    QGroupBox* fraClass;
    std::array<QRadioButton*, 4> optClass{};
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdSearch;
    QPushButton* cmdUpdate;
    QPushButton* cmdClear;

    // The roster.
    QGroupBox* fraDogs;
    std::array<QLabel*, 6> lblPlace{};
    QListWidget* lstDogs;
    MaskedBox* mskAddDog;
    QPushButton* cmdAddDog;
    QPushButton* cmdRemoveDog;

    // The selected dog, in bordered labels named as the dog form's fields.
    QGroupBox* fraDogInfo;
    QLabel* mskCRN;
    QLabel* txtName;
    QLabel* txtBreed;
    QLabel* txtOwner;
    QLabel* mskJmpHeight;
    QLabel* lblClubNum;

    // The form's flags, alive from load to unload.
    bool CopyPromptOn = true;
    bool AliasMirrorOff = false;
    bool DogCheckOn = true;

    void Form_Load() override;
    void refreshList(const QString& context) override;
    // Fills the form from the current row of rsTeams (read with every column).
    void PopTeam();

public slots:
    void chkShowAll_Click();
    void cboEventNum_Click();
    void cboClubNum_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdSearch_Click();
    void cmdClear_Click();
    void txtTeamName_Change();
    void txtSeedTime_LostFocus();
    void Form_GotFocus();
    void mskAddDog_Change();
    void mskAddDog_GotFocus();
    void cmdAddDog_Click();
    void cmdRemoveDog_Click();
    void lstDogs_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The constructor's parts.
    void buildTeamBoxes();
    void buildRoster();
    void buildDogInfo();
    void connectHandlers();

    bool FormFilled();
    bool CheckTeam();
    bool CheckAlias();
    void ClearDogInfo();
    bool CheckDupDog();

    // Add and Update check the seed time and the short name themselves, as Enter or an
    // access key reaches them with the focus still in the box. False after a refusal.
    bool teamNameTypable();
    bool seedTimeAccepted(double& value);
    bool aliasIsSheetName();
    teams::TeamKey keyOnForm() const;
    teams::Team teamOnForm(double seedtime) const;
    int classOnForm() const;
    QStringList rosterOnForm() const;
    void fillRoster(const QStringList& dogs);
    void resetAddDog();
    void openDogForm(const QString& crn);
    // Refuses a key typed into the short name or the team name; true when it is dropped.
    bool txtAlias_KeyPress(const QString& key);
    bool txtTeamName_KeyPress(const QString& key);

    bool rosterFilling_ = false;
    // The seed time that leaving the box last refused with a message.
    QString seedRefusedOnLeaving_;
};
