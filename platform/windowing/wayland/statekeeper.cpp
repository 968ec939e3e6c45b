#include "platform/windowing/wayland/statekeeper.h"

#include "platform/windowing/wayland/serverdecoration.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace wayland {
namespace {

// See windowframe::keepNormalState().
class StateKeeper : public QObject
{
public:
    explicit StateKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
        watchNativeWindow();
    }

    static QString name() { return QStringLiteral("wayland::StateKeeper"); }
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
        serverdecoration::show(m_window);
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

bool active()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void keepNormalState(QWidget* window)
{
    if (active() && !StateKeeper::of(window))
        new StateKeeper(window);
}

} // namespace wayland
