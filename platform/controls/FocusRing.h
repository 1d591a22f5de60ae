#pragma once
// FocusRing: a ring drawn on the surface the controls stand on, around the control that has the
// keyboard focus, so that the focus shows on any surface colour. The ring is drawn in a colour the
// surface already uses (the captions' white on the window's green), three pixels wide, just outside
// the control: a radio item or the check box, whose own focus mark is faint on green, and the
// buttons and fields alike.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace platform {

class FocusRing : public QObject {
public:
    FocusRing(QWidget* surface, QColor colour);

    // Where the ring stands, in the surface's coordinates; empty while no control of the
    // surface has the focus.
    QRect Ring() const { return ring_; }

    static constexpr int kWidth = 3;
    static constexpr int kGap = 1; // between the control and the ring

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* focus);

    QWidget* surface_;
    QColor colour_;
    QRect ring_;
};

} // namespace platform
