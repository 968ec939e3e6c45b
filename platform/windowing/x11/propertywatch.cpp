#include "platform/windowing/x11/propertywatch.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>

namespace x11 {

PropertyWatch::PropertyWatch(xcb_window_t window) : m_c(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_c))
        return;
    // Every client chooses the events it hears of a window for itself: Qt's choice stays as it is.
    // Once the server has answered, the choice is in force for every request that follows, also
    // those on Qt's connection.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_generic_error_t* error =
        xcb_request_check(m_c, xcb_change_window_attributes_checked(m_c, window, XCB_CW_EVENT_MASK, &mask));
    m_watching = !error;
    free(error);
}

PropertyWatch::~PropertyWatch()
{
    xcb_disconnect(m_c);
}

bool PropertyWatch::waitForChange(xcb_atom_t property, QDeadlineTimer deadline)
{
    while (m_watching) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            const bool changed = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                 reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property;
            free(event);
            if (changed)
                return true;
        }
        if (deadline.hasExpired() || xcb_connection_has_error(m_c))
            return false;
        pollfd socket{xcb_get_file_descriptor(m_c), POLLIN, 0};
        if (poll(&socket, 1, int(deadline.remainingTime())) < 0 && errno != EINTR)
            return false;
    }
    return false;
}

} // namespace x11
