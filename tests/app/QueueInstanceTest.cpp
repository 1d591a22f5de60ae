// The queue a print goes to, as lp finds it: an lpoptions instance ("queue/instance") prints on
// its queue with the instance's paper, through vobrin-batch and the window alike; a queue removed
// after it was chosen gives way to the default queue, not to whichever queue Qt lists first.
#include "platform/controls/Application.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/QtPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"
#include "ui/Vobrin32.h"

#include <QDir>
#include <QProcess>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

const char* const kA5 = "iso_a5_148x210mm";
const char* const kA5ByTheQueue = "A5"; // the queue's own name for that paper, its PPD's
const char* const kLetter = "Letter";   // the queue's own name for its default paper

class QueueChoice : public TempDirTest {
protected:
    QueueChoice() {
        application.ErrorBox = [this](const QString&, const QString& text) { errors << text; };
        QFile file(label);
        if (file.open(QIODevice::WriteOnly))
            file.write(platform::ToWindows1252(QStringLiteral("Hyld\r\n2026")));
    }
    ~QueueChoice() override { qunsetenv("PRINTER"); }

    // Keeps "Dest QUEUE/smaa media=A5" in the user's lpoptions (HOME is the test's own).
    static void KeepInstance(const QString& queue) {
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.cups"));
        QFile options(QDir::homePath() + QStringLiteral("/.cups/lpoptions"));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        options.write(QStringLiteral("Dest %1/smaa media=%2\n").arg(queue, QLatin1String(kA5)).toUtf8());
    }

    platform::TApplication application;
    QStringList errors;
    const QString label = PathOf(QStringLiteral("label.vbr"));
};

TEST_F(QueueChoice, VobrinBatchPrintsOnAnInstanceAsLpDoes) {
    const QString queue = QStringLiteral("vobrin-test-instance");
    KeepInstance(queue);
    const struct {
        QString destination;
        int code;
        QString said;
        const char* media; // of the one job, when it printed
    } rows[] = {
        {queue + QStringLiteral("/smaa"), 0, QString(), kA5},
        {queue, 0, QString(), kLetter},
        // An instance lpoptions does not keep: the queue as it is, as lp prints it.
        {queue + QStringLiteral("/ingen"), 0, QString(), kLetter},
        {QStringLiteral("vobrin-test-no-such-queue/smaa"), 1,
         QStringLiteral("vobrin-batch: vobrin-test-no-such-queue/smaa: printerkøen findes ikke\n"), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.destination.toStdString());
        CancelJobsOn(queue);
        QProcess batch;
        batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QStringLiteral("-p"), row.destination, label});
        ASSERT_TRUE(batch.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(batch.readAllStandardError()), row.said);
        EXPECT_EQ(batch.exitCode(), row.code);
        const QStringList jobs = JobsOn(queue);
        ASSERT_EQ(jobs.size(), row.media ? 1 : 0);
        if (!row.media) continue;
        // A job names its paper by the queue's own name for it.
        EXPECT_EQ(MediaOf(jobs[0]), QLatin1String(row.media == kA5 ? kA5ByTheQueue : row.media));
        if (row.media != kA5) continue; // lp sends no paper of its own where none is kept
        // lp, given the same destination and a PDF (the queue's driver takes PDF only), sends the same
        // paper, by the name kept for it.
        const QString pdf = PathOf(QStringLiteral("sheet.pdf"));
        batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QStringLiteral("-o"), pdf, label});
        ASSERT_TRUE(batch.waitForFinished(60000));
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), row.destination, pdf});
        ASSERT_TRUE(lp.waitForFinished(30000));
        ASSERT_EQ(lp.exitCode(), 0) << lp.readAllStandardError().toStdString();
        const QStringList both = JobsOn(queue);
        ASSERT_EQ(both.size(), 2);
        EXPECT_EQ(MediaOf(both[1]), QLatin1String(kA5));
    }
    CancelJobsOn(queue);
}

TEST_F(QueueChoice, TheWindowPrintsOnAnInstance) {
    const QString queue = QStringLiteral("vobrin-test-window-instance");
    KeepInstance(queue);
    CancelJobsOn(queue);
    qputenv("PRINTER", (queue + QStringLiteral("/smaa")).toUtf8());
    platform::QtPrinter printer;
    ASSERT_EQ(printer.Reach().reach, platform::CupsProbe::Reach::Answering);
    EXPECT_EQ(printer.Device().printerName(), queue + QStringLiteral("/smaa"));
    TForm1 form(printer);
    form.PrintDialog1 = std::make_unique<ScriptedPrintDialog>(true);
    form.show();
    form.Button3->click();
    EXPECT_EQ(errors, QStringList());
    const QStringList jobs = JobsOn(queue);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(MediaOf(jobs[0]), QLatin1String(kA5ByTheQueue));
    CancelJobsOn(queue);
}

TEST_F(QueueChoice, AQueueRemovedAfterItWasChosenGivesWayToTheDefault) {
    const QString gone = QStringLiteral("vobrin-test-vanishing");
    const QString fallback = QStringLiteral("vobrin-test-vanish-default");
    // The queue is made anew: the test removes it.
    QProcess::execute(QStringLiteral("lpadmin"),
                      {QStringLiteral("-p"), gone, QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("file:///dev/null"), QStringLiteral("-m"), QStringLiteral("raw")});
    QProcess::execute(QStringLiteral("cupsdisable"), {gone});
    CancelJobsOn(fallback);
    qputenv("PRINTER", fallback.toUtf8());
    platform::QtPrinter printer;
    ASSERT_EQ(printer.Reach().reach, platform::CupsProbe::Reach::Answering);
    const auto chosen = platform::AskCupsQueue(gone);
    ASSERT_TRUE(chosen);
    printer.ChooseQueue(*chosen); // as the print dialog leaves it
    ASSERT_EQ(printer.Device().printerName(), gone);
    ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), gone}), 0);

    TForm1 form(printer);
    auto dialog = std::make_unique<ScriptedPrintDialog>(true);
    QString offered;
    dialog->onExecute = [&] { offered = printer.Device().printerName(); };
    form.PrintDialog1 = std::move(dialog);
    form.show();
    form.Button3->click();
    EXPECT_EQ(offered, fallback);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(JobsOn(fallback).size(), 1);
    CancelJobsOn(fallback);
}

} // namespace
