/*
 * Uses non-blocking flock calls on open files to take or probe a reader's lock.
 */
#include "FileLocks.h"

#include <cerrno>
#include <sys/file.h>

namespace platform {

bool LockForReading(const FileHandle& file) {
    return file && ::flock(file.Fd(), LOCK_SH | LOCK_NB) == 0;
}

bool HeldByAnother(const QString& fileName) {
    const FileHandle file = OpenRegularFile(fileName);
    // The probe's own lock goes when `file` closes.
    return file && ::flock(file.Fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

} // namespace platform
