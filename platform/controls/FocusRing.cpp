#include "FocusRing.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QWidget>
#include <tuple>

namespace platform {

namespace {
// The control the focus belongs to: a field inside a control that passes its focus on to it is
// part of that control (the spin box's number field).
QWidget* FocusedControl(QWidget* focus) {
    while (focus->parentWidget() && focus->parentWidget()->focusProxy() == focus)
        focus = focus->parentWidget();
    return focus;
}

// A control that paints no background of its own: the surface, and the ring on it, shows
// through it wherever it draws nothing.
bool SeeThrough(const QWidget* control) {
    return qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control);
}

QRect OnSurface(const QWidget* widget, const QWidget* surface, QRect rect) {
    return rect.translated(widget->mapTo(surface, QPoint(0, 0)));
}
} // namespace

FocusRing::FocusRing(QWidget* surface, QColor colour, QColor behind)
    : QObject(surface), surface_(surface), colour_(colour), behind_(behind) {
    surface->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* focus) {
    std::pair<QRegion, QRegion> ring;
    if (focus && surface_->isAncestorOf(focus) && focus->isVisible())
        ring = RingAround(FocusedControl(focus));
    if (ring.first == outside_ && ring.second == inside_) return;
    surface_->update(Ring());
    std::tie(outside_, inside_) = ring;
    surface_->update(Ring());
}

bool FocusRing::Clear(QWidget* control, QRect band) const {
    for (QWidget* group = control->parentWidget(); group && group != surface_; group = group->parentWidget())
        if (!OnSurface(group, surface_, group->contentsRect()).contains(band)) return false;
    const QList<QWidget*> widgets = surface_->findChildren<QWidget*>();
    for (const QWidget* other : widgets) {
        if (other == control || !other->isVisible() || control->isAncestorOf(other) ||
            other->isAncestorOf(control))
            continue;
        if (OnSurface(other, surface_, other->rect()).intersects(band)) return false;
    }
    return true;
}

// Each side on its own: outside, a gap away, where the room is clear; else inside a control the
// surface shows through, the same gap in from its edge; else in the clear room beside the control,
// as wide as it is. A corner is drawn where both its sides stand outside. The gap inside keeps
// the ring off a neighbour's caption that reaches the edge, and off the neighbour itself at a
// fractional scale, where a pixel of the screen holds the edge between the two.
std::pair<QRegion, QRegion> FocusRing::RingAround(QWidget* control) const {
    const QRect a = OnSurface(control, surface_, control->rect());
    const int out = kGap + kWidth;
    // The band along a side, `from` pixels beyond the edge (negative: inside), `width` wide.
    using Band = QRect (*)(QRect a, int from, int width);
    const Band sides[] = {
        [](QRect a, int from, int width) {
            return QRect(a.left() - from - width, a.top(), width, a.height());
        },
        [](QRect a, int from, int width) {
            return QRect(a.left(), a.top() - from - width, a.width(), width);
        },
        [](QRect a, int from, int width) { return QRect(a.right() + 1 + from, a.top(), width, a.height()); },
        [](QRect a, int from, int width) { return QRect(a.left(), a.bottom() + 1 + from, a.width(), width); },
    };
    QRegion ring, inside;
    bool outside[4];
    for (int i = 0; i < 4; ++i) {
        int room = 0; // how far out the room beside this side is clear
        while (room < out && Clear(control, sides[i](a, room, 1)))
            ++room;
        outside[i] = room == out;
        if (outside[i])
            ring += sides[i](a, kGap, kWidth);
        else if (SeeThrough(control))
            inside += sides[i](a, -kGap - kWidth, kWidth);
        else if (room > 0)
            ring += sides[i](a, 0, room);
    }
    // The sides run left, top, right, bottom; corners, clockwise from the top left, each between
    // side i and side i + 1.
    const QPoint corners[] = {{a.left() - out, a.top() - out},
                              {a.right() + 1, a.top() - out},
                              {a.right() + 1, a.bottom() + 1},
                              {a.left() - out, a.bottom() + 1}};
    for (int i = 0; i < 4; ++i) {
        const QRect corner(corners[i], QSize(out, out));
        if (!outside[i] || !outside[(i + 1) % 4] || !Clear(control, corner)) continue;
        ring += QRegion(corner) - QRegion(a.adjusted(-kGap, -kGap, kGap, kGap));
    }
    return {ring, inside};
}

// Drawn on the surface under its controls: the controls on the green paint no background, so
// the ring shows through where it passes behind a group's or a check box's area.
bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface_ || event->type() != QEvent::Paint || Ring().isEmpty()) return false;
    QPainter painter(surface_);
    for (const QRect& part : outside_)
        painter.fillRect(part, colour_);
    for (const QRect& part : inside_)
        painter.fillRect(part, behind_);
    return false;
}

} // namespace platform
