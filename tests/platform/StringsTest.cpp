// The line rules that the print command relies on, for both kinds of line list: the plain string
// list and the editor's rows (in an editor wide enough that no test line wraps).
#include "platform/graphics/Strings.h"
#include "platform/controls/Memo.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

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
    lines.Put(4, QStringLiteral("past"));
    lines.Put(7, QStringLiteral("past"));
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\n \r\nb\r\n"));
}

TEST(TStringList, ReadsAtMost4096Characters) {
    platform::TStringList list(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(list.Get(0).size(), 4096);
}

} // namespace
