#pragma once
#include <QFlags>
#include <Qt>

class QDialog;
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
// A window with a parent is centred on its parent's monitor, the main window on the primary one.
// On Wayland the compositor places every window and the X11 requests do not apply; there the
// window is kept in its normal state instead (see keepNormalState).
namespace windowframe {

void prepare(QWidget* window);
// The flags of a window of `type` whose caption offers a close box only.
Qt::WindowFlags closeBoxOnly(Qt::WindowFlags type);

// Shows a prepared window; where a Wayland compositor draws the captions, it draws this one's
// (see serverdecoration.h).
void show(QWidget* window);

// Wayland lets the caption Qt draws itself offer minimise and maximise whatever a window asks
// for. A window of fixed size that answers a maximised state with its own size breaks the
// protocol (weston ends the connection), and a minimised window has no way back where there is
// no task bar. Such a request makes the window's surface anew in its normal state instead,
// before the compositor answers; the widgets, and what they hold, stay as they are. Does
// nothing on other platforms, where the window manager honours the window's hints.
void keepNormalState(QWidget* window);

// The window a new box or dialog belongs to: the modal window on top, else the main window.
QWidget* owner();

// Runs the dialog modally until it is answered, as QDialog::exec() does, but survives the
// dialog being made anew on the way (keepNormalState). False when the dialog was destroyed.
bool runModal(QDialog* dialog);

// Where a frame of `frame` size goes in `area`: centred, but never above or left of the area,
// so that the caption stays reachable when the frame is larger than the area.
QPoint placeIn(const QSize& frame, const QRect& area);

} // namespace windowframe
