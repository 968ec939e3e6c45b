#pragma once
#include <QIcon>
#include <QStyle>

class QWidget;

// The message boxes' icons: the classic error, information, question and warning pictures,
// drawn as vectors so that they are sharp at every screen scale. At scale 1 they are the crisp
// 32 x 32 renderings of those drawings, hard-edged as the classic bitmaps.
namespace boxicons {

// The icon for one of the message box pictures; a null icon for any other standard picture.
QIcon icon(QStyle::StandardPixmap picture);

// A box draws its icon once, when it is made, before it knows its screen. Kept in step here:
// drawn again when the box is shown and when it moves to another screen, each time at that
// screen's pixel ratio. Does nothing to widgets that are no message box.
void followScreen(QWidget* widget);
void stopFollowingScreen(QWidget* widget);

} // namespace boxicons
