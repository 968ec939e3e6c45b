#include "platform/dialogs/handlerguard.h"

#include "fileio/platformerror.h"
#include "platform/dialogs/errorbox.h"

#include <QString>
#include <new>

void runGuarded(const std::function<void()>& handler) noexcept
{
    try {
        try {
            handler();
        } catch (const PlatformError& e) {
            errorbox::show(e.message());
        } catch (const std::bad_alloc&) {
            // The platform's own text; the library's name for it means nothing to the user.
            errorbox::show(QStringLiteral("Out of memory"));
        } catch (const std::exception& e) {
            errorbox::show(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            errorbox::show(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // The error box itself failed (out of memory): nothing is left to show it with.
    }
}
