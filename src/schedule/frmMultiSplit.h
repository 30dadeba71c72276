#pragma once

#include "platform/widgets/MouseWheel.h"
#include "schedule/ScheduleRules.h"

#include <QDialog>

class FlexGrid;
class QGroupBox;
class QLabel;
class QPushButton;

// The split dialog of one division of a class run over two days: its races in the ring's
// schedule, of which the organiser picks the first to run on the second day. Select stores
// that race and the division's later ones under the next day's event and takes them out of
// the schedule; Close (or the close box) leaves everything as it was.
//
// Made afresh for each division; GetMultiSplit sets the class texts, lblclass and lblRing,
// fills the list and shows it modally through the dialog layer.
class frmMultiSplit : public QDialog, public mdlMouseWheel::WheelTaker {
    Q_OBJECT
public:
    // eventnum is the schedule's event; rings are the schedule window's ring grids, from which
    // Select removes the races it moves.
    frmMultiSplit(db::Connection& conn, const QString& eventnum, schedule::Rings rings,
                  QWidget* parent = nullptr);
    ~frmMultiSplit() override;

    QGroupBox* fraMultiSplit = nullptr;
    QLabel* lblMultiSplit = nullptr;
    FlexGrid* flgRS = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblclass = nullptr;
    QLabel* lblRing = nullptr;

    bool mouseOverGrid() const { return mouseOverGrid_; }
    // Scrolls the list one row when the pointer was last over it; errors are ignored.
    void MouseWheel(int Rotation) override;

public slots:
    void cmdSelect_Click();
    void flgRS_DblClick();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void Form_Load();

    db::Connection& conn_;
    QString eventnum_;
    schedule::Rings rings_;
    bool mouseOverGrid_ = false;
};
