#include "label/LabelFiles.h"
#include "platform/graphics/Exceptions.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>

namespace {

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
    template <class Error> QString MessageOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& e) {
            return e.Message();
        }
        return QStringLiteral("<no failure>");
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
        EXPECT_EQ(label::LoadLabelFile(PathOf("in.vbr")), text) << bytes.toHex().toStdString();
    }
}

TEST_F(LabelFilesTest, EveryOtherByteRoundTrips) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(static_cast<char>(b));
    all += "\r\n" + all;
    Put("all.vbr", all);
    label::SaveLabelFile(PathOf("again.vbr"), label::LoadLabelFile(PathOf("all.vbr")));
    EXPECT_EQ(Bytes("again.vbr"), all);
}

TEST_F(LabelFilesTest, FailuresNameTheFileAndChangeNothing) {
    const QString missing = PathOf("no-such.vbr");
    EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { label::LoadLabelFile(missing); }),
              "Cannot open file " + missing);
    EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { label::LoadLabelFile(PathOf("")); }),
              "Cannot open file " + PathOf(""));

    const QString nowhere = PathOf("no-folder/a.vbr");
    EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { label::SaveLabelFile(nowhere, "x"); }),
              "Cannot create file " + nowhere);
    EXPECT_FALSE(QDir(PathOf("no-folder")).exists());
}

TEST_F(LabelFilesTest, ReadOnlyFileOrFolderIsNotReplaced) {
    Put("locked.vbr", "old");
    QFile::setPermissions(PathOf("locked.vbr"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { label::SaveLabelFile(PathOf("locked.vbr"), "new"); }),
              "Cannot create file " + PathOf("locked.vbr"));
    EXPECT_EQ(Bytes("locked.vbr"), QByteArray("old"));

    ASSERT_TRUE(QDir().mkpath(PathOf("shut")));
    QFile::setPermissions(PathOf("shut"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(label::SaveLabelFile(PathOf("shut/a.vbr"), "new"), platform::EFCreateError);
    QFile::setPermissions(PathOf("shut"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::exists(PathOf("shut/a.vbr")));
}

// A save that fails part-way leaves the old file exactly as it was, and no stray file beside it.
TEST_F(LabelFilesTest, FailedSaveKeepsTheOldFile) {
    Put("keep.vbr", "the old label");
    const auto halfWriter = [](QIODevice& file, const QByteArray& bytes) {
        return file.write(bytes.left(bytes.size() / 2));
    };
    EXPECT_EQ(MessageOf<platform::EWriteError>(
                  [&] { label::detail::SaveBytes(PathOf("keep.vbr"), "a new label", halfWriter); }),
              QStringLiteral("Stream write error"));
    EXPECT_EQ(Bytes("keep.vbr"), QByteArray("the old label"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.vbr"});
}

// The same with a real short write: the file size limit stands in for a full disk.
TEST_F(LabelFilesTest, FullDiskKeepsTheOldFile) {
    Put("keep.vbr", "the old label");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString message = MessageOf<platform::EWriteError>(
        [&] { label::SaveLabelFile(PathOf("keep.vbr"), QString(20000, QLatin1Char('y'))); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(message, QStringLiteral("Stream write error"));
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
    EXPECT_THROW(label::LoadLabelFile(PathOf("busy.vbr")), platform::EFOpenError);
    flock(holder.handle(), LOCK_UN);

    ASSERT_EQ(flock(holder.handle(), LOCK_SH), 0);
    EXPECT_EQ(label::LoadLabelFile(PathOf("busy.vbr")), QStringLiteral("in use")); // readers share
    EXPECT_THROW(label::SaveLabelFile(PathOf("busy.vbr"), "new"), platform::EFCreateError);
    EXPECT_EQ(Bytes("busy.vbr"), QByteArray("in use"));
}

// One standard file, the same both ways, whatever the current directory; its folder is made
// by the first save.
TEST_F(LabelFilesTest, StandardLabelIsTheSameFileBothWays) {
    EXPECT_FALSE(QDir(label::LabelFolder()).exists());
    EXPECT_TRUE(label::StandardLabelPath().startsWith(PathOf("data/")));
    EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { label::LoadStandardLabel(); }),
              "Cannot open file " + label::StandardLabelPath());

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(PathOf("one")) && QDir().mkpath(PathOf("two")));
    QDir::setCurrent(PathOf("one"));
    label::SaveStandardLabel(QStringLiteral("Standard\r\nvobrin"));
    QDir::setCurrent(PathOf("two"));
    const QString loaded = label::LoadStandardLabel();
    QDir::setCurrent(before);
    EXPECT_EQ(loaded, QStringLiteral("Standard\r\nvobrin"));
    EXPECT_TRUE(QFile::exists(label::StandardLabelPath()));
    EXPECT_FALSE(QFile::exists(PathOf("one/standard.vbr")));
}

} // namespace
