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

// Asks the window manager to say, before the window is first shown, the frame it will put around
// it (_NET_REQUEST_FRAME_EXTENTS, on X; nothing elsewhere). The answer is not waited for: by the
// time the window is shown, WindowFrame reads it, and the window is placed inside its frame as it
// is mapped, in its final size, instead of being drawn once unframed and again when the frame
// comes. A manager that does not answer leaves WindowFrame as it would be without the request.
// Makes the window's X window.
void RequestFrameBeforeShowing(QWidget& window);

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
