#include "LabelSheetLayout.h"

#include "platform/graphics/Canvas.h"

namespace print {

namespace {
constexpr int kStart = 100;        // first copy's x and y; y after a column break; gap between columns
constexpr int kColumnLimit = 6000; // a column breaks only when y is past it
constexpr int kFrameBelowText = 2;
const QString kEmptyLineFill = QStringLiteral(" ");
// The one way to split a copy: once the column is past its limit, a line holding this marker
// ends it, and the copy's next line starts the next column. Without the marker a copy is never
// split, and a long label would run off the bottom. Matched byte for byte: "Leg." never breaks.
const QString kColumnMarker = QStringLiteral("leg.");
} // namespace

std::vector<QRect> DrawLabelSheet(const LabelSheet& sheet) {
    platform::TCanvas& canvas = sheet.canvas;
    platform::TStrings& lines = sheet.lines;
    const int m = sheet.frameMargin;
    const QString empty;

    // Measuring pass. An empty line counts with the width of the empty string and the height
    // of the " " written into it.
    int width = 0;
    int height = 0;
    const int n = lines.Count();
    for (int i = 0; i < n; ++i) {
        width = std::max(width, canvas.TextWidth(lines.Get(i)));
        if (lines.Get(i).isEmpty()) lines.Put(i, kEmptyLineFill);
        height += canvas.TextHeight(lines.Get(i));
    }
    height += canvas.TextHeight(empty);

    int x = kStart;
    int y = kStart;
    const auto columnBreak = [&] {
        y = kStart;
        x += width + kStart;
    };

    // Columns only move right: once a copy starts where the canvas loses all, so do the copies
    // after it. Their rows are not drawn, and where they lie is worked out from the rows'
    // heights and column markers, read once, at the first such copy.
    struct Row {
        int height;
        bool marker;
    };
    std::vector<Row> lostRows;
    bool rowsRead = false;

    const int copies = sheet.copyCount();
    std::vector<QRect> placed;
    placed.reserve(static_cast<std::size_t>(std::max(copies, 0)));
    for (int copy = 0; copy < copies; ++copy) {
        if (y > kColumnLimit) columnBreak();
        canvas.BeginCopy();
        const bool lost = canvas.LostFrom(x - m);
        if (lost && !rowsRead) {
            for (int i = 0, count = lines.Count(); i < count; ++i) {
                const QString line = lines.Get(i);
                lostRows.push_back({canvas.TextHeight(line), line.contains(kColumnMarker)});
            }
            rowsRead = true;
        }
        QRect extent;
        if (sheet.frameSwitch()) {
            const int bottom = y + height + kFrameBelowText;
            if (!lost)
                canvas.Polyline({{x - m, y - m},
                                 {x + width + m, y - m},
                                 {x + width + m, bottom},
                                 {x - m, bottom},
                                 {x - m, y - m}});
            extent = QRect(QPoint(x - m, y - m), QPoint(x + width + m, bottom));
        }
        y += canvas.TextHeight(empty);
        int blockTop = y;
        const auto addTextBlock = [&] {
            if (y > blockTop) extent |= QRect(x, blockTop, width, y - blockTop);
        };
        const int count = lost ? static_cast<int>(lostRows.size()) : lines.Count();
        if (lost) {
            for (const Row& row : lostRows) {
                y += row.height;
                if (y > kColumnLimit && row.marker) {
                    addTextBlock();
                    columnBreak();
                    blockTop = y;
                }
            }
        } else {
            for (int i = 0; i < count; ++i) {
                canvas.TextOut(x, y, lines.Get(i));
                y += canvas.TextHeight(lines.Get(i));
                if (y > kColumnLimit && lines.Get(i).contains(kColumnMarker)) {
                    addTextBlock();
                    columnBreak();
                    blockTop = y;
                }
            }
        }
        addTextBlock();
        placed.push_back(extent);
        // The gap below a copy is the height of its second line, or the empty height.
        y += count >= 2 ? canvas.TextHeight(lines.Get(1)) : canvas.TextHeight(empty);
    }
    return placed;
}

} // namespace print
