/*
 * Makes an image file of the given size in a private temporary folder, formats it with the chosen
 * mkfs tool and mounts it on that folder's mnt subfolder. Whenever a step fails, m_refusal keeps
 * the reason. FAT goes through a detached fusefat daemon whose pid is kept for killDaemon. exFAT
 * and Btrfs attach the image to a loop device through losetup and mount that. The destructor
 * unmounts lazily unless pull() already has, then frees any loop device.
 */
#include "support/imagemount.h"

#include "support/packagebuild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// The folder has another device than the one holding it once the file system is on it.
bool isMountPoint(const QString& path)
{
    // A mount point has another st_dev than its parent folder; false when either stat fails.
    struct stat here
    {
    };
    struct stat parent
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &here) == 0 &&
           ::stat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &parent) == 0 &&
           here.st_dev != parent.st_dev;
}

} // namespace

ImageMount::ImageMount(Kind kind, qint64 bytes)
{
    // A non-empty reason means root rights are missing; the object stays unmounted with that
    // reason.
    if (const QByteArray why = withoutRootsRights("mounting a disk image"); !why.isEmpty()) {
        m_refusal = QString::fromUtf8(why);
        return;
    }
    const QString image = m_dir.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    // The folder's validity is checked first, so no file is opened in a folder that was never
    // made.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(bytes) ||
        !QDir().mkpath(path())) {
        m_refusal = QStringLiteral("no room for the disk image");
        return;
    }
    file.close();
    // Another user may reach the disk, as the tests' "nobody" must.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                            QFile::ExeGroup);
    // Each kind mounts only if its mkfs ran; a failed mkfs has already left its error in m_refusal
    // through run().
    switch (kind) {
    case Kind::Fat:
        if (run(QStringLiteral("mkfs.fat"), {image}))
            mountFat();
        break;
    case Kind::ExFat:
        if (run(QStringLiteral("mkfs.exfat"), {image}))
            mountOnLoop(QStringLiteral("mount.exfat-fuse"), {});
        break;
    case Kind::Btrfs:
        if (run(QStringLiteral("mkfs.btrfs"), {QStringLiteral("-q"), QStringLiteral("--mixed"), image}))
            mountOnLoop(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("btrfs")});
        break;
    }
}

ImageMount::~ImageMount()
{
    // After a successful pull the mount is already gone, so umount is skipped. killDaemon does not
    // clear m_mounted, so a mount whose fusefat daemon was killed is still unmounted here.
    if (m_mounted && !m_pulled)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    if (!m_loop.isEmpty())
        run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
}

bool ImageMount::run(const QString& program, const QStringList& arguments, QString* out)
{
    QProcess p;
    p.start(program, arguments);
    // Waits up to 60 s; a timeout, a crash or a non-zero exit keeps the program's standard error
    // as the refusal.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_refusal = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return true;
}

void ImageMount::mountFat()
{
    // In the foreground, so that the test knows the daemon and can end it; started detached,
    // it holds none of the test's descriptors. It tells every call it serves.
    QProcess daemon;
    daemon.setProgram(QStringLiteral("fusefat"));
    daemon.setArguments({QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("rw+"),
                         QStringLiteral("-o"), QStringLiteral("allow_other"),
                         m_dir.filePath(QStringLiteral("disk.img")), path()});
    daemon.setStandardOutputFile(QProcess::nullDevice());
    daemon.setStandardErrorFile(QProcess::nullDevice());
    // startDetached fills m_daemon with the pid. The daemon is no child of this QProcess object,
    // so it outlives it.
    if (!daemon.startDetached(&m_daemon)) {
        m_refusal = QStringLiteral("fusefat did not start");
        return;
    }
    // Polls for up to 20 s, since the detached daemon mounts on its own time.
    m_mounted = QTest::qWaitFor([&] { return isMountPoint(path()); }, 20000);
    if (!m_mounted)
        m_refusal = QStringLiteral("fusefat did not mount the image");
}

void ImageMount::mountOnLoop(const QString& program, const QStringList& options)
{
    if (!run(QStringLiteral("losetup"),
             {QStringLiteral("-f"), QStringLiteral("--show"), m_dir.filePath(QStringLiteral("disk.img"))},
             &m_loop)) {
        // Left empty, so the destructor runs losetup -d only for a device that was attached.
        m_loop.clear();
        return;
    }
    // Needs both a clean exit of the mount tool and a real device change at the mount point.
    m_mounted = run(program, options + QStringList{m_loop, path()}) && isMountPoint(path());
}

void ImageMount::killDaemon()
{
    // Only the FAT mount has a pid; otherwise m_daemon stays 0 and no signal is sent.
    if (m_daemon > 0)
        ::kill(pid_t(m_daemon), SIGKILL);
}

void ImageMount::pull()
{
    // MNT_DETACH takes the name away at once, while open descriptors go on working.
    m_pulled = ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH) == 0;
}

bool ImageMount::fill()
{
    QFile filler(path() + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Large pieces first, then single bytes, until not one more is taken.
    for (qint64 piece = 1024 * 1024; piece >= 1; piece /= 4) {
        const QByteArray bytes(piece, 'f');
        while (filler.write(bytes) == piece) {
        }
    }
    filler.close();
    // True once the filler opened, however many bytes went in.
    return true;
}
