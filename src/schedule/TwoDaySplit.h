#pragma once

#include "schedule/ScheduleRules.h"

class QWidget;

namespace schedule {

// The two-day steps of the Racing Schedule window's generation: the races carried over from
// the previous day, and a split dialog for each division of a class run over both days.
class TwoDaySplit : public SplitStep {
public:
    // form is the window the mouse wheel goes back to after each class's dialogs.
    explicit TwoDaySplit(QWidget* form) : form_(form) {}

    void carryOver(db::Connection& conn, const QString& eventnum, Rings& rings) override;
    // Without a next-day event the organiser is told so once, and no dialog is shown.
    bool beginSplits(db::Connection& conn, const QString& eventnum) override;
    void splitClass(db::Connection& conn, const QString& eventnum, int classCode, int numDivs,
                    const std::vector<FormatRow>& formats, Rings& rings) override;

    // Shows the split dialog of one division, whose races are in the grid of ring, and returns
    // once it is closed.
    void GetMultiSplit(db::Connection& conn, const QString& eventnum, int division, int ring, QChar letter,
                       Rings& rings);

private:
    QWidget* form_;
};

} // namespace schedule
