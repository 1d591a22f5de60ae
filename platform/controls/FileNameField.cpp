/*
 * Puts its own accessible interface between a screen reader and the line edits that
 * IsFileNameField accepts. ReadFileNameFieldsWhole registers NameFieldFactory with Qt, which calls
 * it when an object's interface is first wanted; the factory checks the object and wraps the edit.
 * The wrapper keeps no text, caret or selection itself: its calls read or change the QLineEdit
 * directly. Qt keeps an interface once made, so registration has to come before a field is first
 * asked about.
 */
#include "FileNameField.h"

#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <algorithm>

namespace platform {

namespace {

class AccessibleNameField : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit AccessibleNameField(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

    // The pointer travels as void* and is cast back to the interface asked for, so each base must
    // be picked by a cast here: the bases lie at different addresses within the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return Edit()->text();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int index, int* start, int* end) const override {
        const bool selected = index == 0 && Edit()->hasSelectedText();
        *start = selected ? Edit()->selectionStart() : 0;
        *end = selected ? Edit()->selectionEnd() : 0;
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Edit()->deselect();
    }
    // QLineEdit takes a start and a length, not an end. A reversed range gives a negative length,
    // which selects backwards: 5 to 2 selects three characters and leaves the caret at 2.
    void setSelection(int index, int start, int end) override {
        if (index == 0) Edit()->setSelection(Bounded(start), Bounded(end) - Bounded(start));
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(Bounded(position)); }
    QString text(int start, int end) const override {
        // In "vobrin", 2 to 99 is bounded to 2 and 6 and gives "brin". A reversed range must
        // become length 0, as mid() takes a length of -1 to mean the whole rest.
        return Edit()->text().mid(Bounded(start), std::max(0, Bounded(end) - Bounded(start)));
    }
    int characterCount() const override { return int(Edit()->text().size()); }
    // Where the field draws a character, found from where it puts the caret: a point left of a
    // character's middle puts the caret before it, one right of it after it. The field's margins
    // and scrolling are its own; this asks it only what any user's click would.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) return QRect();
        const QFontMetrics metrics = Edit()->fontMetrics();
        const int width = metrics.horizontalAdvance(Edit()->text().at(offset));
        // MiddleOf gives the character's centre, so half the width is taken off: centre 40 and
        // width 8 put the left edge at 36.
        const QRect rect(MiddleOf(offset) - width / 2, (Edit()->height() - metrics.height()) / 2, width,
                         metrics.height());
        return QRect(Edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    // The one run: the field has no attributes of its own, all along its text.
    QString attributes(int offset, int* start, int* end) const override {
        // The offset just past the last character counts as inside, so a caret at the end still
        // gets the run; beyond that both ends are -1.
        const bool inText = offset >= 0 && offset <= characterCount();
        *start = inText ? 0 : -1;
        *end = inText ? characterCount() : -1;
        return QString();
    }

    void deleteText(int start, int end) override {
        setSelection(0, start, end);
        Edit()->del();
    }
    void insertText(int offset, const QString& text) override {
        // Moving the caret first drops any selection, which insert() would otherwise replace.
        setCursorPosition(offset);
        Edit()->insert(text);
    }
    void replaceText(int start, int end, const QString& text) override {
        setSelection(0, start, end);
        Edit()->insert(text);
    }

private:
    int Bounded(int position) const { return std::clamp(position, 0, characterCount()); }
    // The first x, in the field, at which a click puts the caret after the character at offset.
    int MiddleOf(int offset) const {
        // Wide enough on both sides to pass the ends of the text even when the field has scrolled
        // it.
        const int reach = Edit()->width() + Edit()->fontMetrics().horizontalAdvance(Edit()->text());
        int low = -reach, high = reach;
        while (low < high) {
            // Halving the distance rounds towards low, also below zero. From -3 and -2 it gives
            // -3, and the range shrinks; (low + high) / 2 would give -2, equal to high, and the
            // loop could stand still.
            const int x = low + (high - low) / 2;
            if (Edit()->cursorPositionAt(QPoint(x, Edit()->height() / 2)) > offset)
                high = x;
            else
                low = x + 1;
        }
        return low;
    }
};

template <class Dialog> bool In(const QObject* object) {
    for (const QObject* up = object->parent(); up; up = up->parent())
        if (qobject_cast<const Dialog*>(up)) return true;
    return false;
}

// Null leaves the object to Qt's other factories and its own reading.
QAccessibleInterface* NameFieldFactory(const QString&, QObject* object) {
    if (!IsFileNameField(object)) return nullptr;
    return new AccessibleNameField(static_cast<QLineEdit*>(object));
}

} // namespace

bool IsFileNameField(const QObject* object) {
    auto* edit = qobject_cast<const QLineEdit*>(object);
    if (!edit) return false;
    // Both name and dialog must match, so a line edit elsewhere that shares the name keeps Qt's
    // reading.
    return (edit->objectName() == QLatin1String("fileNameEdit") && In<QFileDialog>(edit)) ||
           (edit->objectName() == QLatin1String("filename") && In<QPrintDialog>(edit));
}

void ReadFileNameFieldsWhole() {
    static const bool installed = (QAccessible::installFactory(&NameFieldFactory), true);
    (void)installed;
    InstallAccessibleControls(); // the field's caret and selection wait for its focus
}

} // namespace platform
