/*
 * Checks how a string list splits text at CR LF, numbers its lines from 0 and gives the text back
 * unchanged until a line is written.
 */
#include "platform/Strings.h"

#include <gtest/gtest.h>

using platform::TStringList;

// What follows the last break counts only when it isn't empty, so "abc" and "abc\r\n" both count
// 1, while "abc\r\n\r\n" counts 2.
TEST(TStringList, CountsAndReadsByTheLineRules) {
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
        TStringList list(c.text);
        EXPECT_EQ(list.Count(), c.count) << c.text.toStdString();
        for (int i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(list.Get(i), c.lines[i]) << c.text.toStdString() << i;
        EXPECT_EQ(list.Get(c.count + 5), QString());
        EXPECT_EQ(list.Text(), c.text);
    }
}

TEST(TStringList, WritesReplaceALineButNotItsBreak) {
    TStringList list(QStringLiteral("a\r\n\r\nb\r\n"));
    list.Put(1, QStringLiteral(" "));
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\n \r\nb\r\n"));
    EXPECT_EQ(list.Count(), 3);
    // The list counts 3 lines, so a write at 7 has no line to replace and must be dropped without
    // growing the text.
    list.Put(7, QStringLiteral("past"));
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\n \r\nb\r\n"));
}

TEST(TStringList, ReadsAtMost4096Characters) {
    TStringList list(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(list.Get(0).size(), 4096);
}
