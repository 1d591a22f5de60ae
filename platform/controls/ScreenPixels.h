#pragma once
// A screen's own pixels, for what tells a rectangle on the screen to another program (a screen
// reader, a magnifier): at a scale factor (QT_SCALE_FACTOR, a screen's DPI scaling) Qt's
// rectangles are in its scaled pixels, the screen's are not. A screen's top left corner is the
// same in both.

#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// From the widget's screen's scaled pixels (global coordinates) to the screen's own, and back.
QRect ToScreenPixels(const QWidget& widget, QRect rect);
QPoint FromScreenPixels(const QWidget& widget, QPoint point);

} // namespace platform
