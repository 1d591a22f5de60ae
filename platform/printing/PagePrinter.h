#pragma once
// PagePrinter: a print job on a Qt printer, kept as one page's drawing. The job measures on the
// printer at the resolution it prints at; what becomes of the page when the job ends is up to
// the kind of printer: QtPrinter sends it, PreviewPrinter keeps it to be shown.

#include "platform/graphics/PageCanvas.h"
#include "platform/graphics/Printer.h"

#include <QPrinter>
#include <memory>

namespace platform {

class PagePrinter : public TPrinter {
public:
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    QPrinter& Device() { return printer_; }
    const QPrinter& Device() const { return printer_; }

    bool Printing() const override { return canvas_ != nullptr; }
    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;
    TFont& CanvasFont() override { return font_; }
    int PageWidth() const override;
    int PageHeight() const override;

    // Every job is laid out at the sheet's design resolution, on a PDF file and on every queue:
    // the sheet's measures are pixels at this resolution, and the job reaches CUPS as a PDF, which
    // CUPS renders at the printer's own resolution. So a 300-dpi printer gets the sheet in
    // columns, as a 600-dpi one does.
    static constexpr int kJobResolution = 600;

protected:
    PagePrinter() = default;
    ~PagePrinter() override = default;

    // Fails with "Printer selected is not valid" when the job could not be delivered; checks
    // only, and changes nothing of the printer.
    virtual void CheckPrintable() const {}
    // Runs now and then while the page is drawn.
    virtual void Idle() {}
    // The ended job's page.
    virtual void Deliver(PageDrawing page) = 0;

    QPrinter printer_{QPrinter::HighResolution};

private:
    TFont font_;
    std::unique_ptr<PageCanvas> canvas_;
};

} // namespace platform
