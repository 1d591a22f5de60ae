// Every print starts from the queue's own paper, printable area and resolution, as the tests' own
// CUPS server tells them; a server that does not answer fails within the wait; and how many
// copies a page holds.
#include "label/FormatCommands.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "print/SheetFit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"

#include <QElapsedTimer>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

platform::CupsQueue Queue(const QString& name) {
    const auto queue = platform::AskCupsQueue(name);
    if (!queue) throw std::runtime_error("test queue missing: " + name.toStdString());
    return *queue;
}

// Paper and printable area in millimetres, to a hundredth: drivers measure in whole points.
::testing::AssertionResult Near(const QRectF& actual, const QRectF& expected) {
    const QRectF d(actual.x() - expected.x(), actual.y() - expected.y(), actual.width() - expected.width(),
                   actual.height() - expected.height());
    if (std::abs(d.x()) <= 0.01 && std::abs(d.y()) <= 0.01 && std::abs(d.width()) <= 0.01 &&
        std::abs(d.height()) <= 0.01)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << " x " << actual.height()
           << ") mm, expected (" << expected.x() << ", " << expected.y() << ", " << expected.width() << " x "
           << expected.height() << ")";
}
QRectF Paper(const QPageLayout& layout) {
    return layout.fullRect(QPageLayout::Millimeter);
}

// The queues' drivers (scripts/test-printer.sh) give these papers and edges: the PostScript
// printer US Letter with 12-point edges, the label printer its "Address" label (81 x 252 points,
// edges 2 and 14.9 points), the 300-dpi printer A4 with 18- and 36-point edges. A queue without a
// driver tells no paper and keeps the one the printer had.
TEST(QueuePaper, ChosenQueueBringsItsDefaultPaperPrintableAreaAndResolution) {
    const struct {
        const char* queue;
        QSizeF paper;     // mm
        QRectF printable; // mm, within the paper
        int resolution;
    } cases[] = {
        {"vobrin-test-letter", {215.9, 279.4}, {4.23, 4.23, 207.44, 270.94}, 300},
        {"vobrin-test-label", {28.58, 88.9}, {0.71, 5.26, 27.16, 78.38}, 300},
        {"vobrin-test-300dpi", {210, 297}, {6.35, 12.7, 197.3, 271.6}, 300},
        {"vobrin-test-held", {210, 297}, {}, 600},
    };
    for (const auto& c : cases) {
        platform::QtPrinter printer;
        printer.Device().setPageSize(QPageSize(QPageSize::A4));
        const QRectF printableBefore = printer.Device().pageLayout().paintRect(QPageLayout::Millimeter);
        printer.ChooseQueue(Queue(QString::fromLatin1(c.queue)));
        const QPageLayout layout = printer.Device().pageLayout();
        EXPECT_EQ(printer.Device().printerName(), QString::fromLatin1(c.queue));
        EXPECT_TRUE(Near(Paper(layout), QRectF(QPointF(), c.paper))) << c.queue;
        EXPECT_TRUE(Near(layout.paintRect(QPageLayout::Millimeter),
                         c.printable.isNull() ? printableBefore : c.printable))
            << c.queue;
        EXPECT_EQ(printer.JobResolution(), c.resolution) << c.queue;
        // The preview's stand-in lays out on the same page.
        const platform::PreviewPrinter preview(printer);
        EXPECT_TRUE(preview.Device().pageLayout().isEquivalentTo(layout)) << c.queue;
        EXPECT_EQ(preview.JobResolution(), c.resolution) << c.queue;
    }
}

// Once the server has answered, the printer is on the default queue (here chosen with PRINTER),
// on its paper.
TEST(QueuePaper, StartsOnTheDefaultQueuesPaper) {
    qputenv("PRINTER", "vobrin-test-letter");
    platform::QtPrinter printer;
    EXPECT_EQ(printer.Device().outputFormat(), QPrinter::PdfFormat); // nothing asked yet
    EXPECT_EQ(printer.Reach().reach, platform::CupsProbe::Reach::Answering);
    qunsetenv("PRINTER");
    EXPECT_EQ(printer.Device().printerName(), QStringLiteral("vobrin-test-letter"));
    EXPECT_TRUE(Near(Paper(printer.Device().pageLayout()), QRectF(0, 0, 215.9, 279.4)));
    EXPECT_EQ(printer.JobResolution(), 300);
}

// A paper named by its PWG or PPD name, as the queue offers it, with the queue's edges for it.
TEST(QueuePaper, NamedPaperTakesThePlaceOfTheDefault) {
    platform::QtPrinter printer;
    for (const char* name : {"A5", "iso_a5_148x210mm"}) {
        printer.ChooseQueue(Queue(QStringLiteral("vobrin-test-letter")), QString::fromLatin1(name));
        const QPageLayout layout = printer.Device().pageLayout();
        EXPECT_TRUE(Near(Paper(layout), QRectF(0, 0, 148, 210))) << name;
        EXPECT_NEAR(layout.paintRect(QPageLayout::Millimeter).left(), 4.23, 0.01) << name;
    }
    // The label printer has no A4.
    try {
        printer.ChooseQueue(Queue(QStringLiteral("vobrin-test-label")), QStringLiteral("A4"));
        FAIL() << "a paper the queue does not have was taken";
    } catch (const platform::EPrinter& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Printer selected is not valid"));
    }
    EXPECT_FALSE(platform::AskCupsQueue(QStringLiteral("vobrin-test-no-such-queue")));
}

