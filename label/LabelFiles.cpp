#include "LabelFiles.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <sys/file.h>

namespace label {

namespace {

[[noreturn]] void CannotCreate(const QString& fileName) {
    throw platform::EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName));
}

[[noreturn]] void CannotOpen(const QString& fileName) {
    throw platform::EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
}

// A file or folder without its owner's write permission is read-only, also to root: the mark
// protects a label from being replaced by mistake.
bool ReadOnly(const QFileInfo& info) {
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

// Other programs that lock the file the same way may read it while it is read, and may not
// touch it while it is written.
bool Lock(const QFileDevice& file, int how) {
    return flock(file.handle(), how | LOCK_NB) == 0;
}

} // namespace

QByteArray NormaliseLineBreaks(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

namespace detail {

void SaveBytes(const QString& fileName, const QByteArray& bytes, const Writer& write) {
    const QFileInfo target(fileName);
    if (target.isDir() || (target.exists() && ReadOnly(target)) || ReadOnly(QFileInfo(target.absolutePath())))
        CannotCreate(fileName);
    QFile existing(fileName);
    if (target.exists() && (!existing.open(QIODevice::ReadOnly) || !Lock(existing, LOCK_EX)))
        CannotCreate(fileName);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) CannotCreate(fileName);
    if (write(file, bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        throw platform::EWriteError(QStringLiteral("Stream write error"));
    }
}

} // namespace detail

void SaveLabelFile(const QString& fileName, const QString& editorText) {
    detail::SaveBytes(fileName, platform::ToWindows1252(editorText),
                      [](QIODevice& file, const QByteArray& bytes) { return file.write(bytes); });
}

QString LoadLabelFile(const QString& fileName) {
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly) || !Lock(file, LOCK_SH))
        CannotOpen(fileName);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw platform::EReadError(QStringLiteral("Stream read error"));
    QByteArray text = NormaliseLineBreaks(bytes);
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0) text.truncate(nul);
    return platform::FromWindows1252(text);
}

QString LabelFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString StandardLabelPath() {
    return LabelFolder() + QStringLiteral("/standard.vbr");
}

void SaveStandardLabel(const QString& editorText) {
    if (!QDir().mkpath(LabelFolder())) CannotCreate(StandardLabelPath());
    SaveLabelFile(StandardLabelPath(), editorText);
}

QString LoadStandardLabel() {
    return LoadLabelFile(StandardLabelPath());
}

} // namespace label
