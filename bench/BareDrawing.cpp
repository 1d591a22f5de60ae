#include "BareDrawing.h"

#include "label/StartText.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

void DrawBareSheet(QPaintDevice& printer, int copies) {
    QStringList lines = label::StartText().split(QStringLiteral("\r\n"));
    lines.removeLast(); // the text ends with a line break
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(30);
    font.setKerning(false); // the same glyph settings as the program's printer font
    font.setStyleStrategy(QFont::PreferNoShaping);
    const QFontMetrics metrics(font, &printer);
    const int cell = 33, margin = 4;
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int block = cell * (static_cast<int>(lines.size()) + 1);

    QPainter painter(&printer);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)); // as the sheet's frames
    int x = 100, y = 100;
    for (int copy = 0; copy < copies; ++copy) {
        if (y > 6000) {
            y = 100;
            x += width + 100;
        }
        const QPoint frame[] = {{x - margin, y - margin},
                                {x + width + margin, y - margin},
                                {x + width + margin, y + block + 2},
                                {x - margin, y + block + 2},
                                {x - margin, y - margin}};
        painter.drawPolyline(frame, 5);
        y += cell;
        for (const QString& line : lines) {
            painter.drawText(x, y + metrics.ascent(), line);
            y += cell;
        }
        y += cell;
    }
}
