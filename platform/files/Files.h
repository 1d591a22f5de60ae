#pragma once
// Plain-file access: an open descriptor that closes itself, opening a file to read without
// waiting on anything that is not a plain file, locks, and making the label folder.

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

// Takes a lock other programs that lock the same way respect (shared to read, exclusive to
// write); false at once when another holds a lock in the way.
bool LockFile(const FileHandle& file, bool exclusive);

// Creates a folder and any missing folders above it. Fails when the nearest folder that exists
// is read-only, whoever runs the program, or when any step cannot be made.
bool MakeFolder(const QString& path);

} // namespace platform