// The server stops answering after the queue was chosen: the job fails within the program's
// wait, naming the server, and nothing is left open. Back on the server, the next job prints.
TEST(SilentServer, JobFailsWithinTheWaitNamingTheServer) {
    platform::QtPrinter printer;
    printer.ChooseQueue(Queue(QStringLiteral("vobrin-test-silent")));
    CancelJobsOn(QStringLiteral("vobrin-test-silent"));
    const SilentServer silent;
    ASSERT_TRUE(silent.Listening());
    platform::TStringList lines(QStringLiteral("Solbær"));
    platform::TFont labelFont;
    ScriptedPrintDialog confirm(true);
    const auto print = [&] {
        print::PrintLabels({confirm, printer, lines, labelFont, [] { return 5; }, [] { return false; }});
    };

    cupsSetServer(silent.Address().toUtf8().constData());
    QElapsedTimer waited;
    waited.start();
    QString message;
    try {
        print();
    } catch (const platform::EPrinter& e) {
        message = e.Message();
    }
    const qint64 seconds = waited.elapsed() / 1000;
    cupsSetServer(nullptr); // CUPS_SERVER again: the tests' own server
    EXPECT_EQ(message, QStringLiteral("Printer selected is not valid (the CUPS server %1 does not answer)")
                           .arg(silent.Address()));
    // The wait is bounded (a stopped server once held the window for minutes).
    EXPECT_LE(seconds, platform::kCupsWait.count() + 2);
    std::cout << "a silent server was given up after " << waited.elapsed() << " ms\n";
    EXPECT_FALSE(printer.Printing());

    print();
    EXPECT_EQ(JobsOn(QStringLiteral("vobrin-test-silent")).size(), 1);
    CancelJobsOn(QStringLiteral("vobrin-test-silent"));
}

// How many copies the page holds, against the layout itself: K copies lie wholly on the page, and
// K + 1 do not (or K is 250). Where the measures are plain the count is worked out here too: a
// one-line label's copy advances by its line and two empty heights (3 cells), and its text block,
// one cell, starts a cell below the copy's top.
struct CapacityCase {
    const char* name;
    friend void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.name; }
    const char* queue; // empty: a PDF file
    const char* paper; // for a PDF file
    const char* text;
    int pkt;
    bool frames;
    int expected; // -1: only against the layout
};

class PageCapacityTable : public TempDirTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(PageCapacityTable, IsTheCopiesBeforeTheFirstThatFallsOff) {
    const CapacityCase& c = GetParam();
    platform::QtPrinter printer;
    if (*c.queue) {
        printer.ChooseQueue(Queue(QString::fromLatin1(c.queue)));
    } else {
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(PathOf("sheet.pdf"));
        printer.Device().setPageSize(platform::KnownPaper(QString::fromLatin1(c.paper))->PageSize());
    }
    platform::TFont font;
    label::SetSizePkt(font, c.pkt);
    const QString text = QString::fromUtf8(c.text);
    const auto frames = [&] { return c.frames; };

    platform::PreviewPrinter measuring(printer);
    platform::TStringList measured(text);
    const int capacity = print::PageCapacity(measuring, {measured, font, {}, frames});
    if (c.expected >= 0) {
        EXPECT_EQ(capacity, c.expected) << c.name;
    }

    const auto fit = [&](int copies) {
        platform::PreviewPrinter page(printer);
        platform::TStringList lines(text);
        return print::PrintSheet(page, {lines, font, [=] { return copies; }, frames});
    };
    if (capacity > 0) {
        EXPECT_EQ(fit(capacity).onPage, capacity) << c.name;
    }
    if (capacity < 250) {
        EXPECT_LT(fit(capacity + 1).onPage, capacity + 1) << c.name;
    }
    EXPECT_EQ(print::CapacitySentence(capacity),
              QStringLiteral("Siden har plads til %1 vobrinter.").arg(capacity));
}

INSTANTIATE_TEST_SUITE_P(
    PapersSizesAndLabels, PageCapacityTable,
    ::testing::Values(
        // 300 dpi, A4 with 36-point edges: 3208 pixels tall. 4 pkt is a 17-pixel cell, so a copy
        // starts every 51 pixels and its text ends 33 below its top; copy i (from 0) lies on the
        // page while 100 + 51i + 33 <= 3208, so 61 copies, and the 62nd falls off the bottom
        // long before the column would break at 6000.
        CapacityCase{"300 dpi A4, 4 pkt", "vobrin-test-300dpi", "", "Alpha", 4, false, 61},
        // Framed: the frame ends 2 pixels below the text block, 100 + 51i + 36 <= 3207: 61 too.
        CapacityCase{"300 dpi A4, 4 pkt, frames", "vobrin-test-300dpi", "", "Alpha", 4, true, 61},
        // The "Address" label at 300 dpi: 78.38 mm, 925 pixels tall; copy i lies on it while
        // 100 + 51i + 33 <= 924: 16 copies.
        CapacityCase{"label, 4 pkt", "vobrin-test-label", "", "Alpha", 4, false, 16},
        // A line wider than the label's 320 pixels less the 100 left of the first copy.
        CapacityCase{"label, a long line", "vobrin-test-label", "", "Hjemmelavet jordbærsyltetøj", 6, true,
                     0},
        CapacityCase{"Letter, three lines, 5 pkt", "vobrin-test-letter", "",
                     "Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit", 5, true, -1},
        CapacityCase{"PDF A4, jam label, 5 pkt, frames", "", "A4",
                     "Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit", 5, true, -1},
        CapacityCase{"PDF A5, two lines, 6 pkt", "", "A5", "Solbær\r\n2026", 6, false, -1},
        // More than the page holds at 600 dpi needs no more than 250.
        CapacityCase{"PDF A3, 3 pkt", "", "A3", "x", 3, false, 250}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
