// Save and Open on Windows' own terms: the system's error codes with the texts the window shows
// for them, a replaced file that keeps its attributes and ACL, and nothing half-written or left
// over after a refusal.
#include "fileio/filereading.h"
#include "fileio/filewriting.h"
#include "fileio/platformerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

namespace {

// Bound is 1024 * 1024 = 1048576 bytes. readsAtMostTheBound writes exactly that many bytes and
// then one more, to show that the limit is inclusive.
constexpr qint64 Bound = 1024 * 1024;

// Converts to backslash separators and a wide string, so the path can be passed to the W-suffixed
// Win32 calls.
std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// On failure, QVERIFY returns only from this helper. QTest records the failure, but the calling
// test keeps running.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A marker is returned instead of an empty array, so a file that can't be opened never
    // compares equal to the expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The file's DACL in the system's own notation, empty when it has none to show.
QString daclOf(const QString& path)
{
    // The system allocates sd, and it is released with LocalFree. dacl points inside sd, so it is
    // not freed on its own.
    PSECURITY_DESCRIPTOR sd = nullptr;
    PACL dacl = nullptr;
    std::wstring p = native(path);
    // Any failure gives an empty string, which replacedFileKeepsItsAcl takes as a sign that there
    // is no ACL to compare.
    if (::GetNamedSecurityInfoW(p.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &sd) != ERROR_SUCCESS)
        return {};
    LPWSTR text = nullptr;
    QString result;
    // Only the DACL part is rendered, so owner and group don't affect the comparisons made with
    // this text.
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &text, nullptr)) {
        result = QString::fromWCharArray(text);
        ::LocalFree(text);
    }
    ::LocalFree(sd);
    return result;
}

// Parses the SDDL text into a descriptor and applies only its DACL to the file. Returns false if
// either the parsing or the applying fails.
bool setDacl(const QString& path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr))
        return false;
    const BOOL done = ::SetFileSecurityW(native(path).c_str(), DACL_SECURITY_INFORMATION, sd);
    ::LocalFree(sd);
    return done;
}

// The default value, code 0 with an empty message, stands for a call that did not throw.
struct Refusal
{
    int code = 0;
    QString message;
};

// Only IoError is caught. Any other exception reaches QTest, and a call that returns normally
// gives the default Refusal, so the caller's code comparison fails.
template <typename F> Refusal refusalOf(F&& call)
{
    try {
        call();
    } catch (const IoError& e) {
        return {e.code(), e.message()};
    }
    return {};
}

} // namespace

class TestWindowsFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void refusalsCarryTheSystemsCodes_data();
    void refusalsCarryTheSystemsCodes();
    void newFileIsWrittenWhole();
    void replacedFileKeepsAttributes();
    void replacedFileKeepsItsAcl();
    void readsAtMostTheBound();

private:
    // Replaced by init before each test, which removes the previous folder, so every test starts
    // with an empty one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        // Hidden and system files are listed too, so a leftover temporary file with those
        // attributes still shows up. Folders are not listed, which is why the "folder" made by
        // refusalsCarryTheSystemsCodes never appears.
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

void TestWindowsFiles::init()
{
    // QTest runs init before every test function and before each data row.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWindowsFiles::refusalsCarryTheSystemsCodes_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("open a missing file") << "open missing" << 2 << "File not found";
    QTest::newRow("open in a missing folder") << "open nofolder" << 3 << "Invalid filename";
    QTest::newRow("open a folder") << "open folder" << 5 << "File access denied";
    QTest::newRow("save into a missing folder") << "save nofolder" << 3 << "Invalid filename";
    QTest::newRow("save over a read-only file") << "save readonly" << 5 << "File access denied";
    QTest::newRow("save over a file another program holds") << "save locked" << 32 << "I/O error 32";
    QTest::newRow("save under a name the system refuses") << "save badname" << 123 << "I/O error 123";
}

