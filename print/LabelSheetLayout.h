#pragma once
// The label sheet: copies of the label text one under the other from (100, 100), in columns
// that break past y = 6000, each copy framed or not. Empty lines of the text are written back
// as " ". Constants are printer pixels and do not scale with the resolution.

#include "platform/graphics/Strings.h"

#include <QRect>
#include <functional>
#include <vector>

namespace platform {
class TCanvas; // only named here: the layout's source draws on it
} // namespace platform

namespace print {

// The window stays live while a job is drawn (it repaints and takes clicks between copies), so
// the two switches are read at fixed moments: the copy count once, after the measuring pass, as
// the number of copies the copy pass runs; the frame switch anew before each copy, so a tick
// given during a print counts from the next copy on.
struct LabelSheet {
    platform::TCanvas& canvas;
    platform::TStrings& lines;
    std::function<int()> copyCount;    // read once, after measuring
    std::function<bool()> frameSwitch; // read before each copy
    int frameMargin;                   // the frame's distance from the text: see label/SizeSteps.h
};

// Draws the sheet and returns where each copy landed: its frame, or without a frame its text
// block, and both parts when the copy is split over two columns.
std::vector<QRect> DrawLabelSheet(const LabelSheet& sheet);

} // namespace print
