#pragma once
// Label text that comes as UTF-8 (scripts write it) rather than as the label file's own
// Windows-1252: telling such bytes apart, and reading them into an editor text.

#include <QByteArray>
#include <QString>

namespace label {

// Whether the bytes are well-formed UTF-8 with at least one multi-byte character: read as
// Windows-1252 they would come out as "Ã¦" where "æ" was meant.
bool LooksLikeUtf8(const QByteArray& bytes);

// The editor text in UTF-8 bytes whose line breaks are CR LF already; a byte order mark at the
// start is dropped. A character without a Windows-1252 byte, which the editor never holds, fails
// naming its line and itself ("<source>:2: tegnet "Ω" (U+03A9) findes ikke i Windows-1252"), and
// so do bytes that are not UTF-8. A text longer than maxLength comes back longer than maxLength,
// for the editor to refuse by its own rule: bytes cut off in the middle of a character are then
// no failure.
QString LabelFromUtf8(const QByteArray& bytes, qsizetype maxLength, const QString& source);

} // namespace label
