#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

int IoError::codeForErrno(int err, const QString& path)
{
    // Every errno is mapped: a raw errno shown as a code would read as an unrelated one. The
    // program's own calls (opening, reading and writing regular files, making room, renaming
    // within a folder) can meet those named here; any other is a device error.
    switch (err) {
    case ENOENT:
        // A missing folder on the way is a bad path, not a missing file.
        return QFileInfo(path).absoluteDir().exists() ? iocode::FileNotFound : iocode::PathNotFound;
    case ENOTDIR:
    case ELOOP:
        return iocode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case ESPIPE:
        return iocode::AccessDenied;
    case EMFILE:
    case ENFILE:
        return iocode::TooManyOpenFiles;
    case ENOMEM:
        return iocode::NotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
        return iocode::SharingViolation;
    case ENOTSUP:
        return iocode::NotSupported;
    case EEXIST:
        return iocode::FileExists;
    case ENOSPC:
    case EDQUOT:
        return iocode::DiskFull;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
        return iocode::InvalidName;
    case EFBIG:
    case EOVERFLOW:
        return iocode::FileTooLarge;
    // The daemon of a FUSE file system gone (a stick's driver ended): the device is no more.
    case ENOTCONN:
        return iocode::DeviceGone;
    case ESTALE:
    case ETIMEDOUT:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case EREMOTEIO:
        return iocode::NetworkError;
    default:
        return iocode::DeviceError;
    }
}

IoError IoError::fromErrno(int err, const QString& path)
{
    return IoError(codeForErrno(err, path));
}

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
