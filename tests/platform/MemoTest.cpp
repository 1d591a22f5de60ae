#include "platform/controls/Memo.h"
#include "platform/graphics/Exceptions.h"
#include "support/EditorTexts.h"
#include "support/Failures.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using platform::TMemo;

namespace {

// A text of lines of words, exactly `length` characters long with its CR LF breaks.
QString WordsOfLength(int length) {
    const QString line = QStringLiteral("en linje med ord der fylder godt op i editoren\r\n");
    QString text;
    while (text.size() + line.size() <= length)
        text += line;
    return text + QString(length - text.size(), QLatin1Char('x'));
}

class MemoTest : public ::testing::Test {
protected:
    MemoTest() { memo.show(); }
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < memo.Lines().Count(); ++i)
            rows << memo.Lines().Get(i);
        return rows;
    }
    TMemo memo;
};

// A hard line too long for the editor reads as rows, the blank at each split ending the upper row.
TEST_F(MemoTest, WrappedLineReadsRowByRow) {
    const QString line =
        QStringLiteral("Denne linje er alt for lang til at stå på en enkelt række i editoren her");
    memo.SetText(line);
    const QStringList rows = Rows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.join(QString()), line);
    for (int i = 0; i + 1 < rows.size(); ++i)
        EXPECT_TRUE(rows[i].endsWith(QLatin1Char(' '))) << rows[i].toStdString();
    EXPECT_EQ(memo.Text(), line); // the wraps are not in the text
}

// Rows follow the size: more at 6 pkt, fewer at 3 pkt, the text itself unchanged.
TEST_F(MemoTest, RowsFollowTheFontHeight) {
    memo.SetText(kNineLines);
    const int at4 = memo.Lines().Count();
    memo.Font().SetHeight(18);
    const int at6 = memo.Lines().Count();
    memo.Font().SetHeight(9);
    const int at3 = memo.Lines().Count();
    EXPECT_GT(at6, at4);
    EXPECT_LE(at3, at4);
    memo.Font().SetHeight(12);
    memo.SetText(QString(60, QLatin1Char('w')) + QStringLiteral(" ") + QString(60, QLatin1Char('i')));
    const int before = memo.Lines().Count();
    memo.Font().SetHeight(9);
    EXPECT_LT(memo.Lines().Count(), before);
    EXPECT_EQ(memo.Text().size(), 121);
}

// The rows stand the label font's cell height apart on screen, as the printer canvas steps
// them: 18, 15, 12 and 9 pixels for the four sizes, in both faces, across wraps and hard breaks.
TEST_F(MemoTest, RowsAreTheCellHeightApart) {
    memo.SetText(QStringLiteral(
        "Et\r\n\r\nDenne linje er alt for lang til at stå på en enkelt række i editoren\r\nSlut"));
    for (const char* face : {"Arial", "Times Roman"}) {
        memo.Font().SetName(QString::fromLatin1(face));
        for (int height : {18, 15, 12, 9}) {
            memo.Font().SetHeight(height);
            QTextCursor row(memo.document());
            QList<int> tops{memo.cursorRect(row).top()};
            while (row.movePosition(QTextCursor::Down))
                tops << memo.cursorRect(row).top();
            ASSERT_EQ(tops.size(), memo.Lines().Count()) << face << " " << height;
            ASSERT_GE(tops.size(), 5);
            for (qsizetype i = 1; i < tops.size(); ++i)
                EXPECT_EQ(tops[i] - tops[i - 1], height) << face << " row " << i;
        }
    }
    // As painted: the ink of four rows of "H" begins every cell height.
    memo.Font().SetName(QStringLiteral("Arial"));
    memo.SetText(QStringLiteral("H\r\nH\r\nH\r\nH"));
    for (int height : {18, 15, 12, 9}) {
        memo.Font().SetHeight(height);
        const QImage shown = memo.viewport()->grab().toImage();
        QList<int> inkTops;
        bool inInk = false;
        for (int y = 0; y < shown.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < shown.width() / 2 && !ink; ++x)
                ink = qGray(shown.pixel(x, y)) < 128;
            if (ink && !inInk) inkTops << y;
            inInk = ink;
        }
        ASSERT_EQ(inkTops.size(), 4) << height;
        for (qsizetype i = 1; i < inkTops.size(); ++i)
            EXPECT_EQ(inkTops[i] - inkTops[i - 1], height) << "painted row " << i;
    }
}

