#pragma once
// Qt's print dialog on the printer object: printer, its properties and copies; no page range,
// selection or current page. Printing to a PDF file stays offered.

#include "platform/graphics/PrintDialog.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class QtPrinter;

class QtPrintDialog : public TPrintDialog {
public:
    QtPrintDialog(QtPrinter& printer, QWidget* parent);
    bool Execute() override;

private:
    QtPrinter& printer_;
    QPointer<QWidget> parent_;
};

} // namespace platform
