#include "Memo.h"

#include "Accessibility.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace platform {

namespace {
const QString kBreak = QStringLiteral("\r\n");

// The document's form of a text: every line break (CR LF, a lone CR, a lone LF) one LF.
QString ToDocumentText(const QString& text) {
    QString plain = text;
    return plain.replace(kBreak, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Whether every character of a text can be stored in a label file and read back as it was: it
// has a Windows-1252 byte, and it is not NUL, where a load stops. Line breaks are CR and LF.
bool Storable(const QString& text) {
    return IsWindows1252(text) && !text.contains(QChar::Null);
}

// A typed key's text: a control character in it is a command (Ctrl+A) that the editor acts on
// or ignores, and never inserts; everything else must be storable.
bool TypedStorable(const QString& typed) {
    for (QChar ch : typed)
        if (ch.category() != QChar::Other_Control && !Storable(QString(ch))) return false;
    return true;
}

// Input that the editor does not take: a beep, and nothing of it goes in.
void Refuse() {
    QApplication::beep();
}

[[noreturn]] void ExceedsCapacity() {
    throw EInvalidOperation(kExceedsCapacity);
}
} // namespace

// Qt's plain text layout stands rows apart by the font's ascent, descent and line gap, rounded
// up; the editor's rows are the cell height apart, as on the printer canvas. A block is laid out
// by the editor's row rule (Qt's wrap points, in a time that grows with the block's length, also
// for a line without a break point), with the line counts by which the editor scrolls; every use
// of a block's place and size (painting, the caret, the mouse, scrolling) asks for it here.
class TMemo::CellRowLayout : public QPlainTextDocumentLayout {
public:
    explicit CellRowLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}
    int rowHeight = 0;

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (block.isValid() && block.layout()->lineCount() == 0)
            const_cast<CellRowLayout*>(this)->LayOut(block);
        const QRectF laidOut = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (rowHeight <= 0 || laidOut.isNull()) return laidOut;
        QTextLayout* rows = block.layout();
        for (int i = 0; i < rows->lineCount(); ++i) {
            QTextLine line = rows->lineAt(i);
            const qreal top = qreal(i) * rowHeight;
            if (line.y() != top) line.setPosition(QPointF(line.x(), top));
        }
        const qreal margin = block.next().isValid() ? 0 : document()->documentMargin();
        return {laidOut.topLeft(), QSizeF(laidOut.width(), rows->lineCount() * rowHeight + margin)};
    }

protected:
    // A change within one block lays that block out again, as Qt's layout does, but by the row
    // rule; any other change is Qt's, which drops the layouts of the blocks changed.
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        QTextDocument* text = document();
        const QTextBlock block = text->findBlock(from);
        const bool withinOneBlock =
            text->blockCount() == blockCount_ && block.isValid() && block.length() > 0 &&
            block == text->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
        if (!withinOneBlock) {
            QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
            blockCount_ = text->blockCount();
            return;
        }
        const bool laidOut = block.layout()->lineCount() > 0;
        const qreal before = blockBoundingRect(block).height();
        if (laidOut) LayOut(block);
        if (blockBoundingRect(block).height() == before)
            emit updateBlock(block);
        else
            emit update(QRectF(0, -text->documentMargin(), 1e9, 1e9));
    }

private:
    void LayOut(QTextBlock block) {
        QTextDocument* text = document();
        const int linesBefore = text->lineCount();
        // The width the editor gave the layout: the frame is as wide, as no row is laid out wider.
        const qreal given = frameBoundingRect(nullptr).width();
        const int width = given > 0 ? static_cast<int>(given) : INT_MAX;
        LayOutEditorRows(*block.layout(), block.text(), text->defaultFont(), width, rowHeight,
                         text->defaultTextOption());
        block.setLineCount(block.isVisible() ? block.layout()->lineCount() : 0);
        if (text->lineCount() != linesBefore) emit documentSizeChanged(documentSize());
    }

    int blockCount_ = 1; // the document's blocks when it last changed
};

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    InstallAccessibleControls(); // before anything asks for the editor's accessible interface
    auto* text = new QTextDocument(this);
    rowLayout_ = new CellRowLayout(text);
    text->setDocumentLayout(rowLayout_);
    setDocument(text);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(EditorTextOption().wrapMode());
    document()->setDefaultTextOption(EditorTextOption());
    // No scroll bars: a bar that came and went would narrow the text and move every wrap point.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    document()->setDocumentMargin(kEditorTextMargin);
    setBackgroundVisible(false);
    resize(kEditorWidth, kEditorHeight);
    font_.OnChange = [this] { FontChanged(); };
    FontChanged();
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!keepRows_) rowsValid_ = false;
    });
}

void TMemo::FontChanged() {
    const CellFont cell = MakeCellFont(font_);
    rowLayout_->rowHeight = cell.cellHeight;
    setFont(cell.font); // lays every block out anew
    rowsValid_ = false;
    // The text's attributes name the font: a screen reader is told they changed.
    QAccessibleEvent changed(this, QAccessible::TextAttributeChanged);
    QAccessible::updateAccessibility(&changed);
    emit LabelFontChanged();
}

QString TMemo::Text() const {
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) text += kBreak;
        text += block.text();
    }
    return text;
}

int TMemo::TextLength() const {
    return document()->characterCount() - 1 + (document()->blockCount() - 1); // CR LF is two
}

