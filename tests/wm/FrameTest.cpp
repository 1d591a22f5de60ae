// The window on a real X server under a window manager: its outer size, the frame included, is
// 645 x 459, and it stands at the centre of the screen. The first tests run under openbox
// (scripts/under-openbox.sh); the late-manager ones on a display without one (under-openbox.sh
// --no-wm), where they start openbox themselves after the window is shown; the last under twm, a
// manager that frames the window but does not say how (no _NET_FRAME_EXTENTS).
// With VOBRIN_SCREENSHOT set, the first test saves the screen there as a picture.
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Where a point of a widget truly is on the screen, as the X server has it, not where Qt
// believes its window to be.
QPoint TrulyOnScreen(const QWidget& widget, QPoint point) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
    const QPoint inWindow = widget.mapTo(widget.window(), point);
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        Connection(),
        xcb_translate_coordinates(Connection(), xcb_window_t(widget.window()->winId()), root,
                                  int16_t(inWindow.x()), int16_t(inWindow.y())),
        nullptr);
    const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
    std::free(reply);
    return at;
}

// Whether a window manager has put the window into a frame of its own.
bool Reparented(const QWidget& window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        Connection(), xcb_query_tree(Connection(), xcb_window_t(window.winId())), nullptr);
    const bool framed = tree && tree->parent != tree->root;
    std::free(tree);
    return framed;
}

bool HasFrameExtents(const QWidget& window) {
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        Connection(), xcb_intern_atom(Connection(), false, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(Connection(),
                               xcb_get_property(Connection(), false, xcb_window_t(window.winId()), atom->atom,
                                                XCB_ATOM_CARDINAL, 0, 4),
                               nullptr);
    const bool has = property && property->type == XCB_ATOM_CARDINAL;
    std::free(property);
    std::free(atom);
    return has;
}

// A drop-down menu opens right under its title in the menu bar, wherever the window manager put
// the window and whatever it says of its frame.
void ExpectMenusUnderTheirTitles(TForm1& form) {
    for (QMenu* menu : {form.Filer1, form.Indstillinger1}) {
        const QRect title = form.MainMenu1->actionGeometry(menu->menuAction());
        form.MainMenu1->setActiveAction(menu->menuAction()); // opens it as a click does
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, 30000)) << menu->title().toStdString();
        const QPoint under = TrulyOnScreen(*form.MainMenu1, title.bottomLeft());
        const QPoint opened = TrulyOnScreen(*menu, QPoint(0, 0));
        EXPECT_LE((opened - under).manhattanLength(), 3)
            << menu->title().toStdString() << ": opened at " << opened.x() << "," << opened.y()
            << ", its title's foot is at " << under.x() << "," << under.y();
        menu->hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
}

bool Framed(const QWidget& form) {
    return form.frameGeometry().size() != form.geometry().size();
}

void ExpectFramedCentred(const QWidget& form) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(form); }, 30000))
        << "no window manager frame within 30 s";
    const QRect screen = form.screen()->geometry();
    const QRect centred(screen.center() - QPoint(645 / 2, 459 / 2), QSize(645, 459));
    const bool placed = QTest::qWaitFor([&] { return form.frameGeometry() == centred; }, 30000);
    EXPECT_TRUE(placed) << "not 645 x 459 at the centre within 30 s";
    EXPECT_EQ(form.frameGeometry().size(), QSize(645, 459));
    EXPECT_NEAR(form.frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), screen.center().y(), 1);
}

// The window shown on the X server, as a user starts it.
struct ShownWindow {
    platform::QtPrinter printer;
    TForm1 form{printer};
    bool Show() {
        form.show();
        return QTest::qWaitForWindowExposed(&form, 30000);
    }
};

TEST(UnderAWindowManager, OuterSizeIsTheDesignsAndCentred) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    ASSERT_TRUE(window.Show());
    TForm1& form = window.form;
    ExpectFramedCentred(form);
    if (const QString shot = qEnvironmentVariable("VOBRIN_SCREENSHOT"); !shot.isEmpty())
        form.screen()->grabWindow(0).copy(form.frameGeometry().adjusted(-8, -8, 8, 8)).save(shot);
}

// Records the window's size at its first paint.
struct FirstPaint : QObject {
    QSize size;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && size.isEmpty()) size = static_cast<QWidget*>(watched)->size();
        return false;
    }
};

// Once the manager has told the frame it will put around the window, which the window asks as
// it is made, the window is shown inside it at once: its first paint is at the size it keeps,
// not at its outer size, drawn again once the frame has come.
TEST(UnderAWindowManager, OuterSizeIsTheFramedOneAlreadyAtTheFirstPaint) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    TForm1& form = window.form;
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasFrameExtents(form); }, 30000))
        << "the manager did not tell the frame before the window was shown, within 30 s";
    FirstPaint first;
    form.installEventFilter(&first);
    ASSERT_TRUE(window.Show());
    ExpectFramedCentred(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.size.isEmpty(); }, 30000)) << "no paint within 30 s";
    EXPECT_EQ(first.size, form.size());
    form.removeEventFilter(&first);
}

// The window manager frames a window that is already shown, and leaves the window itself where
// it stood; the window still learns of its frame and is placed again, however late the manager
// comes (a session may start its programs seconds before its manager).
void FramedAndCentredWhenTheManagerComesAfter(int ms) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    ASSERT_TRUE(window.Show());
    TForm1& form = window.form;
    QTest::qWait(ms);
    ASSERT_FALSE(Framed(form)) << "the display already has a window manager";
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(openbox.waitForStarted());
    ExpectFramedCentred(form);
    openbox.terminate();
    openbox.waitForFinished();
}

TEST(UnderAWindowManager, MenusOpenUnderTheirTitles) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    ASSERT_TRUE(window.Show());
    TForm1& form = window.form;
    ExpectFramedCentred(form);
    ExpectMenusUnderTheirTitles(form);
}

// twm frames the window with a title bar and says nothing of it: the window's placing cannot
// know the frame, and must not lead Qt to open the menus elsewhere than under their titles.
TEST(UnderAManagerWithoutFrameExtents, MenusOpenUnderTheirTitles) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    ASSERT_TRUE(window.Show());
    TForm1& form = window.form;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reparented(form); }, 30000))
        << "no window manager frame within 30 s";
    EXPECT_FALSE(HasFrameExtents(form));
    // The window's own placing is over once its frame watch (the form's one timer) has stopped;
    // it watches for 2 s of its own ticks, longer on a loaded machine.
    const auto placing = [&] {
        const QList<QTimer*> timers = form.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        return std::any_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isActive(); });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !placing(); }, 30000))
        << "the window still placed itself after 30 s";
    ExpectMenusUnderTheirTitles(form);
}

TEST(AWindowManagerStartingLate, StillFramesAndCentresTheWindow) {
    FramedAndCentredWhenTheManagerComesAfter(100);
}

TEST(AWindowManagerStartingLate, SecondsLaterStillFramesAndCentresTheWindow) {
    FramedAndCentredWhenTheManagerComesAfter(2500);
}

} // namespace
