#include "QtPrinter.h"

#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <cups/cups.h>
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

} // namespace

QtPrinter::QtPrinter() {
    // Qt has put the printer on a default queue, but on a paper of its own choosing.
    if (printer_.outputFormat() != QPrinter::NativeFormat || printer_.printerName().isEmpty()) return;
    try {
        // The default queue and its paper as lp takes them, the user's lpoptions included.
        QString name = AskCupsDefaultQueue();
        if (name.isEmpty()) name = QueueName(printer_.printerName());
        if (const auto queue = AskCupsQueue(name)) ChooseQueue(*queue);
    } catch (const EPrinter&) {
        // A server that does not answer now is told of when a job is started.
    }
}

void QtPrinter::CheckPrintable() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        // Refused at once, with its cause, before anything is drawn; the rules are the label saves'.
        if (const auto fault = CheckWritable(printer_.outputFileName()))
            Fails(*fault, printer_.outputFileName());
    } else if (!AskCupsQueue(QueueName(printer_.printerName()))) {
        // Given an unknown name, Qt would quietly print on another queue.
        PrinterNotValid();
    }
}

void QtPrinter::ChooseQueue(const CupsQueue& queue, const QString& paper) {
    std::optional<CupsPaper> chosen = queue.defaultPaper;
    if (!paper.isEmpty()) {
        chosen = queue.Paper(paper);
        if (!chosen) PrinterNotValid();
    }
    printer_.setOutputFormat(QPrinter::NativeFormat);
    if (printer_.printerName() != queue.name) printer_.setPrinterName(queue.name);
    if (printer_.printerName() != queue.name) PrinterNotValid();
    if (chosen) UsePaper(*chosen);
}

void QtPrinter::TakeDialogChoice() {
    if (printer_.outputFormat() != QPrinter::NativeFormat) return;
    const auto queue = AskCupsQueue(QueueName(printer_.printerName()));
    if (!queue) PrinterNotValid();
    // The dialog's paper, named as the queue lists it. Qt's dialog starts on the paper the printer
    // holds, the queue's own, and keeps it unless the user picks another in its properties.
    const bool edges = !printer_.pageLayout().margins(QPageLayout::Millimeter).isNull();
    queuePaper_ = queue->PaperOfSize(printer_.pageLayout().pageSize().size(QPageSize::Millimeter), !edges);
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
    // The paper goes by the name the queue gave it; a paper the queue did not name (a queue
    // without a driver takes any) by Qt's name for it, which CUPS knows too.
    const QPageSize paper = printer_.pageLayout().pageSize();
    QByteArray media = paper.key().toUtf8();
    if (queuePaper_ && !queuePaper_->name.isEmpty() && paper.isEquivalentTo(queuePaper_->PageSize()))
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

    std::vector<cups_option_t> cupsOptions;
    for (auto& [name, value] : options)
        cupsOptions.push_back({name.data(), value.data()});
    const QByteArray queue = QueueName(printer_.printerName()).toUtf8();
    const CupsConnection connection;
    const int job = cupsPrintFile2(
        connection.Http(), queue.constData(), QFile::encodeName(spoolFile).constData(),
        printer_.docName().toUtf8().constData(), static_cast<int>(cupsOptions.size()), cupsOptions.data());
    if (connection.TimedOut()) CupsConnection::Silent();
    if (job == 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
}

void QtPrinter::Idle() {
    // What the abort callback of a print job does: let the window repaint and take commands.
    if (sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
}

} // namespace platform
