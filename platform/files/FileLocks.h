#pragma once
// The reader's lock, and whether another program holds a file locked for writing.
#include "FileHandle.h"

#include <QString>

namespace platform {

// Takes the shared lock of a reader, which other programs that lock the same way respect;
// false at once when another holds the file locked for writing.
bool LockForReading(const FileHandle& file);

// Whether another program holds the plain file locked for writing, so a reader is refused.
bool HeldByAnother(const QString& fileName);

} // namespace platform
