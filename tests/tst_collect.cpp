// olma-collect: the workbook and CSV read back by independent readers, the command's exit
// statuses and messages, and the reused form matching a freshly started window.
#include "collect/csvtable.h"
#include "collect/formreader.h"
#include "collect/progressbar.h"
#include "collect/rowchecks.h"
#include "regfile/opencommand.h"
#include "support/collectrun.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/keptstatus.h"
#include "support/packagebuild.h"
#include "support/scratchfs.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The collector's executable and the fixture folder are fixed once here, for every test in this
// file.
const QString Collector = QStringLiteral(OLMA_COLLECT);
const QString CollectData = collectFixtures();

using Run = CollectRun;

Run collect(const QStringList& arguments, const QString& folder = QString(), bool unprivileged = false)
{
    return runCollector(Collector, arguments, folder, unprivileged);
}

// Gathers *.txe and *.TXE from both fixture trees. Sorting makes the order stable, which
// reusedFormMatchesAFreshWindow walks both forwards and backwards.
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

// Starts `run` on 3000 files of `folder`/in, writing new outputs to `folder`/out, and waits
// until its temporary files are there: it reads the files for a while after that.
// Starts a run over `files` registrations in folder/in, writing each output option of
// `outputs` to its file in folder/out, and returns once their temporary files are there.
void startLongRun(QProcess& run, const QString& folder,
                  const QList<std::pair<QString, QString>>& outputs = {{QStringLiteral("-o"),
                                                                        QStringLiteral("new.xlsx")},
                                                                       {QStringLiteral("--csv"),
                                                                        QStringLiteral("new.csv")}},
                  int files = 3000)
{
    const QString in = folder + QStringLiteral("/in");
    const QString out = folder + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
    const QByteArray bytes = fileBytes(CollectData + QStringLiteral("/OLMA 2005 Reg Lis Ewa.txe"));
    // Every copy holds the same bytes. Only the count matters: the run must last long enough for
    // the test to act during it.
    for (int i = 0; i < files; ++i)
        QVERIFY(writeBytes(in + QStringLiteral("/OLMA 2005 Reg Lis%1 Ewa.txe").arg(i), bytes));
    QStringList arguments;
    for (const auto& [option, name] : outputs)
        arguments << option << out + u'/' + name;
    run.start(Collector, arguments << in);
    QVERIFY(run.waitForStarted());
    // QDir::Hidden also counts dot-named temporary files. The helper returns once there is one
    // file per output option, or fails after 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), outputs.size(), 20000);
}

// An output there before the run, as a row makes it at `target`, with `other` beside it.
struct KeptOutput
{
    // Returns false when the file system refuses a step; the test then fails at QVERIFY.
    std::function<bool(const QString& target, const QString& other)> setup;
    // The row is skipped unless the tests run with root rights.
    bool needsRoot = false;
    bool secondName = false; // `other` is the same file and shows the new output too
};

// Written before the run, so a table that still held these bytes would show the output was not
// replaced.
const QByteArray OldTable = "the table of yesterday";

} // namespace

// Lets KeptOutput be a column type in QTest data tables.
Q_DECLARE_METATYPE(KeptOutput)

class TestCollect : public QObject
{
    Q_OBJECT
    QTemporaryDir m_out;

private Q_SLOTS:
    // Sets up the application before any ShownForm is built.
    void initTestCase() { setUpTestApplication(); }

