#pragma once
#include <QString>
#include <functional>

class QIODevice;

// Writes a file whole or not at all. `write` fills the new content into the device it is
// given; only when everything is written and flushed does the new file take the place of
// the one at `path`, keeping that file's mode bits. When anything fails, the platform's I/O
// error is raised, the old file stays as it was and no partial file is left behind.
//
// Where the folder takes no new file but the existing one may be written, the file is
// written in place instead. An existing file this process may not write is refused before
// anything is written.
void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& write);
