#include "platform/windowing/nativewindow.h"

#include "platform/windowing/wayland/serverdecoration.h"
#include "platform/windowing/wayland/statekeeper.h"
#include "platform/windowing/x11/x11window.h"

// On Linux desktops the program runs on an X server or on a Wayland compositor (or on Qt's
// offscreen platform, which needs neither).
namespace nativewindow {

std::optional<QMargins> prepare(QWidget* window)
{
    if (wayland::active()) {
        wayland::keepNormalState(window);
        return std::nullopt;
    }
    return x11::active() ? x11::prepare(window) : QMargins();
}

void show(QWidget* window)
{
    serverdecoration::show(window);
}

void keepNormalState(QWidget* window)
{
    wayland::keepNormalState(window);
}

} // namespace nativewindow
