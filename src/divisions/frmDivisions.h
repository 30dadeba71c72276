#pragma once

#include "core/DataForm.h"
#include "divisions/DivisionRules.h"

#include <QString>
#include <array>
#include <functional>

class FlexGrid;
class ListCombo;
class MaskedBox;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace divisions {

// An up-down button pair bound to a text box: each arrow steps the box's number by one within
// its limits and writes it into the box's text; UpClick and DownClick come first. The arrows
// are enabled exactly while the box is: a greyed box cannot be changed through them.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QWidget* parent, const QString& name, MaskedBox* buddy, int min, int max);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int by);
    MaskedBox* buddy_;
    int min_, max_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace divisions

// The Divisions Setup window: how many divisions each class of an event has and how many
// rings it uses, each division's format and ring, and which division each team races in.
// Everything changes only the window's working state until Save writes it in one go.
class frmDivisions : public DataForm {
    Q_OBJECT
public:
    frmDivisions();

    QLabel* Label6 = nullptr;
    ListCombo* cboEventNum = nullptr;
    QCheckBox* chkShowAll = nullptr;

    // Number of Divisions
    QGroupBox* Frame1 = nullptr;
    MaskedBox* mskNumRegDiv = nullptr;
    MaskedBox* mskNumMultiDiv = nullptr;
    MaskedBox* mskNumOpenDiv = nullptr;
    MaskedBox* mskNumVetsDiv = nullptr;
    MaskedBox* mskNumRings = nullptr;
    divisions::UpDown* UpDown1 = nullptr;
    divisions::UpDown* UpDown2 = nullptr;
    divisions::UpDown* UpDown3 = nullptr;
    divisions::UpDown* UpDown4 = nullptr;
    divisions::UpDown* UpDown5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;

    // Division Information
    QGroupBox* Frame2 = nullptr;
    ListCombo* cboPopDiv = nullptr;
    ListCombo* cboRings = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QCheckBox*, 3> chkFormat{};
    std::array<QRadioButton*, 4> optRR{};
    std::array<QRadioButton*, 2> optElim{};
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;

    // Teams
    QGroupBox* Frame3 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    FlexGrid* flgDiv = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLabel* Label7 = nullptr;
    QListWidget* lstAddedTeams = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* Command1 = nullptr;

    QGroupBox* Frame6 = nullptr;
    QPushButton* cmdSave = nullptr;

    // The working state, for tests and the handlers.
    const divisions::Formats& DivFormats() const { return divFormats_; }
    const QVector<divisions::TeamRow>& HiddenTeams() const { return hidden_; }
    // The grid's rows as they stand (the blank row included).
    QVector<divisions::TeamRow> gridRows() const;
    bool MouseOverGrid() const { return mouseOverGrid_; }

    void Form_Load() override;
    void MouseWheel(int Rotation) override;
    // "Refresh List" on the event label: refills the event list and chooses the event again.
    void refreshList(const QString& context) override;

    // The breakout time of a division as Save would store it.
    double GetBO(const QString& code) const;

public slots:
    void cboEventNum_Click();
    void chkShowAll_Click();
    void cmdSave_Click();
    void cboPopDiv_Click();
    void cboRings_Click();
    void chkFormat_Click(int index);
    void optRR_Click(int index);
    void optElim_Click(int index);
    void cmdAdd_Click();
    void Command1_Click();
    void flgDiv_SelChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildCounts();
    void buildFormats();
    void buildTeams();
    void connectHandlers();

    // Division counts
    MaskedBox* countBox(int classCode) const;
    void countChanged(int classCode);
    void PopDivcbo(int classCode);
    // Asks before teams lose a division that is gone. No puts the count back to the highest
    // division holding teams, with the formats as they stood before the change (before).
    void removedDivisionCheck(int classCode, const divisions::Formats& before);
    divisions::Counts counts() const;
    bool countKeyDown(MaskedBox* box, int classCode, int key);
    void countKeyUp(MaskedBox* box, int key);

    // Rings and formats
    void mskNumRings_Change();
    bool ringsKeyDown(int key);
    void ringsKeyUp(int key);
    void PopRingCbo();
    QString GetSelDiv() const;
    QString GetSelRing() const;
    int GetIndex();
    void ClearFormats();
    void PopFormats();
    void EnableOptions();
    // Runs a format click: refused with no division chosen, else store() fills the row.
    void formatClick(const char* procedure, const std::function<void(divisions::FormatRow&)>& store);

    // Teams
    void PopTeamFlg();
    void HideClass();
    void ShowClass();
    void PopListBox();
    bool CheckDupTeam() const;
    void sortGrid();
    void setGridRows(const QVector<divisions::TeamRow>& rows);
    bool gridIsBlank() const;

    // Loading and saving
    bool FormFilled();
    QString eventNumber() const;
    // Puts value into box as the event load does: the change handling runs even when the
    // value equals the box's text.
    void replaceText(MaskedBox* box, const QString& value);

    divisions::Formats divFormats_;
    QVector<divisions::TeamRow> hidden_;
    bool Loading = false;
    bool SettingFormats = false;
    bool SelChangeArmed = false;
    bool ReselectCount = false;
    bool mouseOverGrid_ = false;
    // The grid's first sort key: its current column as clicks and code set it. Keys that move
    // the current cell leave it, so moving about the grid never changes how it sorts.
    int sortCol_ = 0;
    QButtonGroup* rrGroup_ = nullptr;
    QButtonGroup* elimGroup_ = nullptr;
};
