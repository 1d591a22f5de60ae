// A print server that asks for a password (the tests' second CUPS server, scripts/test-printer.sh:
// Basic logins, checked by the system's own PAM against a user only it knows). The window asks in
// a dialog of its own on its own thread, once a run; Cancel prints nothing and says so; a wrong
// password is asked again. vobrin-batch asks on its terminal as lp does, and without one ends
// with 1, naming the cause. A server that refuses the user (403) is named as such.
#include "platform/controls/Application.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/QtPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedLoginDialog.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"
#include "ui/Vobrin32.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

const QString kServer =
    QFileInfo(QStringLiteral(VOBRIN_TEST_CUPS_SERVER)).path() + QStringLiteral("/login/cups.sock");
const QString kUser = QStringLiteral("vobrin-login");
const QString kPassword = QStringLiteral("hyld2026");
const QString kAsksMessage = platform::NoPasswordText(kServer);
const QString kRefusesMessage = platform::RefusedUserText(kServer, kUser);

// The password server as its administrator (root, of its SystemGroup) asks it, who sees every
// job's owner: the test process's own CUPS user would see "unknown" for the login's jobs.
QProcessEnvironment LoginServerAdministrator() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), kServer);
    environment.insert(QStringLiteral("CUPS_USER"), QStringLiteral("root"));
    return environment;
}

// The jobs on a queue of the password server, as lpstat lists them.
QStringList LoginJobsOn(const QString& queue) {
    QProcess lpstat;
    const QProcessEnvironment environment = LoginServerAdministrator();
    lpstat.setProcessEnvironment(environment);
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    lpstat.waitForFinished();
    return QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void CancelLoginJobsOn(const QString& queue) {
    QProcess cancel;
    cancel.setProcessEnvironment(LoginServerAdministrator());
    cancel.start(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
    cancel.waitForFinished();
}

using Answers = std::deque<std::optional<ScriptedLoginDialog::Answer>>;

class PasswordQueues : public TempDirTest {
protected:
    PasswordQueues() {
        application.Title = QStringLiteral("Vobrin");
        application.ErrorBox = [this](const QString&, const QString& text) { errors << text; };
        QFile file(PathOf(QStringLiteral("label.vbr")));
        if (file.open(QIODevice::WriteOnly))
            file.write(platform::ToWindows1252(QStringLiteral("Hyld\r\n2026")));
    }
    ~PasswordQueues() override {
        cupsSetServer(nullptr);
        qunsetenv("PRINTER");
    }
    platform::TApplication application;
    QStringList errors;
};

TEST_F(PasswordQueues, TheWindowAsksInItsOwnDialog) {
    const struct {
        const char* name;
        const char* queue;
        Answers answers;
        int prints;
        QStringList errors;
        int asked;        // times the dialog was shown
        int jobs;         // held on the queue afterwards
        int typingMs = 0; // how long the user takes: the connection's deadline is held meanwhile
    } rows[] = {
        {"Cancel", "vobrin-login-window", {std::nullopt}, 1, {kAsksMessage}, 1, 0},
        {"the login, then a second print",
         "vobrin-login-window",
         {ScriptedLoginDialog::Answer{kUser, kPassword}},
         2,
         {},
         1,
         2},
        {"a wrong password, asked again, then Cancel",
         "vobrin-login-window",
         {ScriptedLoginDialog::Answer{kUser, QStringLiteral("forkert")}, std::nullopt},
         1,
         {kAsksMessage},
         2,
         0},
        {"a wrong password, then the login",
         "vobrin-login-window",
         {ScriptedLoginDialog::Answer{kUser, QStringLiteral("forkert")},
          ScriptedLoginDialog::Answer{kUser, kPassword}},
         1,
         {},
         2,
         1},
        {"the login, typed in longer than the server's bound",
         "vobrin-login-window",
         {ScriptedLoginDialog::Answer{kUser, kPassword}},
         1,
         {},
         1,
         1,
         static_cast<int>(std::chrono::milliseconds(platform::kCupsWait).count()) + 1000},
        {"a queue that refuses the user",
         "vobrin-login-forbidden",
         {ScriptedLoginDialog::Answer{kUser, kPassword}},
         1,
         {kRefusesMessage},
         1,
         0},
    };
    const QByteArray server = kServer.toUtf8();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString queue = QString::fromLatin1(row.queue);
        CancelLoginJobsOn(queue);
        cupsSetServer(server.constData());
        qputenv("PRINTER", row.queue);
        platform::QtPrinter printer;
        ASSERT_EQ(printer.Reach().reach, platform::CupsProbe::Reach::Answering);
        ASSERT_EQ(printer.Device().printerName(), queue);
        TForm1 form(printer);
        form.PrintDialog1 = std::make_unique<ScriptedPrintDialog>(true);
        auto dialog = std::make_unique<ScriptedLoginDialog>(row.answers);
        ScriptedLoginDialog& login = *dialog;
        login.typingMs = row.typingMs;
        form.LoginDialog1 = std::move(dialog);
        form.show();
        errors.clear();
        for (int i = 0; i < row.prints; ++i)
            form.Button3->click();
        EXPECT_EQ(errors, row.errors);
        EXPECT_EQ(login.asked.size(), row.asked);
        EXPECT_TRUE(login.onWindowThread);
        for (const QString& asked : login.asked)
            EXPECT_EQ(asked, kServer);
        const QStringList jobs = LoginJobsOn(queue);
        EXPECT_EQ(jobs.size(), row.jobs) << jobs.join(QLatin1Char('|')).toStdString();
        for (const QString& job : jobs)
            EXPECT_EQ(job.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty), kUser);
        CancelLoginJobsOn(queue);
    }
}

