// A CUPS server behind a network that drops every packet to it (a firewall's DROP): the connect
// never completes. That is a server that does not answer, never "no server" (which would open
// Qt's own print dialog, whose waits have no bound): every road ends within the bound and says
// so. The test runs itself again in a network namespace of its own, where nftables drops what
// goes to one port of the loopback; the tests' CUPS server stays reachable through its socket.
#include "platform/controls/Application.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/QtPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "ui/Vobrin32.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr qint64 kBoundMs = 15000; // as every road against a failing server
constexpr int kDroppedPort = 9;    // in the namespace only
const char* const kInside = "VOBRIN_TEST_DROPPING_NETWORK";

// Runs this test again inside a new network namespace whose loopback drops every packet to
// kDroppedPort; its output and whether it passed.
struct Inside {
    bool finished;
    int code;
    QString output;
};
Inside RunInDroppingNetwork() {
    const QString script =
        QStringLiteral("ip link set lo up && "
                       "nft add table inet vobrin && "
                       "nft add chain inet vobrin out '{ type filter hook output priority 0; }' && "
                       "nft add rule inet vobrin out tcp dport %1 drop && "
                       "exec \"$0\" --gtest_filter=DroppedConnect.*")
            .arg(kDroppedPort);
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kInside), QStringLiteral("1"));
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QStringLiteral("unshare"),
                 {QStringLiteral("--net"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                  QCoreApplication::applicationFilePath()});
    const bool finished = inside.waitForFinished(180000);
    return {finished, inside.exitCode(), QString::fromUtf8(inside.readAll())};
}

class DroppedConnect : public TempDirTest {};

TEST_F(DroppedConnect, IsAServerThatDoesNotAnswer) {
    if (!qEnvironmentVariableIsSet(kInside)) {
        if (::geteuid() != 0) GTEST_SKIP() << "a network namespace of the test's own needs root";
        const Inside inside = RunInDroppingNetwork();
        ASSERT_TRUE(inside.finished) << "the test in its own network did not end within 180 s";
        EXPECT_EQ(inside.code, 0) << inside.output.toStdString();
        EXPECT_TRUE(inside.output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << inside.output.toStdString();
        return;
    }
    const QString address = QStringLiteral("127.0.0.1:%1").arg(kDroppedPort);
    const QString silent = platform::SilentServerText(address);
    const QByteArray server = address.toUtf8();
    QElapsedTimer timer;

    // The window: the preview says the server does not answer, the print says so in its box and
    // never opens the print dialog.
    platform::TApplication application;
    QStringList errors;
    application.ErrorBox = [&](const QString&, const QString& text) { errors << text; };
    platform::QtPrinter printer;
    TForm1 form(printer);
    auto dialog = std::make_unique<ScriptedPrintDialog>(true);
    ScriptedPrintDialog& printDialog = *dialog;
    form.PrintDialog1 = std::move(dialog);
    form.show();
    cupsSetServer(server.constData());
    timer.start();
    const platform::CupsProbe probe = printer.Reach();
    EXPECT_LT(timer.elapsed(), kBoundMs);
    EXPECT_EQ(probe.reach, platform::CupsProbe::Reach::Failing);
    EXPECT_EQ(probe.failure, silent);
    timer.restart();
    form.Button3->click();
    EXPECT_LT(timer.elapsed(), kBoundMs);
    EXPECT_EQ(errors, QStringList{silent});
    EXPECT_EQ(printDialog.calls, 0);
    cupsSetServer(nullptr);

    // vobrin-batch on a queue.
    const QString label = PathOf(QStringLiteral("label.vbr"));
    {
        QFile file(label);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::ToWindows1252(QStringLiteral("Hyld")));
    }
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), address);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    timer.restart();
    batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                {QStringLiteral("-p"), QStringLiteral("kontor"), label});
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_LT(timer.elapsed(), kBoundMs);
    EXPECT_EQ(batch.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(batch.readAllStandardError()),
              QStringLiteral("vobrin-batch: kontor: %1\n").arg(silent));
}

} // namespace
