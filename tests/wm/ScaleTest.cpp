// The window at twice the scale (QT_SCALE_FACTOR=2) on the tests' 1280 x 1024 screen, which is
// then 640 x 512 of the window's pixels: the window opens inside the screen's available area,
// its scroll bars showing the rest, and the focus ring, drawn around the control that has the
// focus, leaves every other control as it was on the screen. With VOBRIN_SCREENSHOT set, the
// screen is saved there as a picture with the focus on a radio item.
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The window as the X server shows it, in the screen's own pixels.
QImage Screen(const QWidget& form) {
    return form.screen()->grabWindow(0).toImage();
}

// The screen once what the window had to paint has reached it: the same in two grabs in a row,
// the window's events handled between them.
QImage SettledScreen(const QWidget& form) {
    QCoreApplication::processEvents();
    QImage last = Screen(form);
    QImage now;
    const bool settled = QTest::qWaitFor(
        [&] {
            now = Screen(form);
            return std::exchange(last, now) == now;
        },
        10000);
    EXPECT_TRUE(settled) << "the screen did not settle within 10 s";
    return now;
}

QString NameOf(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return button ? button->text() : control->accessibleName();
}

// The part of the screen a control covers, in the screen's pixels.
QImage PartOf(const QImage& screen, const QWidget& control, qreal scale) {
    const QRect logical(control.mapToGlobal(QPoint(0, 0)), control.size());
    return screen.copy(
        QRect((logical.topLeft() - control.screen()->geometry().topLeft()) * scale, logical.size() * scale));
}

TEST(AtTwiceTheScale, TheWindowFitsTheScreenAndTheRingItsControl) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    platform::QtPrinter printer;
    TForm1 form(printer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const qreal scale = form.devicePixelRatio();
    ASSERT_EQ(scale, 2.0) << "run with QT_SCALE_FACTOR=2";
    const QRect available = form.screen()->availableGeometry();
    const bool framed =
        QTest::qWaitFor([&] { return form.frameGeometry().size() != form.geometry().size(); }, 10000);
    ASSERT_TRUE(framed) << "no window manager frame within 10 s";
    const bool inside = QTest::qWaitFor([&] { return available.contains(form.frameGeometry()); }, 10000);
    EXPECT_TRUE(inside) << "the framed window " << form.frameGeometry().width() << " x "
                        << form.frameGeometry().height() << " at " << form.frameGeometry().x() << ","
                        << form.frameGeometry().y() << " is not inside the available area "
                        << available.width() << " x " << available.height();

    // Every control the focus can stand on, against all the others, each with the focus on
    // the far "Hent standard" button and then on the control itself.
    QList<QWidget*> controls;
    for (platform::TRadioGroup* group : {form.RadioGroup1, form.RadioGroup2})
        for (QRadioButton* item : group->Items())
            controls << item;
    controls << form.CheckBox1 << form.Button1 << form.Button2 << form.Button3 << form.Button4 << form.BitBtn1
             << form.SpinEdit1 << form.Memo1;
    const auto focusOn = [&](QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor(
            [&] { return control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()); });
    };
    for (QWidget* focused : controls) {
        ASSERT_TRUE(focusOn(form.Button6));
        const QImage before = SettledScreen(form);
        ASSERT_TRUE(focusOn(focused));
        const QImage after = SettledScreen(form);
        EXPECT_NE(PartOf(before, *focused, scale), PartOf(after, *focused, scale))
            << "nothing shows the focus on " << NameOf(focused).toStdString();
        if (const QString shot = qEnvironmentVariable("VOBRIN_SCREENSHOT");
            !shot.isEmpty() && focused == form.RadioGroup2->Items()[1])
            after
                .copy(QRect((form.frameGeometry().topLeft() - form.screen()->geometry().topLeft()) * scale,
                            form.frameGeometry().size() * scale))
                .save(shot);
        for (QWidget* other : controls) {
            if (other == focused || other == form.Button6) continue;
            EXPECT_EQ(PartOf(before, *other, scale), PartOf(after, *other, scale))
                << "the ring around " << NameOf(focused).toStdString() << " covers "
                << NameOf(other).toStdString();
        }
    }
}

} // namespace
