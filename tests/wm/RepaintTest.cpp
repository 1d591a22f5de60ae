// The window on a real X server under a window manager is whole again once a dialog over it
// closes: what the X server shows of it, read back from the screen, is what the window painted
// before the dialog came, the bottom strip included.
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The window with its frame as the X server shows it on the screen.
QImage OnScreen(const QWidget& window) {
    QApplication::processEvents();
    const QRect frame = window.frameGeometry();
    return window.screen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int Differing(const QImage& a, const QImage& b, QRect* where) {
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                *where |= QRect(x, y, 1, 1);
            }
    return count;
}

TEST(UnderAWindowManager, TheWholeWindowIsPaintedAfterADialogCloses) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    platform::QtPrinter printer;
    TForm1 form(printer);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
    // Framed and placed: the window manager's frame can come well after the window is active on
    // a busy machine, and the window then fits itself into 645 x 459 with it.
    const bool framed = QTest::qWaitFor(
        [&] {
            return form.frameGeometry() != form.geometry() && form.frameGeometry().size() == QSize(645, 459);
        },
        30000);
    ASSERT_TRUE(framed) << "frame " << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    QTest::qWait(300);
    const QImage before = OnScreen(form);
    ASSERT_EQ(before.size(), QSize(645, 459));

    // Dialogs of the window's own, in red so a piece left behind shows: one over all of it, one
    // over its bottom strip only.
    for (const QRect& over : {form.frameGeometry().adjusted(-30, -30, 30, 30),
                              QRect(form.geometry().left() + 40, form.geometry().bottom() - 60, 400, 200)}) {
        QDialog dialog(&form);
        QPalette red = dialog.palette();
        red.setColor(QPalette::Window, Qt::red);
        dialog.setPalette(red);
        dialog.setAutoFillBackground(true);
        dialog.setGeometry(over);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::qWait(300);
        dialog.move(over.topLeft()); // where the window manager may have put it otherwise
        QTest::qWait(300);
        dialog.close();
        // The window repaints what the dialog covered: wait for the screen to be the window's
        // again (a piece left behind stays, and the wait ends at its bound).
        QRect where;
        int differing = 0;
        QTest::qWaitFor([&] { return (differing = Differing(OnScreen(form), before, &where)) == 0; }, 10000);
        EXPECT_EQ(differing, 0) << "dialog at " << over.x() << "," << over.y() << ": in " << where.x() << ","
                                << where.y() << " " << where.width() << "x" << where.height()
                                << " of the frame, the inside at "
                                << form.geometry().x() - form.frameGeometry().x() << ","
                                << form.geometry().y() - form.frameGeometry().y() << " " << form.width()
                                << "x" << form.height();
    }

    // The preview, shown modal as the menu shows it, and closed.
    QTimer::singleShot(1500, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    form.PrintPreview1->trigger();
    QRect where;
    int differing = 0;
    QTest::qWaitFor([&] { return (differing = Differing(OnScreen(form), before, &where)) == 0; }, 10000);
    EXPECT_EQ(differing, 0) << "preview: in " << where.x() << "," << where.y() << " " << where.width() << "x"
                            << where.height();
}

} // namespace
