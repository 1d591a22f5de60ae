#pragma once
// An open descriptor that closes itself, and opening a file to read without waiting on anything
// that is not a plain file.
#include <QString>
#include <utility>

namespace platform {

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

} // namespace platform
