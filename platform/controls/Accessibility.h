#pragma once
// What a screen reader learns of the controls that Qt does not know by their kind.
//  - TSpinEdit is one spin box: its value, bounds and text; its field and arrows are its parts.
//    What Qt tells of the field (focus, caret, selection) is told as the spin box's; its text
//    changes are not told apart from the spin box's value change.
//  - TMemo is an editable text whose attributes give the size of the label font in the label's
//    pkt (three screen pixels each), though the font is sized in pixels.
//  - A control named by a label that passes no focus to it is labelled by that label, and the
//    label is the label for it.
//  - A file dialog's name field tells its caret and selection once its focus has been told.
//  - What a command did, where no control's own text changes with it, is announced as a
//    notification: a screen reader speaks it once, wherever the focus is.
// The controls install this themselves when they are made.

#include <QAccessible>

class QLabel;
class QWidget;

namespace platform {

void InstallAccessibleControls();

// Relates `control` to the label that names it, for a screen reader only: the label's "&" does
// not move the focus to it.
void SetLabelledBy(QWidget* control, QLabel* label);

// Announces `text` to a screen reader as a notification of the main window that `window` (a
// dialog, say) belongs to. Nothing shows on the screen: the window shows what was done in its
// own controls.
void Announce(QWidget* window, const QString& text);

} // namespace platform
