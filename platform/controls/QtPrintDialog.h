#pragma once
// Qt's print dialog on the printer object: printer, its properties and copies; no page range,
// selection or current page. Printing to a PDF file stays offered.

#include "platform/graphics/PrintDialog.h"

#include <QPointer>
#include <QWidget>

class QPrintDialog;
class QPrinter;

namespace platform {

class QtPrinter;

class QtPrintDialog : public TPrintDialog {
public:
    QtPrintDialog(QtPrinter& printer, QWidget* parent);
    bool Execute() override;

    // What Execute shows, apart from the modal run itself: no choice of pages, and, once the
    // dialog shows, the last destination chosen, a PDF file included.
    static void Configure(QPrintDialog& dialog);
    static void AfterShown(QPrintDialog& dialog, const QString& lastPdf); // lastPdf: empty for a queue

private:
    QtPrinter& printer_;
    QPointer<QWidget> parent_;
};

} // namespace platform
