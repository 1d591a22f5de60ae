/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 characters in both directions, and
 * that characters without a byte are refused.
 */
#include "platform/graphics/Windows1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Windows1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromWindows1252(all);
    EXPECT_TRUE(IsWindows1252(text));
    EXPECT_EQ(ToWindows1252(text), all);
}

TEST(Windows1252, MapsTheHighControlsAndDanishLetters) {
    // Bytes 81, 8D, 8F, 90 and 9D have no printable character in the code page; they map to the
    // control character of the same number.
    const std::pair<unsigned char, char16_t> table[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x9F, 0x0178}, {0x8A, 0x0160},
        {0xE6, 0x00E6}, {0xF8, 0x00F8}, {0xE5, 0x00E5}, {0xA0, 0x00A0}, {0x41, 0x0041},
    };
    for (const auto& [byte, code] : table) {
        EXPECT_EQ(Windows1252ToChar(byte).unicode(), code) << int(byte);
        EXPECT_EQ(CharToWindows1252(QChar(code)), byte) << int(byte);
    }
}

TEST(Windows1252, RefusesCharactersOutsideTheCodePage) {
    // U+0080 is refused although U+0081 converts, because byte 80 belongs to the euro sign.
    for (char16_t code : {u'\u0080', u'\u0100', u'\u2028', u'\u03B1', u'\u4E2D'}) {
        EXPECT_FALSE(CharToWindows1252(QChar(code))) << int(code);
        // One character without a byte is enough to refuse the whole string.
        EXPECT_FALSE(IsWindows1252(QStringLiteral("ab") + QChar(code)));
    }
}
