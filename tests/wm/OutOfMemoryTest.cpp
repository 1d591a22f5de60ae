// The window as a process on a real X server runs out of memory in a command: shown and painted
// first, its address space is then held (RLIMIT_AS, set from outside on the running process) to
// what it has, and "&Hent standard" is given a long label. The user gets the error box (the window
// says "der er ikke hukommelse nok" on standard error as it shows it), and the window goes on: it
// closes as "Afslut" closes it, with exit code 0. With 32 MB more, room for the preview but not
// for new threads to paint it with, "Vis udskrift" shows the preview, and it closes. The window
// is a build without the sanitizer, whose allocator would not fail as the system's does.
#include "label/LabelFiles.h"
#include "platform/graphics/EditorRows.h"
#include "support/AddressSpace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QString Xdotool(const QStringList& arguments, int waitMs = 10000) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(waitMs);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The process's windows now shown of a kind (_NET_WM_WINDOW_TYPE_DIALOG, ..._POPUP_MENU) whose
// title begins with `title`.
QStringList ShownWindows(qint64 pid, const QString& kind, const QString& title = QString()) {
    QStringList shown;
    const QStringList ids = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral(".*")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID"),
                     QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("WM_NAME")});
        xprop.waitForFinished(10000);
        const QString props = QString::fromUtf8(xprop.readAllStandardOutput());
        if (props.contains(QStringLiteral("_NET_WM_PID(CARDINAL) = %1\n").arg(pid)) &&
            props.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_") + kind) &&
            (title.isEmpty() || props.contains(QStringLiteral(") = \"") + title)))
            shown << id;
    }
    return shown;
}

// Waits, bounded, until `ready` holds; false when it did not within `ms`.
template <class Ready> bool WaitFor(Ready ready, int ms = 60000) {
    const QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

// Whether the screen shows the window's green at the window's place.
bool ShowsGreen(const QString& id) {
    const QString geometry = Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    QHash<QString, int> at;
    for (const QString& line : geometry.split(QLatin1Char('\n')))
        at[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at[QStringLiteral("X")], at[QStringLiteral("Y")],
                                          at[QStringLiteral("WIDTH")], at[QStringLiteral("HEIGHT")])
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            green += shown.pixel(x, y) == qRgb(0, 128, 0);
    return green > shown.width() * shown.height() / 4;
}

const QString kNormal = QStringLiteral("NORMAL");
const QString kDialog = QStringLiteral("DIALOG");
const QString kMenu = QStringLiteral("POPUP_MENU");
const QString kMainTitle = QStringLiteral("Vobrinprogram");

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // Starts the window and waits until it is shown and painted.
    void Start() {
        ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        // No CUPS server: the preview says so and shows the page.
        environment.insert(QStringLiteral("CUPS_SERVER"),
                           temporary_.filePath(QStringLiteral("no-cups.sock")));
        window_.setProcessEnvironment(environment);
        window_.setReadChannel(QProcess::StandardError);
        window_.start(QStringLiteral(VOBRIN_PLAIN_EXECUTABLE), {});
        ASSERT_TRUE(window_.waitForStarted(30000));
        pid_ = window_.processId();
        ASSERT_TRUE(WaitFor([&] { return !ShownWindows(pid_, kNormal, kMainTitle).isEmpty(); }))
            << "the window was not shown";
        id_ = ShownWindows(pid_, kNormal, kMainTitle).first();
        ASSERT_TRUE(WaitFor([&] { return ShowsGreen(id_); })) << "the window was not painted";
    }

    void TearDown() override { Stop(); }

    void Stop() {
        if (window_.state() != QProcess::NotRunning) {
            window_.kill();
            window_.waitForFinished(30000);
        }
    }

    // Opens the "Filer" menu and waits until it shows, then holds the window's address space to
    // `room` bytes beyond what it has, and chooses "Vis udskrift".
    void PreviewWithRoom(rlim_t room) {
        ASSERT_TRUE(WaitFor([&] {
            Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id_});
            Xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
            if (WaitFor([&] { return !ShownWindows(pid_, kMenu).isEmpty(); }, 5000)) return true;
            Xdotool({QStringLiteral("key"), QStringLiteral("Escape")}); // then tried again, from no menu
            return false;
        })) << "the menu did not open";
        Limit(AddressSpaceOf(pid_) + room);
        Xdotool({QStringLiteral("key"), QStringLiteral("v")});
    }

    void Limit(rlim_t bytes) {
        const rlimit limit{bytes, RLIM_INFINITY};
        ASSERT_EQ(::prlimit(static_cast<pid_t>(pid_), RLIMIT_AS, &limit, nullptr), 0);
    }

    // The window closes as "Afslut" closes it, its memory given back first.
    void EndsWithAfslut() {
        Limit(RLIM_INFINITY);
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id_});
        Xdotool({QStringLiteral("key"), QStringLiteral("alt+a")});
        ASSERT_TRUE(window_.waitForFinished(60000)) << "the window did not close on Alt+A";
        EXPECT_EQ(window_.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(window_.exitCode(), 0) << window_.readAllStandardError().toStdString();
    }

    // Whether the window has ended (looked at now: QProcess learns it only when asked).
    bool Ended() { return window_.state() == QProcess::NotRunning || window_.waitForFinished(0); }

    // Fails when the window has ended: by a signal, or with a code.
    ::testing::AssertionResult Running() {
        if (!Ended()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << (window_.exitStatus() == QProcess::CrashExit ? "the window crashed" : "the window ended")
               << ", exit code " << window_.exitCode() << ": "
               << window_.readAllStandardError().toStdString();
    }

    QTemporaryDir temporary_, runtime_;
    QProcess window_;
    qint64 pid_ = 0;
    QString id_;
    QByteArray stderr_;
};

