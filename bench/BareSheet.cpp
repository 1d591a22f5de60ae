// The floor for vobrin-batch: a bare Qt program that starts, draws a label sheet like the
// program's (the start text's lines, Arial at 4 pkt's 33-pixel cell, framed copies in columns
// from the top left) with plain QPainter calls onto a QPrinter PDF at 600 dpi, and exits.
// Usage: bare_sheet COPIES OUTPUT.pdf
#include "label/StartText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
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

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(29);
    const QFontMetrics metrics(font, &printer);
    const int height = metrics.height();
    QStringList lines = label::StartText().split(QStringLiteral("\r\n"));
    lines.removeLast();
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int block = height * (static_cast<int>(lines.size()) + 1);

    QPainter painter(&printer);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 0));
    int x = 100, y = 100;
    for (int copy = 0; copy < copies; ++copy) {
        if (y > 6000) {
            y = 100;
            x += width + 100;
        }
        painter.drawRect(x - 4, y - 4, width + 8, block + 6);
        y += height;
        for (const QString& line : lines) {
            painter.drawText(x, y + metrics.ascent(), line);
            y += height;
        }
        y += height;
    }
    return painter.end() ? 0 : 1;
}
