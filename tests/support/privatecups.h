#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: its configuration, spool and socket live in a temporary
// folder, and its one possible printer hands every job to the test as a file. The machine's
// scheduler and printers are never touched. The scheduler stops with this object, and with the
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

    // The printer "capture" as the default, printing on A4 (8.27 x 11.69 in) whose printable area
    // starts 0.25 in from the left edge and 0.5 in from the top.
    bool addDefaultCapturePrinter();
    bool removePrinters();

    // The documents the scheduler received, as they were sent.
    QStringList receivedDocuments() const;
    // The jobs the printer put out, one PDF each; waits until no job is pending.
    QStringList printedJobs(int timeoutMs = 30000);
    // The title the job had at the scheduler.
    static QString titleOf(const QString& job);
    QString errorLog() const;

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeConfiguration();
    bool start();
    bool admin(const QStringList& arguments);
    QString run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QProcessEnvironment m_clientEnv;
};