// The layout is lazy in Qt: rows far below the visible area must still be counted and read.
TEST_F(MemoTest, LongTextIsReadToItsEnd) {
    QStringList hard;
    for (int i = 0; i < 2000; ++i)
        hard << QStringLiteral("linje %1 med lidt tekst der skal brydes om ved kanten").arg(i);
    memo.SetText(hard.join(QStringLiteral("\r\n")));
    const QStringList rows = Rows();
    EXPECT_GT(rows.size(), 2000);
    EXPECT_EQ(rows.join(QString()), hard.join(QString()));
}

TEST_F(MemoTest, WritingReplacesARowButNotItsBreak) {
    memo.SetText(QStringLiteral("a\r\n\r\nb"));
    memo.Lines().Put(1, QStringLiteral(" "));
    EXPECT_EQ(memo.Lines().Count(), 3);
    EXPECT_EQ(memo.Text(), QStringLiteral("a\r\n \r\nb"));
    EXPECT_EQ(memo.textCursor().position(), 3); // just behind the written blank

    memo.Lines().Put(3, QStringLiteral("past the end"));
    memo.Lines().Put(9, QStringLiteral("past the end"));
    EXPECT_EQ(memo.Text(), QStringLiteral("a\r\n \r\nb"));
}

TEST_F(MemoTest, TextBeyondCapacityIsRefused) {
    memo.SetText(QStringLiteral("kept"));
    EXPECT_EQ(
        FailureOf<platform::EInvalidOperation>([&] { memo.SetText(WordsOfLength(TMemo::kCapacity + 1)); }),
        platform::kExceedsCapacity);
    EXPECT_EQ(memo.Text(), QStringLiteral("kept"));
    memo.SetText(WordsOfLength(TMemo::kCapacity));
    EXPECT_EQ(memo.TextLength(), TMemo::kCapacity);
}

// What is typed, pasted or committed must be storable as Windows-1252; other characters are refused.
TEST_F(MemoTest, RefusesCharactersOutsideWindows1252) {
    memo.SetText(QString());
    memo.setFocus();
    for (QChar ch : QString::fromUtf8("æøå€α")) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&memo, &typed);
    }
    EXPECT_EQ(memo.Text(), QString::fromUtf8("æøå€"));

    QApplication::clipboard()->setText(QString::fromUtf8("Ω ok"));
    memo.paste();
    QApplication::clipboard()->setText(QString::fromUtf8("“ok”"));
    memo.paste();
    EXPECT_EQ(memo.Text(), QString::fromUtf8("æøå€“ok”"));

    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QString::fromUtf8("中"));
    QApplication::sendEvent(&memo, &commit);
    EXPECT_EQ(memo.Text(), QString::fromUtf8("æøå€“ok”"));
}

// Characters with no Windows-1252 byte, on every road into the editor: none of the input goes in.
TEST_F(MemoTest, EveryRoadRefusesCharactersWithoutAWindows1252Byte) {
    const QString refused[] = {
        QString::fromUtf8("😀"), // a surrogate pair
        QString(QChar(0x200B)), // zero width space
        QString(QChar(0x200E)), // left-to-right mark
        QString(QChar(0xFEFF)), // byte order mark
        QString(QChar(0xE000)), // private use
        QString::fromUtf8("中"), QString::fromUtf8("Ω"),
        QString(QChar(0x2028)), // line separator
    };
    const std::pair<const char*, std::function<void(const QString&)>> roads[] = {
        {"typed",
         [&](const QString& in) {
             QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, in);
             QApplication::sendEvent(&memo, &typed);
         }},
        {"input method",
         [&](const QString& in) {
             QInputMethodEvent commit(QString(), {});
             commit.setCommitString(in);
             QApplication::sendEvent(&memo, &commit);
         }},
        {"paste",
         [&](const QString& in) {
             QApplication::clipboard()->setText(in);
             memo.paste();
         }},
        {"drop",
         [&](const QString& in) {
             QMimeData data;
             data.setText(in);
             const QPoint at = memo.cursorRect().center();
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(memo.viewport(), &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(memo.viewport(), &drop);
         }},
        {"set by the program", [&](const QString& in) { memo.SetText(in); }},
        {"written row", [&](const QString& in) { memo.Lines().Put(0, in); }},
    };
    memo.setFocus();
    for (const auto& [road, enter] : roads) {
        for (const QString& ch : refused) {
            memo.SetText(QStringLiteral("X"));
            memo.moveCursor(QTextCursor::End);
            enter(QStringLiteral("ab") + ch + QStringLiteral("c"));
            EXPECT_EQ(memo.Text(), QStringLiteral("X"))
                << road << " U+" << std::hex << int(ch.front().unicode());
        }
        // The same road takes Windows-1252 text, the characters of 0x80-0x9F included.
        memo.SetText(QStringLiteral("X"));
        memo.moveCursor(QTextCursor::End);
        enter(QString::fromUtf8("€“æ"));
        EXPECT_TRUE(memo.Text().contains(QString::fromUtf8("€“æ"))) << road << memo.Text().toStdString();
    }
}

