/*
 * Tests the owner's write bit before asking access(), which alone would let root past it.
 */
#include "WriteRefusal.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int WriteRefusal(const QByteArray& path, int access) {
    struct stat info {};
    // Links are followed, so a dangling one gives ENOENT.
    if (::stat(path.constData(), &info) != 0) return errno;
    if (!(info.st_mode & S_IWUSR)) return EACCES;
    return ::access(path.constData(), access) == 0 ? 0 : errno;
}

} // namespace platform
