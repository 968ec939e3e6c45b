/*
 * Runs a private cupsd from a temporary folder and drives it through the CUPS command-line tools.
 * The constructor builds the client environment, writes the folder tree, the backends and the
 * configuration, then starts the scheduler. Every later call runs lpadmin, lpstat or another tool
 * with that environment, so each of them reaches the private socket. The capture backend drops
 * finished jobs into the out folder, where printedJobs, titleOf and ticketOf read them.
 * requirePassword and restart stop the scheduler and start it again on the same folder, so
 * printers written under it stay.
 */
#include "support/privatecups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {
// The PPD given with -P to every capture and failing printer, so they all share one description.
const QString CapturePrinterDescription = QStringLiteral(OLMA_PDF_PRINTER_PPD);

// Writes each job's document into the folder of its device URI "capture:FOLDER", and its title
// beside it; the document's name appears only once the file is complete. The scheduler runs it
// as the user lp.
const char CaptureBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture to files"'; exit 0; fi
dir=${DEVICE_URI#capture:}
part="$dir/.job-$1"
if [ -n "$6" ]; then cat "$6" >"$part" || exit 1; else cat >"$part" || exit 1; fi
printf '%s' "$3" >"$dir/job-$1.title"
printf '%s\n%s\n%s' "$PRINTER" "$4" "$5" >"$dir/job-$1.ticket"
mv "$part" "$dir/job-$1.pdf"
)";

// Fails every job, saying why the way backends do.
const char FailingBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct failing "Unknown" "Always fails"'; exit 0; fi
cat >/dev/null
echo 'ERROR: The printer is out of paper' >&2
exit 1
)";

// Only the private socket: no network port, no browsing. Job files stay in the spool, so the test
// can see what the scheduler received; printers are written down at once, so they survive a
// crash. %2 is the password rule.
const char SchedulerConfiguration[] = R"(Listen %1/cups.sock
LogLevel warn
Browsing No
ErrorPolicy abort-job
PreserveJobFiles Yes
DirtyCleanInterval 0
<Location />
  Order allow,deny
  Allow all
</Location>
%2)";

// A user the test never is: the library is asked for a password.
const char PasswordForJobs[] = R"(<Policy default>
  <Limit Create-Job Print-Job Print-URI Validate-Job Send-Document>
    AuthType Basic
    Require user olmaclerk
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";
// Job operations stay open to everyone here; instead any request under /printers/capture must
// carry Basic credentials of olmaclerk, so only that one queue asks for a password.
const char PasswordForPrinter[] = R"(<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
<Location /printers/capture>
  AuthType Basic
  Require user olmaclerk
  Order allow,deny
  Allow all
</Location>
)";

// Puts every file the scheduler keeps or writes under the private root given as %1; FileDevice No
// keeps file: device URIs from being accepted. %2 takes the PeerCred line that requirePassword
// adds, or nothing.
const char FilesConfiguration[] = R"(ServerRoot %1
RequestRoot %1/spool
CacheDir %1/cache
StateDir %1/state
TempDir %1/tmp
ServerBin %1/bin
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
FileDevice No
%2)";

// QString::arg fills only the lowest-numbered marker, %1, with the root and leaves %2 in the text,
// which each caller then replaces in the bytes with an empty text or a rule.
QByteArray configured(const char* configuration, const QString& root)
{
    return QString::fromLatin1(configuration).arg(root).toLocal8Bit();
}

// True only when the file opens, every byte is written and the permissions are set; a short write
// or a refused permission change each give false, with the file left as far as it got.
bool writeFile(const QString& name, const QByteArray& content, QFileDevice::Permissions permissions)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.setPermissions(permissions);
}

// 0755: the owner may do everything, group and others may read and enter, so lp can reach the
// folders and run the backends.
constexpr QFileDevice::Permissions Searchable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
// 0777, for the folders lp itself writes into: tmp for the filters and out for the capture
// backend.
constexpr QFileDevice::Permissions OpenToAll = Searchable | QFileDevice::WriteGroup | QFileDevice::WriteOther;
} // namespace

