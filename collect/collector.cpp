/*
 * Runs the olma-collect command: the command line becomes a Request, outputs that would clash are
 * refused, the input files are found and read into rows, their problems listed, the forms drawn
 * when asked for, and a summary printed. RunOutputs opens a temporary OutputFile for each file
 * target in its constructor, before any input is read; after reading it writes and finishes them
 * all, checks their names and commits them together while signals are held, and writes
 * standard-output targets last. A PlatformError raised anywhere in the run ends it with status
 * Failed and its message on standard error. Progress bars draw on standard error only when it is a
 * terminal.
 */
#include "collect/collector.h"

#include "collect/columns.h"
#include "collect/csvtable.h"
#include "collect/formreader.h"
#include "collect/formsoutput.h"
#include "collect/formspdf.h"
#include "collect/inputfiles.h"
#include "collect/interruptcleanup.h"
#include "collect/outputfile.h"
#include "collect/progressbar.h"
#include "collect/registrationlist.h"
#include "collect/workbook.h"
#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "platform/dialogs/errorbox.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral("olma-collect");

// Converted to UTF-8 and flushed at once, so each message reaches its stream before anything
// written after it.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

void complain(const QString& message)
{
    print(stderr, Program + QStringLiteral(": ") + message + u'\n');
}

struct Outputs
{
    QString workbook;
    QString csv;
    FormsRequest forms;
};

// The sink every ProgressBar writes into; drawForms is given it too.
void progressText(const QByteArray& text)
{
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
}

