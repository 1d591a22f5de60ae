#include "PreviewPrinter.h"

namespace platform {

PreviewPrinter::PreviewPrinter(const QPrinter& choices) {
    // A queue brings its own paper, so the paper is taken after the destination.
    if (choices.outputFormat() == QPrinter::PdfFormat) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_.setPrinterName(choices.printerName());
    }
    printer_.setPageLayout(choices.pageLayout());
}

} // namespace platform
