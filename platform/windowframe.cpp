#include "platform/windowframe.h"

#include "platform/errorbox.h"
#include "platform/serverdecoration.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <xcb/xcb.h>

namespace windowframe {
namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A box or dialog stays with its parent on the parent's monitor; the main window opens on the
// monitor the user made the primary one, wherever the first place Qt gave it lies.
QRect areaFor(const QWidget* window)
{
    const QWidget* parent = window->parentWidget();
    QScreen* screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen();
    return (screen ? screen : window->screen())->availableGeometry();
}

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
        // The answer is a property the window manager sets; it usually comes within a millisecond.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const QList<quint32> v = cardinals(m_window, extents);
            if (v.size() == 4) // left, right, top, bottom
                return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
            QThread::msleep(2);
        }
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

// Keeps the window's whole frame centred until the window manager has framed it: before the
// window is mapped with the frame it expects, then once more whenever the frame it reports
// differs from the one the window was placed with. Moving the window by hand changes no frame,
// so the user's own place stays.
class Placer : public QObject
{
public:
    Placer(QWidget* window, const QMargins& expected)
        : QObject(window), m_window(window), m_expected(expected)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show)
                watchNativeWindow();
            // A box settles its size while it is shown; the frame goes where that size needs it.
            if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && !m_framed)
                placeBeforeMapping();
        } else if (event->type() == QEvent::Expose || event->type() == QEvent::Move) {
            correctOnceFramed();
        }
        return false;
    }

private:
    void watchNativeWindow()
    {
        if (QWindow* native = m_window->windowHandle(); native && native != m_native) {
            m_native = native;
            native->installEventFilter(this);
        }
    }

    QPoint target(const QMargins& frame) const
    {
        return placeIn(m_window->size().grownBy(frame), areaFor(m_window));
    }

    // The client's own position: unlike a frame position, every window manager reads it alike.
    void placeBeforeMapping()
    {
        if (QWindow* native = m_window->windowHandle())
            native->setPosition(target(m_expected) + QPoint(m_expected.left(), m_expected.top()));
    }

    // Where the frame really is, once the window is mapped, tells how far it is from its place.
    void correctOnceFramed()
    {
        QWindow* native = m_window->windowHandle();
        if (!native || !native->isExposed())
            return;
        const QMargins frame = native->frameMargins();
        if (m_framed && frame == m_placedWith)
            return;
        m_framed = true;
        m_placedWith = frame;
        const QPoint offset = target(frame) - native->framePosition();
        if (!offset.isNull())
            native->setPosition(native->position() + offset);
    }

    QWidget* m_window;
    QPointer<QWindow> m_native;
    QMargins m_expected;
    QMargins m_placedWith;
    bool m_framed = false;
};

// See keepNormalState().
class StateKeeper : public QObject
{
public:
    explicit StateKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
        watchNativeWindow();
    }

    static QString name() { return QStringLiteral("windowframe::StateKeeper"); }
    static StateKeeper* of(const QWidget* window)
    {
        return static_cast<StateKeeper*>(window->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }

    // Hides and shows the window without telling its own code: a show handler does not run
    // again. A box above the window lost its parent with the old surface; it is made anew too.
    void remap()
    {
        m_remapping = true;
        m_window->hide();
        // The native window holds the requested state; shown with it, the new surface would ask
        // the compositor for it again.
        if (m_native)
            m_native->setWindowStates(Qt::WindowNoState);
        m_window->setWindowState(Qt::WindowNoState);
        show(m_window);
        m_remapping = false;
        m_pending = false;
        for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() || !child->isVisible())
                continue;
            if (StateKeeper* keeper = of(child))
                keeper->remap();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (m_remapping && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            return true;
        if (event->type() == QEvent::Show)
            watchNativeWindow();
        return false;
    }

private:
    void watchNativeWindow()
    {
        QWindow* native = m_window->windowHandle();
        if (!native || native == m_native)
            return;
        m_native = native;
        connect(native, &QWindow::windowStateChanged, this, &StateKeeper::stateChanged);
    }

    void stateChanged(Qt::WindowState state)
    {
        const bool fixedSize = m_window->minimumSize() == m_window->maximumSize();
        const bool refused = state == Qt::WindowMinimized ||
                             (fixedSize && (state == Qt::WindowMaximized || state == Qt::WindowFullScreen));
        if (!refused || m_pending)
            return;
        m_pending = true;
        // Queued: the caption's request has gone out, the compositor's answer is not yet handled.
        QMetaObject::invokeMethod(this, &StateKeeper::remap, Qt::QueuedConnection);
    }

    QWidget* m_window;
    QPointer<QWindow> m_native;
    bool m_remapping = false;
    bool m_pending = false;
};

} // namespace

QPoint placeIn(const QSize& frame, const QRect& area)
{
    return {area.left() + std::max(0, (area.width() - frame.width()) / 2),
            area.top() + std::max(0, (area.height() - frame.height()) / 2)};
}

void prepare(QWidget* window)
{
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowIconText(errorbox::applicationTitle());
    if (onWayland()) {
        keepNormalState(window);
        return;
    }
    QMargins expected;
    if (X11 x11(window); x11.available()) {
        x11.setLegacyIconName(window->windowIconText());
        expected = x11.requestFrameExtents();
    }
    // A dialog places itself when it is shown unless its place was set: this one is.
    window->setAttribute(Qt::WA_Moved);
    new Placer(window, expected);
}

void show(QWidget* window)
{
    serverdecoration::show(window);
}

void keepNormalState(QWidget* window)
{
    if (onWayland() && !StateKeeper::of(window))
        new StateKeeper(window);
}

QWidget* owner()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() != Qt::Window)
            continue;
        if (w == QApplication::activeWindow())
            return w;
        if (!main)
            main = w;
    }
    return main;
}

bool runModal(QDialog* dialog)
{
    const QPointer<QDialog> alive(dialog);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->setWindowModality(Qt::ApplicationModal);
    show(dialog);
    loop.exec(QEventLoop::DialogExec);
    return !alive.isNull();
}

} // namespace windowframe
