#pragma once
#include <QMargins>
#include <optional>

class QWidget;

// What each windowing system needs of a top-level window beyond Qt's own interface. The build
// picks the implementation of the system the program is made for (linux/: X11 or Wayland,
// chosen when the program runs).
namespace nativewindow {

// Before the window is first shown. The frame the window manager will put around the window
// (empty margins where it does not tell in advance), or nothing where the system places every
// window itself and the program must not.
std::optional<QMargins> prepare(QWidget* window);

// Shows a prepared window.
void show(QWidget* window);

// See windowframe::keepNormalState().
void keepNormalState(QWidget* window);

} // namespace nativewindow
