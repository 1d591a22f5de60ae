#pragma once
// The frame a window manager has put around a top-level window, in the window's own pixels.
//
// Qt on X reads the frame's thickness only when the window is moved or resized. A window manager
// that frames a window where it already stands (the window was mapped just before the manager
// took it, or the manager started after it) moves nothing, and Qt goes on seeing no frame. On X
// the manager's own word (_NET_FRAME_EXTENTS on the window) is read here; elsewhere, or from a
// manager that does not give it, Qt's figure is taken.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <functional>

class QWidget;

namespace platform {

QMargins WindowFrame(const QWidget& window);

// Tells whenever a window manager sets or changes the frame of a top-level window: on X, each
// change of the window's _NET_FRAME_EXTENTS, also from a manager that starts long after the
// window was shown. Elsewhere it never tells. Watches while it lives.
class FrameChangeWatch : public QAbstractNativeEventFilter {
public:
    FrameChangeWatch(const QWidget& window, std::function<void()> changed);
    ~FrameChangeWatch() override;
    FrameChangeWatch(const FrameChangeWatch&) = delete;
    FrameChangeWatch& operator=(const FrameChangeWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> changed_;
    quint32 window_ = 0;
    quint32 extentsAtom_ = 0;
};

} // namespace platform