    // Every row and the summary as the expected table holds them, read back from the workbook
    // with openpyxl and from the CSV with Python's csv module.
    void workbookAndCsvHoldTheExpectedTable()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("received"));
        copyCollectFixtures(in);
        // A copy of a valid fixture whose permissions are then cleared, so the run can find it but
        // not read it.
        const QString locked = in + QStringLiteral("/OLMA 2005 Reg Zamknięty Plik.txe");
        QVERIFY(QFile::copy(CollectData + QStringLiteral("/OLMA 2005 Reg Nowak Jan.txe"), locked));
        QVERIFY(QFile::setPermissions(locked, {}));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
        const Run run = collect({QStringLiteral("-o"), QStringLiteral("out.xlsx"), QStringLiteral("--csv"),
                                 QStringLiteral("out.csv"), QStringLiteral("received")},
                                dir.path(), true);
        // Status 1 means the outputs were written but some files had problems. stderr is printed
        // on failure.
        QVERIFY2(run.status == 1, qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("Collected 13 files (11 with problems) into out.xlsx and out.csv.\n"));
        QVERIFY2(run.err.contains(QStringLiteral("OLMA 2005 Reg Zamknięty Plik.txe: File access denied.\n")),
                 qPrintable(run.err));
        // The collector's stderr is a pipe here, so the progress bar's carriage returns must not
        // appear.
        QVERIFY2(!run.err.contains(u'\r'), "no progress bar when standard error is no terminal");

        QProcess check;
        check.start(QStringLiteral(OLMA_PYTHON3),
                    {QStringLiteral(OLMA_READBACK), dir.filePath(QStringLiteral("out.xlsx")),
                     dir.filePath(QStringLiteral("out.csv")), CollectData + QStringLiteral("/expected.json"),
                     QStringLiteral(OLMA_SOFFICE)});
        // The readback script may start a spreadsheet program, so it gets up to three minutes.
        QVERIFY(check.waitForFinished(180000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput() + check.readAllStandardError());
    }

    // A file over the size bound and a FIFO named on the command line each get a row with
    // the error box's text; neither stops nor stalls the run.
    void refusedFilesGiveARowEach()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("OLMA 2005 Reg Big File.txe"));
        // One byte over 1 MiB, which must give the "File too large" row.
        QVERIFY(writeBytes(big, QByteArray(1024 * 1024 + 1, 'x')));
        const QString fifo = dir.filePath(QStringLiteral("pipe.txe"));
        // Opening a FIFO for reading blocks until a writer appears, so a collector that opened it
        // would hang here instead of reporting it.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        const Run run = collect({QStringLiteral("--csv"), csv, big, fifo});
        // Problems alone give status 1; the CSV is still written.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(big + QStringLiteral(": File too large.\n")), qPrintable(run.err));
        QVERIFY2(run.err.contains(fifo + QStringLiteral(": File access denied.\n")), qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("Collected 2 files (2 with problems) into ") + csv + QStringLiteral(".\n"));
    }

    // The old workbook stays as it was, and no part of the new one is left, when the disk fills.
    void failedWriteLeavesTheOldWorkbook()
    {
        SKIP_WITHOUT_ROOTS_RIGHTS("mounting a small file system");
        ScratchMount disk(8 * 1024);
        SKIP_UNLESS_MOUNTED(disk);
        const QString workbook = disk.path() + QStringLiteral("/out.xlsx");
        const QByteArray old("the workbook of yesterday");
        QVERIFY(writeBytes(workbook, old));
        const Run run = collect({QStringLiteral("-o"), workbook, CollectData});
        // Status 2 is the failure to write an output, as against 1 for file problems.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.endsWith(QStringLiteral("olma-collect: cannot write ") + workbook +
                                  QStringLiteral(": I/O error 112.\n")),
                 qPrintable(run.err));
        // The old bytes are intact and the only entry on the disk is the old workbook, so no
        // temporary file is left after the full disk.
        QCOMPARE(fileBytes(workbook), old);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.xlsx")});
    }

    // Every entry under a folder collected by an ordinary user gives a row or is named as a
    // problem, and any problem makes the exit status 1; hidden entries are left out and counted.
    void everyEntryGivesARowOrAProblem_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("err");
        const QString noProblems = QStringLiteral("Collected 1 file (0 with problems)");
        // The file inside the locked folder is not counted, so only the good file is collected.
        // The unsearched folder still makes the status 1.
        QTest::newRow("unreadable subfolder")
            << "unreadable" << 1
            << QStringLiteral("Collected 1 file (0 with problems, 1 folder not searched whole)")
            << QStringList{
                   QStringLiteral("locked/: The folder could not be searched: File access denied.\n")};
        // A link to a folder outside is followed and its file counted, with nothing reported.
        QTest::newRow("link to a folder outside")
            << "link outside" << 0 << QStringLiteral("Collected 2 files (0 with problems)") << QStringList{};
        // sub/back points to "..", so the walk would come back in. Each file is counted once and
        // the loop is reported.
        QTest::newRow("link back into the folder")
            << "loop" << 1
            << QStringLiteral("Collected 2 files (0 with problems, 1 folder not searched whole)")
            << QStringList{QStringLiteral("sub/back/: This link leads back into a folder it is in, so it was "
                                          "searched only once.\n")};
        QTest::newRow("FIFO named *.txe")
            << "fifo" << 1 << QStringLiteral("Collected 2 files (1 with problems)")
            << QStringList{QStringLiteral("pipe.txe: File access denied.\n")};
        QTest::newRow("dangling link named *.txe")
            << "dangling" << 1 << QStringLiteral("Collected 2 files (1 with problems)")
            << QStringList{QStringLiteral("gone.txe: File not found.\n")};
        // The renamed file still gets a row, with both the encoding problem and the name mismatch.
        QTest::newRow("name not in UTF-8")
            << "foreign name" << 1 << QStringLiteral("Collected 2 files (1 with problems)")
            << QStringList{QStringLiteral("OLMA 2005 Reg Łukasik Adam.txe: The file name is not in UTF-8. "
                                          "The file name is not the one the form proposes")};
        // Dot-named entries inside the folders are only a note on stderr, not a problem, so the
        // status stays 0.
        QTest::newRow("hidden file and folder")
            << "hidden" << 0 << noProblems
            << QStringList{QStringLiteral("olma-collect: skipped 2 hidden entries (a name starting with "
                                          "\".\") inside the folders.\n")};
        // A hidden file named on the command line is read like any other, and only its name
        // mismatch is a problem.
        QTest::newRow("hidden file named on the command line")
            << "hidden named" << 1 << QStringLiteral("Collected 2 files (1 with problems)")
            << QStringList{
                   QStringLiteral(".OLMA 2005 Reg Formułowicz Adam.txe: The file name is not the one")};
    }

    void everyEntryGivesARowOrAProblem()
    {
        QFETCH(QString, entry);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QStringList, err);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
        const QString in = dir.filePath(QStringLiteral("in"));
        const QString good = CollectData + QStringLiteral("/OLMA 2005 Reg Żółkiewska Łucja.txe");
        const QString other = CollectData + QStringLiteral("/OLMA 2005 Reg Formułowicz Adam.txe");
        QVERIFY(QDir().mkpath(in + QStringLiteral("/sub")));
        QVERIFY(QFile::copy(good, in + QStringLiteral("/OLMA 2005 Reg Żółkiewska Łucja.txe")));
        // True when symlink() succeeded.
        const auto link = [](const QString& target, const QString& name) {
            return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
        };
        QStringList arguments{QStringLiteral("--csv"), dir.filePath(QStringLiteral("out.csv")), in};
        if (entry == u"unreadable") {
            QVERIFY(QDir().mkpath(in + QStringLiteral("/locked")));
            QVERIFY(QFile::copy(other, in + QStringLiteral("/locked/OLMA 2005 Reg Formułowicz Adam.txe")));
            QVERIFY(QFile::setPermissions(in + QStringLiteral("/locked"), {}));
        } else if (entry == u"link outside") {
            const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(QFile::copy(CollectData + QStringLiteral("/OLMA 2005 Reg Nowak-Kowalczyk Janina.txe"),
                                elsewhere + QStringLiteral("/OLMA 2005 Reg Nowak-Kowalczyk Janina.txe")));
            QVERIFY(link(elsewhere, in + QStringLiteral("/sub/late")));
        } else if (entry == u"loop") {
            QVERIFY(QFile::copy(other, in + QStringLiteral("/sub/OLMA 2005 Reg Formułowicz Adam.txe")));
            QVERIFY(link(QStringLiteral(".."), in + QStringLiteral("/sub/back")));
        } else if (entry == u"fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(in + QStringLiteral("/pipe.txe")).constData(), 0666), 0);
        } else if (entry == u"dangling") {
            QVERIFY(link(QStringLiteral("nowhere.txe"), in + QStringLiteral("/gone.txe")));
        } else if (entry == u"foreign name") {
            QVERIFY(writeBytes(in + QStringLiteral("/x"), fileBytes(other)));
            // The new name is built as raw bytes because a QString cannot carry bytes that are not
            // UTF-8.
            QCOMPARE(::rename(QFile::encodeName(in + QStringLiteral("/x")).constData(),
                              (QFile::encodeName(in) + "/OLMA 2005 Reg \xa3ukasik Adam.txe").constData()),
                     0);
        } else if (entry == u"hidden") {
            QVERIFY(QFile::copy(other, in + QStringLiteral("/.OLMA 2005 Reg Formułowicz Adam.txe")));
            QVERIFY(QDir().mkpath(in + QStringLiteral("/.Trash")));
            QVERIFY(QFile::copy(other, in + QStringLiteral("/.Trash/OLMA 2005 Reg Formułowicz Adam.txe")));
        } else if (entry == u"hidden named") {
            QVERIFY(QFile::copy(other, dir.filePath(QStringLiteral(".OLMA 2005 Reg Formułowicz Adam.txe"))));
            arguments << QStringLiteral(".OLMA 2005 Reg Formułowicz Adam.txe");
        }
        Deadline deadline(60);
        const Run run = collect(arguments, dir.path(), true);
        // QTemporaryDir cannot name what is not UTF-8.
        ::unlink((QFile::encodeName(in) + "/OLMA 2005 Reg \xa3ukasik Adam.txe").constData());
        QVERIFY2(run.status == status, qPrintable(run.err));
        // Compared by prefix, because the expected text leaves out the " into …" part.
        QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
        for (const QString& line : err)
            QVERIFY2(run.err.contains(line), qPrintable(run.err));
        // A row with no expected messages must print nothing at all on stderr.
        if (err.isEmpty())
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QString csv = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("out.csv"))));
        // The file part of each problem, such as "locked/" from "locked/: The folder…", must
        // appear in the CSV, showing the problem has a row. Lines starting "olma-collect:" are
        // run-wide and have none.
        for (const QString& line : err) {
            if (!line.startsWith(QStringLiteral("olma-collect:")))
                QVERIFY2(csv.contains(line.section(u':', 0, 0)), qPrintable(csv));
        }
    }

    // When the CSV or the forms cannot be written, the workbook is not replaced either, every
    // problem is still listed, and nothing of the run is left beside the outputs.
    void failedSecondOutputKeepsBoth_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << QStringLiteral("--csv") << QStringLiteral("out.csv");
        QTest::newRow("forms") << QStringLiteral("--forms") << QStringLiteral("out.pdf");
    }
    void failedSecondOutputKeepsBoth()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        SKIP_WITHOUT_ROOTS_RIGHTS("mounting a small file system");
        ScratchMount disk(4 * 1024);
        SKIP_UNLESS_MOUNTED(disk);
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("out.xlsx"));
        const QString second = disk.path() + u'/' + name;
        // Both outputs exist before the run with known bytes, so the test can tell whether either
        // was replaced.
        QVERIFY(writeBytes(workbook, "the workbook of yesterday"));
        QVERIFY(writeBytes(second, "the output of yesterday"));
        // The workbook goes to the roomy temporary folder and the second output to the small disk,
        // so only the second can fail.
        const Run run = collect({QStringLiteral("-o"), workbook, option, second, CollectData});
        QCOMPARE(run.status, 2);
        // Even the failed run lists every file's problem before its final error.
        QVERIFY2(run.err.contains(
                     QStringLiteral("OLMA 2005 Reg Kowalski Piotr.txe: You MUST write field first!\n")),
                 qPrintable(run.err));
        QVERIFY2(run.err.endsWith(QStringLiteral("olma-collect: cannot write ") + second +
                                  QStringLiteral(": I/O error 112.\n")),
                 qPrintable(run.err));
        QCOMPARE(fileBytes(workbook), QByteArray("the workbook of yesterday"));
        QCOMPARE(fileBytes(second), QByteArray("the output of yesterday"));
        // Only the old workbook stays beside it: the new workbook was not put in place, nor left
        // as a temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.xlsx")});
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // An output replaced stays the file it was, as a file saved over by the window does.
    void replacedOutputStaysWhatItWas_data()
    {
        QTest::addColumn<KeptOutput>("output");
        const auto row = [](const char* place, const KeptOutput& output) { QTest::newRow(place) << output; };
        // Rows without secondName leave `other` unused.
        row("mode, ACL and extended attribute", {.setup = [](const QString& target, const QString&) {
                return writeBytes(target, OldTable) && withAcl(target) && withAttribute(target);
            }});
        // `other` is a second name for the same file, so an output written over the file is seen
        // through both names, while one put in by a new file would leave `other` with the old
        // bytes.
        row("hard link", {.setup =
                              [](const QString& target, const QString& other) {
                                  return writeBytes(target, OldTable) &&
                                         ::link(QFile::encodeName(target).constData(),
                                                QFile::encodeName(other).constData()) == 0;
                              },
                          .secondName = true});
        // The relative target "other.csv" resolves inside the test folder. The new table must go
        // through the link, and the link must stay.
        row("link to a file", {.setup =
                                   [](const QString& target, const QString& other) {
                                       return writeBytes(other, OldTable) &&
                                              ::symlink("other.csv", QFile::encodeName(target).constData()) ==
                                                  0;
                                   },
                               .secondName = true});
        // chown to another owner needs root. Mode 0664 lets the running test still write the file.
        row("another user's file", {.setup =
                                        [](const QString& target, const QString&) {
                                            const QByteArray name = QFile::encodeName(target);
                                            return writeBytes(target, OldTable) &&
                                                   ::chown(name.constData(), 65534, 65534) == 0 &&
                                                   ::chmod(name.constData(), 0664) == 0;
                                        },
                                    .needsRoot = true});
    }
    void replacedOutputStaysWhatItWas()
    {
        QFETCH(KeptOutput, output);
        if (output.needsRoot)
            SKIP_WITHOUT_ROOTS_RIGHTS("giving a file to another user");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.csv"));
        const QString other = dir.filePath(QStringLiteral("other.csv"));
        QVERIFY(output.setup(target, other));
        // Whatever keptStatus reports about the target is captured before the run and compared
        // after it.
        const QStringList keptBefore = keptStatus(target);
        const QString linkBefore = QFile::symLinkTarget(target);
        const Run run = collect({QStringLiteral("--csv"), target,
                                 CollectData + QStringLiteral("/OLMA 2005 Reg Żółkiewska Łucja.txe")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QByteArray table = fileBytes(target);
        // The CSV header proves a new table replaced OldTable.
        QVERIFY2(table.contains("File,Date,Last name,"), table.constData());
        if (output.secondName)
            QCOMPARE(fileBytes(other), table);
        QCOMPARE(keptStatus(target), keptBefore);
        // A link stays a link to the same target; for a plain file both sides are empty.
        QCOMPARE(QFile::symLinkTarget(target), linkBefore);
        // One entry, or two with `other`, so no temporary file or stray output is left in the
        // folder.
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)
                     .size(),
                 output.secondName ? 2 : 1);
    }

    void interruptedRunLeavesNothing_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }

    // Ended while it reads, a run leaves no new output, no temporary file beside the outputs
    // and no scratch folder in the temporary folder.
    void interruptedRunLeavesNothing()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString scratch = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(scratch));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The run's scratch folders go under this folder, where the last check can look for them.
        env.insert(QStringLiteral("TMPDIR"), scratch);
        p.setProcessEnvironment(env);
        startLongRun(p, dir.path());
        // A failed QVERIFY inside startLongRun returns only from the helper, so the test checks
        // for it here.
        if (QTest::currentTestFailed())
            return;
        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(20000));
        // A process ended by the signal is reported by QProcess as CrashExit, not as an exit code.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // Neither a finished output nor a temporary one may remain.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(scratch).entryList({QStringLiteral("olma-collect*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // A file that takes a new output's name while the run reads or draws is kept: the run says
    // so and fails, and no output nor anything of the run is left beside it.
    void fileTakingANewOutputsNameIsKept_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("files");
        QTest::newRow("workbook") << QStringLiteral("-o") << QStringLiteral("new.xlsx") << 3000;
        QTest::newRow("forms") << QStringLiteral("--forms") << QStringLiteral("new.pdf") << 300;
    }
    void fileTakingANewOutputsNameIsKept()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QFETCH(int, files);
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("out/") + name);
        QProcess p;
        startLongRun(p, dir.path(), {{option, name}, {QStringLiteral("--csv"), QStringLiteral("new.csv")}},
                     files);
        if (QTest::currentTestFailed())
            return;
        // This file takes the workbook's name while the run is still reading, before the run can
        // put its own file there.
        QVERIFY(writeBytes(workbook, "the organiser's own"));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Status 2, because an output could not be written.
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.endsWith(QStringLiteral("olma-collect: cannot write ") + workbook +
                              QStringLiteral(": A file took this name while the run was writing; it is left "
                                             "as it is.\n")),
                 qPrintable(err.right(300)));
        QCOMPARE(fileBytes(workbook), QByteArray("the organiser's own"));
        // Only the intruding file remains: new.csv was not written either, and no temporary file
        // is left.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("out")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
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
        // Qt's built-in help option is not accepted, and the run stops with status 2 before
        // reading anything.
        QTest::newRow("no Qt help") << QStringList{QStringLiteral("--help-all"), good} << 2 << QString()
                                    << QStringLiteral("olma-collect: Unknown option 'help-all'.\n");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("olma-collect 2005.1\n") << QString();
        QTest::newRow("bad option")
            << QStringList{QStringLiteral("--bogus"), good} << 2 << QString()
            << QStringLiteral("olma-collect: Unknown option 'bogus'.\nTry 'olma-collect --help'.\n");
        // "-platform" is read by the collector's own parser as a bundle of one-letter options,
        // which shows no Qt option is taken.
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
        // The support folder exists but holds no *.txe file.
        QTest::newRow("folder without registrations")
            << QStringList{QStringLiteral(OLMA_TEST_DATA "/../support")} << 2 << QString()
            << QStringLiteral("olma-collect: no registration files (*.txe) found.\n");
        const QString csv = m_out.filePath(QStringLiteral("out.csv"));
        QTest::newRow("every check passed")
            << QStringList{QStringLiteral("--csv"), csv, good} << 0
            << QStringLiteral("Collected 1 file (0 with problems) into ") + csv + QStringLiteral(".\n")
            << QString();
        // Only the name with the temporary suffix beside it is too long.
        const QString longName = m_out.filePath(QString(250, u'l') + QStringLiteral(".csv"));
        QTest::newRow("output name of 254 bytes")
            << QStringList{QStringLiteral("--csv"), longName, good} << 0
            << QStringLiteral("Collected 1 file (0 with problems) into ") + longName + QStringLiteral(".\n")
            << QString();
        // The same fixture is reached again through a different path, and it must still count as
        // one file.
        QTest::newRow("a file named twice is read once")
            << QStringList{QStringLiteral("--csv"), csv, good,
                           CollectData + QStringLiteral("/../collect/") + QFileInfo(good).fileName()}
            << 0 << QStringLiteral("Collected 1 file (0 with problems) into ") + csv + QStringLiteral(".\n")
            << QString();
        QTest::newRow("a file with a problem")
            << QStringList{QStringLiteral("--csv"), csv, good, bad} << 1
            << QStringLiteral("Collected 2 files (1 with problems) into ") + csv + QStringLiteral(".\n")
            << QStringLiteral("OLMA 2005 Reg Kowalski Piotr.txe: You MUST write field first!\n");
        const QString sameName = m_out.filePath(QStringLiteral("same"));
        QTest::newRow("workbook and CSV to one file")
            << QStringList{QStringLiteral("-o"), sameName, QStringLiteral("--csv"), sameName, bad} << 2
            << QString()
            << QStringLiteral("olma-collect: the workbook and the CSV table would be one file: ") + sameName +
                   u'\n';
        // "/./same" resolves to the same file as sameName. The message quotes the path as it was
        // given.
        QTest::newRow("two paths naming one file")
            << QStringList{QStringLiteral("-o"), sameName, QStringLiteral("--csv"),
                           m_out.path() + QStringLiteral("/./same"), bad}
            << 2 << QString()
            << QStringLiteral("olma-collect: the workbook and the CSV table would be one file: ") +
                   m_out.path() + QStringLiteral("/./same\n");
        QTest::newRow("workbook named as a folder")
            << QStringList{QStringLiteral("-o"), m_out.path(), bad} << 2 << QString()
            << QStringLiteral("olma-collect: cannot write ") + m_out.path() +
                   QStringLiteral(": It is a folder; name a file to write.\n");
        // The table goes to stdout, so the summary moves to stderr.
        QTest::newRow("CSV to standard output")
            << QStringList{QStringLiteral("--csv"), QStringLiteral("-"), good} << 0
            << QStringLiteral("File,Date,Last name,")
            << QStringLiteral("Collected 1 file (0 with problems) into standard output.\n");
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
        // The out column holds a part of stdout to look for, or an empty string when stdout must
        // be empty.
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(out), qPrintable(run.out));
        // Some messages are followed by a usage hint and others follow earlier lines, so the
        // expected text may sit at either end.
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
        // Going both ways means each file is read after a different predecessor, so leftovers from
        // either neighbour would show.
        for (const QStringList& order : {files, QStringList(files.rbegin(), files.rend())}) {
            for (const QString& path : order) {
                reader.read(path, path);
                ShownForm fresh;
                try {
                    // Files that fail to open are kept: the reader must match the window's state
                    // after the same failure.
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
            // restart() must clear whatever the file left, so the form compares equal to a window
            // that never opened one.
            used->restart();
            QCOMPARE(formSnapshot(*used), formSnapshot(*started));
        }
    }

    // Of the files of one person only the latest counts; the others name it.
    void laterFileReplacesTheEarlier_data()
    {
        QTest::addColumn<QString>("firstDate");
        QTest::addColumn<qint64>("firstModified");
        QTest::addColumn<bool>("firstPasses");
        QTest::addColumn<QString>("secondEmail");
        QTest::addColumn<QString>("counted");
        // The second row always has date 12/10/04 and modification time 5. In this row the first
        // wins on its later date, 12/20/04, although its time of 1 is earlier.
        QTest::newRow("later date") << "12/20/04" << qint64(1) << true << "a@b.pl"
                                    << "first";
        // 12/01/04 is before 12/10/04, so the second wins even though the first's time of 9 is
        // later.
        QTest::newRow("earlier date, modified later") << "12/01/04" << qint64(9) << true << "a@b.pl"
                                                      << "second";
        // Equal dates fall back to modification time: 9 beats 5, so the first is counted.
        QTest::newRow("same date, modified later") << "12/10/04" << qint64(9) << true << "a@b.pl"
                                                   << "first";
        QTest::newRow("same date, modified earlier") << "12/10/04" << qint64(1) << true << "a@b.pl"
                                                     << "second";
        // A blank date ranks below any date, so the second wins even against the first's later
        // time.
        QTest::newRow("no date is the earliest") << "  /  /  " << qint64(9) << true << "a@b.pl"
                                                 << "second";
        // A first file that fails Save's checks cannot replace anything, even with the later date.
        QTest::newRow("failing Save's checks replaces nothing")
            << "12/20/04" << qint64(9) << false << "a@b.pl"
            << "second";
        // The second has another last name, and its e-mail differs from the first's only in case
        // and a trailing blank. It is still the same person, so the first's later date wins.
        QTest::newRow("the same e-mail only") << "12/20/04" << qint64(1) << true << "A@B.PL "
                                              << "first";
    }

    void laterFileReplacesTheEarlier()
    {
        QFETCH(QString, firstDate);
        QFETCH(qint64, firstModified);
        QFETCH(bool, firstPasses);
        QFETCH(QString, secondEmail);
        QFETCH(QString, counted);
        const auto row = [](const QString& file, const QString& date, qint64 modified, bool passes) {
            RegistrationRow r;
            r.shownName = file;
            r.read = true;
            r.date = date;
            r.modifiedMs = modified;
            r.passesSaveChecks = passes;
            r.lastName = QStringLiteral("Nowak");
            r.firstName = QStringLiteral("Jan");
            r.email = QStringLiteral("a@b.pl");
            return r;
        };
        QList<RegistrationRow> rows{row(QStringLiteral("first"), firstDate, firstModified, firstPasses),
                                    row(QStringLiteral("second"), QStringLiteral("12/10/04"), 5, true)};
        if (secondEmail != u"a@b.pl") {
            rows[1].lastName = QStringLiteral("Kowalska");
            rows[1].email = secondEmail;
        }
        chooseCounted(rows);
        // Index of the row expected to count; the other one is the replaced row.
        const qsizetype kept = counted == u"first" ? 0 : 1;
        QVERIFY(rows[kept].counted);
        QVERIFY(!rows[1 - kept].counted);
        QCOMPARE(rows[kept].problems, QStringList());
        // The replaced row gets the note only when it passed Save's checks; otherwise its own
        // problems stand.
        if (rows[1 - kept].passesSaveChecks)
            QCOMPARE(rows[1 - kept].problems,
                     QStringList{QStringLiteral("Replaced by the later file \"%1\".").arg(counted)});
    }

    void controlCharactersShowAsReplacement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // C0 controls, DEL and the C1 range become U+FFFD. Tab, line feed and the no-break space
        // stay.
        QTest::newRow("NUL") << QStringLiteral("a\u0000b") << QStringLiteral("a\uFFFDb");
        QTest::newRow("escape") << QStringLiteral("\u001b[2J") << QStringLiteral("\uFFFD[2J");
        QTest::newRow("DEL") << QStringLiteral("\u007f") << QStringLiteral("\uFFFD");
        QTest::newRow("undefined 0x81") << QStringLiteral("\u0081") << QStringLiteral("\uFFFD");
        QTest::newRow("DCS 0x90") << QStringLiteral("x\u0090y") << QStringLiteral("x\uFFFDy");
        QTest::newRow("0x9F") << QStringLiteral("\u009f") << QStringLiteral("\uFFFD");
        QTest::newRow("tab and line break stay") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc");
        QTest::newRow("no-break space stays") << QStringLiteral("a\u00a0b") << QStringLiteral("a\u00a0b");
    }

    void controlCharactersShowAsReplacement()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(visibleText(text), shown);
    }

    // The problem list on a terminal carries no C1 control from a file.
    void problemListCarriesNoControls()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("OLMA 2005 Reg X.txe"));
        // A one-line date, then a last name whose bytes after "X" include ones in the C1 range
        // once decoded.
        QVERIFY(writeBytes(file, "12/01/04\r\nX\x90\x98"
                                 "2J\x81\r\n"));
        const Run run = collect({QStringLiteral("--csv"), dir.filePath(QStringLiteral("out.csv")), file});
        QCOMPARE(run.status, 1);
        const QString csv = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("out.csv"))));
        for (const QString& out : {run.err, csv}) {
            // Checks for DEL and every C1 control, U+007F to U+009F, in both the problem list and
            // the CSV.
            QVERIFY2(std::none_of(out.begin(), out.end(),
                                  [](QChar c) { return c.unicode() >= 0x7f && c.unicode() <= 0x9f; }),
                     qPrintable(out));
        }
        // In the CSV the offending bytes appear as U+FFFD, while the plain "2J" between them
        // stays.
        QVERIFY2(csv.contains(QStringLiteral(",X\uFFFD\uFFFD2J\uFFFD,")), qPrintable(csv));
    }

    void utf8FilesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("lastName");
        QTest::addColumn<bool>("named");
        QTest::newRow("code page") << QByteArray("\xA3\xF3"
                                                 "dzka")
                                   << false;
        QTest::newRow("plain ASCII") << QByteArray("Lodzka") << false;
        QTest::newRow("saved again as UTF-8") << QByteArray("\xC5\x81\xC3\xB3"
                                                            "dzka")
                                              << true;
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                             "Lodzka")
                                               << true;
        // Two bytes form a valid UTF-8 sequence but the third byte stands alone, so the file is
        // not valid UTF-8 and must not be named.
        QTest::newRow("code page that happens to pair") << QByteArray("\xC3\xB3\xA3") << false;
    }

    // The row stays as Open reads it; the problem says what probably happened.
    void utf8FilesAreNamed()
    {
        QFETCH(QByteArray, lastName);
        QFETCH(bool, named);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.txe"));
        // A BOM stays at the very start of the file, ahead of the date line.
        const QByteArray bom = lastName.startsWith("\xEF\xBB\xBF") ? lastName.left(3) : QByteArray();
        QVERIFY(writeBytes(file, bom + "12/01/04\r\n" + lastName.mid(bom.size()) + "\r\nAnna\r\n"));
        FormReader reader;
        const RegistrationRow row = reader.read(file, file);
        const QString problem = QStringLiteral(
            "The file looks like UTF-8 text, not the form's own code page (edited in another program?)");
        QCOMPARE(row.problems.contains(problem), named);
        // A BOM is read as code-page characters at the start of the date, the way Open reads it.
        QCOMPARE(row.date,
                 bom.isEmpty() ? QStringLiteral("12/01/04") : QStringLiteral("\u010f\u00bb\u017c12/01/04"));
    }

    void similarNamesAreNoted_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("noted");
        QTest::newRow("diacritics") << QStringLiteral("Łukasz Żółć") << QStringLiteral("Lukasz Zolc") << true;
        QTest::newRow("repeated blanks")
            << QStringLiteral("Jan  Maria") << QStringLiteral("Jan Maria") << true;
        QTest::newRow("another person")
            << QStringLiteral("Jan Maria") << QStringLiteral("Jan Marek") << false;
        // Names equal but for case are reported as a stronger problem, so this weaker note must
        // not appear.
        QTest::newRow("the same name is the stronger problem")
            << QStringLiteral("Jan") << QStringLiteral("JAN") << false;
    }

    void similarNamesAreNoted()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, noted);
        QList<RegistrationRow> rows(2);
        rows[0].shownName = QStringLiteral("a.txe");
        rows[1].shownName = QStringLiteral("b.txe");
        rows[0].lastName = first;
        rows[1].lastName = second;
        for (RegistrationRow& r : rows) {
            r.read = true;
            r.passesSaveChecks = true;
            r.firstName = QStringLiteral("Anna");
        }
        // Duplicates are checked before counting. Similar names alone replace nothing, so both
        // rows stay counted.
        checkDuplicates(rows);
        chooseCounted(rows);
        QCOMPARE(rows[0].problems.contains(QStringLiteral("Possibly the same person as \"b.txe\".")), noted);
        QCOMPARE(rows[1].problems.contains(QStringLiteral("Possibly the same person as \"a.txe\".")), noted);
        if (noted)
            QVERIFY(rows[0].counted && rows[1].counted);
    }

    void csvKeepsEveryTextAText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // Leading "=", "@" or a tab, and "+" or "-" before a formula, get an apostrophe. A sign
        // before a number and words, or a lone dash, stays as it is.
        QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
        QTest::newRow("plus") << QStringLiteral("+48 12") << QStringLiteral("+48 12");
        QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        // Commas, quotes and line breaks put the field in quotes, with inner quotes doubled.
        QTest::newRow("comma") << QStringLiteral("Kraków, Polska") << QStringLiteral("\"Kraków, Polska\"");
        QTest::newRow("quote") << QStringLiteral("\"Ala\"") << QStringLiteral("\"\"\"Ala\"\"\"");
        // The apostrophe goes inside the quotes, ahead of the text.
        QTest::newRow("formula and quotes")
            << QStringLiteral("=HYPERLINK(\"x\")") << QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("lines") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
        QTest::newRow("inner equals sign") << QStringLiteral("a=b") << QStringLiteral("a=b");
        QTest::newRow("reference") << QStringLiteral("+A1") << QStringLiteral("'+A1");
        QTest::newRow("command") << QStringLiteral("-cmd|' /C calc'!A0")
                                 << QStringLiteral("'-cmd|' /C calc'!A0");
        QTest::newRow("sign and bracket") << QStringLiteral("-(1)") << QStringLiteral("'-(1)");
        QTest::newRow("dash alone") << QStringLiteral("-") << QStringLiteral("-");
        QTest::newRow("phone number") << QStringLiteral("+48 123 456") << QStringLiteral("+48 123 456");
        QTest::newRow("sign before words")
            << QStringLiteral("-5 participants") << QStringLiteral("-5 participants");
        QTest::newRow("dash and blank") << QStringLiteral("- none") << QStringLiteral("- none");
    }

    // The CSV read by LibreOffice Calc and Gnumeric, the organisers' programs: no formula
    // evaluates, and harmless texts read as they are, without the defence's "'".
    void csvReadsBackInSpreadsheetPrograms()
    {
        // Harmless texts must read back exactly. The others may gain a leading apostrophe, but any
        // evaluated result fails the check.
        const QList<std::pair<QString, bool>> texts{
            {QStringLiteral("=1+1"), false},
            {QStringLiteral("=HYPERLINK(\"http://example.com/\",\"Kliknij\")"), false},
            {QStringLiteral("=HYPERLINK(\"http://example.com/\";\"Kliknij\")"), false},
            {QStringLiteral("@SUM(1+1)"), false},
            {QStringLiteral("+SUM(1,2)"), false},
            {QStringLiteral("-2+3"), false},
            {QStringLiteral("+A1"), false},
            {QStringLiteral("-cmd|' /C calc'!A0"), false},
            {QStringLiteral("-"), true},
            {QStringLiteral("+48 123"), true},
            {QStringLiteral("-5 participants"), true},
            {QStringLiteral("a=b"), true},
        };
        QTemporaryDir dir;
        // A UTF-8 BOM and a header line, then one field per line.
        QByteArray table = "\xEF\xBB\xBFtext\r\n";
        for (const auto& [text, harmless] : texts)
            table += csvField(Cell::ofText(text)).toUtf8() + "\r\n";
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        QVERIFY(writeBytes(csv, table));
        const QString profile = dir.filePath(QStringLiteral("profile"));
        // LibreOffice gets a profile of its own inside the temporary folder.
        const QList<std::pair<QString, QStringList>> clients{
            {QStringLiteral("LibreOffice"),
             {QStringLiteral(OLMA_SOFFICE), QStringLiteral("-env:UserInstallation=file://") + profile,
              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
              QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false"),
              QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo")), csv}},
            {QStringLiteral("Gnumeric"),
             {QStringLiteral(OLMA_SSCONVERT), csv, dir.filePath(QStringLiteral("gnumeric.csv"))}},
        };
        for (const auto& [client, command] : clients) {
            QProcess p;
            p.start(command.front(), command.mid(1));
            QVERIFY2(p.waitForFinished(120000) && p.exitCode() == 0,
                     qPrintable(client + QString::fromUtf8(p.readAllStandardError())));
            const QString out = dir.filePath(client == u"LibreOffice" ? QStringLiteral("lo/in.csv")
                                                                      : QStringLiteral("gnumeric.csv"));
            // The BOM is dropped and lines are split on CRLF or LF, as either program may write
            // them.
            const QStringList lines = QString::fromUtf8(fileBytes(out))
                                          .remove(QChar(0xFEFF))
                                          .split(QRegularExpression(QStringLiteral("\r?\n")));
            // The header plus at least one line per text.
            QVERIFY2(lines.size() > texts.size(), qPrintable(client));
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const auto& [text, harmless] = texts[i];
                QString got = lines[i + 1];
                // A quoted field is unquoted, with doubled quotes made single, before the
                // comparison.
                if (got.startsWith(u'"') && got.endsWith(u'"'))
                    got = got.mid(1, got.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                if (harmless)
                    QVERIFY2(got == text, qPrintable(client + u' ' + text + QStringLiteral(" -> ") + got));
                else
                    QVERIFY2(got == text || got == u'\'' + text,
                             qPrintable(client + u' ' + text + QStringLiteral(" -> ") + got));
            }
        }
    }

    void csvKeepsEveryTextAText()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(Cell::ofText(text)), field);
    }

    void csvWritesNegativeAmountsAsNumbers()
    {
        // An amount is a number cell, so even a negative one gets no apostrophe.
        QCOMPARE(csvField(Cell::ofEuro(-150)), QStringLiteral("-150"));
    }

    void progressBarOnlyForLongRuns()
    {
        QByteArray shown;
        const auto sink = [&](const QByteArray& t) { shown += t; };
        // With a third argument of 60000, four advances and finish() draw nothing at all.
        ProgressBar quick(sink, 4, 60000, 0);
        for (int i = 0; i < 4; ++i)
            quick.advance();
        quick.finish();
        QCOMPARE(shown, QByteArray());

        ProgressBar slow(sink, 4, 0, 0);
        for (int i = 0; i < 3; ++i)
            slow.advance();
        // 3 of 4 over 30 cells gives 22.5, drawn as 22 filled cells and 8 dots.
        QVERIFY(shown.endsWith("\r[######################........] 3/4 files"));
        slow.finish();
        // finish() goes back to the line start and erases it.
        QVERIFY(shown.endsWith("\r\x1b[K"));

        // Finding the files: no total is known yet, so the count alone.
        ProgressBar searching(sink, 0, 0, 0, "entries searched");
        for (int i = 0; i < 3; ++i)
            searching.advance();
        QVERIFY(shown.endsWith("\r3 entries searched\x1b[K"));
    }
};

QTEST_MAIN(TestCollect)
#include "tst_collect.moc"
