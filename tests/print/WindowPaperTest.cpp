// The window's print on queues made from Debian's real drivers' PPDs (scripts/test-printer.sh): the
// paper chosen in the print dialog, a custom size included, is the paper previewed, printed and
// named in the job under the driver's name; the options kept with lpoptions reach the job.
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "support/ScriptedDialogs.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

platform::CupsQueue Queue(const QString& name) {
    const auto queue = platform::AskCupsQueue(name);
    if (!queue) throw std::runtime_error("test queue missing: " + name.toStdString());
    return *queue;
}

// Prints the label through the window's print command; `inDialog` is what the user does in the
// print dialog before confirming it. The one job it sent, taken off the queue.
QString PrintThroughTheDialog(platform::QtPrinter& printer, const std::function<void()>& inDialog) {
    const QString queue = printer.Device().printerName();
    CancelJobsOn(queue);
    platform::TStringList lines(QStringLiteral("Solbær"));
    platform::TFont font;
    ScriptedPrintDialog dialog(true);
    dialog.onExecute = [&] {
        inDialog();
        printer.TakeDialogChoice(); // as Qt's dialog, confirmed, hands its choice over
    };
    print::PrintLabels({dialog, printer, lines, font, [] { return 3; }, [] { return false; }});
    const QStringList jobs = JobsOn(queue);
    CancelJobsOn(queue);
    return jobs.size() == 1 ? jobs.first() : QString();
}

void ExpectPage(const QString& job, const QSizeF& points, const char* what) {
    const QString sent = SpoolFileOf(job);
    if (!QFileInfo(sent).isReadable()) return; // the spool folder is readable by its owner only
    EXPECT_NEAR(PdfPageSize(sent).width(), points.width(), 0.5) << what;
    EXPECT_NEAR(PdfPageSize(sent).height(), points.height(), 0.5) << what;
}

// The paper the user picks in the dialog: Qt hands over a size of the queue's own (the QL's
// 62 x 100 mm label, one point shorter than its 62 mm roll, which the printer held), or a size of
// the user's own, which a roll takes as a custom size. The preview lays out on it, and the job
// prints on it under the driver's name.
TEST(WindowPaper, DialogsPaperIsPreviewedPrintedAndNamed) {
    const struct {
        const char* name;
        const char* queue;
        QPageSize picked; // none: the one the printer held
        const char* media;
        QSizeF points;
    } cases[] = {
        {"the QL's 62 x 100 mm label",
         "vobrin-test-window-ql",
         QPageSize(QSize(176, 283), QString(), QPageSize::ExactMatch),
         "62x100mm",
         {176, 283}},
        {"a custom length of the QL's roll",
         "vobrin-test-window-ql",
         QPageSize(QSizeF(62, 120), QPageSize::Millimeter),
         "Custom.62x120mm",
         {175.75, 340.16}},
        {"the QL's roll, as the printer held it", "vobrin-test-window-ql", QPageSize(), "62mm", {176, 284}},
        {"a custom length of a driverless roll",
         "vobrin-test-ipp-roll",
         QPageSize(QSizeF(3, 8), QPageSize::Inch),
         "Custom.76.2x203.2mm",
         {216, 576}},
    };
    for (const auto& c : cases) {
        platform::QtPrinter printer;
        printer.ChooseQueue(Queue(QString::fromLatin1(c.queue)));
        const QString job = PrintThroughTheDialog(printer, [&] {
            if (c.picked.isValid()) printer.Device().setPageSize(c.picked);
        });
        const QRectF paper = printer.Device().pageLayout().fullRect(QPageLayout::Point);
        EXPECT_NEAR(paper.width(), c.points.width(), 0.5) << c.name;
        EXPECT_NEAR(paper.height(), c.points.height(), 0.5) << c.name;
        // The preview shows the page the job prints on.
        const platform::PreviewPrinter preview(printer);
        EXPECT_TRUE(preview.Device().pageLayout().isEquivalentTo(printer.Device().pageLayout())) << c.name;
        ASSERT_FALSE(job.isEmpty()) << c.name;
        EXPECT_EQ(MediaOf(job), QLatin1String(c.media)) << c.name;
        ExpectPage(job, c.points, c.name);
    }
}

