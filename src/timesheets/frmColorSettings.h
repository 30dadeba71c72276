#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPoint;
class QPushButton;

// The Color Settings dialog: a swatch for each of the 15 divisions of the four classes.
// Double-click (or Enter or Space on a swatch with the focus, which shows a focus frame) picks a
// band, right-click (or the menu key) offers "Clear"; the arrow keys move the focus among the
// swatches as in a grid, a class a column; OK writes hsmcolor.hxt, Cancel and the
// close box read it back into the band tables, throwing the edits away. Shown modally through
// the dialog layer.
class frmColorSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmColorSettings(QWidget* parent = nullptr);

    static constexpr int Classes = 4;
    static constexpr int Divisions = 15;

    QGroupBox* Frame1 = nullptr;
    // Regular, Multibreed, Open, Veterans, in class-code order.
    std::array<QGroupBox*, Classes> frames{};
    std::array<std::array<QLabel*, Divisions>, Classes> captions{};
    std::array<std::array<QLabel*, Divisions>, Classes> swatches{};
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QMenu* mnuPop = nullptr;
    QAction* mnuPopClear = nullptr;

    // The band a swatch shows: "None", or its colour as a decimal in the Windows encoding.
    QString swatchBand(int classCode, int index) const;

public slots:
    void cmdSave_Click();
    void cmdCancel_Click();
    void mnuPopClear_Click();
    void reject() override; // Escape: as Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_QueryUnload();
    void swatchDblClick(int classCode, int index);
    void swatchMouseDown(int classCode, int index, QMouseEvent* event);
    // The menu key or Shift+F10 on a swatch: its menu, as a right-click there gives it.
    void swatchMenuKey(int classCode, int index);
    void showPop(int classCode, int index, const QPoint& at);
    void showBand(QLabel* swatch, const QString& band);
    void closeFromCode(int result);

    int popIndex_ = 0;
    int popClass_ = 0;
    bool closingFromCode_ = false;
};
