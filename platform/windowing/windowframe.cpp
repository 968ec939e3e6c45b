#include "platform/windowing/windowframe.h"

#include "platform/windowing/applicationtitle.h"
#include "platform/windowing/nativewindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace windowframe {
namespace {

// A box or dialog stays with its parent on the parent's monitor; the main window opens on the
// monitor the user made the primary one, wherever the first place Qt gave it lies.
QRect areaFor(const QWidget* window)
{
    const QWidget* parent = window->parentWidget();
    QScreen* screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen();
    return (screen ? screen : window->screen())->availableGeometry();
}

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

} // namespace

QPoint placeIn(const QSize& frame, const QRect& area)
{
    return {area.left() + std::max(0, (area.width() - frame.width()) / 2),
            area.top() + std::max(0, (area.height() - frame.height()) / 2)};
}

void prepare(QWidget* window)
{
    window->setWindowFlags(closeBoxOnly(window->windowFlags() & Qt::WindowType_Mask));
    window->setWindowIconText(applicationTitle());
    const std::optional<QMargins> expected = nativewindow::prepare(window);
    if (!expected)
        return;
    // A dialog places itself when it is shown unless its place was set: this one is.
    window->setAttribute(Qt::WA_Moved);
    new Placer(window, *expected);
}

Qt::WindowFlags closeBoxOnly(Qt::WindowFlags type)
{
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void show(QWidget* window)
{
    nativewindow::show(window);
}

void keepNormalState(QWidget* window)
{
    nativewindow::keepNormalState(window);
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
