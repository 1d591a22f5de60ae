// The window on a real X server under a window manager: its outer size, the frame included, is
// 645 x 459, and it stands at the centre of the screen. The first test runs under openbox
// (scripts/under-openbox.sh); the others on a display without one (under-openbox.sh --no-wm),
// where they start openbox themselves after the window is shown.
// With VOBRIN_SCREENSHOT set, the first test saves the screen there as a picture.
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool Framed(const QWidget& form) {
    return form.frameGeometry().size() != form.geometry().size();
}

void ExpectFramedCentred(const QWidget& form) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(form); }, 5000)) << "no window manager frame";
    const QRect screen = form.screen()->geometry();
    const QRect centred(screen.center() - QPoint(645 / 2, 459 / 2), QSize(645, 459));
    const bool placed = QTest::qWaitFor([&] { return form.frameGeometry() == centred; }, 5000);
    EXPECT_TRUE(placed) << "not 645 x 459 at the centre within 5 s";
    EXPECT_EQ(form.frameGeometry().size(), QSize(645, 459));
    EXPECT_NEAR(form.frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), screen.center().y(), 1);
}

TEST(UnderAWindowManager, OuterSizeIsTheDesignsAndCentred) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    platform::QtPrinter printer;
    TForm1 form(printer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ExpectFramedCentred(form);
    if (const QString shot = qEnvironmentVariable("VOBRIN_SCREENSHOT"); !shot.isEmpty())
        form.screen()->grabWindow(0).copy(form.frameGeometry().adjusted(-8, -8, 8, 8)).save(shot);
}

// The window manager frames a window that is already shown, and leaves the window itself where
// it stood; the window still learns of its frame and is placed again, however late the manager
// comes (a session may start its programs seconds before its manager).
void FramedAndCentredWhenTheManagerComesAfter(int ms) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    platform::QtPrinter printer;
    TForm1 form(printer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(ms);
    ASSERT_FALSE(Framed(form)) << "the display already has a window manager";
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(openbox.waitForStarted());
    ExpectFramedCentred(form);
    openbox.terminate();
    openbox.waitForFinished();
}

TEST(AWindowManagerStartingLate, StillFramesAndCentresTheWindow) {
    FramedAndCentredWhenTheManagerComesAfter(100);
}

TEST(AWindowManagerStartingLate, SecondsLaterStillFramesAndCentresTheWindow) {
    FramedAndCentredWhenTheManagerComesAfter(2500);
}

} // namespace
