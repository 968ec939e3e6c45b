/*
 * Opens and creates regular files through POSIX calls with O_NONBLOCK, so a name that stands for a
 * FIFO or device never blocks the open. regularFileAt looks at a path first. The FileHandle
 * constructor then takes that stat result, opens the file and checks by device and inode that the
 * same regular file was reached. FileHandle owns the descriptor from then on, and its destructor
 * closes it unless close() already did.
 */
#include "fileio/posixfile.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

FileHandle::FileHandle(const QString& path, int flags, const struct stat& found) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), flags | NeverWait);
    if (m_fd < 0)
        raiseIoError(path);
    if (::fstat(m_fd, &m_status) != 0)
        raiseIoError(path);
    // Something else may have taken the name between the look and the open.
    if (!S_ISREG(m_status.st_mode) || !sameFile(m_status, found))
        throw IoError(iocode::AccessDenied);
}

FileHandle::FileHandle(const QString& path) : m_path(path)
{
    // With O_CREAT and O_EXCL any existing name fails with EEXIST, a link included, so nothing
    // already there is opened or truncated.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | NeverWait, 0666);
    if (m_fd < 0) {
        // Whatever took the name since it was found free is not replaced.
        if (errno == EEXIST)
            throw IoError(iocode::AccessDenied);
        raiseIoError(path);
    }
    if (::fstat(m_fd, &m_status) != 0)
        raiseIoError(path);
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray FileHandle::readAtMost(qint64 limit)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qint64 got = 0;
    while (got < limit) {
        const ssize_t n = ::read(m_fd, bytes.data() + got, size_t(limit - got));
        // A read of 0 means end of file. For a limit of 10 on a 4-byte file, one read returns 4,
        // the next returns 0, and the array is cut to 4.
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
    const off_t size = off_t(content.size());
    // Room first: once the old bytes are overwritten there is no way back.
    if (size > 0) {
        // posix_fallocate returns its error instead of setting errno, hence raiseErrno with the
        // returned code.
        if (const int err = ::posix_fallocate(m_fd, 0, size); err != 0)
            raiseErrno(err, m_path);
    }
    off_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, content.constData() + done, size_t(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that moves no bytes is taken as a full disk (ENOSPC) rather than retried for
        // ever.
        if (n <= 0)
            raiseErrno(n < 0 ? errno : ENOSPC, m_path);
        done += n;
    }
    // Cuts off old bytes past the new end. Writing 40 bytes over a 100-byte file leaves bytes 40
    // to 99 in place until this truncate.
    if (::ftruncate(m_fd, size) != 0 || ::fdatasync(m_fd) != 0)
        raiseIoError(m_path);
}

void FileHandle::close()
{
    const int fd = m_fd;
    // The member is cleared first, so the destructor does not close the number a second time when
    // close raises.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        raiseIoError(m_path);
}
