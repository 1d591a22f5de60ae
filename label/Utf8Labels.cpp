#include "Utf8Labels.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"

#include <algorithm>

namespace label {

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// How many bytes from the start form well-formed UTF-8 (the Unicode standard's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past U+10FFFF).
qsizetype WellFormedLength(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (n - i < length) return i;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
        }
        i += length;
    }
    return n;
}

QString Hex(uint value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

int LineAt(const QString& text, qsizetype at) {
    return static_cast<int>(QStringView(text).first(at).count(QLatin1Char('\n'))) + 1;
}

} // namespace

bool LooksLikeUtf8(const QByteArray& bytes) {
    const bool multibyte = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
    return multibyte && WellFormedLength(bytes) == bytes.size();
}

QString LabelFromUtf8(const QByteArray& bytes, qsizetype maxLength, const QString& source) {
    const QByteArray body = bytes.startsWith(kByteOrderMark) ? bytes.sliced(kByteOrderMark.size()) : bytes;
    const qsizetype wellFormed = WellFormedLength(body);
    const QString text = QString::fromUtf8(body.first(wellFormed));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (platform::CharToWindows1252(text[i])) continue;
        const char32_t code = text[i].isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                  : text[i].unicode();
        const QString shown =
            QChar::isPrint(code) ? QStringLiteral("\"%1\" ").arg(QString::fromUcs4(&code, 1)) : QString();
        throw platform::EReadError(QStringLiteral("%1:%2: tegnet %3(U+%4) findes ikke i Windows-1252")
                                       .arg(source)
                                       .arg(LineAt(text, i))
                                       .arg(shown)
                                       .arg(Hex(code, 4)));
    }
    if (wellFormed == body.size() || text.size() > maxLength) return text;
    throw platform::EReadError(QStringLiteral("%1:%2: byte 0x%3 er ikke UTF-8")
                                   .arg(source)
                                   .arg(LineAt(text, text.size()))
                                   .arg(Hex(static_cast<unsigned char>(body[wellFormed]), 2)));
}

} // namespace label
