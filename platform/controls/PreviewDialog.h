#pragma once
// TPreviewDialog: shows a page as it will print, at its paper size, with zoom and a line of
// text above it. Execute() is true when the user asks to print it.
// QtPreviewDialog is the real one, on Qt's print preview widget.

#include "platform/printing/PreviewPrinter.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace platform {

class TPreviewDialog {
public:
    virtual ~TPreviewDialog() = default;
    virtual bool Execute(PreviewPrinter& page, const QString& line) = 0;
};

class QtPreviewDialog : public TPreviewDialog {
public:
    explicit QtPreviewDialog(QWidget* parent) : parent_(parent) {}
    bool Execute(PreviewPrinter& page, const QString& line) override;

    // The dialog Execute runs: the line, the page fitted into the window, zoom in and out, fit
    // width and fit page, and two buttons, print (accepts) and close. `page` outlives it.
    static std::unique_ptr<QDialog> Make(PreviewPrinter& page, const QString& line, QWidget* parent);

private:
    QPointer<QWidget> parent_;
};

} // namespace platform
