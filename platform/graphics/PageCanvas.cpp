#include "PageCanvas.h"

#include <QPainter>

namespace platform {

PageCanvas::PageCanvas(QPaintDevice& device, TFont& font, QRect page, std::function<void()> idle)
    : device_(device), font_(font), page_(page), idle_(std::move(idle)) {
    font_.OnChange = [this] { metrics_.reset(); };
}

PageCanvas::~PageCanvas() {
    font_.OnChange = nullptr;
}

const CellFont& PageCanvas::Cell() {
    auto& fonts = drawing_.fonts_;
    if (!metrics_) {
        fonts.push_back(MakeCellFont(font_));
        metrics_.emplace(fonts.back().font, &device_);
    }
    return fonts.back();
}

int PageCanvas::TextWidth(const QString& text) {
    Cell();
    return metrics_->horizontalAdvance(text);
}

int PageCanvas::TextHeight(const QString&) {
    return Cell().cellHeight;
}

void PageCanvas::TextOut(int x, int y, const QString& text) {
    const int cellHeight = Cell().cellHeight;
    Idle();
    // Below or right of the paper, no width is needed to know the text is off it.
    if (!page_.isNull() && (y > page_.bottom() || x > page_.right() || y + cellHeight <= page_.top())) return;
    const int width = metrics_->horizontalAdvance(text);
    if (!page_.isNull() && x + width <= page_.left()) return;
    drawing_.items_.push_back(PageDrawing::Text{x, y, width, text, drawing_.fonts_.size() - 1});
}

void PageCanvas::Polyline(const std::vector<QPoint>& points) {
    Idle();
    if (!page_.isNull() && !points.empty()) {
        QRect bounds(points.front(), points.front());
        for (const QPoint& p : points)
            bounds |= QRect(p, p);
        if (!bounds.intersects(page_)) return;
    }
    drawing_.items_.push_back(PageDrawing::Lines{points});
}

void PageCanvas::Idle() {
    if (idle_) idle_();
}

void PageDrawing::Replay(QPainter& painter) const {
    painter.save();
    QPen pen(Qt::black, 0); // width 0: a cosmetic pen, one device pixel at any resolution
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    std::size_t current = fonts_.size();
    for (const auto& item : items_) {
        if (const auto* text = std::get_if<Text>(&item)) {
            const CellFont& cell = fonts_[text->font];
            if (text->font != current) {
                painter.setFont(cell.font);
                current = text->font;
            }
            painter.fillRect(text->x, text->y, text->width, cell.cellHeight, Qt::white);
            painter.drawText(text->x, text->y + cell.ascent, text->text);
        } else {
            const auto& lines = std::get<Lines>(item).points;
            painter.drawPolyline(lines.data(), static_cast<int>(lines.size()));
        }
    }
    painter.restore();
}

} // namespace platform
