#include "Hints.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace platform {

namespace {
constexpr const char* kHint = "vobrinHint";
constexpr const char* kShowHint = "vobrinShowHint";
constexpr int kHintShownMs = 2500;
} // namespace

void SetHint(QWidget* widget, const QString& hint, bool showHint) {
    widget->setProperty(kHint, hint);
    widget->setProperty(kShowHint, showHint);
}

bool HasHintSetting(const QWidget* widget) {
    return widget->property(kShowHint).isValid();
}

QString OwnHint(const QWidget* widget) {
    return widget->property(kHint).toString();
}

const QWidget* HintOwner(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kShowHint).toBool()) return w;
    return nullptr;
}

QString HintToShow(const QWidget* widget) {
    for (const QWidget* w = HintOwner(widget); w; w = w->parentWidget()) {
        const QString hint = w->property(kHint).toString();
        if (!hint.isEmpty()) return hint;
    }
    return {};
}

void ApplyHints(QWidget* window) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Hints are the window's controls'; a drop-down menu is a window of its own and has none.
        const bool popup = w != window && w->window() != window;
        w->setToolTip(popup ? QString() : HintToShow(w));
        w->setToolTipDuration(kHintShownMs);
    }
}

bool HintRules::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    if (event->type() == QEvent::Enter && HintOwner(widget) != shownOwner_) shownOwner_ = nullptr;
    // Qt sends Leave to every widget the pointer leaves, the owner itself included, but no Enter
    // to a parent it comes back to: leaving the owner is what ends the visit.
    if (event->type() == QEvent::Leave && widget == shownOwner_) shownOwner_ = nullptr;
    if (event->type() == QEvent::MouseMove && event->spontaneous() && QToolTip::isVisible()) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QWidget* owner = HintOwner(widget);
        // The hint showing may be this one's own, going since the pointer jumped out of the
        // window and straight back: it then comes back as any hint does, once the pointer rests.
        if (move->buttons() == Qt::NoButton && owner && owner != shownOwner_ &&
            !widget->toolTip().isEmpty() && QToolTip::text() != widget->toolTip()) {
            shownOwner_ = owner;
            QToolTip::showText(move->globalPosition().toPoint(), widget->toolTip(),
                               const_cast<QWidget*>(widget), {}, kHintShownMs);
        }
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        const QWidget* owner = HintOwner(widget);
        if (owner && owner == shownOwner_) return true;
        shownOwner_ = owner;
    }
    return false;
}

namespace {
class HintTimingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 500;
        if (hint == SH_ToolTip_FallAsleepDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};
} // namespace

void InstallHintTiming() {
    QApplication::setStyle(new HintTimingStyle);
}

} // namespace platform
