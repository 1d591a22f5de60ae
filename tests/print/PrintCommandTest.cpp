#include "print/PrintCommand.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/CupsJob.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/QtPrinter.h"
#include "support/Failures.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

using platform::TFont;
using platform::TStringList;

namespace {

class PrintCommandTest : public TempDirTest {
protected:
    PrintCommandTest() {
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(PathOf("sheet.pdf"));
    }

    void Print(platform::TPrintDialog& dialog, platform::TStrings& text, int copies = 2) {
        print::PrintLabels({dialog, printer, text, labelFont, [=] { return copies; }, [] { return true; }});
    }

    platform::QtPrinter printer;
    TFont labelFont; // "Arial", height 12 on a 96 dpi screen
    TStringList lines{QStringLiteral("first\r\n\r\nlast")};
};

TEST_F(PrintCommandTest, CancelStartsNothingAndChangesNothing) {
    ScriptedPrintDialog cancel(false);
    Print(cancel, lines);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(PathOf("sheet.pdf")));
    EXPECT_EQ(lines.Get(1), QString());
}

TEST_F(PrintCommandTest, PrintsOnePageAndFillsEmptyLines) {
    ScriptedPrintDialog confirm(true);
    Print(confirm, lines);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(PdfPageCount(PathOf("sheet.pdf")), 1);
    EXPECT_EQ(lines.Text(), QStringLiteral("first\r\n \r\nlast"));
    // 4 pkt at 600 dpi: a 33-pixel cell, so a framed copy of three lines stands 5 × 33 pixels
    // below the one before (a blank row above and below its lines).
    std::vector<double> tops;
    for (const PdfWord& word : PdfWords(PathOf("sheet.pdf")))
        if (word.text == QStringLiteral("first")) tops.push_back(word.yMin);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_NEAR(tops[1] - tops[0], 5 * 33 * 72.0 / 600, 0.2);
}

TEST_F(PrintCommandTest, NoCopiesStillSendsOneEmptyPage) {
    ScriptedPrintDialog confirm(true);
    Print(confirm, lines, 0);
    EXPECT_EQ(PdfPageCount(PathOf("sheet.pdf")), 1);
    EXPECT_TRUE(PdfText(PathOf("sheet.pdf")).trimmed().isEmpty());
}

// The size steps at 300 and 600 dpi: the printer font's cell height h and the frame margin m.
TEST(PrinterFontSize, FollowsTheSizeStepOfTheLabelFont) {
    struct Case {
        int labelHeight, dpi, h, m;
    } cases[] = {
        {18, 300, 25, 6}, {15, 300, 21, 5}, {12, 300, 17, 4}, {9, 300, 13, 3},
        {18, 600, 50, 6}, {15, 600, 42, 5}, {12, 600, 33, 4}, {9, 600, 25, 3},
    };
    for (const Case& c : cases) {
        TFont label, printerFont(c.dpi);
        label.SetHeight(c.labelHeight);
        printerFont.Assign(label);
        const int margin = print::ApplyPrinterFontSize(printerFont, label);
        EXPECT_EQ(printerFont.Height(), c.h) << c.labelHeight << " at " << c.dpi;
        EXPECT_EQ(-printerFont.Size(), c.m) << c.labelHeight << " at " << c.dpi;
        EXPECT_EQ(margin, c.m) << c.labelHeight << " at " << c.dpi;
    }
}

// A height that is no size step keeps the point size the assignment gave: 20 px at 96 dpi is 15 pt.
TEST(PrinterFontSize, OtherHeightsKeepTheirPointSize) {
    TFont label, printerFont(600);
    label.SetHeight(20);
    printerFont.Assign(label);
    EXPECT_EQ(print::ApplyPrinterFontSize(printerFont, label), 15);
    EXPECT_EQ(printerFont.Size(), -15);
    EXPECT_EQ(printerFont.Height(), 125);
}

