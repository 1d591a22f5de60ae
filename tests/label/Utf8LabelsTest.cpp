#include "label/Utf8Labels.h"
#include "platform/graphics/Exceptions.h"

#include <gtest/gtest.h>

using label::LabelFromUtf8;
using label::LooksLikeUtf8;

namespace {

TEST(Utf8Labels, TellsUtf8FromWindows1252) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"two-byte letters",
         "\xC3\xA6"
         "ble",
         true},
        {"a three-byte euro", "\xE2\x82\xAC", true},
        {"a four-byte character", "\xF0\x9F\x98\x80", true},
        {"ASCII alone reads the same either way", "Te\r\n", false},
        {"Windows-1252 letters",
         "\xE6"
         "ble \xF8",
         false},
        {"Windows-1252 that happens to start like UTF-8",
         "\xC3"
         "a",
         false},
        {"an overlong slash", "\xC0\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a character cut at the end", "ok \xE2\x82", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeUtf8(c.bytes), c.utf8) << c.name;
}

TEST(Utf8Labels, ReadsWhatTheEditorHolds) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"letters and a euro",
         "\xC3\x86"
         "blegr\xC3\xB8"
         "d \xE2\x82\xAC"
         "5\r\n",
         "Æblegrød €5\r\n"},
        {"curly quotes and a dash",
         "\xE2\x80\x9C"
         "a\xE2\x80\x9D \xE2\x80\x93",
         "“a” –"},
        {"a byte order mark is dropped",
         "\xEF\xBB\xBF"
         "Te",
         "Te"},
        {"a byte order mark alone", "\xEF\xBB\xBF", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelFromUtf8(c.bytes, 100, QStringLiteral("a.vbr")), QString::fromUtf8(c.text)) << c.name;
}

TEST(Utf8Labels, RefusesByLineAndCharacter) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"Greek", "Alfa\r\n\r\n\xCE\xA9mega \xCE\xB1",
         "a.vbr:3: tegnet \"Ω\" (U+03A9) findes ikke i Windows-1252"},
        {"beyond the BMP", "\xF0\x9F\x98\x80", "a.vbr:1: tegnet \"😀\" (U+1F600) findes ikke i Windows-1252"},
        {"a control Windows-1252 gives to the euro", "\xC2\x80",
         "a.vbr:1: tegnet (U+0080) findes ikke i Windows-1252"},
        {"a byte order mark inside", "a\xEF\xBB\xBF", "a.vbr:1: tegnet (U+FEFF) findes ikke i Windows-1252"},
        {"Windows-1252 bytes",
         "ok\r\n\xE6"
         "ble",
         "a.vbr:2: byte 0xE6 er ikke UTF-8"},
        {"a character cut at the end", "ok \xE2\x82", "a.vbr:1: byte 0xE2 er ikke UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            LabelFromUtf8(c.bytes, 100, QStringLiteral("a.vbr"));
            ADD_FAILURE() << c.name << ": read";
        } catch (const platform::EReadError& failure) {
            EXPECT_EQ(failure.Message(), QString::fromUtf8(c.message)) << c.name;
        }
    }
}

// A read cut off at its limit may end inside a character: the text is then too long for the
// editor anyway, and the editor's own refusal is the one to tell.
TEST(Utf8Labels, ATextPastTheLimitIsLeftToTheEditor) {
    const QByteArray cut = QByteArray("\xE2\x82\xAC").repeated(11) + "\xE2\x82";
    EXPECT_EQ(LabelFromUtf8(cut, 10, QStringLiteral("a.vbr")).size(), 11);
    EXPECT_THROW(LabelFromUtf8(cut, 11, QStringLiteral("a.vbr")), platform::EReadError);
    // A character the editor never holds is refused even then: the editor would drop the text.
    EXPECT_THROW(LabelFromUtf8(QByteArray("\xCE\xA9").repeated(11), 10, QStringLiteral("a.vbr")),
                 platform::EReadError);
}

} // namespace
