#include "print/LabelSheetLayout.h"
#include "support/RecordingCanvas.h"

#include <cstring>
#include <gtest/gtest.h>

using platform::TStringList;
using Frames = std::vector<std::vector<QPoint>>;

namespace {

constexpr int kCharWidth = 10;
constexpr int kLineHeight = 20;

struct Run {
    int copies = 1;
    bool frames = true;
    int margin = 4;
};

RecordingCanvas Draw(TStringList& lines, int emptyHeight, Run run = {}, int lineHeight = kLineHeight) {
    RecordingCanvas canvas(kCharWidth, lineHeight, emptyHeight);
    print::DrawLabelSheet(
        {canvas, lines, [&] { return run.copies; }, [&] { return run.frames; }, run.margin});
    return canvas;
}

class LayoutByEmptyHeight : public ::testing::TestWithParam<int> {};

// Three lines of height h, widest w = 40, two framed copies: the frames, line positions and
// the second copy's start follow from W = w and H = 3h + E.
TEST_P(LayoutByEmptyHeight, WorkedExample) {
    const int E = GetParam(), h = kLineHeight, m = 4;
    TStringList lines(QStringLiteral("aa\r\nbbbb\r\nc"));
    const auto canvas = Draw(lines, E, {.copies = 2, .frames = true, .margin = m});

    const int H = 3 * h + E;
    const int second = 100 + E + 4 * h;
    EXPECT_EQ(canvas.frames, (Frames{FrameAt(100, 100, 40, H, m), FrameAt(100, second, 40, H, m)}));
    EXPECT_EQ(canvas.texts, (std::vector<RecordedText>{{100, 100 + E, "aa"},
                                                       {100, 100 + E + h, "bbbb"},
                                                       {100, 100 + E + 2 * h, "c"},
                                                       {100, second + E, "aa"},
                                                       {100, second + E + h, "bbbb"},
                                                       {100, second + E + 2 * h, "c"}}));
    EXPECT_EQ(canvas.order, "FTTTFTTT");
}

// No lines: W = 0, H = E; each copy is a bare frame and moves y by 2E.
TEST_P(LayoutByEmptyHeight, EmptyText) {
    const int E = GetParam(), m = 3;
    TStringList lines;
    const auto framed = Draw(lines, E, {.copies = 2, .frames = true, .margin = m});
    EXPECT_TRUE(framed.texts.empty());
    EXPECT_EQ(framed.frames, (Frames{FrameAt(100, 100, 0, E, m), FrameAt(100, 100 + 2 * E, 0, E, m)}));

    const auto bare = Draw(lines, E, {.copies = 2, .frames = false});
    EXPECT_TRUE(bare.texts.empty());
    EXPECT_TRUE(bare.frames.empty());
}

// One line: a copy moves y by its height plus E (the gap is E, not a line height) plus E.
TEST_P(LayoutByEmptyHeight, OneLineAdvancesByEmptyHeight) {
    const int E = GetParam(), h = kLineHeight;
    TStringList lines(QStringLiteral("abc"));
    const auto canvas = Draw(lines, E, {.copies = 3, .frames = false});
    EXPECT_EQ(canvas.texts, (std::vector<RecordedText>{{100, 100 + E, "abc"},
                                                       {100, 100 + E + (h + 2 * E), "abc"},
                                                       {100, 100 + E + 2 * (h + 2 * E), "abc"}}));
}

INSTANTIATE_TEST_SUITE_P(EmptyHeights, LayoutByEmptyHeight, ::testing::Values(0, 7, kLineHeight));

// Two or more lines: a copy moves y by S + E + the second line's height.
TEST(Layout, TwoLinesAdvanceBySecondLine) {
    const int E = 5, h = kLineHeight;
    TStringList lines(QStringLiteral("a\r\nb"));
    const auto canvas = Draw(lines, E, {.copies = 2, .frames = false});
    ASSERT_EQ(canvas.texts.size(), 4u);
    EXPECT_EQ(canvas.texts[2], (RecordedText{100, 100 + E + (2 * h + E + h), "a"}));
}

// An empty inner line is measured with the empty width, written back as " " and drawn full height.
TEST(Layout, EmptyLineIsWrittenBackAsBlank) {
    const int E = 5, h = kLineHeight;
    TStringList lines(QStringLiteral("\r\n\r\nx"));
    const auto canvas = Draw(lines, E, {.copies = 1, .frames = true, .margin = 4});
    EXPECT_EQ(lines.Text(), QStringLiteral(" \r\n \r\nx"));
    // W is the width of "x" (10); a blank line would have counted 10 as well, so check H and
    // the drawn texts: both empty lines take a full line height.
    EXPECT_EQ(canvas.frames, (Frames{FrameAt(100, 100, 10, 3 * h + E, 4)}));
    EXPECT_EQ(canvas.texts, (std::vector<RecordedText>{{100, 105, " "}, {100, 125, " "}, {100, 145, "x"}}));
}

TEST(Layout, EmptyLineWidthIsTheEmptyStringsWidth) {
    TStringList lines(QStringLiteral("\r\n")); // one empty line, then the uncounted last line
    const auto canvas = Draw(lines, 5, {.copies = 1, .frames = true, .margin = 4});
    EXPECT_EQ(canvas.frames, (Frames{FrameAt(100, 100, 0, kLineHeight + 5, 4)})); // W = 0, not 10
    EXPECT_EQ(lines.Text(), QStringLiteral(" \r\n"));
}

TEST(Layout, FinalEmptyLineIsNeitherDrawnNorWritten) {
    TStringList lines(QStringLiteral("ab\r\n"));
    const auto canvas = Draw(lines, 5, {.copies = 1, .frames = false});
    EXPECT_EQ(canvas.texts, (std::vector<RecordedText>{{100, 105, "ab"}}));
    EXPECT_EQ(lines.Text(), QStringLiteral("ab\r\n"));
}

// A copy that starts at y = 6000 stays in the column; at 6001 the column breaks, x moving by W + 100.
TEST(Layout, ColumnBreaksOnlyPast6000) {
    for (const auto& [start, broken] : {std::pair{6000, false}, std::pair{6001, true}}) {
        TStringList lines(QStringLiteral("ab"));
        const auto canvas = Draw(lines, 0, {.copies = 2, .frames = true, .margin = 4}, start - 100);
        ASSERT_EQ(canvas.frames.size(), 2u);
        const std::vector<QPoint> expected = broken ? FrameAt(100 + 20 + 100, 100, 20, start - 100, 4)
                                                    : FrameAt(100, start, 20, start - 100, 4);
        EXPECT_EQ(canvas.frames[1], expected) << start;
    }
}

// "leg." ends a column mid-copy once y is past 6000, matched byte for byte in lower case; the
// copy's frame, drawn before its lines, stays where it was.
TEST(Layout, MarkerBreaksColumnMidCopy) {
    struct Case {
        const char* marker;
        int lineHeight;
        QPoint third;
    } cases[] = {
        {"a leg. b", 3000, {100 + 80 + 100, 100}},
        {"a leg. b", 2900, {100, 5900}},
        {"a Leg. b", 3000, {100, 6100}},
        {"a LEG. b", 3000, {100, 6100}},
        {"a leg b", 3000, {100, 6100}},
    };
    for (const Case& c : cases) {
        TStringList lines(QStringLiteral("x\r\n%1\r\nz").arg(QLatin1String(c.marker)));
        const auto canvas = Draw(lines, 0, {.copies = 1, .frames = true, .margin = 4}, c.lineHeight);
        ASSERT_EQ(canvas.texts.size(), 3u);
        EXPECT_EQ(QPoint(canvas.texts[2].x, canvas.texts[2].y), c.third) << c.marker << " " << c.lineHeight;
        const int width = kCharWidth * static_cast<int>(strlen(c.marker));
        EXPECT_EQ(canvas.frames, (Frames{FrameAt(100, 100, width, 3 * c.lineHeight, 4)}));
        EXPECT_EQ(canvas.order, "FTTT");
    }
}

TEST(Layout, NoCopiesDrawNothingButStillFillEmptyLines) {
    for (int copies : {0, -1, -250}) {
        TStringList lines(QStringLiteral("a\r\n\r\nb"));
        const auto canvas = Draw(lines, 5, {.copies = copies, .frames = true});
        EXPECT_TRUE(canvas.texts.empty());
        EXPECT_TRUE(canvas.frames.empty());
        EXPECT_EQ(lines.Get(1), QStringLiteral(" "));
    }
}

TEST(Layout, ReadsCopyCountOnceAfterMeasuringAndFrameSwitchBeforeEachCopy) {
    TStringList lines(QStringLiteral("a\r\n\r\nb"));
    RecordingCanvas canvas(kCharWidth, kLineHeight, 5);
    int countReads = 0, switchReads = 0;
    QString lineWhenCounted;
    print::DrawLabelSheet({canvas, lines,
                           [&] {
                               ++countReads;
                               lineWhenCounted = lines.Get(1);
                               return 4;
                           },
                           [&] { return ++switchReads % 2 == 0; }, 4});
    EXPECT_EQ(countReads, 1);
    EXPECT_EQ(lineWhenCounted, QStringLiteral(" "));
    EXPECT_EQ(switchReads, 4);
    EXPECT_EQ(canvas.order, "TTTFTTTTTTFTTT");
}

// 999 copies run on to the right, column after column, all on one page.
TEST(Layout, ManyCopiesFillColumnsToTheRight) {
    TStringList lines(QStringLiteral("abcd\r\nef"));
    const auto canvas = Draw(lines, kLineHeight, {.copies = 999, .frames = false});
    ASSERT_EQ(canvas.texts.size(), 1998u);
    // A copy takes E + 2h + h = 80 pixels: a column holds the copies starting at 100 ... 5940 (74).
    EXPECT_EQ(canvas.texts[2 * 74], (RecordedText{100 + 140, 100 + kLineHeight, "abcd"}));
    EXPECT_EQ(canvas.texts.back().x, 100 + 140 * (998 / 74));
}

// A canvas whose paper ends at x = `right`: what starts past it is lost.
class PaperCanvas : public RecordingCanvas {
public:
    PaperCanvas(int lineHeight, int right) : RecordingCanvas(kCharWidth, lineHeight, 5), right_(right) {}
    bool LostFrom(int x) const override { return x > right_; }

private:
    int right_;
};

// Copies that start where the canvas loses all are not drawn, yet lie where they would have been
// drawn: columns of copies, split by markers, framed every other copy.
TEST(Layout, CopiesPastThePaperLieWhereTheyWouldBeDrawn) {
    TStringList text(QStringLiteral("Hylde 3\r\n\r\nleg. 4 dage\r\nslut"));
    // Columns start at x = 100, 310, 520, ...: the frames of the third lie 4 to the left of it,
    // on the paper.
    constexpr int kRight = 518;
    for (int lineHeight : {20, 700, 2500}) {
        int frames = 0;
        const auto draw = [&](RecordingCanvas& canvas, TStringList& lines) {
            frames = 0;
            return print::DrawLabelSheet(
                {canvas, lines, [] { return 250; }, [&] { return ++frames % 2 == 0; }, 4});
        };
        RecordingCanvas whole(kCharWidth, lineHeight, 5);
        PaperCanvas paper(lineHeight, kRight);
        TStringList wholeLines = text, paperLines = text;
        const std::vector<QRect> everywhere = draw(whole, wholeLines);
        const std::vector<QRect> onPaper = draw(paper, paperLines);
        EXPECT_EQ(onPaper, everywhere) << lineHeight;
        EXPECT_EQ(paperLines.Text(), wholeLines.Text());
        // Drawn: the copies whose frames start on the paper, all of each (four lines), and
        // nothing after them.
        std::size_t drawn = 0;
        while (drawn < whole.texts.size() && whole.texts[drawn].x - 4 <= kRight)
            drawn += 4;
        ASSERT_LT(drawn, whole.texts.size()) << lineHeight;
        EXPECT_EQ(paper.texts, std::vector<RecordedText>(whole.texts.begin(), whole.texts.begin() + drawn))
            << lineHeight;
    }
}

} // namespace