// The printers' failures, in the words the window has always shown; every other test takes them
// from the program's constants and functions.
TEST(PrinterFailures, SayTheirWords) {
    EXPECT_EQ(platform::kPrinterNotValid, QStringLiteral("Printer selected is not valid"));
    EXPECT_EQ(platform::kPrintingInProgress, QStringLiteral("Printing in progress"));
    EXPECT_EQ(platform::kNotPrinting, QStringLiteral("Printer is not currently printing"));
    EXPECT_EQ(platform::PrinterNotValid(QStringLiteral("why")),
              QStringLiteral("Printer selected is not valid (why)"));
    EXPECT_EQ(platform::SilentServerText(QStringLiteral("a:631")),
              QStringLiteral("Printer selected is not valid (the CUPS server a:631 does not answer)"));
    EXPECT_EQ(
        platform::BrokenConnectionText(QStringLiteral("a:631")),
        QStringLiteral("Printer selected is not valid (the connection to the CUPS server a:631 broke)"));
    EXPECT_EQ(platform::JobNotPrintedText(QStringLiteral("a:631"), platform::kJobCancelled),
              QStringLiteral("Printer selected is not valid (the CUPS server a:631 cancelled the job)"));
    EXPECT_EQ(
        platform::JobNotPrintedText(QStringLiteral("a:631"), platform::kJobAborted,
                                    QStringLiteral("Paper jam")),
        QStringLiteral("Printer selected is not valid (the CUPS server a:631 aborted the job: Paper jam)"));
    EXPECT_EQ(platform::TooMuchText(QStringLiteral("a:631")),
              QStringLiteral("Printer selected is not valid (the CUPS server a:631 sent more than 32 MB)"));
    EXPECT_EQ(
        platform::NoPasswordText(QStringLiteral("a:631")),
        QStringLiteral(
            "Printer selected is not valid (the CUPS server a:631 asks for a password, and none was given)"));
    EXPECT_EQ(
        platform::RefusedUserText(QStringLiteral("a:631"), QStringLiteral("u")),
        QStringLiteral("Printer selected is not valid (the CUPS server a:631 refuses access to the user u)"));
    EXPECT_EQ(platform::kJobGone, QStringLiteral("no longer has the job"));
    EXPECT_EQ(platform::kJobUntold, QStringLiteral("does not tell what became of the job"));
}

TEST_F(PrintCommandTest, SecondJobFailsWhileOneIsOpen) {
    printer.BeginDoc();
    ScriptedPrintDialog confirm(true);
    EXPECT_EQ(FailureOf<platform::EPrinter>([&] { Print(confirm, lines); }), platform::kPrintingInProgress);
    EXPECT_EQ(lines.Get(1), QString()); // nothing measured or written back
    ASSERT_TRUE(printer.Printing());    // the first job goes on
    printer.Canvas().TextOut(0, 0, QStringLiteral("kept"));
    printer.EndDoc();
    EXPECT_TRUE(PdfText(PathOf("sheet.pdf")).contains(QStringLiteral("kept")));
}

// A line source that fails half-way through the drawing.
class FailingLines : public TStringList {
public:
    using TStringList::TStringList;
    QString Get(int index) const override {
        if (++reads > failAfter) throw platform::EInvalidOperation(QStringLiteral("broken line"));
        return TStringList::Get(index);
    }
    mutable int reads = 0;
    int failAfter = 1000000;
};

TEST_F(PrintCommandTest, FailureInsideTheJobDropsItAndTheNextPrintWorks) {
    FailingLines failing(QStringLiteral("one\r\ntwo"));
    failing.failAfter = 20;
    ScriptedPrintDialog confirm(true);
    EXPECT_THROW(Print(confirm, failing, 5), platform::EInvalidOperation);
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(PathOf("sheet.pdf"))); // nothing half-drawn was sent

    Print(confirm, lines);
    EXPECT_EQ(PdfPageCount(PathOf("sheet.pdf")), 1);
}

