// Every print starts from the queue's own paper, printable area and resolution, as the tests' own
// CUPS server tells them; a server that does not answer fails within the wait; and how many
// copies a page holds.
#include "label/FormatCommands.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "print/SheetFit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
// edges 2 and 14.9 points), the 300-dpi printer A4 with 18- and 36-point edges; the driverless
// printers what they tell CUPS, the borderless label printer no default at all but its PPD's
// default size. A queue without a driver tells no paper and keeps the one the printer had.
TEST(QueuePaper, ChosenQueueBringsItsDefaultPaperAndPrintableArea) {
    const struct {
        const char* queue;
        QSizeF paper;     // mm
        QRectF printable; // mm, within the paper
    } cases[] = {
        {"vobrin-test-letter", {215.9, 279.4}, {4.23, 4.23, 207.44, 270.94}},
        {"vobrin-test-label", {28.58, 88.9}, {0.71, 5.26, 27.16, 78.38}},
        {"vobrin-test-300dpi", {210, 297}, {6.35, 12.7, 197.3, 271.6}},
        {"vobrin-test-held", {210, 297}, {}},
        {"vobrin-test-ipp-letter", {215.9, 279.4}, {6.35, 6.35, 203.2, 266.7}},
        {"vobrin-test-ipp-a5", {148, 210}, {4.23, 4.23, 139.54, 201.54}},
        {"vobrin-test-ipp-4x6", {101.6, 152.4}, {3.18, 3.18, 95.24, 146.04}},
        {"vobrin-test-ipp-borderless", {101.6, 152.4}, {0, 0, 101.6, 152.4}},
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
        // The preview's stand-in lays out on the same page.
        const platform::PreviewPrinter preview(printer);
        EXPECT_TRUE(preview.Device().pageLayout().isEquivalentTo(layout)) << c.queue;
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
}

// The user's own CUPS choices, as lp and lpstat take them from ~/.cups/lpoptions (HOME is the
// test's own): the default queue, and a paper kept for a queue, for the window and its preview.
TEST(QueuePaper, TakesTheUsersLpoptions) {
    const QString options = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    QDir().mkpath(QFileInfo(options).path());
    const auto keep = [&](const QByteArray& text) {
        QFile file(options);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const QByteArray printer = qgetenv("PRINTER");
    qunsetenv("PRINTER");

    keep("Default vobrin-test-ipp-a5\n");
    EXPECT_EQ(platform::AskCupsDefaultQueue(), QStringLiteral("vobrin-test-ipp-a5"));
    {
        platform::QtPrinter atStart;
        atStart.Reach(); // the default queue is taken once the server has answered
        EXPECT_EQ(atStart.Device().printerName(), QStringLiteral("vobrin-test-ipp-a5"));
        EXPECT_TRUE(Near(Paper(atStart.Device().pageLayout()), QRectF(0, 0, 148, 210)));
    }

    keep("Default vobrin-test-letter media=A5\nDest vobrin-test-label media=A4\n");
    platform::QtPrinter kept;
    kept.Reach();
    EXPECT_EQ(kept.Device().printerName(), QStringLiteral("vobrin-test-letter"));
    EXPECT_TRUE(Near(Paper(kept.Device().pageLayout()), QRectF(0, 0, 148, 210)));
    const platform::PreviewPrinter preview(kept);
    EXPECT_TRUE(preview.Device().pageLayout().isEquivalentTo(kept.Device().pageLayout()));
    // A kept paper the queue does not have is passed over for the queue's own.
    kept.ChooseQueue(Queue(QStringLiteral("vobrin-test-label")));
    EXPECT_TRUE(Near(Paper(kept.Device().pageLayout()), QRectF(0, 0, 28.58, 88.9)));

    QFile::remove(options);
    if (!printer.isNull()) qputenv("PRINTER", printer);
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
        EXPECT_EQ(e.Message(), platform::kPrinterNotValid);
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
    EXPECT_EQ(message, platform::SilentServerText(silent.Address()));
    // The wait is bounded (a stopped server once held the window for minutes).
    EXPECT_LE(seconds, platform::kCupsWait.count() + 2);
    std::cout << "a silent server was given up after " << waited.elapsed() << " ms\n";
    EXPECT_FALSE(printer.Printing());

    print();
    EXPECT_EQ(JobsOn(QStringLiteral("vobrin-test-silent")).size(), 1);
    CancelJobsOn(QStringLiteral("vobrin-test-silent"));
}

// How many copies fill the page, against the layout itself: a sheet of K copies puts the most of
// them wholly on the page, one copy fewer one whole copy fewer, and no sheet more. Where the measures are
// plain the count is worked out here too: a one-line label's copy advances by its line and two empty heights
// (3 cells), and its text block, one cell, starts a cell below the copy's top.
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

TEST_P(PageCapacityTable, IsTheCopiesUpToTheLastWhollyOnThePage) {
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
    const print::PageFill fill = print::PageCapacity(measuring, {measured, font, {}, frames});
    const int capacity = fill.copies;
    const int whole = capacity - fill.cut - fill.off;
    if (c.expected >= 0) {
        EXPECT_EQ(capacity, c.expected) << c.name;
    }

    const auto fit = [&](int copies) {
        platform::PreviewPrinter page(printer);
        platform::TStringList lines(text);
        return print::PrintSheet(page, {lines, font, [=] { return copies; }, frames});
    };
    if (capacity > 0) {
        EXPECT_EQ(fit(capacity).onPage, whole) << c.name;
        EXPECT_EQ(fit(capacity - 1).onPage, whole - 1) << c.name;
    }
    if (capacity < 250) {
        EXPECT_LE(fit(250).onPage, whole) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PapersSizesAndLabels, PageCapacityTable,
    ::testing::Values(
        // A 300-dpi printer's A4 with 36-point edges, laid out at 600 dpi: 6416 pixels tall.
        // 4 pkt is a 33-pixel cell, so a copy starts every 99 pixels; the column breaks after 60
        // copies (y = 6040 > 6000) and the next column starts at the top, so 250 copies lie on
        // the page in 5 columns, as on a 600-dpi printer (laid out at 300 dpi, one column held 61).
        CapacityCase{"300 dpi A4, 4 pkt", "vobrin-test-300dpi", "", "Alpha", 4, false, 250},
        CapacityCase{"300 dpi A4, 4 pkt, frames", "vobrin-test-300dpi", "", "Alpha", 4, true, 250},
        // The "Address" label: 78.38 mm, 1851 pixels tall; copy i lies on it while
        // 100 + 99i + 66 <= 1851: 18 copies of the 60 in a column, and three columns fit its
        // width: 2 * 60 + 18.
        CapacityCase{"label, 4 pkt", "vobrin-test-label", "", "Alpha", 4, false, 138},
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

namespace {

// Every printer gets a full sheet on its own paper: the preview's count, the window's print of
// that many copies, and the job it sends agree on the page, and the job names the paper by the
// queue's own name (its PPD's). A 300-dpi Letter printer holds as many copies as a PDF file of the same page.
class EveryPrinter : public TempDirTest, public ::testing::WithParamInterface<PeerFigures> {};

TEST_P(EveryPrinter, PreviewPrintAndJobAgreeOnThePaperAndTheCount) {
    const PeerFigures& peer = GetParam();
    const QString queue = QStringLiteral("vobrin-test-table-") + QLatin1String(peer.queue);
    platform::QtPrinter printer;
    printer.ChooseQueue(Queue(queue));
    platform::TFont font;
    label::SetSizePkt(font, 6);
    const auto frames = [] { return true; };

    platform::PreviewPrinter measuring(printer);
    platform::TStringList measured(QString::fromUtf8(kPeerLabel));
    const print::PageFill fill = print::PageCapacity(measuring, {measured, font, {}, frames});
    const int capacity = fill.copies;
    EXPECT_EQ(capacity, peer.copies);
    std::cout << queue.toStdString() << ": " << print::CapacityText(fill).toStdString() << "\n";

    CancelJobsOn(queue);
    platform::TStringList lines(QString::fromUtf8(kPeerLabel));
    ScriptedPrintDialog confirm(true);
    const auto fit = print::PrintLabels({confirm, printer, lines, font, [&] { return capacity; }, frames});
    ASSERT_TRUE(fit);
    EXPECT_EQ(capacity - fill.cut - fill.off, peer.whole);
    EXPECT_EQ(fit->onPage, peer.whole);
    const QStringList jobs = JobsOn(queue);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(MediaOf(jobs.first()), QLatin1String(peer.media));
    const QString sent = SpoolFileOf(jobs.first());
    if (QFileInfo(sent).isReadable()) {
        const QSizeF page = PdfPageSize(sent);
        EXPECT_NEAR(page.width(), peer.points.width(), 0.5);
        EXPECT_NEAR(page.height(), peer.points.height(), 0.5);
    }
    CancelJobsOn(queue);

    // The same page as a PDF file holds the same count: the queue's resolution plays no part.
    platform::QtPrinter file;
    file.Device().setOutputFormat(QPrinter::PdfFormat);
    file.Device().setOutputFileName(PathOf("sheet.pdf"));
    file.Device().setPageLayout(printer.Device().pageLayout());
    platform::PreviewPrinter asFile(file);
    platform::TStringList again(QString::fromUtf8(kPeerLabel));
    EXPECT_EQ(print::PageCapacity(asFile, {again, font, {}, frames}), fill);
}

INSTANTIATE_TEST_SUITE_P(Peers, EveryPrinter, ::testing::ValuesIn(kPeerFigures),
                         [](const ::testing::TestParamInfo<PeerFigures>& info) {
                             std::string name = info.param.queue;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
