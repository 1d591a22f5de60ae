#pragma once
// A preview dialog double, apart from the other dialogs' so that only the tests of the preview
// are built again when the preview's interface changes.

#include <QStringList>
#include <functional>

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
