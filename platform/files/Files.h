#pragma once
// Plain-file access: file names as bytes, an open descriptor that closes itself, opening a file
// to read without waiting on anything that is not a plain file, the reader's lock, the read-only
// mark, and making the label folder.

#include <QString>
#include <utility>

namespace platform {

// File names are bytes on Linux, and need not be UTF-8. A name decodes as UTF-8 where it is
// valid; each byte that is not stands for itself as the lone surrogate U+DC00 + byte, which no
// valid name decodes to. Encoding gives back the very bytes (QFile's own pair gives U+FFFD).
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// An open file descriptor, closed when it goes.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle& operator=(FileHandle&& other) noexcept;
    int Fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens a regular file for reading. A FIFO, socket or device is refused at once, without the
// wait that opening a FIFO would mean; so is a folder. Relative names are taken from the
// current directory.
FileHandle OpenRegularFile(const QString& fileName);

// Takes the shared lock of a reader, which other programs that lock the same way respect;
// false at once when another holds the file locked for writing.
bool LockForReading(const FileHandle& file);

// Whether another program holds the plain file locked for writing, so a reader is refused.
bool HeldByAnother(const QString& fileName);

// Why the file or folder at `path` may not be written (`access` as for access(2)), or 0. One
// without its owner's write permission is read-only, also to root: the mark protects a label or
// a printed sheet from being replaced by mistake.
int WriteRefusal(const QByteArray& path, int access);

// Creates a folder and any missing folders above it. Fails when the nearest folder that exists
// is read-only, whoever runs the program, or when any step cannot be made.
bool MakeFolder(const QString& path);

} // namespace platform