void TMemo::SetText(const QString& text) {
    if (!Storable(text)) return Refuse();
    if (StoredLength(text) > kCapacity) ExceedsCapacity();
    setPlainText(ToDocumentText(text));
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    layoutWidth_ = viewport()->width();
    rowsValid_ = false;
}

const std::vector<TMemo::Row>& TMemo::Rows() const {
    if (rowsValid_) return rows_;
    // Qt sizes the text area, and hands the layout its width, when the editor and then the area
    // get their resize events, which a widget not shown has not had: rows are read at the width
    // they are shown at, the events sent as showing sends them.
    if (!isVisible()) {
        auto* self = const_cast<TMemo*>(this);
        QResizeEvent editor(size(), size());
        QCoreApplication::sendEvent(self, &editor);
        if (viewport()->width() != layoutWidth_) {
            QResizeEvent area(viewport()->size(), QSize(-1, -1)); // a width that differs: Qt lays out
            QCoreApplication::sendEvent(viewport(), &area);
        }
    }
    rows_.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        AppendRowsOf(block, rows_);
    rowsValid_ = true;
    return rows_;
}

void TMemo::AppendRowsOf(const QTextBlock& block, std::vector<Row>& rows) const {
    // Lays the block out, also far below the visible rows.
    document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    if (lines->lineCount() == 0) rows.push_back({block, 0, 0, {}});
    const QString text = block.text(); // made anew at every call: once per block, not per row
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        rows.push_back({block, line.textStart(), line.textLength(),
                        text.mid(line.textStart(), std::min(line.textLength(), kMaxLineRead))});
    }
}

// After a write inside one block only that block's rows change: finding every row anew after
// each write would make the print's write-back quadratic in the number of rows.
void TMemo::RelayoutRowsOf(int index) {
    const QTextBlock block = rows_[index].block;
    auto first = rows_.begin() + index;
    while (first != rows_.begin() && (first - 1)->block == block)
        --first;
    auto last = rows_.begin() + index + 1;
    while (last != rows_.end() && last->block == block)
        ++last;
    std::vector<Row> fresh;
    AppendRowsOf(block, fresh);
    if (fresh.size() == static_cast<std::size_t>(last - first)) {
        std::move(fresh.begin(), fresh.end(), first); // the usual case: no row moves
        return;
    }
    const auto at = rows_.erase(first, last);
    rows_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

int TMemo::RowLines::Count() const {
    const auto& rows = memo_.Rows();
    const int n = static_cast<int>(rows.size());
    return rows.back().length == 0 ? n - 1 : n;
}

QString TMemo::RowLines::Get(int index) const {
    const auto& rows = memo_.Rows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return {};
    return rows[index].text;
}

void TMemo::RowLines::Put(int index, const QString& text) {
    const auto& rows = memo_.Rows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    if (!Storable(text)) return Refuse();
    const Row row = rows[index];
    if (memo_.TextLength() - row.length + StoredLength(text) > kCapacity) ExceedsCapacity();
    const QString written = ToDocumentText(text);
    QTextCursor cursor(memo_.document());
    cursor.setPosition(row.block.position() + row.start);
    cursor.setPosition(row.block.position() + row.start + row.length, QTextCursor::KeepAnchor);
    memo_.keepRows_ = !written.contains(QLatin1Char('\n')); // a written break makes new blocks
    cursor.insertText(written);
    memo_.keepRows_ = false;
    if (memo_.rowsValid_) memo_.RelayoutRowsOf(index);
    memo_.setTextCursor(cursor);
}

TMemoLinesCopy::TMemoLinesCopy(TMemo& memo)
    : lines_(TStringList::CopyOf(memo.Lines())), length_(memo.TextLength()) {}

void TMemoLinesCopy::Put(int index, const QString& text) {
    if (index < 0 || index >= lines_.Count()) return; // the sheet writes only into counted lines
    const int length = length_ - static_cast<int>(lines_.Get(index).size()) + StoredLength(text);
    if (length > TMemo::kCapacity) ExceedsCapacity();
    lines_.Put(index, text);
    length_ = length;
}

bool TMemo::Accepts(const QString& input) const {
    if (!Storable(input)) return false;
    const QString selected = textCursor().selectedText(); // breaks in it read as U+2029
    return TextLength() - StoredLength(selected) + StoredLength(input) <= kCapacity;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    const bool softBreak = event->matches(QKeySequence::InsertLineSeparator);
    if (softBreak || event->matches(QKeySequence::InsertParagraphSeparator)) {
        if (!isReadOnly() && !Accepts(kBreak)) return Refuse();
        if (softBreak) {
            // Shift+Enter would make a soft break inside the line; the editor knows hard breaks only.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QPlainTextEdit::keyPressEvent(&enter);
            return;
        }
    } else if (const QString typed = event->text(); !TypedStorable(typed)) {
        return Refuse();
    } else if (!typed.isEmpty() && typed.front().isPrint() && !Accepts(typed)) {
        return Refuse(); // only printable text is inserted; editing keys still work at the capacity
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (Accepts(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    Refuse();
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&withoutCommit);
}

// Paste and drop. Every kind of line break becomes one break of the editor.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    const QString text = source->text();
    if (!Accepts(text)) return Refuse();
    textCursor().insertText(ToDocumentText(text));
    ensureCursorVisible();
}

} // namespace platform
