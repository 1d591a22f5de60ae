#pragma once
// TCanvas: what the label sheet layout needs of a drawing surface, in integer device pixels.

#include "platform/graphics/Font.h"

#include <QPoint>
#include <QString>
#include <vector>

namespace platform {

class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual TFont& Font() = 0;
    virtual int TextWidth(const QString& text) = 0;
    // The font's cell height, for every string, the empty one included.
    virtual int TextHeight(const QString& text) = 0;
    // Draws black text on a white cell whose top left corner is (x, y).
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // One-pixel solid black lines from each point to the next.
    virtual void Polyline(const std::vector<QPoint>& points) = 0;
    // What is drawn from here on, up to the next call, is one copy of the label: a surface that
    // writes a repeated copy once may use it, the others ignore it.
    virtual void BeginCopy() {}
    // Whether all that is drawn at x or right of it is lost, wholly off the paper: a surface
    // with a paper says so, and is then not drawn on there.
    virtual bool LostFrom(int /*x*/) const { return false; }
};

} // namespace platform
