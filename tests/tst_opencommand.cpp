// "Open ...": the dialog, what a failed Open leaves, and the path the dialog offers next.
#include "fileio/sizelimit.h"
#include "platform/errorbox.h"
#include "regfile/opencommand.h"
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
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

void fillSome(TFrOLMA& f)
{
    f.ELastName->setText(QStringLiteral("Shown"));
    f.CBPoster->setChecked(true);
    f.EAFirstName->setText(QStringLiteral("Adam"));
    f.RTTitle->setText(QStringLiteral("kept\r\n"));
}

int openFiles()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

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
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(dialog.shown.size(), 1);
        QCOMPARE(dialog.shown[0].mode, TFileDialog::Mode::Open);
        QCOMPARE(dialog.shown[0].title, QString());
        QCOMPARE(dialog.shown[0].fileName, QString());
        QCOMPARE(dialog.shown[0].nameFilter, QStringLiteral("OLMA Registration (*.txe)"));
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
        FileDialogAnswers dialog(std::nullopt);
        form->SBOpen->click();
        QCOMPARE(dialog.shown.size(), 1);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(formSnapshot(*form), before);
    }

    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing file"
                                      << "File not found.";
        QTest::newRow("missing folder") << "missing folder"
                                        << "Invalid filename.";
        QTest::newRow("a folder") << "a folder"
                                  << "File access denied.";
        QTest::newRow("NUL in the name") << "NUL in the name"
                                         << "I/O error 123.";
        QTest::newRow("file that cannot be read") << "file that cannot be read"
                                                  << "File access denied.";
        QTest::newRow("FIFO") << "FIFO"
                              << "File access denied.";
        QTest::newRow("device node") << "device node"
                                     << "File access denied.";
        QTest::newRow("link to an endless device") << "link to an endless device"
                                                   << "File access denied.";
        QTest::newRow("link to a folder") << "link to a folder"
                                          << "File access denied.";
        QTest::newRow("link loop") << "link loop"
                                   << "Invalid filename.";
        QTest::newRow("one byte over 1 MiB") << "one byte over 1 MiB"
                                             << "File too large.";
        QTest::newRow("sparse 1 GiB") << "sparse 1 GiB"
                                      << "File too large.";
        // The status of the file opened fails, or it is another file: its name was taken meanwhile.
        QTest::newRow("status refused once open") << "status refused once open"
                                                  << "I/O error 1117.";
        QTest::newRow("another file once open") << "another file once open"
                                                << "File access denied.";
    }
    void failedOpenChangesNothing()
    {
        QFETCH(QString, place);
        QString path = m_dir.filePath(QStringLiteral("missing.txe"));
        if (place == u"missing folder")
            path = m_dir.filePath(QStringLiteral("missing/reg.txe"));
        else if (place == u"a folder")
            path = m_dir.path();
        else if (place == u"NUL in the name")
            path = fixturePath(QStringLiteral("full.txe")) + QChar(u'\0') + QStringLiteral("x");
        else if (place == u"file that cannot be read") {
            path = m_dir.filePath(QStringLiteral("secret.txe"));
            QVERIFY(writeBytes(path, fixture(QStringLiteral("full.txe"))));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
            QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        } else if (place == u"FIFO") {
            path = m_dir.filePath(QStringLiteral("pipe.txe"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        } else if (place == u"device node") {
            if (!mayUseRootsRights())
                QSKIP("making a device node needs root's rights, which the package build does not use");
            path = m_dir.filePath(QStringLiteral("zero.txe"));
            QCOMPARE(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
        } else if (place.startsWith(u"link")) {
            const QByteArray target = place == u"link loop"          ? "loop.txe"
                                      : place == u"link to a folder" ? "."
                                                                     : "/dev/zero";
            path = m_dir.filePath(QStringLiteral("loop.txe"));
            QFile::remove(path);
            QCOMPARE(::symlink(target.constData(), QFile::encodeName(path).constData()), 0);
        } else if (place == u"one byte over 1 MiB") {
            path = m_dir.filePath(QStringLiteral("large.txe"));
            QVERIFY(writeBytes(
                path, fixture(QStringLiteral("full.txe")).leftJustified(MaxRegistrationBytes + 1, 'x')));
        } else if (place.endsWith(u"once open")) {
            path = fixturePath(QStringLiteral("full.txe"));
        } else if (place == u"sparse 1 GiB") {
            path = m_dir.filePath(QStringLiteral("sparse.txe"));
            QVERIFY(writeBytes(path, fixture(QStringLiteral("full.txe"))));
            QVERIFY(QFile::resize(path, qint64(1) << 30));
        }
        ShownForm form;
        fillSome(*form);
        const QStringList before = formSnapshot(*form);
        MessageRecorder messages;
        FileDialogAnswers dialog(path);
        const int filesBefore = openFiles();
        {
            // A FIFO or a device would hold a blocking open or read for good.
            Deadline deadline(10);
            std::optional<AsUnprivilegedUser> user;
            if (runningAsRoot() && place == u"file that cannot be read")
                user.emplace();
            if (place.endsWith(u"once open"))
                faultycalls::breakNextStatus(place.startsWith(u"status") ? faultycalls::Status::Fails
                                                                         : faultycalls::Status::AnotherFile);
            form->SBOpen->click();
            faultycalls::clear();
        }
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, messagebox::Kind::Error);
        QCOMPARE(messages.shown[0].caption, errorbox::applicationTitle());
        QTEST(messages.shown[0].text, "message");
        QCOMPARE(formSnapshot(*form), before);
        QCOMPARE(openFiles(), filesBefore);
    }

    // The largest file taken is 1 MiB: the whole of it is read.
    void readsAFileOfTheLargestSize()
    {
        const QString path = m_dir.filePath(QStringLiteral("largest.txe"));
        const QByteArray full = fixture(QStringLiteral("full.txe"));
        QByteArray bytes = full;
        bytes.insert(bytes.indexOf("\r\n---\r\n"), QByteArray(MaxRegistrationBytes - full.size(), 'n'));
        QVERIFY(writeBytes(path, bytes));
        ShownForm form;
        MessageRecorder messages;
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
        form->SBOpen->click();
        dialog.answer = m_dir.filePath(QStringLiteral("missing.txe"));
        form->SBOpen->click();
        dialog.answer = std::nullopt;
        form->SBOpen->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("File not found.")});
        QCOMPARE(dialog.shown.size(), 3);
        QCOMPARE(dialog.shown[1].fileName, good);
        QCOMPARE(dialog.shown[2].fileName, good);
    }
};

QTEST_MAIN(TestOpenCommand)
#include "tst_opencommand.moc"
