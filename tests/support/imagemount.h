#pragma once
#include <QString>
#include <QTemporaryDir>

// A disk of its own for a test, as the file systems of real sticks and disks are: an image in
// a private folder, made with the system's tool and mounted on a fresh folder there; unmounted
// and its loop device freed by the destructor.
class ImageMount
{
public:
    enum class Kind {
        Fat,   // through fusefat, as the kernel here has no vfat
        ExFat, // through exfat-fuse, on a loop device
        Btrfs, // copy-on-write, on a loop device
    };
    ImageMount(Kind kind, qint64 bytes);
    ~ImageMount();
    ImageMount(const ImageMount&) = delete;
    ImageMount& operator=(const ImageMount&) = delete;

    bool mounted() const { return m_mounted; }
    // Why it is not mounted, for a test's QSKIP.
    const QString& refusal() const { return m_refusal; }
    QString path() const { return m_dir.filePath(QStringLiteral("mnt")); }
    // Ends the FUSE daemon (FAT): the stick's driver gone.
    void killDaemon();
    // Unmounts lazily, as a stick pulled: open files stay usable, names no longer lead there.
    void pull();
    // Fills the disk until it takes no more byte.
    bool fill();

private:
    bool run(const QString& program, const QStringList& arguments, QString* out = nullptr);
    void mountFat();
    void mountOnLoop(const QString& program, const QStringList& options);

    QTemporaryDir m_dir;
    qint64 m_daemon = 0;
    QString m_loop;
    bool m_mounted = false;
    bool m_pulled = false;
    QString m_refusal;
};
