// The keyboard focus shows on the window's green: measured on the rendered window, not taken
// from the code that draws it.
#include "FormFixture.h"

#include <QImage>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// WCAG 2.2's relative luminance and contrast ratio of two colours.
double Luminance(QColor colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class FocusTest : public FormTest {
protected:
    QWidget* Surface() const { return static_cast<QScrollArea*>(form->centralWidget())->widget(); }
    QRect OnSurface(QWidget* control) const {
        return QRect(control->mapTo(Surface(), QPoint(0, 0)), control->size());
    }
    QImage Shot(QRect area) const {
        return Surface()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// For every control the Tab key reaches, the pixels around it that the focus changes, with at
// least 3:1 contrast between their unfocused and focused colours and at least 3:1 against the
// green, cover at least the area of a 2 pixel thick line around the control (WCAG 2.2, focus
// appearance). The green and the controls' colours stay as designed.
TEST_F(FocusTest, FocusIsVisibleOnTheGreenAroundEveryControl) {
    ShowActive();
    const QColor green(0, 128, 0);
    struct Stop {
        const char* what;
        QWidget* control; // takes the focus
        QWidget* framed;  // what shows it
    } stops[] = {
        {"Button6", form->Button6, form->Button6},
        {"Memo1", form->Memo1, form->Memo1},
        {"RadioGroup2 item", form->RadioGroup2->Item("&4 pkt"), form->RadioGroup2->Item("&4 pkt")},
        {"SpinEdit1", form->SpinEdit1->Edit(), form->SpinEdit1},
        {"CheckBox1", form->CheckBox1, form->CheckBox1},
        {"Button3", form->Button3, form->Button3},
        {"Button1", form->Button1, form->Button1},
        {"Button2", form->Button2, form->Button2},
        {"Button4", form->Button4, form->Button4},
        {"BitBtn1", form->BitBtn1, form->BitBtn1},
        {"RadioGroup1 item", form->RadioGroup1->Item("Arial"), form->RadioGroup1->Item("Arial")},
        {"Button5", form->Button5, form->Button5},
        {"Button8", form->Button8, form->Button8},
        {"Button7", form->Button7, form->Button7},
    };
    const QRect far = OnSurface(form->CheckBox1);
    for (const Stop& stop : stops) {
        const QRect control = OnSurface(stop.framed);
        const QRect around = control.adjusted(-6, -6, 6, 6);
        // Unfocused: the focus on a control far enough away that nothing of its focus shows here.
        QWidget* elsewhere = around.intersects(far.adjusted(-8, -8, 8, 8))
                                 ? static_cast<QWidget*>(form->Button7)
                                 : form->CheckBox1;
        elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage unfocused = Shot(around);
        stop.control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), stop.control) << stop.what;
        const QImage focused = Shot(around);
        ASSERT_EQ(unfocused.size(), focused.size());

        int visible = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x) {
                const QColor before = unfocused.pixelColor(x, y), after = focused.pixelColor(x, y);
                if (Contrast(before, after) >= 3.0 && Contrast(after, green) >= 3.0) ++visible;
            }
        const int perimeter = 2 * (2 * control.width() + 2 * control.height()) - 16; // 2 px thick
        EXPECT_GE(visible, perimeter) << stop.what;
    }
    EXPECT_EQ(Surface()->palette().color(QPalette::Window), green);
    EXPECT_EQ(form->CheckBox1->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// For every Tab stop, the ring changes no pixel of another control, a label or a group's caption
// and frame (a radio item's neighbours stand close): whatever the focus changes lies in the
// focused control's own area or the clear room around it, and where it draws on the green it
// stands at least 3:1 against it.
TEST_F(FocusTest, TheRingNeverDrawsOverANeighbour) {
    ShowActive();
    const QColor green(0, 128, 0);
    QList<QWidget*> stops;
    QWidget* start = QApplication::focusWidget();
    for (QWidget* w = start; stops.isEmpty() || w != start; w = w->nextInFocusChain())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            Surface()->isAncestorOf(w))
            stops << w;
    ASSERT_EQ(stops.size(), 14);
    // Neighbours: every control and label on the surface, each radio item, and the groups' captions.
    QList<QWidget*> neighbours;
    for (QWidget* w : Surface()->findChildren<QWidget*>())
        if (w->parentWidget() == Surface() || qobject_cast<QRadioButton*>(w)) neighbours << w;
    const QSize size = Surface()->size();
    form->Button7->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage atButton7 = Shot(QRect(QPoint(0, 0), size));
    form->CheckBox1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage atCheckBox1 = Shot(QRect(QPoint(0, 0), size));
    for (QWidget* stop : stops) {
        QWidget* control = stop->parentWidget()->focusProxy() == stop ? stop->parentWidget() : stop;
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), stop);
        const QImage focused = Shot(QRect(QPoint(0, 0), size));
        // Unfocused: the focus on a control far from this one.
        const bool nearButton7 =
            OnSurface(control).adjusted(-40, -40, 40, 40).intersects(OnSurface(form->Button7));
        const QImage& unfocused = nearButton7 ? atCheckBox1 : atButton7;
        const QRect other = OnSurface(nearButton7 ? static_cast<QWidget*>(form->CheckBox1) : form->Button7)
                                .adjusted(-4, -4, 4, 4);
        const auto nameOf = [](QWidget* w) {
            if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
            return w->accessibleName().isEmpty() ? QString(w->metaObject()->className())
                                                 : w->accessibleName();
        };
        const QString name = nameOf(control);
        int drawn = 0, faint = 0;
        QStringList over;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QPoint at(x, y);
                if (other.contains(at) || unfocused.pixel(at) == focused.pixel(at)) continue;
                ++drawn;
                if (unfocused.pixelColor(at) == green && Contrast(focused.pixelColor(at), green) < 3.0)
                    ++faint;
                if (over.size() >= 8) continue; // enough to tell what went wrong
                for (QWidget* n : neighbours)
                    if (n != control && !n->isAncestorOf(control) && !control->isAncestorOf(n) &&
                        OnSurface(n).contains(at))
                        over << QStringLiteral("%1 at %2,%3").arg(nameOf(n)).arg(x).arg(y);
                // A group holding the control: its caption and frame lie outside its contents.
                for (QWidget* group = control->parentWidget(); group != Surface();
                     group = group->parentWidget())
                    if (!group->contentsRect().translated(group->mapTo(Surface(), QPoint())).contains(at))
                        over << QStringLiteral("%1's caption or frame at %2,%3")
                                    .arg(nameOf(group))
                                    .arg(x)
                                    .arg(y);
            }
        EXPECT_GT(drawn, 0) << name.toStdString();
        EXPECT_EQ(faint, 0) << name.toStdString();
        EXPECT_EQ(over, QStringList()) << name.toStdString();
    }
}