// A paper and options kept for the queue with lpoptions: the window lays out on the kept paper,
// its job names it as the driver does, and carries the kept options. A kept Duplex is the
// printer's sides (Qt takes it from the queue), which the job says as sides, once; where the
// driver has no Duplex, the printer prints one-sided.
TEST(WindowPaper, KeptPaperAndOptionsReachTheJob) {
    const struct {
        const char* queue;
        const char* kept;
        const char* media;
        QSizeF points;
        std::vector<std::pair<const char*, const char*>> carried; // options the job carries
    } cases[] = {
        {"vobrin-test-window-dymo",
         "PageSize=w102h252 DymoPrintDensity=Dark",
         "w102h252",
         {101.28, 251.04},
         {{"DymoPrintDensity", "Dark"}, {"PageSize", ""}}},
        {"vobrin-test-window-letter",
         "Duplex=DuplexNoTumble",
         "Letter",
         {612, 792},
         {{"sides", "two-sided-long-edge"}, {"Duplex", ""}}},
        {"vobrin-test-window-laser",
         "media=A5 Economode=On Duplex=DuplexNoTumble",
         "A5",
         {420, 595},
         {{"Economode", "On"}, {"Duplex", ""}, {"sides", "one-sided"}}},
    };
    const QString options = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(options).path()));
    for (const auto& c : cases) {
        {
            QFile file(options);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Dest " + QByteArray(c.queue) + " " + QByteArray(c.kept) + "\n");
        }
        platform::QtPrinter printer;
        printer.ChooseQueue(Queue(QString::fromLatin1(c.queue)));
        const QRectF paper = printer.Device().pageLayout().fullRect(QPageLayout::Point);
        EXPECT_NEAR(paper.width(), c.points.width(), 0.5) << c.kept;
        EXPECT_NEAR(paper.height(), c.points.height(), 0.5) << c.kept;
        const QString job = PrintThroughTheDialog(printer, [] {});
        ASSERT_FALSE(job.isEmpty()) << c.kept;
        EXPECT_EQ(MediaOf(job), QLatin1String(c.media)) << c.kept;
        ExpectPage(job, c.points, c.kept);
        const QMap<QString, QString> attributes = AttributesOf(job);
        for (const auto& [name, value] : c.carried)
            EXPECT_EQ(attributes.value(QLatin1String(name)), QLatin1String(value)) << c.kept << ": " << name;
    }
    QFile::remove(options);
}

} // namespace

namespace {

// A custom size keeps the edges the driver keeps on any size (the PPD's HWMargins; a driverless
// printer's, as CUPS wrote them into its PPD), in the window's layout as in the paper itself.
TEST(WindowPaper, CustomSizesKeepTheDriversEdges) {
    const struct {
        const char* queue;
        const char* paper;
        QMarginsF margins; // points: left, top, right, bottom
    } cases[] = {
        {"vobrin-test-ql", "Custom.62x120mm", {4.32, 8.4, 4.32, 8.4}},
        {"vobrin-test-dymo", "Custom.2x4in", {0, 0, 0, 0}},
        {"vobrin-test-ipp-roll", "Custom.3x8in", {9.01, 9.01, 9.01, 9.01}},
    };
    for (const auto& c : cases) {
        const platform::CupsQueue queue = Queue(QString::fromLatin1(c.queue));
        const auto paper = queue.Paper(QString::fromLatin1(c.paper));
        ASSERT_TRUE(paper) << c.paper;
        platform::QtPrinter printer;
        printer.ChooseQueue(queue, QString::fromLatin1(c.paper));
        const QMarginsF margins = paper->margins * (72 / 25.4);
        EXPECT_NEAR(margins.left(), c.margins.left(), 0.02) << c.queue;
        EXPECT_NEAR(margins.top(), c.margins.top(), 0.02) << c.queue;
        EXPECT_NEAR(margins.right(), c.margins.right(), 0.02) << c.queue;
        EXPECT_NEAR(margins.bottom(), c.margins.bottom(), 0.02) << c.queue;
        // Qt's printer keeps a queue's edges in whole points.
        const QMarginsF window = printer.Device().pageLayout().margins(QPageLayout::Point);
        EXPECT_NEAR(window.left(), c.margins.left(), 1) << c.queue;
        EXPECT_NEAR(window.top(), c.margins.top(), 1) << c.queue;
        EXPECT_NEAR(window.right(), c.margins.right(), 1) << c.queue;
        EXPECT_NEAR(window.bottom(), c.margins.bottom(), 1) << c.queue;
    }
}

} // namespace
