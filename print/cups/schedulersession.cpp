#include "print/cups/schedulersession.h"

#include "print/cups/cupslibrary.h"
#include "print/printererror.h"

#include <QIODevice>
#include <QPageSize>
#include <QSizeF>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long each wait of a cancel lasts before keepWaiting is asked whether to go on, which ends
// the cancel at its own deadline. libcups waits for the rest of an answer whose header is in only
// this long, without asking: a cancel may lose its answer so, but the scheduler has the request.
constexpr double PollSeconds = 1.0;
// How long a job just handed over is watched for a backend that fails at once.
constexpr auto FollowTime = 5s;
// How long cancelling a job cut short may take, after the patience ran out or the window closed.
constexpr auto CancelTime = 2s;

QString lastSchedulerError()
{
    return QString::fromUtf8(cups().cupsLastErrorString());
}

// The text the C library gives one of its error numbers.
bool isSystemErrorText(const QString& text)
{
    constexpr int LastErrorNumber = 133;
    for (int error = 0; error <= LastErrorNumber; ++error) {
        if (text == QString::fromLocal8Bit(std::strerror(error)))
            return true;
    }
    return false;
}

bool isSchedulerFault(ipp_status_t status)
{
    return status >= IPP_STATUS_ERROR_INTERNAL;
}

// CUPS sizes are in hundredths of a millimetre.
double millimetres(int hundredths)
{
    return hundredths / 100.0;
}

QString textOf(ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = cups().ippFindAttribute(response, name, IPP_TAG_TEXT);
    return attribute ? QString::fromUtf8(cups().ippGetString(attribute, 0, nullptr)) : QString();
}

bool hasReason(ipp_t* response, const char* reason)
{
    ipp_attribute_t* reasons = cups().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
    return reasons && cups().ippContainsString(reasons, reason);
}
} // namespace

// The paper the queue prints on when a job names none: its "media-default", with the printable
// area the printer gives that size. libcups's own choice of a default falls back on the
// locale's paper, not the queue's.
bool SchedulerSession::defaultMedia(cups_dinfo_t* info, cups_size_t& size) const
{
    ipp_attribute_t* media = cups().cupsFindDestDefault(m_http, m_dest, info, "media");
    const char* name = media ? cups().ippGetString(media, 0, nullptr) : nullptr;
    return (name &&
            cups().cupsGetDestMediaByName(m_http, m_dest, info, name, CUPS_MEDIA_FLAGS_DEFAULT, &size)) ||
           cups().cupsGetDestMediaDefault(m_http, m_dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
}

SchedulerSession::SchedulerSession(std::chrono::milliseconds patience, const std::atomic_bool& abandoned)
    : m_deadline(Clock::now() + patience), m_abandoned(abandoned), m_watch(abandoned)
{
    m_http = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                 cups().cupsEncryption(), 1, int(patience.count()), nullptr);
    // Without a scheduler to reach there is no printer to print on.
    if (!m_http)
        throw PrinterError::noDefaultPrinter();
    // The library's own way to get a password reads the controlling terminal, from this thread,
    // with no time limit. The callback is the thread's own.
    cups().cupsSetPasswordCB2(&SchedulerSession::noPassword, this);
}

SchedulerSession::~SchedulerSession()
{
    // The watch ends first: it never shuts down a socket the library is closing.
    m_watch.stop();
    cups().cupsFreeDestInfo(m_info);
    cups().cupsFreeDests(m_dest ? 1 : 0, m_dest);
    cups().httpClose(m_http);
}

// The connection for the next call of the library. libcups waits for the rest of an answer whose
// header is in for one timeout, without asking keepWaiting: each wait may last all the time left,
// so that a scheduler slow to answer (a busy machine) is still heard within the limit. The watch
// ends any wait at the deadline, and at once when the print is abandoned; libcups replaces its
// socket after a failure, so the watch is pointed at the one of the moment. A cancel waits a poll
// at a time: the watch knows no socket libcups opens for it.
http_t* SchedulerSession::connection()
{
    const bool cancelling = m_cancelDeadline.has_value();
    m_watch.watch(cups().httpGetFd(m_http), deadline(), !cancelling);
    const double left = std::chrono::duration<double>(deadline() - Clock::now()).count();
    cups().httpSetTimeout(m_http, std::max(cancelling ? std::min(left, PollSeconds) : left, 0.001),
                          &SchedulerSession::keepWaiting, this);
    return m_http;
}

