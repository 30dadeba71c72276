#pragma once

#include <QPointer>
#include <QWidget>

namespace mdlProgCode {

// The busy pointer over a window for as long as the guard lives. Under it the window takes no
// clicks, keys or wheel turns (SetMousePointers), so it must come off however the work ends: a
// failure that unwinds past the guard puts the normal pointers back before the reporter's box,
// and the window takes input again once the box is closed.
//
//     BusyPointer busy(this);
//     rs = searchClubs(...);
//     busy.release();          // the results and their boxes come under the normal pointer
//
// Guards over the same window nest: the pointers go back when the outermost one ends.
class BusyPointer {
public:
    explicit BusyPointer(QWidget* form);
    ~BusyPointer() noexcept(false);
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // Puts the normal pointers back now (once; later calls and the destructor do nothing).
    void release();

private:
    void restore(bool letEventsRun);

    QPointer<QWidget> form_;
    bool held_ = true;
    int unwinding_;
};

} // namespace mdlProgCode
