#pragma once
// The editor's 8-bit text is Windows-1252. This is the one table between its bytes and Qt's
// strings: Latin-1 except 0x80-0x9F; the five bytes Windows-1252 leaves unassigned map to the
// C1 control of the same value, so every byte value round-trips.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

QChar Windows1252ToChar(unsigned char byte);
std::optional<unsigned char> CharToWindows1252(QChar ch);
bool IsWindows1252(const QString& text);

QString FromWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 have no byte; the editor never holds them, so callers
// only pass text that IsWindows1252 accepts. One that gets in anyway stops a debug build and
// becomes '?' in a release build.
QByteArray ToWindows1252(const QString& text);

} // namespace platform
