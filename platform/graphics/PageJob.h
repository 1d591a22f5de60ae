#pragma once
// PageJob: one print job kept as one page's drawing, as both printers run it: a job opens on a
// device the text is measured on, draws on the page's canvas, and ends with the page's drawing.
// Where that drawing goes (sent to a queue, shown, written as a PDF) is the printer's own.

#include "platform/graphics/Font.h"

#include <functional>
#include <memory>

class QPageLayout;
class QPaintDevice;

namespace platform {

class PageCanvas;
class PageDrawing;
class TCanvas;

class PageJob {
public:
    PageJob();
    ~PageJob();
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    bool Open() const { return canvas_ != nullptr; }
    // Fails with "Printing in progress" while a job is open. The canvas's origin is the
    // printable area's top left corner; `idle` runs now and then while the page is drawn.
    void Begin(QPaintDevice& measuring, const QPageLayout& layout, int resolution,
               std::function<void()> idle = {});
    // The ended job's page. Fails with "Printer is not currently printing" when none is open.
    PageDrawing End();
    void Abort();
    TCanvas& Canvas();
    // Fails with "Printing in progress" while a job is open.
    void CheckNotOpen() const;

    // The printable area's size in pixels at `resolution`.
    static int PageWidth(const QPageLayout& layout, int resolution);
    static int PageHeight(const QPageLayout& layout, int resolution);

private:
    TFont font_;
    std::unique_ptr<PageCanvas> canvas_;
};

} // namespace platform
