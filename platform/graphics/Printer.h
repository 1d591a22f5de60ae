#pragma once
// TPrinter: what a print job needs of the program's one printer object. It opens and ends the
// job (one page, no document name) and owns the printer canvas and its font, which stay from one
// job to the next. The print command knows only this; QtPrinter (platform/printing) is the real one.

// The canvas is only named here: what draws on it includes Canvas.h.
namespace platform {

class TCanvas;

class TPrinter {
public:
    virtual ~TPrinter() = default;

    virtual bool Printing() const = 0;
    // Starts the job: "Printing in progress" while one is open, "Printer selected is not valid"
    // when the chosen printer cannot be printed on. Brings the canvas font to the job's
    // resolution, keeping its size in points.
    virtual void BeginDoc() = 0;
    // Sends the page. A queue that refuses the job fails with the queue's own message.
    virtual void EndDoc() = 0;
    // Drops the job: nothing is sent, and the printer is idle again.
    virtual void Abort() = 0;

    // The canvas of the open job; "Printer is not currently printing" without one.
    virtual TCanvas& Canvas() = 0;

    // The printable area in the job's device pixels; the canvas origin is its top left corner.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
};

} // namespace platform
