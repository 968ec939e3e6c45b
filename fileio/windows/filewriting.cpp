#include "fileio/filewriting.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/windows/winfile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <windows.h>

// A new file is written whole under a temporary name beside its target and flushed to the disk
// before it takes the name, so a crash or a full disk never leaves a part-written file under the
// name. An existing file is replaced by ReplaceFileW, which gives the new file the old one's
// identity: its ACL, attributes, creation time, short name and streams.

namespace {

// The longest name a folder of a Windows file system takes, in UTF-16 units.
constexpr qsizetype LongestName = 255;

QString randomSuffix()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(u'.');
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return suffix;
}

// The file's own name and a random suffix, the name shortened at its end where both together
// would be too long, so that a file left by a crash tells whose it was.
QString temporaryName(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = randomSuffix();
    QString name = info.fileName();
    while (!name.isEmpty() && name.size() + suffix.size() > LongestName)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return info.absolutePath() + u'/' + name + suffix;
}

// The content under a temporary name beside `path`, on the disk; removed again unless a
// commit has put it in place.
class TemporaryFile
{
public:
    TemporaryFile(const QString& path, const QByteArray& content)
    {
        for (int attempt = 0; !m_file.valid(); ++attempt) {
            m_path = nativePath(temporaryName(path));
            // Nobody else may open it while it is written.
            m_file.reset(::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!m_file.valid() && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
                raiseLastError();
        }
        write(content);
        if (!::FlushFileBuffers(m_file.get()))
            fail();
        m_file.close();
    }
    ~TemporaryFile()
    {
        if (!m_kept)
            ::DeleteFileW(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return m_path; }
    void kept() { m_kept = true; }

private:
    void write(const QByteArray& content)
    {
        for (qsizetype done = 0; done < content.size();) {
            const DWORD chunk = DWORD(std::min<qsizetype>(content.size() - done, 1 << 20));
            DWORD written = 0;
            if (!::WriteFile(m_file.get(), content.constData() + done, chunk, &written, nullptr))
                fail();
            done += written;
        }
    }
    // The error is the one that happened, not one met while closing the file afterwards.
    [[noreturn]] void fail()
    {
        const DWORD code = ::GetLastError();
        m_file.reset();
        ::SetLastError(code);
        raiseLastError();
    }

    std::wstring m_path;
    WinHandle m_file;
    bool m_kept = false;
};

// Opening the existing file for writing asks the system whether this user may write it at all
// (a read-only file, an ACL that refuses it) and whether another program holds it.
void checkWritable(const std::wstring& target)
{
    WinHandle probe(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid())
        raiseLastError();
    probe.close();
}

bool replacingUnsupported(DWORD code)
{
    return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION || code == ERROR_INVALID_PARAMETER ||
           code == ERROR_CALL_NOT_IMPLEMENTED;
}

void replaceExisting(const std::wstring& target, DWORD attributes, const QByteArray& content)
{
    checkWritable(target);
    TemporaryFile file(QString::fromStdWString(target), content);
    if (::ReplaceFileW(target.c_str(), file.path().c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
        file.kept();
        return;
    }
    const DWORD code = ::GetLastError();
    if (!replacingUnsupported(code)) {
        ::SetLastError(code);
        raiseLastError();
    }
    // A file system without ReplaceFileW (some network shares) still takes a rename over the
    // file, written through to the disk: the file keeps its attributes, if not its ACL.
    ::SetFileAttributesW(file.path().c_str(), attributes);
    if (!::MoveFileExW(file.path().c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        raiseLastError();
    file.kept();
}

} // namespace

void writeNewFileWhole(const QString& path, const QByteArray& content)
{
    refuseNameWithNul(path);
    TemporaryFile file(path, content);
    // Without MOVEFILE_REPLACE_EXISTING a file that took the name meanwhile stays.
    if (!::MoveFileExW(file.path().c_str(), nativePath(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
            throw NameTakenError();
        ::SetLastError(code);
        raiseLastError();
    }
    file.kept();
}

void writeFileWhole(const QString& path, const QByteArray& content)
{
    refuseNameWithNul(path);
    const std::wstring target = nativePath(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            raiseLastError();
        return writeNewFileWhole(path, content);
    }
    // A folder or a device is no registration file.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        throw IoError(iocode::AccessDenied);
    replaceExisting(target, attributes, content);
}
