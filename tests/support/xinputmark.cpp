/*
 * Sets marks on an invisible 1×1 input-only window through the application's own XCB connection,
 * and counts their PropertyNotify events in a native event filter. The same filter also counts
 * XdndStatus client messages. The constructor creates the window, interns the atom and installs
 * the filter. Each set() raises m_made and rewrites WM_NAME, and waitForAll() runs the Qt event
 * loop until m_seen catches up.
 */
#include "support/xinputmark.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

XInputMark::XInputMark()
{
    // Null when Qt runs on another platform plugin. The object then stays inert: no window and no
    // filter, and the destructor returns at once on the null m_connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    m_connection = x11->connection();
    // Never shown: only its property changes.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The event mask asks the server to send PropertyNotify for this window to this connection, so
    // the marks arrive in the same stream as the input.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "XdndStatus";
    // With only_if_exists 0 the server creates the atom if needed. m_dndStatus stays 0 only when
    // no reply comes.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (atom)
        m_dndStatus = atom->atom;
    // XCB replies are heap blocks that the caller frees; free(nullptr) does nothing.
    std::free(atom);
    xcb_flush(m_connection);
    // Installed last, so the filter only ever sees events for a window that exists.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XInputMark::~XInputMark()
{
    if (!m_connection)
        return;
    // The filter goes first, so no event arrives for a destroyed window.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
}

void XInputMark::set()
{
    // Counted before the request is sent, so allSeen() turns false at once and stays false until
    // this mark's notify is filtered.
    ++m_made;
    const char mark[] = "mark";
    // X sends PropertyNotify for every ChangeProperty, so replacing WM_NAME with the same "mark"
    // again still yields one event per set().
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof mark - 1, mark);
    xcb_flush(m_connection);
}

bool XInputMark::waitForAll(int timeoutMs)
{
    // qWaitFor processes events while it polls, which is what lets the filter raise m_seen.
    if (!QTest::qWaitFor([this] { return allSeen(); }, timeoutMs))
        return false;
    // Qt delivers what it queued from the X server before the mark in the same pass; this
    // delivers anything still left.
    QCoreApplication::processEvents();
    return true;
}

bool XInputMark::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7f clears the bit X sets on events another client sent with SendEvent.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (changed->window != m_window || changed->atom != XCB_ATOM_WM_NAME)
            return false;
        ++m_seen;
        // Returning true consumes the mark, so Qt never handles it.
        return true;
    }
    case XCB_CLIENT_MESSAGE:
        // The comparison adds 0 or 1. Returning false leaves the drag answer for Qt to handle as
        // usual.
        m_dropAnswers += static_cast<const xcb_client_message_event_t*>(message)->type == m_dndStatus;
        return false;
    default:
        return false;
    }
}

std::uint32_t XInputMark::inputFocus() const
{
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const std::uint32_t focus = reply ? reply->focus : 0;
    std::free(reply);
    return focus;
}

std::uint32_t XInputMark::primarySelectionOwner() const
{
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, XCB_ATOM_PRIMARY), nullptr);
    const std::uint32_t owner = reply ? reply->owner : 0;
    std::free(reply);
    return owner;
}
