#include "platform/windowing/wayland/serverdecoration.h"

#include "xdg-decoration-unstable-v1-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace serverdecoration {
namespace {

void* nativeResource(const char* name, QWindow* window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

struct Globals
{
    wl_registry* registry;
    zxdg_decoration_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/)
{
    auto* found = static_cast<Globals*>(data);
    if (!found->manager && std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0)
        found->manager = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
}

void globalRemoved(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// The compositor's decoration manager on Qt's connection, or null where it offers none. The
// compositor's globals are asked for on a queue of this function's own, so that waiting for
// them dispatches none of Qt's events.
zxdg_decoration_manager_v1* bindManager()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    auto* display = static_cast<wl_display*>(nativeResource("wl_display", nullptr));
    if (!display)
        return nullptr;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    Globals found{wl_display_get_registry(wrapped)};
    static const wl_registry_listener listener{global, globalRemoved};
    wl_registry_add_listener(found.registry, &listener, &found);
    wl_display_roundtrip_queue(display, queue);
    // The decorations made from it get their events with Qt's own, on this thread.
    if (found.manager)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found.manager), nullptr);
    wl_registry_destroy(found.registry);
    wl_proxy_wrapper_destroy(wrapped);
    wl_event_queue_destroy(queue);
    return found.manager;
}

zxdg_decoration_manager_v1* manager()
{
    static zxdg_decoration_manager_v1* const bound = bindManager();
    return bound;
}

// One window's request, made anew for each surface. Qt's plugin would make a decoration object
// of its own for the window (and leave the choice to the compositor), and a toplevel may have
// only one; a window without a frame gets none, so the window is frameless for Qt until the
// compositor wants the program to draw the caption.
class Request : public QObject
{
public:
    explicit Request(QWidget* window) : QObject(window), m_window(window) { setObjectName(name()); }
    ~Request() override { withdraw(); }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    static QString name() { return QStringLiteral("serverdecoration::Request"); }
    static Request* of(const QWidget* window)
    {
        return static_cast<Request*>(window->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }

    // Before Qt makes the surface. The flag goes on the native window: a widget changing its
    // flags is hidden and made anew.
    void prepare()
    {
        // Not winId(): that marks a box native, and Qt then makes every child of the box's parent
        // native too. On Wayland each of the form's bands would become a subsurface of its own,
        // and those paint and take clicks where they no longer belong once the form's surface is
        // made anew (keepNormalState).
        m_window->createWinId();
        QWindow* native = m_window->windowHandle();
        if (native != m_native) {
            m_native = native;
            native->installEventFilter(this);
            // Emitted before Qt destroys the surface, which must outlive its decoration.
            connect(native, &QWindow::visibleChanged, this, [this](bool visible) {
                if (!visible)
                    withdraw();
            });
        }
        native->setFlag(Qt::FramelessWindowHint);
    }

    // Once Qt has made the surface's toplevel and before it draws into it: it waits for the
    // compositor's first answer, which comes with the decoration's.
    void ask()
    {
        auto* toplevel = static_cast<xdg_toplevel*>(nativeResource("xdg_toplevel", m_native));
        if (!toplevel) {
            m_native->setFlag(Qt::FramelessWindowHint, false);
            return;
        }
        m_decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(manager(), toplevel);
        static const zxdg_toplevel_decoration_v1_listener listener{configure};
        zxdg_toplevel_decoration_v1_add_listener(m_decoration, &listener, this);
        zxdg_toplevel_decoration_v1_set_mode(m_decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_native && event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            withdraw();
        return false;
    }

private:
    // The compositor's answer, at first and whenever it changes its mind: Qt draws the caption
    // where the compositor does not.
    static void configure(void* data, zxdg_toplevel_decoration_v1* /*decoration*/, uint32_t mode)
    {
        auto* self = static_cast<Request*>(data);
        const bool frameless = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
        if (!self->m_native || self->m_native->flags().testFlag(Qt::FramelessWindowHint) == frameless)
            return;
        self->m_native->setFlag(Qt::FramelessWindowHint, frameless);
        // Qt makes the surface's buffers anew for the caption's room, and then paints only what
        // changed since; an update of the window alone paints nothing that its widgets cover.
        self->m_window->update();
        for (QWidget* widget : self->m_window->findChildren<QWidget*>()) {
            if (widget->window() == self->m_window)
                widget->update();
        }
    }

    void withdraw()
    {
        if (m_decoration)
            zxdg_toplevel_decoration_v1_destroy(m_decoration);
        m_decoration = nullptr;
    }

    QWidget* m_window;
    QPointer<QWindow> m_native;
    zxdg_toplevel_decoration_v1* m_decoration = nullptr;
};

} // namespace

void show(QWidget* window)
{
    if (!manager() || window->isVisible()) {
        window->show();
        return;
    }
    Request* request = Request::of(window);
    if (!request)
        request = new Request(window);
    request->prepare();
    window->show();
    request->ask();
}

} // namespace serverdecoration
