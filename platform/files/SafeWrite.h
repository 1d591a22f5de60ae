#pragma once
// The one way the program writes a file: labels, the standard label, PDF sheets and spool files.
// A plain file gets its new content in an unnamed file beside it, checked (every write, fsync),
// given the old file's owner, permissions, ACL and attributes, and only then takes its place, so
// a failed write leaves the old file byte for byte and no temporary file behind. Where replacing
// would break what the user has (a file with other names, a folder the user may not write, an
// append-only folder, a file of another owner) the file is written in place instead, with its
// space reserved first. A symbolic link is written through to its target, as cp writes; a pipe
// or terminal is written straight; a descriptor (/dev/stdout) only when the caller handed it over.

#include "platform/files/FileHandle.h"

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
    // Said instead of the system's words where they would not tell the cause.
    QString why = {};
    // The system's words for the error ("No space left on device"), or `why`.
    QString Cause() const;
};

// Takes the descriptors open now as the ones the caller handed over: only those are written as
// /dev/fd/N, /proc/self/fd/N or "-". Called first thing in main, before anything is opened.
void RecordHandedOverDescriptors();

// Makes fileName hold exactly `bytes`. A replaced plain file keeps its permissions, ACL and
// attributes, and its owner and group. Refused at the open stage: a folder, a file or folder
// without its owner's write permission (the read-only mark, also for root), a file another
// program holds locked, a FIFO without a reader, a descriptor the caller did not hand over.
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
