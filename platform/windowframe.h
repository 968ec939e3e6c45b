#pragma once
class QWidget;
class QPoint;
class QRect;
class QSize;

// How the program's top-level windows meet the window manager. Call prepare() before a window
// is first shown: it asks for a caption with a close box only (the Motif hints that KWin,
// xfwm4 and Mutter follow; Openbox keeps its minimise box whatever a window asks), puts the
// application title on its task-bar entry and centres its whole frame on the screen's
// available area. Under X11 the frame's size is asked for before the window is mapped, where
// the window manager answers that; otherwise the window is moved once, when its frame is known.
namespace windowframe {

void prepare(QWidget* window);

// Where a frame of `frame` size goes in `area`: centred, but never above or left of the area,
// so that the caption stays reachable when the frame is larger than the area.
QPoint placeIn(const QSize& frame, const QRect& area);

} // namespace windowframe
