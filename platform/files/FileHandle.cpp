/*
 * Owns a descriptor through moves and opens plain files for reading, yielding an empty handle when
 * a file is refused.
 */
#include "FileHandle.h"

#include "FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; the type is then checked on the
    // descriptor, so it is the opened file's own.
    FileHandle file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file || ::fstat(file.Fd(), &info) != 0 || !S_ISREG(info.st_mode)) return FileHandle();
    ::fcntl(file.Fd(), F_SETFL, ::fcntl(file.Fd(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

} // namespace platform
