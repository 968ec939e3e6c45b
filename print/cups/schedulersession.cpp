#include "print/cups/schedulersession.h"

#include "print/cups/cupslibrary.h"
#include "print/plainpaper.h"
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

int integerOf(ipp_t* response, const char* name, ipp_tag_t tag)
{
    ipp_attribute_t* attribute = cups().ippFindAttribute(response, name, tag);
    return attribute ? cups().ippGetInteger(attribute, 0) : 0;
}

ipp_t* requestAbout(ipp_op_t operation, const char* uriName, const char* uri)
{
    ipp_t* request = cups().ippNewRequest(operation);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups().cupsUser());
    return request;
}

// The form is drawn at its size on the page: whatever the queue's defaults say of scaling and of
// pages per sheet, it prints as drawn. Copies and sides are the user's (lpoptions), or else the
// queue's, as lp sends them.
int jobOptions(const cups_dest_t& dest, cups_option_t** options)
{
    int count = 0;
    count = cups().cupsAddOption("number-up", "1", count, options);
    count = cups().cupsAddOption("print-scaling", "none", count, options);
    count = cups().cupsAddOption("fit-to-page", "false", count, options);
    for (const char* name : {"copies", "sides"}) {
        if (const char* value = cups().cupsGetOption(name, dest.num_options, dest.options))
            count = cups().cupsAddOption(name, value, count, options);
    }
    return count;
}

QString noDataTaken(std::chrono::milliseconds patience)
{
    return QStringLiteral("The printer took no data for %1 s")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(patience).count());
}
} // namespace

// The paper the queue prints on when a job names none: its "media-default", with the printable
// area the printer gives that size.
bool SchedulerSession::namedDefaultMedia(cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) const
{
    ipp_attribute_t* media = cups().cupsFindDestDefault(m_http, dest, info, "media");
    const char* name = media ? cups().ippGetString(media, 0, nullptr) : nullptr;
    return name && cups().cupsGetDestMediaByName(m_http, dest, info, name, CUPS_MEDIA_FLAGS_DEFAULT, &size);
}

