#pragma once
#include "fileio/posix/pendingfile.h"

#include <QString>
#include <optional>

// An output of the run: a PendingFile beside its target, made before anything is read so that
// a target that cannot be written ends the run at once, and removed also when SIGINT or
// SIGTERM ends the run. commit() puts it in place as the window's Save puts a file there;
// where the name was free when the run began, it never replaces a file that took it since.
class OutputFile
{
public:
    // Raises the platform's I/O error when the target is a folder or nothing can be made beside it.
    explicit OutputFile(const QString& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const QByteArray& content) { m_file->write(content); }
    // On the disk, before any output of the run is put in place.
    void finish() { m_file->makeDurable(); }
    // Raises the error commit() would raise for a name that a file took since the run began,
    // so that a run puts none of its outputs in place when one of them would be refused.
    void refuseTakenName() const;
    void commit();

private:
    std::optional<PendingFile> m_file;
    bool m_new = false;
    int m_cleanupSlot = -1;
};

// Whether two output paths name one file (the same name, or names that lead to one file).
bool sameOutputFile(const QString& a, const QString& b);
