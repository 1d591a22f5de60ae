#include "RunSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {
// Where settings of the user scope in a format are kept now: Qt has no getter for it.
QString UserFolder(QSettings::Format format) {
    return QFileInfo(QSettings(format, QSettings::UserScope, QStringLiteral("QtProject")).fileName())
        .absolutePath();
}
} // namespace

RunSettings::RunSettings()
    : nativeBefore_(UserFolder(QSettings::NativeFormat)), iniBefore_(UserFolder(QSettings::IniFormat)) {
    // Qt's file dialog keeps its history with QSettings(QSettings::UserScope, "QtProject").
    // Without a temporary folder the history is not kept at all: no folder can be made below
    // /dev/null, so every write fails and nothing is read.
    const QString folder = folder_.isValid() ? folder_.path() : QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

RunSettings::~RunSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nativeBefore_);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, iniBefore_);
}

} // namespace platform
