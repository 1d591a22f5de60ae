#include "RadioGroup.h"

#include "Accelerators.h"

#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

void KeepMarksReadable(QWidget* control) {
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    control->setPalette(palette);
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int itemIndex, QWidget* parent)
    : QGroupBox(caption, parent), items_(items) {
    KeepMarksReadable(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 2, 4, 2);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        item->setShortcut(QKeySequence()); // accelerators are the window's business
        item->installEventFilter(this);
        buttons_.addButton(item, i);
        column->addWidget(item);
    }
    buttons_.button(itemIndex)->setChecked(true);
    UpdateTabStop();
    connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked) return;
        UpdateTabStop();
        emit Click();
    });
}

QString TRadioGroup::SelectedItem() const {
    return ItemIndex() >= 0 ? items_[ItemIndex()] : QString();
}

QList<QRadioButton*> TRadioGroup::Items() const {
    QList<QRadioButton*> items;
    for (QAbstractButton* b : buttons_.buttons())
        items << static_cast<QRadioButton*>(b);
    return items;
}

QRadioButton* TRadioGroup::Item(const QString& caption) const {
    const qsizetype index = items_.indexOf(caption);
    return index >= 0 ? static_cast<QRadioButton*>(buttons_.button(static_cast<int>(index))) : nullptr;
}

int TRadioGroup::NeededHeight() const {
    int rows = 0;
    for (QRadioButton* item : Items()) {
        const int mark = item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, item);
        const int ink = item->fontMetrics().tightBoundingRect(CaptionText(item->text())).height();
        rows += std::max(mark, ink);
    }
    const QMargins frame = contentsMargins(), column = layout()->contentsMargins();
    return frame.top() + column.top() + rows + column.bottom() + frame.bottom();
}

void TRadioGroup::SelectByUser(int index) {
    QAbstractButton* item = buttons_.button(index);
    item->setFocus(Qt::ShortcutFocusReason);
    item->setChecked(true);
}

void TRadioGroup::UpdateTabStop() {
    for (QAbstractButton* b : buttons_.buttons())
        b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
    if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
    if (!step) return false;
    const int count = static_cast<int>(items_.size());
    const int from = buttons_.id(static_cast<QAbstractButton*>(watched));
    SelectByUser((from + step + count) % count);
    return true;
}

} // namespace platform
