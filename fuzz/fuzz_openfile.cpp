// Opens arbitrary bytes as Open does, through its own checked read of a real file: the first
// byte chooses what the name stands for (the file itself, a link to it, a FIFO, a folder, a
// device, a link that leads nowhere or to itself), the rest is the file's content. Every
// refusal must be the platform's error, with no descriptor left open and the form as it was.
#include "fileio/platformerror.h"
#include "form/frolma.h"
#include "regfile/opencommand.h"
#include "shownform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFrOLMA* form = nullptr;
QByteArray folder;

int openFiles()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

enum class Kind { File, LinkToFile, Fifo, Folder, Device, DanglingLink, LinkLoop, Count };

// The name Open is given, set up as `kind` with `content` in the file where there is one.
QByteArray prepare(Kind kind, const char* data, size_t size)
{
    const QByteArray file = folder + "/reg.txe";
    const QByteArray name = folder + "/chosen.txe";
    FILE* out = std::fopen(file.constData(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();
    switch (kind) {
    case Kind::File:
        return file;
    case Kind::LinkToFile:
        return ::symlink("reg.txe", name.constData()) == 0 ? name : file;
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0 ? name : file;
    case Kind::Folder:
        return ::mkdir(name.constData(), 0700) == 0 ? name : file;
    case Kind::Device:
        return ::symlink("/dev/zero", name.constData()) == 0 ? name : file;
    case Kind::DanglingLink:
        return ::symlink("missing.txe", name.constData()) == 0 ? name : file;
    case Kind::LinkLoop:
    case Kind::Count:
        return ::symlink("chosen.txe", name.constData()) == 0 ? name : file;
    }
    return file;
}

void cleanUp()
{
    const QByteArray name = folder + "/chosen.txe";
    if (::unlink(name.constData()) != 0)
        ::rmdir(name.constData());
    ::unlink((folder + "/reg.txe").constData());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    form = startShownForm(argc, argv);
    folder = QFile::encodeName(QDir::tempPath()) + "/olma-fuzz-open-XXXXXX";
    if (!::mkdtemp(folder.data()))
        std::abort();
    std::atexit([] {
        cleanUp();
        ::rmdir(folder.constData());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = Kind(data[0] % int(Kind::Count));
    const QByteArray name = prepare(kind, reinterpret_cast<const char*>(data) + 1, size - 1);
    const int filesBefore = openFiles();
    try {
        openRegistrationFile(QFile::decodeName(name), *form);
    } catch (const PlatformError&) {
    }
    // A refusal must close what it opened.
    if (openFiles() != filesBefore)
        std::abort();
    cleanUp();
    QCoreApplication::processEvents();
    return 0;
}
