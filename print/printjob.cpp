#include "print/printjob.h"

#include "platform/dialogs/errorbox.h"

QString queueStoppedNotice(const JobOutcome& outcome, const QString& waitsAndPrints)
{
    // An empty reason adds nothing, so the message reads "has stopped." followed directly by the
    // waiting text.
    const QString reason =
        outcome.reason.isEmpty() ? QString() : QStringLiteral(" ") + errorbox::withFullStop(outcome.reason);
    return QStringLiteral("The printer \"%1\" has stopped.%2 %3 once the printer is started again.")
        .arg(outcome.printer, reason, waitsAndPrints);
}
