// Printing the start text, Arial 4 pkt, frames on, to a one-page PDF at 600 dpi, against the
// same drawing done with bare QPainter calls. Run with --peak-memory to print 999 copies once
// and report the process's peak resident memory instead.
#include "BareDrawing.h"
#include "BenchMain.h"
#include "label/StartText.h"
#include "platform/graphics/Font.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

void PrintWithProgram(const QString& pdf, int copies) {
    static platform::QtPrinter printer;
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(pdf);
    platform::TStringList lines(label::StartText());
    platform::TFont labelFont; // Arial, height 12: 4 pkt
    ConfirmingDialog dialog;
    print::PrintLabels({dialog, printer, lines, labelFont, [=] { return copies; }, [] { return true; }});
}

// The floor: the same text and frames at the same places, drawn straight onto the printer.
void PrintWithBareQPainter(const QString& pdf, int copies) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    DrawBareSheet(printer, copies);
}

void BM_PrintSheet(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state)
        PrintWithProgram(dir.filePath("sheet.pdf"), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PrintSheet)->Arg(250)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_BareQPainterFloor(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state)
        PrintWithBareQPainter(dir.filePath("floor.pdf"), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BareQPainterFloor)->Arg(250)->Arg(999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return BenchMain(argc, argv, [] {
        QTemporaryDir dir;
        PrintWithProgram(dir.filePath("sheet.pdf"), 999);
        return std::string("printed 999 copies");
    });
}
