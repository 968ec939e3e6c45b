/*
 * Lists once, as an X-macro, every library function the printing code calls. The same list
 * declares a pointer for each function in CupsLibrary and, in cupslibrary.cpp, looks each one up
 * by name at run time. The build needs only the header's declarations, and the pointer types come
 * from them, so a call with the wrong arguments still fails to compile. A library function called
 * through cups() must be added here, or the table has no member for it.
 */
#pragma once
#include <cups/cups.h>

// The print scheduler's library, loaded on the first print. Linked into the program, it and the
// twenty libraries it needs in turn (encryption, Kerberos, service discovery) would be loaded
// and relocated at every start, for a command most runs never use.
#define OLMA_CUPS_FUNCTIONS(X)                                                                               \
    X(cupsAddOption)                                                                                         \
    X(cupsCancelDestJob)                                                                                     \
    X(cupsCopyDestInfo)                                                                                      \
    X(cupsCreateDestJob)                                                                                     \
    X(cupsDoRequest)                                                                                         \
    X(cupsEncryption)                                                                                        \
    X(cupsFindDestDefault)                                                                                   \
    X(cupsFinishDestDocument)                                                                                \
    X(cupsFreeDestInfo)                                                                                      \
    X(cupsFreeDests)                                                                                         \
    X(cupsFreeOptions)                                                                                       \
    X(cupsGetNamedDest)                                                                                      \
    X(cupsGetDestMediaByName)                                                                                \
    X(cupsGetDestMediaDefault)                                                                               \
    X(cupsGetOption)                                                                                         \
    X(cupsLastError)                                                                                         \
    X(cupsLastErrorString)                                                                                   \
    X(cupsServer)                                                                                            \
    X(cupsSetPasswordCB2)                                                                                    \
    X(cupsStartDestDocument)                                                                                 \
    X(cupsUser)                                                                                              \
    X(cupsWriteRequestData)                                                                                  \
    X(httpAssembleURIf)                                                                                      \
    X(httpClose)                                                                                             \
    X(httpConnect2)                                                                                          \
    X(httpError)                                                                                             \
    X(httpGetFd)                                                                                             \
    X(httpSetTimeout)                                                                                        \
    X(ippAddString)                                                                                          \
    X(ippContainsString)                                                                                     \
    X(ippDelete)                                                                                             \
    X(ippEnumString)                                                                                         \
    X(ippFindAttribute)                                                                                      \
    X(ippGetInteger)                                                                                         \
    X(ippGetResolution)                                                                                      \
    X(ippGetString)                                                                                          \
    X(ippNewRequest)                                                                                         \
    X(ippPort)

// Holds one pointer per listed function, named as that function and null until looked up. cups()
// hands out only a table where the library loaded and every pointer resolved, so callers write
// cups().httpClose(http) without checking for null. If the installed library lacks any one listed
// function, the whole table is refused, even for calls that never need that function. The struct
// holds nothing but these pointers.
struct CupsLibrary
{
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name, declared here.
#define OLMA_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    // For X(httpClose), for example, expands to decltype(&::httpClose) httpClose = nullptr;, a
    // member with the exact pointer type of the library's own declaration. The reinterpret_cast in
    // load() converts each looked-up address to this type, so a call through the member uses the
    // header's signature.
    OLMA_CUPS_FUNCTIONS(OLMA_CUPS_POINTER)
#undef OLMA_CUPS_POINTER
};

// The library's functions, loaded once by whichever thread asks first; raises PrinterError when
// the library or one of its functions is missing.
const CupsLibrary& cups();
