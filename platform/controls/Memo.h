#pragma once
// TMemo: the multi-line label editor. It wraps its text at its client width in its own font,
// holds only Windows-1252 characters, and shows its text through Lines(), whose lines are
// the rows the user sees (see Strings.h for the rules). Its rows stand the font's cell height
// apart, as on the printer canvas. It lays its rows out by the editor's row rule (EditorRows.h),
// which vobrin-batch follows without a widget.

#include "platform/graphics/EditorRows.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Strings.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <vector>

namespace platform {

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // The most characters the editor holds, counted as a save stores them. Every road in
    // (typing, Enter, paste, drop, loading, the print's write-back) keeps to it.
    static constexpr int kCapacity = kEditorCapacity;

    explicit TMemo(QWidget* parent = nullptr);

    TStrings& Lines() { return lines_; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    // The editor text: hard lines joined by CR LF, nothing added at the end.
    QString Text() const;
    // Replaces the whole text; a text beyond the capacity fails with "Text exceeds memo
    // capacity" and the editor keeps its text. A character without a Windows-1252 byte is
    // refused with a beep, and the editor keeps its text.
    void SetText(const QString& text);
    // The editor text's length in characters, each line break counting two.
    int TextLength() const;

signals:
    // The label font changed, in any of its fields, by whatever command.
    void LabelFontChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QTextBlock block;
        int start;
        int length;
        QString text; // what Get reads: at most kMaxLineRead characters
    };
    class CellRowLayout;
    class RowLines : public TStrings {
    public:
        explicit RowLines(TMemo& memo) : memo_(memo) {}
        int Count() const override;
        QString Get(int index) const override;
        void Put(int index, const QString& text) override;
        QString Text() const override { return memo_.Text(); }

    private:
        TMemo& memo_;
    };

    const std::vector<Row>& Rows() const;
    void AppendRowsOf(const QTextBlock& block, std::vector<Row>& rows) const;
    void RelayoutRowsOf(int index);
    void FontChanged();
    // Whether an input can replace the selection: every character storable, and the text
    // within the capacity as a save stores it.
    bool Accepts(const QString& input) const;

    CellRowLayout* rowLayout_;
    int layoutWidth_ = -1; // the text area's width when Qt last laid the text out for it
    TFont font_;
    RowLines lines_{*this};
    mutable std::vector<Row> rows_;
    mutable bool rowsValid_ = false;
    bool keepRows_ = false; // a row write updates the rows itself
};

// The editor's rows as they read now, in a list of their own: a write to it is taken as the
// editor would take it (past the capacity it fails with the editor's message), and the editor
// stays as it is. It takes writes into its counted lines only: the sheet writes no others.
class TMemoLinesCopy : public TStrings {
public:
    explicit TMemoLinesCopy(TMemo& memo);
    int Count() const override { return lines_.Count(); }
    QString Get(int index) const override { return lines_.Get(index); }
    void Put(int index, const QString& text) override;
    QString Text() const override { return lines_.Text(); }

private:
    TStringList lines_;
    int length_; // the editor text's length, as a save stores it, with the writes made
};

} // namespace platform
