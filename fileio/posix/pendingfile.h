#pragma once
#include "fileio/posix/posixfile.h"

#include <QByteArrayView>
#include <QString>

// A file written under a temporary name in the folder of the file it is to become, and put
// under its name only by a commit, whole and durable. Until then nothing of it shows under
// the name; destroyed without a commit, it removes its temporary file.
//
// Writers that need a name or a descriptor of their own (a library writing by file name)
// write to temporaryPath() or fd(); several pending files can be written and made durable
// first, and all committed only when every one of them is complete.
class PendingFile
{
public:
    // Creates the temporary file beside `path` with `mode` as a new file gets it (less the
    // umask, or as the folder's default ACL says); raises the platform's I/O error when the
    // folder takes no new file. A file that is to take another's place starts readable by
    // its owner alone, until carryAttributesOf() gives it the other's.
    explicit PendingFile(const QString& path, mode_t mode = 0666);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& path() const { return m_path; }
    const QString& temporaryPath() const { return m_temporary; }
    int fd() const { return m_fd.get(); }

    // Adds `bytes` at the end of what was written through write().
    void write(QByteArrayView bytes);
    // What the temporary file holds, however it was written.
    QByteArray content() const;
    // Gives the temporary file the owner, group, mode, ACL and extended attributes of the open
    // file `original`; false when any of them cannot be carried over whole.
    bool carryAttributesOf(int original);

    // Makes what was written durable, raising the error that kept it from the disk; each
    // commit does so too, but files to be committed together are each made durable first.
    void makeDurable();
    // Puts the file under its name, where no file may be by then: whatever took the name
    // meanwhile is kept and the commit refused with NameTakenError ("File access denied").
    void commitNew();
    // Puts the file under its name in place of the file there.
    void commitReplacing();

private:
    void committed();
    void copyUnderTheName();

    QString m_path;
    QString m_temporary;
    Descriptor m_fd;
    off_t m_written = 0;
    bool m_committed = false;
};

// Puts the finished `file` under its name as writeFileWhole would put its content there, for
// a writer that made the file before it had the content. The file itself takes a free name, or
// the place of a file of that name (not a link) where a rename keeps all that file is;
// elsewhere its content is written as writeFileWhole writes it. Raises as writeFileWhole does,
// with `file` still pending.
void commitWhole(PendingFile& file);
