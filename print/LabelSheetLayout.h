#pragma once
// The label sheet: copies of the label text one under the other from (100, 100), in columns
// that break past y = 6000, each copy framed or not. Empty lines of the text are written back
// as " ". Constants are printer pixels and do not scale with the resolution.

#include "platform/Canvas.h"
#include "platform/Strings.h"

#include <functional>

namespace print {

struct LabelSheet {
    platform::TCanvas& canvas;
    platform::TStrings& lines;
    std::function<int()> copyCount;    // read once, after measuring
    std::function<bool()> frameSwitch; // read before each copy
    int frameMargin;
};

void DrawLabelSheet(const LabelSheet& sheet);

} // namespace print
