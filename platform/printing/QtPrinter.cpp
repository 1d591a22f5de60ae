#include "QtPrinter.h"

#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/CupsJob.h"
#include "platform/printing/PdfPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cups/cups.h>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr int kEventIntervalMs = 50;
constexpr int kLookMs = 10; // how often the window thread looks whether the worker is done

[[noreturn]] void PrinterNotValid() {
    throw EPrinter(kPrinterNotValid);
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
// work is raised here. When the run is told to end meanwhile (a signal, the session's end), the
// wait ends at once: the worker is left to finish alone, with only what it owns, and EAbort
// leaves the command without a word. Without an event loop to keep going (no application, or
// not on its thread), the work simply runs here.
template <class Work> auto WhileRepainting(Work work) -> decltype(work()) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return work();
    struct Outcome {
        std::optional<decltype(work())> result;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
    };
    const auto outcome = std::make_shared<Outcome>();
    std::thread worker([outcome, work = std::move(work)]() mutable {
        try {
            outcome->result.emplace(work());
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        outcome->done = true;
    });
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (outcome->done) loop.quit();
    });
    look.start(kLookMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->done) {
        worker.detach();
        throw EAbort(QString());
    }
    worker.join();
    if (outcome->failure) std::rethrow_exception(outcome->failure);
    return std::move(*outcome->result);
}

} // namespace

CupsProbe QtPrinter::Reach() {
    const CupsServer server = CupsServer::Current();
    // The queue chosen before, which may have been removed since.
    const QString chosen =
        settled_ && Device().outputFormat() == QPrinter::NativeFormat ? Device().printerName() : QString();
    CupsProbe probe = WhileRepainting([server, chosen] { return ProbeCupsServer(server, chosen); });
    // The first time, the user's default queue; a queue gone since, the default queue again, not
    // whichever queue Qt would list first.
    if (probe.reach == CupsProbe::Reach::Answering && (!settled_ || probe.chosenGone) && probe.defaultQueue) {
        try {
            ChooseQueue(*probe.defaultQueue);
        } catch (const EPrinter&) {
            // Qt does not know the queue: the printer stays as it is, and the dialog offers what Qt knows.
        }
    }
    return probe;
}

void QtPrinter::CheckPrintable() const {
    if (Device().outputFormat() == QPrinter::PdfFormat) {
        // Refused at once, with its cause, before anything is drawn; the rules are the label saves'.
        if (const auto fault = CheckWritable(Device().outputFileName()))
            Fails(*fault, Device().outputFileName());
    } else {
        // Given an unknown name, Qt would quietly print on another queue.
        const CupsServer server = CupsServer::Current();
        const QString name = Device().printerName();
        if (!WhileRepainting([name, server] { return AskCupsQueue(name, CupsConnection(server)); }))
            PrinterNotValid();
    }
}

void QtPrinter::ChooseQueue(const CupsQueue& queue, const QString& paper) {
    std::optional<CupsPaper> chosen = queue.defaultPaper;
    if (!paper.isEmpty()) {
        chosen = queue.Paper(paper);
        if (!chosen) PrinterNotValid();
    }
    // Named straight away: from a PDF file Qt would first go to a queue of its own choosing and keep
    // that queue's printable area. Qt names an instance as lp does, "queue/instance".
    const QString name =
        queue.instance.isEmpty() ? queue.name : queue.name + QLatin1Char('/') + queue.instance;
    if (Device().printerName() != name) Device().setPrinterName(name);
    if (Device().outputFormat() != QPrinter::NativeFormat) Device().setOutputFormat(QPrinter::NativeFormat);
    if (Device().printerName() != name) PrinterNotValid();
    if (chosen) UsePaper(*chosen);
    queue_ = queue;
    settled_ = true;
}

