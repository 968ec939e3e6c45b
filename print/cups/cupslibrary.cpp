/*
 * Opens the print scheduler's library on first use and fills one table with its functions. cups()
 * keeps the outcome of that single attempt and then either hands the table out or raises the
 * error.
 */
#include "print/cups/cupslibrary.h"

#include "print/printererror.h"

#include <QLibrary>

namespace {

// Null when the library or one of the functions is missing.
const CupsLibrary* load()
{
    static QLibrary library(QStringLiteral("cups"), 2);
    static CupsLibrary functions;
    if (!library.load())
        return nullptr;
    bool complete = true;
// Casts each looked-up symbol to its member's pointer type; complete stays true only while every
// lookup gives a non-null address.
#define OLMA_CUPS_RESOLVE(name)                                                                              \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name));                     \
    complete = complete && functions.name;
    OLMA_CUPS_FUNCTIONS(OLMA_CUPS_RESOLVE)
#undef OLMA_CUPS_RESOLVE
    return complete ? &functions : nullptr;
}

} // namespace

const CupsLibrary& cups()
{
    // Initialised once, thread-safely, so a failed load is never tried again: every later call
    // throws as well.
    static const CupsLibrary* const loaded = load();
    if (!loaded)
        throw PrinterError::noDefaultPrinter();
    return *loaded;
}
