#include "fileio/posix/inplacewrite.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/posix/pendingfile.h"
#include "fileio/posix/posixfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// Reserves the blocks for `size` bytes without changing the file's size, so that the file
// never shows bytes it was not given. A file system that cannot reserve (or, copy-on-write,
// reserves nothing for blocks rewritten) is told by the writes themselves.
void reserveRoom(int fd, off_t size, const QString& path)
{
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        raiseIoError(path);
}

// The file's content being replaced, and how far into its old bytes that has gone: what a
// failure has to undo. Only the bytes overwritten are written back, as rewriting what was just
// written takes no more room, which a full copy-on-write disk has none of.
class Rewrite
{
public:
    Rewrite(int fd, const QString& path, qsizetype oldSize) : m_fd(fd), m_path(path), m_oldSize(oldSize) {}

    // Makes the file hold `content` and nothing more, written from its start to its end:
    // simple file systems (fusefat) lose a write before the end of a file just grown.
    void write(const QByteArray& content)
    {
        const qsizetype size = content.size();
        reserveRoom(m_fd, off_t(size), m_path);
        for (qsizetype done = 0; done < size;) {
            const ssize_t n = ::pwrite(m_fd, content.constData() + done, size_t(size - done), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                errno = n < 0 ? errno : ENOSPC;
                raiseIoError(m_path);
            }
            done += n;
            m_overwritten = std::min(done, m_oldSize);
        }
        // A file no shorter than it was has its size already; fusefat refuses a cut to it.
        if (size < m_oldSize && ::ftruncate(m_fd, off_t(size)) != 0)
            raiseIoError(m_path);
    }

    // Gives the file its `old` content back: the part past the old end is cut off first, which
    // frees its room, then the old bytes go where new ones were written.
    void undo(const QByteArray& old)
    {
        struct stat now
        {
        };
        if (::fstat(m_fd, &now) != 0 ||
            (now.st_size != off_t(m_oldSize) && ::ftruncate(m_fd, off_t(m_oldSize)) != 0))
            raiseIoError(m_path);
        writeAllAt(m_fd, QByteArrayView(old).first(m_overwritten), 0, m_path);
        ::fdatasync(m_fd);
    }

private:
    int m_fd;
    const QString& m_path;
    qsizetype m_oldSize;
    qsizetype m_overwritten = 0;
};

// What the file at `path` holds, read through a descriptor of its own (fusefat writes where
// the last read ended, whatever the offset asked); nothing when this process may not read it.
std::optional<QByteArray> oldContent(const QString& path, const FileHandle& file)
{
    try {
        FileHandle reader(path, O_RDONLY, file.status());
        return reader.readAtMost(file.status().st_size);
    } catch (const IoError& e) {
        if (e.code() != iocode::AccessDenied)
            throw;
    }
    return std::nullopt;
}

void madeBeside(std::optional<PendingFile>& backup, const QString& path, const QByteArray& old)
{
    backup.emplace(path, 0600, u"~");
    backup->write(old);
    backup->keepUnderTemporaryName();
}

// A durable copy of `old` beside `path`, or in the temporary folder where the folder takes
// none; raises what kept it from the file's own folder when neither takes it.
void makeBackup(std::optional<PendingFile>& backup, const QString& path, const QByteArray& old)
{
    try {
        madeBeside(backup, path, old);
    } catch (const IoError&) {
        backup.reset();
        try {
            madeBeside(backup, QDir(QDir::tempPath()).filePath(QFileInfo(path).fileName()), old);
            return;
        } catch (const IoError&) {
            backup.reset();
        }
        throw;
    }
}

} // namespace

void overwriteWithBackup(FileHandle& file, const QString& path, const QByteArray& content)
{
    const std::optional<QByteArray> old = oldContent(path, file);
    std::optional<PendingFile> backup;
    if (old)
        makeBackup(backup, path, *old);
    Rewrite rewrite(file.fd(), path, old ? old->size() : qsizetype(file.status().st_size));
    try {
        rewrite.write(content);
    } catch (const IoError& e) {
        if (!old)
            throw;
        try {
            rewrite.undo(*old);
        } catch (const IoError&) {
            throw BackupKeptError(e.code(), backup->temporaryPath());
        }
        backup->discard();
        throw;
    }
    // The new content is whole in the file; a disk that cannot say it is durable has no more
    // to give, and the backup goes once it has been asked.
    ::fdatasync(file.fd());
    if (backup)
        backup->discard();
}
