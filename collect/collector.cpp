#include "collect/collector.h"

#include "collect/columns.h"
#include "collect/csvtable.h"
#include "collect/formreader.h"
#include "collect/formsoutput.h"
#include "collect/formspdf.h"
#include "collect/inputfiles.h"
#include "collect/progressbar.h"
#include "collect/rowchecks.h"
#include "collect/workbook.h"
#include "fileio/filewriting.h"
#include "fileio/platformerror.h"
#include "platform/errorbox.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral("olma-collect");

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

void progressText(const QByteArray& text)
{
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
}

// Takes the list of files: it is gone before the outputs are made.
// NOLINTNEXTLINE(performance-unnecessary-value-param): taken by value so that it is freed here.
QList<RegistrationRow> readAll(QList<InputFile> files, FormReader& reader)
{
    ProgressBar progress(progressText, files.size());
    const bool onTerminal = isatty(STDERR_FILENO);
    QList<RegistrationRow> rows;
    rows.reserve(files.size());
    for (const InputFile& f : files) {
        rows << reader.read(f.path, f.shownName);
        checkFeeAndName(rows.back());
        if (onTerminal)
            progress.advance();
    }
    progress.finish();
    checkDuplicates(rows);
    sortByName(rows);
    return rows;
}

// Raises the error that kept an output from being written.
void writeOutputs(const Outputs& out, const QList<RegistrationRow>& rows, const FormCaptions& captions)
{
    const auto attempt = [](const QString& path, const auto& write) {
        try {
            write();
        } catch (const PlatformError& e) {
            throw PlatformError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") +
                                errorbox::withFullStop(e.message()));
        }
    };
    if (!out.workbook.isEmpty())
        attempt(out.workbook, [&] { writeWorkbook(out.workbook, rows, captions); });
    if (!out.csv.isEmpty()) {
        attempt(out.csv, [&] {
            QBuffer table;
            table.open(QIODevice::WriteOnly);
            writeRegistrationsCsv(table, rows, captions);
            writeFileWhole(out.csv, table.data());
        });
    }
}

int report(const QList<RegistrationRow>& rows, const Outputs& out, int printedPages)
{
    int withProblems = 0;
    for (const RegistrationRow& r : rows) {
        if (r.problems.isEmpty())
            continue;
        ++withProblems;
        const QString line = r.shownName + QStringLiteral(": ") + r.problems.join(QStringLiteral(" "));
        print(stderr, visibleText(line).replace(u'\n', u' ') + u'\n');
    }
    QStringList written;
    for (const QString& path : {out.workbook, out.csv, out.forms.pdf}) {
        if (!path.isEmpty())
            written << path;
    }
    if (out.forms.print)
        written << QStringLiteral("a print job of %1 pages").arg(printedPages);
    print(stdout, QStringLiteral("Collected %1 %2 (%3 with problems) into %4.\n")
                      .arg(rows.size())
                      .arg(rows.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                      .arg(withProblems)
                      .arg(written.join(QStringLiteral(" and "))));
    return withProblems ? exitstatus::Problems : exitstatus::AllGood;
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
    const QCommandLineOption helpOption = parser.addHelpOption();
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
    if (parser.isSet(paperOption)) {
        request.out.forms.paper = namedPaper(parser.value(paperOption));
        if (!request.out.forms.paper) {
            complain(QStringLiteral("unknown paper: ") + parser.value(paperOption) +
                     QStringLiteral(" (a4 or letter).") + tryHelp);
            return exitstatus::Failed;
        }
    }
    if (request.out.workbook.isEmpty() && request.out.csv.isEmpty() && !request.out.forms.wanted())
        request.out.workbook = QStringLiteral("registrations.xlsx");
    return std::nullopt;
}

int collect(const Request& request)
{
    Inputs inputs = findRegistrationFiles(request.paths);
    for (const QString& missing : inputs.missing)
        complain(QStringLiteral("no such file or folder: ") + missing);
    if (!inputs.missing.isEmpty())
        return exitstatus::Failed;
    if (inputs.files.isEmpty()) {
        complain(QStringLiteral("no registration files (*.txe) found."));
        return exitstatus::Failed;
    }
    try {
        // Without the printer's paper there is nothing to print on: said before any file is read.
        const FormsRequest& forms = request.out.forms;
        const Paper paper = forms.wanted() ? formsPaper(forms) : Paper();
        FormReader reader;
        if (forms.wanted())
            reader.keepFiles();
        const QList<RegistrationRow> rows = readAll(std::move(inputs.files), reader);
        writeOutputs(request.out, rows, reader.captions());
        const int pages = forms.wanted() ? deliverForms(forms, rows, reader, paper, progressText) : 0;
        return report(rows, request.out, pages);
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
    if (const std::optional<int> ended = parseCommandLine(arguments, request))
        return *ended;
    return collect(request);
}