// The marks of the radio items and the check box stand at least 3:1 against the box they sit
// in and against the window's green, whatever the palette: the system's, a dark one and a
// high-contrast one. A mark is what ticking changes in the control's picture.
TEST_F(FocusTest, MarksStandOutInEveryPalette) {
    ShowActive();
    const QPalette system = QApplication::palette();
    QPalette dark = system;
    for (auto [role, colour] :
         {std::pair{QPalette::Window, QColor(53, 53, 53)}, std::pair{QPalette::WindowText, QColor(Qt::white)},
          std::pair{QPalette::Base, QColor(35, 35, 35)}, std::pair{QPalette::Text, QColor(200, 200, 200)},
          std::pair{QPalette::Button, QColor(53, 53, 53)},
          std::pair{QPalette::ButtonText, QColor(Qt::white)}})
        dark.setColor(role, colour);
    QPalette contrast = system;
    for (auto [role, colour] :
         {std::pair{QPalette::Window, QColor(Qt::black)}, std::pair{QPalette::WindowText, QColor(Qt::white)},
          std::pair{QPalette::Base, QColor(Qt::black)}, std::pair{QPalette::Text, QColor(Qt::yellow)},
          std::pair{QPalette::Button, QColor(Qt::black)}, std::pair{QPalette::ButtonText, QColor(Qt::white)}})
        contrast.setColor(role, colour);
    struct Row {
        const char* palette;
        QPalette colours;
    } rows[] = {{"the system's", system}, {"dark", dark}, {"high contrast", contrast}};
    const QColor green(0, 128, 0);
    const auto markContrast = [&](const QImage& off, const QImage& on) {
        std::vector<double> ratios;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                if (on.pixel(x, y) != off.pixel(x, y))
                    ratios.push_back(std::min(Contrast(on.pixelColor(x, y), off.pixelColor(x, y)),
                                              Contrast(on.pixelColor(x, y), green)));
        std::sort(ratios.rbegin(), ratios.rend());
        return ratios.size() >= 4 ? ratios[3] : 0.0; // the fourth best: a mark, not a stray pixel
    };
    for (const Row& row : rows) {
        QApplication::setPalette(row.colours);
        QApplication::processEvents();
        QRadioButton* on = form->RadioGroup2->Item("&4 pkt");
        QRadioButton* off = form->RadioGroup2->Item("&6 pkt");
        const QImage item = on->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage other = off->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int indicator = on->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, on);
        const QRect box(0, 0, indicator, std::min(item.height(), other.height()));
        EXPECT_GE(markContrast(other.copy(box), item.copy(box)), 3.0) << "radio item, " << row.palette;
        const QImage unticked = form->CheckBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        form->CheckBox1->setChecked(true);
        const QImage ticked = form->CheckBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        form->CheckBox1->setChecked(false);
        EXPECT_GE(markContrast(unticked, ticked), 3.0) << "check box, " << row.palette;
    }
    QApplication::setPalette(system);
    // On the system's palette the marks keep their colours: the window looks as it always did.
    EXPECT_EQ(system.color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(system.color(QPalette::Text), QColor(Qt::black));
}

} // namespace
