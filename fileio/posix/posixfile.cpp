#include "fileio/posix/posixfile.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// A FIFO or device would otherwise hold open() until its other end appears.
constexpr int NeverWait = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void raiseErrno(int err, const QString& path)
{
    errno = err;
    raiseIoError(path);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void writeAllAt(int fd, QByteArrayView bytes, off_t offset, const QString& path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            raiseErrno(n < 0 ? errno : ENOSPC, path);
        done += n;
    }
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Descriptor::close()
{
    const int fd = std::exchange(m_fd, -1);
    // After EINTR the descriptor is gone all the same on Linux.
    return fd < 0 || ::close(fd) == 0 || errno == EINTR;
}

std::optional<struct stat> regularFileAt(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        raiseIoError(path);
    }
    if (!S_ISREG(st.st_mode))
        throw IoError(iocode::AccessDenied);
    return st;
}

FileHandle::FileHandle(const QString& path, int flags, const struct stat& found)
    : m_path(path), m_fd(::open(QFile::encodeName(path).constData(), flags | NeverWait))
{
    if (!m_fd.valid())
        raiseIoError(path);
    if (::fstat(m_fd.get(), &m_status) != 0)
        raiseIoError(path);
    // Something else may have taken the name between the look and the open.
    if (!S_ISREG(m_status.st_mode) || !sameFile(m_status, found))
        throw IoError(iocode::AccessDenied);
}

FileHandle::FileHandle(const QString& path, mode_t mode)
    : m_path(path),
      m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | NeverWait, mode))
{
    if (!m_fd.valid()) {
        // Whatever took the name since it was found free is not replaced.
        if (errno == EEXIST)
            throw NameTakenError();
        raiseIoError(path);
    }
    if (::fstat(m_fd.get(), &m_status) != 0) {
        const int err = errno;
        // O_EXCL made this file: nobody else has anything in it.
        ::unlink(QFile::encodeName(path).constData());
        raiseErrno(err, path);
    }
}

QByteArray FileHandle::readAtMost(qint64 limit)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qint64 got = 0;
    while (got < limit) {
        const ssize_t n = ::read(m_fd.get(), bytes.data() + got, size_t(limit - got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseIoError(m_path);
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

void FileHandle::close()
{
    if (!m_fd.close())
        raiseIoError(m_path);
}
