#include "fileio/ioerrors.h"

#include "fileio/platformerror.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

void raiseIoError(const QString& path)
{
    int err = errno;
    // Qt refuses a folder itself, without asking the system, and errno tells of an older call.
    if (QFileInfo(path).isDir())
        err = EISDIR;
    throw IoError::fromErrno(err, path);
}

void raiseIoError(const QIODevice& device)
{
    const int err = errno;
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    throw IoError::fromErrno(err, file ? file->fileName() : QString());
}

void refuseNameWithNul(const QString& path)
{
    if (path.contains(QChar(u'\0')))
        throw IoError(iocode::InvalidName);
}
