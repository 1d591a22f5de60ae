#pragma once
// TStrings: a list of text lines as the label text is read and written, with the rules the
// print command relies on:
//  - Count() leaves out one empty last line (a text ending with a line break); 0 for no text;
//  - Get(i) at or past Count() is "" and never fails;
//  - Put(i, s) replaces the characters of line i, not its break; past the lines it does nothing;
//  - Text() is the lines joined by CR LF, with nothing added at the end.

#include <QString>
#include <QStringList>

namespace platform {

class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Put(int index, const QString& text) = 0;
    virtual QString Text() const = 0;
};

// A line is read as at most this many characters.
constexpr int kMaxLineRead = 4096;

// The plain in-memory list: one line per hard line of the text, no wrapping.
class TStringList : public TStrings {
public:
    explicit TStringList(const QString& text = {});
    // A list of the lines another list reads now.
    static TStringList CopyOf(const TStrings& lines);
    int Count() const override;
    QString Get(int index) const override;
    void Put(int index, const QString& text) override;
    QString Text() const override;
    void SetText(const QString& text);

private:
    QStringList lines_; // never empty: an empty text is one empty line
};

} // namespace platform
