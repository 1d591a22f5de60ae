#include "PageJob.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/PageCanvas.h"

#include <QPageLayout>

namespace platform {

namespace {
[[noreturn]] void NotPrinting() {
    throw EPrinter(kNotPrinting);
}
} // namespace

PageJob::PageJob() = default;
PageJob::~PageJob() = default;

void PageJob::CheckNotOpen() const {
    if (Open()) throw EPrinter(kPrintingInProgress);
}

void PageJob::Begin(QPaintDevice& measuring, const QPageLayout& layout, int resolution,
                    std::function<void()> idle) {
    CheckNotOpen();
    font_.SetPixelsPerInch(resolution);
    const QRect paper =
        layout.fullRectPixels(resolution).translated(-layout.paintRectPixels(resolution).topLeft());
    canvas_ = std::make_unique<PageCanvas>(measuring, font_, paper, std::move(idle));
}

PageDrawing PageJob::End() {
    if (!Open()) NotPrinting();
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    return canvas->TakeDrawing();
}

void PageJob::Abort() {
    canvas_.reset();
}

TCanvas& PageJob::Canvas() {
    if (!canvas_) NotPrinting();
    return *canvas_;
}

int PageJob::PageWidth(const QPageLayout& layout, int resolution) {
    return layout.paintRectPixels(resolution).width();
}

int PageJob::PageHeight(const QPageLayout& layout, int resolution) {
    return layout.paintRectPixels(resolution).height();
}

} // namespace platform
