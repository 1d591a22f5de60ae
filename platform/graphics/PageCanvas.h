#pragma once
// The printer canvas: measures text on the device a page is for and records the page's drawing
// as a value, PageDrawing, that any painter can show: the printer's PDF, a preview, an image.
// Text is drawn black on a white cell as tall as the font's cell height; lines one device pixel
// wide.

#include "platform/graphics/Canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <functional>
#include <optional>
#include <unordered_map>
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

    // The page as parts drawn in order: each a drawing of its own, or a shared copy placed at an
    // offset from where that copy's drawing lies. A copy is shared when another copy on the page
    // looks the same but for a translation; copies that differ (cut by a column break, partly
    // off the paper) and whatever lies outside the copies are drawn as they are.
    struct Part {
        int copy;            // index into `copies`, or -1: `drawing` is drawn as it is
        QPoint offset;       // of a shared copy
        std::size_t drawing; // index into `drawings` when copy is -1
    };
    struct SharedCopies {
        std::vector<PageDrawing> copies;   // each drawn once, where its first instance lies
        std::vector<PageDrawing> drawings; // the parts drawn as they are
        std::vector<Part> parts;
    };
    SharedCopies ShareCopies() const;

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
    using Item = std::variant<Text, Lines>;
    std::vector<CellFont> fonts_;
    std::vector<Item> items_;
    std::vector<std::size_t> copyStarts_; // the index of each copy's first item

    static QPoint Origin(const Item& item);
    // Whether b is drawn as a, moved by `by`.
    static bool SameMoved(const Item& a, const Item& b, QPoint by);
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
    void BeginCopy() override;
    bool LostFrom(int x) const override { return !page_.isNull() && x > page_.right(); }

    const PageDrawing& Drawing() const { return drawing_; }
    PageDrawing TakeDrawing() { return std::move(drawing_); }

private:
    const CellFont& Cell();
    // A text's width in the current font: each text is measured once per font, however many
    // copies draw it.
    int Width(const QString& text);
    void Idle();

    QPaintDevice& device_;
    TFont& font_;
    QRect page_;
    std::function<void()> idle_;
    std::optional<QFontMetrics> metrics_; // of the drawing's last font; reset when the font changes
    // Measured in that font. A map of nodes: Qt's hash takes a block for 128 entries at once,
    // which a sheet of three rows leaves among the pages still being written.
    struct TextHash {
        std::size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::unordered_map<QString, int, TextHash> widths_;
    PageDrawing drawing_;
};

} // namespace platform