// The client environment is built even when the temporary folder could not be made; then nothing
// is written or started and isRunning stays false.
PrivateCups::PrivateCups()
{
    m_clientEnv = QProcessEnvironment::systemEnvironment();
    // CUPS_SERVER names the socket, so the tools reach only the private scheduler.
    m_clientEnv.insert(QStringLiteral("CUPS_SERVER"), socket());
    // Client configuration and the user's ~/.cups/lpoptions are read from the private client
    // folder, never from the machine's or the real home.
    m_clientEnv.insert(QStringLiteral("CUPS_SERVERROOT"), path(QStringLiteral("client")));
    m_clientEnv.insert(QStringLiteral("HOME"), path(QStringLiteral("client")));
    // A destination named by LPDEST or PRINTER would override the scheduler's default that the
    // tests set.
    m_clientEnv.remove(QStringLiteral("LPDEST"));
    m_clientEnv.remove(QStringLiteral("PRINTER"));
    if (m_dir.isValid()) {
        writeConfiguration();
        start();
    }
}

PrivateCups::~PrivateCups()
{
    // Stops the scheduler before any member, the temporary folder included, is destroyed.
    stop();
}

void PrivateCups::writeConfiguration()
{
    QDir dir(m_dir.path());
    // The filters and the backend run as lp: every folder on their way must let it through.
    QFile::setPermissions(m_dir.path(), Searchable);
    // out is where capture and raw queues write; client holds the private HOME and client
    // configuration.
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "client", "bin", "bin/backend", "out"}) {
        dir.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path(QString::fromLatin1(sub)), Searchable);
    }
    for (const char* shared : {"tmp", "out"})
        QFile::setPermissions(path(QString::fromLatin1(shared)), OpenToAll);
    // ServerBin points into the private bin folder, so the system's filters and helpers are linked
    // in by name; a link that already exists or cannot be made is ignored.
    for (const char* systemBin : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
        QFile::link(QStringLiteral(OLMA_CUPS_SERVERBIN "/") + QString::fromLatin1(systemBin),
                    path(QStringLiteral("bin/") + QString::fromLatin1(systemBin)));
    // The system's IPP backend, for driverless printers.
    QFile::link(QStringLiteral(OLMA_CUPS_SERVERBIN "/backend/ipp"), path(QStringLiteral("bin/backend/ipp")));
    // The two private backends, runnable by everyone so the scheduler can run them as lp.
    writeFile(path(QStringLiteral("bin/backend/capture")), CaptureBackend, Searchable);
    writeFile(path(QStringLiteral("bin/backend/failing")), FailingBackend, Searchable);

    const QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    // The first configuration carries no password rule and no PeerCred line.
    writeFile(path(QStringLiteral("cupsd.conf")),
              configured(SchedulerConfiguration, m_dir.path()).replace("%2", ""), readable);
    writeFile(path(QStringLiteral("cups-files.conf")),
              configured(FilesConfiguration, m_dir.path()).replace("%2", ""), readable);
}

