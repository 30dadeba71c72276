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

} // namespace screenfit
