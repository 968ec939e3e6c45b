#include "fileio/ioerrors.h"

#include "fileio/platformerror.h"

// raiseIoError() reads the system's own word for a failure: it lives with the system's calls.

void refuseNameWithNul(const QString& path)
{
    if (path.contains(QChar(u'\0')))
        throw IoError(iocode::InvalidName);
}
