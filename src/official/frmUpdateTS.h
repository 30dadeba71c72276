#pragma once

#include "core/DataForm.h"

#include <QStringList>

class ListCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class frmProgress;

// File > Update > Time Sheets: rewrites the header, roster and races of chosen teams' sheets in
// a time-sheet workbook made earlier, leaving the results typed into it alone.
class frmUpdateTS : public DataForm {
    Q_OBJECT
public:
    frmUpdateTS();

    ListCombo* cboEventNum = nullptr;
    QCheckBox* chkShowAll = nullptr;
    QLabel* lblSelDiv = nullptr;
    QListWidget* lstDivs = nullptr;
    QLabel* lblSelTeam = nullptr;
    QListWidget* lstTeams = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QLabel* Label1 = nullptr;

    void Form_Load() override;

public slots:
    void chkShowAll_Click();
    void cboEventNum_Click();
    void lstDivs_Click();
    void lstTeams_Click();
    void cmdBrowse_Click();
    void cmdUpdate_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PopDivList();
    bool PopTeamList(int divisionNum, int classCode);
    bool FormFilled();
    void SizeFormSetPGB(frmProgress& dlg);
    void setFileControls(bool enabled);
    QString chosenEvent() const;
    QString chosenDivision() const;

    // Whether the last press on the division list fell on the division already chosen: its click
    // reads the division's teams again, as a click on another does.
    bool pressedChosenDivision_ = false;
};
