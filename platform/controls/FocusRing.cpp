#include "FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace platform {

namespace {
// The control the focus belongs to: a field inside a control that passes its focus on to it is
// part of that control (the spin box's number field).
QWidget* FocusedControl(QWidget* focus) {
    while (focus->parentWidget() && focus->parentWidget()->focusProxy() == focus)
        focus = focus->parentWidget();
    return focus;
}
} // namespace

FocusRing::FocusRing(QWidget* surface, QColor colour) : QObject(surface), surface_(surface), colour_(colour) {
    surface->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* focus) {
    QRect ring;
    if (focus && surface_->isAncestorOf(focus) && focus->isVisible()) {
        QWidget* control = FocusedControl(focus);
        const QRect area(control->mapTo(surface_, QPoint(0, 0)), control->size());
        const int out = kGap + kWidth;
        ring = area.adjusted(-out, -out, out, out);
    }
    if (ring == ring_) return;
    surface_->update(ring_);
    ring_ = ring;
    surface_->update(ring_);
}

// Drawn on the surface under its controls: the controls on the green paint no background, so
// the ring shows through where it passes behind a group's or a check box's area.
bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface_ || event->type() != QEvent::Paint || ring_.isEmpty()) return false;
    QPainter painter(surface_);
    const QRect inner = ring_.adjusted(kWidth, kWidth, -kWidth, -kWidth);
    painter.fillRect(QRect(ring_.left(), ring_.top(), ring_.width(), kWidth), colour_);
    painter.fillRect(QRect(ring_.left(), inner.bottom() + 1, ring_.width(), kWidth), colour_);
    painter.fillRect(QRect(ring_.left(), inner.top(), kWidth, inner.height()), colour_);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), kWidth, inner.height()), colour_);
    return false;
}

} // namespace platform
