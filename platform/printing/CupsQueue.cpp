#include "CupsQueue.h"

#include "platform/graphics/Exceptions.h"

#include <QFile>
#include <cups/cups.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;
} // namespace

QString JobNotPrintedText(const QString& server, const QString& what, const QString& cause) {
    return PrinterNotValid(
        QStringLiteral("the CUPS server %1 %2%3")
            .arg(server, what, cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
}

QString CupsServerName() {
    return CupsServer::Current().Name();
}

namespace {
// The queue's PPD, read through the connection into memory; nothing for a queue without one.
QByteArray AskPpd(const CupsConnection& connection, const QString& queue) {
    const int fd = ::memfd_create("vobrin-ppd", MFD_CLOEXEC);
    if (fd < 0) return {};
    const QByteArray resource = "/printers/" + queue.toUtf8() + ".ppd";
    const http_status_t status = cupsGetFd(connection.Http(), resource.constData(), fd);
    if (connection.TimedOut()) {
        ::close(fd);
        connection.Fail();
    }
    QFile file;
    QByteArray text;
    if (status == HTTP_STATUS_OK && ::lseek(fd, 0, SEEK_SET) == 0 && file.open(fd, QIODevice::ReadOnly))
        text = file.readAll();
    file.close();
    ::close(fd);
    return text;
}

// The options lp sends with every job on the queue, as lp gathers them: those kept for it (or
// for its instance) in lpoptions (the user's over the system's) and the queue's own defaults.
CupsOptions AskKeptOptions(const CupsConnection& connection, const CupsQueue& queue) {
    const QByteArray instance = queue.instance.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(connection.Http(), queue.name.toUtf8().constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (connection.TimedOut()) {
        cupsFreeDests(1, dest);
        connection.Fail();
    }
    CupsOptions kept;
    for (int i = 0; dest && i < dest->num_options; ++i)
        kept.emplace_back(dest->options[i].name, dest->options[i].value);
    if (dest) cupsFreeDests(1, dest);
    return kept;
}
} // namespace

std::optional<CupsQueue> AskCupsQueue(const QString& name) {
    const CupsConnection connection;
    return AskCupsQueue(name, connection);
}

std::optional<CupsQueue> AskCupsQueue(const QString& destination, const CupsConnection& connection) {
    const QString name = destination.section(QLatin1Char('/'), 0, 0);
    const QString instance = destination.section(QLatin1Char('/'), 1);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-name", "media-default",      "media-col-default",
                                         "media-ready",  "media-col-database", "media-size-supported"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Ipp response(cupsDoRequest(connection.Http(), request, "/"));
    if (!response || connection.TimedOut()) connection.Fail();
    const ipp_status_t status = ippGetStatusCode(response.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (const auto refusal = connection.LoginRefusal()) throw EPrinter(*refusal);
        throw EPrinter(kPrinterNotValid);
    }

    CupsQueue queue;
    ipp_attribute_t* printerName = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
    queue.name = printerName ? QString::fromUtf8(ippGetString(printerName, 0, nullptr)) : name;
    queue.instance = instance; // an instance lpoptions does not keep is the queue itself, as for lp
    queue.keptOptions = AskKeptOptions(connection, queue);
    DescribePapers(queue, response.get(), AskPpd(connection, queue.name));
    return queue;
}

QString AskCupsDefaultQueue() {
    const CupsConnection connection;
    return AskCupsDefaultQueue(connection);
}

QString AskCupsDefaultQueue(const CupsConnection& connection) {
    // As lp finds it: cupsGetDefault2 would pass over the lpoptions files.
    cups_dest_t* dest = cupsGetNamedDest(connection.Http(), nullptr, nullptr);
    QString name = dest ? QString::fromUtf8(dest->name) : QString();
    if (dest && dest->instance) name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    cupsFreeDests(dest ? 1 : 0, dest);
    // No default queue is an answer; no answer is not.
    if (connection.TimedOut() || (name.isEmpty() && connection.Lost())) connection.Fail();
    return name;
}

CupsProbe ProbeCupsServer(const CupsServer& server, const QString& chosen) {
    const CupsConnection connection(server, std::nothrow);
    if (connection.Refused()) return {CupsProbe::Reach::Absent, {}, {}};
    try {
        if (!connection.Connected()) CupsConnection::Silent(server);
        CupsProbe probe{CupsProbe::Reach::Answering, {}, {}};
        if (const QString name = AskCupsDefaultQueue(connection); !name.isEmpty())
            probe.defaultQueue = AskCupsQueue(name, connection);
        if (!chosen.isEmpty()) probe.chosenGone = !AskCupsQueue(chosen, connection);
        return probe;
    } catch (const EPrinter& failure) {
        return {CupsProbe::Reach::Failing, failure.Message(), {}};
    }
}

namespace {
// A step of the job failed: the connection's fault (also when the server's last word was no
// refusal), or the server's own refusal in its words.
[[noreturn]] void StepFailed(const CupsConnection& connection) {
    if (const auto refusal = connection.LoginRefusal(); refusal && !connection.TimedOut())
        throw EPrinter(*refusal);
    if (connection.Lost() || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) connection.Fail();
    throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
}

// The job, created on the queue with the options chosen. Asked as a request of its own: libcups's
// cupsCreateJob first looks the queue up, and reports a connection lost there as "no such queue".
int CreateJob(const CupsConnection& connection, const CupsJob& job) {
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     job.queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (!job.title.isEmpty())
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.constData());
    std::vector<cups_option_t> options;
    for (const auto& [name, value] : job.options)
        options.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
    const int count = static_cast<int>(options.size());
    cupsEncodeOptions2(request, count, options.data(), IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options.data(), IPP_TAG_JOB);
    ipp_t* response = cupsDoRequest(connection.Http(), request, "/printers/");
    ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int created = id && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    if (created == 0) StepFailed(connection);
    return created;
}

void SendDocument(const CupsConnection& connection, const CupsJob& job, int id) {
    QFile spool(job.spoolFile);
    if (!spool.open(QIODevice::ReadOnly)) throw EPrinter(spool.errorString());
    http_t* http = connection.Http();
    if (cupsStartDocument(http, job.queue.constData(), id, job.title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        StepFailed(connection);
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 read = 0;
    while ((read = spool.read(chunk.data(), kChunk)) > 0)
        if (cupsWriteRequestData(http, chunk.constData(), static_cast<size_t>(read)) != HTTP_STATUS_CONTINUE)
            StepFailed(connection);
    if (read < 0) throw EPrinter(spool.errorString());
    if (cupsFinishDocument(http, job.queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        StepFailed(connection);
}

// Why the server ended a job: the words its device left, else its reasons (job-canceled-at-device).
QString EndCause(ipp_t* response) {
    if (ipp_attribute_t* message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        if (const char* text = ippGetString(message, 0, nullptr); text && *text)
            return QString::fromUtf8(text);
    QStringList reasons;
    ipp_attribute_t* attribute = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i)
        if (const QString reason = QString::fromUtf8(ippGetString(attribute, i, nullptr));
            reason != QStringLiteral("none") && reason != QStringLiteral("processing-to-stop-point"))
            reasons << reason;
    return reasons.join(QStringLiteral(", "));
}

// A job the server ended without printing it, or lost: there is nothing left to cancel.
struct JobEnded {
    QString message;
};

[[noreturn]] void NotPrinted(const CupsJob& job, const QString& what, const QString& cause = {}) {
    throw JobEnded{JobNotPrintedText(job.server.Name(), what, cause)};
}

// The server holds the job whole: it has its document and keeps it to print, prints it or printed
// it (pending, held, processing, stopped, completed). A job it cancelled or aborted, or no longer
// knows, is not printed.
void CheckJobKept(const CupsConnection& connection, const CupsJob& job, int id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                         "number-of-documents"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Ipp response(cupsDoRequest(connection.Http(), request, "/"));
    if (!response || connection.TimedOut()) StepFailed(connection);
    const ipp_status_t status = ippGetStatusCode(response.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND) NotPrinted(job, kJobGone);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) StepFailed(connection);
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state) NotPrinted(job, kJobUntold);
    switch (ippGetInteger(state, 0)) {
    case IPP_JSTATE_CANCELED:
        NotPrinted(job, kJobCancelled, EndCause(response.get()));
    case IPP_JSTATE_ABORTED:
        NotPrinted(job, kJobAborted, EndCause(response.get()));
    default:
        break;
    }
    // libcups can report a document as sent when the connection broke under it (it reconnects
    // for the next request): the server then holds the job without it.
    ipp_attribute_t* documents = ippFindAttribute(response.get(), "number-of-documents", IPP_TAG_INTEGER);
    if (documents && ippGetInteger(documents, 0) == 0) CupsConnection::Broke(job.server);
}

// Cancels a job that did not reach the server whole, over a connection of its own (the job's
// may be the one that broke), so no half job is left to print. Its own failure changes nothing
// of what is reported.
void CancelJob(const CupsJob& job, int id) {
    constexpr std::chrono::seconds kCancelWait{2};
    try {
        const CupsConnection connection(job.server, kCancelWait);
        cupsCancelJob2(connection.Http(), job.queue.constData(), id, 0);
    } catch (const EPrinter&) {
    }
}

} // namespace

// Creates the job, sends its document, finishes it and checks that the server holds it, each
// step checked; a job the server opened and did not take whole is cancelled.
int SendCupsJob(const CupsJob& job) {
    const CupsConnection connection(job.server);
    const int id = CreateJob(connection, job);
    try {
        SendDocument(connection, job, id);
        CheckJobKept(connection, job, id);
    } catch (const JobEnded& ended) {
        throw EPrinter(ended.message);
    } catch (...) {
        CancelJob(job, id);
        throw;
    }
    return id;
}

} // namespace platform
