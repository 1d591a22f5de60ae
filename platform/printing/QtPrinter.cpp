#include "QtPrinter.h"

#include "platform/graphics/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinterInfo>
#include <cups/cups.h>

namespace platform {

namespace {
constexpr int kPreferredDpi = 600;
constexpr int kLowestQueueDpi = 300;
constexpr int kEventIntervalMs = 50;

[[noreturn]] void NotValid() {
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
}
} // namespace

int QtPrinter::JobResolution() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) return kPreferredDpi;
    int best = 0;
    for (int dpi : printer_.supportedResolutions()) {
        if (dpi == kPreferredDpi) return kPreferredDpi;
        if (dpi >= kLowestQueueDpi) best = std::max(best, dpi);
    }
    return best ? best : kPreferredDpi;
}

void QtPrinter::CheckPrintable() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        const QFileInfo file(printer_.outputFileName());
        if (printer_.outputFileName().isEmpty() || file.isDir() ||
            !QFileInfo(file.absolutePath()).isWritable() || (file.exists() && !file.isWritable()))
            NotValid();
    } else if (!QPrinterInfo::availablePrinterNames().contains(printer_.printerName())) {
        // Given an unknown name, Qt would quietly print on another queue.
        NotValid();
    }
}

void QtPrinter::BeginDoc() {
    if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
    CheckPrintable();
    // The print dialog resets the resolution, so it is set for each job.
    printer_.setResolution(JobResolution());
    printer_.setDocName(QString());
    printer_.setFullPage(false);
    font_.SetPixelsPerInch(printer_.resolution());
    canvas_ = std::make_unique<PageCanvas>(printer_, font_, [this] { KeepWindowResponsive(); });
    sinceEvents_.start();
}

void QtPrinter::EndDoc() {
    if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    QPainter painter;
    if (!painter.begin(&printer_)) NotValid();
    canvas->Replay(painter);
    painter.end();
    if (printer_.outputFormat() == QPrinter::NativeFormat && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
}

void QtPrinter::Abort() {
    canvas_.reset();
}

TCanvas& QtPrinter::Canvas() {
    if (!canvas_) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    return *canvas_;
}

void QtPrinter::KeepWindowResponsive() {
    // What the abort callback of a print job does: let the window repaint and take commands.
    if (sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
}

} // namespace platform
