#pragma once
// TPrintDialog: asks for the printer. Execute() is true when the user confirms; the chosen
// printer and settings are then the printer object's current ones.

#include <QPointer>
#include <QWidget>

namespace platform {

class TPrinter;

class TPrintDialog {
public:
    virtual ~TPrintDialog() = default;
    virtual bool Execute() = 0;
};

// Qt's print dialog on the printer object: printer, its properties and copies; no page range,
// selection or current page. Printing to a PDF file stays offered.
class QtPrintDialog : public TPrintDialog {
public:
    QtPrintDialog(TPrinter& printer, QWidget* parent);
    bool Execute() override;

private:
    TPrinter& printer_;
    QPointer<QWidget> parent_;
};

} // namespace platform
