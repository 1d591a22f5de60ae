#include "PdfPrinter.h"
#include "PdfForms.h"

#include "platform/graphics/Exceptions.h"

#include <QCoreApplication>
#include <stdexcept>

namespace platform {

namespace {
[[noreturn]] void PrinterNotValid() {
    throw EPrinter(kPrinterNotValid);
}

std::unique_ptr<QPdfWriter> WriterOn(QIODevice& buffer, const QPageLayout& layout, int resolution) {
    buffer.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setResolution(resolution);
    writer->setPageLayout(layout);
    writer->setCreator(QCoreApplication::applicationName());
    return writer;
}
} // namespace

PdfPages::PdfPages(const QPageLayout& layout, int resolution, Copies copies)
    : share_(copies), resolution_(resolution), writer_(WriterOn(bytes_, layout, resolution)) {}

PdfPages::~PdfPages() {
    if (painter_.isActive()) painter_.end();
}

qint64 PdfPages::QtBytes::writeData(const char* data, qint64 size) {
    assembler_.Take(data, size);
    return size;
}

// Qt writes a page out when the next one begins: the pages before it can then be put together.
void PdfPages::NewPage() {
    if (drawnPages_ == 0) {
        if (!painter_.begin(writer_.get())) PrinterNotValid();
    } else {
        writer_->newPage();
        assembler_.Drain();
    }
    ++drawnPages_;
}

void PdfPages::Add(const PageDrawing& page) {
    ++pages_;
    const double pointsPerPixel = 72.0 / resolution_;
    if (share_ == Copies::Shared) {
        PageDrawing::SharedCopies shared = page.ShareCopies();
        if (!shared.copies.empty()) {
            FormPage plan{drawnPages_,
                          static_cast<int>(shared.copies.size()),
                          static_cast<int>(shared.copies.size() + shared.drawings.size()),
                          {}};
            for (const PageDrawing::Part& part : shared.parts) {
                // The page's y axis points up, the drawing's down.
                plan.parts.push_back({part.copy, part.offset.x() * pointsPerPixel,
                                      -part.offset.y() * pointsPerPixel, static_cast<int>(part.drawing)});
            }
            assembler_.Plan(std::move(plan));
            for (const auto* drawings : {&shared.copies, &shared.drawings}) {
                for (const PageDrawing& drawing : *drawings) {
                    NewPage();
                    drawing.Replay(painter_);
                }
            }
            return;
        }
    }
    assembler_.Plan({drawnPages_, 0, 1, {}});
    NewPage();
    page.Replay(painter_);
}

QByteArray PdfPages::Finish() {
    if (pages_ == 0) Add(PageDrawing()); // a document has at least one page
    painter_.end();
    return assembler_.Finish();
}

PdfPrinter::PdfPrinter(const QPageLayout& layout, int resolution, std::function<void(PageDrawing)> delivered)
    : layout_(layout), resolution_(resolution), delivered_(std::move(delivered)),
      measuring_(WriterOn(measuringBuffer_, layout, resolution)) {}

PdfPrinter::~PdfPrinter() = default;

void PdfPrinter::BeginDoc() {
    job_.Begin(*measuring_, layout_, resolution_);
}

void PdfPrinter::EndDoc() {
    delivered_(job_.End());
}

void PdfPrinter::Abort() {
    job_.Abort();
}

TCanvas& PdfPrinter::Canvas() {
    return job_.Canvas();
}

int PdfPrinter::PageWidth() const {
    return PageJob::PageWidth(layout_, resolution_);
}

int PdfPrinter::PageHeight() const {
    return PageJob::PageHeight(layout_, resolution_);
}

} // namespace platform
