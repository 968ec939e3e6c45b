#pragma once
class QWidget;

// Where a Wayland compositor draws the windows' captions itself (it offers the xdg-decoration
// protocol: sway, KWin and the other wlroots compositors), the program asks it to draw them:
// the caption then looks and acts as every other window's there. Qt's own caption (with the
// minimise and maximise boxes it draws whatever a window asks for) stays away, unless the
// compositor answers that the program should draw it, at first or later. Where no compositor
// offers the protocol (weston, GNOME, X11, the offscreen platform), a window is shown as it is.
namespace serverdecoration {

// Shows the window. Each time it is shown, Qt makes it a new surface, which asks anew.
void show(QWidget* window);

} // namespace serverdecoration
