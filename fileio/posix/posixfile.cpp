#include "fileio/posix/posixfile.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <algorithm>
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

// Reserves the blocks for `size` bytes without changing the file's size, so that the file
// never shows bytes it was not given. A file system that cannot reserve is told by the first
// write past the old end instead.
void reserveRoom(int fd, off_t size, const QString& path)
{
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        raiseIoError(path);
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

void FileHandle::overwrite(const QByteArray& content)
{
    const int fd = m_fd.get();
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0)
        raiseIoError(m_path);
    const off_t size = off_t(content.size());
    const off_t old = now.st_size;
    reserveRoom(fd, size, m_path);
    if (size > old) {
        try {
            writeAllAt(fd, QByteArrayView(content).sliced(old), old, m_path);
        } catch (...) {
            // Back to the old bytes alone.
            [[maybe_unused]] const int cut = ::ftruncate(fd, old);
            throw;
        }
    }
    // From here on the old bytes are given up.
    writeAllAt(fd, QByteArrayView(content).first(std::min(size, old)), 0, m_path);
    if (::ftruncate(fd, size) != 0 || ::fdatasync(fd) != 0)
        raiseIoError(m_path);
}

void FileHandle::close()
{
    if (!m_fd.close())
        raiseIoError(m_path);
}
