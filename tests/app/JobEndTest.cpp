// What became of a job, told right by the window's print and by vobrin-batch: on queues of the
// tests' server that complete a job at once, hold it, cancel it on arrival (their device says
// CUPS_BACKEND_CANCEL), abort it (their device fails), or lose it (purged from the server's
// history). The requests reach the server through a proxy that holds the program's next request
// until the server has ended the job's start, so the program asks after the server decided.
#include "platform/controls/Application.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/CupsJob.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/QtPrinter.h"
#include "support/HoldingProxy.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"
#include "ui/Vobrin32.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

enum class After { Nothing, Purge };

struct Row {
    const char* queue; // after "vobrin-test-end-" (the window) or "vobrin-test-batch-end-"
    After after;
    const QString* what; // what became of the job; null when printed
};

const Row kRows[] = {
    {"completes", After::Nothing, nullptr},
    {"holds", After::Nothing, nullptr},
    {"cancels", After::Nothing, &platform::kJobCancelled},
    {"aborts", After::Nothing, &platform::kJobAborted},
    {"completes", After::Purge, &platform::kJobGone},
};

// What the print says of a job the server did not print.
QString NotValid(const Row& row, const QString& server) {
    return platform::JobNotPrintedText(server, *row.what);
}

// Waits until no job of `queue` is pending or being processed (10 s at most); with Purge, then
// removes a completed job from the server's history, as an administrator's purge does.
void SettleJobsOf(const QByteArray& queue, After after) {
    const QDeadlineTimer deadline(10000);
    for (;;) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
        bool starting = false;
        bool ended = false;
        for (int i = 0; i < count; ++i) {
            starting |= jobs[i].state == IPP_JSTATE_PENDING || jobs[i].state == IPP_JSTATE_PROCESSING;
            ended |= jobs[i].state == IPP_JSTATE_COMPLETED;
        }
        cupsFreeJobs(count, jobs);
        if (!starting || deadline.hasExpired()) {
            if (ended && after == After::Purge)
                cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), CUPS_JOBID_ALL, 1);
            return;
        }
        QThread::msleep(10);
    }
}

class JobEnds : public TempDirTest {
protected:
    JobEnds() {
        application.Title = QStringLiteral("Vobrin");
        application.ErrorBox = [this](const QString&, const QString& text) { errors << text; };
        QFile file(PathOf(QStringLiteral("label.vbr")));
        if (file.open(QIODevice::WriteOnly))
            file.write(platform::ToWindows1252(QStringLiteral("Hyld\r\n2026")));
    }
    ~JobEnds() override { cupsSetServer(nullptr); }

    platform::TApplication application;
    QStringList errors;
};

TEST_F(JobEnds, ThePrintTellsWhatTheServerDidWithTheJob) {
    for (const Row& row : kRows) {
        const QString queue = QStringLiteral("vobrin-test-end-") + QLatin1String(row.queue);
        SCOPED_TRACE(queue.toStdString() + (row.after == After::Purge ? " purged" : ""));
        const QByteArray name = queue.toUtf8();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), CUPS_JOBID_ALL, 1); // and their history
        HoldingProxy proxy([&] { SettleJobsOf(name, row.after); });
        ASSERT_TRUE(proxy.Listening());

        qputenv("PRINTER", name);
        platform::QtPrinter printer;
        ASSERT_EQ(printer.Reach().reach, platform::CupsProbe::Reach::Answering);
        ASSERT_EQ(printer.Device().printerName(), queue);
        TForm1 form(printer);
        form.PrintDialog1 = std::make_unique<ScriptedPrintDialog>(true);
        form.show();
        const QByteArray server = proxy.Address().toUtf8();
        cupsSetServer(server.constData());
        errors.clear();
        form.Button3->click();
        cupsSetServer(nullptr);
        qunsetenv("PRINTER");
        EXPECT_EQ(errors, row.what ? QStringList{NotValid(row, proxy.Address())} : QStringList());
        EXPECT_FALSE(printer.Printing());
    }
}

TEST_F(JobEnds, VobrinBatchTellsWhatTheServerDidWithTheJob) {
    for (const Row& row : kRows) {
        const QString queue = QStringLiteral("vobrin-test-batch-end-") + QLatin1String(row.queue);
        SCOPED_TRACE(queue.toStdString() + (row.after == After::Purge ? " purged" : ""));
        const QByteArray name = queue.toUtf8();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), CUPS_JOBID_ALL, 1); // and their history
        HoldingProxy proxy([&] { SettleJobsOf(name, row.after); });
        ASSERT_TRUE(proxy.Listening());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), proxy.Address());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                      {"-p", queue, PathOf(QStringLiteral("label.vbr"))});
        ASSERT_TRUE(program.waitForFinished(60000)) << "vobrin-batch did not end within 60 s";
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
                  row.what
                      ? QStringLiteral("vobrin-batch: %1: %2\n").arg(queue, NotValid(row, proxy.Address()))
                      : QString());
        EXPECT_EQ(program.exitCode(), row.what ? 1 : 0);
    }
}

} // namespace
