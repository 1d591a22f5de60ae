// The signals that end the window (SIGTERM, SIGINT, SIGHUP, SIGQUIT) end it also while it waits
// on a CUPS server that takes the connection and never answers: the wait ends within 2 s of the
// signal, with no error box, and the window's loops end as Exit ends them.
#include "app/EndSignals.h"
#include "platform/controls/Application.h"
#include "platform/printing/QtPrinter.h"
#include "support/MisbehavingServer.h"
#include "support/ScriptedPreviewDialog.h"
#include "ui/Vobrin32.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(WaitSignals, EndTheWaitOnASilentServerWithinTwoSeconds) {
    const struct {
        const char* name;
        int signal;
    } rows[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MisbehavingServer silent(MisbehavingServer::Kind::Silent);
        ASSERT_TRUE(silent.Listening());
        const app::EndSignals endSignals;
        platform::TApplication application;
        QStringList errors;
        application.ErrorBox = [&](const QString&, const QString& text) { errors << text; };
        platform::QtPrinter printer;
        TForm1 form(printer);
        auto preview = std::make_unique<ScriptedPreviewDialog>(false);
        ScriptedPreviewDialog& shown = *preview;
        form.PreviewDialog1 = std::move(preview);
        form.show();

        // Signalled once the window's question has reached the server.
        using Clock = std::chrono::steady_clock;
        std::atomic<Clock::rep> signalled{0};
        std::atomic<bool> connected{false};
        std::thread signaller([&] {
            const QDeadlineTimer deadline(30000);
            while (silent.Connections() == 0 && !deadline.hasExpired())
                QThread::msleep(5);
            connected = silent.Connections() > 0;
            signalled = Clock::now().time_since_epoch().count();
            ::kill(::getpid(), row.signal);
        });
        const QByteArray server = silent.Address().toUtf8();
        cupsSetServer(server.constData());
        form.PrintPreview1->trigger();
        const auto ended = Clock::now();
        signaller.join();
        const auto afterSignalMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       ended - Clock::time_point(Clock::duration(signalled)))
                                       .count();
        cupsSetServer(nullptr);
        EXPECT_TRUE(connected) << "the window's question did not reach the server within 30 s";
        EXPECT_GE(afterSignalMs, 0) << "the wait ended before the signal";
        EXPECT_LT(afterSignalMs, 2000);
        EXPECT_EQ(shown.calls, 0);
        EXPECT_EQ(errors, QStringList());
        // The loops were told to end, as the program's main loop is: start the next row afresh.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
}

} // namespace
