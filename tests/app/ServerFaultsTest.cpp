// Every road that may reach CUPS, against real servers that fail: one that answers, one that is
// not there (the connection is refused), one that takes connections and never answers, one that
// trickles its reply a byte at a time, one whose reply never ends, and the tests' own server
// behind a connection that breaks after so many bytes. Each road ends within
// the bound, says what became of the server, and the server's job list never holds a job that
// lacks its document.
#include "platform/controls/Application.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/QtPrinter.h"
#include "support/DyingProxy.h"
#include "support/MisbehavingServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPreviewDialog.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"
#include "ui/Vobrin32.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <variant>

namespace {

constexpr qint64 kBoundMs = 15000; // the promise: every road ends within 15 s
const QString kQueue = QStringLiteral("vobrin-test-faults");

// A port on which nobody listens: connecting to it is refused at once.
QString RefusingAddress() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
}

enum class Server { Answering, Refusing, Silent, Trickling, Endless, Dying };

struct Row {
    const char* name;
    Server server;
    DyingProxy::Side side = DyingProxy::Side::Request;
    long cut = 0; // bytes on `side` before each connection is closed
    // What each road says: the error box / standard error (empty: no failure), and the
    // preview's line on the server.
    QString (*printMessage)(const QString& server); // null: printed
    const char* previewLine;
    bool printed; // the server holds the window's job and vobrin-batch's, whole
};

// The bytes before the document on a job's connection: the job's creation and the document's
// request line and headers; the probe's and the queue's questions each stay under 1 KiB.
constexpr long kBeforeDocument = 1200;

const auto kSilent = &platform::SilentServerText;
const auto kBroke = &platform::BrokenConnectionText;
const auto kEndless = &platform::TooMuchText;
const char* const kSilentLine = "CUPS-serveren %1 svarer ikke.";

const Row kRows[] = {
    {"answering", Server::Answering, {}, 0, nullptr, "", true},
    {"refusing", Server::Refusing, {}, 0, kSilent, "", false},
    {"silent", Server::Silent, {}, 0, kSilent, kSilentLine, false},
    {"trickling", Server::Trickling, {}, 0, kSilent, kSilentLine, false},
    {"endless reply", Server::Endless, {}, 0, kEndless, kSilentLine, false},
    {"dying in the first question", Server::Dying, DyingProxy::Side::Request, 64, kBroke, kSilentLine, false},
    {"dying 1 KiB into the document", Server::Dying, DyingProxy::Side::Request, kBeforeDocument + 1024,
     kBroke, "", false},
    // Late in the document: the label's page is some 5.4 KiB, its repeated copy written once.
    {"dying 4 KiB into the document", Server::Dying, DyingProxy::Side::Request, kBeforeDocument + 4 * 1024,
     kBroke, "", false},
    {"dying in the first reply", Server::Dying, DyingProxy::Side::Reply, 40, kBroke, kSilentLine, false},
};

class ServerFaults : public TempDirTest {
protected:
    ServerFaults() {
        application.Title = QStringLiteral("Vobrin");
        application.ErrorBox = [this](const QString&, const QString& text) { errors << text; };
        CancelJobsOn(kQueue);
    }
    ~ServerFaults() override {
        cupsSetServer(nullptr);
        CancelJobsOn(kQueue);
    }

    struct Batch {
        int code;
        QString err;
        qint64 ms;
    };
    Batch RunBatch(const QString& server, const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), server);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), environment.value(QStringLiteral("LSAN_OPTIONS")) +
                                                               QStringLiteral(":print_suppressions=0"));
        program.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardError()), timer.elapsed()};
    }

    // The jobs the queue holds, each with its document in the spool folder.
    ::testing::AssertionResult JobsWhole(int expected) {
        const QStringList jobs = JobsOn(kQueue);
        if (jobs.size() != expected)
            return ::testing::AssertionFailure() << jobs.size() << " jobs held, expected " << expected << ": "
                                                 << jobs.join(QLatin1Char('|')).toStdString();
        for (const QString& job : jobs)
            if (!QFileInfo(SpoolFileOf(job)).isFile())
                return ::testing::AssertionFailure() << "job without its document: " << job.toStdString();
        return ::testing::AssertionSuccess();
    }

    platform::TApplication application;
    QStringList errors;
};

