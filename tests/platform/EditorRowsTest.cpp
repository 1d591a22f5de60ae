// The editor's row rule without a widget (TWrappedLines, what vobrin-batch prints) against the
// editor itself: the same rows for every text, face, size and style.
#include "platform/graphics/EditorRows.h"
#include "platform/controls/Memo.h"
#include "platform/graphics/Exceptions.h"
#include "support/EditorTexts.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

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
