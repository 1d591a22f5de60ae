// The printer canvas keeps only what can reach the paper.
#include "platform/graphics/PageCanvas.h"
#include "support/PaintedPage.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(PageCanvas, DropsWhatLiesWhollyOutsideThePaper) {
    QImage device(100, 100, QImage::Format_RGB32);
    device.setDotsPerMeterX(23622); // 600 dpi
    device.setDotsPerMeterY(23622);
    platform::TFont font(600);
    font.SetHeight(33);
    const QRect paper(-50, -50, 1000, 1000); // the origin lies 50 pixels inside the paper
    platform::PageCanvas canvas(device, font, paper);
    const int width = canvas.TextWidth(QStringLiteral("vobrin"));
    struct Case {
        QPoint at;
        bool kept;
    } texts[] = {
        {{100, 100}, true},          {{100, 949}, true}, // its top on the paper's last row
        {{100, 950}, false},                             // below
        {{950, 100}, false},                             // right of it
        {{-50 - width, 100}, false},                     // ends where the paper begins
        {{-49 - width, 100}, true},                      // its last pixel on the paper
        {{100, -50 - 33}, false},                        // above
        {{100, -50 - 32}, true},
    };
    std::vector<QPoint> kept;
    for (const Case& c : texts) {
        canvas.TextOut(c.at.x(), c.at.y(), QStringLiteral("vobrin"));
        if (c.kept) kept.push_back(c.at);
    }
    canvas.Polyline({{900, 900}, {2000, 900}, {2000, 2000}}); // partly on: kept whole
    canvas.Polyline({{1000, 0}, {2000, 0}, {2000, 500}});     // wholly right of the paper
    // What the page paints when shown: the texts and lines that reach the paper, and only those,
    // each text at its place (its baseline one ascent below its top).
    const PaintedPage painted(canvas.Drawing());
    ASSERT_EQ(painted.Texts().size(), kept.size());
    const int ascent = painted.Texts()[0].baseline.y() - kept[0].y();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(painted.Texts()[i].baseline, kept[i] + QPoint(0, ascent))
            << kept[i].x() << "," << kept[i].y();
        EXPECT_EQ(painted.Texts()[i].text, QStringLiteral("vobrin"));
    }
    EXPECT_EQ(painted.Lines(), 1);

    platform::PageCanvas keepsAll(device, font, QRect()); // no paper given: everything is kept
    keepsAll.TextOut(5000, 5000, QStringLiteral("vobrin"));
    EXPECT_EQ(PaintedPage(keepsAll.Drawing()).Texts().size(), 1u);
}

} // namespace
