// Saves a file as the window's Save does: `save_file TARGET CONTENT` puts the bytes of the file
// CONTENT under TARGET. Exit status 0 when saved; 1 with the error box's text on standard error.
// Before the save it calls getppid() once, so that a trace tells the save's calls from the
// start-up's.
#include "fileio/filewriting.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray content = in.readAll();
    const QString target = QString::fromLocal8Bit(argv[1]);
    ::getppid();
    try {
        writeFileWhole(target, content);
    } catch (const PlatformError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
