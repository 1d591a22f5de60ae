#include "SafeWrite.h"

#include "FileNames.h"
#include "WriteRefusal.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr int kMaxLinks = 40; // as the kernel follows them

using Fault = std::optional<WriteFault>;

Fault OpenFault(int error, const QString& why = {}) {
    return WriteFault{WriteFault::Stage::Open, error, why};
}

Fault WriteFailed(int error) {
    return WriteFault{WriteFault::Stage::Write, error};
}

Fault LockedByAnother() {
    return OpenFault(EWOULDBLOCK, QStringLiteral("another program holds it locked"));
}

// Where the content goes. A plain file and a new one are replaced as a whole; a pipe, a
// terminal or anything else in /proc is written in order as it stands; a descriptor the caller
// handed over (/dev/stdout, /dev/fd/1, /proc/self/fd/1) is written through that descriptor,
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

// This process's descriptor that a path in /proc names, or -1: /proc/PID/fd/N, also through
// one of its threads (/proc/PID/task/TID/fd/N, which /proc/thread-self names).
int OwnDescriptor(const QByteArray& path) {
    QList<QByteArray> parts = path.split('/'); // "", "proc", pid, ["task", tid,] "fd", number
    if (parts.size() == 7 && parts[3] == "task") parts.remove(3, 2);
    if (parts.size() != 5 || parts[1] != "proc" || parts[3] != "fd") return -1;
    if (parts[2] != "self" && parts[2] != QByteArray::number(::getpid())) return -1;
    bool number = false;
    const int fd = parts[4].toInt(&number);
    return number && fd >= 0 ? fd : -1;
}

// The descriptors open when the program started, and what each was then: a number the program
// reused for a file of its own is not the caller's.
struct HandedOver {
    int fd;
    dev_t device;
    ino_t inode;
};
std::vector<HandedOver>& HandedOverDescriptors() {
    static std::vector<HandedOver> descriptors;
    return descriptors;
}

bool WasHandedOver(int fd) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    for (const HandedOver& given : HandedOverDescriptors())
        if (given.fd == fd && given.device == now.st_dev && given.inode == now.st_ino) return true;
    return false;
}

