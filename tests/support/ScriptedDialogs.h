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

#include "platform/controls/PreviewDialog.h"

// Answers as scripted and keeps what it was shown: the two lines and, while it runs, the page.
class ScriptedPreviewDialog : public platform::TPreviewDialog {
public:
    explicit ScriptedPreviewDialog(bool print) : print_(print) {}
    bool Execute(platform::PreviewPrinter& page, const platform::PreviewText& text,
                 const platform::FillPage& fill) override {
        ++calls;
        lines << text.fit;
        capacities << text.capacity;
        if (onExecute) onExecute(page, text, fill);
        return print_;
    }
    int calls = 0;
    QStringList lines;      // how many copies lie on the page, each time
    QStringList capacities; // how many the page holds, each time
    // What the user does while the preview is open ("Fyld siden" is `fill`).
    std::function<void(platform::PreviewPrinter&, const platform::PreviewText&, const platform::FillPage&)>
        onExecute;

private:
    bool print_;
};
