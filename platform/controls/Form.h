#pragma once
// TForm: what every window of the program's kind does, whatever its controls.
//  - Accelerators are the window's: Alt+character, or the character alone while a button has the
//    focus, is offered to the controls in the order they were created, and the first whose
//    caption marks it acts (a radio item is selected, a check box toggled, a button clicked
//    without taking the focus; a label takes nothing).
//  - A label shows its marked character underlined, though it has no control to pass focus to.
//  - The window's outer size, frame included, is fixed by its design, and the window is placed
//    at the centre of its screen when it is first shown, and placed again when a window manager
//    frames it, however late the manager comes.

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QSize>
#include <memory>

class QLabel;
class QTimer;

namespace platform {

class FrameChangeWatch;

class TForm : public QMainWindow {
public:
    explicit TForm(QSize outerSize, QWidget* parent = nullptr);
    ~TForm() override;

    // Set by a button with a modal result (the abort button) before its handler runs.
    int ModalResult = 0;

protected:
    // Controls join in creation order, the order in which accelerators are offered.
    void AddControl(QWidget* control) { creationOrder_ << control; }
    // A label whose caption's "&" underlines the next character.
    static QLabel* MakeLabel(const QString& caption, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool OfferAccelerator(QChar character);
    void PlaceOnScreen(QMargins frame);
    void FollowFrame();
    void WatchFrame();
    QPoint CentredTopLeft() const; // of the frame
    // The outer size, but never more than the screen's available area: the window's scroll bars
    // show the rest (a large scale on a small screen).
    QSize OuterSize() const;

    QSize outerSize_;
    QList<QWidget*> creationOrder_;
    bool placed_ = false;
    QTimer* frameWatch_ = nullptr;
    int frameChecks_ = 0;
    bool frameSettled_ = false;
    std::unique_ptr<FrameChangeWatch> frameChanges_;
};

} // namespace platform