// A progress bar on standard error when it is a terminal; elsewhere nothing is drawn.
class Progress
{
public:
    // The bar is built whatever standard error is; only advance checks for a terminal, and the
    // destructor calls finish either way.
    Progress(qsizetype total, QByteArray unit)
        : m_onTerminal(isatty(STDERR_FILENO)), m_bar(progressText, total, 500, 100, std::move(unit))
    {
    }
    ~Progress() { m_bar.finish(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void advance()
    {
        if (m_onTerminal)
            m_bar.advance();
    }

private:
    bool m_onTerminal;
    ProgressBar m_bar;
};

// The name that -o and --csv take for standard output.
const QString StandardOutput = QStringLiteral("-");

// Raises the error with the output's name in front.
template <typename Write> void attempt(const QString& path, const Write& write)
{
    try {
        write();
    } catch (const PlatformError& e) {
        const QString shown = path == StandardOutput ? QStringLiteral("standard output") : path;
        throw PlatformError(QStringLiteral("cannot write ") + shown + QStringLiteral(": ") +
                            errorbox::withFullStop(e.message()));
    }
}

void writeToStandardOutput(const QByteArray& bytes)
{
    QFile out;
    // A failed open, a short write or a failed flush raises the device's error.
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        raiseIoError(out);
}

// The files written: each made whole beside its target while the old ones stay, then all put
// in place. The temporary files are made before anything is read, so a target that cannot be
// written ends the run at once, and a name free at the start is never taken from a file that
// appears while the run reads and draws.
class RunOutputs
{
public:
    explicit RunOutputs(const Outputs& out) : m_out(out)
    {
        // Only a named file gets an OutputFile here; an empty name or "-" has none, so eachFile
        // skips those outputs.
        if (isFile(m_out.workbook))
            attempt(m_out.workbook, [&] { m_workbook.emplace(m_out.workbook); });
        if (isFile(m_out.csv))
            attempt(m_out.csv, [&] { m_csv.emplace(m_out.csv); });
        // The forms' PDF has no standard-output case: any non-empty name gets a file.
        if (!m_out.forms.pdf.isEmpty())
            attempt(m_out.forms.pdf, [&] { m_forms.emplace(m_out.forms.pdf); });
        // The scratch folder is made for the workbook even when it goes to standard output, since
        // it is always built in a file first; an invalid folder is reported under the workbook's
        // name.
        if (!m_out.workbook.isEmpty()) {
            attempt(m_out.workbook, [&] {
                if (!m_scratch.isValid())
                    throw PlatformError(QStringLiteral("No temporary folder for the workbook: ") +
                                        m_scratch.errorString());
            });
            // Remembered so that a run ended by a signal removes the folder as well.
            m_scratchSlot = interruptcleanup::remember(QFile::encodeName(m_scratch.path()), true);
        }
    }
    // The slot is forgotten when the run ends; the folder itself is then removed by
    // QTemporaryDir's destructor.
    ~RunOutputs() { interruptcleanup::forget(m_scratchSlot); }
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    // `forms` is the forms' PDF when one is asked for.
    void write(const QList<RegistrationRow>& rows, const FormCaptions& captions, const QByteArray& forms)
    {
        // The CSV table is built whole in memory, for a file target and for standard output alike.
        QByteArray table;
        if (!m_out.csv.isEmpty()) {
            QBuffer buffer(&table);
            buffer.open(QIODevice::WriteOnly);
            writeRegistrationsCsv(buffer, rows, captions);
        }
        QByteArray workbook;
        // The workbook is built into the scratch file, read back as bytes and the built file
        // removed by the guard, whether writing succeeds or throws.
        if (!m_out.workbook.isEmpty()) {
            attempt(m_out.workbook, [&] {
                // libxlsxwriter builds the workbook under a name of its own.
                const QString built = m_scratch.filePath(QStringLiteral("workbook.xlsx"));
                const int slot = interruptcleanup::remember(QFile::encodeName(built));
                const auto forgotten = qScopeGuard([&] {
                    QFile::remove(built);
                    interruptcleanup::forget(slot);
                });
                // The bar's total counts two steps for each row.
                Progress progress(2 * rows.size(), QByteArrayLiteral("rows of the workbook"));
                writeWorkbook(built, m_scratch.path(), rows, captions, [&] { progress.advance(); });
                workbook = fileBytes(built);
            });
        }
        // References only, so each entry sees the content filled in above.
        struct Output
        {
            const QString& path;
            std::optional<OutputFile>& file;
            const QByteArray& content;
        };
        const std::array<Output, 3> files{{{m_out.workbook, m_workbook, workbook},
                                           {m_out.csv, m_csv, table},
                                           {m_out.forms.pdf, m_forms, forms}}};
        const auto eachFile = [&files](const auto& step) {
            for (const Output& o : files) {
                if (o.file)
                    attempt(o.path, [&] { step(*o.file, o.content); });
            }
        };
        // Every file is written and finished before any is committed, so a write that fails ends
        // the run before any target is replaced.
        eachFile([](OutputFile& file, const QByteArray& content) {
            file.write(content);
            file.finish();
        });
        {
            // All outputs or none, as far as a signal or a name taken meanwhile goes.
            const interruptcleanup::SignalsHeld held;
            // Every name is checked before the first commit, so one taken meanwhile stops all the
            // commits, not just its own.
            eachFile([](const OutputFile& file, const QByteArray&) { file.refuseTakenName(); });
            eachFile([](OutputFile& file, const QByteArray&) { file.commit(); });
        }
        // Standard output gets its table only after every file target is in place.
        if (m_out.workbook == StandardOutput)
            attempt(m_out.workbook, [&] { writeToStandardOutput(workbook); });
        if (m_out.csv == StandardOutput)
            attempt(m_out.csv, [&] { writeToStandardOutput(table); });
    }

private:
    static bool isFile(const QString& path) { return !path.isEmpty() && path != StandardOutput; }
    static QByteArray fileBytes(const QString& path)
    {
        QFile in(path);
        // A file that cannot be opened is reported by its path; a failed read by the device's
        // error.
        if (!in.open(QIODevice::ReadOnly))
            raiseIoError(path);
        QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            raiseIoError(in);
        return bytes;
    }

    Outputs m_out;
    // Where the workbook is built; made before the files are read, so a run ended meanwhile
    // removes it too.
    QTemporaryDir m_scratch;
    int m_scratchSlot = -1;
    std::optional<OutputFile> m_workbook;
    std::optional<OutputFile> m_csv;
    std::optional<OutputFile> m_forms;
};

// The problems of every file, on standard error.
int listProblems(const QList<RegistrationRow>& rows)
{
    // Each row with problems gives one line, and the count of those rows, folder rows included, is
    // what the exit status rests on.
    int withProblems = 0;
    for (const RegistrationRow& r : rows) {
        if (r.problems.isEmpty())
            continue;
        ++withProblems;
        const QString line = r.shownName + QStringLiteral(": ") + r.problems.join(QStringLiteral(" "));
        // Control characters are made visible and line breaks turned into blanks, so every file
        // keeps to one line of standard error.
        print(stderr, visibleText(line).replace(u'\n', u' ') + u'\n');
    }
    return withProblems;
}

int report(const QList<RegistrationRow>& rows, int withProblems, const Outputs& out, int printedPages)
{
    // Folder rows are counted apart from files; the "with problems" figure subtracts them, so 5
    // rows with 1 folder and 3 with problems read "Collected 4 files (2 with problems, 1 folder
    // not searched whole)".
    const auto folders = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.isFolder; });
    const qsizetype files = rows.size() - folders;
    QStringList written;
    for (const QString& path : {out.workbook, out.csv, out.forms.pdf}) {
        if (!path.isEmpty())
            written << (path == StandardOutput ? QStringLiteral("standard output") : path);
    }
    if (out.forms.print)
        written << QStringLiteral("a print job of %1 pages").arg(printedPages);
    // Standard output may be holding one of the outputs.
    const bool outputOnStdout = out.workbook == StandardOutput || out.csv == StandardOutput;
    print(outputOnStdout ? stderr : stdout,
          QStringLiteral("Collected %1 %2 (%3 with problems%4) into %5.\n")
              .arg(files)
              .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
              .arg(withProblems - folders)
              .arg(folders == 0
                       ? QString()
                       : QStringLiteral(", %1 %2 not searched whole")
                             .arg(folders)
                             .arg(folders == 1 ? QStringLiteral("folder") : QStringLiteral("folders")))
              .arg(written.join(QStringLiteral(" and "))));
    // Any row with problems, a folder's too, gives Problems.
    return withProblems ? exitstatus::Problems : exitstatus::AllGood;
}