// True only once lpstat -r reports the scheduler as running; false when cupsd does not start
// within 5 s, exits, or does not answer within 10 s.
bool PrivateCups::start()
{
    // cupsd's error output shows in the test's own, while its standard output stays with QProcess.
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes takes its scheduler with it.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground, so QProcess holds the scheduler itself and stop, crash and
    // stall reach it; -c and -s name the two private configuration files.
    m_cupsd.start(QStringLiteral("cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    // Polls every 50 ms, and ends early when the cupsd process is no longer running.
    while (!deadline.hasExpired() && m_cupsd.state() == QProcess::Running) {
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QStringLiteral("is running")))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool PrivateCups::requirePassword(PasswordRule rule)
{
    // PasswordRule::None gives an empty policy, so the scheduler's default policy applies again.
    const QByteArray policy = rule == PasswordRule::JobOperations     ? QByteArray(PasswordForJobs)
                              : rule == PasswordRule::PrinterLocation ? QByteArray(PasswordForPrinter)
                                                                      : QByteArray();
    const QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    // Without the local credentials of root the scheduler asks for a password.
    const QByteArray credentials = rule == PasswordRule::None ? QByteArray() : QByteArray("PeerCred off\n");
    // The scheduler is stopped before its files are rewritten, and the chain ends at the first
    // write that fails, leaving the scheduler stopped.
    stop();
    return writeFile(path(QStringLiteral("cupsd.conf")),
                     configured(SchedulerConfiguration, m_dir.path()).replace("%2", policy), readable) &&
           writeFile(path(QStringLiteral("cups-files.conf")),
                     configured(FilesConfiguration, m_dir.path()).replace("%2", credentials), readable) &&
           start();
}

void PrivateCups::crash()
{
    // SIGKILL with no chance to save state: what survives is what the scheduler had already
    // written, which DirtyCleanInterval 0 makes immediate. Only kills and waits up to 5 s; restart
    // then starts it on the same folder.
    m_cupsd.kill();
    m_cupsd.waitForFinished(5000);
}

bool PrivateCups::restart()
{
    // stop does nothing for a process that has already ended, so restart also serves after crash.
    stop();
    return start();
}

void PrivateCups::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, with up to 10 s for a clean exit, then SIGKILL and 5 s more.
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

bool PrivateCups::isRunning() const
{
    return m_cupsd.state() == QProcess::Running;
}

void PrivateCups::useInThisProcess() const
{
    // Copies the three variables from the client environment into this process and drops LPDEST
    // and PRINTER, just as the child tools get them.
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME"})
        qputenv(name, m_clientEnv.value(QString::fromLatin1(name)).toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

bool PrivateCups::addDefaultCapturePrinter(PaperDefault paper)
{
    // False if either step fails; a printer added but not made the default stays.
    return addCapturePrinter(QStringLiteral("capture"), paper) && setDefault(QStringLiteral("capture"));
}

bool PrivateCups::addCapturePrinter(const QString& name, PaperDefault paper)
{
    // A4 sets the PPD's PageSize option itself; A5 and Letter set PageSize-default and
    // media-default instead. Any value other than A4 and A5 gives Letter.
    const QStringList paperOptions =
        paper == PaperDefault::A4 ? QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=A4")}
        : paper == PaperDefault::A5
            ? QStringList{QStringLiteral("-o"), QStringLiteral("PageSize-default=A5"), QStringLiteral("-o"),
                          QStringLiteral("media-default=iso_a5_148x210mm")}
            : QStringList{QStringLiteral("-o"), QStringLiteral("PageSize-default=Letter"),
                          QStringLiteral("-o"), QStringLiteral("media-default=na_letter_8.5x11in")};
    // -E enables the queue and lets it accept jobs; the device URI capture:FOLDER sends its output
    // to the out folder, which the backend takes from DEVICE_URI.
    return admin(QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                             QStringLiteral("capture:") + path(QStringLiteral("out")), QStringLiteral("-P"),
                             CapturePrinterDescription} +
                 paperOptions);
}

bool PrivateCups::addIppEverywhereQueue(const QString& name, const QString& uri)
{
    // -m everywhere has lpadmin ask the printer at uri for its attributes and build the queue from
    // them.
    return admin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                  QStringLiteral("-m"), QStringLiteral("everywhere")});
}

bool PrivateCups::addRawCaptureQueue(const QString& name)
{
    // -m raw gives no PPD and no filters; the document reaches the same out folder as capture's.
    return admin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("capture:") + path(QStringLiteral("out")), QStringLiteral("-m"),
                  QStringLiteral("raw")});
}

bool PrivateCups::addClass(const QString& name, const QStringList& members)
{
    // lpadmin -p member -c name puts each member into the class; the loop stops at the first
    // failure, keeping members already added. With no members, only the enabling runs.
    for (const QString& member : members) {
        if (!admin({QStringLiteral("-p"), member, QStringLiteral("-c"), name}))
            return false;
    }
    // The class itself is then enabled and set to accept jobs; both must succeed.
    return tool(QStringLiteral("cupsenable"), {name}) && tool(QStringLiteral("cupsaccept"), {name});
}

bool PrivateCups::setDefault(const QString& name)
{
    return admin({QStringLiteral("-d"), name});
}

bool PrivateCups::setQueueDefaults(const QString& name, const QStringList& options)
{
    QStringList arguments{QStringLiteral("-p"), name};
    // Each option gets its own -o: {"number-up-default=2"} gives -p name -o number-up-default=2.
    for (const QString& option : options)
        arguments << QStringLiteral("-o") << option;
    return admin(arguments);
}

