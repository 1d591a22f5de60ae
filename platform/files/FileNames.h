#pragma once
// File names as bytes, and back.
#include <QByteArray>
#include <QString>

namespace platform {

// File names are bytes on Linux, and need not be UTF-8. A name decodes as UTF-8 where it is
// valid; each byte that is not stands for itself as the lone surrogate U+DC00 + byte, which no
// valid name decodes to. Encoding gives back the very bytes (QFile's own pair gives U+FFFD).
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

} // namespace platform
