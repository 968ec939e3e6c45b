#include "fileio/posix/pendingfile.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/posix/fileattributes.h"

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
QString temporaryName(const QString& path)
{
    const QFileInfo info(path);
    const long longest = ::pathconf(encoded(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype room = longest > 0 ? longest : 255;
    const QString suffix = randomSuffix();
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

PendingFile::PendingFile(const QString& path, mode_t mode) : m_path(path)
{
    refuseNameWithNul(path);
    for (int attempt = 0; !m_fd.valid(); ++attempt) {
        m_temporary = temporaryName(path);
        m_fd.reset(::open(encoded(m_temporary).constData(), TemporaryFlags, mode));
        if (!m_fd.valid() && (errno != EEXIST || attempt == 100))
            raiseIoError(path);
    }
}

PendingFile::~PendingFile()
{
    if (!m_committed)
        ::unlink(encoded(m_temporary).constData());
}

void PendingFile::write(QByteArrayView bytes)
{
    writeAllAt(fd(), bytes, m_written, m_path);
    m_written += off_t(bytes.size());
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

void PendingFile::committed()
{
    m_committed = true;
    if (!m_fd.close())
        raiseIoError(m_path);
    syncFolderOf(m_path);
}

void PendingFile::commitNew()
{
    makeDurable();
    const QByteArray from = encoded(m_temporary), to = encoded(m_path);
    int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // Some file systems take no such rename (a network share, FUSE); a second name does the same.
    if (result != 0 && linkingUnsupported(errno)) {
        result = ::link(from.constData(), to.constData());
        if (result == 0)
            ::unlink(from.constData());
    }
    if (result == 0)
        return committed();
    if (errno == EEXIST)
        throw NameTakenError();
    if (!linkingUnsupported(errno))
        raiseIoError(m_path);
    copyUnderTheName();
}

void PendingFile::commitReplacing()
{
    makeDurable();
    if (::rename(encoded(m_temporary).constData(), encoded(m_path).constData()) != 0)
        raiseIoError(m_path);
    committed();
}

QByteArray PendingFile::content() const
{
    struct stat st
    {
    };
    if (::fstat(fd(), &st) != 0)
        raiseIoError(m_path);
    QByteArray bytes(st.st_size, Qt::Uninitialized);
    for (qsizetype got = 0; got < bytes.size();) {
        const ssize_t n = ::pread(fd(), bytes.data() + got, size_t(bytes.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            raiseIoError(m_path);
        got += n;
    }
    return bytes;
}

// Where a file system takes neither, the file is copied to a file created under the name only
// while the name is free: the one way in which a crash can still leave the file part-written.
void PendingFile::copyUnderTheName()
{
    struct stat st
    {
    };
    if (::fstat(fd(), &st) != 0)
        raiseIoError(m_path);
    const QByteArray bytes = content();
    FileHandle copy(m_path, st.st_mode & 0777);
    try {
        copy.overwrite(bytes);
        copy.close();
    } catch (...) {
        ::unlink(encoded(m_path).constData());
        throw;
    }
}