// "&Hent standard" (Alt+H) with a standard label as long as the editor takes, the address space
// held to what the window has: the label's bytes find no room. The error box shows, with the
// room the window kept back for it, and the window goes on.
TEST_F(OutOfMemory, InACommandTheErrorBoxSaysSoAndTheWindowGoesOn) {
    ASSERT_TRUE(QDir().mkpath(label::LabelFolder()));
    QFile standard(label::StandardLabelPath());
    ASSERT_TRUE(standard.open(QIODevice::WriteOnly));
    ASSERT_EQ(standard.write(QByteArray("Vejen 12\r\n").repeated(platform::kEditorCapacity / 10)),
              platform::kEditorCapacity / 10 * 10);
    standard.close();
    Start();
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id_});
    Xdotool({QStringLiteral("key"), QStringLiteral("shift")}); // the keyboard set up, while there is room
    Limit(AddressSpaceOf(pid_));
    Xdotool({QStringLiteral("key"), QStringLiteral("alt+h")});
    QStringList box;
    ASSERT_TRUE(WaitFor([&] {
        box = ShownWindows(pid_, kDialog, QStringLiteral("Vobrin\""));
        return !box.isEmpty() || Ended();
    })) << "neither a box nor an end within 60 s";
    ASSERT_TRUE(Running());
    // The box is the out-of-memory box: the window says so on standard error as it shows it.
    ASSERT_TRUE(WaitFor([&] {
        window_.waitForReadyRead(100);
        stderr_ += window_.readAllStandardError();
        return stderr_.endsWith('\n') || Ended();
    })) << "nothing said on standard error";
    EXPECT_TRUE(stderr_.contains("vobrin: der er ikke hukommelse nok\n")) << stderr_.toStdString();
    ASSERT_TRUE(Running());
    ASSERT_TRUE(WaitFor([&] {
        Xdotool({QStringLiteral("windowactivate"), box.first()});
        Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return WaitFor([&] { return ShownWindows(pid_, kDialog, QStringLiteral("Vobrin\"")).isEmpty(); },
                       2000);
    })) << "the box did not close on Return";
    ASSERT_TRUE(Running());
    EndsWithAfslut();
}

// Qt fills the preview's page area on its thread pool and waits for every part: a pool that had
// to start its threads now, with no room for their stacks, would leave the window waiting for good.
TEST_F(OutOfMemory, WithRoomForThePreviewButNoNewThreadsThePreviewShowsAndCloses) {
    Start();
    PreviewWithRoom(32 << 20);
    QStringList preview;
    ASSERT_TRUE(WaitFor([&] {
        preview = ShownWindows(pid_, kDialog, QStringLiteral("Forh"));
        return !preview.isEmpty() || Ended();
    })) << "no preview within 60 s";
    ASSERT_TRUE(Running());
    EXPECT_TRUE(ShownWindows(pid_, kDialog, QStringLiteral("Vobrin\"")).isEmpty())
        << "an error box: " << window_.readAllStandardError().toStdString();
    // A window that waits for good on its painting threads does not take the key.
    ASSERT_TRUE(WaitFor([&] {
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), preview.first()});
        Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        return WaitFor([&] { return ShownWindows(pid_, kDialog, QStringLiteral("Forh")).isEmpty(); }, 2000);
    })) << "the preview did not close on Escape: the window hangs";
    ASSERT_TRUE(Running());
    EndsWithAfslut();
}

} // namespace
