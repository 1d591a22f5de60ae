#include "platform/graphics/Font.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace platform;

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(MulDiv(-4, 600, 72), -33);
    EXPECT_EQ(MulDiv(33, 72, 600), 4);
    EXPECT_EQ(MulDiv(12, 72, 96), 9);
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    EXPECT_EQ(MulDiv(-1, 1, 2), -1);
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(5, 1, -2), -3);
}

TEST(TFont, SizeAndHeightConvertAtTheDeviceResolution) {
    TFont printerFont(600);
    printerFont.SetSize(-4);
    EXPECT_EQ(printerFont.Height(), 33);
    EXPECT_EQ(printerFont.Size(), -4);

    TFont screen; // 96 dpi, height 12
    EXPECT_EQ(screen.Size(), -9);
    screen.SetPixelsPerInch(600);
    EXPECT_EQ(screen.Height(), 75);
}

TEST(TFont, NotifiesOnlyRealChanges) {
    TFont font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(12);
    font.SetStyle(0);
    EXPECT_EQ(changes, 0);
    font.SetHeight(15);
    font.SetStyle(fsBold);
    font.SetName(QStringLiteral("Times Roman"));
    EXPECT_EQ(changes, 3);
    TFont copy;
    copy.OnChange = [&] { ++changes; };
    copy.Assign(font);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(copy.Name(), QStringLiteral("Times Roman"));
    EXPECT_EQ(copy.Style(), TFontStyles(fsBold));
}

// The design's faces come out as the metric-compatible Liberation faces.
TEST(CellFont, PinsFacesToLiberation) {
    const std::pair<const char*, const char*> faces[] = {
        {"Arial", "Liberation Sans"},
        {"Times Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"MS Sans Serif", "Liberation Sans"},
    };
    for (const auto& [asked, drawn] : faces) {
        TFont font;
        font.SetName(QString::fromLatin1(asked));
        EXPECT_EQ(QFontInfo(MakeCellFont(font).font).family(), QString::fromLatin1(drawn)) << asked;
    }
}

// The glyphs fit the requested cell: ascent within it, and the pixel size close to cell / 1.15.
TEST(CellFont, GlyphsFitTheCell) {
    for (int cell : {9, 12, 25, 33, 42, 50}) {
        TFont font(600);
        font.SetHeight(cell);
        const CellFont made = MakeCellFont(font);
        EXPECT_EQ(made.cellHeight, cell);
        EXPECT_GT(made.ascent, 0);
        EXPECT_LT(made.ascent, cell);
        EXPECT_NEAR(made.font.pixelSize(), cell / 1.117, 1.0) << cell;
    }
}

// A font made without the face's metrics is the cell font, whatever the face, style and height.
TEST(CellFont, AnEmFontIsTheCellFont) {
    for (const char* face : {"MS Sans Serif", "Arial", "Times Roman"})
        for (TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold}, TFontStyles{fsItalic}})
            for (int height : {-11, -15, -1, 0, 12, 18}) {
                TFont font;
                font.SetName(QString::fromLatin1(face));
                font.SetStyle(style);
                font.SetHeight(height);
                const QFont em = MakeEmFont(font), cell = MakeCellFont(font).font;
                EXPECT_EQ(em, cell) << face << " " << style << " " << height;
                EXPECT_EQ(em.pixelSize(), cell.pixelSize()) << face << " " << style << " " << height;
            }
}
