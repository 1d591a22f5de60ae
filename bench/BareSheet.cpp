// The floor for vobrin-batch: a bare Qt program that starts, draws a label sheet like the
// program's (BareDrawing) onto a QPrinter PDF at 600 dpi, and exits.
// Usage: bare_sheet COPIES OUTPUT.pdf
#include "BareDrawing.h"

#include <QGuiApplication>
#include <QPrinter>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int copies = std::atoi(argv[1]);
    QGuiApplication application(argc, argv);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[2]));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    DrawBareSheet(printer, copies);
    return 0;
}
