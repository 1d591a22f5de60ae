#include "PdfPrinter.h"

#include "platform/graphics/Exceptions.h"

#include <QCoreApplication>

namespace platform {

namespace {
[[noreturn]] void PrinterNotValid() {
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
}

std::unique_ptr<QPdfWriter> WriterOn(QBuffer& buffer, const QPageLayout& layout, int resolution) {
    buffer.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setResolution(resolution);
    writer->setPageLayout(layout);
    writer->setCreator(QCoreApplication::applicationName());
    return writer;
}
} // namespace

PdfPages::PdfPages(const QPageLayout& layout, int resolution)
    : writer_(WriterOn(buffer_, layout, resolution)) {}

PdfPages::~PdfPages() {
    if (painter_.isActive()) painter_.end();
}

void PdfPages::Add(const PageDrawing& page) {
    if (pages_ == 0) {
        if (!painter_.begin(writer_.get())) PrinterNotValid();
    } else {
        writer_->newPage();
    }
    page.Replay(painter_);
    ++pages_;
}

QByteArray PdfPages::Finish() {
    if (pages_ == 0) Add(PageDrawing()); // a document has at least one page
    painter_.end();
    return pdf_;
}

PdfPrinter::PdfPrinter(const QPageLayout& layout, int resolution, std::function<void(PageDrawing)> delivered)
    : layout_(layout), resolution_(resolution), delivered_(std::move(delivered)),
      measuring_(WriterOn(measuringBuffer_, layout, resolution)) {}

PdfPrinter::~PdfPrinter() = default;

void PdfPrinter::BeginDoc() {
    if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
    font_.SetPixelsPerInch(resolution_);
    // The paper, in coordinates whose origin is the printable area's top left corner.
    const QRect paper =
        layout_.fullRectPixels(resolution_).translated(-layout_.paintRectPixels(resolution_).topLeft());
    canvas_ = std::make_unique<PageCanvas>(*measuring_, font_, paper);
}

void PdfPrinter::EndDoc() {
    if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    delivered_(canvas->TakeDrawing());
}

void PdfPrinter::Abort() {
    canvas_.reset();
}

TCanvas& PdfPrinter::Canvas() {
    if (!canvas_) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    return *canvas_;
}

int PdfPrinter::PageWidth() const {
    return layout_.paintRectPixels(resolution_).width();
}

int PdfPrinter::PageHeight() const {
    return layout_.paintRectPixels(resolution_).height();
}

} // namespace platform
