#pragma once
// PagePrinter: a print job on a Qt printer, kept as one page's drawing. The job measures on the
// printer at the resolution it prints at; what becomes of the page when the job ends is up to
// the kind of printer: QtPrinter sends it, PreviewPrinter keeps it to be shown.

#include "platform/graphics/PageJob.h"
#include "platform/graphics/Printer.h"
#include "platform/printing/CupsQueue.h"

#include <QPrinter>
#include <memory>

namespace platform {

class PageCanvas; // only named here, so a change of the canvas rebuilds only what draws
class PageDrawing;

// Points this thread's libcups at no server until Restore(): what Qt asks of CUPS meanwhile
// fails at once instead of waiting on a server that may not answer.
class CupsOutOfReach {
public:
    CupsOutOfReach();
    ~CupsOutOfReach() { Restore(); }
    CupsOutOfReach(const CupsOutOfReach&) = delete;
    CupsOutOfReach& operator=(const CupsOutOfReach&) = delete;
    void Restore();

private:
    CupsServer saved_;
    bool restored_ = false;
};

// Qt's printer asks CUPS for the default queue and the list of queues as it is made, with no
// bound on the wait; it is made out of reach of CUPS, so it starts as a PDF printer on no queue,
// and a queue is chosen only once the server has answered the program's own question.
class OfflineQtPrinter : private CupsOutOfReach, public QPrinter {
public:
    OfflineQtPrinter() : QPrinter(QPrinter::HighResolution) { Restore(); }
};

class PagePrinter : public TPrinter {
public:
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    // Qt's printer is made at its first use: making it loads Qt's CUPS plugin, which a window
    // that never prints or previews need not pay for as it starts.
    QPrinter& Device() { return Made(); }
    const QPrinter& Device() const { return Made(); }

    bool Printing() const override { return job_.Open(); }
    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;
    int PageWidth() const override;
    int PageHeight() const override;

protected:
    PagePrinter(); // on no queue: see OfflineQtPrinter
    ~PagePrinter() override;

    // Fails with "Printer selected is not valid" when the job could not be delivered; checks
    // only, and changes nothing of the printer.
    virtual void CheckPrintable() const {}
    // Runs now and then while the page is drawn.
    virtual void Idle() {}
    // The ended job's page.
    virtual void Deliver(PageDrawing page) = 0;

private:
    OfflineQtPrinter& Made() const;

    mutable std::unique_ptr<OfflineQtPrinter> printer_;
    PageJob job_;
};

} // namespace platform
