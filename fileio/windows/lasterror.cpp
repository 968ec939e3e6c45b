#include "fileio/ioerrors.h"

#include "fileio/windows/winfile.h"

#include <QIODevice>

// Qt's file engine on Windows works through the Windows API as well: what the failed call left
// in GetLastError() is the system's own word for the failure.
void raiseIoError(const QString&)
{
    raiseLastError();
}

void raiseIoError(const QIODevice&)
{
    raiseLastError();
}
