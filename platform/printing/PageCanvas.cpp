#include "PageCanvas.h"

#include <QPainter>

namespace platform {

PageCanvas::PageCanvas(QPaintDevice& device, TFont& font, std::function<void()> idle)
    : device_(device), font_(font), idle_(std::move(idle)) {
    font_.OnChange = [this] { metrics_.reset(); };
}

PageCanvas::~PageCanvas() {
    font_.OnChange = nullptr;
}

const CellFont& PageCanvas::Cell() {
    if (!metrics_) {
        fonts_.push_back(MakeCellFont(font_));
        metrics_.emplace(fonts_.back().font, &device_);
    }
    return fonts_.back();
}

int PageCanvas::TextWidth(const QString& text) {
    Cell();
    return metrics_->horizontalAdvance(text);
}

int PageCanvas::TextHeight(const QString&) {
    return Cell().cellHeight;
}

void PageCanvas::TextOut(int x, int y, const QString& text) {
    Cell();
    drawing_.push_back(Text{x, y, metrics_->horizontalAdvance(text), text, fonts_.size() - 1});
    Idle();
}

void PageCanvas::Polyline(const std::vector<QPoint>& points) {
    drawing_.push_back(Lines{points});
    Idle();
}

void PageCanvas::Idle() {
    if (idle_) idle_();
}

void PageCanvas::Replay(QPainter& painter) const {
    QPen pen(Qt::black, 0); // width 0: a cosmetic pen, one device pixel at any resolution
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    std::size_t current = fonts_.size();
    for (const auto& item : drawing_) {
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
}

} // namespace platform
