/*
 * Turns error codes into exceptions that carry a message. PlatformError keeps its message both as
 * a QString and as UTF-8 bytes, and IoError adds a numeric I/O code. fromErrno maps a C errno to
 * an iocode value through codeForErrno and builds the IoError, whose text comes from messageFor.
 */
#include "platform/platformerror.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

// The UTF-8 copy is made once, here, from the stored message.
PlatformError::PlatformError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

IoError::IoError(int code) : PlatformError(messageFor(code)), m_code(code) {}

QString IoError::messageFor(int code)
{
    switch (code) {
    case iocode::FileNotFound:
        return QStringLiteral("File not found");
    case iocode::PathNotFound:
        return QStringLiteral("Invalid filename");
    case iocode::TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case iocode::AccessDenied:
        return QStringLiteral("File access denied");
    default:
        // Any code not named above shows as "I/O error " followed by its number.
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int IoError::codeForErrno(int err, const QString& path)
{
    switch (err) {
    case ENOENT:
        // A missing folder on the way is a bad path, not a missing file.
        return QFileInfo(path).absoluteDir().exists() ? iocode::FileNotFound : iocode::PathNotFound;
    case ENOTDIR:
        return iocode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return iocode::AccessDenied;
    case EMFILE:
    case ENFILE:
        return iocode::TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
        return iocode::DiskFull;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
        return iocode::InvalidName;
    case EBUSY:
    case ETXTBSY:
        return iocode::SharingViolation;
    case EIO:
    case EINTR:
    // An errno of 0 still yields DeviceError rather than a code of 0.
    case 0:
        return iocode::DeviceError;
    default:
        // Any other errno is returned unchanged as the code.
        return err;
    }
}

IoError IoError::fromErrno(int err, const QString& path)
{
    return IoError(codeForErrno(err, path));
}
