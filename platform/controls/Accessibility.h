#pragma once
// What a screen reader learns of the controls that Qt does not know by their kind.
//  - TSpinEdit is one spin box: its value, bounds and text; its field and arrows are its parts.
//  - TMemo is an editable text whose attributes give the size of its font in points, though the
//    font is sized in pixels.
// The controls install this themselves when they are made.

#include <QAccessible>

namespace platform {

void InstallAccessibleControls();

} // namespace platform