TEST_F(ServerFaults, EveryRoadIsBoundedAndNeverCallsAHalfJobPrinted) {
    const QString label = PathOf(QStringLiteral("label.vbr"));
    {
        QFile file(label);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::ToWindows1252(QString::fromUtf8("Solbær\r\nHaven 2026")));
    }
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<SilentServer> silent;
        std::unique_ptr<DyingProxy> proxy;
        std::unique_ptr<MisbehavingServer> misbehaving;
        QString address = QStringLiteral(VOBRIN_TEST_CUPS_SERVER);
        switch (row.server) {
        case Server::Answering:
            break;
        case Server::Refusing:
            address = RefusingAddress();
            break;
        case Server::Silent:
            silent = std::make_unique<SilentServer>();
            ASSERT_TRUE(silent->Listening());
            address = silent->Address();
            break;
        case Server::Trickling:
        case Server::Endless:
            misbehaving = std::make_unique<MisbehavingServer>(row.server == Server::Trickling
                                                                  ? MisbehavingServer::Kind::Trickling
                                                                  : MisbehavingServer::Kind::Endless);
            ASSERT_TRUE(misbehaving->Listening());
            address = misbehaving->Address();
            break;
        case Server::Dying:
            proxy = std::make_unique<DyingProxy>(row.side, row.cut);
            ASSERT_TRUE(proxy->Listening());
            address = proxy->Address();
            break;
        }
        const auto filled = [&](const char* text) {
            return text[0] ? QString::fromUtf8(text).arg(address) : QString();
        };
        const QString printMessage = row.printMessage ? row.printMessage(address) : QString();
        const QString previewLine = filled(row.previewLine);
        const QByteArray server = address.toUtf8();
        QElapsedTimer timer;

        // The window starts, whatever the server: it asks CUPS nothing.
        cupsSetServer(server.constData());
        timer.start();
        auto startPrinter = std::make_unique<platform::QtPrinter>();
        auto startForm = std::make_unique<TForm1>(*startPrinter);
        startForm->show();
        QCoreApplication::processEvents();
        const qint64 startMs = timer.elapsed();
        EXPECT_LT(startMs, kBoundMs);
        EXPECT_EQ(startPrinter->Device().outputFormat(), QPrinter::PdfFormat);
        if (proxy) {
            EXPECT_EQ(proxy->Connections(), 0);
        }
        startForm.reset();
        startPrinter.reset();

        // The window's printer was set up on the queue while the server answered; now it is this one.
        cupsSetServer(nullptr);
        qputenv("PRINTER", kQueue.toUtf8());
        platform::QtPrinter printer;
        ASSERT_EQ(printer.Reach().reach, platform::CupsProbe::Reach::Answering);
        ASSERT_EQ(printer.Device().printerName(), kQueue);
        TForm1 form(printer);
        form.PrintDialog1 = std::make_unique<ScriptedPrintDialog>(true);
        auto preview = std::make_unique<ScriptedPreviewDialog>(false);
        ScriptedPreviewDialog& shown = *preview;
        form.PreviewDialog1 = std::move(preview);
        QString shownLine;
        shown.onExecute = [&](platform::PreviewPrinter&, const platform::PreviewText& text,
                              const platform::FillPage&) { shownLine = text.server; };
        form.show();
        cupsSetServer(server.constData());

        timer.restart();
        form.PrintPreview1->trigger();
        const qint64 previewMs = timer.elapsed();
        EXPECT_LT(previewMs, kBoundMs);
        EXPECT_EQ(shown.calls, 1); // the page is shown, on the queue's paper
        EXPECT_EQ(shownLine, previewLine);

        errors.clear();
        timer.restart();
        form.Button3->click();
        const qint64 printMs = timer.elapsed();
        EXPECT_LT(printMs, kBoundMs);
        EXPECT_EQ(errors, row.printMessage ? QStringList{printMessage} : QStringList()); // ")" takes no "."
        EXPECT_FALSE(printer.Printing());
        cupsSetServer(nullptr);
        qunsetenv("PRINTER");
        EXPECT_TRUE(JobsWhole(row.printed ? 1 : 0));

        // vobrin-batch: a PDF file asks the server nothing; a queue ends as the window's print.
        const int connectionsBefore = proxy ? proxy->Connections() : 0;
        const Batch toFile = RunBatch(address, {"-o", PathOf(QStringLiteral("sheet.pdf")), label});
        EXPECT_EQ(toFile.code, 0) << toFile.err.toStdString();
        EXPECT_LT(toFile.ms, kBoundMs);
        if (proxy) {
            EXPECT_EQ(proxy->Connections(), connectionsBefore) << "vobrin-batch -o asked the server";
        }
        const long long sentBefore = misbehaving ? misbehaving->Sent() : 0;
        const Batch toQueue = RunBatch(address, {"-p", kQueue, label});
        EXPECT_LT(toQueue.ms, kBoundMs);
        if (misbehaving) {
            // What the reply without end could push before the program shut the connection.
            EXPECT_LT(misbehaving->Sent() - sentBefore, 2 * platform::kCupsReplyLimit);
        }
        EXPECT_EQ(toQueue.code, row.printed ? 0 : 1);
        EXPECT_EQ(toQueue.err, row.printMessage
                                   ? QStringLiteral("vobrin-batch: %1: %2\n").arg(kQueue, printMessage)
                                   : QString());
        EXPECT_TRUE(JobsWhole(row.printed ? 2 : 0));
        if (proxy) {
            EXPECT_GT(proxy->Cuts(), 0);
        }

        // The server answers again: the window's next print uses it, without a restart.
        errors.clear();
        form.Button3->click();
        EXPECT_EQ(errors, QStringList());
        EXPECT_TRUE(JobsWhole(row.printed ? 3 : 1));

        std::cout << row.name << ": start " << startMs << " ms, preview " << previewMs << " ms, print "
                  << printMs << " ms, vobrin-batch -o " << toFile.ms << " ms, -p " << toQueue.ms << " ms\n";
        CancelJobsOn(kQueue);
    }
}

} // namespace
