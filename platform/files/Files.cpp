#include "Files.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    code = length == 1 ? first : first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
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
        if (pair) ++at;
    }
    return bytes;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle OpenRegularFile(const QString& fileName) {
    const QByteArray path = EncodeFileName(fileName);
    if (path.isEmpty()) return FileHandle();
    FileHandle file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file || ::fstat(file.Fd(), &info) != 0 || !S_ISREG(info.st_mode)) return FileHandle();
    ::fcntl(file.Fd(), F_SETFL, ::fcntl(file.Fd(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool LockForReading(const FileHandle& file) {
    return file && ::flock(file.Fd(), LOCK_SH | LOCK_NB) == 0;
}

bool HeldByAnother(const QString& fileName) {
    const FileHandle file = OpenRegularFile(fileName);
    return file && ::flock(file.Fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

int WriteRefusal(const QByteArray& path, int access) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return errno;
    if (!(info.st_mode & S_IWUSR)) return EACCES;
    return ::access(path.constData(), access) == 0 ? 0 : errno;
}

bool MakeFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QString existing = folder;
    while (!QFileInfo(existing).exists())
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir() ||
        (existing != folder && WriteRefusal(EncodeFileName(existing), W_OK | X_OK) != 0))
        return false;
    return QDir().mkpath(folder);
}

} // namespace platform
