// The editor's text as a screen reader reads it through its accessible interface: the character,
// word, sentence, line and paragraph at, before and after every offset, the end included, are
// the ones a plain Qt editor with the same text tells. A reader asks for the word at the end as
// the caret reaches it, and an answer that never comes freezes the window.
#include "platform/controls/Memo.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::TMemo;

namespace {

struct Answer {
    QString text;
    int start;
    int end;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << '"' << answer.text.toStdString() << "\" " << answer.start << ".." << answer.end;
}

enum class Where { At, Before, After };

// A question that has no answer within 10 s ends the test, naming the question: the editor
// would have frozen the window.
char asked[200];
extern "C" void NoAnswer(int) {
    constexpr char kNoAnswer[] = "no answer within 10 s: ";
    (void)!write(STDERR_FILENO, kNoAnswer, sizeof kNoAnswer - 1);
    (void)!write(STDERR_FILENO, asked, std::strlen(asked));
    _exit(1);
}

Answer Ask(QAccessibleTextInterface* text, Where where, int offset, QAccessible::TextBoundaryType boundary) {
    static const char* const kWhere[] = {"at", "before", "after"};
    std::snprintf(asked, sizeof asked, "the text %s offset %d by boundary %d\n", kWhere[int(where)], offset,
                  int(boundary));
    std::signal(SIGALRM, NoAnswer);
    alarm(10);
    Answer answer{{}, -2, -2};
    switch (where) {
    case Where::At:
        answer.text = text->textAtOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Where::Before:
        answer.text = text->textBeforeOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Where::After:
        answer.text = text->textAfterOffset(offset, boundary, &answer.start, &answer.end);
        break;
    }
    alarm(0);
    return answer;
}

class AccessibleTextTest : public ::testing::Test {
protected:
    AccessibleTextTest() {
        for (QWidget* editor : {static_cast<QWidget*>(&memo), static_cast<QWidget*>(&bare)}) {
            editor->resize(600, 300);
            editor->show();
        }
    }
    static QAccessibleTextInterface* TextOf(QWidget* editor) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor);
        return accessible ? accessible->textInterface() : nullptr;
    }
    TMemo memo;
    QPlainTextEdit bare; // Qt's own editor, with Qt's own accessible interface
};

// Texts ending in a letter, a digit, a blank, a line break, a full stop, and the empty text; a
// text of sentences and lines with an empty line in it; Danish letters and a no-break space.
TEST_F(AccessibleTextTest, EveryBoundaryAtEveryOffsetIsAPlainEditorsAnswer) {
    const QString texts[] = {
        QString(),
        QStringLiteral("Vejen 12"),
        QStringLiteral("Hej med dig"),
        QStringLiteral("Vejen 12 "),
        QStringLiteral("Vejen 12\r\n"),
        QStringLiteral("Kom nu. Hvor er du? Her!\r\nVejen 12\r\n\r\nSidste linje"),
        QString::fromUtf8("Æble og øl på\u00a0tirsdag."),
        QStringLiteral("  \r\n"),
    };
    const std::pair<QAccessible::TextBoundaryType, const char*> boundaries[] = {
        {QAccessible::CharBoundary, "character"},    {QAccessible::WordBoundary, "word"},
        {QAccessible::SentenceBoundary, "sentence"}, {QAccessible::ParagraphBoundary, "paragraph"},
        {QAccessible::LineBoundary, "line"},         {QAccessible::NoBoundary, "whole text"}};
    const std::pair<Where, const char*> wheres[] = {
        {Where::At, "at"}, {Where::Before, "before"}, {Where::After, "after"}};
    for (const QString& text : texts) {
        memo.SetText(text);
        bare.setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QAccessibleTextInterface* mine = TextOf(&memo);
        QAccessibleTextInterface* plain = TextOf(&bare);
        ASSERT_TRUE(mine && plain);
        const int length = plain->characterCount();
        ASSERT_EQ(mine->characterCount(), length) << text.toStdString();
        ASSERT_EQ(mine->text(0, length).toStdString(), plain->text(0, length).toStdString());
        for (const auto& [boundary, boundaryName] : boundaries) {
            for (const auto& [where, whereName] : wheres) {
                for (int offset = -1; offset <= length + 1; ++offset) {
                    SCOPED_TRACE(::testing::Message() << boundaryName << ' ' << whereName << " offset "
                                                      << offset << " of \"" << text.toStdString() << '"');
                    const Answer answer = Ask(mine, where, offset, boundary);
                    if (offset < 0 || offset > length)
                        EXPECT_EQ(answer, (Answer{{}, -1, -1})); // no text around it
                    else
                        EXPECT_EQ(answer, Ask(plain, where, offset, boundary));
                }
            }
        }
    }
}

// The editor's lines are its rows: a hard line too long for it is read row by row.
TEST_F(AccessibleTextTest, TheLinesAreTheRowsTheEditorShows) {
    memo.SetText(QStringLiteral("Denne linje er alt for lang til at stå på en enkelt række i editoren, "
                                "og den brydes om ved kanten flere gange, når editoren er smal\r\nslut"));
    memo.resize(200, 300);
    QAccessibleTextInterface* text = TextOf(&memo);
    ASSERT_TRUE(text);
    ASSERT_GE(memo.Lines().Count(), 3);
    int start = 0;
    for (int row = 0; row < memo.Lines().Count(); ++row) {
        const QString shown = memo.Lines().Get(row);
        const QString line =
            row + 1 < memo.Lines().Count() && shown.endsWith(QLatin1Char(' ')) ? shown.chopped(1) : shown;
        SCOPED_TRACE(::testing::Message() << "row " << row << " \"" << shown.toStdString() << '"');
        EXPECT_EQ(Ask(text, Where::At, start, QAccessible::LineBoundary),
                  (Answer{line, start, start + int(line.size())}));
        start +=
            int(shown.size()) + (memo.toPlainText().mid(start + int(shown.size()), 1) == QLatin1String("\n"));
    }
}

} // namespace
