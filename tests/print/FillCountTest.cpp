// The count that fills the page, against the real layout on the real printer canvas at 600 dpi:
// no other count puts more copies wholly on the page, and fewer copies put fewer on it.
#include "label/CopyCount.h"
#include "label/FormatCommands.h"
#include "platform/graphics/Strings.h"
#include "platform/printing/PdfPrinter.h"
#include "print/PrintCommand.h"
#include "print/SheetFit.h"

#include <gtest/gtest.h>

namespace {

// The jam label of the tests' printers' table, and the sheet's own, with a longer first line.
const char* const kJam = "Solbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit";
const char* const kLongJam = "Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit";

struct FillCase {
    const char* name;
    friend void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }
    QPageSize paper;
    QMarginsF edges; // points
    const char* text;
    int pkt;
    bool frames;
    print::PageFill expected;
};

class FillCountTable : public ::testing::TestWithParam<FillCase> {
protected:
    platform::PdfPrinter Printer() const {
        const FillCase& c = GetParam();
        return platform::PdfPrinter(QPageLayout(c.paper, QPageLayout::Portrait, c.edges, QPageLayout::Point),
                                    600, [](platform::PageDrawing) {});
    }
    platform::TFont Font() const {
        platform::TFont font;
        label::SetSizePkt(font, GetParam().pkt);
        return font;
    }
    // How the copies of a sheet of `copies` lie on the page, printed as the print command prints.
    print::SheetFit Fit(int copies) const {
        platform::PdfPrinter printer = Printer();
        const platform::TFont font = Font();
        platform::TStringList lines(QString::fromUtf8(GetParam().text));
        const bool frames = GetParam().frames;
        return print::PrintSheet(printer, {lines, font, [=] { return copies; }, [=] { return frames; }});
    }
};

TEST_P(FillCountTable, PutsTheMostCopiesWhollyOnThePage) {
    const FillCase& c = GetParam();
    platform::PdfPrinter measuring = Printer();
    const platform::TFont font = Font();
    platform::TStringList measured(QString::fromUtf8(c.text));
    const print::PageFill fill =
        print::PageCapacity(measuring, {measured, font, {}, [&] { return c.frames; }});
    EXPECT_EQ(fill, c.expected) << "copies " << fill.copies << ", cut " << fill.cut << ", off " << fill.off;

    // The fill count's sheet: its copies wholly on the page are the ones the edge leaves whole.
    const int whole = fill.copies - fill.cut - fill.off;
    EXPECT_EQ(Fit(fill.copies), (print::SheetFit{fill.copies, whole}));
    // One copy fewer loses one whole copy; more copies, up to the most a sheet has, add none.
    if (fill.copies > 0) {
        EXPECT_EQ(Fit(fill.copies - 1).onPage, whole - 1);
    }
    for (int more : {fill.copies + 1, label::kMaxCopies}) {
        if (more <= label::kMaxCopies) {
            EXPECT_LE(Fit(more).onPage, whole) << more;
        }
    }
    std::cout << c.name << ": " << print::CapacityText(fill).toStdString() << "\n";
}

// The jam label at 6 pkt is a 50-pixel cell: a copy starts every 250 pixels, 24 to a column
// (the 24th at y = 5850), and its frame reaches 202 pixels below its start, its text 199.
INSTANTIATE_TEST_SUITE_P(
    Papers, FillCountTable,
    ::testing::Values(
        // A PDF file's A4 with 10-point edges (6850 pixels tall): no copy reaches the bottom, and the
        // count is the copies before the first column off the right edge, as it always was.
        FillCase{"A4, jam label, 6 pkt, frames",
                 QPageSize(QPageSize::A4),
                 {10, 10, 10, 10},
                 kJam,
                 6,
                 true,
                 {250, 0, 0}},
        FillCase{"A4, long jam label, 5 pkt, frames",
                 QPageSize(QPageSize::A4),
                 {10, 10, 10, 10},
                 kLongJam,
                 5,
                 true,
                 {232, 0, 0}},
        // A laser's US Letter, printable 8 x 10.0 in (6000 pixels, the column limit): the 24th
        // copy of every column crosses the bottom, and the next column goes on at the top. 250
        // copies make 10 full columns and 10 copies in an 11th: 240 whole copies, where the
        // copies before the first cut one were 23. The long label's 7th column is off the edge.
        FillCase{"Letter 10.0 in, jam label, 6 pkt, frames",
                 QPageSize(QPageSize::Letter),
                 {18, 36, 18, 36},
                 kJam,
                 6,
                 true,
                 {250, 10, 0}},
        FillCase{"Letter 10.0 in, jam label, 6 pkt",
                 QPageSize(QPageSize::Letter),
                 {18, 36, 18, 36},
                 kJam,
                 6,
                 false,
                 {250, 10, 0}},
        FillCase{"Letter 10.0 in, long jam label, 6 pkt, frames",
                 QPageSize(QPageSize::Letter),
                 {18, 36, 18, 36},
                 kLongJam,
                 6,
                 true,
                 {167, 6, 0}},
        FillCase{"Address label, jam label, 6 pkt, frames",
                 QPageSize(QSizeF(81, 252), QPageSize::Point),
                 {2, 14.9, 2, 14.9},
                 kJam,
                 6,
                 true,
                 {7, 0, 0}},
        // The "Address" label, 81 x 252 points with edges of 2 and 14.9 points (641 x 1851
        // pixels): the jam label fits one column of 7. A one-line label, a copy every 99
        // pixels, 60 to a column, fits three columns of 18 whole copies each, the 42 below the
        // label's end lost in the first two.
        FillCase{"Address label, one line, 4 pkt",
                 QPageSize(QSizeF(81, 252), QPageSize::Point),
                 {2, 14.9, 2, 14.9},
                 "Alpha",
                 4,
                 false,
                 {138, 0, 84}}),
    [](const ::testing::TestParamInfo<FillCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The words of what filling the page costs are pinned here; the capacity sentence before them is
// print::CapacitySentence's.
TEST(CapacityText, SaysWhatFillingThePageCuts) {
    const struct {
        print::PageFill fill;
        const char* after; // the capacity sentence
    } cases[] = {
        {{232, 0, 0}, ""},
        {{0, 0, 0}, ""},
        {{240, 10, 0}, " 10 af dem skæres over af sidens kant."},
        {{90, 0, 8}, " 8 af dem falder helt uden for."},
        {{90, 3, 8}, " 3 af dem skæres over af sidens kant, 8 falder helt uden for."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::CapacityText(c.fill),
                  print::CapacitySentence(c.fill.copies) + QString::fromUtf8(c.after));
}

} // namespace
