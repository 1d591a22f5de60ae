// The keyboard focus shows on the window's green: measured on the rendered window, not taken
// from the code that draws it.
#include "FormFixture.h"

#include <QImage>
#include <QScrollArea>
#include <cmath>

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
        {"RadioGroup2 item", form->RadioGroup2->Items()[2], form->RadioGroup2->Items()[2]},
        {"SpinEdit1", form->SpinEdit1->Edit(), form->SpinEdit1},
        {"CheckBox1", form->CheckBox1, form->CheckBox1},
        {"Button3", form->Button3, form->Button3},
        {"Button1", form->Button1, form->Button1},
        {"Button2", form->Button2, form->Button2},
        {"Button4", form->Button4, form->Button4},
        {"BitBtn1", form->BitBtn1, form->BitBtn1},
        {"RadioGroup1 item", form->RadioGroup1->Items()[0], form->RadioGroup1->Items()[0]},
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

} // namespace
