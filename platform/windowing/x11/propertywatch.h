#pragma once
#include <QDeadlineTimer>
#include <xcb/xcb.h>

namespace x11 {

// Tells when a property of one window changes, over an X connection of its own: Qt reads its own
// connection's events on a thread of its own, and an event taken from there would be lost to Qt.
// It connects to the display DISPLAY names, as Qt does when it is given no -display.
class PropertyWatch
{
public:
    // Watching begins before the constructor returns: a change asked for after it is seen.
    explicit PropertyWatch(xcb_window_t window);
    ~PropertyWatch();
    PropertyWatch(const PropertyWatch&) = delete;
    PropertyWatch& operator=(const PropertyWatch&) = delete;

    // Waits until `property` of the window is set or deleted; false when `deadline` passes first,
    // or when the window cannot be watched (no connection, no such window on that display).
    bool waitForChange(xcb_atom_t property, QDeadlineTimer deadline);

private:
    xcb_connection_t* m_c;
    bool m_watching = false;
};

} // namespace x11
