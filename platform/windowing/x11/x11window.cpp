#include "platform/windowing/x11/x11window.h"

#include "platform/windowing/x11/propertywatch.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QList>
#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <xcb/xcb.h>

namespace x11 {
namespace {

// A few X11 requests Qt has no interface for.
class X11
{
public:
    explicit X11(QWidget* window)
    {
        // The offscreen platform answers to the X11 interface too, without a connection.
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
            m_c = x11->connection();
            // Not winId(): that would make every child of a box's parent, the form's bands, a
            // native window of its own as well.
            window->createWinId();
            m_window = static_cast<xcb_window_t>(window->windowHandle()->winId());
            m_root = x11Root();
        }
    }
    bool available() const { return m_c && m_root; }

    // Qt sets the window's icon name only as _NET_WM_ICON_NAME; older task bars read WM_ICON_NAME.
    void setLegacyIconName(const QString& name)
    {
        const QByteArray latin1 = name.toLatin1();
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(latin1.size()), latin1.constData());
    }

    // The frame the window manager will put around the window, asked for before it is mapped;
    // empty when the window manager does not answer that question.
    QMargins requestFrameExtents()
    {
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        if (!supported(request))
            return {};
        // The answer is a property the window manager sets: watched for from before it is asked.
        PropertyWatch watch(m_window);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_window;
        message.type = request;
        xcb_send_event(m_c, false, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        // It usually comes within a millisecond; a window manager silent for a tenth of a second
        // is taken to give none.
        const QDeadlineTimer deadline(100);
        do {
            const QList<quint32> v = cardinals(m_window, extents);
            if (v.size() == 4) // left, right, top, bottom
                return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        } while (watch.waitForChange(extents, deadline));
        return {};
    }

private:
    xcb_window_t x11Root() const
    {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_window), nullptr);
        const xcb_window_t root = reply ? reply->root : 0;
        free(reply);
        return root;
    }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, false, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type = XCB_ATOM_CARDINAL) const
    {
        QList<quint32> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, false, window, property, type, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
            values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }

    bool supported(xcb_atom_t feature) const
    {
        return cardinals(m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM).contains(feature);
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_window_t m_root = 0;
};

} // namespace

bool active()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QMargins prepare(QWidget* window)
{
    X11 x11(window);
    if (!x11.available())
        return {};
    x11.setLegacyIconName(window->windowIconText());
    return x11.requestFrameExtents();
}

} // namespace x11
