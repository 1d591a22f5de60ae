#pragma once
// TFont: a logical font as the program's design knows it. A positive height is the character
// cell height (ascent + descent) in device pixels, a negative one the em height; the size in
// points follows from the height at the font's device resolution.

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

class QPaintDevice;

namespace platform {

// The styles a label font takes: bold alone, italic alone or none.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2 };
using TFontStyles = unsigned;

// a * b / c, rounded to the nearest integer with halves away from zero.
int MulDiv(int a, int b, int c);

class TFont {
public:
    explicit TFont(int pixelsPerInch = 96);

    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    QColor Color() const { return color_; }

    int PixelsPerInch() const { return pixelsPerInch_; }
    // Moves the font to another device resolution, keeping its size in points.
    void SetPixelsPerInch(int pixelsPerInch);
    int Size() const;
    void SetSize(int points);

    // Takes face, style and colour; the height as it is when both fonts have the
    // same resolution, otherwise the size in points. Notifies once.
    void Assign(const TFont& source);

    // Called after a field took a new value; setting a field to its current value calls nothing.
    std::function<void()> OnChange;

private:
    void Changed();

    QString name_ = QStringLiteral("Arial");
    int height_ = 12;
    TFontStyles style_ = 0;
    QColor color_ = Qt::black;
    int pixelsPerInch_;
};

// A font's face substitutes: the Liberation faces stand in for the faces the design names.
void InstallFaceSubstitutions();

// The Qt font drawing `font` on a device, with glyphs at the whole pixel size that fits its cell.
struct CellFont {
    QFont font;
    int cellHeight = 0; // ascent + descent in device pixels
    int ascent = 0;     // baseline below the cell's top
};
CellFont MakeCellFont(const TFont& font);
// MakeCellFont(font).font. A font of an em height (negative) is made without reading the face's
// design metrics, which only its cell needs: no font is loaded (a window's fonts are loaded
// when it is first painted).
QFont MakeEmFont(const TFont& font);

} // namespace platform
