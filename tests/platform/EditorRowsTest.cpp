// The editor's row rule without a widget (TWrappedLines, what vobrin-batch prints) against the
// editor itself: the same rows for every text, face, size and style.
#include "platform/graphics/EditorRows.h"
#include "platform/controls/Memo.h"
#include "platform/graphics/Exceptions.h"
#include "support/EditorTexts.h"
#include "support/Failures.h"

#include <QTextLayout>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>

using platform::TMemo;
using platform::TWrappedLines;

namespace {

// Texts whose rows break in every way the editor breaks them.
const struct {
    const char* name;
    QString text;
} kTexts[] = {
    {"nine lines of words", kNineLines},
    {"empty", QString()},
    {"empty lines", QStringLiteral("\r\n\r\nEt\r\n\r\n")},
    {"one unbroken word wider than the editor", QString(300, QLatin1Char('w'))},
    {"words and a long word", QStringLiteral("Kort ") + QString(80, QLatin1Char('m')) +
                                  QStringLiteral(" og ") + QString(40, QLatin1Char('i')) +
                                  QStringLiteral(" slut")},
    {"blanks at the ends of rows",
     QStringLiteral(
         "ord   med    mange     blanke      imellem       dem        og         flere          ")},
    {"no-break spaces and soft hyphens",
     QString::fromUtf8("Hjemmelavet\u00A0jordbærsyltetøj\u00A0med\u00A0vanilje "
                       "rabarber\u00ADmarmelade\u00ADkogt\u00ADi\u00ADjuni\u00AD2026 og mere")},
    {"tabs and punctuation",
     QString::fromUtf8("Pris:\t25,00 €\tStk.\t(leg. 4 dage) — «bedst før» 01/07-2026; "
                       "spørg://hylde/3?x=1&y=2")},
    {"an unbroken run many rows long", QString(1500, QLatin1Char('W'))},
    {"words, an unbroken run of mixed letters and digits, words",
     QStringLiteral("Til salg: ") + QStringLiteral("jordbær2026Æøå").repeated(60) +
         QStringLiteral(" og mere")},
    {"an unbroken run of punctuation", QString(400, QLatin1Char('.')) + QStringLiteral("!)")},
    {"an unbroken run held together by no-break spaces", QString::fromUtf8("kr. ").repeated(120)},
    {"the window's start text",
     QString::fromUtf8("Skriv teksten til din vobrin her. \r\nVælg skrift, størrelse og antal, \r\n"
                       "og tryk på Udskriv vobrin. \r\nTekster kan gemmes og hentes. \r\n")},
};

const char* const kFaces[] = {"Arial", "Times Roman"};
const int kHeights[] = {18, 15, 12, 9};
const platform::TFontStyles kStyles[] = {0, platform::fsBold, platform::fsItalic};

QStringList Rows(const platform::TStrings& lines) {
    QStringList rows;
    for (int i = 0; i <= lines.Count(); ++i) // the line at Count is read too: always empty
        rows << lines.Get(i);
    return rows;
}

class EditorRowsTest : public ::testing::Test {
protected:
    EditorRowsTest() { memo.show(); }
    TMemo memo;
};

// The editor shown lays its rows out in the width the rule names.
TEST_F(EditorRowsTest, TheEditorsAreaIsTheRulesWidth) {
    EXPECT_EQ(memo.viewport()->width(), platform::kEditorAreaWidth);
    EXPECT_EQ(memo.size(), QSize(platform::kEditorWidth, platform::kEditorHeight));
}

TEST_F(EditorRowsTest, SameRowsAsTheEditorForEveryFont) {
    for (const auto& c : kTexts) {
        for (const char* face : kFaces) {
            for (int height : kHeights) {
                for (platform::TFontStyles style : kStyles) {
                    memo.Font().SetName(QString::fromLatin1(face));
                    memo.Font().SetHeight(height);
                    memo.Font().SetStyle(style);
                    memo.SetText(c.text);
                    TWrappedLines lines(memo.Font());
                    lines.SetText(c.text);
                    const std::string where = std::string(c.name) + ", " + face + " " +
                                              std::to_string(height) + " style " + std::to_string(style);
                    ASSERT_EQ(lines.Count(), memo.Lines().Count()) << where;
                    EXPECT_EQ(Rows(lines), Rows(memo.Lines())) << where;
                    EXPECT_EQ(lines.Text(), memo.Text()) << where;
                }
            }
        }
    }
    // The table does wrap: a font change moves the rows.
    memo.Font().SetName(QStringLiteral("Arial"));
    memo.Font().SetStyle(0);
    memo.Font().SetHeight(18);
    TWrappedLines large(memo.Font());
    large.SetText(kTexts[0].text);
    memo.Font().SetHeight(9);
    TWrappedLines small(memo.Font());
    small.SetText(kTexts[0].text);
    EXPECT_GT(large.Count(), small.Count());
    EXPECT_GT(large.Count(), 9);
}

// The rows Qt's own line breaker makes of a hard line, row by row at the editor's width: what
// the row rule must give, in a time that grows with the line's length alone.
std::vector<platform::EditorRow> QtRows(const QString& line, const platform::CellFont& font, int areaWidth) {
    QTextLayout layout(line, font.font);
    layout.setTextOption(platform::EditorTextOption());
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
        row.setLineWidth(areaWidth - 2 * platform::kEditorTextMargin);
    layout.endLayout();
    std::vector<platform::EditorRow> rows;
    for (int i = 0; i < layout.lineCount(); ++i)
        rows.push_back({layout.lineAt(i).textStart(), layout.lineAt(i).textLength()});
    if (rows.empty()) rows.push_back({});
    return rows;
}

// Lines made of words and runs of every length, drawn from letters, digits, punctuation, blanks,
// tabs, no-break spaces, soft hyphens and hyphens: the same lines on every run.
QStringList GeneratedLines() {
    const QString pieces[] = {
        // letters, digits and punctuation
        QStringLiteral("a"), QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("m"),
        QStringLiteral("7"), QString::fromUtf8("æ"), QString::fromUtf8("ß"), QString::fromUtf8("²"),
        QString::fromUtf8("½"), QStringLiteral("."), QStringLiteral(","), QStringLiteral("-"),
        QStringLiteral("/"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"),
        // what ends a word, or seems to
        QString::fromUtf8("\u00A0"), QString::fromUtf8("\u00AD"), QStringLiteral("\t"), QStringLiteral(" "),
        QStringLiteral("   "), QString::fromUtf8("€"), QStringLiteral("%")};
    std::uint32_t seed = 2026;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    QStringList lines;
    for (int n = 0; n < 120; ++n) {
        QString line;
        const int words = 1 + static_cast<int>(next(12));
        for (int w = 0; w < words; ++w) {
            // Mostly short words; now and then a run of one piece many rows long.
            const int length =
                next(5) == 0 ? 40 + static_cast<int>(next(400)) : 1 + static_cast<int>(next(14));
            const bool onePiece = next(2) == 0;
            const QString& piece = pieces[next(std::size(pieces))];
            for (int c = 0; c < length; ++c)
                line += onePiece ? piece : pieces[next(16)];
            line += pieces[16 + next(7)];
        }
        lines << line;
    }
    return lines;
}

TEST(EditorRowRule, GivesTheRowsOfQtsLineBreaker) {
    QStringList lines = GeneratedLines();
    for (const auto& c : kTexts)
        lines
            << QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    int rowsInRuns = 0; // rows that the rule broke inside a run, for the check below
    for (const char* face : kFaces) {
        for (int height : kHeights) {
            for (platform::TFontStyles style : kStyles) {
                platform::TFont font;
                font.SetName(QString::fromLatin1(face));
                font.SetHeight(height);
                font.SetStyle(style);
                const platform::CellFont cell = platform::MakeCellFont(font);
                for (int width : {platform::kEditorAreaWidth, 57}) {
                    for (int i = 0; i < lines.size(); ++i) {
                        const auto rows = platform::EditorRowsOf(lines[i], cell, width);
                        ASSERT_EQ(rows, QtRows(lines[i], cell, width))
                            << "line " << i << ", " << face << " " << height << " style " << style
                            << ", width " << width << ": " << lines[i].toStdString();
                        for (const auto& row : rows)
                            rowsInRuns += row.start > 0 && lines[i][row.start - 1].isLetterOrNumber() &&
                                          lines[i][row.start].isLetterOrNumber();
                    }
                }
            }
        }
    }
    EXPECT_GT(rowsInRuns, 1000); // the lines do hold runs wider than a row
}

// Writes go where the editor puts them: a blank into an empty row, a longer text into a row,
// which the hard line then wraps anew, and a written line break, which makes a new hard line.
TEST_F(EditorRowsTest, WritesMoveTheRowsAsTheEditors) {
    const QString text =
        QStringLiteral("Et\r\n\r\nDenne linje er alt for lang til at stå på en enkelt række i "
                       "editoren her\r\n\r\nSlut");
    const auto write = [&](platform::TStrings& lines) {
        for (int i = 0; i < lines.Count(); ++i)
            if (lines.Get(i).isEmpty()) lines.Put(i, QStringLiteral(" "));
        lines.Put(2, QStringLiteral("et meget længere stykke tekst der skubber resten ned "));
        lines.Put(0, QStringLiteral("Første\r\nAnden"));
        lines.Put(lines.Count() + 3, QStringLiteral("intet")); // past the lines: nothing happens
    };
    memo.SetText(text);
    TWrappedLines lines(memo.Font());
    lines.SetText(text);
    write(memo.Lines());
    write(lines);
    EXPECT_EQ(Rows(lines), Rows(memo.Lines()));
    EXPECT_EQ(lines.Text(), memo.Text());
}

// The capacity is the editor's, on setting the text and on every write.
TEST(WrappedLines, KeepToTheEditorsCapacity) {
    const platform::TFont font;
    TWrappedLines lines(font);
    const QString full = QString(platform::kEditorCapacity - 2, QLatin1Char('x')) + QStringLiteral("\r\n");
    lines.SetText(full);
    EXPECT_EQ(lines.Text(), full);
    // The failure's words are pinned here; other tests take platform::kExceedsCapacity.
    EXPECT_EQ(platform::kExceedsCapacity, QStringLiteral("Text exceeds memo capacity"));
    EXPECT_EQ(FailureOf<platform::EInvalidOperation>([&] { lines.SetText(full + QStringLiteral("y")); }),
              platform::kExceedsCapacity);
    EXPECT_EQ(lines.Text(), full);
    lines.SetText(QString(platform::kEditorCapacity / 2, QLatin1Char('\n'))); // every break counts two
    EXPECT_EQ(lines.Count(), platform::kEditorCapacity / 2);
    EXPECT_EQ(FailureOf<platform::EInvalidOperation>([&] { lines.Put(0, QStringLiteral(" ")); }),
              platform::kExceedsCapacity);
    EXPECT_EQ(lines.Get(0), QString());
}

} // namespace