// The capacity counts the text as a save stores it, a line break as CR LF, on every road.
TEST_F(MemoTest, CapacityCountsLineBreaksAsTwoOnEveryRoad) {
    const auto fillTo = [&](int length) {
        memo.SetText(WordsOfLength(length));
        memo.moveCursor(QTextCursor::End);
    };
    memo.setFocus();
    fillTo(TMemo::kCapacity - 1);
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(memo.TextLength(), TMemo::kCapacity - 1);
    QTest::keyClick(&memo, Qt::Key_A);
    EXPECT_EQ(memo.TextLength(), TMemo::kCapacity);
    QTest::keyClick(&memo, Qt::Key_Backspace); // editing keys still work at the capacity
    EXPECT_EQ(memo.TextLength(), TMemo::kCapacity - 1);

    fillTo(TMemo::kCapacity - 3);
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    memo.paste();
    EXPECT_EQ(memo.TextLength(), TMemo::kCapacity - 3);
    fillTo(TMemo::kCapacity - 4);
    memo.paste();
    EXPECT_EQ(memo.TextLength(), TMemo::kCapacity);
    EXPECT_TRUE(memo.Text().endsWith(QStringLiteral("xa\r\nb"))); // one break, not two

    EXPECT_THROW(memo.SetText(QString(TMemo::kCapacity / 2 + 1, QLatin1Char('\n'))),
                 platform::EInvalidOperation);

    // The print's write-back: a blank into an empty line of a full text.
    memo.SetText(QStringLiteral("\r\n") + WordsOfLength(TMemo::kCapacity - 2));
    const QString full = memo.Text();
    EXPECT_EQ(FailureOf<platform::EInvalidOperation>([&] { memo.Lines().Put(0, QStringLiteral(" ")); }),
              platform::kExceedsCapacity);
    EXPECT_EQ(memo.Text(), full);
}

// Writing rows one after another keeps the rows right without finding them all anew.
TEST_F(MemoTest, RowWritesKeepTheRowsInStep) {
    memo.SetText(QStringLiteral("a\r\n\r\nDenne linje er alt for lang til at stå på en række\r\n\r\nb"));
    const int before = memo.Lines().Count();
    for (int i = 0; i < memo.Lines().Count(); ++i)
        if (memo.Lines().Get(i).isEmpty()) memo.Lines().Put(i, QStringLiteral(" "));
    QStringList rows;
    for (int i = 0; i < memo.Lines().Count(); ++i)
        rows << memo.Lines().Get(i);
    EXPECT_EQ(memo.Lines().Count(), before);
    EXPECT_EQ(rows.first(), QStringLiteral("a"));
    EXPECT_EQ(rows[1], QStringLiteral(" "));
    EXPECT_EQ(rows.last(), QStringLiteral("b"));
    EXPECT_EQ(rows[rows.size() - 2], QStringLiteral(" "));
    memo.Lines().Put(0, QStringLiteral("en meget længere linje end før, som nu må brydes om"));
    EXPECT_EQ(memo.Lines().Count(), before + 1);
    memo.Lines().Put(0, QStringLiteral("x\r\ny")); // a written break splits the row
    EXPECT_TRUE(memo.Text().startsWith(QStringLiteral("x\r\ny")));
}

TEST_F(MemoTest, EnterBreaksTheLineAndTabLeavesTheEditor) {
    QWidget window;
    TMemo* inWindow = new TMemo(&window);
    auto* next = new QPlainTextEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    inWindow->setFocus();
    QTest::keyClicks(inWindow, QStringLiteral("ab"));
    QTest::keyClick(inWindow, Qt::Key_Return);
    QTest::keyClick(inWindow, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(inWindow, QStringLiteral("c"));
    QTest::keyClick(inWindow, Qt::Key_Tab);
    EXPECT_EQ(inWindow->Text(), QStringLiteral("ab\r\n\r\nc"));
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(MemoTest, FontStartsAsTheLabelFontAndSameValueChangesNothing) {
    EXPECT_EQ(memo.Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(memo.Font().Height(), 12);
    EXPECT_EQ(memo.Font().Style(), 0u);
    memo.SetText(kNineLines);
    memo.Lines().Count();
    const QFont before = memo.font();
    memo.Font().SetHeight(12);
    memo.Font().SetName(QStringLiteral("Arial"));
    EXPECT_EQ(memo.font(), before);
    memo.Font().SetName(QStringLiteral("Times Roman"));
    EXPECT_NE(memo.font(), before);
    EXPECT_EQ(memo.Text(), kNineLines);
}

} // namespace
