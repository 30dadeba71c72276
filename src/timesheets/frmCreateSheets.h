/*
 * Declares the form's controls as public pointers, which buildControls sets and connectHandlers
 * wires to the slots below. Form_Load and refreshList take over the DataForm's load and
 * list-refresh hooks.
 */
#pragma once

#include "core/DataForm.h"
#include "core/EventPicker.h"

#include <memory>

class ListCombo;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The Create Time Sheets window: an event, the sheet type (official, enhanced or both) and
// three options; Create makes the event's time-sheet workbooks.
class frmCreateSheets : public DataForm {
    Q_OBJECT
public:
    frmCreateSheets();

    // Both pointers belong to the picker held in events_ and are only borrowed here.
    ListCombo* cboEventNum = nullptr;
    QCheckBox* chkShowAll = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optSheetTypeO = nullptr;
    QRadioButton* optSheetTypeE = nullptr;
    QRadioButton* optBoth = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkColor = nullptr;
    QPushButton* cmdColorSettings = nullptr;
    QCheckBox* chkFreeze = nullptr;
    QCheckBox* chkAutoSave = nullptr;
    QPushButton* cmdSettimgs = nullptr;
    QPushButton* cmdCreateSheets = nullptr;

    // Runs the program's load hook and then fills the event list.
    void Form_Load() override;
    void refreshList(const QString& context) override;

public slots:
    void chkShowAll_Click();
    void chkAutoSave_Click();
    void chkColor_Click();
    void cmdColorSettings_Click();
    void cmdSettimgs_Click();
    void cmdCreateSheets_Click();

private:
    void buildControls();
    void connectHandlers();

    // Owns the picker behind the event list; it lives as long as the form does.
    std::unique_ptr<EventPicker> events_;
};
