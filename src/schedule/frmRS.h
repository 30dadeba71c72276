#pragma once

#include "core/DataForm.h"
#include "schedule/ScheduleRules.h"
#include "schedule/TwoDaySplit.h"

class FlexGrid;
class ListCombo;
class QCheckBox;
class QGroupBox;
class QLabel;

// The Racing Schedule window: one event's races in one ring grid, or two side by side for a
// two-ring event; generate, move, renumber and save them.
class frmRS : public DataForm {
    Q_OBJECT
public:
    frmRS();

    QLabel* Label6 = nullptr;
    ListCombo* cboEventNum = nullptr;
    QCheckBox* chkShowAll = nullptr;
    FlexGrid* flgRS = nullptr;
    FlexGrid* flgRS2 = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QLabel* imgRS = nullptr;
    QLabel* imgRS2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdReNum = nullptr;
    QPushButton* cmdCreateRS = nullptr;

    // The two-ring layout is shown.
    bool twoRings() const;
    bool RSActive() const { return rsActive_; }
    bool RS2Active() const { return rs2Active_; }
    // The two-day steps of generation; by default the carry-over and the split dialogs. The
    // window keeps the pointer.
    void setSplitStep(schedule::SplitStep* step) { split_ = step; }

    void Form_Load() override;
    void MouseWheel(int Rotation) override;
    void refreshList(const QString& context) override;

public slots:
    void cboEventNum_Click();
    void chkShowAll_Click();
    void cmdCreateRS_Click();
    void cmdReNum_Click();
    void cmdSave_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void flgRS_Click();
    void flgRS2_Click();
    void flgRS_SelChange();
    void flgRS2_SelChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void SetSingleRingLayout();
    void SetDoubleRingLayout();
    void placeHeaders(bool two);
    void activate(bool second);
    void selChange(FlexGrid* grid, int endCol);
    void move(bool up);
    void emptyGrids();
    schedule::Rings rings();
    QString eventNumber() const;

    bool rsActive_ = false;
    bool rs2Active_ = false;
    bool selChangeEnabled_ = true;
    int mouseOverGrid_ = 0;
    schedule::TwoDaySplit twoDay_{this};
    schedule::SplitStep* split_ = &twoDay_;
};
