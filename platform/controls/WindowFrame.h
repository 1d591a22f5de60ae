#pragma once
// The frame a window manager has put around a top-level window, in the window's own pixels.
//
// Qt on X reads the frame's thickness only when the window is moved or resized. A window manager
// that frames a window where it already stands (the window was mapped just before the manager
// took it, or the manager started after it) moves nothing, and Qt goes on seeing no frame. On X
// the manager's own word (_NET_FRAME_EXTENTS on the window) is read here; elsewhere, or from a
// manager that does not give it, Qt's figure is taken.

#include <QMargins>

class QWidget;

namespace platform {

QMargins WindowFrame(const QWidget& window);

} // namespace platform
