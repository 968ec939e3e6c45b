/*
 * Wraps a PendingFile so that an output is written beside its target, registered for removal on
 * interrupt, and put in place only by commit(). The constructor notes whether the target name was
 * free (m_new). For such a target, refuseTakenName() and commit() refuse a name some file took
 * since. The destructor drops the pending file before releasing its cleanup slot.
 */
#include "collect/outputfile.h"

#include "collect/interruptcleanup.h"
#include "fileio/filewriting.h"
#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

OutputFile::OutputFile(const QString& target)
{
    refuseNameWithNul(target);
    const QFileInfo info(target);
    if (info.isDir())
        throw PlatformError(QStringLiteral("It is a folder; name a file to write"));
    m_new = !info.exists() && !info.isSymLink();
    // Until it takes another file's place and its attributes, it is its owner's alone.
    const mode_t mode = m_new ? 0666 : 0600;
    // A signal between making the file and remembering it would leave it behind.
    const interruptcleanup::SignalsHeld held;
    m_file.emplace(target, mode);
    m_cleanupSlot = interruptcleanup::remember(QFile::encodeName(m_file->temporaryPath()));
}

OutputFile::~OutputFile()
{
    // Resetting before forget() keeps the temporary path registered until the PendingFile is gone.
    m_file.reset();
    interruptcleanup::forget(m_cleanupSlot);
}

namespace {
const QString NameTaken =
    QStringLiteral("A file took this name while the run was writing; it is left as it is");
}

void OutputFile::refuseTakenName() const
{
    struct stat entry
    {
    };
    // lstat(), so that even a dangling link now at the name counts as taken; only targets that
    // were free are checked.
    if (m_new && ::lstat(QFile::encodeName(m_file->path()).constData(), &entry) == 0)
        throw PlatformError(NameTaken);
}

void OutputFile::commit()
{
    // A signal during the commit would find the temporary file gone or still to remove.
    const interruptcleanup::SignalsHeld held;
    try {
        if (m_new)
            m_file->commitNew();
        else
            commitWhole(*m_file);
    } catch (const NameTakenError&) {
        // PendingFile's own error for a taken name is given the same text refuseTakenName()
        // raises.
        throw PlatformError(NameTaken);
    }
}

bool sameOutputFile(const QString& a, const QString& b)
{
    const auto resolved = [](const QString& path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // For a file that does not exist yet canonicalFilePath() is empty, so the canonical folder
        // plus the file name stands for it.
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
    // Last, device and inode: two hard links to one existing file compare equal here.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
