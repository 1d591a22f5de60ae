#include "RecordingCanvas.h"

std::vector<QPoint> FrameAt(int x, int y, int w, int H, int m) {
    return {{x - m, y - m}, {x + w + m, y - m}, {x + w + m, y + H + 2}, {x - m, y + H + 2}, {x - m, y - m}};
}
