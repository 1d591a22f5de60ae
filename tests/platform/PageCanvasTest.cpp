// The printer canvas keeps only what can reach the paper.
#include "platform/graphics/PageCanvas.h"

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
    for (const Case& c : texts) {
        const std::size_t before = canvas.Drawing().ItemCount();
        canvas.TextOut(c.at.x(), c.at.y(), QStringLiteral("vobrin"));
        EXPECT_EQ(canvas.Drawing().ItemCount() - before, c.kept ? 1u : 0u) << c.at.x() << "," << c.at.y();
    }
    const std::size_t before = canvas.Drawing().ItemCount();
    canvas.Polyline({{900, 900}, {2000, 900}, {2000, 2000}}); // partly on: kept whole
    canvas.Polyline({{1000, 0}, {2000, 0}, {2000, 500}});     // wholly right of the paper
    EXPECT_EQ(canvas.Drawing().ItemCount() - before, 1u);

    platform::PageCanvas keepsAll(device, font, QRect()); // no paper given: everything is kept
    keepsAll.TextOut(5000, 5000, QStringLiteral("vobrin"));
    EXPECT_EQ(keepsAll.Drawing().ItemCount(), 1u);
}

} // namespace
