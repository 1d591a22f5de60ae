#include "QtPrinter.h"

#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <cups/cups.h>
#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr int kEventIntervalMs = 50;

[[noreturn]] void PrinterNotValid() {
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
}

// A failed write of the spool file gives its cause; of a file the user named, the name too:
// "out.pdf: No such file or directory".
[[noreturn]] void Fails(const WriteFault& fault, const QString& fileName = QString()) {
    throw EPrinter(fileName.isEmpty() ? fault.Cause() : fileName + QStringLiteral(": ") + fault.Cause());
}

// A queue's name without the instance Qt may add ("queue/instance").
QString QueueName(const QString& printerName) {
    return printerName.section(QLatin1Char('/'), 0, 0);
}

// Runs `work` on a worker thread while this thread's event loop goes on, so the window repaints;
// what the user types or clicks meanwhile is handled once the work is done. A failure of the
// work is raised here. Without an event loop to keep going (no application, or not on its
// thread), the work simply runs here.
template <class Work> auto WhileRepainting(Work work) -> decltype(work()) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return work();
    QEventLoop loop;
    std::optional<decltype(work())> result;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

// What a job is sent as, made on the window's thread and sent from a worker.
struct Job {
    CupsServer server;
    QByteArray queue;
    QByteArray title;
    std::vector<cups_option_t> options;
    QString spoolFile;
};

// A step of the job failed: the connection's fault (also when the server's last word was no
// refusal), or the server's own refusal in its words.
[[noreturn]] void StepFailed(const CupsConnection& connection) {
    if (connection.Lost() || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) connection.Fail();
    throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
}

// The job, created on the queue with the options chosen. Asked as a request of its own: libcups's
// cupsCreateJob first looks the queue up, and reports a connection lost there as "no such queue".
int CreateJob(const CupsConnection& connection, const Job& job) {
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     job.queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (!job.title.isEmpty())
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.constData());
    const int count = static_cast<int>(job.options.size());
    auto* options = const_cast<cups_option_t*>(job.options.data());
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    ipp_t* response = cupsDoRequest(connection.Http(), request, "/printers/");
    ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int created = id && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    if (created == 0) StepFailed(connection);
    return created;
}

void SendDocument(const CupsConnection& connection, const Job& job, int id) {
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

// The server holds the job whole: not cancelled or aborted, and with its document.
void CheckJobKept(const CupsConnection& connection, const Job& job, int id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const wanted[] = {"job-state", "number-of-documents"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    ipp_t* response = cupsDoRequest(connection.Http(), request, "/");
    if (!response) StepFailed(connection);
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* documents = ippFindAttribute(response, "number-of-documents", IPP_TAG_INTEGER);
    const bool kept = state && ippGetInteger(state, 0) < IPP_JSTATE_CANCELED;
    // libcups can report a document as sent when the connection broke under it (it reconnects
    // for the next request): the server then holds the job without it.
    const bool whole = !documents || ippGetInteger(documents, 0) > 0;
    const bool answered = ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(response);
    if (!answered) StepFailed(connection);
    if (!whole) CupsConnection::Broke(job.server);
    if (!kept)
        throw EPrinter(
            QStringLiteral("Printer selected is not valid (the CUPS server %1 did not keep the job)")
                .arg(job.server.Name()));
}

// Cancels a job that did not reach the server whole, over a connection of its own (the job's
// may be the one that broke), so no half job is left to print. Its own failure changes nothing
// of what is reported.
void CancelJob(const Job& job, int id) {
    constexpr std::chrono::seconds kCancelWait{2};
    try {
        const CupsConnection connection(job.server, kCancelWait);
        cupsCancelJob2(connection.Http(), job.queue.constData(), id, 0);
    } catch (const EPrinter&) {
    }
}

// Creates the job, sends its document, finishes it and checks that the server holds it, each
// step checked; a job the server opened and did not take whole is cancelled.
int SendJob(const Job& job) {
    const CupsConnection connection(job.server);
    const int id = CreateJob(connection, job);
    try {
        SendDocument(connection, job, id);
        CheckJobKept(connection, job, id);
    } catch (...) {
        CancelJob(job, id);
        throw;
    }
    return id;
}

} // namespace

CupsProbe QtPrinter::Reach() {
    const CupsServer server = CupsServer::Current();
    CupsProbe probe = WhileRepainting([server] { return ProbeCupsServer(server); });
    if (probe.reach == CupsProbe::Reach::Answering && !settled_ && probe.defaultQueue) {
        try {
            ChooseQueue(*probe.defaultQueue);
        } catch (const EPrinter&) {
            // Qt does not know the queue: the printer stays as it is, and the dialog offers what Qt knows.
        }
    }
    return probe;
}

void QtPrinter::CheckPrintable() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        // Refused at once, with its cause, before anything is drawn; the rules are the label saves'.
        if (const auto fault = CheckWritable(printer_.outputFileName()))
            Fails(*fault, printer_.outputFileName());
    } else {
        TakeQueueResolution();
    }
}

