// "Open ...": the dialog, what a failed Open leaves, and the path the dialog offers next.
#include "platform/dialogs/errorbox.h"
#include "platform/windowing/applicationtitle.h"
#include "regfile/opencommand.h"
#include "regfile/sizelimit.h"
#include "support/dialoganswers.h"
#include "support/faultycalls.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/packagebuild.h"
#include "support/scratchfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Sets fields of several kinds (line edits, a check box and the memo), so a snapshot shows whether
// an Open changed any of them.
void fillSome(TFrOLMA& f)
{
    f.ELastName->setText(QStringLiteral("Shown"));
    f.CBPoster->setChecked(true);
    f.EAFirstName->setText(QStringLiteral("Adam"));
    f.RTTitle->setText(QStringLiteral("kept\r\n"));
}

int openFiles()
{
    // Lists /proc/self/fd, which exists on Linux, to count the process's open descriptors. The
    // count is compared before and after an Open to show that none is left open.
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// What a row's setup works on: the test's folder, and the path the dialog answers.
struct OpenPlace
{
    QString folder;
    QString path;
    // `folder` comes from QTemporaryDir::path(), which has no trailing slash, so exactly one slash
    // is added.
    QString in(const QString& name) const { return folder + u'/' + name; }
};

// How an Open is made to fail: the file the row makes, and what the test arranges around it.
struct OpenFault
{
    // The default setup changes nothing, so the path stays the missing file the test starts with.
    std::function<void(OpenPlace&)> setup = [](OpenPlace&) {};
    bool needsRoot = false;
    bool asNobody = false; // opened as "nobody" where the test runs as root, so that modes count
    // When set, the next status call is broken in this way while the Open runs.
    std::optional<faultycalls::Status> onceOpen = std::nullopt;
};

// The path the dialog answers is a symbolic link to `target`.
std::function<void(OpenPlace&)> linkTo(const char* target)
{
    // symlink stores the target as given, so a relative target is resolved from the link's own
    // folder: "." points at that folder, and "loop.txe" points at the link itself.
    return [target](OpenPlace& p) {
        p.path = p.in(QStringLiteral("loop.txe"));
        // Removes a link left by an earlier row, because symlink fails when the name already
        // exists.
        QFile::remove(p.path);
        QCOMPARE(::symlink(target, QFile::encodeName(p.path).constData()), 0);
    };
}

} // namespace

// Registers OpenFault with Qt's meta-type system so it can be a test data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(OpenFault)

