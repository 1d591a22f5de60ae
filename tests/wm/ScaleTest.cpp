// The window at a scale factor (QT_SCALE_FACTOR, set by the test's ctest entry) on a real X
// server under openbox, read back from the server in its own pixels: the window with its frame
// lies within the screen, the focus ring around a radio item leaves the neighbouring items as
// they were and paints no caption white behind the item's own caption, and no Tab stop's ring
// changes a pixel of another control. With VOBRIN_SCREENSHOT set, the screen with the focus on
// the item is saved there.
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

// The outermost window that holds `window`: the window manager's frame, in the server's pixels.
QRect FrameOnScreen(const QWidget& window) {
    xcb_window_t outer = xcb_window_t(window.winId());
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), outer), nullptr);
        const xcb_window_t parent = tree ? tree->parent : Root();
        std::free(tree);
        if (parent == Root()) break;
        outer = parent;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), outer), nullptr);
    const int border = geometry ? geometry->border_width : 0;
    const QRect frame = geometry ? QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                                         geometry->height + 2 * border)
                                 : QRect();
    std::free(geometry);
    return frame;
}

QRect ScreenInServerPixels() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data;
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

bool Framed(const QWidget& window) {
    return FrameOnScreen(window).size() != window.size() * window.devicePixelRatio();
}

// The screen as the X server shows it, in its own pixels, once the window has painted what is
// pending: the window's painting reaches the server before the request that reads it back.
QImage Screen(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
    return window.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// A widget's area on the screen, in the server's pixels.
QRect InServerPixels(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatio();
    const QRect logical(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                 QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

// WCAG 2.2's contrast ratio of two colours.
double Contrast(QColor a, QColor b) {
    const auto luminance = [](QColor colour) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
               0.0722 * channel(colour.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Changed(const QImage& before, const QImage& after, QRect area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
    return changed;
}

struct ShownWindow {
    platform::QtPrinter printer;
    TForm1 form{printer};
    ShownWindow() {
        form.show();
        form.activateWindow();
    }
    // Shown, active, framed, and no longer moved by its own placing.
    bool Settled() {
        if (!QTest::qWaitForWindowActive(&form, 30000)) return false;
        if (!QTest::qWaitFor([&] { return Framed(form); }, 30000)) return false;
        QRect last = FrameOnScreen(form);
        int still = 0;
        return QTest::qWaitFor(
            [&] {
                const QRect now = FrameOnScreen(form);
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 10;
            },
            30000);
    }
};

TEST(AtAScaleFactor, TheWindowWithItsFrameLiesWithinTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"));
    ShownWindow window;
    ASSERT_TRUE(window.Settled()) << "the window was not shown, framed and still within 30 s";
    const QRect frame = FrameOnScreen(window.form);
    const QRect screen = ScreenInServerPixels();
    EXPECT_TRUE(screen.contains(frame))
        << "the frame stands at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on a screen of " << screen.width() << "x" << screen.height() << " (scale "
        << window.form.devicePixelRatio() << ")";
    // Smaller than its design, the window scrolls to what it does not show.
    auto* scroller = static_cast<QScrollArea*>(window.form.centralWidget());
    const QSize controls = scroller->widget()->minimumSize();
    const QSize shown = scroller->viewport()->size();
    if (shown.width() < controls.width()) {
        EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    }
    if (shown.height() < controls.height()) {
        EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    }
}

// The ring around the focused size item, on the screen: not one pixel of the items above and
// below it changes with the focus, nor of the other group's items.
TEST(AtAScaleFactor, TheRingAroundARadioItemLeavesItsNeighboursAsTheyWere) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    ASSERT_TRUE(window.Settled()) << "the window was not shown, framed and still within 30 s";
    TForm1& form = window.form;
    QRadioButton* item = form.RadioGroup2->Item("&4 pkt");
    ASSERT_NE(item, nullptr);
    // Far from the group: its own focus shows nothing near the items.
    form.Button7->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Button7->hasFocus(); }));
    const QImage unfocused = Screen(form);
    item->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->hasFocus(); }));
    const QImage focused = Screen(form);
    if (const QString shot = qEnvironmentVariable("VOBRIN_SCREENSHOT"); !shot.isEmpty()) focused.save(shot);
    ASSERT_EQ(unfocused.size(), focused.size());
    const QRect screen = unfocused.rect();
    EXPECT_GT(Changed(unfocused, focused, InServerPixels(*item) & screen), 0) << "the focus does not show";
    // Where the ring passes behind the item's own caption it is not in the caption's colour: a
    // caption-white ring there would swallow the strokes it crosses. (The server's colours may
    // be a shade off those painted.)
    const QColor caption = item->palette().color(QPalette::WindowText);
    const QColor green = form.RadioGroup2->palette().color(QPalette::Window);
    const QRect own = InServerPixels(*item) & screen;
    int swallowing = 0;
    for (int y = own.top(); y <= own.bottom(); ++y)
        for (int x = own.left(); x <= own.right(); ++x)
            if (Contrast(unfocused.pixelColor(x, y), green) < 1.1 &&
                Contrast(focused.pixelColor(x, y), caption) < 1.1)
                ++swallowing;
    EXPECT_EQ(swallowing, 0) << "pixels of the item's green turned to its caption's colour";
    QList<QRadioButton*> neighbours = form.RadioGroup2->Items() + form.RadioGroup1->Items();
    neighbours.removeOne(item);
    for (QRadioButton* neighbour : neighbours) {
        const QRect area = InServerPixels(*neighbour) & screen;
        EXPECT_EQ(Changed(unfocused, focused, area), 0) << neighbour->text().toStdString();
    }
    // The group's caption, above the items, and the copy count's label stay too.
    const QRect group = InServerPixels(*form.RadioGroup2);
    const QRect aboveItems(
        group.topLeft(), QPoint(group.right(), InServerPixels(*form.RadioGroup2->Items().first()).top() - 1));
    EXPECT_EQ(Changed(unfocused, focused, aboveItems & screen), 0) << "the group's caption";
    EXPECT_EQ(Changed(unfocused, focused, InServerPixels(*form.Label2) & screen), 0) << "Label2";
}

