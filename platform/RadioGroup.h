#pragma once
// TRadioGroup: a captioned group of radio items in one column. Only the selected item is a tab
// stop; the arrow keys move through the items in list order, wrapping around, selecting the item
// they reach. OnClick runs when the user changes the selection, never when it stays the same or
// when the program sets it.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <functional>

namespace platform {

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, int itemIndex, QWidget* parent);

    int ItemIndex() const { return buttons_.checkedId(); }
    QString SelectedItem() const;
    QList<QRadioButton*> Items() const;
    // Gives the focus to an item and selects it, as a click or an arrow key does.
    void SelectByUser(int index);

    std::function<void()> OnClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTabStop();

    QButtonGroup buttons_;
    QStringList items_;
};

} // namespace platform
