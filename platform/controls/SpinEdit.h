#pragma once
// TSpinEdit: the copy count's number field with up and down arrows. Its value is read from its
// text each time: the text as a whole number, or the minimum when it is none. The bounds are
// applied when the arrows step and when the focus leaves the field, not while typing.

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <optional>

namespace platform {

class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    TSpinEdit(int minValue, int maxValue, int value, QWidget* parent);

    int Value() const;
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetValue(int value); // shows the value brought into the bounds
    QString Text() const { return edit_->text(); }
    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);
    std::optional<int> Integer() const;

    int min_, max_;
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace platform
