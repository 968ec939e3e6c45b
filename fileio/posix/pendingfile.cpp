#include "fileio/posix/pendingfile.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/posix/fileattributes.h"
#include "fileio/posix/namerefusal.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int TemporaryFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString randomSuffix()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(u'.');
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return suffix;
}

// The file's own name and a random suffix, the name shortened at its end where both together
// would be longer than the folder takes, so that a file left by a crash tells whose it was.
QString temporaryName(const QString& path, QStringView ending)
{
    const QFileInfo info(path);
    const long longest = ::pathconf(encoded(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype room = longest > 0 ? longest : 255;
    const QString suffix = randomSuffix() + ending.toString();
    QString name = info.fileName();
    while (!name.isEmpty() && encoded(name + suffix).size() > room)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return info.absolutePath() + u'/' + name + suffix;
}

// A rename is not durable before its folder is; a folder the file system cannot sync has
// nothing more to give, and the file is in place already, so what this finds is not raised.
void syncFolderOf(const QString& path)
{
    const int fd =
        ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool linkingUnsupported(int err)
{
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP || err == EPERM;
}

} // namespace

PendingFile::PendingFile(const QString& path, mode_t mode, QStringView ending)
    : m_path(path), m_folder(folderOf(path))
{
    refuseNameWithNul(path);
    for (int attempt = 0; !m_fd.valid(); ++attempt) {
        m_temporary = temporaryName(path, ending);
        m_fd.reset(::open(encoded(m_temporary).constData(), TemporaryFlags, mode));
        if (!m_fd.valid() && (errno != EEXIST || attempt == 100))
            raiseNameRefusal(errno, path, m_folder);
    }
}

PendingFile::~PendingFile()
{
    if (!m_committed)
        ::unlink(encoded(m_temporary).constData());
}

void PendingFile::write(QByteArrayView bytes)
{
    writeAllAt(fd(), bytes, off_t(m_content.size()), m_path);
    m_content += bytes;
}

bool PendingFile::carryAttributesOf(int original)
{
    return carryFileAttributes(original, fd());
}

void PendingFile::makeDurable()
{
    if (::fsync(fd()) != 0)
        raiseIoError(m_path);
}

// Everything that can still fail comes before the rename: a file system that reports a lost
// write only when the file is closed (a network share) fails the save with the old file kept.
void PendingFile::closeDurable()
{
    makeDurable();
    if (!m_fd.close())
        raiseIoError(m_path);
}

// The new file is whole under its name: nothing that follows makes the save a failed one.
void PendingFile::committed()
{
    m_committed = true;
    syncFolderOf(m_path);
}

void PendingFile::raiseNotPlaced(int err) const
{
    struct stat st
    {
    };
    // The temporary file itself gone from a folder that is still the one it was made in.
    if (err == ENOENT && ::lstat(encoded(m_temporary).constData(), &st) != 0 && errno == ENOENT) {
        const FolderIdentity now = folderOf(m_path);
        if (now.known && m_folder.known && now.device == m_folder.device && now.inode == m_folder.inode)
            throw IoError(iocode::FileNotFound);
    }
    raiseNameRefusal(err, m_path, m_folder);
}

void PendingFile::commitNew()
{
    closeDurable();
    const QByteArray from = encoded(m_temporary), to = encoded(m_path);
    int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // Some file systems take no such rename (a network share, FUSE); a second name does the same.
    if (result != 0 && linkingUnsupported(errno)) {
        result = ::link(from.constData(), to.constData());
        if (result == 0)
            ::unlink(from.constData());
    }
    // Neither (FAT, exFAT): the name is looked at once more and the file renamed at once. Only
    // a file made in that instant by another program could still be replaced; the file is never
    // copied, which would put a part-written file under the name for a while.
    if (result != 0 && linkingUnsupported(errno)) {
        struct stat st
        {
        };
        if (::lstat(to.constData(), &st) == 0)
            throw NameTakenError();
        // A name that cannot be looked at is not known to be free.
        if (errno != ENOENT)
            raiseIoError(m_path);
        result = ::rename(from.constData(), to.constData());
    }
    if (result == 0)
        return committed();
    if (errno == EEXIST)
        throw NameTakenError();
    raiseNotPlaced(errno);
}

void PendingFile::commitReplacing()
{
    closeDurable();
    if (::rename(encoded(m_temporary).constData(), encoded(m_path).constData()) != 0)
        raiseNotPlaced(errno);
    committed();
}

void PendingFile::keepUnderTemporaryName()
{
    closeDurable();
    m_committed = true;
    syncFolderOf(m_temporary);
}

void PendingFile::discard()
{
    ::unlink(encoded(m_temporary).constData());
}
