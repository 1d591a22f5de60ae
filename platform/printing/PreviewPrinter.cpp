#include "PreviewPrinter.h"

namespace platform {

PreviewPrinter::PreviewPrinter(const PagePrinter& printer) {
    // Drawn as a PDF page is: the same measures as on any printer at this resolution.
    Device().setOutputFormat(QPrinter::PdfFormat);
    Device().setPageLayout(printer.Device().pageLayout());
}

} // namespace platform
