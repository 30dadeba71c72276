#pragma once

#include <QSize>

class QWidget;

namespace screenfit {

// The room a window manager's frame and title bar take around a window's inside.
inline constexpr QSize FrameAllowance(32, 64);

// Readies a top-level window that is about to be shown for the first time: at its usual size,
// centred on the free area of its screen (its parent's, else the primary one) when it fits
// there with its frame; else maximised, so nothing of it lies off a small screen. The caller
// shows it afterwards.
void placeWithinScreen(QWidget* window, QSize usual);

// Readies a dialog of a fixed size, its controls made, before it is first shown. When it fits
// the free area of its screen (its parent's, else the primary one) with its frame, nothing
// changes. Else its inside keeps its size and scrolls within the room there is, the control
// that takes the focus always scrolled into view, and the dialog stands centred on that area,
// so no part of it, its buttons included, lies off a small screen. True when it scrolls.
bool scrollWithinScreen(QWidget* dialog);

} // namespace screenfit
