#include "ScreenPixels.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

QRect ToScreenPixels(const QWidget& widget, QRect rect) {
    const qreal ratio = widget.devicePixelRatioF();
    const QPoint origin = widget.screen()->geometry().topLeft();
    const auto scaled = [&](int value, int from) { return from + int(std::lround((value - from) * ratio)); };
    const QPoint topLeft(scaled(rect.left(), origin.x()), scaled(rect.top(), origin.y()));
    const QPoint end(scaled(rect.left() + rect.width(), origin.x()),
                     scaled(rect.top() + rect.height(), origin.y()));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QPoint FromScreenPixels(const QWidget& widget, QPoint point) {
    const qreal ratio = widget.devicePixelRatioF();
    const QPoint origin = widget.screen()->geometry().topLeft();
    return origin + QPoint(int(std::floor((point.x() - origin.x()) / ratio)),
                           int(std::floor((point.y() - origin.y()) / ratio)));
}

} // namespace platform
