#pragma once

class QWidget;

namespace wayland {

// True when the program's windows are on a Wayland compositor.
bool active();

// Keeps a window out of the maximised, full-screen and minimised states that a fixed-size
// window refuses: see windowframe::keepNormalState().
void keepNormalState(QWidget* window);

} // namespace wayland