// Follows symbolic links to the file they name, as cp does; a dangling link leads to the new
// file it names. A link into /proc is not followed further: its target is an open file, a pipe,
// a socket or a terminal, written as it stands.
Fault Resolve(QByteArray path, Target& out) {
    if (path.isEmpty()) return OpenFault(ENOENT);
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        path = WithCanonicalFolder(path);
        if (const int fd = OwnDescriptor(path); fd >= 0) {
            // Any other is the program's own: its display or printer connection, a file it reads.
            if (!WasHandedOver(fd))
                return OpenFault(EBADF,
                                 QStringLiteral("descriptor %1 was not handed to the program").arg(fd));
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

// The flags chattr sets (append-only, immutable) of an open file or folder; 0 where the file
// system has none.
int AttributeFlags(int fd) {
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
}

int AttributeFlags(const QByteArray& path) {
    const FileHandle file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return file ? AttributeFlags(file.Fd()) : 0;
}

// The checks that come before any content: the read-only mark on the file and its folder. A
// plain file in a folder that may not be written is written in place, as cp writes it.
Fault CheckReplaceable(const Target& target) {
    if (target.kind == Target::Kind::Descriptor) {
        const int flags = ::fcntl(target.descriptor, F_GETFL);
        return flags != -1 && (flags & O_ACCMODE) != O_RDONLY ? Fault() : OpenFault(EBADF);
    }
    if (target.kind == Target::Kind::Direct) {
        return ::access(target.path.constData(), W_OK) == 0 ? Fault() : OpenFault(errno);
    }
    if (target.kind == Target::Kind::Plain) {
        if (const int error = WriteRefusal(target.path, W_OK)) return OpenFault(error);
        // Append-only or immutable: neither replaced nor written in place.
        if (AttributeFlags(target.path) & (FS_APPEND_FL | FS_IMMUTABLE_FL)) return OpenFault(EPERM);
        return {};
    }
    if (const int error = WriteRefusal(FolderOf(target.path), W_OK | X_OK)) return OpenFault(error);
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

// Written in order where the descriptor stands: a pipe, a socket, an appending file.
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

// Written into a plain file from its first byte, whatever its offset; `written` tells how many
// bytes reached it, also when a write failed.
Fault WriteFromStart(int fd, const QByteArray& bytes, qsizetype* written = nullptr) {
    const FileSizeSignalIgnored signalIgnored;
    qsizetype done = 0;
    Fault fault;
    while (done < bytes.size() && !fault) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            fault = WriteFailed(errno);
        else if (n == 0)
            fault = WriteFailed(EIO);
        else
            done += n;
    }
    if (written) *written = done;
    return fault;
}

// The first `size` bytes of a plain file, or false.
bool ReadFromStart(int fd, qsizetype size, QByteArray& out) {
    out = QByteArray(size, Qt::Uninitialized);
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::pread(fd, out.data() + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO; // shorter than it was: another program cut it
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray ProcPathOf(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// A temporary's name is ".vobrin-", a random part, "-" and a check: a hash over the random
// part, the folder's inode and the user. No name a user gives passes the check but by a 1 in
// 2^64 chance, nor does a copy of a temporary into another folder; so a leftover is known as one
// that this program made there, never by its prefix alone (".vobrin-backup" is the user's).
// Short whatever the target's name, so it never makes a name too long for the folder.
const QByteArray kTemporaryPrefix = QByteArrayLiteral(".vobrin-");

QByteArray TemporaryCheck(const QByteArray& random, ino_t folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("vobrin temporary\n"));
    hash.addData(random + '\n' + QByteArray::number(quint64(folder)) + '\n' +
                 QByteArray::number(quint64(::geteuid())));
    return QByteArray::number(qFromBigEndian<quint64>(hash.result().constData()), 36);
}

QByteArray TemporaryNameIn(const QByteArray& folder) {
    struct stat info {};
    ::stat(folder.constData(), &info);
    const QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return folder + '/' + kTemporaryPrefix + random + '-' + TemporaryCheck(random, info.st_ino);
}

bool IsTemporaryName(const char* name, ino_t folder) {
    const QByteArray bytes(name);
    if (!bytes.startsWith(kTemporaryPrefix)) return false;
    const QList<QByteArray> parts = bytes.mid(kTemporaryPrefix.size()).split('-');
    return parts.size() == 2 && !parts[0].isEmpty() && parts[1] == TemporaryCheck(parts[0], folder);
}

// Whether `fd` is the file that `name` in `folder` names now.
bool Names(int folder, const char* name, int fd) {
    struct stat named {};
    struct stat open {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A save holds its named temporary file locked for as long as it lives, so a temporary of ours
// that no one holds was left by a run that was killed: removed, if it is the user's and has no
// other name. It stays locked until it is gone: a save that made it this instant waits for the
// lock, then finds the name no longer its own and makes another.
void RemoveStaleTemporaries(const QByteArray& folderPath) {
    DIR* folder = ::opendir(folderPath.constData());
    if (!folder) return;
    const int folderFd = ::dirfd(folder);
    struct stat folderInfo {};
    if (::fstat(folderFd, &folderInfo) != 0) {
        ::closedir(folder);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsTemporaryName(entry->d_name, folderInfo.st_ino)) continue;
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || info.st_nlink != 1)
            continue;
        const FileHandle stale(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (stale && ::flock(stale.Fd(), LOCK_EX | LOCK_NB) == 0 &&
            Names(folderFd, entry->d_name, stale.Fd()))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

// New content on its way into place: an unnamed file in the target's folder, or, where the file
// system cannot make one, a hidden name, held locked while it lives and removed on every road
// but success.
class NewContent {
public:
    ~NewContent() {
        if (!name_.isEmpty()) ::unlink(name_.constData());
    }
    Fault Create(const QByteArray& folder, mode_t mode) {
        file_ = FileHandle(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (file_) {
            ::flock(file_.Fd(), LOCK_EX); // for the moment it has a name on its way into place
            return {};
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return OpenFault(errno);
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = TemporaryNameIn(folder);
            file_ = FileHandle(::open(name_.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
            if (!file_) {
                const int error = errno;
                name_.clear();
                if (error == EEXIST) continue;
                return OpenFault(error);
            }
            // Locked before another save could take it for a killed run's: if one did in that
            // instant, the name is gone and another is made.
            ::flock(file_.Fd(), LOCK_EX);
            if (Names(AT_FDCWD, name_.constData(), file_.Fd())) return {};
            name_.clear();
        }
        return OpenFault(EEXIST);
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

// Locks the file to be replaced, as other programs that lock expect: while it is replaced, they
// may not touch it. Both kinds of lock are taken: flock's, and a record lock over the whole file
// (an open file description's, which POSIX locks from fcntl and lockf, as LibreOffice and SQLite
// take, meet as well). Refused only when another holds a lock of either kind; where the file
// system takes no locks (some network file systems), the file is replaced without one. Opened
// for reading too where it may be, so a failed write in place can put the old content back.
Fault LockForReplacing(const QByteArray& path, FileHandle& held) {
    constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    held = FileHandle(::open(path.constData(), O_RDWR | kFlags));
    // Open for writing: network file systems lock only what is open for writing.
    if (!held) held = FileHandle(::open(path.constData(), O_WRONLY | kFlags));
    if (!held) return OpenFault(errno);
    ::fcntl(held.Fd(), F_SETFL, ::fcntl(held.Fd(), F_GETFL) & ~O_NONBLOCK);
    if (::flock(held.Fd(), LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
        return LockedByAnother();
    struct flock whole {}; // from the first byte to the last, however long the file grows
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(held.Fd(), F_OFD_SETLK, &whole) != 0 && (errno == EAGAIN || errno == EACCES))
        return LockedByAnother();
    return {};
}

Fault SyncFolder(const QByteArray& folder) {
    const FileHandle handle(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder the user may not read cannot be opened to be synced; one whose file system has
    // no sync for folders says EINVAL.
    if (!handle) return errno == EACCES ? Fault() : WriteFailed(errno);
    if (::fsync(handle.Fd()) != 0 && errno != EINVAL) return WriteFailed(errno);
    return {};
}

// Whether replacing the file would break what the user has: its other names would keep the old
// content; a folder the user may not write, or one that is append-only or immutable, takes no
// new name (or keeps the temporary one for ever); a file of another owner would become the
// user's.
bool MustWriteInPlace(const Target& target, const QByteArray& folder) {
    if (target.info.st_nlink > 1) return true;
    if (::geteuid() != 0 && target.info.st_uid != ::geteuid()) return true;
    if (WriteRefusal(folder, W_OK | X_OK) != 0) return true;
    return AttributeFlags(folder) & (FS_APPEND_FL | FS_IMMUTABLE_FL);
}

// The old file's extended attributes onto the new content: its ACL (system.posix_acl_access),
// the user's attributes, and the security ones; and none that the old file had not, such as an
// ACL the new file took from its folder's default. False when one cannot be given.
bool CopyAttributes(int from, int to) {
    const auto names = [](int fd, QList<QByteArray>& out) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        QByteArray list(size, '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0) return false;
        list.truncate(got);
        out = list.split('\0');
        out.removeAll(QByteArray());
        return true;
    };
    QList<QByteArray> had, has;
    if (!names(from, had) || !names(to, has)) return false;
    for (const QByteArray& name : has)
        if (!had.contains(name) && ::fremovexattr(to, name.constData()) != 0 && errno != ENODATA)
            return false;
    for (const QByteArray& name : had) {
        const ssize_t size = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (size < 0) return false;
        QByteArray value(size, '\0');
        const ssize_t got = ::fgetxattr(from, name.constData(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name.constData(), value.constData(), got, 0) != 0) return false;
    }
    return true;
}

// Gives the new content all the old file had: owner and group, permissions, ACL and attributes,
// the permissions last but for the ACL, whose mask they are. False when any cannot be given:
// the new file would then grant what the old did not, or lose what it had.
bool TakeOver(const struct stat& was, int old, int content) {
    if ((was.st_uid != ::geteuid() || was.st_gid != ::getegid()) &&
        ::fchown(content, was.st_uid, was.st_gid) != 0)
        return false;
    if (::fchmod(content, was.st_mode & 07777) != 0) return false;
    return CopyAttributes(old, content);
}

// The file written where it is, through the descriptor that holds its lock: the space it needs
// is reserved first (holes of a sparse file too), so a full disk refuses before a byte is
// changed; every write is checked; the file is synced. Only the bytes the new content covers
// are kept aside, so memory never grows with the old file's size; should a write or the sync
// still fail, they are written back and the old length restored. A file the user may write but
// not read is written without them: they cannot be read.
Fault WriteInPlace(int fd, const struct stat& was, const QByteArray& bytes) {
    const FileSizeSignalIgnored signalIgnored; // the reservation meets the file size limit first
    if (!bytes.isEmpty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) // a file system that reserves nothing: written as it is
        return WriteFailed(errno);
    QByteArray old;
    const qsizetype covered = std::min<off_t>(was.st_size, bytes.size());
    if (!ReadFromStart(fd, covered, old)) {
        if (errno != EBADF) return WriteFailed(errno);
        old.clear();
    }
    qsizetype written = 0;
    Fault fault = WriteFromStart(fd, bytes, &written);
    if (!fault && ::fsync(fd) != 0) fault = WriteFailed(errno);
    // The old file's tail goes only once the new content is on the disk.
    if (!fault && ::ftruncate(fd, bytes.size()) != 0) fault = WriteFailed(errno);
    if (fault) {
        // What is told is the write's own fault, whether or not the old bytes go back.
        WriteFromStart(fd, old.left(std::min(written, old.size())));
        if (::ftruncate(fd, was.st_size) == 0) ::fsync(fd);
        return fault;
    }
    // Only the cut is left to sync: the new content is whole and the old tail gone, so what
    // stands is kept and the failure told.
    if (::fsync(fd) != 0) return WriteFailed(errno);
    return {};
}

Fault Replace(const Target& target, const QByteArray& bytes) {
    FileHandle old;
    const QByteArray folder = FolderOf(target.path);
    const bool plain = target.kind == Target::Kind::Plain;
    if (plain) {
        if (Fault fault = LockForReplacing(target.path, old)) return fault;
        if (MustWriteInPlace(target, folder)) return WriteInPlace(old.Fd(), target.info, bytes);
    }
    RemoveStaleTemporaries(folder);
    NewContent content;
    if (Fault fault = content.Create(folder, plain ? 0600 : 0666)) return fault;
    if (Fault fault = WriteFromStart(content.Fd(), bytes)) return fault;
    // What cannot be given to a new file stays with the old one, written in place.
    if (plain && !TakeOver(target.info, old.Fd(), content.Fd()))
        return WriteInPlace(old.Fd(), target.info, bytes);
    if (::fsync(content.Fd()) != 0) return WriteFailed(errno);
    if (Fault fault = content.Place(target.path, plain)) return fault;
    return SyncFolder(folder);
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
    return why.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : why;
}

void RecordHandedOverDescriptors() {
    std::vector<HandedOver>& descriptors = HandedOverDescriptors();
    descriptors.clear();
    DIR* open = ::opendir("/proc/self/fd");
    if (!open) return;
    while (const dirent* entry = ::readdir(open)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        struct stat info {};
        if (number && fd != ::dirfd(open) && ::fstat(fd, &info) == 0)
            descriptors.push_back({fd, info.st_dev, info.st_ino});
    }
    ::closedir(open);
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
    RemoveStaleTemporaries(EncodeFileName(folder));
    NewContent content;
    if (Fault fault = content.Create(EncodeFileName(folder), 0600)) return fault;
    if (Fault fault = WriteFromStart(content.Fd(), bytes)) return fault;
    // A file system that tells a failed write only when it is synced (a network one) tells it here.
    if (::fsync(content.Fd()) != 0) return WriteFailed(errno);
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
