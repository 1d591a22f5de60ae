#pragma once
// QtPrinter: the program's printer object on Qt's printer. It keeps the printer and settings
// chosen in the print dialog for the whole run, prints to a CUPS queue or a PDF file, and sends
// the page only when the job ends, so a job that fails half-way sends nothing.

#include "platform/graphics/Printer.h"
#include "platform/printing/PageCanvas.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <memory>

namespace platform {

class QtPrinter : public TPrinter {
public:
    QtPrinter() = default;
    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    QPrinter& Device() { return printer_; }

    bool Printing() const override { return canvas_ != nullptr; }
    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;
    TFont& CanvasFont() override { return font_; }

private:
    // The resolution a job on the current printer prints at: 600 dpi, or the queue's own
    // resolution where it has one of at least 300 and no 600.
    int JobResolution() const;
    void CheckPrintable() const;
    QByteArray PageAsPdf(const PageCanvas& canvas);
    void Submit(const QString& spoolFile);
    void KeepWindowResponsive();

    QPrinter printer_{QPrinter::HighResolution};
    TFont font_;
    std::unique_ptr<PageCanvas> canvas_;
    QElapsedTimer sinceEvents_;
};

} // namespace platform
