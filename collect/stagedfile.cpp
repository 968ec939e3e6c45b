/*
 * Stages an output in a hidden temporary file beside its target, then puts it in place so the
 * target is never half written. The constructor creates the file and registers it for removal on
 * interruption. write() or an outside writer fills it, finish() syncs it to disk, and commit()
 * either links a new name, renames over a sole-owned regular file, or copies the content into the
 * existing file. discard() removes the temporary file and its registration, from commit() or the
 * destructor.
 */
#include "collect/stagedfile.h"

#include "collect/interruptcleanup.h"
#include "fileio/filewriting.h"
#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Reading the umask means setting it, so it is set back at once; with a mask of 022 a new file
    // gets 0644, as an ordinary open would give.
    return 0666 & ~mask;
}

// Links the finished file to its name, never over a file that took the name meanwhile.
void linkNew(const QByteArray& temporary, const QString& target)
{
    const QByteArray to = native(target);
    if (::link(temporary.constData(), to.constData()) == 0)
        return;
    // EPERM, EOPNOTSUPP and EMLINK are taken to mean the file system cannot link here; any other
    // failure is raised.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
        if (errno == EEXIST)
            throw PlatformError(QStringLiteral("A file took this name while the run was writing; it is left "
                                               "as it is"));
        raiseIoError(target);
    }
    // File systems without hard links: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
        raiseIoError(target);
}

bool renameKeepsTheFile(const struct stat& st)
{
    // A rename gives the target a new inode, so it is chosen only for a regular file with no other
    // name that is owned by this process's effective user and group.
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() && st.st_gid == ::getegid();
}

} // namespace

StagedFile::StagedFile(const QString& target) : m_target(target)
{
    refuseNameWithNul(target);
    if (QFileInfo(target).isDir())
        throw PlatformError(QStringLiteral("It is a folder; name a file to write"));
    const QFileInfo info(target);
    QByteArray pattern =
        native(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const interruptcleanup::SignalsHeld held;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        raiseIoError(target);
    ::close(fd);
    m_temporary = QFile::decodeName(pattern);
    m_cleanupSlot = interruptcleanup::remember(pattern);
}

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::discard()
{
    if (m_temporary.isEmpty())
        return;
    ::unlink(native(m_temporary).constData());
    interruptcleanup::forget(m_cleanupSlot);
    // Clearing the path makes a second call, such as the destructor's after commit(), do nothing;
    // after a link it also removes the extra name.
    m_temporary.clear();
}

void StagedFile::write(const QByteArray& content)
{
    QFile file(m_temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        raiseIoError(m_target);
    if (file.write(content) != content.size() || !file.flush())
        raiseIoError(m_target);
    file.close();
    if (file.error() != QFileDevice::NoError)
        raiseIoError(m_target);
}

void StagedFile::finish()
{
    const int fd = ::open(native(m_temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raiseIoError(m_target);
    const bool synced = ::fsync(fd) == 0;
    // errno is kept across close(), which may change it, so the error raised is the one fsync
    // gave.
    const int err = errno;
    ::close(fd);
    if (!synced) {
        errno = err;
        raiseIoError(m_target);
    }
}

void StagedFile::commit()
{
    const QByteArray temporary = native(m_temporary);
    struct stat st
    {
    };
    // A signal during the commit would find the temporary file gone or still to remove.
    const interruptcleanup::SignalsHeld held;
    // lstat does not follow a symbolic link, so a link at the target is not a regular file here
    // and takes the in-place path.
    if (::lstat(native(m_target).constData(), &st) != 0) {
        if (errno != ENOENT)
            raiseIoError(m_target);
        ::chmod(temporary.constData(), newFileMode());
        linkNew(temporary, m_target);
    } else if (renameKeepsTheFile(st)) {
        ::chmod(temporary.constData(), st.st_mode & 07777);
        if (::rename(temporary.constData(), native(m_target).constData()) != 0)
            raiseIoError(m_target);
    } else {
        QFile built(m_temporary);
        if (!built.open(QIODevice::ReadOnly))
            raiseIoError(m_target);
        const QByteArray content = built.readAll();
        if (built.error() != QFileDevice::NoError)
            raiseIoError(m_target);
        writeFileWhole(m_target, content);
    }
    discard();
}

bool sameOutputFile(const QString& a, const QString& b)
{
    const auto resolved = [](const QString& path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // A path that does not exist yet has no canonical form; its folder's canonical path, or
        // the absolute one when the folder is missing too, is joined with the name.
        return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
    };
    if (a == b || resolved(a) == resolved(b))
        return true;
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    // Device and inode catch two different names that are hard links to one file.
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
