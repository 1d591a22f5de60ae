/*
 * Creates a folder path after checking the nearest existing ancestor.
 */
#include "Folders.h"

#include "FileNames.h"
#include "WriteRefusal.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace platform {

bool MakeFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QString existing = folder;
    while (!QFileInfo(existing).exists())
        existing = QFileInfo(existing).absolutePath();
    // A folder that already exists needs no write permission, since nothing is made in it.
    if (!QFileInfo(existing).isDir() ||
        (existing != folder && WriteRefusal(EncodeFileName(existing), W_OK | X_OK) != 0))
        return false;
    return QDir().mkpath(folder);
}

} // namespace platform
