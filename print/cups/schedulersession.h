#pragma once
#include "print/cups/socketwatch.h"
#include "print/printererror.h"
#include "print/printjob.h"

#include <atomic>
#include <chrono>
#include <optional>

class QIODevice;
struct _http_s;
struct cups_dest_s;
struct _cups_dinfo_s;
struct cups_size_s;

// One conversation with the print scheduler about the default printer, the one `lp` prints on:
// PRINTER or LPDEST, else the user's own default (lpoptions), else the scheduler's. Every wait
// may last until the patience given runs out, counted from the last progress (an answer, data
// taken), no longer, and ends at once when `abandoned` is set from another thread. Failures raise
// PrinterError, in the scheduler's own words where it gives them, else in the connection's. The
// print library never asks for a password (on a terminal or anywhere): a queue that wants one
// refuses the job.
class SchedulerSession
{
public:
    SchedulerSession(std::chrono::milliseconds patience, const std::atomic_bool& abandoned);
    ~SchedulerSession();
    SchedulerSession(const SchedulerSession&) = delete;
    SchedulerSession& operator=(const SchedulerSession&) = delete;

    // The queue's default paper; for a class its first member's, for a queue that tells none
    // (a raw queue) the locale's plain paper.
    Paper defaultPaper();
    // Hands the PDF document to the default printer as one job named `title`, at the size it is
    // drawn (whatever the queue's defaults for scaling and pages per sheet), with the user's copies
    // and sides. The job counts as handed over only once the scheduler confirms it holds the whole
    // document; it is then followed for a few seconds until the scheduler has printed it, queued
    // it or given up on it. A job whose document was not handed over whole is cancelled. Call
    // defaultPaper() first.
    JobOutcome print(QIODevice& pdf, const QString& title);

private:
    _http_s* connection();
    static int keepWaiting(_http_s* http, void* session);
    static const char* noPassword(const char* prompt, _http_s* http, const char* method, const char* resource,
                                  void* session);
    [[noreturn]] void fail(const QString& fallback) const;
    PrinterError failure(const QString& fallback) const;
    bool outOfTime() const;
    void progressed();
    std::chrono::steady_clock::time_point deadline() const;
    bool namedDefaultMedia(cups_dest_s* dest, _cups_dinfo_s* info, cups_size_s& size) const;
    bool defaultMedia(cups_dest_s* dest, _cups_dinfo_s* info, cups_size_s& size);
    bool firstMemberMedia(cups_size_s& size);
    int submit(QIODevice& pdf, const QString& title);
    qint64 upload(QIODevice& pdf, int jobId);
    void confirm(int jobId, qint64 bytes);
    void cancel(int jobId);
    JobOutcome follow(int jobId);

    std::chrono::milliseconds m_patience;
    std::chrono::steady_clock::time_point m_deadline;
    std::optional<std::chrono::steady_clock::time_point> m_cancelDeadline;
    const std::atomic_bool& m_abandoned;
    _http_s* m_http = nullptr;
    cups_dest_s* m_dest = nullptr;
    _cups_dinfo_s* m_info = nullptr;
    bool m_stoppedBefore = false;
    // What the connection said when it lost the answer to the document.
    std::optional<PrinterError> m_lostAnswer;
    SocketWatch m_watch;
};
