#pragma once
// Making the label folder.
#include <QString>

namespace platform {

// Creates a folder and any missing folders above it. Fails when the nearest folder that exists
// is read-only, whoever runs the program, or when any step cannot be made.
bool MakeFolder(const QString& path);

} // namespace platform
