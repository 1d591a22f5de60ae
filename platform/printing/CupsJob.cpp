#include "CupsJob.h"

#include "Ipp.h"

#include "platform/graphics/Exceptions.h"

#include <QFile>
#include <QStringList>
#include <chrono>
#include <cups/cups.h>

namespace platform {

QString JobNotPrintedText(const QString& server, const QString& what, const QString& cause) {
    return PrinterNotValid(
        QStringLiteral("the CUPS server %1 %2%3")
            .arg(server, what, cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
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
