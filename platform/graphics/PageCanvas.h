#pragma once
// The printer canvas: measures text on the device a page is for and records the page's drawing
// as a value, PageDrawing, that any painter can show: the printer's PDF, a preview, an image.
// Text is drawn black on a white cell as tall as the font's cell height; lines one device pixel
// wide.

#include "platform/graphics/Canvas.h"

#include <QFontMetrics>
#include <QRect>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QPaintDevice;
class QPainter;

namespace platform {

// A recorded page: texts and lines in the device pixels of the device it was measured on.
class PageDrawing {
public:
    // Draws the page with the painter's origin as the drawing's origin.
    void Replay(QPainter& painter) const;

private:
    friend class PageCanvas;
    struct Text {
        int x, y, width;
        QString text;
        std::size_t font; // index into fonts_
    };
    struct Lines {
        std::vector<QPoint> points;
    };
    std::vector<CellFont> fonts_;
    std::vector<std::variant<Text, Lines>> items_;
};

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

    const PageDrawing& Drawing() const { return drawing_; }
    PageDrawing TakeDrawing() { return std::move(drawing_); }

private:
    const CellFont& Cell();
    void Idle();

    QPaintDevice& device_;
    TFont& font_;
    QRect page_;
    std::function<void()> idle_;
    std::optional<QFontMetrics> metrics_; // of the drawing's last font; reset when the font changes
    PageDrawing drawing_;
};

} // namespace platform
