// The line rules that the print command relies on, for both kinds of line list: the plain string
// list and the editor's rows (in an editor wide enough that no test line wraps).
#include "platform/graphics/Strings.h"
#include "platform/controls/Memo.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds one line list built from a text. The typed tests use a holder only through this
// constructor and Lines(), so a further kind of list needs just these two.
struct PlainList {
    explicit PlainList(const QString& text) : list(text) {}
    platform::TStrings& Lines() { return list; }
    platform::TStringList list;
};

struct EditorRows {
    explicit EditorRows(const QString& text) {
        memo.resize(400, 144);
        memo.show();
        memo.SetText(text);
    }
    platform::TStrings& Lines() { return memo.Lines(); }
    platform::TMemo memo;
};

template <class List> class StringsRules : public ::testing::Test {};
using Lists = ::testing::Types<PlainList, EditorRows>;
// Each TYPED_TEST below runs once for each type in Lists, with TypeParam as the holder, so both
// kinds of list have to meet the same expectations.
TYPED_TEST_SUITE(StringsRules, Lists);

TYPED_TEST(StringsRules, CountsAndReadsByTheLineRules) {
    struct Case {
        QString text;
        int count;
        QStringList lines; // lines 0..count, the one at count always ""
    } cases[] = {
        {"", 0, {""}},
        {"abc", 1, {"abc", ""}},
        {"abc\r\n", 1, {"abc", ""}},
        {"abc\r\n\r\n", 2, {"abc", "", ""}},
        {"a \r\n\r\nb", 3, {"a ", "", "b", ""}},
    };
    for (const Case& c : cases) {
        TypeParam list(c.text);
        platform::TStrings& lines = list.Lines();
        EXPECT_EQ(lines.Count(), c.count) << c.text.toStdString();
        for (int i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines.Get(i), c.lines[i]) << c.text.toStdString() << i;
        // An index outside the text, on either side, reads as an empty string instead of failing.
        EXPECT_EQ(lines.Get(c.count + 5), QString());
        EXPECT_EQ(lines.Get(-1), QString());
        EXPECT_EQ(lines.Text(), c.text);
    }
}

TYPED_TEST(StringsRules, WritesReplaceALineButNotItsBreak) {
    TypeParam list(QStringLiteral("a\r\n\r\nb\r\n"));
    platform::TStrings& lines = list.Lines();
    lines.Put(1, QStringLiteral(" "));
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\n \r\nb\r\n"));
    EXPECT_EQ(lines.Count(), 3);
    // Index 3 is the empty rest after the last break and 4 the first index beyond it; neither 4
    // nor 7 may add a line.
    lines.Put(4, QStringLiteral("past"));
    lines.Put(7, QStringLiteral("past"));
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\n \r\nb\r\n"));
}

// A copy reads as the list read when copied, and writing it leaves the list alone.
TYPED_TEST(StringsRules, CopyReadsTheSameLines) {
    for (const char* text : {"", "abc", "abc\r\n", "abc\r\n\r\n", "a \r\n\r\nb", "\r\n\r\n\r\n"}) {
        TypeParam list(QString::fromLatin1(text));
        platform::TStrings& lines = list.Lines();
        platform::TStringList copy = platform::TStringList::CopyOf(lines);
        ASSERT_EQ(copy.Count(), lines.Count()) << text;
        // The bound is <= so that the uncounted line at Count() is compared too.
        for (int i = 0; i <= lines.Count(); ++i)
            EXPECT_EQ(copy.Get(i), lines.Get(i)) << text << i;
        // Overwrites each counted line, the empty ones included, so a copy that shared its text
        // with the source would change lines.Text() below.
        for (int i = 0; i < copy.Count(); ++i)
            copy.Put(i, QStringLiteral(" "));
        EXPECT_EQ(lines.Text(), QString::fromLatin1(text));
    }
}

TEST(TStringList, WrittenLineBreakSplitsTheLine) {
    platform::TStringList list(QStringLiteral("a\r\nb"));
    list.Put(0, QStringLiteral("x\r"));
    EXPECT_EQ(list.Count(), 2);
    list.Put(1, QStringLiteral("\ny\r\nz"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0), QStringLiteral("x\r"));
    EXPECT_EQ(list.Get(1), QStringLiteral("\ny"));
    EXPECT_EQ(list.Get(2), QStringLiteral("z"));
}

TEST(TStringList, ReadsAtMost4096Characters) {
    platform::TStringList list(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(list.Get(0).size(), 4096);
}

} // namespace
