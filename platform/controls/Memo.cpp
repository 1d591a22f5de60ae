#include "Memo.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextLayout>

namespace platform {

namespace {
const QString kBreak = QStringLiteral("\r\n");

QString ToDocumentText(const QString& text) {
    QString plain = text;
    return plain.replace(kBreak, QStringLiteral("\n"));
}
} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // No scroll bars: a bar that came and went would narrow the text and move every wrap point.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    document()->setDocumentMargin(2);
    setBackgroundVisible(false);
    resize(193, 144);
    font_.OnChange = [this] { FontChanged(); };
    FontChanged();
    connect(document(), &QTextDocument::contentsChanged, this, [this] { rowsValid_ = false; });
}

void TMemo::FontChanged() {
    setFont(MakeCellFont(font_).font);
    rowsValid_ = false;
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
    if (text.size() > kCapacity) throw EInvalidOperation(QStringLiteral("Text exceeds memo capacity"));
    setPlainText(ToDocumentText(text));
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    rowsValid_ = false;
}

const std::vector<TMemo::Row>& TMemo::Rows() const {
    if (rowsValid_) return rows_;
    rows_.clear();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out, also far below the visible rows
        const QTextLayout* lines = block.layout();
        if (lines->lineCount() == 0) rows_.push_back({block, 0, 0});
        for (int i = 0; i < lines->lineCount(); ++i)
            rows_.push_back({block, lines->lineAt(i).textStart(), lines->lineAt(i).textLength()});
    }
    rowsValid_ = true;
    return rows_;
}

int TMemo::RowLines::Count() const {
    const auto& rows = memo_.Rows();
    const int n = static_cast<int>(rows.size());
    return rows.back().length == 0 ? n - 1 : n;
}

QString TMemo::RowLines::Get(int index) const {
    const auto& rows = memo_.Rows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return {};
    const Row& row = rows[index];
    return row.block.text().mid(row.start, std::min(row.length, kMaxLineRead));
}

void TMemo::RowLines::Put(int index, const QString& text) {
    const auto& rows = memo_.Rows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    const Row& row = rows[index];
    QTextCursor cursor(memo_.document());
    cursor.setPosition(row.block.position() + row.start);
    cursor.setPosition(row.block.position() + row.start + row.length, QTextCursor::KeepAnchor);
    cursor.insertText(ToDocumentText(text));
    memo_.setTextCursor(cursor);
}

bool TMemo::Accepts(const QString& typed) const {
    QString characters = typed;
    characters.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (!IsWindows1252(characters)) return false;
    const int selected = static_cast<int>(textCursor().selectedText().size());
    return TextLength() - selected + typed.size() <= kCapacity;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter would make a soft break inside the line; the editor knows hard breaks only.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&enter);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !Accepts(typed)) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (Accepts(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&withoutCommit);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source->hasText() && !Accepts(source->text())) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace platform
