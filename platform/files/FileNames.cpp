/*
 * Walks names one UTF-8 sequence or UTF-16 unit at a time, so that a byte outside valid UTF-8
 * passes through alone and its neighbours still decode normally.
 */
#include "FileNames.h"

namespace platform {

namespace {
// The length of the valid UTF-8 sequence at `at` and its code point, or 0.
int Utf8Sequence(const QByteArray& bytes, qsizetype at, char32_t& code) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(at);
    int length = first < 0x80             ? 1
                 : (first & 0xE0) == 0xC0 ? 2
                 : (first & 0xF0) == 0xE0 ? 3
                 : (first & 0xF8) == 0xF0 ? 4
                                          : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so 0xE2 gives 2.
    code = length == 1 ? first : first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, such as C0 80 for 0, and surrogates: ED B2 80 would give U+DC80,
    // which marks a lone byte 0x80.
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}
constexpr char16_t kEscape = 0xDC00;
} // namespace

QString DecodeFileName(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        if (const int length = Utf8Sequence(bytes, at, code)) {
            name += QString::fromUcs4(&code, 1);
            at += length;
        } else {
            // Only bytes from 0x80 up get here, so a lone 0xE9 becomes U+DCE9.
            name += QChar(char16_t(kEscape + static_cast<unsigned char>(bytes[at++])));
        }
    }
    return name;
}

QByteArray EncodeFileName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        if (unit >= kEscape + 0x80 && unit <= kEscape + 0xFF) {
            bytes += static_cast<char>(unit - kEscape);
            continue;
        }
        const bool pair =
            QChar::isHighSurrogate(unit) && at + 1 < name.size() && name[at + 1].isLowSurrogate();
        bytes += QString(name.constData() + at, pair ? 2 : 1).toUtf8();
        // Skips the low half, which might otherwise be taken for an escaped byte.
        if (pair) ++at;
    }
    return bytes;
}

} // namespace platform
