#pragma once
// TBitBtn with the abort kind: a push button with a red diagonal cross left of its caption,
// greyed when the button is disabled. Clicking it first sets its modal result on the window.

#include <QIcon>
#include <QPushButton>

namespace platform {

constexpr int mrAbort = 3;

QIcon AbortGlyph(); // 18 x 18

class TBitBtn : public QPushButton {
public:
    TBitBtn(const QString& caption, QWidget* parent);
    int ModalResult() const { return mrAbort; }
};

} // namespace platform
