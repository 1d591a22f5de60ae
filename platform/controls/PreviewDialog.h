#pragma once
// TPreviewDialog: shows a page as it will print, at its paper size, with zoom, and two lines of
// text above it: how many copies lie on the page, and how many it holds (and a third when the
// print server does not answer). Its "Fyld siden" button
// asks for the page filled. Execute() is true when the user asks to print it.
// QtPreviewDialog is the real one, on Qt's print preview widget.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

class PreviewPrinter; // only named here

// What the preview tells above the page.
struct PreviewText {
    QString fit;      // how many copies lie wholly on the page
    QString capacity; // how many the page holds
    bool canFill;     // whether filling the page makes a sheet (the page holds a copy)
    QString server;   // when the print server does not answer, a line that says so; else empty
};

// Fills the page: puts the page's capacity into the copy count, lays the page out again on the
// preview's printer and returns what the preview then tells.
using FillPage = std::function<PreviewText()>;

class TPreviewDialog {
public:
    virtual ~TPreviewDialog() = default;
    virtual bool Execute(PreviewPrinter& page, const PreviewText& text, const FillPage& fill) = 0;
};

class QtPreviewDialog : public TPreviewDialog {
public:
    explicit QtPreviewDialog(QWidget* parent) : parent_(parent) {}
    bool Execute(PreviewPrinter& page, const PreviewText& text, const FillPage& fill) override;

    // The dialog Execute runs: the two lines, the page fitted into the window, zoom in and out,
    // fit width and fit page, and three buttons: fill the page (shows the new page), print
    // (accepts) and close. `page` and `fill` outlive it.
    static std::unique_ptr<QDialog> Make(PreviewPrinter& page, const PreviewText& text, const FillPage& fill,
                                         QWidget* parent);

private:
    QPointer<QWidget> parent_;
};

} // namespace platform
