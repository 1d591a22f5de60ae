#pragma once
// PdfPrinter: a print job on a page of a given paper and resolution, kept as the page's drawing,
// and the PDF every printed page is written as. It needs Qt Gui only: vobrin-batch prints on it
// without Qt's printer (whose library brings in Qt Widgets), and the window's printer writes its
// PDF with the same PdfPages, so the pages of both are the same.

#include "platform/graphics/PageCanvas.h"
#include "platform/graphics/PageJob.h"
#include "platform/graphics/Printer.h"
#include "platform/printing/PdfForms.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <memory>

namespace platform {

// Every job is laid out at the sheet's design resolution, on a PDF file and on every queue: the
// sheet's measures are pixels at this resolution, and the job reaches CUPS as a PDF, which CUPS
// renders at the printer's own resolution. So a 300-dpi printer gets the sheet in columns, as a
// 600-dpi one does.
inline constexpr int kJobResolution = 600;

// Pages written as one PDF, each on the paper and at the resolution given. A copy repeated on a
// page is written once, as a form XObject placed at each copy's position (see
// PageDrawing::ShareCopies); Qt draws every part and FormAssembler puts the page together as
// soon as Qt has written it, so the pages written are not kept. `Unshared` draws every copy out,
// as the page was recorded: the same page, larger.
class PdfPages {
public:
    enum class Copies { Shared, Unshared };
    PdfPages(const QPageLayout& layout, int resolution, Copies copies = Copies::Shared);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    void Add(const PageDrawing& page);
    int PageCount() const { return pages_; }
    // The whole document; no page may be added after it.
    QByteArray Finish();

private:
    // Qt's bytes, handed to the assembler as Qt writes them.
    class QtBytes : public QIODevice {
    public:
        explicit QtBytes(FormAssembler& assembler) : assembler_(assembler) {}
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;

    private:
        FormAssembler& assembler_;
    };
    void NewPage();

    Copies share_;
    int resolution_;
    FormAssembler assembler_;
    QtBytes bytes_{assembler_};
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    int drawnPages_ = 0; // Qt's pages
    int pages_ = 0;
};

class PdfPrinter : public TPrinter {
public:
    // `delivered` takes each ended job's page.
    PdfPrinter(const QPageLayout& layout, int resolution, std::function<void(PageDrawing)> delivered);
    ~PdfPrinter() override;

    const QPageLayout& Layout() const { return layout_; }
    int Resolution() const { return resolution_; }

    bool Printing() const override { return job_.Open(); }
    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    TCanvas& Canvas() override;
    int PageWidth() const override;
    int PageHeight() const override;

private:
    QPageLayout layout_;
    int resolution_;
    std::function<void(PageDrawing)> delivered_;
    QBuffer measuringBuffer_;
    std::unique_ptr<QPdfWriter> measuring_; // the device text is measured on
    PageJob job_;
};

} // namespace platform
