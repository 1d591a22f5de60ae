#include "EditorRows.h"

#include "platform/graphics/Exceptions.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <optional>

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

namespace {
// Where the line breaker cannot break a row: a run of characters without a break point between
// them (as Unicode's line breaking rules place them), blanks and control characters not in it.
class UnbrokenRuns {
public:
    UnbrokenRuns(const QString& text, const QFont& font) : text_(text), font_(font) {}

    // Whether the run that starts at `start` is certainly wider than `width`: its characters'
    // advances add up to half as much again, far beyond what the layout's own measure of the
    // same glyphs could differ by. Only the characters up to that width are looked at.
    bool WiderThan(int start, qreal width) {
        if (start >= text_.size() || !InRun(text_[start])) return false;
        if (!metrics_) {
            metrics_.emplace(font_);
            advances_.fill(-1);
        }
        // Blanks come first: the stretch up to the next blank or control character, as far as
        // it is that wide. Text of words ends here.
        const qreal certainlyWider = 1.5 * width;
        qreal sum = 0;
        int end = start;
        bool lettersAndDigits = true; // between which no line ever breaks
        for (; end < text_.size() && InRun(text_[end]) && sum <= certainlyWider; ++end) {
            lettersAndDigits = lettersAndDigits && text_[end].isLetterOrNumber();
            sum += Advance(text_[end]);
        }
        if (sum <= certainlyWider) return false;
        if (lettersAndDigits) return true;
        // Otherwise the break points in it, found once for the whole line.
        if (!breaks_) breaks_.emplace(QTextBoundaryFinder::Line, text_);
        for (int at = start + 1; at < end; ++at) {
            breaks_->setPosition(at);
            if (breaks_->isAtBoundary()) return false;
        }
        return true;
    }

private:
    static bool InRun(QChar ch) { return !ch.isSpace() && ch.category() != QChar::Other_Control; }

    qreal Advance(QChar ch) {
        // Drawn on or with another character, or (a soft hyphen) only at a row's end: counted as
        // nothing, so that the sum stays below the width the layout finds.
        if (ch.isMark() || ch.isSurrogate() || ch.category() == QChar::Other_Format) return 0;
        if (ch.unicode() >= advances_.size()) return metrics_->horizontalAdvance(ch);
        qreal& advance = advances_[ch.unicode()];
        if (advance < 0) advance = metrics_->horizontalAdvance(ch);
        return advance;
    }

    const QString& text_;
    const QFont& font_;
    std::optional<QFontMetricsF> metrics_;
    std::optional<QTextBoundaryFinder> breaks_; // made for the first stretch that wide
    std::array<qreal, 256> advances_;
};
} // namespace

// As Qt's plain text layout lays out a block of the editor's document: each row as wide as the
// area less the margins, leading included; the rows then stand the cell height apart.
//
// Qt's line breaker lays a row out word by word, and when the row's first word is wider than the
// row it lays the row out again breaking anywhere. It measures that word to its end first, so
// each row of a run without a break point measures the rest of the run, and a long run costs
// the square of its length. A row that begins a run certainly wider than the row is laid out
// breaking anywhere at once: the row Qt makes in the end, for a row's worth of measuring.
void LayOutEditorRows(QTextLayout& layout, const QString& text, const QFont& font, int areaWidth,
                      int rowHeight, const QTextOption& option) {
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const bool wordsFirst = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    UnbrokenRuns runs(text, font);
    const qreal rowWidth = areaWidth - 2 * kEditorTextMargin;
    layout.setTextOption(option);
    layout.beginLayout();
    for (int row = 0, start = 0;; ++row) {
        layout.setTextOption(wordsFirst && runs.WiderThan(start, rowWidth) ? anywhere : option);
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(rowWidth);
        line.setPosition(QPointF(kEditorTextMargin, qreal(row) * rowHeight));
        start = line.textStart() + line.textLength();
    }
    layout.setTextOption(option);
    layout.endLayout();
}

std::vector<EditorRow> EditorRowsOf(const QString& hardLine, const CellFont& font, int areaWidth) {
    QTextLayout layout(hardLine, font.font);
    LayOutEditorRows(layout, hardLine, font.font, areaWidth, font.cellHeight);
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
