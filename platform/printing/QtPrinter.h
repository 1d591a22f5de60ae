#pragma once
// QtPrinter: the program's printer object on Qt's printer. It keeps the printer and settings
// chosen in the print dialog for the whole run, prints to a CUPS queue or a PDF file, and sends
// the page only when the job ends, so a job that fails half-way sends nothing.

#include "platform/graphics/LoginDialog.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PagePrinter.h"

#include <QElapsedTimer>
#include <QPrintEngine>
#include <functional>
#include <optional>

namespace platform {

// Where Qt's CUPS engine keeps the printer's own options from the print dialog's properties
// page, as name and value pairs (Qt's private key, stable in Qt 6).
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

class QtPrinter : public PagePrinter {
public:
    // Starts on no queue, printing to a PDF file, and asks CUPS nothing: Reach() finds the
    // default queue once the server answers.
    QtPrinter() = default;
    void BeginDoc() override;

    // Asks the CUPS server whether it answers, within kCupsWait, on a worker thread while the
    // window repaints (what the user types or clicks meanwhile waits until the answer is in).
    // The first time it answers, before any queue or file was chosen, the printer takes the
    // user's default queue with its own paper, printable area and resolution. Qt's own CUPS
    // calls (its print dialog, choosing a queue) are made only after it answered.
    CupsProbe Reach();

    // Makes `queue` the destination with its default paper, printable area and resolution, or
    // with the paper named `paper` (a PWG or PPD name) as the queue offers it.
    // "Printer selected is not valid" when the queue does not offer that paper.
    void ChooseQueue(const CupsQueue& queue, const QString& paper = {});
    // After the print dialog was confirmed: the job will name the dialog's paper as the chosen
    // queue lists it. "Printer selected is not valid" when there is no such queue.
    void TakeDialogChoice();
    // Prints on `paper`, with its printable area where it tells one.
    void UsePaper(const CupsPaper& paper);
    // A server that asks for a password gets the login the user gives in `dialog`'s dialog, shown
    // on this (the window's) thread while the waits on CUPS are held; nothing asks at all
    // without one, and never on a terminal.
    void AskLoginsWith(std::function<TLoginDialog*()> dialog);

private:
    void CheckPrintable() const override;
    // Lets the window repaint and take commands while a page is drawn.
    void Idle() override;
    void Deliver(PageDrawing page) override;
    QByteArray PageAsPdf(const PageDrawing& page);
    void Submit(const QString& spoolFile);

    QElapsedTimer sinceEvents_;
    bool settled_ = false;                // a queue or file was chosen: the default no longer applies
    std::optional<CupsPaper> queuePaper_; // the paper last taken from a queue, under its own name
    std::optional<CupsQueue> queue_;      // the queue chosen last, with the options kept for it
};

} // namespace platform