// What the outputs asked for would defeat themselves; said before anything is read.
std::optional<QString> refusedOutputs(const Outputs& out)
{
    // Outputs are compared by the files they would be, not only by the names given.
    if (!out.workbook.isEmpty() && !out.csv.isEmpty() && sameOutputFile(out.workbook, out.csv))
        return QStringLiteral("the workbook and the CSV table would be one file: ") + out.csv;
    for (const QString& other : {out.workbook, out.csv}) {
        if (!other.isEmpty() && !out.forms.pdf.isEmpty() && sameOutputFile(other, out.forms.pdf))
            return QStringLiteral("the forms and another output would be one file: ") + out.forms.pdf;
    }
    // Only the binary workbook is refused on a terminal; a CSV table may still be shown there.
    if (out.workbook == StandardOutput && isatty(STDOUT_FILENO))
        return QStringLiteral("the workbook is binary and is not written to a terminal: redirect standard "
                              "output, or name a file with -o.");
    return std::nullopt;
}

struct Request
{
    QStringList paths;
    Outputs out;
};

// The request the command line makes, or the exit status when it ends the command already.
std::optional<int> parseCommandLine(const QStringList& arguments, Request& request)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Collects OLMA 2005 registration files (.txe) into one workbook, checking each file."));
    // Not addHelpOption(): it also offers --help-all, Qt's own options, which this tool has none of.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options."));
    parser.addOption(helpOption);
    // Qt's version option answers -v and --version.
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption workbookOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral(
            "Write the workbook (XLSX) to <file>; registrations.xlsx when no other output is named."),
        QStringLiteral("file"));
    const QCommandLineOption csvOption(QStringLiteral("csv"),
                                       QStringLiteral("Write the registrations as CSV to <file>."),
                                       QStringLiteral("file"));
    const QCommandLineOption formsOption(
        QStringLiteral("forms"),
        QStringLiteral("Write every registration as its paper form, one page each, to the PDF <file>."),
        QStringLiteral("file"));
    const QCommandLineOption printOption(
        QStringLiteral("print"),
        QStringLiteral("Print every registration as its paper form, as one job to the default printer."));
    const QCommandLineOption paperOption(
        QStringLiteral("paper"),
        QStringLiteral("The forms' paper, a4 or letter; the default printer's with --print, A4 otherwise."),
        QStringLiteral("size"));
    parser.addOption(workbookOption);
    parser.addOption(csvOption);
    parser.addOption(formsOption);
    parser.addOption(printOption);
    parser.addOption(paperOption);
    parser.addPositionalArgument(
        QStringLiteral("PATH"),
        QStringLiteral("A .txe file, or a folder searched for .txe files with its subfolders."),
        QStringLiteral("PATH..."));
    // Added to every usage error, so each one ends with where to find help.
    const QString tryHelp = QStringLiteral("\nTry '") + Program + QStringLiteral(" --help'.");
    if (!parser.parse(arguments)) {
        complain(parser.errorText() + tryHelp);
        return exitstatus::Failed;
    }
    if (parser.isSet(helpOption)) {
        print(stdout, parser.helpText());
        return exitstatus::AllGood;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, Program + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return exitstatus::AllGood;
    }
    request.paths = parser.positionalArguments();
    if (request.paths.isEmpty()) {
        complain(QStringLiteral("no input: name one or more .txe files or folders.") + tryHelp);
        return exitstatus::Failed;
    }
    request.out.workbook = parser.value(workbookOption);
    request.out.csv = parser.value(csvOption);
    request.out.forms.pdf = parser.value(formsOption);
    request.out.forms.print = parser.isSet(printOption);
    // The paper is checked only when named; an unknown name fails before anything is read.
    if (parser.isSet(paperOption)) {
        request.out.forms.paper = namedPaper(parser.value(paperOption));
        if (!request.out.forms.paper) {
            complain(QStringLiteral("unknown paper: ") + parser.value(paperOption) +
                     QStringLiteral(" (a4 or letter).") + tryHelp);
            return exitstatus::Failed;
        }
    }
    // The default workbook is written only when no output at all is asked for, the forms included.
    if (request.out.workbook.isEmpty() && request.out.csv.isEmpty() && !request.out.forms.wanted())
        request.out.workbook = QStringLiteral("registrations.xlsx");
    return std::nullopt;
}

