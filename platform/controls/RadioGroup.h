#pragma once
// TRadioGroup: a captioned group of radio items in one column. Only the selected item is a tab
// stop; the arrow keys move through the items in list order, wrapping around, selecting the item
// they reach. Click() is emitted when the user changes the selection, never when it stays the same or
// when the program sets it.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

namespace platform {

// A radio item's or a check box's mark is drawn black in a white box on any palette, as on the
// system's light one: on the window's green a dark palette's grey mark in a dark box would not
// stand out. `control` and what it holds take it.
void KeepMarksReadable(QWidget* control);

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int itemIndex, QWidget* parent);

    int ItemIndex() const { return buttons_.checkedId(); }
    QString SelectedItem() const;
    QList<QRadioButton*> Items() const;
    // The item with this caption ("&4 pkt"), or nullptr.
    QRadioButton* Item(const QString& caption) const;
    // The least height at which every item shows wholly, one under the other: each row as tall as
    // its mark or its caption's ink, whichever is taller, inside the group's frame and title.
    int NeededHeight() const;
    // Gives the focus to an item and selects it, as a click or an arrow key does.
    void SelectByUser(int index);

signals:
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTabStop();

    QButtonGroup buttons_;
    QStringList items_;
};

} // namespace platform
