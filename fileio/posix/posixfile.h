#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sys/stat.h>

// Files reached through the system's own calls, where Qt would block on a FIFO or follow a
// name onto a device before anything could look at what the name stands for.

// What `path` names, following links: nothing when no file is there, the file's status when it
// is a regular file. Anything else (FIFO, device, socket, folder) raises "File access denied";
// a link loop or a refused look raises the platform's I/O error.
std::optional<struct stat> regularFileAt(const QString& path);

// Writes all of `bytes` at `offset` of the open file `fd`; a refused or short write raises the
// platform's I/O error for `path`.
void writeAllAt(int fd, QByteArrayView bytes, off_t offset, const QString& path);

// A file descriptor owned: closed when it goes, also when the constructor of its holder throws.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes the descriptor held, if any, and takes `fd`.
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    // Closes now; false when closing reported an error, which errno then tells.
    bool close();

private:
    int m_fd = -1;
};

// An open file, closed by the destructor; close() reports what closing found. A constructor
// that raises leaves no descriptor open and no file it created.
class FileHandle
{
public:
    // Opens the regular file `found` at `path` without waiting on it, and makes sure the file
    // opened is still that one; raises the platform's I/O error otherwise.
    FileHandle(const QString& path, int flags, const struct stat& found);
    // Creates `path` with `mode` (less the umask), refusing whatever is there already with
    // NameTakenError.
    explicit FileHandle(const QString& path, mode_t mode = 0666);

    int fd() const { return m_fd.get(); }
    const struct stat& status() const { return m_status; }
    // At most `limit` bytes from the start; fewer only where the file ends.
    QByteArray readAtMost(qint64 limit);
    // Puts `content` in place of what the file held, keeping the old bytes as long as it can:
    // room is made first, then the part past the old end is added, and only then are the old
    // bytes overwritten and the rest cut off. A failure before that leaves every old byte.
    void overwrite(const QByteArray& content);
    void close();

private:
    QString m_path;
    Descriptor m_fd;
    struct stat m_status
    {
    };
};
