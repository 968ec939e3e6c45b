// olma-collect: the workbook and CSV read back by independent readers, the command's exit
// statuses and messages, and the reused form matching a freshly started window.
#include "collect/csvtable.h"
#include "collect/formreader.h"
#include "collect/progressbar.h"
#include "regfile/opencommand.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/scratchfs.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Collector = QStringLiteral(OLMA_COLLECT);
const QString CollectData = QStringLiteral(OLMA_TEST_DATA "/collect");

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Root reads every file whatever its mode; `unprivileged` runs the collector as a user who
// may not (Qt refuses to start with only the effective user changed).
Run collect(const QStringList& arguments, const QString& folder = QString(), bool unprivileged = false)
{
    QProcess p;
    if (unprivileged && runningAsRoot()) {
        p.setChildProcessModifier([] {
            constexpr uid_t Nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(127);
        });
    }
    p.setWorkingDirectory(folder.isEmpty() ? QDir::tempPath() : folder);
    p.start(Collector, arguments);
    if (!p.waitForFinished(60000))
        return {-1, QString(), p.errorString()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The fixture folder, its subfolders included, copied into `to`.
void copyFixtures(const QString& to)
{
    const QDir from(CollectData);
    QDirIterator it(CollectData, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + from.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(source, target));
    }
}

QStringList registrationFixtures()
{
    QStringList files;
    for (const QString& folder : {QStringLiteral(OLMA_TEST_DATA), CollectData}) {
        QDirIterator it(folder, {QStringLiteral("*.txe"), QStringLiteral("*.TXE")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

} // namespace

class TestCollect : public QObject
{
    Q_OBJECT
    QTemporaryDir m_out;

private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }

    // Every row and the summary as the expected table holds them, read back from the workbook
    // with openpyxl and from the CSV with Python's csv module.
    void workbookAndCsvHoldTheExpectedTable()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("received"));
        copyFixtures(in);
        const QString locked = in + QStringLiteral("/OLMA 2005 Reg Zamknięty Plik.txe");
        QVERIFY(QFile::copy(CollectData + QStringLiteral("/OLMA 2005 Reg Nowak Jan.txe"), locked));
        QVERIFY(QFile::setPermissions(locked, {}));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
        const Run run = collect({QStringLiteral("-o"), QStringLiteral("out.xlsx"), QStringLiteral("--csv"),
                                 QStringLiteral("out.csv"), QStringLiteral("received")},
                                dir.path(), true);
        QVERIFY2(run.status == 1, qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("Collected 13 files (11 with problems) into out.xlsx and out.csv.\n"));
        QVERIFY2(run.err.contains(QStringLiteral("OLMA 2005 Reg Zamknięty Plik.txe: File access denied.\n")),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(u'\r'), "no progress bar when standard error is no terminal");

        QProcess check;
        check.start(QStringLiteral(OLMA_PYTHON3),
                    {QStringLiteral(OLMA_READBACK), dir.filePath(QStringLiteral("out.xlsx")),
                     dir.filePath(QStringLiteral("out.csv")),
                     CollectData + QStringLiteral("/expected.json")});
        QVERIFY(check.waitForFinished(60000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput() + check.readAllStandardError());
    }

    // A file over the size bound and a FIFO named on the command line each get a row with
    // the error box's text; neither stops nor stalls the run.
    void refusedFilesGiveARowEach()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("OLMA 2005 Reg Big File.txe"));
        QVERIFY(writeBytes(big, QByteArray(1024 * 1024 + 1, 'x')));
        const QString fifo = dir.filePath(QStringLiteral("pipe.txe"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        const Run run = collect({QStringLiteral("--csv"), csv, big, fifo});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(big + QStringLiteral(": File too large.\n")), qPrintable(run.err));
        QVERIFY2(run.err.contains(fifo + QStringLiteral(": File access denied.\n")), qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("Collected 2 files (2 with problems) into ") + csv + QStringLiteral(".\n"));
    }

    // The old workbook stays as it was, and no part of the new one is left, when the disk fills.
    void failedWriteLeavesTheOldWorkbook()
    {
        if (!runningAsRoot())
            QSKIP("mounting a small file system needs root");
        ScratchMount disk(8 * 1024);
        QVERIFY(disk.mounted());
        const QString workbook = disk.path() + QStringLiteral("/out.xlsx");
        const QByteArray old("the workbook of yesterday");
        QVERIFY(writeBytes(workbook, old));
        const Run run = collect({QStringLiteral("-o"), workbook, CollectData});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QStringLiteral("olma-collect: cannot write ") + workbook +
                              QStringLiteral(": I/O error 112.\n"));
        QCOMPARE(fileBytes(workbook), old);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.xlsx")});
    }

    void exitStatusesAndMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString good = CollectData + QStringLiteral("/OLMA 2005 Reg Żółkiewska Łucja.txe");
        const QString bad = CollectData + QStringLiteral("/OLMA 2005 Reg Kowalski Piotr.txe");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("Usage: ") + Collector + QStringLiteral(" [options] PATH...")
                              << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("olma-collect 2005.1\n") << QString();
        QTest::newRow("bad option")
            << QStringList{QStringLiteral("--bogus"), good} << 2 << QString()
            << QStringLiteral("olma-collect: Unknown option 'bogus'.\nTry 'olma-collect --help'.\n");
        QTest::newRow("Qt's own option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), good} << 2 << QString()
            << QStringLiteral("olma-collect: Unknown options: p, l, a, t, f.");
        QTest::newRow("option without its file")
            << QStringList{good, QStringLiteral("--csv")} << 2 << QString()
            << QStringLiteral("olma-collect: Missing value after '--csv'.");
        QTest::newRow("no input") << QStringList{} << 2 << QString()
                                  << QStringLiteral(
                                         "olma-collect: no input: name one or more .txe files or folders.\n");
        QTest::newRow("no such path")
            << QStringList{good, QStringLiteral("/no/such/folder")} << 2 << QString()
            << QStringLiteral("olma-collect: no such file or folder: /no/such/folder\n");
        QTest::newRow("folder without registrations")
            << QStringList{QStringLiteral(OLMA_TEST_DATA "/../support")} << 2 << QString()
            << QStringLiteral("olma-collect: no registration files (*.txe) found.\n");
        const QString csv = m_out.filePath(QStringLiteral("out.csv"));
        QTest::newRow("every check passed")
            << QStringList{QStringLiteral("--csv"), csv, good} << 0
            << QStringLiteral("Collected 1 file (0 with problems) into ") + csv + QStringLiteral(".\n")
            << QString();
        QTest::newRow("a file named twice is read once")
            << QStringList{QStringLiteral("--csv"), csv, good,
                           CollectData + QStringLiteral("/../collect/") + QFileInfo(good).fileName()}
            << 0 << QStringLiteral("Collected 1 file (0 with problems) into ") + csv + QStringLiteral(".\n")
            << QString();
        QTest::newRow("a file with a problem")
            << QStringList{QStringLiteral("--csv"), csv, good, bad} << 1
            << QStringLiteral("Collected 2 files (1 with problems) into ") + csv + QStringLiteral(".\n")
            << QStringLiteral("OLMA 2005 Reg Kowalski Piotr.txe: You MUST write field first!\n");
        QTest::newRow("workbook not writable")
            << QStringList{QStringLiteral("-o"), QStringLiteral("/no/such/folder/out.xlsx"), good} << 2
            << QString()
            << QStringLiteral("olma-collect: cannot write /no/such/folder/out.xlsx: Invalid filename.\n");
        QTest::newRow("forms not writable")
            << QStringList{QStringLiteral("--forms"), QStringLiteral("/no/such/folder/forms.pdf"), good} << 2
            << QString()
            << QStringLiteral("olma-collect: cannot write /no/such/folder/forms.pdf: Invalid filename.\n");
        QTest::newRow("unknown paper")
            << QStringList{QStringLiteral("--forms"), QStringLiteral("forms.pdf"), QStringLiteral("--paper"),
                           QStringLiteral("A5"), good}
            << 2 << QString()
            << QStringLiteral(
                   "olma-collect: unknown paper: A5 (a4 or letter).\nTry 'olma-collect --help'.\n");
    }

    void exitStatusesAndMessages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = collect(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(out), qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.endsWith(err) || run.err.startsWith(err),
                 qPrintable(run.err));
    }

    // Each file read into the reused form gives the form a freshly started window shows after
    // opening that file, whatever the file before it left behind.
    void reusedFormMatchesAFreshWindow()
    {
        QStringList files = registrationFixtures();
        QVERIFY(files.size() > 20);
        FormReader reader;
        for (const QStringList& order : {files, QStringList(files.rbegin(), files.rend())}) {
            for (const QString& path : order) {
                reader.read(path, path);
                ShownForm fresh;
                try {
                    openRegistrationFile(path, *fresh);
                } catch (const std::exception&) {
                }
                QCOMPARE(formSnapshot(reader.form()), formSnapshot(*fresh));
            }
        }
        // And the form put back after any file is the form a freshly started window shows.
        ShownForm started;
        ShownForm used;
        for (const QString& path : files) {
            try {
                openRegistrationFile(path, *used);
            } catch (const std::exception&) {
            }
            used->restart();
            QCOMPARE(formSnapshot(*used), formSnapshot(*started));
        }
    }

    void csvKeepsEveryTextAText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
        QTest::newRow("plus") << QStringLiteral("+48 12") << QStringLiteral("'+48 12");
        QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        QTest::newRow("comma") << QStringLiteral("Kraków, Polska") << QStringLiteral("\"Kraków, Polska\"");
        QTest::newRow("quote") << QStringLiteral("\"Ala\"") << QStringLiteral("\"\"\"Ala\"\"\"");
        QTest::newRow("formula and quotes")
            << QStringLiteral("=HYPERLINK(\"x\")") << QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("lines") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
        QTest::newRow("inner equals sign") << QStringLiteral("a=b") << QStringLiteral("a=b");
    }

    void csvKeepsEveryTextAText()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(Cell::ofText(text)), field);
    }

    void csvWritesNegativeAmountsAsNumbers()
    {
        QCOMPARE(csvField(Cell::ofEuro(-150)), QStringLiteral("-150"));
    }

    void progressBarOnlyForLongRuns()
    {
        QByteArray shown;
        const auto sink = [&](const QByteArray& t) { shown += t; };
        ProgressBar quick(sink, 4, 60000, 0);
        for (int i = 0; i < 4; ++i)
            quick.advance();
        quick.finish();
        QCOMPARE(shown, QByteArray());

        ProgressBar slow(sink, 4, 0, 0);
        for (int i = 0; i < 3; ++i)
            slow.advance();
        QVERIFY(shown.endsWith("\r[######################........] 3/4 files"));
        slow.finish();
        QVERIFY(shown.endsWith("\r\x1b[K"));
    }
};

QTEST_MAIN(TestCollect)
#include "tst_collect.moc"