// libcups's own choice of a default falls back on the locale's paper, not the queue's: it comes
// after the members' paper of a class.
bool SchedulerSession::defaultMedia(cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size)
{
    return namedDefaultMedia(dest, info, size) || firstMemberMedia(size) ||
           cups().cupsGetDestMediaDefault(m_http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
}

// A class tells no paper of its own: its members print its jobs, on theirs.
bool SchedulerSession::firstMemberMedia(cups_size_t& size)
{
    const char* uri = cups().cupsGetOption("printer-uri-supported", m_dest->num_options, m_dest->options);
    if (!uri)
        return false;
    ipp_t* request = requestAbout(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", uri);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                        "member-names");
    ipp_t* response = cups().cupsDoRequest(connection(), request, "/");
    ipp_attribute_t* members = cups().ippFindAttribute(response, "member-names", IPP_TAG_NAME);
    cups_dest_t* member =
        members ? cups().cupsGetNamedDest(connection(), cups().ippGetString(members, 0, nullptr), nullptr)
                : nullptr;
    cups().ippDelete(response);
    if (!member)
        return false;
    cups_dinfo_t* info = cups().cupsCopyDestInfo(connection(), member);
    const bool known = info && namedDefaultMedia(member, info, size);
    cups().cupsFreeDestInfo(info);
    cups().cupsFreeDests(1, member);
    return known;
}

SchedulerSession::SchedulerSession(std::chrono::milliseconds patience, const std::atomic_bool& abandoned)
    : m_patience(patience), m_deadline(Clock::now() + patience), m_abandoned(abandoned), m_watch(abandoned)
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

// The patience counts again from now: the scheduler answered, or took data.
void SchedulerSession::progressed()
{
    m_deadline = Clock::now() + m_patience;
}

bool SchedulerSession::outOfTime() const
{
    if (m_cancelDeadline)
        return Clock::now() >= *m_cancelDeadline;
    return m_abandoned.load() || Clock::now() >= m_deadline;
}

void SchedulerSession::fail(const QString& fallback) const
{
    throw failure(fallback);
}

PrinterError SchedulerSession::failure(const QString& fallback) const
{
    // A wait given up on timed out, whatever the connection it was cut from says.
    if (outOfTime())
        return PrinterError(QString::fromLocal8Bit(std::strerror(ETIMEDOUT)));
    // After a lost connection (a scheduler that crashed) the connection knows what happened:
    // libcups then names the errno of the moment, which later calls may have overwritten
    // ("Success").
    const int error = cups().httpError(m_http);
    const QString said = lastSchedulerError();
    const ipp_status_t status = cups().cupsLastError();
    if (error != 0 && (status <= IPP_STATUS_OK_CONFLICTING ||
                       (status == IPP_STATUS_ERROR_INTERNAL && isSystemErrorText(said))))
        return PrinterError(QString::fromLocal8Bit(std::strerror(error)));
    return PrinterError(said.isEmpty() ? fallback : said);
}

Paper SchedulerSession::defaultPaper()
{
    // Asked for no name, libcups takes the default as lp does (PRINTER or LPDEST, the user's
    // lpoptions, the scheduler's default) and merges the user's options in. The destinations
    // listed all at once would lose the scheduler's default to a user's options for it.
    m_dest = cups().cupsGetNamedDest(connection(), nullptr, nullptr);
    if (!m_dest) {
        // A scheduler that did not answer is not a missing printer. After a lost connection
        // libcups names only the missing default: the connection knows what happened.
        if (!outOfTime() && cups().httpError(m_http) != 0)
            throw PrinterError(QString::fromLocal8Bit(std::strerror(cups().httpError(m_http))));
        if (outOfTime() || isSchedulerFault(cups().cupsLastError()))
            fail(PrinterError::noDefaultPrinter().message());
        throw PrinterError::noDefaultPrinter();
    }
    progressed();
    const char* printerState = cups().cupsGetOption("printer-state", m_dest->num_options, m_dest->options);
    m_stoppedBefore = printerState && std::atoi(printerState) == IPP_PSTATE_STOPPED;
    m_info = cups().cupsCopyDestInfo(connection(), m_dest);
    cups_dinfo_t* info = m_info;
    cups_size_t size{};
    bool known = info && defaultMedia(m_dest, info, size);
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
    progressed();
    // A raw queue passes the page on as it is, to a printer nobody described.
    Paper paper = localePaper();
    if (known) {
        const QPageSize page(QSizeF(millimetres(size.width), millimetres(size.length)), QPageSize::Millimeter,
                             QString::fromUtf8(size.media), QPageSize::ExactMatch);
        const QMarginsF margins(millimetres(size.left), millimetres(size.top), millimetres(size.right),
                                millimetres(size.bottom));
        paper.layout = QPageLayout(page, QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    }
    if (xdpi > 0)
        paper.dotsPerInch = units == IPP_RES_PER_CM ? qRound(xdpi * 2.54) : xdpi;
    return paper;
}

JobOutcome SchedulerSession::print(QIODevice& pdf, const QString& title)
{
    return follow(submit(pdf, title));
}

int SchedulerSession::submit(QIODevice& pdf, const QString& title)
{
    cups_option_t* options = nullptr;
    const int optionCount = jobOptions(*m_dest, &options);
    int jobId = 0;
    const ipp_status_t created = cups().cupsCreateDestJob(connection(), m_dest, m_info, &jobId,
                                                          title.toUtf8().constData(), optionCount, options);
    cups().cupsFreeOptions(optionCount, options);
    if (created > IPP_STATUS_OK_CONFLICTING || jobId <= 0)
        fail(PrinterError::invalidPrinter().message());
    progressed();
    // A job that did not get its whole document must not wait in the queue for the rest.
    try {
        const qint64 bytes = upload(pdf, jobId);
        confirm(jobId, bytes);
    } catch (...) {
        cancel(jobId);
        throw;
    }
    return jobId;
}

// Sends the whole document and returns its size. The scheduler's refusal, and a document that did
// not get through, are raised. An answer lost with the connection (a scheduler restarted as the
// document ended) is not: the scheduler may hold the document all the same.
qint64 SchedulerSession::upload(QIODevice& pdf, int jobId)
{
    http_status_t status =
        cups().cupsStartDestDocument(connection(), m_dest, m_info, jobId, "", CUPS_FORMAT_PDF, 0, nullptr, 1);
    char buffer[32768];
    qint64 read = 0;
    qint64 sent = 0;
    while (status == HTTP_STATUS_CONTINUE && !outOfTime() && (read = pdf.read(buffer, sizeof buffer)) > 0) {
        status = cups().cupsWriteRequestData(connection(), buffer, size_t(read));
        // A scheduler that stops taking the document in (hung, or its link gone) is given up on
        // from the last data it took.
        if (status != HTTP_STATUS_CONTINUE && outOfTime() && !m_abandoned.load())
            throw PrinterError(noDataTaken(m_patience));
        sent += read;
        progressed();
    }
    if (status != HTTP_STATUS_CONTINUE || outOfTime() || !pdf.atEnd())
        fail(PrinterError::invalidPrinter().message());
    if (cups().cupsFinishDestDocument(connection(), m_dest, m_info) <= IPP_STATUS_OK_CONFLICTING) {
        progressed();
        return sent;
    }
    if (outOfTime() || cups().httpError(m_http) == 0)
        fail(PrinterError::invalidPrinter().message());
    m_lostAnswer = failure(PrinterError::invalidPrinter().message());
    return sent;
}

// The job is in the scheduler's hands only once the scheduler says it holds the whole document
// (it has the document and its size, or prints or printed it). Without its answer to the document
// (a restart) it is asked again until the time runs out; a job restarted without its document,
// or lost, did not get it, whatever became of the answer.
void SchedulerSession::confirm(int jobId, qint64 bytes)
{
    char uri[1024];
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                            cups().ippPort(), "/jobs/%d", jobId);
    while (!outOfTime()) {
        ipp_t* response = cups().cupsDoRequest(
            connection(), requestAbout(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri), "/jobs/");
        const ipp_status_t answer = cups().cupsLastError();
        if (!response && answer != IPP_STATUS_ERROR_NOT_FOUND) {
            // No answer: the scheduler is on its way back, perhaps.
            QThread::msleep(100);
            continue;
        }
        const auto state = ipp_jstate_t(integerOf(response, "job-state", IPP_TAG_ENUM));
        const int documents = integerOf(response, "number-of-documents", IPP_TAG_INTEGER);
        const int kilobytes = integerOf(response, "job-k-octets", IPP_TAG_INTEGER);
        cups().ippDelete(response);
        if (state >= IPP_JSTATE_PROCESSING || (documents > 0 && kilobytes >= bytes / 1024)) {
            progressed();
            return;
        }
        break;
    }
    // Without the scheduler's answer, the words of the connection that lost it.
    if (outOfTime() && m_lostAnswer)
        throw *m_lostAnswer;
    if (outOfTime())
        fail(PrinterError::invalidPrinter().message());
    throw PrinterError(QStringLiteral("The print scheduler did not receive the whole document"));
}

// The cancel has a short time of its own, from now, also after the time limit, and goes on when
// the window was closed: it keeps a job without its whole document out of the queue. A scheduler
// that lost the connection may be restarting: it is also given the rest of the time limit to
// come back.
void SchedulerSession::cancel(int jobId)
{
    const bool lost = !outOfTime() && cups().httpError(m_http) != 0;
    m_cancelDeadline = std::max(Clock::now() + CancelTime, lost ? m_deadline : Clock::time_point());
    while (!outOfTime()) {
        const ipp_status_t status = cups().cupsCancelDestJob(connection(), m_dest, jobId);
        // Cancelled, gone, printed meanwhile, or refused: only a scheduler not reached is asked
        // again.
        if (status < IPP_STATUS_ERROR_INTERNAL)
            return;
        QThread::msleep(100);
    }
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
        ipp_t* response = cups().cupsDoRequest(
            connection(), requestAbout(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri), "/jobs/");
        if (!response)
            return outcome; // the job is in the scheduler's hands, confirmed; only watching it failed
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
