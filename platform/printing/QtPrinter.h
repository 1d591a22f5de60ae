#pragma once
// QtPrinter: the program's printer object on Qt's printer. It keeps the printer and settings
// chosen in the print dialog for the whole run, prints to a CUPS queue or a PDF file, and sends
// the page only when the job ends, so a job that fails half-way sends nothing.

#include "platform/printing/CupsQueue.h"
#include "platform/printing/PagePrinter.h"

#include <QElapsedTimer>
#include <QPrintEngine>
#include <optional>

namespace platform {

// Where Qt's CUPS engine keeps the printer's own options from the print dialog's properties
// page, as name and value pairs (Qt's private key, stable in Qt 6).
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

class QtPrinter : public PagePrinter {
public:
    // Starts on the user's default queue as lp takes it, with its own paper and printable area
    // where the CUPS server tells them (Qt's choice of paper otherwise).
    QtPrinter();
    void BeginDoc() override;

    // Makes `queue` the destination with its default paper and printable area, or
    // with the paper named `paper` (a PWG or PPD name) as the queue offers it.
    // "Printer selected is not valid" when the queue does not offer that paper.
    void ChooseQueue(const CupsQueue& queue, const QString& paper = {});
    // After the print dialog was confirmed: the job will name the dialog's paper as the chosen
    // queue lists it. "Printer selected is not valid" when there is no such queue.
    void TakeDialogChoice();
    // Prints on `paper`, with its printable area where it tells one.
    void UsePaper(const CupsPaper& paper);

private:
    void CheckPrintable() const override;
    // Lets the window repaint and take commands while a page is drawn.
    void Idle() override;
    void Deliver(PageDrawing page) override;
    QByteArray PageAsPdf(const PageDrawing& page);
    void Submit(const QString& spoolFile);

    QElapsedTimer sinceEvents_;
    std::optional<CupsPaper> queuePaper_; // the paper last taken from a queue, with its CUPS name
};

} // namespace platform
