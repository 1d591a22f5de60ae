#include "label/LabelFiles.h"
#include "platform/graphics/Exceptions.h"
#include "support/Failures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qsizetype kLimit = 1 << 20; // the longest text a load is asked for

class LabelFilesTest : public TempDirTest {
protected:
    LabelFilesTest() { qputenv("XDG_DATA_HOME", PathOf("data").toLocal8Bit()); }
    ~LabelFilesTest() override { qunsetenv("XDG_DATA_HOME"); }

    QByteArray Bytes(const QString& name) {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(LabelFilesTest, SavesTheEditorTextByteForByte) {
    const std::pair<QString, QByteArray> rows[] = {
        {"A\r\nB", QByteArray("\x41\x0D\x0A\x42")},
        {"A\r\n", QByteArray("A\r\n")},
        {"", QByteArray()},
        {QString::fromUtf8("æøå €“”"), QByteArray("\xE6\xF8\xE5\x20\x80\x93\x94")},
    };
    for (const auto& [text, bytes] : rows) {
        label::SaveLabelFile(PathOf("a.vbr"), text);
        EXPECT_EQ(Bytes("a.vbr"), bytes) << text.toStdString();
    }
}

TEST_F(LabelFilesTest, LoadsAndNormalisesLineBreaks) {
    const std::pair<QByteArray, QString> rows[] = {
        {"A\nB", "A\r\nB"},
        {"A\rB", "A\r\nB"},
        {"A\n\rB", "A\r\n\r\nB"},
        {"A\r\r\nB", "A\r\n\r\nB"},
        {"A\n", "A\r\n"},
        {"A\r", "A\r\n"},
        {"A\r\nB\r\n", "A\r\nB\r\n"},
        {QByteArray("A\0B", 3), "A"},
        {"", ""},
        {"\t\x01\xE6\x80", QString::fromUtf8("\t\x01æ€")},
    };
    for (const auto& [bytes, text] : rows) {
        Put("in.vbr", bytes);
        EXPECT_EQ(label::LoadLabelFile(PathOf("in.vbr"), kLimit), text) << bytes.toHex().toStdString();
    }
}

TEST_F(LabelFilesTest, EveryOtherByteRoundTrips) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(static_cast<char>(b));
    all += "\r\n" + all;
    Put("all.vbr", all);
    label::SaveLabelFile(PathOf("again.vbr"), label::LoadLabelFile(PathOf("all.vbr"), kLimit));
    EXPECT_EQ(Bytes("again.vbr"), all);
}

// The failures' words, as the window has always said them; every other test takes them from
// label::CannotOpenText, label::CannotCreateText and label::kStreamWriteError.
TEST(LabelFileFailures, SayTheirWords) {
    EXPECT_EQ(label::CannotOpenText(QStringLiteral("a.vbr")), QStringLiteral("Cannot open file a.vbr"));
    EXPECT_EQ(label::CannotCreateText(QStringLiteral("a.vbr")), QStringLiteral("Cannot create file a.vbr"));
    EXPECT_EQ(label::kStreamWriteError, QStringLiteral("Stream write error"));
    EXPECT_EQ(label::kStreamReadError, QStringLiteral("Stream read error"));
}

// A descriptor that opens but cannot be read (a folder's) fails as a read, not as an empty label.
TEST_F(LabelFilesTest, ADescriptorThatCannotBeReadFails) {
    const int folder = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(FailureOf<platform::EReadError>([&] { label::ReadLabel(folder, kLimit); }),
              label::kStreamReadError);
    ::close(folder);
}

TEST_F(LabelFilesTest, FailuresNameTheFileAndChangeNothing) {
    const QString missing = PathOf("no-such.vbr");
    EXPECT_EQ(FailureOf<platform::EFOpenError>([&] { label::LoadLabelFile(missing, kLimit); }),
              label::CannotOpenText(missing));
    EXPECT_EQ(FailureOf<platform::EFOpenError>([&] { label::LoadLabelFile(PathOf(""), kLimit); }),
              label::CannotOpenText(PathOf("")));

    const QString nowhere = PathOf("no-folder/a.vbr");
    EXPECT_EQ(FailureOf<platform::EFCreateError>([&] { label::SaveLabelFile(nowhere, "x"); }),
              label::CannotCreateText(nowhere));
    EXPECT_FALSE(QDir(PathOf("no-folder")).exists());
}

TEST_F(LabelFilesTest, ReadOnlyFileOrFolderIsNotReplaced) {
    Put("locked.vbr", "old");
    QFile::setPermissions(PathOf("locked.vbr"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    EXPECT_EQ(FailureOf<platform::EFCreateError>([&] { label::SaveLabelFile(PathOf("locked.vbr"), "new"); }),
              label::CannotCreateText(PathOf("locked.vbr")));
    EXPECT_EQ(Bytes("locked.vbr"), QByteArray("old"));

    ASSERT_TRUE(QDir().mkpath(PathOf("shut")));
    QFile::setPermissions(PathOf("shut"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(label::SaveLabelFile(PathOf("shut/a.vbr"), "new"), platform::EFCreateError);
    QFile::setPermissions(PathOf("shut"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::exists(PathOf("shut/a.vbr")));
}

// A real short write: the file size limit stands in for a full disk (a real full disk: files_tests).
TEST_F(LabelFilesTest, FullDiskKeepsTheOldFile) {
    Put("keep.vbr", "the old label");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString message = FailureOf<platform::EWriteError>(
        [&] { label::SaveLabelFile(PathOf("keep.vbr"), QString(20000, QLatin1Char('y'))); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(message, label::kStreamWriteError);
    EXPECT_EQ(Bytes("keep.vbr"), QByteArray("the old label"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.vbr"});
}

// Another program that holds the file locked for writing keeps it from being read, and one
// that is reading it keeps it from being replaced.
TEST_F(LabelFilesTest, LockedFilesAreLeftAlone) {
    Put("busy.vbr", "in use");
    QFile holder(PathOf("busy.vbr"));
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    ASSERT_EQ(flock(holder.handle(), LOCK_EX), 0);
    EXPECT_THROW(label::LoadLabelFile(PathOf("busy.vbr"), kLimit), platform::EFOpenError);
    flock(holder.handle(), LOCK_UN);

    ASSERT_EQ(flock(holder.handle(), LOCK_SH), 0);
    EXPECT_EQ(label::LoadLabelFile(PathOf("busy.vbr"), kLimit), QStringLiteral("in use")); // readers share
    EXPECT_THROW(label::SaveLabelFile(PathOf("busy.vbr"), "new"), platform::EFCreateError);
    EXPECT_EQ(Bytes("busy.vbr"), QByteArray("in use"));
}

// One standard file, the same both ways, whatever the current directory; its folder is made
// by the first save.
TEST_F(LabelFilesTest, StandardLabelIsTheSameFileBothWays) {
    EXPECT_FALSE(QDir(label::LabelFolder()).exists());
    EXPECT_TRUE(label::StandardLabelPath().startsWith(PathOf("data/")));
    EXPECT_EQ(FailureOf<platform::EFOpenError>([&] { label::LoadStandardLabel(kLimit); }),
              label::CannotOpenText(label::StandardLabelPath()));

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(PathOf("one")) && QDir().mkpath(PathOf("two")));
    QDir::setCurrent(PathOf("one"));
    label::SaveStandardLabel(QStringLiteral("Standard\r\nvobrin"));
    QDir::setCurrent(PathOf("two"));
    const QString loaded = label::LoadStandardLabel(kLimit);
    QDir::setCurrent(before);
    EXPECT_EQ(loaded, QStringLiteral("Standard\r\nvobrin"));
    EXPECT_TRUE(QFile::exists(label::StandardLabelPath()));
    EXPECT_FALSE(QFile::exists(PathOf("one/standard.vbr")));
}

// Where the standard label lives, by the XDG base directory rule.
TEST_F(LabelFilesTest, StandardFolderFollowsTheXdgRule) {
    const QByteArray home = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    struct Case {
        const char* dataHome; // nullptr: unset
        const char* home;
        QString folder;
    } cases[] = {
        {"relative/data", "/h", "/h/.local/share/Vobrin"},
        {nullptr, "/h", "/h/.local/share/Vobrin"},
        {"/x/data/", "/h", "/x/data/Vobrin"},
        {nullptr, "/", "/.local/share/Vobrin"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        c.dataHome ? qputenv("XDG_DATA_HOME", c.dataHome) : qunsetenv("XDG_DATA_HOME");
        c.home ? qputenv("HOME", c.home) : qunsetenv("HOME");
        EXPECT_EQ(label::LabelFolder(), c.folder) << c.dataHome << " " << c.home;
    }
    // No home: a clear failure both ways, and nothing written into the current directory.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    EXPECT_EQ(FailureOf<platform::EFCreateError>([&] { label::SaveStandardLabel("x"); }),
              label::CannotCreateText(QStringLiteral("~/.local/share/Vobrin/standard.vbr")));
    EXPECT_EQ(FailureOf<platform::EFOpenError>([&] { label::LoadStandardLabel(kLimit); }),
              label::CannotOpenText(QStringLiteral("~/.local/share/Vobrin/standard.vbr")));
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Folders are made only below a folder that is not read-only, whoever runs the program.
TEST_F(LabelFilesTest, StandardFolderIsNotMadeInAReadOnlyFolder) {
    ASSERT_TRUE(QDir().mkpath(PathOf("shut")));
    QFile::setPermissions(PathOf("shut"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", PathOf("shut/deep/data").toLocal8Bit());
    EXPECT_EQ(FailureOf<platform::EFCreateError>([&] { label::SaveStandardLabel("x"); }),
              label::CannotCreateText(PathOf("shut/deep/data/Vobrin/standard.vbr")));
    QFile::setPermissions(PathOf("shut"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QDir(PathOf("shut/deep")).exists());
}

// A FIFO, a socket or a device is no label file: refused at once, never waited on, on loading
// and on saving alike. A FIFO without a writer would block a plain open for ever, so the load
// runs apart and the test fails, rather than hangs, when it waits.
TEST_F(LabelFilesTest, OnlyPlainFilesAreOpened) {
    ASSERT_EQ(mkfifo(PathOf("fifo.vbr").toLocal8Bit().constData(), 0644), 0);
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = PathOf("socket.vbr").toLocal8Bit();
    ASSERT_LT(socketPath.size(), qsizetype(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    ASSERT_EQ(bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), PathOf("zero.vbr")));

    for (const QString& name : {PathOf("fifo.vbr"), PathOf("socket.vbr"), PathOf("zero.vbr"),
                                QStringLiteral("/dev/null"), dir_.path()}) {
        auto load = std::async(std::launch::async, [&] {
            return FailureOf<platform::EFOpenError>([&] { label::LoadLabelFile(name, kLimit); });
        });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            QFile writer(PathOf("fifo.vbr")); // lets a blocked open go on, so the suite ends
            writer.open(QIODevice::WriteOnly);
            load.wait();
            FAIL() << "the load waited on " << name.toStdString();
        }
        EXPECT_EQ(load.get(), label::CannotOpenText(name));
    }
    for (const QString& name : {PathOf("fifo.vbr"), PathOf("socket.vbr")}) {
        auto save = std::async(std::launch::async, [&] {
            return FailureOf<platform::EFCreateError>([&] { label::SaveLabelFile(name, "x"); });
        });
        ASSERT_EQ(save.wait_for(std::chrono::seconds(10)), std::future_status::ready) << name.toStdString();
        EXPECT_EQ(save.get(), label::CannotCreateText(name));
    }
    close(unixSocket);
}

// A file larger than the text asked for is not read whole: the text comes back cut one byte
// past the limit, for the editor to refuse. A text that ends at a NUL within the limit loads.
TEST_F(LabelFilesTest, ReadsNoMoreThanOneBytePastTheLimit) {
    {
        QFile huge(PathOf("huge.vbr"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(QByteArray(100, 'x'));
        ASSERT_TRUE(huge.resize(qint64(1) << 30)); // a sparse GiB: NULs after the text
    }
    EXPECT_EQ(label::LoadLabelFile(PathOf("huge.vbr"), 1000), QString(100, QLatin1Char('x')));
    Put("long.vbr", QByteArray(5000, 'y'));
    EXPECT_EQ(label::LoadLabelFile(PathOf("long.vbr"), 1000), QString(1001, QLatin1Char('y')));
    EXPECT_EQ(label::LoadLabelFile(PathOf("long.vbr"), 5000), QString(5000, QLatin1Char('y')));
}

} // namespace
