#pragma once
// The one way the program writes a file: labels, the standard label, PDF sheets and spool files.
// A plain file gets its new content in an unnamed file beside it, checked (every write, fsync),
// and only then takes its place, so a failed write leaves the old file byte for byte and no
// temporary file behind. A symbolic link is written through to its target, as cp writes; a
// pipe, terminal or descriptor (/dev/stdout) is written straight, every write checked.

#include "platform/files/Files.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Why a write failed: whether the file could not even be opened (nothing was written), or
// writing its content failed; and the system's error number.
struct WriteFault {
    enum class Stage { Open, Write };
    Stage stage;
    int error;
    // The system's words for the error ("No space left on device").
    QString Cause() const;
};

// Makes fileName hold exactly `bytes`. A replaced plain file keeps its permissions, and its
// owner and group where the process may give them. Refused at the open stage: a folder, a
// file or folder without its owner's write permission (the read-only mark, also for root),
// a file another program holds locked, a FIFO without a reader.
std::optional<WriteFault> WriteFileSafely(const QString& fileName, const QByteArray& bytes);

// What WriteFileSafely would refuse at the open stage, asked before there is anything to write.
std::optional<WriteFault> CheckWritable(const QString& fileName);

// A file without a name in `folder`, holding exactly `bytes`, for a program that reads it
// through ProcPath() while the handle lives; nothing is left on disk when it goes.
struct UnnamedFile {
    FileHandle handle;
    QString ProcPath() const;
};
std::optional<WriteFault> WriteUnnamedFile(const QString& folder, const QByteArray& bytes, UnnamedFile& out);

// Whether two names lead to one file (links followed); false when either does not exist.
bool SameFile(const QString& a, const QString& b);

} // namespace platform
