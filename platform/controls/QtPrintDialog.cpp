#include "QtPrintDialog.h"

#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTimer>

namespace platform {

QtPrintDialog::QtPrintDialog(QtPrinter& printer, QWidget* parent) : printer_(printer), parent_(parent) {}

// The controls reached here by name are those of Qt's own print dialog on Linux (Qt 6.4).
void QtPrintDialog::Configure(QPrintDialog& dialog) {
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
}

// Qt sets up the page choices and lists the file destination only once the dialog shows.
void QtPrintDialog::AfterShown(QPrintDialog& dialog, const QString& lastPdf) {
    // The sheet is one page: all of it prints, so no choice of pages is offered.
    for (const char* name : {"printRange", "pagesRadioButton", "printCurrentPage", "printSelection"})
        if (auto* choice = dialog.findChild<QRadioButton*>(QLatin1String(name))) choice->setEnabled(false);
    if (auto* pages = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))) pages->setEnabled(false);
    // Qt's dialog opens on a queue even when the last print went to a PDF file; it opens on the
    // destination chosen last, so a user who printed to a file does not print on paper by mistake.
    if (!lastPdf.isEmpty()) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        const int toFile =
            printers ? printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"))
                     : -1;
        if (toFile >= 0) printers->setCurrentIndex(toFile);
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(lastPdf);
    }
}

bool QtPrintDialog::Execute() {
    // While a job is open its settings must not change under it: the dialog then works on a
    // scratch printer, and confirming it fails.
    QPrinter scratch(QPrinter::HighResolution);
    const bool busy = printer_.Printing();
    QPrinter& printer = busy ? scratch : printer_.Device();
    // Read before the dialog exists: Qt's dialog puts its printer back on a queue as it starts.
    const QString lastPdf =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    QPrintDialog dialog(&printer, parent_);
    Configure(dialog);
    QTimer::singleShot(0, &dialog, [&] { AfterShown(dialog, lastPdf); });
    if (dialog.exec() != QDialog::Accepted) {
        if (!lastPdf.isEmpty()) { // a cancelled dialog changes nothing
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(lastPdf);
        }
        return false;
    }
    if (busy) throw EPrinter(QStringLiteral("Printing in progress"));
    return true;
}

} // namespace platform
