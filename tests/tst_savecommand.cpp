// "Save ...": the checks, the notice, the dialog, the overwrite question, and what is on disk
// after every way a save can end.
#include "fileio/filewriting.h"
#include "fileio/platformerror.h"
#include "fileio/posix/posixfile.h"
#include "platform/dialogs/errorbox.h"
#include "platform/text/dateseparator.h"
#include "platform/windowing/applicationtitle.h"
#include "regfile/registrationwriter.h"
#include "regfile/sizelimit.h"
#include "support/dialoganswers.h"
#include "support/faultycalls.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/keptstatus.h"
#include "support/packagebuild.h"
#include "support/scratchfs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using messagebox::Answer;
using messagebox::Buttons;
using messagebox::Kind;

namespace {

// The bytes a target holds before a save. Finding them there afterwards proves the save left the
// old file untouched.
const QByteArray OldBytes = "the registration saved before\r\n";

QStringList entries(const QString& folder)
{
    // Hidden and System are included so that a leftover file whose name starts with a dot, a FIFO,
    // a device node or a dangling link is listed too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

QByteArray name(const QString& path)
{
    return QFile::encodeName(path);
}

// lstat describes a link itself rather than what it points to. Its result is not checked, so a
// path that cannot be examined yields the zero-initialized struct.
struct stat statusOf(const QString& path)
{
    struct stat st
    {
    };
    ::lstat(name(path).constData(), &st);
    return st;
}

// Everything a folder holds as a user would list it: name, kind, link target, content.
QStringList folderState(const QString& folder)
{
    QStringList state;
    for (const QString& entry : entries(folder)) {
        const QString path = folder + u'/' + entry;
        const struct stat st = statusOf(path);
        // The file type bits are printed in octal, for example 100000 for a regular file and
        // 120000 for a link, so a file replaced by another kind of entry shows as a change.
        QString line = entry + QStringLiteral(" kind %1").arg(st.st_mode & S_IFMT, 0, 8);
        // Links add their target and regular files add their content in hex. Other kinds of entry
        // are told apart by their type bits alone.
        if (S_ISLNK(st.st_mode))
            line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        else if (S_ISREG(st.st_mode))
            line += u' ' + QString::fromLatin1(fileBytes(path).toHex());
        state << line;
    }
    return state;
}

// Counts the descriptors the process holds by listing /proc/self/fd. The listing's own descriptor
// appears in both counts, so equal counts before and after a save mean the save closed every file
// it opened.
int openFiles()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Passes the first `budget` bytes on to the file, then refuses as a full disk does.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself write-only at once, so writes reach writeData without a separate
    // open call.
    FailingDevice(QIODevice& target, qint64 budget) : m_target(target), m_budget(budget)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    // Reading is refused; this device is only written to.
    qint64 readData(char*, qint64) override { return -1; }
    // Passes at most the remaining budget to the target and reports a short write with ENOSPC.
    // Example: with a budget of 3, a write of 5 bytes passes 3 and returns 3, leaving a budget of
    // 0. The next write passes nothing and returns -1, as does a first write when the budget
    // starts at 0.
    qint64 writeData(const char* data, qint64 len) override
    {
        const qint64 passed = std::min(len, m_budget);
        // If the target takes fewer bytes than it was offered, the whole write fails.
        if (passed > 0 && m_target.write(data, passed) != passed)
            return -1;
        m_budget -= passed;
        if (passed < len) {
            errno = ENOSPC;
            return passed > 0 ? passed : -1;
        }
        return len;
    }

private:
    QIODevice& m_target;
    qint64 m_budget;
};

// The registration saved before, at `path`.
bool oldFile(const QString& path)
{
    return writeBytes(path, OldBytes);
}

// What a failed save's setup works on: the folder that must stay as it was, the path the dialog
// answers, the form and a small file system of its own.
struct SavePlace
{
    // The folder whose listing must not change; the setup may move it onto the scratch mount.
    QString folder;
    // The path the file dialog answers with; the setup may point it elsewhere.
    QString target;
    TFrOLMA& form;
    ScratchMount& mount;
    QString staysEmpty = {}; // a folder beside, which the save must leave empty
    QString in(const QString& entry) const { return folder + u'/' + entry; }
};

// What a row needs from the run. failedSave skips Root rows without root's privileges, and skips
// Mount rows in that case or when the scratch mount is not mounted.
enum class Needs { Nothing, Root, Mount };

// How a save is made to fail: what the row makes, and what the test arranges around it.
struct SaveFault
{
    // Arranges the files and may change the folder, the target or the form. A failed QVERIFY
    // inside it returns only from the lambda, so failedSave checks for failure afterwards.
    std::function<void(SavePlace&)> setup = nullptr;
    Needs needs = Needs::Nothing;
    bool asNobody = false; // saved as "nobody", for whom the folder's mode counts
    // When set, faultycalls::breakNextStatus makes the next status query after the target is
    // opened either fail or report another file.
    std::optional<faultycalls::Status> onceOpen = std::nullopt;
};

// A character device as /dev/null is: a save must refuse it rather than write into it.
bool makeNullDevice(const QString& path)
{
    // Making a device node needs root's privileges, which is why the rows that use this need
    // Needs::Root.
    return ::mknod(name(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// The old file in a folder of its own on the scratch mount.
bool oldFileOnScratchMount(SavePlace& p)
{
    // Moves both the folder and the target onto the scratch mount. mkdir fails if the folder
    // already exists, so the setup fails instead of reusing it.
    p.folder = p.mount.path() + QStringLiteral("/shared");
    p.target = p.folder + QStringLiteral("/reg.txe");
    return QDir().mkdir(p.folder) && oldFile(p.target);
}

// A registration of a few pages where not even one more page is free.
bool fillScratchMount(SavePlace& p)
{
    // A title of 12 Ki 't' characters makes the registration span several pages. The filler then
    // writes 256 Ki bytes onto a mount made with size 64 * 1024.
    p.form.RTTitle->setText(QString(12 * 1024, u't'));
    QFile filler(p.mount.path() + QStringLiteral("/filler"));
    const QByteArray more(256 * 1024, 'f');
    // True only when the write or the flush falls short, that is, when the mount is full; a mount
    // that did not fill up fails the setup. The filler file stays on the mount.
    return filler.open(QIODevice::WriteOnly) && (filler.write(more) != more.size() || !filler.flush());
}

// The file a save writes, as a row makes it.
struct FilePlace
{
    QString folder; // the test's folder at first
    QString target; // the name the dialog answers
    QString other;  // a second name in the test's folder
    QString in(const QString& entry) const { return folder + u'/' + entry; }
};

using FileSetup = std::function<void(FilePlace&)>;

struct KeptFile
{
    FileSetup setup = nullptr;
    bool needsRoot = false;
    bool asNobody = false;   // saved by a user without root's privileges, in a folder of his own
    bool isNew = false;      // no file of that name yet: no question, no status to keep
    bool secondName = false; // `other` is the same file and shows the save too
    bool mountedOn = false;  // `other` is mounted on the name, and unmounted after the save
};

// Gives the path to user 65534 and to `group`, which is 65534 unless another is given. This needs
// root's privileges.
bool givenToNobody(const QString& path, gid_t group = 65534)
{
    return ::chown(name(path).constData(), 65534, group) == 0;
}

// The old file under the target's name and under `other`.
void hardLinked(FilePlace& p)
{
    // link makes `other` a second name for the same file. If the save renamed a new file over the
    // target, `other` would keep the old bytes.
    QVERIFY(oldFile(p.target));
    QCOMPARE(::link(name(p.target).constData(), name(p.other).constData()), 0);
}

// The unprivileged user's folder is his own.
bool nobodysFolder(FilePlace& p, gid_t group, mode_t mode)
{
    // The test folder gets mode 0755 so the unprivileged user can reach `shared` inside it. The
    // folder is changed before the target, so p.in makes the target shared/reg.txe.
    const QString parent = p.folder;
    p.folder = p.in(QStringLiteral("shared"));
    p.target = p.in(QStringLiteral("reg.txe"));
    return QDir().mkdir(p.folder) && ::chmod(name(parent).constData(), 0755) == 0 &&
           givenToNobody(p.folder, group) && ::chmod(name(p.folder).constData(), mode) == 0;
}

} // namespace

// Lets these types be used as QTest data columns and as QFETCH targets.
Q_DECLARE_METATYPE(SaveFault)
Q_DECLARE_METATYPE(KeptFile)
Q_DECLARE_METATYPE(FileSetup)

class TestSaveCommand : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    FilePlace filePlace() const
    {
        // Built from the current row's folder, with reg.txe as the target and other.txe as the
        // second name.
        return {m_dir->path(), path(QStringLiteral("reg.txe")), path(QStringLiteral("other.txe"))};
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestApplication();
        dateseparator::setOverride(u'-');
    }
    // QtTest calls init before each row of a data-driven test, so every row starts in a new, empty
    // folder. Replacing the pointer deletes the previous folder.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void savesTheRegistrationAndSaysNothingMore()
    {
        ShownForm form;
        fillRequired(*form);
        const QStringList before = formSnapshot(*form);
        MessageRecorder messages;
        FileDialogAnswers dialog(path(QStringLiteral("reg.txe")));
        form->SBSave->click();
        // Saving the required fields alone gives the bytes of minimal.txe. The Information notice
        // is the only message, the form is unchanged, and no file besides reg.txe is left.
        QCOMPARE(fileBytes(path(QStringLiteral("reg.txe"))), fixture(QStringLiteral("minimal.txe")));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, Kind::Information);
        QCOMPARE(formSnapshot(*form), before);
        QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("reg.txe")});
    }

    void checksBeforeAnything_data()
    {
        QTest::addColumn<bool>("field");
        QTest::addColumn<QString>("institution");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString i = QStringLiteral("Institute"), e = QStringLiteral("a@b.c"),
                      l = QStringLiteral("Novak"), f = QStringLiteral("Jana"), t = QStringLiteral("\r\n");
        // Only one message is shown, and these rows fix which one wins: first name, then last
        // name, e-mail, institution, the field box, and last a title line that is exactly "---".
        // With every field empty and the box unchecked, the first-name message is shown.
        QTest::newRow("all fail") << false << QString() << QString() << QString() << QString()
                                  << QStringLiteral("---")
                                  << QStringLiteral("You MUST write your first name!");
        QTest::newRow("only the field")
            << false << i << e << l << f << t << QStringLiteral("You MUST write field first!");
        QTest::newRow("institution") << true << QString() << e << l << f << t
                                     << QStringLiteral("You MUST write your Institution first!");
        QTest::newRow("e-mail over institution") << true << QString() << QString() << l << f << t
                                                 << QStringLiteral("You MUST write your e-mail first!");
        QTest::newRow("last name over e-mail") << true << i << QString() << QString() << f << t
                                               << QStringLiteral("You MUST write your last name!");
        QTest::newRow("first name over last name") << true << i << e << QString() << QString() << t
                                                   << QStringLiteral("You MUST write your first name!");
        QTest::newRow("title line ---") << true << i << e << l << f << QStringLiteral("a\r\n---\r\nb")
                                        << QStringLiteral("A line of the title MUST NOT be ---!");
        QTest::newRow("title first line ---") << true << i << e << l << f << QStringLiteral("---\r\n")
                                              << QStringLiteral("A line of the title MUST NOT be ---!");
        QTest::newRow("field over title") << false << i << e << l << f << QStringLiteral("---")
                                          << QStringLiteral("You MUST write field first!");
        QTest::newRow("blanks are content") << true << QStringLiteral(" ") << QStringLiteral(" ")
                                            << QStringLiteral(" ") << QStringLiteral(" ") << t << QString();
        // Lines are cut at CRLF, and only a line equal to "---" is refused. " ---", "--- ", "----"
        // and "---" after a lone LF all pass.
        QTest::newRow("dashes among other text")
            << true << i << e << l << f << QStringLiteral(" ---\r\n--- \r\n----\r\na\n---") << QString();
    }
    void checksBeforeAnything()
    {
        QFETCH(QString, message);
        ShownForm form;
        QFETCH(bool, field);
        form->CBSonoChem->setChecked(field);
        QFETCH(QString, institution);
        form->EInstitution->setText(institution);
        QFETCH(QString, email);
        form->EEmail->setText(email);
        QFETCH(QString, last);
        form->ELastName->setText(last);
        QFETCH(QString, first);
        form->EFirstName->setText(first);
        QFETCH(QString, title);
        form->RTTitle->setText(title);
        MessageRecorder messages;
        FileDialogAnswers dialog(std::nullopt);
        form->SBSave->click();
        // An empty message means every check passed, so the dialog must have been shown exactly
        // once; no error box is checked then.
        if (message.isEmpty()) {
            QCOMPARE(dialog.shown.size(), 1);
            return;
        }
        QCOMPARE(messages.shown.size(), 1);
        // Failed checks use the caption "Error", while failedSave expects the application title as
        // the caption of I/O errors.
        QCOMPARE(messages.shown[0].kind, Kind::Error);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(messages.shown[0].text, message);
        QCOMPARE(messages.shown[0].buttons, Buttons::Ok);
        QVERIFY(dialog.shown.isEmpty());
    }

    void noticeAndDialog_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("title");
        // The notice and the dialog title show the names as typed; only the proposed file name is
        // changed. There each '/' and each control character (LF, tab, U+0085) becomes '_', while
        // blanks, dots and letters beyond ASCII stay.
        QTest::newRow("plain")
            << "Novak"
            << "Jana"
            << " DO NOT change name of the file: \"OLMA 2005 Reg Novak Jana.txe\" Send it to us "
               "directly"
            << "OLMA 2005 Reg Novak Jana"
            << "Saving Novak Jana OLMA 2005 Registration File";
        QTest::newRow("first name a blank")
            << "Novak"
            << " "
            << " DO NOT change name of the file: \"OLMA 2005 Reg Novak  .txe\" Send it to us directly"
            << "OLMA 2005 Reg Novak  "
            << "Saving Novak   OLMA 2005 Registration File";
        QTest::newRow("beyond ASCII")
            << "\u0141\u00f3d\u017a"
            << "\u20ac"
            << " DO NOT change name of the file: \"OLMA 2005 Reg \u0141\u00f3d\u017a "
               "\u20ac.txe\" Send it to us directly"
            << "OLMA 2005 Reg \u0141\u00f3d\u017a \u20ac"
            << "Saving \u0141\u00f3d\u017a \u20ac OLMA 2005 Registration File";
        QTest::newRow("path separators")
            << "../up"
            << "a/b"
            << " DO NOT change name of the file: \"OLMA 2005 Reg ../up a/b.txe\" Send it "
               "to us directly"
            << "OLMA 2005 Reg .._up a_b"
            << "Saving ../up a/b OLMA 2005 Registration File";
        QTest::newRow("control characters")
            << "Doe\nX"
            << "J\tan\u0085"
            << " DO NOT change name of the file: \"OLMA 2005 Reg Doe\nX J\tan\u0085.txe\" Send it to us "
               "directly"
            << "OLMA 2005 Reg Doe_X J_an_"
            << "Saving Doe\nX J\tan\u0085 OLMA 2005 Registration File";
        QTest::newRow("name with a dot")
            << "Kowalski"
            << "J."
            << " DO NOT change name of the file: \"OLMA 2005 Reg Kowalski J..txe\" Send it to us directly"
            << "OLMA 2005 Reg Kowalski J."
            << "Saving Kowalski J. OLMA 2005 Registration File";
        // Cut to 255 bytes with ".txe", the most a file name may hold; "\u00e9" takes two.
        const QString last = QString(237, u'L') + QStringLiteral("\u00e9");
        // "OLMA 2005 Reg " takes 14 bytes and ".txe" takes 4, so 14 + 237 + 4 = 255 leaves no room
        // for the two-byte é, the blank or "Jan". The proposal therefore stops after the 237 L's,
        // while the notice and the title still show the full name.
        QTest::newRow("too long for a file name")
            << last << QStringLiteral("Jan")
            << QStringLiteral(" DO NOT change name of the file: \"OLMA 2005 Reg ") + last +
                   QStringLiteral(" Jan.txe\" Send it to us directly")
            << QStringLiteral("OLMA 2005 Reg ") + QString(237, u'L')
            << QStringLiteral("Saving ") + last + QStringLiteral(" Jan OLMA 2005 Registration File");
    }
    void noticeAndDialog()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        ShownForm form;
        fillRequired(*form, last, first);
        MessageRecorder messages;
        FileDialogAnswers dialog(std::nullopt);
        form->SBSave->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, Kind::Information);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Information"));
        QCOMPARE(messages.shown[0].buttons, Buttons::Ok);
        QTEST(messages.shown[0].text, "notice");
        QCOMPARE(dialog.shown.size(), 1);
        QCOMPARE(dialog.shown[0].mode, TFileDialog::Mode::Save);
        QTEST(dialog.shown[0].fileName, "proposed");
        QTEST(dialog.shown[0].title, "title");
        QCOMPARE(dialog.shown[0].nameFilter, QStringLiteral("OLMA Registration (*.txe)"));
        QCOMPARE(dialog.shown[0].defaultSuffix, QStringLiteral("txe"));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("written");
        // The close box counts as No and leaves the old file in place. With no file at the target
        // there is no question, so the No answer is never used and the save writes.
        QTest::newRow("Yes") << true << Answer::Yes << true;
        QTest::newRow("No") << true << Answer::No << false;
        QTest::newRow("close box") << true << Answer::Cancel << false;
        QTest::newRow("no file, no question") << false << Answer::No << true;
    }
    void overwriteQuestion()
    {
        QFETCH(bool, exists);
        QFETCH(bool, written);
        const QString target = path(QStringLiteral("reg.txe"));
        if (exists)
            QVERIFY(writeBytes(target, OldBytes));
        ShownForm form;
        fillRequired(*form);
        QFETCH(Answer, answer);
        MessageRecorder messages(answer);
        FileDialogAnswers dialog(target);
        // Descriptors are counted just before the click, after the test's own setup has opened and
        // closed its files.
        const int filesBefore = openFiles();
        form->SBSave->click();
        QCOMPARE(fileBytes(target), written ? registrationBytes(*form) : OldBytes);
        const QStringList expected =
            exists ? QStringList{messages.shown[0].text, QStringLiteral("File exists overwrite?")}
                   : QStringList{messages.shown[0].text};
        QCOMPARE(messages.texts(), expected);
        if (exists)
            QCOMPARE(messages.shown[1].buttons, Buttons::YesNo);
        // Whatever the answer, the folder holds reg.txe alone, so no temporary file is left even
        // when the save is declined.
        QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("reg.txe")});
        QCOMPARE(openFiles(), filesBefore);
    }

    void replacedFileKeepsItsMode()
    {
        const QString target = path(QStringLiteral("reg.txe"));
        QVERIFY(writeBytes(target, OldBytes));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        ShownForm form;
        fillRequired(*form);
        MessageRecorder messages(Answer::Yes);
        FileDialogAnswers dialog(target);
        form->SBSave->click();
        QCOMPARE(fileBytes(target), registrationBytes(*form));
        // QFile::permissions also sets ReadUser and WriteUser here because the test's user owns
        // the file. The expected value is 0640 as seen both by the owner and by the current user.
        QCOMPARE(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::ReadUser | QFile::WriteUser);
    }

    // Every failure is the platform's I/O error in the error box; the old file stays as it
    // was, nothing half-written is left and no file stays open.
    void failedSave_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<SaveFault>("fault");
        // Each row is a message and a SaveFault built with designated initializers. Fields left
        // out keep their defaults, such as Needs::Nothing and no status fault.
        const auto row = [](const char* place, const char* message, const SaveFault& fault) {
            QTest::newRow(place) << QString::fromLatin1(message) << fault;
        };
        row("missing folder", "Invalid filename.",
            {.setup = [](SavePlace& p) { p.target = p.in(QStringLiteral("missing/reg.txe")); }});
        // A name of 300 characters plus ".txe" is longer than the 255 bytes a file name may hold.
        row("name too long", "I/O error 123.",
            {.setup = [](SavePlace& p) { p.target = p.in(QString(300, u'n') + QStringLiteral(".txe")); }});
        row("NUL in the name", "I/O error 123.", {.setup = [](SavePlace& p) {
                p.target = p.in(QStringLiteral("reg") + QChar(u'\0') + QStringLiteral("x.txe"));
            }});
        row("a folder chosen", "File access denied.",
            {.setup = [](SavePlace& p) { QVERIFY(QDir().mkdir(p.target)); }});
        row("FIFO", "File access denied.",
            {.setup = [](SavePlace& p) { QCOMPARE(::mkfifo(name(p.target).constData(), 0666), 0); }});
        row("device node", "File access denied.",
            {.setup =
                 [](SavePlace& p) {
                     QVERIFY(makeNullDevice(p.in(QStringLiteral("node"))));
                     p.target = p.in(QStringLiteral("node"));
                 },
             .needs = Needs::Root});
        row("link to a device", "File access denied.",
            {.setup =
                 [](SavePlace& p) {
                     QVERIFY(makeNullDevice(p.in(QStringLiteral("node"))));
                     QCOMPARE(::symlink("node", name(p.target).constData()), 0);
                 },
             .needs = Needs::Root});
        // The link points into "elsewhere". That folder is made after the link, so it exists but
        // the file does not, and staysEmpty checks that the save did not create that file through
        // the link.
        row("dangling link", "File access denied.", {.setup = [](SavePlace& p) {
                QCOMPARE(::symlink("elsewhere/created.txe", name(p.target).constData()), 0);
                QVERIFY(QDir().mkdir(p.in(QStringLiteral("elsewhere"))));
                p.staysEmpty = p.in(QStringLiteral("elsewhere"));
            }});
        // reg.txe is a link to itself, so following it loops.
        row("link loop", "Invalid filename.",
            {.setup = [](SavePlace& p) { QCOMPARE(::symlink("reg.txe", name(p.target).constData()), 0); }});
        row("larger than a registration file", "File too large.", {.setup = [](SavePlace& p) {
                QVERIFY(oldFile(p.target));
                // An institution of MaxRegistrationBytes characters on its own makes the
                // registration larger than the limit, with an old file there to keep.
                p.form.EInstitution->setText(QString(MaxRegistrationBytes, u'i'));
            }});
        // The status of the file opened fails, or it is another file: its name was taken meanwhile.
        const auto old = [](SavePlace& p) { QVERIFY(oldFile(p.target)); };
        row("status refused once open", "I/O error 1117.",
            {.setup = old, .onceOpen = faultycalls::Status::Fails});
        row("another file once open", "File access denied.",
            {.setup = old, .onceOpen = faultycalls::Status::AnotherFile});
        row("read-only mount", "File access denied.",
            {.setup = [](SavePlace& p) { QVERIFY(oldFileOnScratchMount(p) && p.mount.remountReadOnly()); },
             .needs = Needs::Mount});
        row("full disk", "I/O error 112.",
            {.setup = [](SavePlace& p) { QVERIFY(oldFileOnScratchMount(p) && fillScratchMount(p)); },
             .needs = Needs::Mount});
        // Besides the full mount, the old file belongs to user 65534 and the folder has mode 0555.
        // The unprivileged saver therefore owns the file but cannot create anything in the folder,
        // and the disk is still reported full.
        row("full disk, folder closed to new files", "I/O error 112.",
            {.setup =
                 [](SavePlace& p) {
                     QVERIFY(oldFileOnScratchMount(p) && fillScratchMount(p));
                     QCOMPARE(::chown(name(p.target).constData(), 65534, 65534), 0);
                     QCOMPARE(::chmod(name(p.folder).constData(), 0555), 0);
                 },
             .needs = Needs::Mount,
             .asNobody = true});
    }
    void failedSave()
    {
        QFETCH(SaveFault, fault);
        // The mount is made before the skip checks so that SKIP_UNLESS_MOUNTED can inspect it.
        ScratchMount mount(64 * 1024);
        if (fault.needs == Needs::Root)
            SKIP_WITHOUT_ROOTS_RIGHTS("making a device node");
        if (fault.needs == Needs::Mount) {
            SKIP_WITHOUT_ROOTS_RIGHTS("mounting a small tmpfs");
            SKIP_UNLESS_MOUNTED(mount);
        }
        ShownForm form;
        fillRequired(*form);
        SavePlace place{m_dir->path(), path(QStringLiteral("reg.txe")), *form, mount};
        fault.setup(place);
        // Setup lambdas fail through QVERIFY or QCOMPARE, which return only from the lambda. This
        // check ends the test before it saves into a place that was not fully prepared.
        if (QTest::currentTestFailed())
            return;
        // These references are taken after the setup, which may have moved the folder and the
        // target onto the scratch mount.
        const QString& folder = place.folder;
        const QString& target = place.target;
        // The state compared against is taken after the setup, so it includes the old file, links
        // and nodes the row made.
        const QStringList before = folderState(folder);
        MessageRecorder messages(Answer::Yes);
        FileDialogAnswers dialog(target);
        const int filesBefore = openFiles();
        {
            // A FIFO would hold a blocking open for good.
            Deadline deadline(10);
            // Inside the braces, the user change and the broken status call cover only the click.
            // The closing brace ends the user change before the checks, and clear removes a fault
            // the save did not consume.
            std::optional<AsUnprivilegedUser> user;
            if (fault.asNobody)
                user.emplace();
            if (fault.onceOpen)
                faultycalls::breakNextStatus(*fault.onceOpen);
            form->SBSave->click();
            faultycalls::clear();
        }
        QVERIFY(!messages.shown.isEmpty());
        // The last message is the error; the notice and the overwrite question may come before it.
        QCOMPARE(messages.shown.last().kind, Kind::Error);
        QCOMPARE(messages.shown.last().caption, windowframe::applicationTitle());
        QTEST(messages.shown.last().text, "message");
        // An unchanged folder state means the old file is whole and no temporary file was left.
        // Equal descriptor counts mean no file stays open.
        QCOMPARE(folderState(folder), before);
        QCOMPARE(openFiles(), filesBefore);
        if (!place.staysEmpty.isEmpty())
            QCOMPARE(entries(place.staysEmpty), QStringList());
    }

    // A file created and then refused (its status cannot be had) is removed, its descriptor
    // closed.
    void refusedNewFileLeavesNothing()
    {
        const int filesBefore = openFiles();
        faultycalls::breakNextStatus(faultycalls::Status::Fails);
        // Constructing a FileHandle for a new name creates the file. With its status refused, the
        // constructor throws IoError, and afterwards the folder must be empty and the descriptor
        // count back where it was.
        QVERIFY_THROWS_EXCEPTION(IoError, FileHandle(path(QStringLiteral("reg.txe"))));
        faultycalls::clear();
        QCOMPARE(entries(m_dir->path()), QStringList());
        QCOMPARE(openFiles(), filesBefore);
    }

    // A save killed at any write: the name holds the old file whole, or nothing for a new
    // one; what is left beside it is a temporary file, never the registration's name.
    void killedWhileWriting_data()
    {
        QTest::addColumn<FileSetup>("setup");
        QTest::addColumn<int>("write");
        QTest::addColumn<QByteArray>("left");
        const FileSetup replaced = [](FilePlace& p) { QVERIFY(oldFile(p.target)); };
        // For a new file, nothing may be at the name after the kill; a replaced file still holds
        // its old bytes.
        QTest::newRow("new file") << FileSetup([](FilePlace&) {}) << 1 << QByteArray();
        QTest::newRow("file replaced") << replaced << 1 << OldBytes;
        // A hard-linked file is written in place. Killed at its first write, it still holds the
        // old bytes.
        QTest::newRow("written in place, at its first write") << FileSetup(hardLinked) << 1 << OldBytes;
        // The new bytes past the old end come first; the old ones are overwritten last.
        QTest::newRow("written in place, at its second write")
            << FileSetup(hardLinked) << 2 << QByteArray("tail");
    }
    void killedWhileWriting()
    {
        QFETCH(FileSetup, setup);
        QFETCH(int, write);
        QFETCH(QByteArray, left);
        FilePlace place = filePlace();
        setup(place);
        if (QTest::currentTestFailed())
            return;
        const QString& target = place.target;
        ShownForm form;
        fillRequired(*form);
        const QByteArray content = registrationBytes(*form);
        // "tail" stands for the expected bytes of the second-write row: the old 31 bytes, then the
        // new content from offset 31 on, since the part past the old end was written before the
        // kill.
        if (left == "tail")
            left = OldBytes + content.mid(OldBytes.size());
        // The save runs in a child process so it can be killed in mid-write without taking the
        // test process with it.
        const pid_t child = ::fork();
        if (child == 0) {
            // killAtWrite makes the child die by SIGKILL at the given write. _exit, which skips
            // exit handlers, is reached only if the child was not killed, and the parent then
            // fails on the signal check.
            faultycalls::killAtWrite(write);
            try {
                writeFileWhole(target, content);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(QFileInfo::exists(target), !left.isEmpty());
        if (!left.isEmpty())
            QCOMPARE(fileBytes(target), left);
        // Apart from reg.txe and other.txe, only names that start with "reg.txe." may be left
        // after the kill.
        for (const QString& entry : entries(m_dir->path())) {
            if (entry != u"reg.txe" && entry != u"other.txe")
                QVERIFY2(entry.startsWith(u"reg.txe."), qPrintable(entry));
        }
    }

    // A file that takes the name while the new one is written is kept, and the save refused.
    void fileAppearingMeanwhileIsKept()
    {
        const QString target = path(QStringLiteral("reg.txe"));
        ShownForm form;
        fillRequired(*form);
        MessageRecorder messages(Answer::Yes);
        FileDialogAnswers dialog(target);
        const int filesBefore = openFiles();
        // Just before the first write, another file appears at the target. The save must then
        // refuse with "File access denied.", leave those bytes in place and leave no file of its
        // own behind.
        faultycalls::beforeWrite(1, [&] { QVERIFY(writeBytes(target, OldBytes)); });
        form->SBSave->click();
        faultycalls::clear();
        QCOMPARE(messages.shown.last().text, QStringLiteral("File access denied."));
        QCOMPARE(fileBytes(target), OldBytes);
        QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("reg.txe")});
        QCOMPARE(openFiles(), filesBefore);
    }

    // Where a new file renamed over the old one would be another file, the one there is
    // written in place and stays what it was. A file replaced keeps its owner, group, mode,
    // ACL and extended attributes, also when the folder would give a new file others.
    void savedFileStaysWhatItWas_data()
    {
        QTest::addColumn<KeptFile>("file");
        const auto row = [](const char* place, const KeptFile& file) { QTest::newRow(place) << file; };
        // Rows with secondName also expect `other` to show the saved bytes, which for a hard link
        // means the shared file was written in place.
        row("hard link", {.setup = hardLinked, .secondName = true});
        row("other owner", {.setup =
                                [](FilePlace& p) {
                                    QVERIFY(oldFile(p.target));
                                    QVERIFY(givenToNobody(p.target));
                                    QCOMPARE(::chmod(name(p.target).constData(), 0664), 0);
                                },
                            .needsRoot = true});
        // `other` is bind-mounted onto an empty target. After the save and the unmount the target
        // is the empty file again, so only `other` is compared.
        row("bind mount", {.setup =
                               [](FilePlace& p) {
                                   QVERIFY(oldFile(p.other));
                                   QVERIFY(writeBytes(p.target, QByteArray()));
                                   QCOMPARE(::mount(name(p.other).constData(), name(p.target).constData(),
                                                    nullptr, MS_BIND, nullptr),
                                            0);
                               },
                           .needsRoot = true,
                           .secondName = true,
                           .mountedOn = true});
        // Only the name with the temporary suffix beside it is too long.
        row("long name", {.setup = [](FilePlace& p) {
                QVERIFY(oldFile(p.target));
                const QString longName = p.in(QString(250, u'l'));
                QVERIFY(QFile::rename(p.target, longName));
                p.target = longName;
            }});
        // A new 250-character name gets no overwrite question and has no old status to compare.
        row("new long name",
            {.setup = [](FilePlace& p) { p.target = p.in(QString(250, u'l')); }, .isNew = true});
        // The link must survive the save with its target unchanged, while the linked file receives
        // the new bytes.
        row("link to a file", {.setup =
                                   [](FilePlace& p) {
                                       QVERIFY(oldFile(p.other));
                                       QCOMPARE(::symlink("other.txe", name(p.target).constData()), 0);
                                   },
                               .secondName = true});
        row("ACL", {.setup = [](FilePlace& p) { QVERIFY(oldFile(p.target) && withAcl(p.target)); }});
        row("extended attribute",
            {.setup = [](FilePlace& p) { QVERIFY(oldFile(p.target) && withAttribute(p.target)); }});
        // A default ACL for user 1234 on the folder would be given to a new file made there; the
        // replaced file must keep the status it had.
        row("folder's default ACL", {.setup = [](FilePlace& p) {
                QVERIFY(oldFile(p.target));
                QVERIFY(runTool(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"),
                                                            QStringLiteral("u:1234:rw-"), p.folder}));
            }});
        row("unprivileged user's own file",
            {.setup =
                 [](FilePlace& p) {
                     QVERIFY(nobodysFolder(p, 65534, 0755));
                     QVERIFY(oldFile(p.target) && withAttribute(p.target) && withAcl(p.target));
                     QVERIFY(givenToNobody(p.target));
                 },
             .needsRoot = true,
             .asNobody = true});
        // Group 100 and mode 02775 make the folder setgid, so a new file in it would take group
        // 100. The saved file must keep its own group instead.
        row("setgid folder", {.setup =
                                  [](FilePlace& p) {
                                      QVERIFY(nobodysFolder(p, 100, 02775));
                                      QVERIFY(oldFile(p.target) && withAttribute(p.target));
                                      QVERIFY(givenToNobody(p.target));
                                  },
                              .needsRoot = true,
                              .asNobody = true});
    }
    void savedFileStaysWhatItWas()
    {
        QFETCH(KeptFile, file);
        if (file.needsRoot)
            SKIP_WITHOUT_ROOTS_RIGHTS("giving a file or folder to another user");
        FilePlace place = filePlace();
        file.setup(place);
        if (QTest::currentTestFailed())
            return;
        const QString& folder = place.folder;
        const QString& target = place.target;
        const QString& other = place.other;
        // keptStatus covers what must survive a replace. It is compared only when a file existed
        // before the save.
        const QStringList keptBefore = keptStatus(target);
        const QString linkBefore = QFile::symLinkTarget(target);
        ShownForm form;
        fillRequired(*form);
        MessageRecorder messages(Answer::Yes);
        FileDialogAnswers dialog(target);
        {
            std::optional<AsUnprivilegedUser> user;
            if (file.asNobody)
                user.emplace();
            form->SBSave->click();
        }
        // MNT_DETACH unmounts lazily, so the bind mount is gone from the name even if something
        // still uses it.
        if (file.mountedOn)
            ::umount2(name(target).constData(), MNT_DETACH);
        // The messages after the notice are the overwrite question when the file existed, and
        // nothing when it is new.
        QCOMPARE(messages.texts().mid(1),
                 file.isNew ? QStringList() : QStringList{QStringLiteral("File exists overwrite?")});
        QCOMPARE(messages.shown.last().kind, Kind::Information);
        const QByteArray saved = registrationBytes(*form);
        if (file.secondName)
            QCOMPARE(fileBytes(other), saved);
        if (!file.mountedOn)
            QCOMPARE(fileBytes(target), saved);
        if (!file.isNew)
            QCOMPARE(keptStatus(target), keptBefore);
        QCOMPARE(QFile::symLinkTarget(target), linkBefore);
        // The test folder holds reg.txe, plus other.txe for rows with two names. For the
        // unprivileged rows its one entry is shared, whose own listing must be reg.txe alone.
        QCOMPARE(entries(m_dir->path()).size(), file.secondName ? 2 : 1);
        if (file.asNobody)
            QCOMPARE(entries(folder), QStringList{QStringLiteral("reg.txe")});
    }

    // The registration is written to memory first; a write refused after any number of bytes
    // is reported as a full disk, before anything reaches the file.
    void writeRefusedPartWay_data()
    {
        QTest::addColumn<qint64>("budget");
        // The budgets around 128 and the one a byte short of the whole registration check that the
        // refusal is reported as a full disk however many bytes got through.
        for (const qint64 n : {0, 1, 127, 128, 129})
            QTest::newRow(qPrintable(QString::number(n))) << n;
        // The test replaces -1 with the registration's size minus one.
        QTest::newRow("all but the last byte") << qint64(-1);
    }
    void writeRefusedPartWay()
    {
        QFETCH(qint64, budget);
        ShownForm form;
        fillRequired(*form);
        if (budget < 0)
            budget = registrationBytes(*form).size() - 1;
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        try {
            FailingDevice failing(memory, budget);
            // writeRegistration throws IoError on the refused write; reaching QFAIL means it
            // returned normally.
            writeRegistration(*form, failing);
            QFAIL("the refused write was not reported");
        } catch (const IoError& e) {
            QCOMPARE(e.code(), iocode::DiskFull);
        }
        // The buffer holds exactly the bytes passed before the refusal, which are the first
        // `budget` bytes of the registration.
        QCOMPARE(memory.data(), registrationBytes(*form).left(budget));
    }

    // Without root's privileges the file's and the folder's modes count.
    void withoutRootsPrivileges_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        // A 0444 file is refused with "File access denied." and keeps its old bytes. A write-only
        // file and a folder that takes no new file are still written, so the save needs neither to
        // read the old file nor to create another in the folder.
        QTest::newRow("read-only file") << 0777 << 0444 << "File access denied." << false;
        QTest::newRow("file that cannot be read") << 0777 << 0222 << QString() << true;
        QTest::newRow("folder that takes no new file") << 0555 << 0666 << QString() << true;
    }
    void withoutRootsPrivileges()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(QString, message);
        QFETCH(bool, written);
        const QString folder = path(QStringLiteral("shared"));
        const QString target = folder + QStringLiteral("/reg.txe");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeBytes(target, OldBytes));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(fileMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        // The test folder gets mode 0755 so the unprivileged user can reach `shared`.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        ShownForm form;
        fillRequired(*form);
        MessageRecorder messages(Answer::Yes);
        FileDialogAnswers dialog(target);
        {
            std::optional<AsUnprivilegedUser> user;
            // A run as root switches to the unprivileged user so the modes apply; a run without
            // root's privileges is already subject to them.
            if (runningAsRoot())
                user.emplace();
            form->SBSave->click();
        }
        // The second message is the overwrite question; a third comes only when the row expects an
        // error.
        QCOMPARE(messages.texts().mid(1, 1), QStringList{QStringLiteral("File exists overwrite?")});
        QCOMPARE(messages.shown.size(), message.isEmpty() ? 2 : 3);
        if (!message.isEmpty())
            QCOMPARE(messages.shown.last().text, message);
        // No temporary file is left in the folder.
        QCOMPARE(entries(folder), QStringList{QStringLiteral("reg.txe")});
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mode set before the save must be unchanged.
        QCOMPARE(int(st.st_mode & 07777), fileMode);
        // A test run without root's privileges reads a write-only file only once allowed to.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(fileMode | 0400)), 0);
        QCOMPARE(fileBytes(target), written ? registrationBytes(*form) : OldBytes);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
};

QTEST_MAIN(TestSaveCommand)
#include "tst_savecommand.moc"
