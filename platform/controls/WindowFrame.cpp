#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace platform {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// left, right, top, bottom as the manager set them on the window; nothing when it has not.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    static const char name[] = "_NET_FRAME_EXTENTS";
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
    const ReplyPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!property || property->type != XCB_ATOM_CARDINAL || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != 4 * 4)
        return std::nullopt;
    const auto* extents = static_cast<const quint32*>(xcb_get_property_value(property.get()));
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

} // namespace

QMargins WindowFrame(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins qt(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                      outer.bottom() - inner.bottom());
    // Other platforms (offscreen among them) may answer for X too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return qt;
    const std::optional<QMargins> extents = FrameExtents(x11->connection(), xcb_window_t(window.winId()));
    if (!extents) return qt;
    const qreal ratio = window.devicePixelRatioF();
    const auto logical = [ratio](int pixels) { return int(std::lround(pixels / ratio)); };
    return {logical(extents->left()), logical(extents->top()), logical(extents->right()),
            logical(extents->bottom())};
}

} // namespace platform
