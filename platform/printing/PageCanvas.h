#pragma once
// The printer canvas: measures text on the printer itself and keeps the page's drawing until
// the job ends, so a job that fails half-way sends nothing. Text is drawn black on a white cell
// as tall as the font's cell height; lines one device pixel wide.

#include "platform/graphics/Canvas.h"

#include <QFontMetrics>
#include <QRect>
#include <functional>
#include <optional>
#include <variant>

class QPaintDevice;
class QPainter;

namespace platform {

class PageCanvas : public TCanvas {
public:
    // `font` is the canvas font and outlives the canvas; `idle` runs now and then while drawing.
    // `page` is the paper in canvas coordinates: what lies wholly outside it would be lost on
    // paper, so it is not kept (a null rectangle keeps everything).
    PageCanvas(QPaintDevice& device, TFont& font, QRect page, std::function<void()> idle = {});
    ~PageCanvas() override;
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    TFont& Font() override { return font_; }
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;
    void Polyline(const std::vector<QPoint>& points) override;

    // Draws everything drawn so far onto the page.
    void Replay(QPainter& painter) const;
    // How many texts and lines are kept for the page.
    std::size_t ItemsKept() const { return drawing_.size(); }

private:
    struct Text {
        int x, y, width;
        QString text;
        std::size_t font; // index into fonts_
    };
    struct Lines {
        std::vector<QPoint> points;
    };

    const CellFont& Cell();
    void Idle();

    QPaintDevice& device_;
    TFont& font_;
    QRect page_;
    std::function<void()> idle_;
    std::vector<CellFont> fonts_;
    std::optional<QFontMetrics> metrics_; // of fonts_.back(); reset when the font changes
    std::vector<std::variant<Text, Lines>> drawing_;
};

} // namespace platform