// Every Tab stop's ring, on the screen: not one pixel of another control, a label or a group
// changes with the focus (a group holding the control aside).
TEST(AtAScaleFactor, TheRingAroundEveryTabStopLeavesItsNeighboursAsTheyWere) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShownWindow window;
    ASSERT_TRUE(window.Settled()) << "the window was not shown, framed and still within 30 s";
    TForm1& form = window.form;
    QWidget* surface = static_cast<QScrollArea*>(form.centralWidget())->widget();
    QList<QWidget*> stops;
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    for (QWidget* w = start; stops.isEmpty() || w != start; w = w->nextInFocusChain())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            surface->isAncestorOf(w))
            stops << w;
    ASSERT_EQ(stops.size(), 14);
    QList<QWidget*> neighbours;
    for (QWidget* w : surface->findChildren<QWidget*>())
        if (w->parentWidget() == surface || qobject_cast<QRadioButton*>(w)) neighbours << w;
    // Unfocused: the focus on one of two controls far apart, the one far from the stop.
    const auto shotWithFocusOn = [&](QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        return Screen(form);
    };
    const QImage atButton7 = shotWithFocusOn(form.Button7);
    const QImage atCheckBox1 = shotWithFocusOn(form.CheckBox1);
    for (QWidget* stop : stops) {
        QWidget* control = stop->parentWidget()->focusProxy() == stop ? stop->parentWidget() : stop;
        const bool nearButton7 =
            InServerPixels(*control).adjusted(-80, -80, 80, 80).intersects(InServerPixels(*form.Button7));
        QWidget* reference = nearButton7 ? static_cast<QWidget*>(form.CheckBox1) : form.Button7;
        const QImage& unfocused = nearButton7 ? atCheckBox1 : atButton7;
        const QImage focused = shotWithFocusOn(stop);
        ASSERT_EQ(QApplication::focusWidget(), stop);
        const QString name =
            control->accessibleName().isEmpty() ? stop->objectName() : control->accessibleName();
        for (QWidget* n : neighbours) {
            if (n == control || n == reference || n->isAncestorOf(control) || control->isAncestorOf(n) ||
                n->isAncestorOf(reference))
                continue;
            const QRect area = InServerPixels(*n) & focused.rect();
            const auto* button = qobject_cast<QAbstractButton*>(n);
            EXPECT_EQ(Changed(unfocused, focused, area), 0)
                << "focus on "
                << (qobject_cast<QAbstractButton*>(control)
                        ? qobject_cast<QAbstractButton*>(control)->text().toStdString()
                        : name.toStdString())
                << ", changed in "
                << (button ? button->text() : QString(n->metaObject()->className())).toStdString();
        }
    }
}

} // namespace
