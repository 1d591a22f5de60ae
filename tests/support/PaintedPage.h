#pragma once
// What a recorded page paints when it is shown: its drawing replayed into a painter whose paint
// device writes down each text and each line drawn, as a printer, a preview or an image would
// receive them.

#include "platform/graphics/PageCanvas.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <vector>

class PaintedPage : public QPaintDevice {
public:
    struct Text {
        QPoint baseline;
        QString text;
    };

    explicit PaintedPage(const platform::PageDrawing& page) {
        QPainter painter(this);
        page.Replay(painter);
    }

    const std::vector<Text>& Texts() const { return engine_.texts; }
    int Lines() const { return engine_.lines; }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            texts.push_back({p.toPoint(), item.text()});
        }
        void drawPolygon(const QPointF*, int, PolygonDrawMode mode) override {
            if (mode == PolylineMode) ++lines;
        }
        Type type() const override { return User; }

        std::vector<Text> texts;
        int lines = 0;
    };
    mutable Engine engine_;
};
