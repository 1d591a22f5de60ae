#pragma once
// TPrinter: the program's one printer object. It keeps the printer and settings chosen in the
// print dialog for the whole run, opens and ends the print job (one page, no document name),
// and owns the printer canvas and its font, which stay from one job to the next.

#include "Font.h"
#include "PageCanvas.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <memory>

namespace platform {

class TPrinter {
public:
    TPrinter() = default;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    QPrinter& Device() { return printer_; }
    bool Printing() const { return canvas_ != nullptr; }

    // Starts the job: "Printing in progress" while one is open, "Printer selected is not valid"
    // when the chosen printer cannot be printed on. Sets the resolution and brings the canvas
    // font to it, keeping its size in points.
    void BeginDoc();
    // Sends the page. A queue that refuses the job fails with the queue's own message.
    void EndDoc();
    // Drops the job: nothing is sent, and the printer is idle again.
    void Abort();

    // The canvas of the open job.
    TCanvas& Canvas();
    TFont& CanvasFont() { return font_; }

private:
    // The resolution a job on the current printer prints at: 600 dpi, or the queue's own
    // resolution where it has one of at least 300 and no 600.
    int JobResolution() const;
    void CheckPrintable() const;
    void KeepWindowResponsive();

    QPrinter printer_{QPrinter::HighResolution};
    TFont font_;
    std::unique_ptr<PageCanvas> canvas_;
    QElapsedTimer sinceEvents_;
};

} // namespace platform
