#include "QtPrintDialog.h"

#include "FileNameField.h"

#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <utility>

namespace platform {

namespace {
// Everything of the printer that Qt's dialog may change, to be put back when it is cancelled.
struct PrinterChoices {
    explicit PrinterChoices(QPrinter& printer)
        : format(printer.outputFormat()), fileName(printer.outputFileName()), queue(printer.printerName()),
          layout(printer.pageLayout()), copies(printer.copyCount()), collate(printer.collateCopies()),
          duplex(printer.duplex()), colour(printer.colorMode()), order(printer.pageOrder()),
          range(printer.printRange()), fromPage(printer.fromPage()), toPage(printer.toPage()),
          resolution(printer.resolution()), docName(printer.docName()),
          cupsOptions(printer.printEngine()->property(kCupsOptionsProperty)) {}

    void Restore(QPrinter& printer) const {
        printer.setOutputFormat(format);
        if (format == QPrinter::PdfFormat) {
            printer.setOutputFileName(fileName);
        } else {
            printer.setOutputFileName(QString());
            if (printer.printerName() != queue) printer.setPrinterName(queue);
        }
        printer.setPageLayout(layout);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setDuplex(duplex);
        printer.setColorMode(colour);
        printer.setPageOrder(order);
        printer.setPrintRange(range);
        printer.setFromTo(fromPage, toPage);
        printer.setResolution(resolution);
        printer.setDocName(docName);
        printer.printEngine()->setProperty(kCupsOptionsProperty, cupsOptions);
    }

    QPrinter::OutputFormat format;
    QString fileName, queue;
    QPageLayout layout;
    int copies;
    bool collate;
    QPrinter::DuplexMode duplex;
    QPrinter::ColorMode colour;
    QPrinter::PageOrder order;
    QPrinter::PrintRange range;
    int fromPage, toPage, resolution;
    QString docName;
    QVariant cupsOptions;
};

// Every job is one page: all of it prints, so no set of pages (odd, even) is offered. Qt enables
// the choice again whenever another queue is chosen.
void FixPageSetToAll(QPrintDialog& dialog) {
    if (auto* pageSet = dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"))) {
        pageSet->setCurrentIndex(0);
        pageSet->setEnabled(false);
    }
}

// Qt's dialog enables some of its controls again whenever it brings itself up to date (another
// queue chosen, its properties read), at moments of its own: this keeps a control disabled while
// `disabled` holds, whatever enabled it, at once.
class KeepDisabled : public QObject {
public:
    KeepDisabled(QWidget* control, std::function<bool()> disabled)
        : QObject(control), disabled_(std::move(disabled)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent last when the control's state changes, so disabling it again here is safe.
        if (event->type() == QEvent::EnabledChange) {
            auto* control = static_cast<QWidget*>(watched);
            if (control->isEnabled() && disabled_()) control->setEnabled(false);
        }
        return false;
    }

private:
    std::function<bool()> disabled_;
};

bool ToFile(QPrintDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    return printers &&
           printers->currentText() == QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
}

// A PDF file holds the one page of a job once: a printer makes copies of a page, a file does not,
// and a file of several equal pages is not what a print of one sheet writes. So copies are
// offered for a queue only; for a file the field stands at 1 and says why.
void OfferCopiesForQueuesOnly(QPrintDialog& dialog) {
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    if (!copies) return;
    const bool file = ToFile(dialog);
    if (file) copies->setValue(1);
    copies->setEnabled(!file);
    copies->setToolTip(
        file ? QStringLiteral("En PDF-fil får arket én gang; kopierne vælges, når filen udskrives.")
             : QString());
}
} // namespace

QtPrintDialog::QtPrintDialog(QtPrinter& printer, QWidget* parent) : printer_(printer), parent_(parent) {
    ReadFileNameFieldsWhole(); // the output file, as the file dialogs' name
}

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
    FixPageSetToAll(dialog);
    if (auto* pageSet = dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo")))
        new KeepDisabled(pageSet, [] { return true; });
    if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies")))
        new KeepDisabled(copies, [&dialog] { return ToFile(dialog); });
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, [&dialog] {
            FixPageSetToAll(dialog);
            OfferCopiesForQueuesOnly(dialog);
        });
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
    OfferCopiesForQueuesOnly(dialog);
}

bool QtPrintDialog::Execute() {
    // Qt's dialog lists the queues with no bound on its waits: the caller shows it only once the
    // server has answered (QtPrinter::Reach), or is not there at all.
    // While a job is open its settings must not change under it: the dialog then works on a
    // scratch printer, and confirming it fails.
    OfflineQtPrinter scratch;
    const bool busy = printer_.Printing();
    QPrinter& printer = busy ? scratch : printer_.Device();
    // Read before the dialog exists: Qt's dialog puts its printer back on a queue as it starts.
    const PrinterChoices before(printer);
    const QString lastPdf = before.format == QPrinter::PdfFormat ? before.fileName : QString();
    QPrintDialog dialog(&printer, parent_);
    Configure(dialog);
    QTimer::singleShot(0, &dialog, [&] { AfterShown(dialog, lastPdf); });
    if (dialog.exec() != QDialog::Accepted) {
        before.Restore(printer); // a cancelled dialog changes nothing
        return false;
    }
    if (busy) throw EPrinter(kPrintingInProgress);
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setCopyCount(1);
    printer_.TakeDialogChoice();
    return true;
}

} // namespace platform
