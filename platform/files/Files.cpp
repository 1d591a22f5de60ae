#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// A folder without its owner's write permission is read-only, also to root.
bool IsReadOnly(const QFileInfo& info) {
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}
} // namespace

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
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty()) return FileHandle();
    FileHandle file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file || ::fstat(file.Fd(), &info) != 0 || !S_ISREG(info.st_mode)) return FileHandle();
    ::fcntl(file.Fd(), F_SETFL, ::fcntl(file.Fd(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool LockFile(const FileHandle& file, bool exclusive) {
    return file && ::flock(file.Fd(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

bool MakeFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QString existing = folder;
    while (!QFileInfo(existing).exists())
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir() || (existing != folder && IsReadOnly(QFileInfo(existing)))) return false;
    return QDir().mkpath(folder);
}

} // namespace platform
