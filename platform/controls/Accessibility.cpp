#include "Accessibility.h"

#include "Accelerators.h"
#include "FileNameField.h"
#include "Hints.h"
#include "Memo.h"
#include "RadioGroup.h"
#include "ScreenPixels.h"
#include "SpinEdit.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <algorithm>
#include <tuple>
#include <utility>

namespace platform {

namespace {

constexpr const char* kLabelledBy = "vobrinLabelledBy";
constexpr const char* kLabelFor = "vobrinLabelFor";
constexpr const char* kAnnouncement = "vobrinAnnouncement";

QWidget* LabelOf(const QWidget* control) {
    return control->property(kLabelledBy).value<QPointer<QWidget>>();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> LabelRelation(const QWidget* control,
                                                                         QAccessible::Relation match) {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations;
    QWidget* label = LabelOf(control);
    if ((match & QAccessible::Label) && label)
        relations.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
    return relations;
}

// A label that names a control it passes no focus to: the label for that control, so a screen
// reader reads the two as one. Qt relates a label only to its buddy.
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name || type == QAccessible::Value)
            return QTextDocumentFragment::fromHtml(Label()->text()).toPlainText();
        return QAccessibleWidget::text(type);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations;
        QWidget* control = Label()->property(kLabelFor).value<QPointer<QWidget>>();
        if ((match & QAccessible::Labelled) && control)
            relations.append({QAccessible::queryAccessibleInterface(control), QAccessible::Labelled});
        return relations + QAccessibleWidget::relations(match);
    }
};