void QtPrinter::TakeDialogChoice() {
    settled_ = true;
    if (Device().outputFormat() != QPrinter::NativeFormat) return;
    const CupsServer server = CupsServer::Current();
    const QString name = Device().printerName(); // with its instance, whose paper is the default
    const auto queue = WhileRepainting([name, server] { return AskCupsQueue(name, CupsConnection(server)); });
    if (!queue) PrinterNotValid();
    queue_ = *queue;
    // The dialog's paper, named as the queue names it. Qt's dialog starts on the paper the printer
    // holds, the queue's own, and keeps it unless the user picks another: of the queue's papers
    // the one nearest in size (the QL's 62 x 100 mm label is one point shorter than its roll), or
    // a size of the user's own, a custom size where the queue takes it.
    const QPageSize page = Device().pageLayout().pageSize();
    const QSizeF size = page.size(QPageSize::Millimeter);
    const bool edges = !Device().pageLayout().margins(QPageLayout::Millimeter).isNull();
    if (queuePaper_ && queuePaper_->PageSize().isEquivalentTo(page) &&
        queue->Paper(QString::fromUtf8(queuePaper_->name)))
        return;
    queuePaper_ = queue->PaperOfSize(size, !edges);
    if (!queuePaper_)
        queuePaper_ = queue->Paper(QStringLiteral("Custom.%1x%2mm").arg(size.width()).arg(size.height()));
}

void QtPrinter::UsePaper(const CupsPaper& paper) {
    // Qt maps the size onto the queue's own paper of that size, with the queue's edges.
    Device().setPageSize(paper.PageSize());
    Device().setPageMargins(paper.margins, QPageLayout::Millimeter);
    queuePaper_ = paper;
}

void QtPrinter::AskLoginsWith(std::function<TLoginDialog*()> dialog) {
    if (!dialog) {
        SetCupsLoginAsker({});
        return;
    }
    SetCupsLoginAsker([dialog](const CupsLoginRequest& request) -> std::optional<CupsLogin> {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return std::nullopt;
        std::optional<CupsLogin> login;
        const auto ask = [&] {
            if (TLoginDialog* shown = dialog(); shown && shown->Execute(request.server, request.user))
                login = CupsLogin{shown->User, shown->Password};
        };
        if (QThread::currentThread() == application->thread())
            ask();
        else
            QMetaObject::invokeMethod(application, ask, Qt::BlockingQueuedConnection);
        return login;
    });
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
    if (Device().outputFormat() == QPrinter::PdfFormat) {
        if (const auto fault = WriteFileSafely(Device().outputFileName(), pdf))
            Fails(*fault, Device().outputFileName());
        return;
    }
    // The queue reads the complete file through its descriptor: it has no name to leave behind.
    UnnamedFile spool;
    if (const auto fault = WriteUnnamedFile(QDir::tempPath(), pdf, spool)) Fails(*fault);
    Submit(spool.ProcPath());
}

QByteArray QtPrinter::PageAsPdf(const PageDrawing& page) {
    PdfPages pdf(Device().pageLayout(), Device().resolution());
    pdf.Add(page);
    return pdf.Finish();
}

// Hands a complete spool file to the queue with the settings chosen in the print dialog, as
// Qt's own CUPS engine would pass them.
void QtPrinter::Submit(const QString& spoolFile) {
    // The paper goes by the queue's own name for it; a paper the queue did not name (a queue
    // without a driver takes any) by Qt's name for it, which CUPS knows too.
    const QPageSize paper = Device().pageLayout().pageSize();
    QByteArray media = paper.key().toUtf8();
    if (queuePaper_ && !queuePaper_->name.isEmpty() && paper.isEquivalentTo(queuePaper_->PageSize()))
        media = queuePaper_->name;
    CupsOptions options;
    if (Device().copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(Device().copyCount()));
        if (Device().collateCopies()) options.emplace_back("Collate", "True");
    }
    const bool portrait = Device().pageLayout().orientation() == QPageLayout::Portrait;
    switch (Device().duplex()) {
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
    const QStringList chosen = Device().printEngine()->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
    // With the options kept for the queue, as lp sends them, where the program sets none alike.
    const QString queue = QueueName(Device().printerName());
    if (queue_ && queue_->name == queue) {
        options = queue_->JobOptions(media, options);
    } else {
        options.insert(options.begin(), {"media", media});
    }

    const CupsJob job{CupsServer::Current(), queue.toUtf8(), Device().docName().toUtf8(), std::move(options),
                      spoolFile};
    WhileRepainting([job] { return SendCupsJob(job); });
}

void QtPrinter::Idle() {
    // What the abort callback of a print job does: let the window repaint and take commands.
    if (sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
}

} // namespace platform
