#pragma once
// The label editor's row rule: how the editor lays a hard line of its text into display rows
// at its width in the label font. The editor on screen lays its text out with these values, and
// vobrin-batch, which has no editor, lays the label file's lines out with the same rule, so both
// print the same rows. TWrappedLines is the label text read through that rule, without a widget.

#include "platform/graphics/Font.h"
#include "platform/graphics/Strings.h"

#include <QTextOption>
#include <vector>

class QTextLayout;

namespace platform {

// The most characters the editor holds, counted as a save stores them (a line break is CR LF,
// two): a text of this size still re-wraps as a whole in well under a tenth of a second.
inline constexpr int kEditorCapacity = 128 * 1024;
// What a text past the capacity fails with, from the editor and from the rows alike.
inline const QString kExceedsCapacity = QStringLiteral("Text exceeds memo capacity");

// The editor in the window: its outer size, the frame drawn inside it, and the blank the text
// keeps from the frame on every side.
inline constexpr int kEditorWidth = 193;
inline constexpr int kEditorHeight = 144;
inline constexpr int kEditorFrameWidth = 1;
inline constexpr int kEditorTextMargin = 2;
// The width of the editor's text area, inside the frame, that its rows are laid out at.
inline constexpr int kEditorAreaWidth = kEditorWidth - 2 * kEditorFrameWidth;

// How the editor breaks its rows: at word boundaries, and inside a word only where it is wider
// than the row.
QTextOption EditorTextOption();

// A row: which characters of its hard line it holds.
struct EditorRow {
    int start = 0;
    int length = 0;
    bool operator==(const EditorRow&) const = default;
};

// Lays a hard line out into rows for a text area `areaWidth` wide, as the editor's layout does:
// the rows are the area less the margins wide, and stand `rowHeight` apart. An empty line is
// one empty row. `layout` holds the line's `text` in `font` (a document block's layout holds
// its block's text without giving it out). The time taken grows with the line's length, also
// for a line without a break point.
void LayOutEditorRows(QTextLayout& layout, const QString& text, const QFont& font, int areaWidth,
                      int rowHeight, const QTextOption& option = EditorTextOption());
// The rows of one hard line in the label font's cell font at the editor's width.
std::vector<EditorRow> EditorRowsOf(const QString& hardLine, const CellFont& font,
                                    int areaWidth = kEditorAreaWidth);

// A text's length as a save stores it: every line break is CR LF, two characters.
int StoredLength(const QString& text);

// The label text of an editor that shows `text` in `font`: its display rows as lines, read and
// written with the rules of TStrings. A write re-wraps the hard line it falls in. The text is
// wrapped once, when it is set; the font is taken when the list is made.
class TWrappedLines : public TStrings {
public:
    explicit TWrappedLines(const TFont& font, int areaWidth = kEditorAreaWidth);
    // Fails as the editor does: "Text exceeds memo capacity" past kEditorCapacity.
    void SetText(const QString& text);
    int Count() const override;
    QString Get(int index) const override;
    // Past the capacity it fails with the editor's message, and the lines stay as they were.
    void Put(int index, const QString& text) override;
    QString Text() const override;

private:
    struct Row {
        int line; // the hard line it lies in
        EditorRow span;
    };
    std::vector<Row> RowsOfLine(int line) const;

    CellFont font_;
    int areaWidth_;
    QStringList hardLines_{QString()};
    std::vector<Row> rows_;
    int length_ = 0; // as a save stores it
};

} // namespace platform
