// Where each copy lands, and how many copies lie wholly on the page.
#include "print/SheetFit.h"
#include "print/LabelSheetLayout.h"
#include "support/RecordingCanvas.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using platform::TStringList;

namespace {

constexpr int kCharWidth = 10;

std::vector<QRect> Copies(const QString& text, int lineHeight, int emptyHeight, int copies, bool frames,
                          int margin) {
    TStringList lines(text);
    RecordingCanvas canvas(kCharWidth, lineHeight, emptyHeight);
    return print::DrawLabelSheet({canvas, lines, [=] { return copies; }, [=] { return frames; }, margin});
}

// A framed copy is its frame, an unframed one its text block: "aa", "bbbb", "c" in 20-pixel
// lines below an empty height of 5 make a block 40 wide and 60 tall at (100, 105).
TEST(CopyExtent, IsTheFrameOrElseTheTextBlock) {
    const QString text = QStringLiteral("aa\r\nbbbb\r\nc");
    EXPECT_EQ(Copies(text, 20, 5, 1, true, 4), (std::vector{QRect(QPoint(96, 96), QPoint(144, 167))}));
    EXPECT_EQ(Copies(text, 20, 5, 1, false, 4), (std::vector{QRect(100, 105, 40, 60)}));
    EXPECT_EQ(Copies(QString(), 20, 5, 1, false, 4), (std::vector{QRect()})); // nothing drawn
}

// A copy split by "leg." is both of its parts: the frame, drawn whole in the first column, and
// the lines carried over into the next column (x = 100 + 80 + 100).
TEST(CopyExtent, SplitCopyCoversBothColumns) {
    const QString text = QStringLiteral("x\r\na leg. b\r\nz");
    EXPECT_EQ(Copies(text, 3000, 0, 1, true, 4),
              (std::vector{QRect(QPoint(96, 96), QPoint(280 + 79, 100 + 9000 + 2))}));
    EXPECT_EQ(Copies(text, 3000, 0, 1, false, 4), (std::vector{QRect(QPoint(100, 100), QPoint(359, 6099))}));

    // Its second part off a page 300 pixels wide puts the copy off the page, frame or not.
    for (bool frames : {true, false})
        EXPECT_EQ(print::FitOnPage(Copies(text, 3000, 0, 1, frames, 4), {300, 10000}),
                  (print::SheetFit{1, 0}));
    EXPECT_EQ(print::FitOnPage(Copies(text, 3000, 0, 1, false, 4), {360, 10000}), (print::SheetFit{1, 1}));
}

// A label of three 10-character lines (100 pixels wide) in lines of height h, the empty height
// also h: a copy starts every 5h pixels, a column holds the copies starting at y <= 6000, and
// columns stand 200 pixels apart. A framed copy reaches from (x - m, y - m) to
// (x + 100 + m, y + 4h + 2); an unframed one from (x, y + h) to (x + 99, y + 4h - 1).
struct FitCase {
    const char* paper;
    QSize printable; // pixels
    int lineHeight, margin, copies;
    bool frames;
    int onPage;
};

class SheetFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(SheetFitTable, CountsTheCopiesWhollyInsideThePrintableArea) {
    const FitCase& c = GetParam();
    const QString text = QStringLiteral("1234567890\r\n1234567890\r\n1234567890");
    const auto copies = Copies(text, c.lineHeight, c.lineHeight, c.copies, c.frames, c.margin);
    EXPECT_EQ(print::FitOnPage(copies, c.printable), (print::SheetFit{c.copies, c.onPage})) << c.paper;
}

INSTANTIATE_TEST_SUITE_P(
    PapersAndSizes, SheetFitTable,
    ::testing::Values(
        // h = 33: 36 copies a column, 250 copies in 7 columns (the 7th holds 34); all on A4.
        FitCase{"A4", {4961, 7016}, 33, 4, 250, true, 250},
        // A5 is 4961 tall: a framed copy ends at y + 134 <= 4960 for y <= 4826, the first 29 of
        // each column.
        FitCase{"A5", {3496, 4961}, 33, 4, 250, true, 7 * 29},
        FitCase{"A5", {3496, 4961}, 33, 4, 250, false, 7 * 29},
        // Letter on its side, 5100 tall: 30 of each column.
        FitCase{"Letter landscape", {6600, 5100}, 33, 4, 250, true, 7 * 30},
        FitCase{"Letter landscape", {6600, 5100}, 33, 4, 5, true, 5},
        // h = 50: 24 copies a column, 11 columns; on a strip 1500 wide the column at
        // x = 100 + 200c fits while 205 + 200c <= 1499, the first 7.
        FitCase{"strip", {1500, 7016}, 50, 5, 250, true, 7 * 24},
        FitCase{"strip", {1500, 7016}, 50, 5, 100, true, 100},
        // 204 wide: the frame's right edge at x = 204 is off, the text (up to 199) on.
        FitCase{"204 wide", {204, 7016}, 33, 4, 1, true, 0},
        FitCase{"204 wide", {204, 7016}, 33, 4, 1, false, 1},
        FitCase{"205 wide", {205, 7016}, 33, 4, 1, true, 1}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        std::string name = std::string(info.param.paper) + "_" + std::to_string(info.param.copies) +
                           (info.param.frames ? "_framed" : "");
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The words of the two sentences are pinned here, and only here: every other test takes them
// from print::FitSentence and print::CapacitySentence.
TEST(CapacitySentence, SaysHowManyCopiesThePageHolds) {
    EXPECT_EQ(print::CapacitySentence(36), QStringLiteral("Siden har plads til 36 vobrinter."));
    EXPECT_EQ(print::CapacitySentence(0), QStringLiteral("Siden har plads til 0 vobrinter."));
}

TEST(FitSentence, SaysHowManyCopiesAreOnThePage) {
    const struct {
        print::SheetFit fit;
        const char* sentence;
    } cases[] = {
        {{250, 232}, "232 af 250 vobrinter er helt på siden; 18 falder uden for."},
        {{250, 250}, "Alle 250 vobrinter er på siden."},
        {{5, 0}, "0 af 5 vobrinter er helt på siden; 5 falder uden for."},
        {{2, 1}, "1 af 2 vobrinter er helt på siden; 1 falder uden for."},
        {{1, 1}, "Vobrinen er på siden."},
        {{1, 0}, "Vobrinen er ikke helt på siden."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::FitSentence(c.fit), QString::fromUtf8(c.sentence));
}

} // namespace
