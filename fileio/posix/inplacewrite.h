#pragma once
#include <QByteArray>
#include <QString>

class FileHandle;

// Puts `content` in place of what the open file `file` at `path` holds, for a file that must
// stay the file it is (other names link it, another user owns it). Its old content is first
// copied to a backup beside it, "NAME.XXXXXX~" (in the temporary folder where its folder takes
// no new file), made durable with its name before the first old byte is overwritten. A failure
// then puts the old content back and removes the backup, raising the error met; where even
// that fails, the backup stays and BackupKeptError names it. Once the new content is whole in
// the file, nothing that follows is a failure. Where no backup can be made, the file is left
// untouched and the error raised; a file this process may not read, whose content it could
// not keep, is overwritten as it stands.
void overwriteWithBackup(FileHandle& file, const QString& path, const QByteArray& content);
