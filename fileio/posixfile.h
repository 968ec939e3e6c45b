#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

// Files reached through the system's own calls, where Qt would block on a FIFO or follow a
// name onto a device before anything could look at what the name stands for.

// What `path` names, following links: nothing when no file is there, the file's status when it
// is a regular file. Anything else (FIFO, device, socket, folder) raises "File access denied";
// a link loop or a refused look raises the platform's I/O error.
std::optional<struct stat> regularFileAt(const QString& path);

// An open file descriptor, closed by the destructor; close() reports what closing found.
class FileHandle
{
public:
    // Opens the regular file `found` at `path` without waiting on it, and makes sure the file
    // opened is still that one; raises the platform's I/O error otherwise.
    FileHandle(const QString& path, int flags, const struct stat& found);
    // Creates `path`, refusing whatever is there already.
    explicit FileHandle(const QString& path);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    const struct stat& status() const { return m_status; }
    // At most `limit` bytes from the start; fewer only where the file ends.
    QByteArray readAtMost(qint64 limit);
    // Makes room for `content`, then puts it in place of what the file held. Without room
    // the file keeps every byte it had.
    void overwrite(const QByteArray& content);
    void close();

private:
    QString m_path;
    int m_fd = -1;
    struct stat m_status
    {
    };
};
