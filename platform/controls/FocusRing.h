#pragma once
// FocusRing: a ring drawn on the surface the controls stand on, around the control that has the
// keyboard focus, so that the focus shows on any surface colour. The ring is drawn in a colour the
// surface already uses (the captions' white on the window's green), three pixels wide, just outside
// the control: a radio item or the check box, whose own focus mark is faint on green, and the
// buttons and fields alike. It never draws over another control: on a side where a neighbour (a
// control, a label, a group's caption or frame) stands too close, it runs along the inside of a
// control the surface shows through (a radio item, the check box), a pixel in from its edge and
// in the colour its caption stands out on, so that the caption stays readable where the ring
// passes behind it; beside any other control it runs in the room left there.

#include <QColor>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <utility>

class QWidget;

namespace platform {

class FocusRing : public QObject {
public:
    // `behind`: the colour of the ring where it runs behind a control's caption.
    FocusRing(QWidget* surface, QColor colour, QColor behind);

    // Where the ring stands, in the surface's coordinates; empty while no control of the
    // surface has the focus.
    QRegion Ring() const { return outside_ + inside_; }

    static constexpr int kWidth = 3;
    static constexpr int kGap = 1; // between the control and the ring

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* focus);
    // The parts outside the control and those inside it.
    std::pair<QRegion, QRegion> RingAround(QWidget* control) const;
    // Whether `band` (surface coordinates) lies clear of every control but `control` and its
    // own, and inside every group that holds `control`.
    bool Clear(QWidget* control, QRect band) const;

    QWidget* surface_;
    QColor colour_;
    QColor behind_;
    QRegion outside_;
    QRegion inside_;
};

} // namespace platform
