// Hints with the pointer of a real X server under a window manager: the pointer is warped, and
// the X server itself sends the window its crossing and motion events.
#include "platform/controls/Hints.h"
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The pointer moves to `to` (screen coordinates) in `steps` motions, and rests there.
void MoveAndRest(QPoint to, int steps, int ms) {
    const QPoint from = QCursor::pos();
    for (int step = 1; step <= steps; ++step) {
        QCursor::setPos(from + (to - from) * step / steps);
        QTest::qWait(10);
    }
    QTest::qWait(ms);
}

// A hint that has shown comes back when the pointer has left the window, straight from the
// control or gliding over the window's edge, and comes back onto the same control, after a while
// outside or at once: a control with a hint of its own, and one that shows the window's hint.
TEST(UnderAWindowManager, AHintComesBackAfterThePointerLeftTheWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    platform::InstallHintTiming(); // as the program starts
    qApp->installEventFilter(new platform::HintRules(qApp));
    platform::QtPrinter printer;
    TForm1 form(printer);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
    // Framed and placed: the frame can come well after the window is active on a busy machine.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form.frameGeometry() != form.geometry() && form.frameGeometry().size() == QSize(645, 459);
        },
        30000))
        << "not framed at 645 x 459 within 30 s";
    const QPoint offWindow = form.frameGeometry().topLeft() - QPoint(40, 40);
    const std::pair<QWidget*, QString> controls[] = {
        {form.BitBtn1, QStringLiteral("Afslut programmet")},
        {form.SpinEdit1->Edit(),
         QString::fromUtf8("Alt+understreget tegn vælger funktion eller brug tab-tasten")},
    };
    for (const auto& [control, hint] : controls) {
        const QPoint on = control->mapToGlobal(QPoint(20, 12));
        for (auto [steps, outsideMs] : {std::pair{1, 1000}, std::pair{30, 1000}, std::pair{1, 0}}) {
            MoveAndRest(on, 1, 900);
            ASSERT_TRUE(QToolTip::isVisible()) << hint.toStdString();
            EXPECT_EQ(QToolTip::text(), hint);
            MoveAndRest(offWindow, steps, outsideMs);
            if (outsideMs) {
                EXPECT_FALSE(QToolTip::isVisible());
            }
            MoveAndRest(on + QPoint(2, 1), 1, 900);
            EXPECT_TRUE(QToolTip::isVisible())
                << "no hint on coming back in " << steps << " steps after " << outsideMs << " ms";
            EXPECT_EQ(QToolTip::text(), hint);
            MoveAndRest(offWindow, 1, 600);
        }
    }
}

} // namespace
