// What a print writes is checked: a failed write is an error naming its cause, an older PDF stays
// as it was, and an incomplete spool file never reaches a queue.
#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Files the process writes may grow to `bytes` and no further while it lives: a full disk
// as far as the writer can tell, failing with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit saved_{};
    void (*oldSignal_)(int);
};

class OutputTest : public TempDirTest {
protected:
    QString PrintError() {
        ScriptedPrintDialog confirm(true);
        try {
            print::PrintLabels({confirm, printer, lines, labelFont, [] { return 250; }, [] { return true; }});
        } catch (const platform::EPrinter& e) {
            return e.Message();
        }
        return QStringLiteral("<printed>");
    }
    QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void Put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    platform::QtPrinter printer;
    platform::TFont labelFont;
    platform::TStringList lines{QStringLiteral("Hindbærsyltetøj\r\n2026")};
};

TEST_F(OutputTest, PdfThatCannotBeWrittenWholeIsAnErrorAndKeepsTheOldFile) {
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(PathOf("sheet.pdf"));
    Put(PathOf("sheet.pdf"), "the old sheet");
    QString message;
    {
        const FileSizeLimit full(1024);
        message = PrintError();
    }
    EXPECT_EQ(message, PathOf("sheet.pdf") + QStringLiteral(": File too large"));
    EXPECT_EQ(Bytes(PathOf("sheet.pdf")), QByteArray("the old sheet"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"sheet.pdf"});
    EXPECT_FALSE(printer.Printing());

    EXPECT_EQ(PrintError(), QStringLiteral("<printed>")); // and the next print works
    EXPECT_EQ(PdfPageCount(PathOf("sheet.pdf")), 1);
    EXPECT_TRUE(Bytes(PathOf("sheet.pdf")).trimmed().endsWith("%%EOF"));
}

// The read-only mark holds for a PDF target as for a label, also when root prints; the failure
// names its cause.
TEST_F(OutputTest, ReadOnlyPdfTargetIsNotReplaced) {
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(PathOf("kept.pdf"));
    Put(PathOf("kept.pdf"), "kept");
    QFile::setPermissions(PathOf("kept.pdf"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    EXPECT_EQ(PrintError(), PathOf("kept.pdf") + QStringLiteral(": Permission denied"));
    EXPECT_EQ(Bytes(PathOf("kept.pdf")), QByteArray("kept"));

    ASSERT_EQ(mkfifo(PathOf("fifo.pdf").toLocal8Bit().constData(), 0644), 0);
    printer.Device().setOutputFileName(PathOf("fifo.pdf"));
    EXPECT_EQ(PrintError(), PathOf("fifo.pdf") + QStringLiteral(": No such device or address")); // no reader
}

// The tests' held queue keeps its jobs stopped, so what was sent can be read back.
class HeldQueueTest : public OutputTest {
protected:
    explicit HeldQueueTest(QString queue = QStringLiteral("vobrin-test-held")) : kQueue(std::move(queue)) {
        printer.Device().setOutputFormat(QPrinter::NativeFormat);
        printer.Device().setPrinterName(kQueue);
        Cancel();
    }
    ~HeldQueueTest() override { Cancel(); }
    void Cancel() { CancelJobsOn(kQueue); }
    QStringList Jobs() { return JobsOn(kQueue); }
    // The file the one job on the queue was sent as.
    QString SpooledFile() {
        const QStringList jobs = Jobs();
        return jobs.size() == 1 ? SpoolFileOf(jobs.first()) : QString();
    }
    const QString kQueue;
};

TEST_F(HeldQueueTest, IncompleteSpoolFileIsNeverSubmitted) {
    ASSERT_EQ(printer.Device().printerName(), kQueue) << "test queue missing: see scripts/test-printer.sh";
    QString message;
    {
        const FileSizeLimit full(1024);
        message = PrintError();
    }
    EXPECT_EQ(message, QStringLiteral("File too large"));
    EXPECT_EQ(Jobs(), QStringList());
    EXPECT_FALSE(printer.Printing());

    // The next print sends one whole PDF.
    EXPECT_EQ(PrintError(), QStringLiteral("<printed>"));
    ASSERT_EQ(Jobs().size(), 1);
    const QString spooled = SpooledFile();
    if (!QFileInfo(spooled).isReadable()) GTEST_SKIP() << "the spool folder is readable by its owner only";
    const QByteArray sent = Bytes(spooled);
    EXPECT_TRUE(sent.startsWith("%PDF-"));
    EXPECT_TRUE(sent.trimmed().endsWith("%%EOF"));
}

// A queue whose driver offers 300 dpi and no 600 gets the sheet laid out at 600 dpi all the same
// (CUPS renders the PDF at the printer's own resolution): 4 pkt is a 33-pixel cell with a frame
// margin of 4, and the sheet's pixel measures are 600-dpi pixels, so the sheet has its columns.
class LowResolutionQueueTest : public HeldQueueTest {
protected:
    LowResolutionQueueTest() : HeldQueueTest(QStringLiteral("vobrin-test-300dpi")) {}
};

TEST_F(LowResolutionQueueTest, IsLaidOutAtTheSheetsResolution) {
    ASSERT_EQ(printer.Device().printerName(), kQueue) << "test queue missing: see scripts/test-printer.sh";
    lines = platform::TStringList(QStringLiteral("Alpha"));
    ScriptedPrintDialog confirm(true);
    print::PrintLabels({confirm, printer, lines, labelFont, [] { return 2; }, [] { return true; }});
    EXPECT_EQ(printer.Device().resolution(), 600);

    const QString spooled = SpooledFile();
    ASSERT_FALSE(spooled.isEmpty());
    if (!QFileInfo(spooled).isReadable()) GTEST_SKIP() << "the spool folder is readable by its owner only";
    QFile::copy(spooled, PathOf("sent.pdf"));
    const QPoint origin = printer.Device().pageLayout().paintRectPixels(600).topLeft();
    std::vector<double> tops;
    for (const PdfWord& word : PdfWords(PathOf("sent.pdf"))) {
        if (word.text != QStringLiteral("Alpha")) continue;
        tops.push_back(word.yMin);
        EXPECT_NEAR(word.xMin, (origin.x() + 100) * 72.0 / 600, 0.5); // 100 printer pixels in
    }
    // A 33-pixel cell at 600 dpi: a framed copy of one line stands 3 × 33 pixels below the one
    // before, on this 300-dpi queue as on any other.
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_NEAR(tops[1] - tops[0], 3 * 33 * 72.0 / 600, 0.2);
}

} // namespace
