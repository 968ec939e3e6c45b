/*
 * Shows errors in a box titled with the application title, with a single OK button.
 */
#include "platform/dialogs/errorbox.h"

#include "platform/dialogs/messagebox.h"
#include "platform/text/codepage.h"
#include "platform/windowing/applicationtitle.h"

namespace errorbox {

QString withFullStop(const QString& message)
{
    // A message whose last byte is at or below '.', such as one ending in '.' itself, is returned
    // unchanged.
    if (message.isEmpty() || codepage::byteOf(message.back()) <= '.')
        return message;
    return message + u'.';
}

void show(const QString& message)
{
    messagebox::show({messagebox::Kind::Error, windowframe::applicationTitle(), withFullStop(message),
                      messagebox::Buttons::Ok});
}

} // namespace errorbox
