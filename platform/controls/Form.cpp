#include "Form.h"

#include "Accelerators.h"
#include "Accessibility.h"
#include "RadioGroup.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

constexpr int kFrameWatchMs = 20;
constexpr int kFrameWaitMs = 2000;

QString CaptionWithUnderline(const QString& caption) {
    const qsizetype mark = caption.indexOf(QLatin1Char('&'));
    if (mark < 0 || mark + 1 >= caption.size()) return caption.toHtmlEscaped();
    return caption.left(mark).toHtmlEscaped() + QStringLiteral("<u>") +
           caption.mid(mark + 1, 1).toHtmlEscaped() + QStringLiteral("</u>") +
           caption.mid(mark + 2).toHtmlEscaped();
}

QChar KeyCharacter(const QKeyEvent* key) {
    if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return QChar(u'A' + (key->key() - Qt::Key_A));
    if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) return QChar(u'0' + (key->key() - Qt::Key_0));
    return {};
}

} // namespace

TForm::TForm(QSize outerSize, QWidget* parent) : QMainWindow(parent), outerSize_(outerSize) {
    InstallAccessibleControls(); // before the first control is made, and its accessible with it
    qApp->installEventFilter(this);
    RequestFrameBeforeShowing(*this); // answered while the controls are made
}

TForm::~TForm() {
    qApp->removeEventFilter(this);
}

QLabel* TForm::MakeLabel(const QString& caption, QWidget* parent) {
    auto* label = new QLabel(CaptionWithUnderline(caption), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

void TForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_) return;
    PlaceOnScreen(WindowFrame(*this));
    frameWatch_ = new QTimer(this);
    frameWatch_->setInterval(kFrameWatchMs);
    connect(frameWatch_, &QTimer::timeout, this, &TForm::WatchFrame);
    frameChanges_ = std::make_unique<FrameChangeWatch>(*this, [this] { FollowFrame(); });
    FollowFrame();
}

// A window manager adds its frame after the window is mapped and says how thick it is only
// then, and may put the window where its own placement rule says; one that starts after the
// window was shown does so whenever it comes. From the showing, and again whenever the manager
// sets the frame, the window is placed again for a short while until, framed, it has its size
// and stands at the centre. Without a window manager there is no frame and the first placing
// stands until one comes.
void TForm::FollowFrame() {
    if (frameSettled_) return;
    frameChecks_ = 0;
    frameWatch_->start();
}

void TForm::WatchFrame() {
    const QMargins frame = WindowFrame(*this);
    const bool framed = !frame.isNull();
    const bool inPlace = geometry().marginsAdded(frame) == OuterRect();
    if (framed && !inPlace) PlaceOnScreen(frame);
    const bool timeUp = ++frameChecks_ * kFrameWatchMs >= kFrameWaitMs;
    if (!(framed && inPlace) && !timeUp) return;
    frameWatch_->stop();
    // Framed, the window has had its placing: later changes of the frame (the user moving it, a
    // new theme) leave it where it is. Unframed, it waits for a manager to come.
    if (framed) {
        frameSettled_ = true;
        frameChanges_.reset();
    }
}

// The window itself is placed inside the frame, so the placing holds whatever Qt believes of
// the frame.
void TForm::PlaceOnScreen(QMargins frame) {
    placed_ = true;
    setGeometry(OuterRect().marginsRemoved(frame));
}

// The design's outer size, frame included, centred on the screen; on a screen too small for it
// in its own pixels (a large scale factor), as much of it as the screen's free area holds, there,
// and the scroll bars show the rest.
QRect TForm::OuterRect() const {
    const QRect screen = this->screen()->geometry();
    const QRect free = this->screen()->availableGeometry();
    const QSize size = outerSize_.boundedTo(free.size());
    const QRect centred(screen.x() + (screen.width() - size.width()) / 2,
                        screen.y() + (screen.height() - size.height()) / 2, size.width(), size.height());
    const QPoint into(std::clamp(centred.x(), free.left(), free.right() + 1 - size.width()),
                      std::clamp(centred.y(), free.top(), free.bottom() + 1 - size.height()));
    return QRect(into, size);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this ||
        widget != (QApplication::focusWidget() ? QApplication::focusWidget() : this))
        return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QChar character = KeyCharacter(key);
    if (character.isNull()) return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier) return OfferAccelerator(character);
    // The character alone works where the focus takes no typed text.
    const bool onButton = qobject_cast<QAbstractButton*>(widget) != nullptr;
    if (onButton && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
        return OfferAccelerator(character);
    return false;
}

bool TForm::OfferAccelerator(QChar character) {
    for (QWidget* control : creationOrder_) {
        if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
            const QList<QRadioButton*> items = group->Items();
            for (int i = 0; i < items.size(); ++i) {
                if (AcceleratorOf(items[i]->text()) != character) continue;
                group->SelectByUser(i);
                return true;
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            if (AcceleratorOf(box->text()) != character) continue;
            box->setFocus(Qt::ShortcutFocusReason);
            box->click();
            return true;
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            if (AcceleratorOf(button->text()) != character) continue;
            button->click(); // the focus stays where it is
            return true;
        }
        // A label has no control to hand the focus to, so it takes nothing.
    }
    return false;
}

} // namespace platform
