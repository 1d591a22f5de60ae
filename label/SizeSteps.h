#pragma once
// The text sizes of a label, the one place that knows them: the size in pkt, the label font
// height in screen pixels (three per pkt), the printer font size in points that prints it, and
// whether the "Indstillinger" menu offers it. The window's size group and size menu, vobrin-batch's
// options and the print command all take them from here; a new size is a new row.

#include <QString>
#include <array>

namespace label {

struct SizeStep {
    int pkt;
    int labelFontHeight;
    int printerFontSize; // negative: a cell height of that many points
    bool inMenu;         // the menu has an item for it (6 pkt is reached through the group alone)

    // The frame's distance from the text, in printer pixels. It is the printer font's size read
    // back and negated, which at any resolution above 72 dpi is the step's own point value: so a
    // bigger text stands further inside its frame, and the margin does not grow with the dpi.
    constexpr int FrameMargin() const { return -printerFontSize; }
    // The caption of the step's item in the size group, "&4 pkt".
    QString GroupItem() const { return QStringLiteral("&%1 pkt").arg(pkt); }
    // The caption of its item in the menu, "&4 pkt.".
    QString MenuItem() const { return QStringLiteral("&%1 pkt.").arg(pkt); }
};

inline constexpr auto kSizeSteps = std::to_array<SizeStep>({
    {6, 18, -6, false},
    {5, 15, -5, true},
    {4, 12, -4, true},
    {3, 9, -3, true},
});

// Each gives the step or nullptr when none matches.
inline constexpr const SizeStep* StepOfPkt(int pkt) {
    for (const SizeStep& step : kSizeSteps)
        if (step.pkt == pkt) return &step;
    return nullptr;
}
inline constexpr const SizeStep* StepOfLabelFontHeight(int height) {
    for (const SizeStep& step : kSizeSteps)
        if (step.labelFontHeight == height) return &step;
    return nullptr;
}
inline const SizeStep* StepOfGroupItem(const QString& itemText) {
    for (const SizeStep& step : kSizeSteps)
        if (step.GroupItem() == itemText) return &step;
    return nullptr;
}

} // namespace label
