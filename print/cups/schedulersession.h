#pragma once
#include "print/cups/socketwatch.h"
#include "print/printjob.h"

#include <atomic>
#include <chrono>
#include <optional>

class QIODevice;
struct _http_s;
struct cups_dest_s;
struct _cups_dinfo_s;
struct cups_size_s;

// One conversation with the print scheduler about the default printer. Every wait may last until
// the patience given runs out, no longer, and ends at once when `abandoned` is set from another
// thread. Failures raise PrinterError, in the scheduler's own words where it gives them, else in
// the connection's. The print library never asks for a password (on a terminal or anywhere): a
// queue that wants one refuses the job.
class SchedulerSession
{
public:
    SchedulerSession(std::chrono::milliseconds patience, const std::atomic_bool& abandoned);
    ~SchedulerSession();
    SchedulerSession(const SchedulerSession&) = delete;
    SchedulerSession& operator=(const SchedulerSession&) = delete;

    Paper defaultPaper();
    // Hands the PDF document to the default printer as one job, without title or options, and
    // follows it for a few seconds until the scheduler has printed it, queued it or given up on
    // it. A job whose document could not be handed over whole is cancelled. Call defaultPaper()
    // first.
    JobOutcome print(QIODevice& pdf);

private:
    _http_s* connection();
    static int keepWaiting(_http_s* http, void* session);
    static const char* noPassword(const char* prompt, _http_s* http, const char* method, const char* resource,
                                  void* session);
    [[noreturn]] void fail(const QString& fallback) const;
    bool outOfTime() const;
    std::chrono::steady_clock::time_point deadline() const;
    bool defaultMedia(_cups_dinfo_s* info, cups_size_s& size) const;
    int submit(QIODevice& pdf);
    void cancel(int jobId);
    JobOutcome follow(int jobId);

    std::chrono::steady_clock::time_point m_deadline;
    std::optional<std::chrono::steady_clock::time_point> m_cancelDeadline;
    const std::atomic_bool& m_abandoned;
    _http_s* m_http = nullptr;
    cups_dest_s* m_dest = nullptr;
    _cups_dinfo_s* m_info = nullptr;
    bool m_stoppedBefore = false;
    SocketWatch m_watch;
};
