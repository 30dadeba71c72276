/*
 * Sends each vertical wheel turn over the hooked window, or anything inside it, to that window's
 * MouseWheel in whole notches. It also gives the rules by which a scroll bar or a grid moves one
 * step. One application-wide WheelRouter filter, made on first use by router(), holds the hooked
 * window and the partly turned notch. WheelHook and WheelUnHook reset that remainder, so it never
 * carries over to another window.
 */
#include "platform/widgets/MouseWheel.h"

#include "platform/widgets/FlexGrid.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QWheelEvent>
#include <algorithm>

namespace mdlMouseWheel {
namespace {

// Routes wheel events over the hooked window to its MouseWheel and swallows them there.
class WheelRouter : public QObject {
public:
    // Through QPointer a destroyed hooked window reads as null, and wheel events then pass through
    // untouched.
    QPointer<QWidget> hooked;
    WheelAccumulator pending;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !hooked || !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        if (target != hooked && !hooked->isAncestorOf(target))
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (delta == 0)
            return false; // sideways scrolling is left to the control under the pointer
        wheel->accept();
        const int rotation = pending.add(delta);
        if (rotation != 0) {
            // A hooked window that is no WheelTaker still has its wheel events swallowed, as are
            // events that add up to no notch yet.
            if (auto* taker = dynamic_cast<WheelTaker*>(hooked.data())) {
                try {
                    taker->MouseWheel(rotation);
                } catch (...) {
                    // The wheel never reports anything.
                }
            }
        }
        return true;
    }
};

// Made with the application and going with it; until there is one, an unhooked stand-in.
WheelRouter& router() {
    static QPointer<WheelRouter> r;
    if (!r) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            static WheelRouter idle;
            return idle;
        }
        // The router is parented to the application, so it goes with it; QPointer then reads null
        // and a later call makes a new one.
        r = new WheelRouter;
        r->setParent(app);
        app->installEventFilter(r);
    }
    return *r;
}

} // namespace

int wheelBarValue(int value, int min, int max, int step, int rotation) {
    if (rotation > 0)
        return std::max(value - step, min);
    if (rotation < 0)
        return std::min(value + step, max);
    return value;
}

int wheelGridTopRow(int topRow, int rows, int rotation) {
    if (rotation > 0)
        return std::max(topRow - 1, 0);
    if (rotation < 0)
        return std::max(std::min(topRow + 1, rows - 1), 0);
    return topRow;
}

int WheelAccumulator::add(int delta) {
    pending_ += delta;
    // Integer division truncates toward zero: 200 passes on 120 and keeps 80, and -200 passes on
    // -120 and keeps -80.
    const int whole = pending_ / Notch * Notch;
    pending_ -= whole;
    return whole;
}

void WheelHook(QWidget* form) {
    WheelRouter& r = router();
    r.hooked = form;
    r.pending.reset();
}

void WheelUnHook() {
    WheelRouter& r = router();
    r.hooked = nullptr;
    r.pending.reset();
}

QWidget* HookedForm() {
    return router().hooked;
}

void WheelScrollBar(int rotation, QAbstractSlider* bar) {
    if (!bar || rotation == 0)
        return;
    bar->setValue(wheelBarValue(bar->value(), bar->minimum(), bar->maximum(), bar->singleStep(), rotation));
}

void WheelScrollGrid(int rotation, FlexGrid* grid) {
    if (!grid || rotation == 0)
        return;
    try {
        FlexGridModel& model = grid->grid();
        model.setTopRow(wheelGridTopRow(model.TopRow(), model.Rows(), rotation));
    } catch (...) {
        // The wheel never reports anything.
    }
}

} // namespace mdlMouseWheel
