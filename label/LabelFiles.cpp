#include "LabelFiles.h"

#include "platform/files/FileHandle.h"
#include "platform/files/FileLocks.h"
#include "platform/files/Folders.h"
#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"

#include <QDir>
#include <cerrno>
#include <unistd.h>

namespace label {

namespace {

[[noreturn]] void CannotCreate(const QString& fileName) {
    throw platform::EFCreateError(CannotCreateText(fileName));
}

[[noreturn]] void CannotOpen(const QString& fileName) {
    throw platform::EFOpenError(CannotOpenText(fileName));
}

const QString kStandardName = QStringLiteral("standard.vbr");
// How the standard label's place is named when there is no home folder to put it in.
const QString kUnplacedStandard = QStringLiteral("~/.local/share/Vobrin/standard.vbr");

} // namespace

QString CannotCreateText(const QString& fileName) {
    return QStringLiteral("Cannot create file %1").arg(fileName);
}

QString CannotOpenText(const QString& fileName) {
    return QStringLiteral("Cannot open file %1").arg(fileName);
}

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

void SaveLabelFile(const QString& fileName, const QString& editorText) {
    const auto fault = platform::WriteFileSafely(fileName, platform::ToWindows1252(editorText));
    if (!fault) return;
    if (fault->stage == platform::WriteFault::Stage::Open) CannotCreate(fileName);
    throw platform::EWriteError(kStreamWriteError);
}

QString ReadLabel(int fd, qsizetype maxLength) {
    // One byte more than the longest text is enough to know a text is too long.
    QByteArray bytes(maxLength + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw platform::EReadError(kStreamReadError);
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
    return platform::FromWindows1252(NormaliseLineBreaks(bytes));
}

QString LoadLabelFile(const QString& fileName, qsizetype maxLength) {
    const platform::FileHandle file = platform::OpenRegularFile(fileName);
    if (!platform::LockForReading(file)) CannotOpen(fileName);
    return ReadLabel(file.Fd(), maxLength);
}

// By the XDG base directory rule: XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; without an absolute HOME there is no folder.
QString LabelFolder() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) return {};
        dataHome = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(dataHome + QStringLiteral("/Vobrin"));
}

QString StandardLabelPath() {
    const QString folder = LabelFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kStandardName;
}

void SaveStandardLabel(const QString& editorText) {
    const QString path = StandardLabelPath();
    if (path.isEmpty()) CannotCreate(kUnplacedStandard);
    if (!platform::MakeFolder(LabelFolder())) CannotCreate(path);
    SaveLabelFile(path, editorText);
}

QString LoadStandardLabel(qsizetype maxLength) {
    const QString path = StandardLabelPath();
    if (path.isEmpty()) CannotOpen(kUnplacedStandard);
    return LoadLabelFile(path, maxLength);
}

} // namespace label
