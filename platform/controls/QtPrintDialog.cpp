#include "QtPrintDialog.h"

#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"

#include <QPrintDialog>

namespace platform {

QtPrintDialog::QtPrintDialog(QtPrinter& printer, QWidget* parent) : printer_(printer), parent_(parent) {}

bool QtPrintDialog::Execute() {
    // While a job is open its settings must not change under it: the dialog then works on a
    // scratch printer, and confirming it fails.
    QPrinter scratch(QPrinter::HighResolution);
    const bool busy = printer_.Printing();
    QPrintDialog dialog(busy ? &scratch : &printer_.Device(), parent_);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (busy) throw EPrinter(QStringLiteral("Printing in progress"));
    return true;
}

} // namespace platform
