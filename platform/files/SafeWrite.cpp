#include "SafeWrite.h"

#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxLinks = 40; // as the kernel follows them

using Fault = std::optional<WriteFault>;

Fault OpenFault(int error) {
    return WriteFault{WriteFault::Stage::Open, error};
}

Fault WriteFailed(int error) {
    return WriteFault{WriteFault::Stage::Write, error};
}

// Where the content goes. A plain file and a new one are replaced as a whole; a pipe, a
// terminal or anything else in /proc is written in order as it stands; one of this process's
// own descriptors (/dev/stdout, /dev/fd/1, /proc/self/fd/1) is written through that descriptor,
// where it stands, as a shell's redirection left it (appending, a socket, a pipe).
struct Target {
    enum class Kind { New, Plain, Direct, Descriptor };
    Kind kind = Kind::New;
    QByteArray path;
    struct stat info {};
    int descriptor = -1;
};

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The path with its folder made canonical (links in it followed, "." and ".." gone), so that a
// path into /proc is known whatever way it was named; as it is when the folder does not exist.
QByteArray WithCanonicalFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    char* folder = ::realpath(FolderOf(path).constData(), nullptr);
    if (!folder) return path;
    QByteArray canonical(folder);
    std::free(folder);
    if (!canonical.endsWith('/')) canonical += '/';
    return canonical + path.mid(slash + 1);
}

// This process's descriptor that a path in /proc names, or -1.
int OwnDescriptor(const QByteArray& path) {
    const QList<QByteArray> parts = path.split('/'); // "", "proc", pid, "fd", number
    if (parts.size() != 5 || parts[1] != "proc" || parts[3] != "fd") return -1;
    if (parts[2] != "self" && parts[2] != "thread-self" && parts[2] != QByteArray::number(::getpid()))
        return -1;
    bool number = false;
    const int fd = parts[4].toInt(&number);
    return number && fd >= 0 ? fd : -1;
}

// Follows symbolic links to the file they name, as cp does; a dangling link leads to the new
// file it names. A link into /proc is not followed further: its target is an open file, a pipe,
// a socket or a terminal, written as it stands.
Fault Resolve(QByteArray path, Target& out) {
    if (path.isEmpty()) return OpenFault(ENOENT);
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        path = WithCanonicalFolder(path);
        if (const int fd = OwnDescriptor(path); fd >= 0) {
            out = {Target::Kind::Descriptor, path, {}, fd};
            return {};
        }
        if (path.startsWith("/proc/")) {
            out = {Target::Kind::Direct, path, {}};
            return {};
        }
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (errno != ENOENT) return OpenFault(errno);
            out = {Target::Kind::New, path, {}};
            return {};
        }
        if (S_ISLNK(info.st_mode)) {
            QByteArray link(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlink(path.constData(), link.data(), link.size());
            if (n < 0) return OpenFault(errno);
            link.truncate(n);
            path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
            continue;
        }
        if (S_ISDIR(info.st_mode)) return OpenFault(EISDIR);
        out = {S_ISREG(info.st_mode) ? Target::Kind::Plain : Target::Kind::Direct, path, info};
        return {};
    }
    return OpenFault(ELOOP);
}

// The checks that come before any content: the read-only mark on the file and its folder.
Fault CheckReplaceable(const Target& target) {
    if (target.kind == Target::Kind::Descriptor) {
        const int flags = ::fcntl(target.descriptor, F_GETFL);
        return flags != -1 && (flags & O_ACCMODE) != O_RDONLY ? Fault() : OpenFault(EBADF);
    }
    if (target.kind == Target::Kind::Direct) {
        return ::access(target.path.constData(), W_OK) == 0 ? Fault() : OpenFault(errno);
    }
    if (const int error = WriteRefusal(FolderOf(target.path), W_OK | X_OK)) return OpenFault(error);
    if (target.kind == Target::Kind::Plain) {
        if (const int error = WriteRefusal(target.path, W_OK)) return OpenFault(error);
    }
    return {};
}

// A write past the file size limit fails with EFBIG instead of ending the process.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &saved_);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &saved_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction saved_ {};
};

Fault WriteAll(int fd, const QByteArray& bytes) {
    const FileSizeSignalIgnored signalIgnored;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor another program made non-blocking: wait until it takes more.
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (n < 0) return WriteFailed(errno);
        if (n == 0) return WriteFailed(EIO);
        done += n;
    }
    return {};
}

