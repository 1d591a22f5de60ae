#include "PageCanvas.h"

#include <QPainter>
#include <algorithm>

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
        widths_.clear();
    }
    return fonts.back();
}

int PageCanvas::Width(const QString& text) {
    Cell();
    const auto known = widths_.find(text);
    if (known != widths_.end()) return known->second;
    const int width = metrics_->horizontalAdvance(text);
    widths_.emplace(text, width);
    return width;
}

int PageCanvas::TextWidth(const QString& text) {
    return Width(text);
}

int PageCanvas::TextHeight(const QString&) {
    return Cell().cellHeight;
}

void PageCanvas::TextOut(int x, int y, const QString& text) {
    const int cellHeight = Cell().cellHeight;
    Idle();
    // Below or right of the paper, no width is needed to know the text is off it.
    if (!page_.isNull() && (y > page_.bottom() || x > page_.right() || y + cellHeight <= page_.top())) return;
    const int width = Width(text);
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

void PageCanvas::BeginCopy() {
    drawing_.copyStarts_.push_back(drawing_.items_.size());
}

void PageCanvas::Idle() {
    if (idle_) idle_();
}

void PageDrawing::Replay(QPainter& painter) const {
    painter.save();
    // One pixel of the drawing wide, 1/600 in on every job, not the thinnest line of the device
    // (a 1200-dpi printer's is half as wide); square corners, as the sheet's pixels have.
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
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

QPoint PageDrawing::Origin(const Item& item) {
    if (const auto* text = std::get_if<Text>(&item)) return {text->x, text->y};
    const auto& points = std::get<Lines>(item).points;
    return points.empty() ? QPoint() : points.front();
}

bool PageDrawing::SameMoved(const Item& a, const Item& b, QPoint by) {
    const auto* ta = std::get_if<Text>(&a);
    const auto* tb = std::get_if<Text>(&b);
    if (ta || tb) {
        return ta && tb && ta->x + by.x() == tb->x && ta->y + by.y() == tb->y && ta->width == tb->width &&
               ta->font == tb->font && ta->text == tb->text;
    }
    const auto& pa = std::get<Lines>(a).points;
    const auto& pb = std::get<Lines>(b).points;
    return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end(),
                      [by](QPoint p, QPoint q) { return p + by == q; });
}

PageDrawing::SharedCopies PageDrawing::ShareCopies() const {
    // Each copy's item range, and the first earlier copy it repeats (or itself).
    struct Range {
        std::size_t begin, end, like;
    };
    std::vector<Range> ranges;
    std::vector<int> repeats; // per range: how many ranges are like it
    for (std::size_t i = 0; i < copyStarts_.size(); ++i) {
        const std::size_t begin = copyStarts_[i];
        const std::size_t end = i + 1 < copyStarts_.size() ? copyStarts_[i + 1] : items_.size();
        Range range{begin, end, ranges.size()};
        if (begin < end) {
            for (std::size_t r = 0; r < ranges.size(); ++r) {
                const Range& first = ranges[r];
                if (first.like != r || first.end - first.begin != end - begin) continue;
                const QPoint by = Origin(items_[begin]) - Origin(items_[first.begin]);
                bool same = true;
                for (std::size_t k = 0; same && k < end - begin; ++k)
                    same = SameMoved(items_[first.begin + k], items_[begin + k], by);
                if (same) {
                    range.like = r;
                    break;
                }
            }
        }
        ranges.push_back(range);
        repeats.push_back(0);
        ++repeats[range.like];
    }

    SharedCopies shared;
    std::vector<int> copyOf(ranges.size(), -1); // per first range of a shared copy: its index
    const auto drawing = [this](std::size_t begin, std::size_t end) {
        PageDrawing part;
        part.fonts_ = fonts_;
        part.items_.assign(items_.begin() + static_cast<std::ptrdiff_t>(begin),
                           items_.begin() + static_cast<std::ptrdiff_t>(end));
        return part;
    };
    std::size_t plainFrom = 0; // the first item not yet in a part
    const auto endPlain = [&](std::size_t upTo) {
        if (plainFrom < upTo) {
            shared.parts.push_back({-1, QPoint(), shared.drawings.size()});
            shared.drawings.push_back(drawing(plainFrom, upTo));
        }
    };
    for (const Range& range : ranges) {
        if (range.begin == range.end || repeats[range.like] < 2) continue;
        endPlain(range.begin);
        const Range& first = ranges[range.like];
        if (copyOf[range.like] < 0) {
            copyOf[range.like] = static_cast<int>(shared.copies.size());
            shared.copies.push_back(drawing(first.begin, first.end));
        }
        shared.parts.push_back(
            {copyOf[range.like], Origin(items_[range.begin]) - Origin(items_[first.begin]), 0});
        plainFrom = range.end;
    }
    endPlain(items_.size());
    return shared;
}

} // namespace platform
