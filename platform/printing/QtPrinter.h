#pragma once
// QtPrinter: the program's printer object on Qt's printer. It keeps the printer and settings
// chosen in the print dialog for the whole run, prints to a CUPS queue or a PDF file, and sends
// the page only when the job ends, so a job that fails half-way sends nothing.

#include "platform/printing/PagePrinter.h"

#include <QElapsedTimer>

namespace platform {

class QtPrinter : public PagePrinter {
public:
    QtPrinter() = default;
    void BeginDoc() override;

private:
    void CheckPrintable() const override;
    // Lets the window repaint and take commands while a page is drawn.
    void Idle() override;
    void Deliver(PageDrawing page) override;
    QByteArray PageAsPdf(const PageDrawing& page);
    void Submit(const QString& spoolFile);

    QElapsedTimer sinceEvents_;
};

} // namespace platform
