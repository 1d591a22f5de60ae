#pragma once
// Qt's own settings for the user (the file dialogs' last folder, recent places and view state)
// kept for one run only: while a RunSettings lives they are read from and written to a folder
// of its own, which goes with it. The program keeps no settings between runs.

#include <QString>
#include <QTemporaryDir>

namespace platform {

class RunSettings {
public:
    RunSettings();
    ~RunSettings(); // removes the folder and gives Qt back its usual place
    RunSettings(const RunSettings&) = delete;
    RunSettings& operator=(const RunSettings&) = delete;

    QString Folder() const { return folder_.path(); }

private:
    QString nativeBefore_, iniBefore_;
    QTemporaryDir folder_;
};

} // namespace platform
