#pragma once
// A canvas that records what is drawn, with simple metrics: every character is `charWidth`
// pixels wide, every non-empty string `lineHeight` tall, the empty string `emptyHeight`.

#include "QtPrinters.h"
#include "platform/graphics/Canvas.h"

#include <QPoint>
#include <QString>
#include <vector>

struct RecordedText {
    int x, y;
    QString text;
    bool operator==(const RecordedText&) const = default;
};

class RecordingCanvas : public platform::TCanvas {
public:
    RecordingCanvas(int charWidth, int lineHeight, int emptyHeight)
        : charWidth_(charWidth), lineHeight_(lineHeight), emptyHeight_(emptyHeight) {}

    platform::TFont& Font() override { return font_; }
    int TextWidth(const QString& text) override { return charWidth_ * static_cast<int>(text.size()); }
    int TextHeight(const QString& text) override { return text.isEmpty() ? emptyHeight_ : lineHeight_; }
    void TextOut(int x, int y, const QString& text) override {
        texts.push_back({x, y, text});
        order.push_back('T');
    }
    void Polyline(const std::vector<QPoint>& points) override {
        frames.push_back(points);
        order.push_back('F');
    }

    std::vector<RecordedText> texts;
    std::vector<std::vector<QPoint>> frames;
    std::string order; // 'F' for a frame, 'T' for a text, in drawing order

private:
    int charWidth_, lineHeight_, emptyHeight_;
    platform::TFont font_;
};

// The frame outline the layout draws for a text block of width w and height H at (x, y).
std::vector<QPoint> FrameAt(int x, int y, int w, int H, int m);
