#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: its configuration, spool and socket live in a temporary
// folder, and its capture printers hand every job to the test as a file (a driverless queue
// passes it on to a printer of the test's own). The machine's scheduler and printers are never
// touched. The scheduler stops with this object, and with the
// test process should that die first.
class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool isRunning() const;
    // Points this process's print client at the private scheduler only; call before anything
    // asks for printers.
    void useInThisProcess() const;
    // Where the scheduler listens.
    QString socket() const { return path(QStringLiteral("cups.sock")); }

    enum class PaperDefault { A4, Letter, A5 };
    // The printer "capture" as the default, printing on A4 (8.27 x 11.69 in), Letter
    // (8.5 x 11 in) or A5 (5.83 x 8.27 in) whose printable area starts 0.25 in from the left edge
    // and 0.5 in from the top; on A5 it is 5.33 x 7.26 in.
    bool addDefaultCapturePrinter(PaperDefault paper = PaperDefault::A4);
    // Another printer like "capture", not the default.
    bool addCapturePrinter(const QString& name, PaperDefault paper = PaperDefault::A4);
    // A driverless queue for the IPP Everywhere printer at `uri`, set up from what it says of
    // itself.
    bool addIppEverywhereQueue(const QString& name, const QString& uri);
    // A raw queue: the backend gets each document as it was sent.
    bool addRawCaptureQueue(const QString& name);
    // A class of the printers named, enabled and accepting jobs.
    bool addClass(const QString& name, const QStringList& members);
    bool setDefault(const QString& name);
    // Defaults of a queue ("number-up-default=2"), as an administrator sets them.
    bool setQueueDefaults(const QString& name, const QStringList& options);
    // The user's own lpoptions (in the private HOME), as `lpoptions` writes them.
    bool setUserOptions(const QByteArray& lpoptions);
    // What a queue does when its backend fails a job: give up on the job, or stop the queue and
    // keep the job in it.
    enum class ErrorPolicy { AbortJob, StopPrinter };
    // The printer "failing" as the default: its backend reports an error and fails every job.
    bool addDefaultFailingPrinter(ErrorPolicy policy = ErrorPolicy::AbortJob);
    // Where the scheduler asks for a user name and password (of a user the test never has).
    enum class PasswordRule { None, JobOperations, PrinterLocation };
    // Restarts the scheduler with the rule; its printers stay.
    bool requirePassword(PasswordRule rule);
    // Kills the scheduler as a crash would, and starts it again with its printers and jobs.
    void crash();
    bool restart();
    // Runs one of the scheduler's command-line tools (cupsreject, cupsdisable ...) against it.
    bool tool(const QString& program, const QStringList& arguments);
    // Stops the scheduler's process as a hung scheduler would be, and lets it go on.
    void stall();
    void resume();
    // The jobs the scheduler still holds, one line each.
    QStringList queuedJobs();
    bool removePrinters();

    // The documents the scheduler received, as they were sent.
    QStringList receivedDocuments() const;
    // The jobs the printer put out, one PDF each; waits until no job is pending.
    QStringList printedJobs(int timeoutMs = 30000);
    // The title the job had at the scheduler.
    static QString titleOf(const QString& job);
    // The queue that printed the job, the copies asked for and the job's options, as its backend
    // was told them.
    struct JobTicket
    {
        QString queue;
        int copies = 0;
        QString options;
    };
    static JobTicket ticketOf(const QString& job);
    QString errorLog() const;

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeConfiguration();
    bool start();
    void stop();
    bool admin(const QStringList& arguments);
    QString run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QProcessEnvironment m_clientEnv;
};
