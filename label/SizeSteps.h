#pragma once
// The four text sizes of a label: the label font height in screen pixels (three per pkt) and
// the printer font size in points that prints it.

#include <array>

namespace label {

struct SizeStep {
    int pkt;
    int labelFontHeight;
    int printerFontSize; // negative: a cell height of that many points
};

inline constexpr std::array<SizeStep, 4> kSizeSteps{{
    {6, 18, -6},
    {5, 15, -5},
    {4, 12, -4},
    {3, 9, -3},
}};

inline constexpr int LabelFontHeightOf(int pkt) {
    for (const SizeStep& step : kSizeSteps)
        if (step.pkt == pkt) return step.labelFontHeight;
    return 0;
}

} // namespace label
