#pragma once
// Dialog doubles: they answer as scripted and count how often they were asked.

#include "platform/graphics/PrintDialog.h"

#include <functional>

class ScriptedPrintDialog : public platform::TPrintDialog {
public:
    explicit ScriptedPrintDialog(bool confirm) : confirm_(confirm) {}
    bool Execute() override {
        ++calls;
        if (onExecute) onExecute();
        return confirm_;
    }
    int calls = 0;
    std::function<void()> onExecute; // what the user does while the dialog is open

private:
    bool confirm_;
};

#include "platform/controls/FileDialogs.h"

// Confirms with `path` (what the user chose, as the dialog returns it), or cancels when empty.
class ScriptedFileDialog : public platform::TFileDialog {
public:
    bool Execute() override {
        ++calls;
        offered << FileName;
        if (next.isEmpty()) return false;
        FileName = next;
        return true;
    }
    QString next;
    int calls = 0;
    QStringList offered; // the file name the dialog was given each time
};
