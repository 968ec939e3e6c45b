#include "platform/handlerguard.h"

#include "platform/errorbox.h"
#include "platform/platformerror.h"

#include <QString>

void runGuarded(const std::function<void()>& handler) noexcept
{
    try {
        try {
            handler();
        } catch (const PlatformError& e) {
            errorbox::show(e.message());
        } catch (const std::exception& e) {
            errorbox::show(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            errorbox::show(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // The error box itself failed (out of memory): nothing is left to show it with.
    }
}
