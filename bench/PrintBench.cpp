// Printing the start text, Arial 4 pkt, frames on, to a one-page PDF at 600 dpi, against the
// same drawing done with bare QPainter calls. Run with --peak-memory to print 999 copies once
// and report the process's peak resident memory instead.
#include "BenchMain.h"
#include "label/StartText.h"
#include "platform/graphics/Font.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QPainter>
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
    const QStringList lines = label::StartText().split(QStringLiteral("\r\n"));
    QPainter painter(&printer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(30);
    font.setKerning(false); // the same glyph settings as the program's printer font
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 0));
    const int h = 33, width = 1100;
    int x = 100, y = 100;
    for (int copy = 0; copy < copies; ++copy) {
        if (y > 6000) {
            y = 100;
            x += width + 100;
        }
        const QPoint frame[] = {{x - 4, y - 4},
                                {x + width + 4, y - 4},
                                {x + width + 4, y + 10 * h + 2},
                                {x - 4, y + 10 * h + 2},
                                {x - 4, y - 4}};
        painter.drawPolyline(frame, 5);
        y += h;
        for (int i = 0; i < 9; ++i, y += h)
            painter.drawText(x, y + 27, lines[i]);
        y += h;
    }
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
