#pragma once

#include "core/DataForm.h"
#include "core/EventPicker.h"
#include "reports/ReportRules.h"

#include <memory>

class ListCombo;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
namespace mdlProgCode {
class BusyPointer;
}

// The Reports window: an event, a ring and one of six reports; Generate shows the chosen
// report in its own preview window.
class frmReports : public DataForm {
    Q_OBJECT
public:
    frmReports();

    QLabel* lblenum = nullptr;
    ListCombo* cboEventNum = nullptr;
    QCheckBox* chkShowAll = nullptr;
    QLabel* Label2 = nullptr;
    ListCombo* cboRings = nullptr;
    QRadioButton* optSeedList = nullptr;
    QRadioButton* optDivs = nullptr;
    QRadioButton* optGenRS = nullptr;
    QCheckBox* chkGroupTeam = nullptr;
    QRadioButton* optClubOwners = nullptr;
    QRadioButton* optTimePost = nullptr;
    QRadioButton* optTimePostLabels = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdExportRS = nullptr;
    QPushButton* cmdGen = nullptr;

    void Form_Load() override;
    void refreshList(const QString& context) override;

    // The chosen option as the dispatcher reads it.
    reports::ReportOption chosenOption() const;
    // The key of the chosen event; empty when none is chosen.
    QString chosenEvent() const;

public slots:
    void chkShowAll_Click();
    void cboEventNum_Click();
    void chkGroupTeam_Click();
    void optGenRS_Click();
    void optDivs_Click();
    void optTimePost_Click();
    void optTimePostLabels_Click();
    void optClubOwners_Click();
    void optSeedList_Click();
    void cmdGen_Click();
    void cmdExportRS_Click();

private:
    void buildControls();
    void connectHandlers();
    void PopRingCbo();
    void EnableRingCbo(bool enabled);
    // The options other than Club Owners enable the event selector; each sets the ring selector.
    void optionChosen(bool eventEnabled, bool rings);
    // busy: the pointer over the generation, put back before a failing service is told.
    void generate(mdlProgCode::BusyPointer& busy);

    std::unique_ptr<EventPicker> events_;
};
