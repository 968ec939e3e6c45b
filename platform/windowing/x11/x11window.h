#pragma once
#include <QMargins>

class QWidget;

// What the program asks an X11 window manager over X11's own protocol, where Qt has no
// interface for it.
namespace x11 {

// True when the program's windows are on an X server.
bool active();

// Before the window is first mapped: puts its icon text where older task bars read it and asks
// the window manager for the frame it will put around the window. Empty margins when the window
// manager does not answer that question.
QMargins prepare(QWidget* window);

} // namespace x11