int SchedulerSession::keepWaiting(http_t* http, void* session)
{
    auto* self = static_cast<SchedulerSession*>(session);
    if (self->outOfTime())
        return 0;
    // The last wait ends at the deadline, not up to a poll after it.
    const double left = std::chrono::duration<double>(self->deadline() - Clock::now()).count();
    if (left < PollSeconds)
        cups().httpSetTimeout(http, std::max(left, 0.001), &SchedulerSession::keepWaiting, session);
    return 1;
}

Clock::time_point SchedulerSession::deadline() const
{
    return m_cancelDeadline ? *m_cancelDeadline : m_deadline;
}

// No password is ever given: the request goes without, and the scheduler's refusal is reported.
const char* SchedulerSession::noPassword(const char*, http_t*, const char*, const char*, void*)
{
    return nullptr;
}

bool SchedulerSession::outOfTime() const
{
    if (m_cancelDeadline)
        return Clock::now() >= *m_cancelDeadline;
    return m_abandoned.load() || Clock::now() >= m_deadline;
}

void SchedulerSession::fail(const QString& fallback) const
{
    // A wait given up on timed out, whatever the connection it was cut from says.
    if (outOfTime())
        throw PrinterError(QString::fromLocal8Bit(std::strerror(ETIMEDOUT)));
    // After a lost connection (a scheduler that crashed) the connection knows what happened:
    // libcups then names the errno of the moment, which later calls may have overwritten
    // ("Success").
    const int error = cups().httpError(m_http);
    const QString said = lastSchedulerError();
    if (error != 0 && cups().cupsLastError() == IPP_STATUS_ERROR_INTERNAL && isSystemErrorText(said))
        throw PrinterError(QString::fromLocal8Bit(std::strerror(error)));
    throw PrinterError(said.isEmpty() ? fallback : said);
}

