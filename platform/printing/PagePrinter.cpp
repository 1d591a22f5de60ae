#include "PagePrinter.h"

#include "platform/graphics/Exceptions.h"

#include <QPageLayout>
#include <cmath>
#include <cups/cups.h>
#include <vector>

namespace platform {

namespace {
constexpr int kPreferredDpi = 600;
constexpr int kLowestQueueDpi = 300;

// The resolutions a queue offers, as CUPS reports them (from its driver's choices). Qt 6.4 gives
// only 72 for every CUPS queue, so it is asked directly.
std::vector<int> QueueResolutions(const QString& queue) {
    std::vector<int> dpis;
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return dpis;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* supported =
                cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
            for (int i = 0; i < ippGetCount(supported); ++i) {
                int yres = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int xres = ippGetResolution(supported, i, &yres, &units);
                if (units == IPP_RES_PER_INCH) dpis.push_back(std::min(xres, yres));
                if (units == IPP_RES_PER_CM)
                    dpis.push_back(static_cast<int>(std::lround(std::min(xres, yres) * 2.54)));
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return dpis;
}
} // namespace

int PagePrinter::JobResolution() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) return kPreferredDpi;
    int best = 0;
    for (int dpi : QueueResolutions(printer_.printerName())) {
        if (dpi == kPreferredDpi) return kPreferredDpi;
        if (dpi >= kLowestQueueDpi) best = std::max(best, dpi);
    }
    return best ? best : kPreferredDpi;
}

void PagePrinter::BeginDoc() {
    if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
    CheckPrintable();
    // The print dialog resets the resolution, so it is set for each job.
    printer_.setResolution(JobResolution());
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
    if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    Deliver(canvas->TakeDrawing());
}

void PagePrinter::Abort() {
    canvas_.reset();
}

TCanvas& PagePrinter::Canvas() {
    if (!canvas_) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    return *canvas_;
}

int PagePrinter::PageWidth() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).width();
}

int PagePrinter::PageHeight() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
}

} // namespace platform
