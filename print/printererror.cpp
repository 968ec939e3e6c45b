/*
 * Builds the two printer errors with fixed texts: no default printer, and an invalid one.
 */
#include "print/printererror.h"

PrinterError PrinterError::noDefaultPrinter()
{
    return PrinterError(QStringLiteral("There is no default printer currently selected"));
}

PrinterError PrinterError::invalidPrinter()
{
    return PrinterError(QStringLiteral("Printer selected is not valid"));
}
