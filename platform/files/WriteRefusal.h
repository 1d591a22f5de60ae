#pragma once
// The read-only mark: why a file or folder may not be written.
#include <QByteArray>

namespace platform {

// Why the file or folder at `path` may not be written (`access` as for access(2)), or 0. One
// without its owner's write permission is read-only, also to root: the mark protects a label or
// a printed sheet from being replaced by mistake.
int WriteRefusal(const QByteArray& path, int access);

} // namespace platform