Paper SchedulerSession::defaultPaper()
{
    // Asked for no name, libcups says "No default destination." after any failure, a lost
    // connection too: the default's name is asked for first, where a failure keeps its words.
    const char* name = cups().cupsGetDefault2(connection());
    m_dest = name ? cups().cupsGetNamedDest(connection(), name, nullptr) : nullptr;
    if (!m_dest) {
        // A scheduler that did not answer is not a missing printer.
        if (outOfTime() || cups().httpError(m_http) != 0 || isSchedulerFault(cups().cupsLastError()))
            fail(PrinterError::noDefaultPrinter().message());
        throw PrinterError::noDefaultPrinter();
    }
    const char* printerState = cups().cupsGetOption("printer-state", m_dest->num_options, m_dest->options);
    m_stoppedBefore = printerState && std::atoi(printerState) == IPP_PSTATE_STOPPED;
    m_info = cups().cupsCopyDestInfo(connection(), m_dest);
    cups_dinfo_t* info = m_info;
    cups_size_t size{};
    const bool known = info && defaultMedia(info, size);
    ipp_attribute_t* resolution =
        info ? cups().cupsFindDestDefault(m_http, m_dest, info, "printer-resolution") : nullptr;
    int xdpi = 0;
    int ydpi = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    if (resolution)
        xdpi = cups().ippGetResolution(resolution, 0, &ydpi, &units);
    // Without the printer's answer (a refusal, a lost connection) its words are what is known.
    if (!info || outOfTime())
        fail(PrinterError::invalidPrinter().message());
    if (!known)
        throw PrinterError::invalidPrinter();
    const QPageSize page(QSizeF(millimetres(size.width), millimetres(size.length)), QPageSize::Millimeter,
                         QString::fromUtf8(size.media), QPageSize::ExactMatch);
    const QMarginsF margins(millimetres(size.left), millimetres(size.top), millimetres(size.right),
                            millimetres(size.bottom));
    Paper paper;
    paper.layout = QPageLayout(page, QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    paper.dotsPerInch = xdpi <= 0 ? 1200 : units == IPP_RES_PER_CM ? qRound(xdpi * 2.54) : xdpi;
    return paper;
}

JobOutcome SchedulerSession::print(QIODevice& pdf)
{
    return follow(submit(pdf));
}

int SchedulerSession::submit(QIODevice& pdf)
{
    int jobId = 0;
    if (cups().cupsCreateDestJob(connection(), m_dest, m_info, &jobId, "", 0, nullptr) >
            IPP_STATUS_OK_CONFLICTING ||
        jobId <= 0)
        fail(PrinterError::invalidPrinter().message());
    http_status_t status =
        cups().cupsStartDestDocument(connection(), m_dest, m_info, jobId, "", CUPS_FORMAT_PDF, 0, nullptr, 1);
    char buffer[32768];
    qint64 read = 0;
    while (status == HTTP_STATUS_CONTINUE && !outOfTime() && (read = pdf.read(buffer, sizeof buffer)) > 0)
        status = cups().cupsWriteRequestData(connection(), buffer, size_t(read));
    if (status == HTTP_STATUS_CONTINUE && !outOfTime() && pdf.atEnd() &&
        cups().cupsFinishDestDocument(connection(), m_dest, m_info) <= IPP_STATUS_OK_CONFLICTING)
        return jobId;
    // A job that did not get its whole document must not wait in the queue for the rest.
    try {
        fail(PrinterError::invalidPrinter().message());
    } catch (...) {
        cancel(jobId);
        throw;
    }
}

// The cancel has a short time of its own, from now, also after the time limit, and goes on when
// the window was closed: it keeps a job without its whole document out of the queue.
void SchedulerSession::cancel(int jobId)
{
    m_cancelDeadline = Clock::now() + CancelTime;
    cups().cupsCancelDestJob(connection(), m_dest, jobId);
}

// A backend that fails does so as soon as the job reaches it: the job is watched for a few
// seconds, or until it is printed, or waits in a queue that is paused or busy.
JobOutcome SchedulerSession::follow(int jobId)
{
    JobOutcome outcome;
    outcome.printer = QString::fromUtf8(m_dest->name);
    const auto until = std::min(m_deadline, Clock::now() + FollowTime);
    char uri[1024];
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                            cups().ippPort(), "/jobs/%d", jobId);
    while (Clock::now() < until && !m_abandoned.load()) {
        ipp_t* request = cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                            cups().cupsUser());
        ipp_t* response = cups().cupsDoRequest(connection(), request, "/jobs/");
        if (!response)
            return outcome; // the job is in the scheduler's hands; only watching it failed
        const auto state = ipp_jstate_t(
            cups().ippGetInteger(cups().ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0));
        const QString message = textOf(response, "job-state-message");
        const QString printerMessage = textOf(response, "job-printer-state-message");
        // Held, or waiting in a paused queue: the job is queued and will print later.
        const bool waiting = state == IPP_JSTATE_HELD ||
                             (state == IPP_JSTATE_PENDING && hasReason(response, "printer-stopped"));
        cups().ippDelete(response);
        if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED)
            throw PrinterError(!printerMessage.isEmpty() ? printerMessage
                               : !message.isEmpty()
                                   ? message
                                   : QString::fromUtf8(cups().ippEnumString("job-state", state)));
        if (waiting && !m_stoppedBefore && state == IPP_JSTATE_PENDING) {
            // The queue was running when the job came: it stopped on the printer's error.
            outcome.state = JobOutcome::State::QueueStopped;
            outcome.reason = printerMessage;
            return outcome;
        }
        if (waiting)
            outcome.state = JobOutcome::State::Waiting;
        if (state == IPP_JSTATE_COMPLETED || waiting)
            return outcome;
        QThread::msleep(50);
    }
    return outcome;
}
