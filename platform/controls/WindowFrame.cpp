#include "WindowFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace platform {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

const char kFrameExtents[] = "_NET_FRAME_EXTENTS";

// The atom of a name; with onlyIfExists, none when no client has named it yet.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name, bool onlyIfExists) {
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists, uint16_t(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The X connection, when the window is an X window of its own.
xcb_connection_t* XConnection(const QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return nullptr;
    return x11->connection();
}

// left, right, top, bottom as the manager set them on the window; nothing when it has not.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t atom = Atom(connection, kFrameExtents, true);
    if (atom == XCB_ATOM_NONE) return std::nullopt;
    const ReplyPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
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
    xcb_connection_t* connection = XConnection(window);
    if (!connection) return qt;
    const std::optional<QMargins> extents = FrameExtents(connection, xcb_window_t(window.winId()));
    if (!extents) return qt;
    const qreal ratio = window.devicePixelRatioF();
    const auto logical = [ratio](int pixels) { return int(std::lround(pixels / ratio)); };
    return {logical(extents->left()), logical(extents->top()), logical(extents->right()),
            logical(extents->bottom())};
}

void RequestFrameBeforeShowing(QWidget& window) {
    if (!window.isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    window.winId(); // the X window the manager is asked about
    xcb_connection_t* connection = XConnection(window);
    if (!connection) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window.winId());
    request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS", false);
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

FrameChangeWatch::FrameChangeWatch(const QWidget& window, std::function<void()> changed)
    : changed_(std::move(changed)) {
    xcb_connection_t* connection = XConnection(window);
    if (!connection) return;
    // Qt asks the X server for every property change of its windows; the name is interned
    // here, so a manager that comes later sets an atom already known.
    window_ = quint32(window.winId());
    extentsAtom_ = Atom(connection, kFrameExtents, false);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameChangeWatch::~FrameChangeWatch() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameChangeWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || extentsAtom_ == XCB_ATOM_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window == window_ && property->atom == extentsAtom_) changed_();
    return false; // Qt reads the event as well
}

} // namespace platform