QByteArray ProcPathOf(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

QByteArray TemporaryNameIn(const QByteArray& folder) {
    // Short whatever the target's name, so it never makes a name too long for its folder.
    return folder + "/.vobrin-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// New content on its way into place: an unnamed file in the target's folder, or, where the file
// system cannot make one, a hidden name that is removed on every road but success.
class NewContent {
public:
    ~NewContent() {
        if (!name_.isEmpty()) ::unlink(name_.constData());
    }
    Fault Create(const QByteArray& folder, mode_t mode) {
        file_ = FileHandle(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (file_) return {};
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return OpenFault(errno);
        for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
            name_ = TemporaryNameIn(folder);
            file_ = FileHandle(::open(name_.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
            if (!file_ && errno != EEXIST) {
                name_.clear();
                return OpenFault(errno);
            }
        }
        if (!file_) {
            name_.clear();
            return OpenFault(EEXIST);
        }
        return {};
    }
    int Fd() const { return file_.Fd(); }
    // Puts the content at `target`, over a file that is there when `replace` is set.
    Fault Place(const QByteArray& target, bool replace) {
        if (!name_.isEmpty()) {
            if (::rename(name_.constData(), target.constData()) != 0) return WriteFailed(errno);
            name_.clear();
            return {};
        }
        const QByteArray source = ProcPathOf(file_.Fd());
        if (!replace) {
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0)
                return WriteFailed(errno);
            return {};
        }
        // A link cannot replace a file: the content gets a name for the moment of the rename.
        const QByteArray folder = FolderOf(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temporary = TemporaryNameIn(folder);
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) !=
                0) {
                if (errno == EEXIST) continue;
                return WriteFailed(errno);
            }
            if (::rename(temporary.constData(), target.constData()) != 0) {
                const int error = errno;
                ::unlink(temporary.constData());
                return WriteFailed(error);
            }
            return {};
        }
        return WriteFailed(EEXIST);
    }

private:
    FileHandle file_;
    QByteArray name_;
};

// Locks the file to be replaced, as other programs that lock the same way expect: while it is
// replaced, they may not touch it. Refused only when another holds a lock; where the file
// system takes no locks (some network file systems), the file is replaced without one.
Fault LockForReplacing(const QByteArray& path, FileHandle& held) {
    // Open for writing: network file systems lock only what is open for writing.
    held = FileHandle(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!held) return OpenFault(errno);
    if (::flock(held.Fd(), LOCK_EX | LOCK_NB) == 0) return {};
    return errno == EWOULDBLOCK || errno == EINTR ? OpenFault(errno) : Fault();
}

void SyncFolder(const QByteArray& folder) {
    const FileHandle handle(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle) ::fsync(handle.Fd());
}

Fault Replace(const Target& target, const QByteArray& bytes) {
    FileHandle old;
    if (target.kind == Target::Kind::Plain) {
        if (Fault fault = LockForReplacing(target.path, old)) return fault;
    }
    const QByteArray folder = FolderOf(target.path);
    NewContent content;
    if (Fault fault = content.Create(folder, target.kind == Target::Kind::Plain ? 0600 : 0666)) return fault;
    if (Fault fault = WriteAll(content.Fd(), bytes)) return fault;
    if (target.kind == Target::Kind::Plain) {
        // The replaced file's owner, group and permissions stay; a user who is not root can
        // give only a group of their own, and keeps the rest.
        const struct stat& was = target.info;
        const bool root = ::geteuid() == 0;
        if ((was.st_uid != ::geteuid() || was.st_gid != ::getegid()) &&
            ::fchown(content.Fd(), root ? was.st_uid : uid_t(-1), was.st_gid) != 0 && root)
            return WriteFailed(errno);
        if (::fchmod(content.Fd(), was.st_mode & 07777) != 0) return WriteFailed(errno);
    }
    if (::fsync(content.Fd()) != 0) return WriteFailed(errno);
    if (Fault fault = content.Place(target.path, target.kind == Target::Kind::Plain)) return fault;
    SyncFolder(folder);
    return {};
}

// Written where the descriptor stands, as the program's own output: nothing is truncated or
// reopened, so an appending file, a socket or a pipe takes it as any other output.
Fault WriteToDescriptor(int fd, const QByteArray& bytes) {
    if (Fault fault = WriteAll(fd, bytes)) return fault;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fsync(fd) != 0) return WriteFailed(errno);
    return {};
}

Fault WriteDirect(const Target& target, const QByteArray& bytes) {
    const FileHandle file(
        ::open(target.path.constData(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return OpenFault(errno);
    // Non-blocking only to refuse a FIFO without a reader at once; the writes wait as usual.
    ::fcntl(file.Fd(), F_SETFL, ::fcntl(file.Fd(), F_GETFL) & ~O_NONBLOCK);
    return WriteToDescriptor(file.Fd(), bytes);
}

} // namespace

QString WriteFault::Cause() const {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<WriteFault> CheckWritable(const QString& fileName) {
    Target target;
    if (Fault fault = Resolve(EncodeFileName(fileName), target)) return fault;
    if (Fault fault = CheckReplaceable(target)) return fault;
    FileHandle old;
    if (target.kind == Target::Kind::Plain) return LockForReplacing(target.path, old);
    return {};
}

std::optional<WriteFault> WriteFileSafely(const QString& fileName, const QByteArray& bytes) {
    Target target;
    if (Fault fault = Resolve(EncodeFileName(fileName), target)) return fault;
    if (Fault fault = CheckReplaceable(target)) return fault;
    switch (target.kind) {
    case Target::Kind::Descriptor:
        return WriteToDescriptor(target.descriptor, bytes);
    case Target::Kind::Direct:
        return WriteDirect(target, bytes);
    case Target::Kind::New:
    case Target::Kind::Plain:
        break;
    }
    return Replace(target, bytes);
}

QString UnnamedFile::ProcPath() const {
    return DecodeFileName(ProcPathOf(handle.Fd()));
}

std::optional<WriteFault> WriteUnnamedFile(const QString& folder, const QByteArray& bytes, UnnamedFile& out) {
    NewContent content;
    if (Fault fault = content.Create(EncodeFileName(folder), 0600)) return fault;
    if (Fault fault = WriteAll(content.Fd(), bytes)) return fault;
    // Read back through its descriptor link, which needs no name.
    out.handle = FileHandle(::open(ProcPathOf(content.Fd()).constData(), O_RDONLY | O_CLOEXEC));
    if (!out.handle) return WriteFailed(errno);
    return {};
}

bool SameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(EncodeFileName(a).constData(), &first) == 0 &&
           ::stat(EncodeFileName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace platform