bool PrivateCups::setUserOptions(const QByteArray& lpoptions)
{
    const QString folder = path(QStringLiteral("client/.cups"));
    // Owner-only (0600), in the private HOME that the client environment names.
    return QDir().mkpath(folder) && writeFile(folder + QStringLiteral("/lpoptions"), lpoptions,
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool PrivateCups::addDefaultFailingPrinter(ErrorPolicy policy)
{
    // Any policy other than StopPrinter gives abort-job.
    const QString onError =
        policy == ErrorPolicy::StopPrinter ? QStringLiteral("stop-printer") : QStringLiteral("abort-job");
    // The device URI failing:/ runs FailingBackend with the capture PPD; the queue becomes the
    // default only when adding it succeeded.
    return admin({QStringLiteral("-p"), QStringLiteral("failing"), QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("failing:/"), QStringLiteral("-P"), CapturePrinterDescription,
                  QStringLiteral("-o"), QStringLiteral("printer-error-policy=") + onError}) &&
           admin({QStringLiteral("-d"), QStringLiteral("failing")});
}

// Runs the program with the client environment and waits up to 20 s; true only for a normal exit
// with code 0. Its output is not read.
bool PrivateCups::tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_clientEnv);
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// SIGSTOP freezes the scheduler; QProcess still sees it as running, so isRunning stays true until
// resume sends SIGCONT.
void PrivateCups::stall()
{
    ::kill(pid_t(m_cupsd.processId()), SIGSTOP);
}

void PrivateCups::resume()
{
    ::kill(pid_t(m_cupsd.processId()), SIGCONT);
}

QStringList PrivateCups::queuedJobs()
{
    // One entry per line lpstat -o prints; empty lines are dropped, so no jobs give an empty list.
    return run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).split(u'\n', Qt::SkipEmptyParts);
}

bool PrivateCups::removePrinters()
{
    // The user's lpoptions goes too, so a default or option set there does not outlive its
    // printer.
    QFile::remove(path(QStringLiteral("client/.cups/lpoptions")));
    // A class goes with its last member.
    const QString printers = run(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    // lpstat -e lists printers and classes alike; a failing -x, such as for a class already gone
    // with its last member, is ignored.
    for (const QString& name : printers.split(u'\n', Qt::SkipEmptyParts))
        admin({QStringLiteral("-x"), name});
    // Success is judged only by an empty second listing.
    return run(QStringLiteral("lpstat"), {QStringLiteral("-e")}).isEmpty();
}

QStringList PrivateCups::receivedDocuments() const
{
    QStringList documents;
    const QDir spool(path(QStringLiteral("spool")));
    // Spool files whose names start with d, kept by PreserveJobFiles Yes, in name order.
    for (const QString& name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        documents.append(spool.filePath(name));
    return documents;
}

QStringList PrivateCups::printedJobs(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 50 ms until lpstat -o lists no job or the time is up; either way it then lists
    // what is there.
    while (!deadline.hasExpired() && !run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).isEmpty())
        QThread::msleep(50);
    QStringList jobs;
    const QDir out(path(QStringLiteral("out")));
    // Only finished files match, since the backend writes into .job-N and renames it when
    // complete. Order is by text, so job-10.pdf comes before job-9.pdf.
    for (const QString& name : out.entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name))
        jobs.append(out.filePath(name));
    return jobs;
}

QString PrivateCups::titleOf(const QString& job)
{
    // The title file sits beside the PDF, named by swapping .pdf for .title; a missing file gives
    // "(none)".
    QFile title(QString(job).replace(QStringLiteral(".pdf"), QStringLiteral(".title")));
    return title.open(QIODevice::ReadOnly) ? QString::fromUtf8(title.readAll()) : QStringLiteral("(none)");
}

PrivateCups::JobTicket PrivateCups::ticketOf(const QString& job)
{
    QFile file(QString(job).replace(QStringLiteral(".pdf"), QStringLiteral(".ticket")));
    // A missing ticket gives the default JobTicket: empty queue and options, copies 0.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines in the order the backend wrote them: PRINTER, then arguments 4 and 5; a missing line
    // gives an empty text, and copies that do not parse give 0.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    return {lines.value(0), lines.value(1).toInt(), lines.value(2)};
}

QString PrivateCups::errorLog() const
{
    QFile log(path(QStringLiteral("log/error_log")));
    // Empty when the log cannot be opened.
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool PrivateCups::admin(const QStringList& arguments)
{
    return tool(QStringLiteral("lpadmin"), arguments);
}

// Unlike tool, the exit status is ignored: whatever reached standard output within 20 s is
// returned, and an empty text when nothing did.
QString PrivateCups::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_clientEnv);
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