void TestWindowsFiles::refusalsCarryTheSystemsCodes()
{
    QFETCH(QString, what);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QByteArray old = "old content\r\n";
    const QString file = path(QStringLiteral("OLMA 2005 Reg Novak Jana.txe"));
    putFile(file, old);
    // Created for every row, although only the "open folder" row uses it.
    QDir(m_dir->path()).mkdir(QStringLiteral("folder"));
    HANDLE holder = INVALID_HANDLE_VALUE;
    Refusal r;
    if (what == u"open missing")
        r = refusalOf([&] { readRegularFile(path(QStringLiteral("none.txe")), Bound); });
    else if (what == u"open nofolder")
        r = refusalOf([&] { readRegularFile(path(QStringLiteral("none/x.txe")), Bound); });
    else if (what == u"open folder")
        r = refusalOf([&] { readRegularFile(path(QStringLiteral("folder")), Bound); });
    else if (what == u"save nofolder")
        r = refusalOf([&] { writeFileWhole(path(QStringLiteral("none/x.txe")), "new"); });
    else if (what == u"save readonly") {
        // The attribute is reset to normal right after the attempt, so the content and folder
        // checks at the end see an ordinary file.
        QVERIFY(::SetFileAttributesW(native(file).c_str(), FILE_ATTRIBUTE_READONLY));
        r = refusalOf([&] { writeFileWhole(file, "new"); });
        ::SetFileAttributesW(native(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    } else if (what == u"save locked") {
        // Share mode 0 makes any other open of the file fail while holder stays open, and that
        // includes the write under test.
        holder = ::CreateFileW(native(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(holder != INVALID_HANDLE_VALUE);
        r = refusalOf([&] { writeFileWhole(file, "new"); });
        ::CloseHandle(holder);
    } else if (what == u"save badname")
        r = refusalOf([&] { writeFileWhole(path(QStringLiteral("Novak <Jana>.txe")), "new"); });
    // Besides the code and the text, each row must leave the original bytes in place and no extra
    // file in the folder.
    QCOMPARE(r.code, code);
    QCOMPARE(r.message, message);
    // Nothing changed, nothing left behind.
    QCOMPARE(bytesOf(file), old);
    QCOMPARE(entries(), QStringList{QStringLiteral("OLMA 2005 Reg Novak Jana.txe")});
}

void TestWindowsFiles::newFileIsWrittenWhole()
{
    const QString file = path(QStringLiteral("new.txe"));
    // A large content makes a partly written file show up as a size mismatch.
    const QByteArray content(300000, 'x');
    writeFileWhole(file, content);
    QCOMPARE(bytesOf(file), content);
    QCOMPARE(entries(), QStringList{QStringLiteral("new.txe")});
    // A name taken meanwhile is kept.
    QVERIFY_THROWS_EXCEPTION(NameTakenError, writeNewFileWhole(file, "other"));
    QCOMPARE(bytesOf(file), content);
    QCOMPARE(entries(), QStringList{QStringLiteral("new.txe")});
}

void TestWindowsFiles::replacedFileKeepsAttributes()
{
    const QString file = path(QStringLiteral("kept.txe"));
    putFile(file, "old");
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    QVERIFY(::SetFileAttributesW(native(file).c_str(), attributes));
    writeFileWhole(file, "new content");
    QCOMPARE(bytesOf(file), QByteArray("new content"));
    // The result is masked to the two bits that were set, since the system may report other
    // attribute bits alongside them.
    QCOMPARE(::GetFileAttributesW(native(file).c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
             attributes);
    QCOMPARE(entries(), QStringList{QStringLiteral("kept.txe")});
}

void TestWindowsFiles::replacedFileKeepsItsAcl()
{
    const QString file = path(QStringLiteral("acl.txe"));
    putFile(file, "old");
    // Protected, so nothing inherited from the folder mixes in: everyone may read, the
    // administrators may do anything.
    if (!setDacl(file, L"D:P(A;;FR;;;WD)(A;;FA;;;BA)(A;;FA;;;SY)"))
        QSKIP("The file system keeps no ACL here");
    const QString before = daclOf(file);
    // If the text is missing or the same as the folder's, the file is taken to have no ACL of its
    // own.
    if (before.isEmpty() || before == daclOf(path(QStringLiteral("."))))
        QSKIP("The file system keeps no ACL of a file's own here");
    writeFileWhole(file, "new content");
    QCOMPARE(bytesOf(file), QByteArray("new content"));
    // The whole DACL text is compared, so the replaced file must keep the protected flag and every
    // entry.
    QCOMPARE(daclOf(file), before);
}

void TestWindowsFiles::readsAtMostTheBound()
{
    const QString file = path(QStringLiteral("big.txe"));
    putFile(file, QByteArray(Bound, 'a'));
    // A file of exactly Bound bytes is accepted in full.
    QCOMPARE(readRegularFile(file, Bound).size(), Bound);
    // WriteOnly truncates, so the same file now holds Bound + 1 bytes.
    putFile(file, QByteArray(Bound + 1, 'a'));
    const Refusal r = refusalOf([&] { readRegularFile(file, Bound); });
    // Only the message is checked here. The code for this refusal is not pinned.
    QCOMPARE(r.message, QStringLiteral("File too large"));
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
