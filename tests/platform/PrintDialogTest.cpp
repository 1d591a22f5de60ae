// Qt's own print dialog on the program's printer, shown for real: what it offers, and that only a
// confirmed dialog changes the printer.
#include "platform/controls/QtPrintDialog.h"
#include "platform/printing/QtPrinter.h"
#include "support/QtPrinters.h"
#include "support/TestPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PrintDialogTest : public ::testing::Test {
protected:
    PrintDialogTest() {
        const auto queue = platform::AskCupsQueue(QStringLiteral("vobrin-test-300dpi"));
        if (queue) printer.ChooseQueue(*queue);
    }
    // Runs the dialog; `user` acts on it once it shows.
    bool Execute(const std::function<void(QPrintDialog&)>& user) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            QTest::qWait(50); // the dialog finishes setting itself up once it shows
            user(*dialog);
        });
        return platform::QtPrintDialog(printer, nullptr).Execute();
    }
    static void ChooseQueue(QPrintDialog& dialog, const QString& queue) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const int index = printers->findText(queue);
        ASSERT_GE(index, 0) << queue.toStdString();
        printers->setCurrentIndex(index);
    }
    static QComboBox* PageSet(QPrintDialog& dialog) {
        return dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
    }

    platform::QtPrinter printer;
};

// Another queue, more copies, and then Cancel or Esc: the printer is as it was.
TEST_F(PrintDialogTest, CancelLeavesDestinationPaperAndSettingsAsTheyWere) {
    ASSERT_EQ(printer.Device().printerName(), QStringLiteral("vobrin-test-300dpi")) << "test queue missing";
    const QPageLayout layout = printer.Device().pageLayout();
    for (bool escape : {false, true}) {
        const bool confirmed = Execute([&](QPrintDialog& dialog) {
            ChooseQueue(dialog, QStringLiteral("vobrin-test-letter"));
            if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"))) copies->setValue(3);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.reject();
        });
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(printer.Device().outputFormat(), QPrinter::NativeFormat) << escape;
        EXPECT_EQ(printer.Device().printerName(), QStringLiteral("vobrin-test-300dpi")) << escape;
        EXPECT_TRUE(printer.Device().pageLayout().isEquivalentTo(layout)) << escape;
        EXPECT_EQ(printer.Device().copyCount(), 1) << escape;
    }
}

// Confirmed on another queue, the printer takes that queue's own paper: from a queue without a
// driver (A4) to the PostScript printer (Letter).
TEST_F(PrintDialogTest, ConfirmedQueueBringsItsOwnPaper) {
    printer.ChooseQueue(*platform::AskCupsQueue(QStringLiteral("vobrin-test-held")));
    const bool confirmed = Execute([&](QPrintDialog& dialog) {
        ChooseQueue(dialog, QStringLiteral("vobrin-test-letter"));
        dialog.accept();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(printer.Device().printerName(), QStringLiteral("vobrin-test-letter"));
    const QSizeF paper = printer.Device().pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(paper.width(), 215.9, 0.01);
    EXPECT_NEAR(paper.height(), 279.4, 0.01);
}

// A job is one page: "even pages" would print nothing, so the page set is fixed to all pages,
// on every queue chosen in the dialog.
TEST_F(PrintDialogTest, PageSetIsAllPagesAndCannotBeChanged) {
    QStringList seen;
    Execute([&](QPrintDialog& dialog) {
        for (const char* queue : {"vobrin-test-300dpi", "vobrin-test-letter", "vobrin-test-held"}) {
            ChooseQueue(dialog, QString::fromLatin1(queue));
            QComboBox* pageSet = PageSet(dialog);
            ASSERT_NE(pageSet, nullptr);
            seen << QStringLiteral("%1 %2 %3")
                        .arg(QLatin1String(queue))
                        .arg(pageSet->isEnabled())
                        .arg(pageSet->currentIndex());
        }
        dialog.reject();
    });
    EXPECT_EQ(seen,
              (QStringList{"vobrin-test-300dpi 0 0", "vobrin-test-letter 0 0", "vobrin-test-held 0 0"}));
}

// Confirmed as it opened, the dialog leaves the paper the printer had: the preview showed that
// paper and counted on it, so the job must carry it. (Qt's dialog keeps a paper only when it is
// one of the queue's own; given another, it took the first size of the queue's PPD, unasked.)
TEST_F(PrintDialogTest, ConfirmedUnchangedKeepsEveryQueuesPaper) {
    for (const PeerFigures& peer : kPeerFigures) {
        const QString queue = QStringLiteral("vobrin-test-") + QLatin1String(peer.queue);
        printer.ChooseQueue(*platform::AskCupsQueue(queue));
        const QPageLayout before = printer.Device().pageLayout();
        EXPECT_TRUE(Execute([](QPrintDialog& dialog) { dialog.accept(); })) << peer.queue;
        EXPECT_EQ(printer.Device().printerName(), queue);
        const QPageLayout after = printer.Device().pageLayout();
        EXPECT_TRUE(after.fullRect(QPageLayout::Point) == before.fullRect(QPageLayout::Point))
            << peer.queue << ": " << after.fullRect(QPageLayout::Point).width() << " x "
            << after.fullRect(QPageLayout::Point).height();
        EXPECT_TRUE(after.paintRect(QPageLayout::Point) == before.paintRect(QPageLayout::Point))
            << peer.queue;
        EXPECT_NEAR(after.fullRect(QPageLayout::Point).width(), peer.points.width(), 0.5) << peer.queue;
    }
}

// A PDF file gets the sheet once: the copies field stands at 1 and is not offered for a file,
// and is offered again for a queue.
TEST_F(PrintDialogTest, CopiesAreOfferedForQueuesOnly) {
    const QTemporaryDir folder;
    QStringList seen;
    const bool confirmed = Execute([&](QPrintDialog& dialog) {
        auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        copies->setValue(3);
        const QString toFile = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
        for (const QString& destination : {toFile, QStringLiteral("vobrin-test-letter"), toFile}) {
            ChooseQueue(dialog, destination);
            seen << QStringLiteral("%1 %2").arg(copies->isEnabled()).arg(copies->value());
            if (copies->isEnabled()) copies->setValue(3);
        }
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(folder.filePath(QStringLiteral("sheet.pdf")));
        dialog.accept();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(seen, (QStringList{"0 1", "1 1", "0 1"}));
    EXPECT_EQ(printer.Device().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.Device().copyCount(), 1);
}

} // namespace
