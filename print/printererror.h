#pragma once
#include "fileio/platformerror.h"

// The default printer could not be found or opened; the handler's guard shows the text.
class PrinterError : public PlatformError
{
public:
    using PlatformError::PlatformError;

    [[nodiscard]] static PrinterError noDefaultPrinter();
    [[nodiscard]] static PrinterError invalidPrinter();
};
