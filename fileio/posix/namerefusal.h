#pragma once
#include <QString>
#include <sys/types.h>

// The folder a file is begun in, by device and file number, so that a folder gone since (a
// stick pulled, a lazy unmount) is told from a name the file system refuses.
struct FolderIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

// The folder that holds `path` now; unknown where it cannot be looked at.
FolderIdentity folderOf(const QString& path);

// Raises the platform's I/O error for `err`, met when making the file `path` in the folder
// `begunIn`. Where errno does not tell, the folder is looked at once more: one gone or replaced
// since is "Invalid filename"; where FAT and exFAT drivers answer ENOENT or EPERM for a name
// they cannot hold, a folder that takes a file of a plain name means the name is refused (123).
[[noreturn]] void raiseNameRefusal(int err, const QString& path, const FolderIdentity& begunIn);
