#include "platform/windowing/nativewindow.h"

#include <QWidget>
#include <QWindow>

// On Windows the system draws every caption as the window's flags ask and knows a frame before
// the window is shown, and its window manager keeps a fixed-size window from being maximised.
namespace nativewindow {

std::optional<QMargins> prepare(QWidget* window)
{
    // A fixed-size window gets the thin, unsizeable border of a dialog.
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The native window, made now, knows the frame its styles give it. Not winId(): that would
    // make every child a native window of its own as well.
    window->createWinId();
    QWindow* native = window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}

void show(QWidget* window)
{
    window->show();
}

void keepNormalState(QWidget*) {}

} // namespace nativewindow
