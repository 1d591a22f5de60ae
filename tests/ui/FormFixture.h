#pragma once
// The main window on the offscreen platform, with its print dialog scripted, its printer
// writing a PDF into a temporary folder, and the error box read instead of shown.

#include "label/StartText.h"
#include "platform/controls/Application.h"
#include "platform/printing/QtPrinter.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "ui/Vobrin32.h"

#include <QTest>

class FormTest : public TempDirTest {
protected:
    FormTest() {
        application.Title = QStringLiteral("Vobrin");
        application.ErrorBox = [this](const QString& caption, const QString& text) {
            errors << caption + "|" + text;
        };
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(PathOf("sheet.pdf"));
        form = std::make_unique<TForm1>(printer);
        auto dialog = std::make_unique<ScriptedPrintDialog>(true);
        printDialog = dialog.get();
        form->PrintDialog1 = std::move(dialog);
    }

    void ShowActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // How many copies of `word` the last printed page holds.
    qsizetype PrintedCopiesOf(const QString& word) { return PdfText(PathOf("sheet.pdf")).count(word); }

    platform::TApplication application;
    platform::QtPrinter printer;
    std::unique_ptr<TForm1> form;
    ScriptedPrintDialog* printDialog;
    QStringList errors;
};