int collect(const Request& request)
{
    // Refused outputs are said before the cleanup handlers are installed and before any path is
    // searched.
    if (const std::optional<QString> refused = refusedOutputs(request.out)) {
        complain(*refused);
        return exitstatus::Failed;
    }
    interruptcleanup::install();
    // The search's bar is finished when the lambda returns, before any complaint about its results
    // is printed.
    Inputs inputs = [&] {
        Progress progress(0, QByteArrayLiteral("entries searched"));
        return findRegistrationFiles(request.paths, [&] { progress.advance(); });
    }();
    for (const QString& missing : inputs.missing)
        complain(QStringLiteral("no such file or folder: ") + missing);
    // Every missing path is named first, then the whole run fails.
    if (!inputs.missing.isEmpty())
        return exitstatus::Failed;
    // Hidden entries are only mentioned; they do not change the exit status.
    if (inputs.hiddenSkipped > 0)
        complain(QStringLiteral("skipped %1 hidden %2 (a name starting with \".\") inside the folders.")
                     .arg(inputs.hiddenSkipped)
                     .arg(inputs.hiddenSkipped == 1 ? QStringLiteral("entry") : QStringLiteral("entries")));
    if (inputs.files.isEmpty()) {
        complain(QStringLiteral("no registration files (*.txe) found."));
        return exitstatus::Failed;
    }
    try {
        // Built inside the try, so a target that cannot be opened is caught below and ends the run
        // as Failed.
        RunOutputs outputs(request.out);
        // Without the printer's paper there is nothing to print on: said before any file is read.
        const FormsRequest& forms = request.out.forms;
        const Paper paper = forms.wanted() ? formsPaper(forms) : Paper();
        FormReader reader;
        // drawForms takes the same reader, so it keeps the files it has read when forms are
        // wanted.
        if (forms.wanted())
            reader.keepFiles();
        const QList<RegistrationRow> rows = [&] {
            Progress progress(inputs.files.size(), QByteArrayLiteral("files read"));
            return registrationRows(std::move(inputs.files), reader, [&] { progress.advance(); });
        }();
        const int withProblems = listProblems(rows);
        // Without forms the document is empty: no PDF bytes and zero pages.
        const FormsDocument document =
            forms.wanted() ? drawForms(rows, reader, paper, progressText) : FormsDocument();
        // The outputs are committed before printing, so a print that fails still leaves them
        // written, though the run returns Failed.
        outputs.write(rows, reader.captions(), document.pdf);
        if (forms.print)
            printForms(document);
        return report(rows, withProblems, request.out, document.pages);
    } catch (const PlatformError& e) {
        complain(e.message());
    } catch (const std::exception& e) {
        complain(QString::fromLocal8Bit(e.what()));
    }
    return exitstatus::Failed;
}

} // namespace

int runCollector(const QStringList& arguments)
{
    Request request;
    // Help, version and usage errors end the command here with their own status.
    if (const std::optional<int> ended = parseCommandLine(arguments, request))
        return *ended;
    return collect(request);
}
