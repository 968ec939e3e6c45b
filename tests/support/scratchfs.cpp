/*
 * Wraps the root-only steps the tests need: a size-limited tmpfs mounted on a temporary folder,
 * switching the process or a child to the Nobody id, and an alarm that ends a blocked test.
 * ScratchMount and AsUnprivilegedUser undo their change in their destructors, so their lifetimes
 * must sit inside the test that needs them. The mount is tried only when mayUseRootsRights()
 * allows it; any failure leaves mounted() false.
 */
#include "support/scratchfs.h"

#include "support/packagebuild.h"

#include <QByteArray>
#include <csignal>
#include <grp.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

ScratchMount::ScratchMount(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    m_mounted =
        mayUseRootsRights() && m_dir.isValid() &&
        ::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0;
}

ScratchMount::~ScratchMount()
{
    if (m_mounted)
        ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
}

bool ScratchMount::remountReadOnly()
{
    return ::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

AsUnprivilegedUser::AsUnprivilegedUser()
{
    // Group first: once the effective uid is no longer root, setegid would be refused.
    if (setegid(Nobody) != 0 || seteuid(Nobody) != 0)
        qFatal("cannot act as nobody");
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    // Reverse order: the uid must be root again before the gid can be set back.
    if (seteuid(0) != 0 || setegid(0) != 0)
        qFatal("cannot return to root");
}

bool giveToUnprivilegedUser(const QString& path)
{
    return ::chown(path.toLocal8Bit().constData(), Nobody, Nobody) == 0;
}

bool becomeUnprivilegedUser()
{
    // setgroups first drops root's supplementary groups; setuid comes last because afterwards no
    // group or gid change is allowed.
    return setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0;
}

Deadline::Deadline(unsigned seconds)
{
    std::signal(SIGALRM, [](int) {
        constexpr char Message[] = "FAIL: a file operation blocked past its deadline\n";
        [[maybe_unused]] const auto n = ::write(STDERR_FILENO, Message, sizeof Message - 1);
        ::_exit(1);
    });
    ::alarm(seconds);
}

Deadline::~Deadline()
{
    ::alarm(0);
}