// Qt replaces an unknown queue name by the default queue, so the test makes a queue, chooses
// it, and removes it before printing: the job must not go to another queue. The queue's name is
// this test's alone: the window's fallback test makes and removes a queue of its own.
TEST_F(PrintCommandTest, VanishedQueueIsNotValid) {
    const QString queue = QStringLiteral("vobrin-test-vanished-invalid");
    ASSERT_EQ(
        QProcess::execute("/usr/sbin/lpadmin", {"-p", queue, "-E", "-v", "file:///dev/null", "-m", "raw"}),
        0);
    printer.Device().setOutputFormat(QPrinter::NativeFormat);
    printer.Device().setPrinterName(queue);
    ASSERT_EQ(printer.Device().printerName(), queue);
    ASSERT_EQ(QProcess::execute("/usr/sbin/lpadmin", {"-x", queue}), 0);
    ScriptedPrintDialog confirm(true);
    EXPECT_EQ(FailureOf<platform::EPrinter>([&] { Print(confirm, lines); }), platform::kPrinterNotValid);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(lines.Get(1), QString());
}

TEST_F(PrintCommandTest, UnwritableFileIsNotValid) {
    printer.Device().setOutputFileName(PathOf("missing-folder/sheet.pdf"));
    ScriptedPrintDialog confirm(true);
    EXPECT_THROW(Print(confirm, lines), platform::EPrinter);
    EXPECT_FALSE(printer.Printing());
}

} // namespace

namespace {

// A queue that refuses jobs (made by scripts/test-printer.sh): Qt reports success, the print
// command does not.
TEST(RefusingQueue, JobIsReportedAsFailed) {
    platform::QtPrinter printer;
    printer.Device().setOutputFormat(QPrinter::NativeFormat);
    printer.Device().setPrinterName(QStringLiteral("vobrin-test-refusing"));
    ASSERT_EQ(printer.Device().printerName(), QStringLiteral("vobrin-test-refusing")) << "test queue missing";
    platform::TStringList lines(QStringLiteral("refused"));
    platform::TFont labelFont;
    ScriptedPrintDialog confirm(true);
    const QString failure = FailureOf<platform::EPrinter>([&] {
        print::PrintLabels({confirm, printer, lines, labelFont, [] { return 1; }, [] { return false; }});
    });
    EXPECT_NE(failure, QStringLiteral("<no failure>")) << "a refused job was reported as printed";
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_NE(failure, platform::kPrinterNotValid);
    std::cout << "queue said: " << failure.toStdString() << "\n";
    EXPECT_FALSE(printer.Printing());
}

} // namespace

namespace {

// While a job is open the window goes on taking events, as the print job's abort callback lets
// it; a print command given then fails, and the first job prints its page all the same.
TEST(PrintDuringPrint, SecondCommandFailsAndFirstJobGoesOn) {
    QTemporaryDir dir;
    platform::QtPrinter printer;
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(dir.filePath("sheet.pdf"));
    platform::TStringList lines(QStringLiteral("a\r\nb\r\nc\r\nd"));
    platform::TFont labelFont;
    ScriptedPrintDialog confirm(true);
    QString secondFailure;
    QTimer::singleShot(0, [&] {
        platform::TStringList other(QStringLiteral("x"));
        try {
            print::PrintLabels({confirm, printer, other, labelFont, [] { return 1; }, [] { return false; }});
        } catch (const platform::EPrinter& e) {
            secondFailure = e.Message();
        }
    });
    // A slow frame switch keeps the job open long enough for the window's events to run.
    print::PrintLabels({confirm, printer, lines, labelFont, [] { return 200; },
                        [] {
                            QThread::msleep(1);
                            return true;
                        }});
    EXPECT_EQ(secondFailure, platform::kPrintingInProgress);
    EXPECT_EQ(confirm.calls, 2);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(PdfPageCount(dir.filePath("sheet.pdf")), 1);
    EXPECT_TRUE(PdfText(dir.filePath("sheet.pdf")).contains(QLatin1Char('d')));
}

} // namespace
