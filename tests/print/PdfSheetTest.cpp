// A real page through Qt's PDF printer at 600 dpi, read back with poppler.
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPageLayout>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class PdfSheetTest : public TempDirTest {
protected:
    void PrintSheet(const QString& text, int copies) {
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(pdf);
        platform::TStringList lines(text);
        ScriptedPrintDialog confirm(true);
        print::PrintLabels({confirm, printer, lines, labelFont, [=] { return copies; }, [] { return true; }});
        // Page coordinates of the printable area's origin, in 600 dpi pixels.
        origin = printer.Device().pageLayout().paintRectPixels(600).topLeft();
    }

    QString pdf = PathOf("sheet.pdf");
    platform::QtPrinter printer;
    platform::TFont labelFont;
    QPoint origin;
};

TEST_F(PdfSheetTest, LinesAppearInOrderWherePlaced) {
    PrintSheet(QStringLiteral("Alpha one\r\nBravo two\r\nCharlie three"), 2);
    ASSERT_EQ(PdfPageCount(pdf), 1);

    const QString text = PdfText(pdf);
    const qsizetype a = text.indexOf("Alpha"), b = text.indexOf("Bravo"), c = text.indexOf("Charlie");
    ASSERT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
    EXPECT_EQ(text.count("Alpha"), 2);

    // 4 pkt at 600 dpi: 33-pixel lines, E = 33. Line i of copy 0 has its cell top at 100 + 33 + 33i;
    // copy 1 starts 33 + 3*33 + 33 = 165 pixels further down.
    const auto words = PdfWords(pdf);
    std::vector<double> alphaTops;
    for (const PdfWord& w : words) {
        if (w.text == "Alpha") {
            EXPECT_NEAR(w.xMin, (origin.x() + 100) * 72.0 / 600, 0.5);
            alphaTops.push_back(w.yMin);
        }
    }
    ASSERT_EQ(alphaTops.size(), 2u);
    EXPECT_NEAR(alphaTops[0], (origin.y() + 133) * 72.0 / 600, 1.0);
    EXPECT_NEAR(alphaTops[1] - alphaTops[0], 165 * 72.0 / 600, 0.2);
}

// The frame's left edge lies m = 4 pixels left of the text, its top 4 above the copy's start.
TEST_F(PdfSheetTest, FrameIsDrawnWhereTheLayoutPutsIt) {
    PrintSheet(QStringLiteral("Framed"), 1);
    const QImage page(PdfToPng(pdf, 150)); // 4 printer pixels to an image pixel
    ASSERT_FALSE(page.isNull());
    const int left = (origin.x() + 96) / 4, top = (origin.y() + 96) / 4;
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    bool leftEdge = false, topEdge = false;
    for (int dx = -1; dx <= 1; ++dx)
        leftEdge |= dark(left + dx, top + 10);
    for (int dy = -1; dy <= 1; ++dy)
        topEdge |= dark(left + 20, top + dy);
    EXPECT_TRUE(leftEdge);
    EXPECT_TRUE(topEdge);
    EXPECT_FALSE(dark(left - 4, top + 10));
    EXPECT_FALSE(dark(left + 20, top - 4));
}

// The frame is one pixel of the sheet, 1/600 in, on every printer: a 600-dpi rendering shows it
// one pixel wide where the layout puts it (as the thinnest line of that device, the sheet's
// pixels are the device's), a 1200-dpi one two pixels and a 2400-dpi one four, where the
// thinnest line of the device would stay one.
TEST_F(PdfSheetTest, FrameIsOnePixelOfTheSheetAtAnyResolution) {
    PrintSheet(QStringLiteral("Framed"), 1);
    // The frame's top left corner, 4 pixels above and left of the copy's start at (100, 100).
    const QPoint corner = origin + QPoint(96, 96);
    for (const int dpi : {600, 1200, 2400}) {
        const int scale = dpi / 600;
        // 40 sheet pixels around the corner, rendered at `dpi`.
        const QRect area((corner - QPoint(20, 20)) * scale, QSize(40, 40) * scale);
        const QString png = PathOf(QStringLiteral("corner%1").arg(dpi));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {"-r", QString::number(dpi), "-x", QString::number(area.x()), "-y",
                      QString::number(area.y()), "-W", QString::number(area.width()), "-H",
                      QString::number(area.height()), "-gray", "-png", "-singlefile", pdf, png});
        ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0) << dpi;
        const QImage image(png + QStringLiteral(".png"));
        ASSERT_EQ(image.size(), area.size()) << dpi;
        const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        // The rows the top edge covers, 10 sheet pixels right of the corner, and the columns the
        // left edge covers, 10 below it.
        std::vector<int> rows, columns;
        for (int y = 0; y < image.height(); ++y)
            if (dark(30 * scale, y)) rows.push_back(y);
        for (int x = 0; x < image.width(); ++x)
            if (dark(x, 30 * scale)) columns.push_back(x);
        // `scale` pixels side by side, on the edge's coordinate (at 20 sheet pixels into the
        // area): a line as wide as a pixel there lands on the pixel on either side of it, as the
        // PDF's numbers round.
        const auto onePixelOfTheSheet = [&](const std::vector<int>& covered) {
            return covered.size() == std::size_t(scale) && covered.back() - covered.front() == scale - 1 &&
                   covered.front() >= 20 * scale - scale / 2 - 1 && covered.back() <= 20 * scale + scale / 2;
        };
        EXPECT_TRUE(onePixelOfTheSheet(rows))
            << dpi << " dpi: the top edge covers " << ::testing::PrintToString(rows);
        EXPECT_TRUE(onePixelOfTheSheet(columns))
            << dpi << " dpi: the left edge covers " << ::testing::PrintToString(columns);
    }
}

} // namespace
