// The window on a real X server under a window manager (run by scripts/under-openbox.sh): its outer
// size, the frame included, is 645 x 459, and it stands at the centre of the screen.
// With VOBRIN_SCREENSHOT set, the screen is saved there as a picture.
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(UnderAWindowManager, OuterSizeIsTheDesignsAndCentred) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    platform::QtPrinter printer;
    TForm1 form(printer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The window manager frames the window, and it is placed again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().size() != form.geometry().size(); }, 5000))
        << "no window manager frame";
    const QRect screen = form.screen()->geometry();
    const QRect centred(screen.center() - QPoint(645 / 2, 459 / 2), QSize(645, 459));
    const bool placed = QTest::qWaitFor([&] { return form.frameGeometry() == centred; }, 5000);
    EXPECT_TRUE(placed) << "not 645 x 459 at the centre within 5 s";
    EXPECT_EQ(form.frameGeometry().size(), QSize(645, 459));
    EXPECT_NEAR(form.frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), screen.center().y(), 1);
    if (const QString shot = qEnvironmentVariable("VOBRIN_SCREENSHOT"); !shot.isEmpty())
        form.screen()->grabWindow(0).copy(form.frameGeometry().adjusted(-8, -8, 8, 8)).save(shot);
}

} // namespace
