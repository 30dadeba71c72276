#pragma once

#include <QPointer>
#include <QWidget>

class FlexGrid;
class QAbstractSlider;

// The mouse wheel of the data windows and pick lists. One window at a time holds the hook:
// while it does, every wheel turn over it goes to its MouseWheel member, and to nothing
// else inside it, so a grid or list under the pointer never scrolls a second time.
namespace mdlMouseWheel {

// A window that takes part in the wheel. Rotation is positive when the wheel was turned
// away from the user (scroll up), negative towards the user.
class WheelTaker {
public:
    virtual ~WheelTaker() = default;
    virtual void MouseWheel(int Rotation) = 0;
};

// One notch of a wheel, in the units wheel events count in.
inline constexpr int Notch = 120;

// --- The rules, without widgets -------------------------------------------------------------

// A scroll bar's value after one wheel message: one step up (rotation > 0) or down
// (rotation < 0), kept within [min, max]. A rotation of 0 moves nothing.
int wheelBarValue(int value, int min, int max, int step, int rotation);
// A grid's top row after one wheel message: one row up or down, kept within [0, rows - 1].
// A rotation of 0 moves nothing.
int wheelGridTopRow(int topRow, int rows, int rotation);

// Adds up wheel deltas until they make a whole notch, so the small steps of a touchpad or a
// free-spinning wheel scroll once per notch's worth rather than once per event.
class WheelAccumulator {
public:
    // The rotation to pass on for this delta: whole notches in its direction, or 0 (nothing
    // to pass on yet). The remainder is kept for the next delta.
    int add(int delta);
    void reset() { pending_ = 0; }

private:
    int pending_ = 0;
};

// --- The hook -------------------------------------------------------------------------------

// Makes form the hooked window; it must be a WheelTaker to receive anything. An earlier
// hook is simply replaced, as the callers release theirs first.
void WheelHook(QWidget* form);
// Releases the hook; harmless when nothing is hooked.
void WheelUnHook();
// The hooked window, null when none.
QWidget* HookedForm();

// Moves a scroll bar one small step; its change signal then moves what it scrolls.
void WheelScrollBar(int rotation, QAbstractSlider* bar);

// Scrolls a grid one row; a grid that refuses the row is left as it is.
void WheelScrollGrid(int rotation, FlexGrid* grid);

} // namespace mdlMouseWheel