// The spin box as one control: the text of its field, its value and bounds. The field and the
// arrows are not offered as children of their own: they are the spin box.
class AccessibleSpinEdit : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface {
public:
    explicit AccessibleSpinEdit(TSpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()); }
    QAccessibleTextInterface* Field() const {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Spin()->Edit());
        return field ? field->textInterface() : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return Spin()->Text();
        if (type == QAccessible::Description) return OwnHint(Spin()); // not the window's, that shows over it
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.focused = Spin()->Edit()->hasFocus();
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return LabelRelation(widget(), match) + QAccessibleWidget::relations(match);
    }

    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override { Spin()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Spin()->MaxValue(); }
    QVariant minimumValue() const override { return Spin()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

    void selection(int index, int* start, int* end) const override { Field()->selection(index, start, end); }
    int selectionCount() const override { return Field()->selectionCount(); }
    void addSelection(int start, int end) override { Field()->addSelection(start, end); }
    void removeSelection(int index) override { Field()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { Field()->setSelection(index, start, end); }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return Field()->text(start, end); }
    int characterCount() const override { return Field()->characterCount(); }
    QRect characterRect(int offset) const override { return Field()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return Field()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { Field()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override {
        return Field()->attributes(offset, start, end);
    }
};

// The label editor: its text, which has one font throughout, the label font, whose size is given
// in the label's pkt, as the size group and the menu name it (three screen pixels a pkt). Its viewport and
// its scroll bars (always off) are not parts a reader needs to know of.
class AccessibleMemo : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleMemo(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

    TMemo* Memo() const { return static_cast<TMemo*>(widget()); }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return Memo()->toPlainText();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Memo()->isReadOnly();
        state.readOnly = Memo()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return LabelRelation(widget(), match) + QAccessibleWidget::relations(match);
    }

    void selection(int index, int* start, int* end) const override {
        const QTextCursor cursor = Memo()->textCursor();
        const bool selected = index == 0 && cursor.hasSelection();
        *start = selected ? cursor.selectionStart() : 0;
        *end = selected ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0) return;
        QTextCursor cursor = Memo()->textCursor();
        cursor.clearSelection();
        Memo()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        QTextCursor cursor = Memo()->textCursor();
        cursor.setPosition(Bounded(start));
        cursor.setPosition(Bounded(end), QTextCursor::KeepAnchor);
        Memo()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return Memo()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = Memo()->textCursor();
        cursor.setPosition(Bounded(position));
        Memo()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(Bounded(start));
        cursor.setPosition(Bounded(std::max(start, end)), QTextCursor::KeepAnchor);
        return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    int characterCount() const override { return Memo()->document()->characterCount() - 1; }

    // The character, word, sentence, line or paragraph at, before and after an offset, as a plain
    // Qt editor tells them: by the editor's own cursor moves, its rows being its lines. Before the
    // first one is the first one itself; after the last one, the end. An offset outside the text
    // has no text around it. (Qt's answer for a text interface of its own steps on past the end
    // of a text that ends in a letter or a digit, and never returns.)
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (!InText(offset)) return Nothing(start, end);
        return Around(offset, type, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (!InText(offset)) return Nothing(start, end);
        const int first = Boundaries(offset, type).first;
        return Around(first > 0 ? first - 1 : offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (!InText(offset)) return Nothing(start, end);
        return Around(Boundaries(offset, type).second, type, start, end);
    }
    QRect characterRect(int offset) const override {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(Bounded(offset));
        QRect rect = Memo()->cursorRect(cursor);
        const QChar character = Memo()->document()->characterAt(offset);
        rect.setWidth(Memo()->fontMetrics().horizontalAdvance(character));
        return ToScreenPixels(*Memo(), QRect(Memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint at = FromScreenPixels(*Memo(), point);
        return Memo()->cursorForPosition(Memo()->viewport()->mapFromGlobal(at)).position();
    }
    // The editor's place and its characters' in the screen's own pixels, so a magnifier finds
    // them at any scale. (Qt tells every other control's in its scaled pixels.)
    QRect rect() const override { return ToScreenPixels(*Memo(), QAccessibleWidget::rect()); }
    void scrollToSubstring(int start, int) override {
        setCursorPosition(start);
        Memo()->ensureCursorVisible();
    }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        const TFont& font = Memo()->Font();
        const qreal points = font.Height() / 3.0;
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;")
            .arg(font.Name(), QString::number(points, 'g', 4),
                 font.Style() & fsBold ? QStringLiteral("bold") : QStringLiteral("normal"),
                 font.Style() & fsItalic ? QStringLiteral("italic") : QStringLiteral("normal"));
    }

private:
    int Bounded(int position) const { return std::clamp(position, 0, characterCount()); }
    bool InText(int offset) const { return offset >= 0 && offset <= characterCount(); }
    QPair<int, int> Boundaries(int offset, QAccessible::TextBoundaryType type) const {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(offset);
        return QAccessible::qAccessibleTextBoundaryHelper(cursor, type);
    }
    QString Around(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
        std::tie(*start, *end) = Boundaries(offset, type);
        return text(*start, *end);
    }
    static QString Nothing(int* start, int* end) {
        *start = *end = -1;
        return QString();
    }
};

// The page of the print preview: a picture of the page, named by its owner, with the zoom as
// its description. Qt would offer it as a nameless filler.
class AccessiblePage : public QAccessibleWidget {
public:
    explicit AccessiblePage(QWidget* area) : QAccessibleWidget(area, QAccessible::Graphic) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// A window's notification: its name is what was last announced. Qt has no announcement of its
// own here, and a changed name or description is not spoken by a reader that is not on the
// changed control; a notification that shows is.
class AccessibleAnnouncement : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncement(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
    int childCount() const override { return 0; }
};

// What every button tells alike: its state, its one action (press or toggle) and the keys that do
// it. A kind of button says which keys those are, and which action.
class AccessibleAnyButton : public QAccessibleWidget {
public:
    AccessibleAnyButton(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
    virtual QStringList Keys() const = 0;
    virtual QString Action() const { return pressAction(); }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        state.pressed = Button()->isDown();
        if (auto* push = qobject_cast<QPushButton*>(Button())) state.defaultButton = push->isDefault();
        if (auto* box = qobject_cast<QCheckBox*>(Button()))
            state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{Action()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == Action()) return Button()->click();
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == Action() ? Keys() : QAccessibleWidget::keyBindingsForAction(action);
    }
};

// A tool button for a command: it says which keys run the command, as a screen
// reader asks for them (the press action's key bindings). A command that stays on until another
// is chosen (fit the width, fit the page) is a check box: a reader tells it checked or not, as
// it does not for a button. Qt's bridge has no toggle button to offer.
class AccessibleCommandButton : public AccessibleAnyButton {
public:
    explicit AccessibleCommandButton(QToolButton* button)
        : AccessibleAnyButton(button, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return Button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QToolButton* Tool() const { return static_cast<QToolButton*>(widget()); }
    QStringList Keys() const override {
        QStringList keys;
        for (const QKeySequence& key : Tool()->defaultAction()->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        return keys;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name && Button()->accessibleName().isEmpty())
            return Tool()->defaultAction()->iconText();
        if (type == QAccessible::Accelerator) return Keys().value(0);
        return QAccessibleWidget::text(type);
    }
};

QPointer<QObject> toldFocus;   // the control a reader was last told has the focus
QPointer<QObject> focusBefore; // the one told before it

TRadioGroup* GroupOf(const QObject* item) {
    return item ? qobject_cast<TRadioGroup*>(item->parent()) : nullptr;
}

// A button, check box or radio item: its caption, its key, and its own hint. The window handles
// its Alt keys itself, and its controls have no shortcuts of their own: the key is the caption's
// underlined letter, where Qt would tell none for a button. The hint that shows over a control of
// the window without a hint of its own is the window's, which a reader has heard with the window:
// it tells none. A radio item tells its group's hint as the focus comes into the group, not again
// as it moves from item to item. A control outside the window tells its tool tip, as Qt's do.
class AccessibleButton : public AccessibleAnyButton {
public:
    explicit AccessibleButton(QAbstractButton* button) : AccessibleAnyButton(button, RoleOf(button)) {}

    QString Key() const {
        if (!Button()->shortcut().isEmpty()) return Button()->shortcut().toString(QKeySequence::NativeText);
        const QChar letter = AcceleratorOf(Button()->text());
        return letter.isNull() ? QString()
                               : QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode())))
                                     .toString(QKeySequence::NativeText);
    }
    QStringList Keys() const override { return Key().isEmpty() ? QStringList() : QStringList{Key()}; }
    QString Action() const override { return role() == QAccessible::Button ? pressAction() : toggleAction(); }

    QString text(QAccessible::Text type) const override {
        switch (type) {
        case QAccessible::Name:
            return Button()->accessibleName().isEmpty() ? CaptionText(Button()->text())
                                                        : Button()->accessibleName();
        case QAccessible::Accelerator:
            return Key();
        case QAccessible::Description:
            if (TRadioGroup* group = GroupOf(Button()))
                return toldFocus == Button() && GroupOf(focusBefore) != group ? OwnHint(group) : QString();
            return HasHintSetting(Button()) ? OwnHint(Button()) : QAccessibleWidget::text(type);
        default:
            return QAccessibleWidget::text(type);
        }
    }
    // A radio item is not labelled by its group, as Qt has it: a reader names the group it is in
    // as the focus comes into it, and would say a label's name again after it, and on every
    // arrow key from item to item (Qt's bridge tells no group membership that would stop it).
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        if (QWidget* group = GroupOf(Button()))
            relations.removeIf([group](const auto& relation) {
                return relation.second == QAccessible::Label && relation.first->object() == group;
            });
        return relations;
    }

private:
    static QAccessible::Role RoleOf(const QAbstractButton* button) {
        if (qobject_cast<const QRadioButton*>(button)) return QAccessible::RadioButton;
        if (qobject_cast<const QCheckBox*>(button)) return QAccessible::CheckBox;
        return QAccessible::Button;
    }
};

// Events are told to the platform as Qt makes them, but for the spin box's field: its focus,
// caret and selection are the spin box's, and its text is the spin box's value, told by the spin
// box. So a screen reader hears of one control, focused once. The field's caret and selection
// are told only while the spin box is the control last told as focused, and a selection that
// typing replaced is not told as gone: the field selects its text as the focus arrives, before
// the focus is told, and a reader would speak that selection apart from the spin box ("5,
// selected"), and a typed digit as "selection deleted".
QAccessible::UpdateHandler platformHandler = nullptr; // the handler before this one: Qt's own

void Tell(QAccessibleEvent* event) {
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(platformHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

TSpinEdit* SpinOfField(QObject* object) {
    auto* spin = object ? qobject_cast<TSpinEdit*>(object->parent()) : nullptr;
    return spin && spin->Edit() == object ? spin : nullptr;
}

bool fieldTyped = false; // the field's text was typed over since its caret or selection was told

// A menu title the pointer passes over is told as focused, though the focus stays where it was.
bool HasFocus(QObject* object) {
    return object && object->isWidgetType() && static_cast<QWidget*>(object)->hasFocus();
}

// The file dialog selects the name it offers as it shows, before it is active and its name field
// is told as focused: a reader speaks a selection wherever it is made, and would say the name
// apart from the dialog ("vobrin", "selected") and again with the focused field. As the focus
// leaves the field, the field lets its selection go, before the next control's focus is told: a
// reader would say "Text unselected" of a field the user has left.
bool ToldOutsideItsFocus(const QAccessibleEvent* event) {
    const bool caretOrSelection =
        event->type() == QAccessible::TextCaretMoved || event->type() == QAccessible::TextSelectionChanged;
    return caretOrSelection && IsFileNameField(event->object()) &&
           (event->object() != toldFocus || !HasFocus(event->object()));
}

void Route(QAccessibleEvent* event) {
    TSpinEdit* spin = SpinOfField(event->object());
    if (!spin) {
        if (ToldOutsideItsFocus(event)) return;
        if (event->type() == QAccessible::Focus && HasFocus(event->object())) {
            focusBefore = std::exchange(toldFocus, event->object());
            // A radio item's description is the group's hint as the focus comes into the group:
            // told before the focus, so that a reader reads it anew, but does not speak it as a
            // change.
            if (GroupOf(event->object())) {
                QAccessibleEvent described(event->object(), QAccessible::DescriptionChanged);
                Tell(&described);
            }
        }
        return Tell(event);
    }
    const bool typed = std::exchange(fieldTyped, false);
    switch (event->type()) {
    case QAccessible::Focus: {
        focusBefore = std::exchange(toldFocus, spin);
        QAccessibleEvent focused(spin, QAccessible::Focus);
        return Tell(&focused);
    }
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
        fieldTyped = true;
        return;
    default:
        break;
    }
    if (toldFocus != spin || !spin->Edit()->hasFocus()) return;
    switch (event->type()) {
    case QAccessible::TextCaretMoved: {
        QAccessibleTextCursorEvent moved(spin,
                                         static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        return Tell(&moved);
    }
    case QAccessible::TextSelectionChanged: {
        const auto* field = static_cast<QAccessibleTextSelectionEvent*>(event);
        if (typed && field->selectionStart() == field->selectionEnd()) return; // typed over
        QAccessibleTextSelectionEvent selected(spin, field->selectionStart(), field->selectionEnd());
        selected.setCursorPosition(field->cursorPosition());
        return Tell(&selected);
    }
    default:
        return;
    }
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String(TSpinEdit::staticMetaObject.className()))
        return new AccessibleSpinEdit(static_cast<TSpinEdit*>(object));
    if (className == QLatin1String(TMemo::staticMetaObject.className()))
        return new AccessibleMemo(static_cast<TMemo*>(object));
    if (className == QLatin1String("QLabel") && object->property(kLabelFor).isValid())
        return new AccessibleLabel(static_cast<QLabel*>(object));
    if (className == QLatin1String("QWidget") && object->property(kAnnouncement).isValid())
        return new AccessibleAnnouncement(static_cast<QWidget*>(object));
    if (className == QLatin1String("QGraphicsView") && qobject_cast<QPrintPreviewWidget*>(object->parent()))
        return new AccessiblePage(static_cast<QWidget*>(object));
    if (className == QLatin1String("QPushButton") || className == QLatin1String("QCheckBox") ||
        className == QLatin1String("QRadioButton")) {
        // Made as the control is, before it is given its hint: every one of these is made here,
        // but a button with a menu, which Qt tells as one.
        auto* push = qobject_cast<QPushButton*>(object);
        if (!push || !push->menu()) return new AccessibleButton(static_cast<QAbstractButton*>(object));
    }
    if (className == QLatin1String("QToolButton")) {
        auto* button = static_cast<QToolButton*>(object);
        if (button->defaultAction()) return new AccessibleCommandButton(button);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    static const bool installed = (QAccessible::installFactory(&Factory),
                                   platformHandler = QAccessible::installUpdateHandler(&Route), true);
    (void)installed;
}

void SetLabelledBy(QWidget* control, QLabel* label) {
    control->setProperty(kLabelledBy, QVariant::fromValue(QPointer<QWidget>(label)));
    label->setProperty(kLabelFor, QVariant::fromValue(QPointer<QWidget>(control)));
    // Qt made the label's interface when its text was set: it is made anew, as the label for.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(label)));
}

void Announce(QWidget* window, const QString& text) {
    // The notification is the main window's, not a dialog's: a reader speaks a dialog's whole
    // content again before a notification of the dialog's own.
    QWidget* owner = window->window();
    while (owner->parentWidget())
        owner = owner->parentWidget()->window();
    auto* announcement = owner->findChild<QWidget*>(QLatin1String(kAnnouncement), Qt::FindDirectChildrenOnly);
    if (!announcement) {
        InstallAccessibleControls();
        announcement = new QWidget(owner);
        announcement->setObjectName(QLatin1String(kAnnouncement));
        announcement->setProperty(kAnnouncement, true);
        announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcement->setFocusPolicy(Qt::NoFocus);
        announcement->setGeometry(0, 0, 1, 1); // paints nothing; shown so that it can show anew
    }
    announcement->setAccessibleName(text);
    // A reader speaks a notification as it comes to show.
    announcement->hide();
    announcement->show();
}

} // namespace platform
