#pragma once

#include "core/DataForm.h"
#include "core/mdlProgCode.h"
#include "events/EventRules.h"
#include "events/TwoDay.h"
#include "platform/widgets/DateBox.h"

#include <QDate>

class ListCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The tournament form: enter, load, change and delete an event, with the rules for classes
// run over two consecutive days. The event on the form is the one whose number stands in
// the event box; the form keeps no other state.
class frmTourny : public DataForm {
    Q_OBJECT
public:
    frmTourny();

    QLabel* Label1 = nullptr;
    ListCombo* cboEventNum = nullptr;
    QCheckBox* chkShowAll = nullptr;
    QLabel* Label5 = nullptr;
    ListCombo* cboClubNum = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtProv = nullptr;
    QLineEdit* txtEventName = nullptr;
    QLineEdit* txtjudge = nullptr;
    DateBox* dtDate = nullptr;

    QGroupBox* fraOptions = nullptr;
    QCheckBox* chkSepBooks = nullptr;
    QCheckBox* chkBlankSheets = nullptr;
    QCheckBox* chkNoMix = nullptr;

    QGroupBox* fraClasses = nullptr;
    QCheckBox* chkregdiv = nullptr;
    QLabel* lblRegmsg = nullptr;
    QCheckBox* chkmultidiv = nullptr;
    QCheckBox* chkMultiOverBoth = nullptr;
    QCheckBox* chkMultiFirst = nullptr;
    QCheckBox* chkMultiLast = nullptr;
    QLabel* lblMultimsg = nullptr;
    QCheckBox* chkOpenDiv = nullptr;
    QCheckBox* chkOpenOverBoth = nullptr;
    QCheckBox* chkOpenFirst = nullptr;
    QCheckBox* chkOpenLast = nullptr;
    QLabel* lblOpenmsg = nullptr;
    QCheckBox* chkVetsDiv = nullptr;
    QCheckBox* chkVetsOverBoth = nullptr;
    QCheckBox* chkVetsFirst = nullptr;
    QCheckBox* chkVetsLast = nullptr;
    QLabel* lblVetsmsg = nullptr;

    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClear = nullptr;

    // The boxes of one optional class (1 Multibreed, 2 Open, 3 Veterans).
    struct ClassBoxes {
        QCheckBox* classBox;
        QCheckBox* overBoth;
        QCheckBox* first;
        QCheckBox* last;
        QLabel* notice;
    };
    ClassBoxes classBoxes(int classCode) const;
    // The row of one optional class as the form shows it.
    events::ClassRow classRow(int classCode) const;

    void Form_Load() override;
    void refreshList(const QString& context) override;

    // Sets the three optional class rows from the event dated the day before eventDate.
    void CarryOver(const QDate& eventDate);

public slots:
    void cboEventNum_Click();
    void chkShowAll_Click();
    void chkregdiv_Click();
    void chkmultidiv_Click();
    void chkOpenDiv_Click();
    void chkVetsDiv_Click();
    void chkMultiFirst_Click();
    void chkMultiLast_Click();
    void chkOpenFirst_Click();
    void chkOpenLast_Click();
    void chkVetsFirst_Click();
    void chkVetsLast_Click();
    void cmdAdd_Click();
    void cmdClear_Click();
    void cmdDelete_Click();
    void cmdUpdate_Click();
    void dtDate_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildClasses();
    void connectHandlers();

    bool cboEventNum_KeyPress(const QString& keyText);
    void cboEventNum_KeyUp(int key);
    bool txtEventName_KeyPress(const QString& keyText);

    void PopForm();
    bool FormFilled();
    bool eventNameTypable();
    bool CheckTourny();

    // Applies a class row: values first (each through its box's handler), then the locks.
    void applyClassRow(int classCode, const events::ClassRow& row);
    void classBoxClick(int classCode);
    void firstBoxClick(int classCode);
    void lastBoxClick(int classCode);

    // What the form would save.
    events::EventFields fields() const;
    // Refills the event list keeping the event on the form, which reloads it when listed.
    void refillEvents();
    // Sets the date from code without running the date handler (the caller does the rest).
    void setDateFromCode(const QDate& date);
    // ClearForm sets the date too; the caller decides what else follows.
    void clearFormFromCode();

    bool dateFromCode_ = false;
};
