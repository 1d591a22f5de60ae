#pragma once
// PreviewPrinter: a stand-in for the program's printer that prints nothing. It starts with the
// printer's current paper, orientation and printable area, so a job on it
// measures and lays out exactly as a job on the printer would, and keeps the page to be shown.
// It asks no printer anything, and whatever is done to it or in a preview of it leaves the
// printer as it was.

#include "platform/graphics/PageCanvas.h"
#include "platform/printing/PagePrinter.h"

namespace platform {

class PreviewPrinter : public PagePrinter {
public:
    explicit PreviewPrinter(const PagePrinter& printer);

    // The last job's page; empty before the first job ends.
    const PageDrawing& Page() const { return page_; }

private:
    void Deliver(PageDrawing page) override { page_ = std::move(page); }

    PageDrawing page_;
};

} // namespace platform
