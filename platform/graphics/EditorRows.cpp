#include "EditorRows.h"

#include "platform/graphics/Exceptions.h"

#include <QTextLayout>
#include <algorithm>

namespace platform {

namespace {
const QString kBreak = QStringLiteral("\r\n");

[[noreturn]] void ExceedsCapacity() {
    throw EInvalidOperation(kExceedsCapacity);
}
} // namespace

QTextOption EditorTextOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// As Qt's plain text layout lays out a block of the editor's document: each row as wide as the
// area less the margins, leading included; the rows then stand the cell height apart.
void LayOutEditorRows(QTextLayout& layout, int areaWidth, int rowHeight) {
    layout.setTextOption(EditorTextOption());
    const qreal rowWidth = areaWidth - 2 * kEditorTextMargin;
    layout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(rowWidth);
        line.setPosition(QPointF(kEditorTextMargin, qreal(row) * rowHeight));
    }
    layout.endLayout();
}

std::vector<EditorRow> EditorRowsOf(const QString& hardLine, const CellFont& font, int areaWidth) {
    QTextLayout layout(hardLine, font.font);
    LayOutEditorRows(layout, areaWidth, font.cellHeight);
    std::vector<EditorRow> rows;
    rows.reserve(layout.lineCount());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        rows.push_back({line.textStart(), line.textLength()});
    }
    if (rows.empty()) rows.push_back({});
    return rows;
}

int StoredLength(const QString& text) {
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        length +=
            (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator) ? 2 : 1;
    }
    return length;
}

TWrappedLines::TWrappedLines(const TFont& font, int areaWidth)
    : font_(MakeCellFont(font)), areaWidth_(areaWidth) {
    SetText(QString());
}

void TWrappedLines::SetText(const QString& text) {
    const int length = StoredLength(text);
    if (length > kEditorCapacity) ExceedsCapacity();
    QString plain = text;
    hardLines_ = plain.replace(kBreak, QStringLiteral("\n"))
                     .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                     .split(QLatin1Char('\n'));
    length_ = length;
    rows_.clear();
    for (int line = 0; line < hardLines_.size(); ++line) {
        const std::vector<Row> rows = RowsOfLine(line);
        rows_.insert(rows_.end(), rows.begin(), rows.end());
    }
}

std::vector<TWrappedLines::Row> TWrappedLines::RowsOfLine(int line) const {
    std::vector<Row> rows;
    for (const EditorRow& span : EditorRowsOf(hardLines_[line], font_, areaWidth_))
        rows.push_back({line, span});
    return rows;
}

int TWrappedLines::Count() const {
    const int n = static_cast<int>(rows_.size());
    return rows_.back().span.length == 0 ? n - 1 : n;
}

QString TWrappedLines::Get(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
    const Row& row = rows_[index];
    return hardLines_[row.line].mid(row.span.start, std::min(row.span.length, kMaxLineRead));
}

void TWrappedLines::Put(int index, const QString& text) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    const Row row = rows_[index];
    const int length = length_ - row.span.length + StoredLength(text);
    if (length > kEditorCapacity) ExceedsCapacity();
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        // A written line break makes new hard lines: the whole text is laid out anew.
        QString whole = Text();
        int at = 0;
        for (int line = 0; line < row.line; ++line)
            at += static_cast<int>(hardLines_[line].size()) + 2;
        whole.replace(at + row.span.start, row.span.length, text);
        SetText(whole);
        return;
    }
    hardLines_[row.line].replace(row.span.start, row.span.length, text);
    length_ = length;
    // Only the rows of that hard line change; finding every row anew after each write would
    // make the print's write-back quadratic in the number of rows.
    auto first = rows_.begin() + index;
    while (first != rows_.begin() && (first - 1)->line == row.line)
        --first;
    auto last = rows_.begin() + index + 1;
    while (last != rows_.end() && last->line == row.line)
        ++last;
    const std::vector<Row> fresh = RowsOfLine(row.line);
    if (fresh.size() == static_cast<std::size_t>(last - first)) {
        std::copy(fresh.begin(), fresh.end(), first); // the usual case: no row moves
        return;
    }
    const auto at = rows_.erase(first, last);
    rows_.insert(at, fresh.begin(), fresh.end());
}

QString TWrappedLines::Text() const {
    return hardLines_.join(kBreak);
}

} // namespace platform
