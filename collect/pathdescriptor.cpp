/*
 * Opens an O_PATH descriptor of a path, directly when it is shorter than PATH_MAX, otherwise one
 * component at a time with openat(), each opened folder becoming the base of the next and the
 * previous base closed.
 */
#include "collect/pathdescriptor.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

int openPathDescriptor(const QByteArray& path)
{
    if (path.size() < PATH_MAX)
        return ::open(path.constData(), O_PATH | O_CLOEXEC);
    int at = path.startsWith('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    if (at == -1)
        return -1;
    const QList<QByteArray> parts = path.split('/');
    int fd = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Empty parts from leading or repeated slashes are skipped; a trailing slash leaves an
        // empty last part, opened as ".".
        if (parts[i].isEmpty() && i + 1 < parts.size())
            continue;
        const bool last = i + 1 == parts.size();
        fd = ::openat(at, parts[i].isEmpty() ? "." : parts[i].constData(),
                      O_PATH | O_CLOEXEC | (last ? 0 : O_DIRECTORY));
        const int err = errno;
        if (at != AT_FDCWD)
            ::close(at);
        errno = err;
        if (fd == -1 || last)
            return fd;
        at = fd;
    }
    return fd;
}
