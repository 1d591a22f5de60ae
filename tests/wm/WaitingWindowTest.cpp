// The window as a process on a real X server: "&Udskriv vobrin" (Alt+U, typed through the X
// server) asks a CUPS server that takes the connection and never answers, and SIGTERM, SIGINT or
// SIGHUP, sent while the window waits, end it within 2 s with exit code 0 and its run folder in
// TMPDIR removed.
#include "support/MisbehavingServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString Xdotool(const QStringList& arguments, int waitMs) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(waitMs);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

TEST(WaitingWindow, EndsOnASignalWithinTwoSecondsAndRemovesItsRunFolder) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        MisbehavingServer silent(MisbehavingServer::Kind::Silent);
        ASSERT_TRUE(silent.Listening());
        QTemporaryDir temporary;
        QTemporaryDir runtime; // Qt's own, apart from the run's temporary folder
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("CUPS_SERVER"), silent.Address());
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(VOBRIN_EXECUTABLE), {});
        ASSERT_TRUE(window.waitForStarted(30000));
        const QString id = Xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--pid"), QString::number(window.processId()),
                                    QStringLiteral("--name"), QStringLiteral("^Vobrin")},
                                   30000)
                               .section(QLatin1Char('\n'), 0, 0);
        ASSERT_FALSE(id.isEmpty()) << "the window was not shown within 30 s";
        // Typed until the print has asked the server (the first keys may come before the window
        // takes them).
        const QDeadlineTimer asked(30000);
        while (silent.Connections() == 0 && !asked.hasExpired()) {
            Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}, 5000);
            Xdotool({QStringLiteral("key"), QStringLiteral("alt+u")}, 5000);
            const QDeadlineTimer reached(2000);
            while (silent.Connections() == 0 && !reached.hasExpired())
                QThread::msleep(20);
        }
        ASSERT_GT(silent.Connections(), 0) << "the print did not ask the server within 30 s";
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(static_cast<pid_t>(window.processId()), signal);
        ASSERT_TRUE(window.waitForFinished(30000));
        EXPECT_LT(sinceSignal.elapsed(), 2000);
        EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(window.exitCode(), 0) << window.readAllStandardError().toStdString();
        EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

} // namespace