// vobrin-batch through a terminal (script(1) gives it one) and without one (a session of its own,
// standard input not a terminal).
TEST_F(PasswordQueues, VobrinBatchAsksOnItsTerminalAsLpDoes) {
    const QString label = PathOf(QStringLiteral("label.vbr"));
    const QString batch = QStringLiteral(VOBRIN_BATCH_EXECUTABLE);
    const struct {
        const char* name;
        bool terminal;
        const char* queue;
        int code;
        QString said; // the end of what it says (the terminal holds the prompt before it)
        int jobs;
    } rows[] = {
        {"no terminal", false, "vobrin-login-batch", 1,
         QStringLiteral("vobrin-batch: vobrin-login-batch: %1\n").arg(kAsksMessage), 0},
        {"on a terminal", true, "vobrin-login-batch", 0, QString(), 1},
        {"on a terminal, a queue that refuses the user", true, "vobrin-login-forbidden", 1,
         QStringLiteral("vobrin-batch: vobrin-login-forbidden: %1").arg(kRefusesMessage), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString queue = QString::fromLatin1(row.queue);
        CancelLoginJobsOn(queue);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), kServer);
        environment.insert(QStringLiteral("CUPS_USER"), kUser);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        const QString command = QStringLiteral("'%1' -p %2 '%3'").arg(batch, queue, label);
        if (row.terminal) {
            program.start(QStringLiteral("script"),
                          {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
            // The password is typed once the prompt is on the terminal.
            const QString prompt = QStringLiteral("Password for %1 on localhost? ").arg(kUser);
            QByteArray shown;
            const QDeadlineTimer deadline(30000);
            while (!shown.contains(prompt.toUtf8()) && !deadline.hasExpired() &&
                   program.state() != QProcess::NotRunning)
                if (program.waitForReadyRead(100)) shown += program.readAll();
            ASSERT_TRUE(shown.contains(prompt.toUtf8())) << "no prompt within 30 s: " << shown.toStdString();
            program.write((kPassword + QLatin1Char('\n')).toUtf8());
            ASSERT_TRUE(program.waitForFinished(60000));
            const QString said = QString::fromUtf8(shown + program.readAll()).remove(QLatin1Char('\r'));
            EXPECT_TRUE(said.trimmed().endsWith(row.said.trimmed())) << said.toStdString();
            EXPECT_FALSE(said.contains(kPassword)) << "the password was echoed";
        } else {
            program.setStandardInputFile(QProcess::nullDevice());
            program.start(QStringLiteral("setsid"),
                          {QStringLiteral("-w"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), command});
            ASSERT_TRUE(program.waitForFinished(60000));
            EXPECT_EQ(QString::fromUtf8(program.readAll()), row.said);
        }
        EXPECT_EQ(program.exitCode(), row.code);
        EXPECT_EQ(LoginJobsOn(queue).size(), row.jobs);
        CancelLoginJobsOn(queue);
    }
}

} // namespace
