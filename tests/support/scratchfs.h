#pragma once
#include <QString>
#include <QTemporaryDir>

// What needs root: a file system of its own for a test, and acting as a user without root's
// privileges (root writes and reads files whatever their mode says).
bool runningAsRoot();

// A small tmpfs mounted on a fresh folder, unmounted again by the destructor.
class ScratchMount
{
public:
    explicit ScratchMount(qint64 bytes);
    ~ScratchMount();
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    bool remountReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// While it lives, the process acts as the user "nobody".
class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();
};

// For a program that refuses to run as root: the file or folder becomes the user "nobody"'s,
// and a child process, between fork and exec, becomes that user for good.
bool giveToUnprivilegedUser(const QString& path);
bool becomeUnprivilegedUser();

// While it lives, a call that blocks for good ends the test process as a failure after
// `seconds`, instead of leaving it waiting.
class Deadline
{
public:
    explicit Deadline(unsigned seconds);
    ~Deadline();
};
