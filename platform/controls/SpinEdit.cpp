#include "SpinEdit.h"

#include "Accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace platform {

namespace {
constexpr int kMaxLength = 3;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;
constexpr int kArrowWidth = 15;

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    return button;
}

bool AllowedCharacter(QChar ch) {
    return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') || !ch.isPrint() ||
           QLocale().decimalPoint() == QString(ch);
}
} // namespace

TSpinEdit::TSpinEdit(int minValue, int maxValue, int value, QWidget* parent)
    : QWidget(parent), min_(minValue), max_(maxValue), edit_(new QLineEdit(this)),
      up_(MakeArrow(Qt::UpArrow, this)), down_(MakeArrow(Qt::DownArrow, this)) {
    edit_->setMaxLength(kMaxLength);
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    SetValue(value);
    InstallAccessibleControls();
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        QAccessibleValueChangeEvent changed(this, Value());
        QAccessible::updateAccessibility(&changed);
    });
    // An arrow steps when it is pressed, and again at each repeat while it is held: Qt emits
    // pressed() for both.
    for (auto [button, delta] : {std::pair{up_, 1}, std::pair{down_, -1}}) {
        connect(button, &QToolButton::pressed, this, [this, delta = delta] {
            edit_->setFocus(Qt::MouseFocusReason);
            Step(delta);
        });
    }
}

std::optional<int> TSpinEdit::Integer() const {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(edit_->text()).hasMatch()) return std::nullopt;
    return edit_->text().toInt();
}

int TSpinEdit::Value() const {
    return Integer().value_or(min_);
}

void TSpinEdit::SetValue(int value) {
    edit_->setText(QString::number(std::clamp(value, min_, max_)));
}

void TSpinEdit::Step(int delta) {
    SetValue(Value() + delta);
}

void TSpinEdit::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    edit_->setGeometry(0, 0, width() - kArrowWidth, height());
    up_->setGeometry(width() - kArrowWidth, 0, kArrowWidth, half);
    down_->setGeometry(width() - kArrowWidth, half, kArrowWidth, height() - half);
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return false;
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of the window applies the bounds; a menu, a popup, a
        // dialog or another window taking the focus for a while does not.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::PopupFocusReason:
        case Qt::ActiveWindowFocusReason:
        case Qt::MenuBarFocusReason:
            return false;
        default:
            break;
        }
        const std::optional<int> value = Integer();
        if (value && (*value < min_ || *value > max_)) SetValue(*value);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        Step(key->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QApplication::beep();
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false; // cut, paste, accelerators
    for (QChar ch : key->text()) {
        if (!AllowedCharacter(ch)) {
            QApplication::beep();
            return true;
        }
    }
    return false;
}

} // namespace platform
