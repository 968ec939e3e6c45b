#pragma once
#include <QByteArray>
#include <QString>

// An output written whole under a temporary name beside its target, and put in place by
// commit() only once every output of the run is complete. Until then the target is as it was;
// the temporary file goes when the object does, and when SIGINT or SIGTERM ends the run.
//
// A new target appears only whole: the finished file is linked to its name, which fails rather
// than replace a file that appeared there meanwhile. An existing regular file is replaced by a
// rename, keeping its mode; where a rename would change what the file is (other names link it,
// another user owns it, a link leads to it) the content goes through writeFileWhole, which
// keeps that file and writes it in place.
class StagedFile
{
public:
    // Raises the platform's I/O error when the target is a folder or nothing can be made beside it.
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Where the content is written, by write() or by a writer of its own.
    const QString& temporaryPath() const { return m_temporary; }
    void write(const QByteArray& content);
    // Makes sure the temporary file is on the disk; raises the error that kept it from there.
    void finish();
    void commit();

private:
    void discard();

    QString m_target;
    QString m_temporary;
    int m_cleanupSlot = -1;
};

// Whether two output paths name one file (the same name, or names that lead to one file).
bool sameOutputFile(const QString& a, const QString& b);
