#include "PagePrinter.h"
#include "PdfPrinter.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/PageCanvas.h"

#include <QPageLayout>
#include <cups/cups.h>

namespace platform {

namespace {
// A socket's path that cannot exist: connecting to it fails at once.
constexpr const char* kNoServer = "/dev/null/no-cups-server";
} // namespace

CupsOutOfReach::CupsOutOfReach() : saved_(CupsServer::Current()) {
    cupsSetServer(kNoServer);
}

void CupsOutOfReach::Restore() {
    if (restored_) return;
    restored_ = true;
    cupsSetServer(saved_.host.constData());
    ippSetPort(saved_.port);
}

PagePrinter::PagePrinter() = default;
PagePrinter::~PagePrinter() = default;

void PagePrinter::BeginDoc() {
    if (Printing()) throw EPrinter(kPrintingInProgress);
    CheckPrintable();
    // The print dialog resets the resolution, so it is set for each job.
    printer_.setResolution(kJobResolution);
    printer_.setDocName(QString());
    printer_.setFullPage(false);
    font_.SetPixelsPerInch(printer_.resolution());
    // The paper, in coordinates whose origin is the printable area's top left corner.
    const QPageLayout layout = printer_.pageLayout();
    const QRect paper = layout.fullRectPixels(printer_.resolution())
                            .translated(-layout.paintRectPixels(printer_.resolution()).topLeft());
    canvas_ = std::make_unique<PageCanvas>(printer_, font_, paper, [this] { Idle(); });
}

void PagePrinter::EndDoc() {
    if (!Printing()) throw EPrinter(kNotPrinting);
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    Deliver(canvas->TakeDrawing());
}

void PagePrinter::Abort() {
    canvas_.reset();
}

TCanvas& PagePrinter::Canvas() {
    if (!canvas_) throw EPrinter(kNotPrinting);
    return *canvas_;
}

int PagePrinter::PageWidth() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).width();
}

int PagePrinter::PageHeight() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
}

} // namespace platform