void QtPrinter::TakeQueueResolution() const {
    // Given an unknown name, Qt would quietly print on another queue.
    const CupsServer server = CupsServer::Current();
    const QString name = QueueName(printer_.printerName());
    const auto queue = WhileRepainting([&] { return AskCupsQueue(name, CupsConnection(server)); });
    if (!queue) PrinterNotValid();
    queueResolution_ = JobResolutionFor(queue->resolutions);
}

void QtPrinter::ChooseQueue(const CupsQueue& queue, const QString& paper) {
    std::optional<CupsPaper> chosen = queue.defaultPaper;
    if (!paper.isEmpty()) {
        chosen = queue.Paper(paper);
        if (!chosen) PrinterNotValid();
    }
    // Named straight away: from a PDF file Qt would first go to a queue of its own choosing and keep
    // that queue's printable area.
    if (printer_.printerName() != queue.name) printer_.setPrinterName(queue.name);
    if (printer_.outputFormat() != QPrinter::NativeFormat) printer_.setOutputFormat(QPrinter::NativeFormat);
    if (printer_.printerName() != queue.name) PrinterNotValid();
    queueResolution_ = JobResolutionFor(queue.resolutions);
    if (chosen) UsePaper(*chosen);
    settled_ = true;
}

void QtPrinter::TakeDialogChoice() {
    settled_ = true;
    // Qt's dialog itself gives a newly chosen queue its default paper and printable area.
    if (printer_.outputFormat() == QPrinter::NativeFormat) TakeQueueResolution();
}

void QtPrinter::UsePaper(const CupsPaper& paper) {
    // Qt maps the size onto the queue's own paper of that size, with the queue's edges.
    printer_.setPageSize(paper.PageSize());
    printer_.setPageMargins(paper.margins, QPageLayout::Millimeter);
    queuePaper_ = paper;
}

void QtPrinter::BeginDoc() {
    PagePrinter::BeginDoc();
    sinceEvents_.start();
}

// The page is written as PDF by the program itself, never by Qt's printer engines: they write
// straight to the target and take no notice of a failed write, so a full disk would leave a
// truncated file, or hand a truncated spool file to the queue, and report success. The safe
// writer checks every write, and a failure is reported with the system's own words for it.
void QtPrinter::Deliver(PageDrawing page) {
    const QByteArray pdf = PageAsPdf(page);
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        if (const auto fault = WriteFileSafely(printer_.outputFileName(), pdf))
            Fails(*fault, printer_.outputFileName());
        return;
    }
    // The queue reads the complete file through its descriptor: it has no name to leave behind.
    UnnamedFile spool;
    if (const auto fault = WriteUnnamedFile(QDir::tempPath(), pdf, spool)) Fails(*fault);
    Submit(spool.ProcPath());
}

QByteArray QtPrinter::PageAsPdf(const PageDrawing& page) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(printer_.resolution());
    writer.setPageLayout(printer_.pageLayout());
    writer.setTitle(printer_.docName());
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer)) PrinterNotValid();
    page.Replay(painter);
    painter.end();
    return pdf;
}

// Hands a complete spool file to the queue with the settings chosen in the print dialog, as
// Qt's own CUPS engine would pass them.
void QtPrinter::Submit(const QString& spoolFile) {
    // A paper Qt knows by a name of its own goes by that name, which CUPS knows too; any other
    // by the name CUPS gave it.
    const QPageSize paper = printer_.pageLayout().pageSize();
    QByteArray media = paper.key().toUtf8();
    if (paper.id() == QPageSize::Custom && queuePaper_ && paper.isEquivalentTo(queuePaper_->PageSize()))
        media = queuePaper_->name;
    std::vector<std::pair<QByteArray, QByteArray>> options{{"media", media}};
    if (printer_.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer_.copyCount()));
        if (printer_.collateCopies()) options.emplace_back("Collate", "True");
    }
    const bool portrait = printer_.pageLayout().orientation() == QPageLayout::Portrait;
    switch (printer_.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    const QStringList chosen = printer_.printEngine()->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());

    Job job{CupsServer::Current(),
            QueueName(printer_.printerName()).toUtf8(),
            printer_.docName().toUtf8(),
            {},
            spoolFile};
    for (auto& [name, value] : options)
        job.options.push_back({name.data(), value.data()});
    WhileRepainting([&job] { return SendJob(job); });
}

void QtPrinter::Idle() {
    // What the abort callback of a print job does: let the window repaint and take commands.
    if (sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
}

} // namespace platform
