#include "Font.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace platform {

int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long magnitude = (std::llabs(product) * 2 + std::llabs(c)) / (2 * std::llabs(c));
    return static_cast<int>(((product < 0) != (c < 0)) ? -magnitude : magnitude);
}

TFont::TFont(int pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {
    InstallFaceSubstitutions();
}

void TFont::SetName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == height_) return;
    height_ = height;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

int TFont::Size() const {
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int points) {
    SetHeight(-MulDiv(points, pixelsPerInch_, 72));
}

void TFont::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch == pixelsPerInch_) return;
    const int points = Size();
    pixelsPerInch_ = pixelsPerInch;
    height_ = -MulDiv(points, pixelsPerInch_, 72);
    Changed();
}

void TFont::Assign(const TFont& source) {
    const int height =
        source.pixelsPerInch_ == pixelsPerInch_ ? source.height_ : -MulDiv(source.Size(), pixelsPerInch_, 72);
    if (name_ == source.name_ && height_ == height && style_ == source.style_ && color_ == source.color_)
        return;
    name_ = source.name_;
    height_ = height;
    style_ = source.style_;
    color_ = source.color_;
    Changed();
}

void TFont::Changed() {
    if (OnChange) OnChange();
}

void InstallFaceSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Left alone, fontconfig would draw "Times Roman" with a sans face.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Times"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    });
}

namespace {
QFont FaceOf(const TFont& font) {
    QFont qfont(font.Name());
    qfont.setBold(font.Style() & fsBold);
    qfont.setItalic(font.Style() & fsItalic);
    qfont.setKerning(false);
    qfont.setStyleStrategy(QFont::PreferNoShaping); // plain advances: Latin text needs no shaper
    return qfont;
}
} // namespace

QFont MakeEmFont(const TFont& font) {
    if (font.Height() >= 0) return MakeCellFont(font).font;
    QFont qfont = FaceOf(font);
    qfont.setPixelSize(-font.Height());
    return qfont;
}

CellFont MakeCellFont(const TFont& font) {
    QFont qfont = FaceOf(font);

    // The face's design ascent and descent, read at a size where pixel rounding does not matter.
    constexpr int kDesignPixels = 2048;
    qfont.setPixelSize(kDesignPixels);
    const QFontMetricsF design(qfont);
    const double ascentPerEm = design.ascent() / kDesignPixels;
    const double cellPerEm = (design.ascent() + design.descent()) / kDesignPixels;

    CellFont cell;
    const int height = font.Height() == 0 ? 12 : font.Height();
    const double em = height > 0 ? height / cellPerEm : -height;
    cell.cellHeight = height > 0 ? height : static_cast<int>(std::lround(em * cellPerEm));
    cell.ascent = static_cast<int>(std::lround(em * ascentPerEm));
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    cell.font = qfont;
    return cell;
}

} // namespace platform