class TestOpenCommand : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }

    void readsTheChosenFileWithoutAWord()
    {
        ShownForm form;
        fillSome(*form);
        MessageRecorder messages;
        FileDialogAnswers dialog(fixturePath(QStringLiteral("full.txe")));
        form->SBOpen->click();
        // A successful Open shows no message box.
        QVERIFY(messages.shown.isEmpty());
        // The dialog opens once, in Open mode, with no title and no file offered, filtered to
        // *.txe.
        QCOMPARE(dialog.shown.size(), 1);
        QCOMPARE(dialog.shown[0].mode, TFileDialog::Mode::Open);
        QCOMPARE(dialog.shown[0].title, QString());
        QCOMPARE(dialog.shown[0].fileName, QString());
        QCOMPARE(dialog.shown[0].nameFilter, QStringLiteral("OLMA Registration (*.txe)"));
        // A fresh form read from the same bytes is the expected result, so every field fillSome
        // set must have been overwritten.
        ShownForm fresh;
        readBytes(*fresh, fixture(QStringLiteral("full.txe")));
        QCOMPARE(formSnapshot(*form), formSnapshot(*fresh));
    }

    void cancelChangesNothing()
    {
        ShownForm form;
        fillSome(*form);
        const QStringList before = formSnapshot(*form);
        MessageRecorder messages;
        // nullopt answers the dialog as cancelled.
        FileDialogAnswers dialog(std::nullopt);
        form->SBOpen->click();
        QCOMPARE(dialog.shown.size(), 1);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(formSnapshot(*form), before);
    }

    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<OpenFault>("fault");
        // Each row gives the place, the text the error box must show, and the fault that makes the
        // Open fail.
        const auto row = [](const char* place, const char* message, const OpenFault& fault) {
            QTest::newRow(place) << QString::fromLatin1(message) << fault;
        };
        row("missing file", "File not found.", {});
        row("missing folder", "Invalid filename.",
            {.setup = [](OpenPlace& p) { p.path = p.in(QStringLiteral("missing/reg.txe")); }});
        row("a folder", "File access denied.", {.setup = [](OpenPlace& p) { p.path = p.folder; }});
        row("NUL in the name", "I/O error 123.", {.setup = [](OpenPlace& p) {
                // A path with an embedded NUL, whose part before the NUL names a file that exists.
                p.path = fixturePath(QStringLiteral("full.txe")) + QChar(u'\0') + QStringLiteral("x");
            }});
        row("file that cannot be read", "File access denied.",
            {.setup =
                 [](OpenPlace& p) {
                     p.path = p.in(QStringLiteral("secret.txe"));
                     QVERIFY(writeBytes(p.path, fixture(QStringLiteral("full.txe"))));
                     // The file gets mode 0 and the folder 0755. Root is not held to modes, hence
                     // the run as "nobody".
                     QCOMPARE(::chmod(QFile::encodeName(p.path).constData(), 0), 0);
                     QCOMPARE(::chmod(QFile::encodeName(p.folder).constData(), 0755), 0);
                 },
             .asNobody = true});
        row("FIFO", "File access denied.", {.setup = [](OpenPlace& p) {
                p.path = p.in(QStringLiteral("pipe.txe"));
                QCOMPARE(::mkfifo(QFile::encodeName(p.path).constData(), 0666), 0);
            }});
        row("device node", "File access denied.",
            {.setup =
                 [](OpenPlace& p) {
                     p.path = p.in(QStringLiteral("zero.txe"));
                     QCOMPARE(::mknod(QFile::encodeName(p.path).constData(), S_IFCHR | 0666, makedev(1, 5)),
                              0);
                 },
             .needsRoot = true});
        row("link to an endless device", "File access denied.", {.setup = linkTo("/dev/zero")});
        row("link to a folder", "File access denied.", {.setup = linkTo(".")});
        row("link loop", "Invalid filename.", {.setup = linkTo("loop.txe")});
        // leftJustified pads the fixture with 'x' to MaxRegistrationBytes + 1 bytes.
        row("one byte over 1 MiB", "File too large.", {.setup = [](OpenPlace& p) {
                p.path = p.in(QStringLiteral("large.txe"));
                QVERIFY(writeBytes(
                    p.path,
                    fixture(QStringLiteral("full.txe")).leftJustified(MaxRegistrationBytes + 1, 'x')));
            }});
        row("sparse 1 GiB", "File too large.", {.setup = [](OpenPlace& p) {
                p.path = p.in(QStringLiteral("sparse.txe"));
                QVERIFY(writeBytes(p.path, fixture(QStringLiteral("full.txe"))));
                // Resizing extends the file to 2^30 bytes (1,073,741,824) without writing them, so
                // the size alone must cause the refusal.
                QVERIFY(QFile::resize(p.path, qint64(1) << 30));
            }});
        // The status of the file opened fails, or it is another file: its name was taken meanwhile.
        const auto full = [](OpenPlace& p) { p.path = fixturePath(QStringLiteral("full.txe")); };
        row("status refused once open", "I/O error 1117.",
            {.setup = full, .onceOpen = faultycalls::Status::Fails});
        row("another file once open", "File access denied.",
            {.setup = full, .onceOpen = faultycalls::Status::AnotherFile});
    }
    void failedOpenChangesNothing()
    {
        QFETCH(OpenFault, fault);
        if (fault.needsRoot)
            SKIP_WITHOUT_ROOTS_RIGHTS("making a device node");
        OpenPlace place{m_dir.path(), m_dir.filePath(QStringLiteral("missing.txe"))};
        // The row's setup may replace the path and may create the file.
        fault.setup(place);
        // A failed QVERIFY or QCOMPARE inside the setup only returns from the lambda, so the test
        // checks for the failure here and stops.
        if (QTest::currentTestFailed())
            return;
        const QString& path = place.path;
        ShownForm form;
        fillSome(*form);
        const QStringList before = formSnapshot(*form);
        MessageRecorder messages;
        FileDialogAnswers dialog(path);
        // Counted after the form and the recorders exist, so only descriptors left behind by the
        // Open make a difference.
        const int filesBefore = openFiles();
        {
            // A FIFO or a device would hold a blocking open or read for good.
            Deadline deadline(10);
            std::optional<AsUnprivilegedUser> user;
            // Privileges are dropped only where the test runs as root, and only for rows whose
            // fault depends on file modes.
            if (runningAsRoot() && fault.asNobody)
                user.emplace();
            if (fault.onceOpen)
                faultycalls::breakNextStatus(*fault.onceOpen);
            form->SBOpen->click();
            // Cleared after the click, so a fault the Open did not consume cannot reach a later
            // row.
            faultycalls::clear();
        }
        // The inner block has ended, so the user and the fault are already restored. Exactly one
        // error box must appear, titled with the application's title.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, messagebox::Kind::Error);
        QCOMPARE(messages.shown[0].caption, windowframe::applicationTitle());
        // QTEST compares the text against the row's "message" column.
        QTEST(messages.shown[0].text, "message");
        QCOMPARE(formSnapshot(*form), before);
        // The same descriptor count as before means the failed Open closed what it opened.
        QCOMPARE(openFiles(), filesBefore);
    }

    // The largest file taken is 1 MiB: the whole of it is read.
    void readsAFileOfTheLargestSize()
    {
        const QString path = m_dir.filePath(QStringLiteral("largest.txe"));
        const QByteArray full = fixture(QStringLiteral("full.txe"));
        QByteArray bytes = full;
        // The padding goes in front of the first "\r\n---\r\n", making the file exactly
        // MaxRegistrationBytes long; the form then shows it at the end of the institution field.
        bytes.insert(bytes.indexOf("\r\n---\r\n"), QByteArray(MaxRegistrationBytes - full.size(), 'n'));
        QVERIFY(writeBytes(path, bytes));
        ShownForm form;
        MessageRecorder messages;
        // Calls openRegistrationFile directly, with no dialog.
        openRegistrationFile(path, *form);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(form->EInstitution->text(), QStringLiteral("Politechnika \u0141\u00f3d\u017a") +
                                                 QString(MaxRegistrationBytes - full.size(), u'n'));
    }

    // The dialog starts from the file of the last Open that succeeded.
    void dialogOffersTheLastFileOpened()
    {
        ShownForm form;
        MessageRecorder messages;
        const QString good = fixturePath(QStringLiteral("minimal.txe"));
        FileDialogAnswers dialog(good);
        // The first Open succeeds.
        form->SBOpen->click();
        dialog.answer = m_dir.filePath(QStringLiteral("missing.txe"));
        // The second Open fails on a missing file.
        form->SBOpen->click();
        dialog.answer = std::nullopt;
        // The third Open is cancelled.
        form->SBOpen->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("File not found.")});
        QCOMPARE(dialog.shown.size(), 3);
        // Both later dialogs offer the file of the first Open, so a failed Open does not replace
        // it.
        QCOMPARE(dialog.shown[1].fileName, good);
        QCOMPARE(dialog.shown[2].fileName, good);
    }
};

QTEST_MAIN(TestOpenCommand)
#include "tst_opencommand.moc"
