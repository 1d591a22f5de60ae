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
    int PageWidth() const override;
    int PageHeight() const override;

    // The resolution a job on the current printer prints at: a PDF file's, or the queue's
    // (600 dpi, or the queue's own where it has one of at least 300 and no 600).
    virtual int JobResolution() const;

protected:
    PagePrinter() = default;
    ~PagePrinter() override = default;

    // Fails with "Printer selected is not valid" when the job could not be delivered.
    virtual void CheckPrintable() const {}
    // Runs now and then while the page is drawn.
    virtual void Idle() {}
    // The ended job's page.
    virtual void Deliver(PageDrawing page) = 0;

    static constexpr int kPdfResolution = 600;
    QPrinter printer_{QPrinter::HighResolution};
    // Taken from CUPS when the queue is chosen, and again when a job starts on it.
    mutable int queueResolution_ = kPdfResolution;

private:
    TFont font_;
    std::unique_ptr<PageCanvas> canvas_;
};

} // namespace platform
