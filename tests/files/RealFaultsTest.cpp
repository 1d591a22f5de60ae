// Every road by which the program writes a file, met with the real fault: a full file system and
// a read-only one (a tmpfs of the test's own), a file size limit, real links, a FIFO, a folder,
// another user's file, a process killed while it writes. A failed write leaves the old file byte
// for byte and nothing beside it; a link is written through; the cause is named.
#include "app/BatchPrint.h"
#include "label/LabelFiles.h"
#include "platform/controls/Memo.h"
#include "platform/files/FileNames.h"
#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "support/AddressSpace.h"
#include "support/Failures.h"
#include "support/OwnFileSystem.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Long enough to pass the file size limit below in every form: label bytes and PDF.
QString LabelText() {
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Hindbærsyltetøj %1, leg. 4 dage\r\n").arg(i);
    return text;
}

constexpr rlim_t kSizeLimit = 1024;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

void Put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

bool IsPdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// While it lives, files this process writes may not grow past `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

// While it lives, this process's standard output goes into a file, to be read afterwards.
class StandardOutputCaught {
public:
    explicit StandardOutputCaught(const QString& file) : file_(file) {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
        platform::RecordHandedOverDescriptors(); // as a caller would hand it over
    }
    ~StandardOutputCaught() { Restore(); }
    QByteArray Restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
            platform::RecordHandedOverDescriptors();
        }
        return Bytes(file_);
    }

private:
    QString file_;
    int saved_ = -1;
};

enum class Fault {
    FullDisk,
    SizeLimit,
    ReadOnlyFileSystem,
    ReadOnlyFile,
    Folder,
    FifoWithoutReader,
    LinkToFile,
    DanglingLink,
    LinkToStandardOutput,
    OtherUsersFile,
    LongestName,
    LockedByAnother, // flock
    LockedByLockf,
    LockedForReadingByFcntl,
    LockedByOpenFileDescription,
    UnwritableFolderOnFullDisk,
    AclAndAttributes,
    DefaultAclOfTheFolder,
    HardLink,
    UnwritableFolder,
    AppendOnlyFolder,
    None,
};

// Another process that holds a file locked, as `kind` says, until this goes.
class LockHolder {
public:
    LockHolder(const QString& path, Fault kind) {
        const QByteArray name = QFile::encodeName(path);
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) { // only system calls from here: the test's other threads are not here
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            struct flock whole {};
            whole.l_whence = SEEK_SET;
            whole.l_type = kind == Fault::LockedForReadingByFcntl ? F_RDLCK : F_WRLCK;
            const bool locked = kind == Fault::LockedByAnother ? ::flock(fd, LOCK_EX) == 0
                                : kind == Fault::LockedByLockf ? ::lockf(fd, F_LOCK, 0) == 0
                                : kind == Fault::LockedByOpenFileDescription
                                    ? ::fcntl(fd, F_OFD_SETLK, &whole) == 0
                                    : ::fcntl(fd, F_SETLK, &whole) == 0;
            const char said = locked ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &said, 1);
            char until;
            n = ::read(release[0], &until, 1); // ends when the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        pollfd told{ready[0], POLLIN, 0};
        char said = 'n';
        if (::poll(&told, 1, 30000) == 1 && ::read(ready[0], &said, 1) == 1) locked_ = said == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // Whether the other process told, within 30 s, that it holds the lock.
    bool Locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// Runs a program and gives its standard output; "" when it fails.
QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput();
}

// The ACL and the attributes in the user namespace, as getfacl and getfattr show them.
QByteArray AclAndAttributesOf(const QString& path) {
    return Run(QStringLiteral("getfacl"), {QStringLiteral("-cp"), path}) +
           Run(QStringLiteral("getfattr"), {QStringLiteral("-d"), QStringLiteral("--absolute-names"), path});
}

// What one write did: the failure's message ("" when it succeeded) and what reached standard
// output.
struct Outcome {
    QString failure;
    QByteArray standardOutput;
};

// One road by which the program writes a file.
struct Road {
    const char* name;
    bool pdf;         // it writes a PDF and a failure is "<target>: <cause>"; else a label's bytes
    QString fileName; // where it writes, inside the test's folder
    std::function<Outcome(const QString& target, Fault fault)> write;
};

Outcome InProcess(Fault fault, const QString& caught, const std::function<QString()>& write) {
    std::optional<FileSizeLimit> limit;
    if (fault == Fault::SizeLimit) limit.emplace(kSizeLimit);
    std::optional<StandardOutputCaught> output;
    if (fault == Fault::LinkToStandardOutput) output.emplace(caught);
    Outcome outcome{write(), {}};
    limit.reset();
    if (output) outcome.standardOutput = output->Restore();
    return outcome;
}

// The failure's message, or "" when the write succeeded.
QString MessageOf(const std::function<void()>& action) {
    const QString failure = FailureOf(action);
    return failure == QStringLiteral("<no failure>") ? QString() : failure;
}

class RealFaults : public ::testing::Test {
protected:
    RealFaults() {
        Put(label_.filePath(QStringLiteral("label.vbr")), platform::ToWindows1252(LabelText()));
        roads_ = {
            {"label save", false, QStringLiteral("label.vbr"),
             [this](const QString& target, Fault fault) {
                 return InProcess(fault, Caught(), [&] {
                     return MessageOf([&] { label::SaveLabelFile(target, LabelText()); });
                 });
             }},
            {"standard save", false, QStringLiteral("Vobrin/standard.vbr"),
             [this](const QString& target, Fault fault) {
                 // The standard label lives in the XDG data folder: here, the test's folder.
                 qputenv("XDG_DATA_HOME", QFile::encodeName(QFileInfo(target).absolutePath() + "/.."));
                 return InProcess(fault, Caught(),
                                  [&] { return MessageOf([&] { label::SaveStandardLabel(LabelText()); }); });
             }},
            {"PDF from the window", true, QStringLiteral("sheet.pdf"),
             [this](const QString& target, Fault fault) {
                 return InProcess(fault, Caught(), [&] { return PrintFromWindow(target); });
             }},
            {"PDF from vobrin-batch", true, QStringLiteral("sheet.pdf"),
             [this](const QString& target, Fault fault) { return PrintFromBatch(target, fault); }},
        };
    }
    ~RealFaults() override { qunsetenv("XDG_DATA_HOME"); }

    QString Caught() const { return label_.filePath(QStringLiteral("stdout")); }

    QString PrintFromWindow(const QString& target) {
        platform::QtPrinter printer;
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(target);
        platform::TFont font;
        platform::TStringList lines{LabelText()};
        ScriptedPrintDialog confirm(true);
        return MessageOf([&] {
            print::PrintLabels({confirm, printer, lines, font, [] { return 5; }, [] { return true; }});
        });
    }

    Outcome PrintFromBatch(const QString& target, Fault fault) {
        QProcess batch;
        if (fault == Fault::SizeLimit)
            batch.setChildProcessModifier([] {
                rlimit small{kSizeLimit, kSizeLimit};
                setrlimit(RLIMIT_FSIZE, &small);
            });
        batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                    {QStringLiteral("-o"), target, label_.filePath(QStringLiteral("label.vbr"))});
        EXPECT_TRUE(batch.waitForFinished(60000));
        const QString err = QString::fromUtf8(batch.readAllStandardError()).trimmed();
        const QString prefix = QStringLiteral("vobrin-batch: ");
        EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        if (batch.exitCode() == 0) return {QString(), batch.readAllStandardOutput()};
        return {err.startsWith(prefix) ? err.mid(prefix.size()) : err, batch.readAllStandardOutput()};
    }

    std::vector<Road> roads_;
    QTemporaryDir label_; // the label file and caught output, away from the faults
};

const QByteArray kOld = "the old file, byte for byte";

// Files of the user's own that a save or a print meets beside its target or in TMPDIR: named
// as the program's temporaries begin, and never removed.
const QStringList kUsersNames = {QStringLiteral(".vobrin-backup"), QStringLiteral(".vobrin-2026"),
                                 QStringLiteral(".vobrin-old")};

// Writes on every road into a folder that is full, read-only or limited; the old file stays.
TEST_F(RealFaults, AFailedWriteKeepsTheOldFileAndNamesItsCause) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    const struct {
        Fault fault;
        const char* name;
        bool writeError; // a label save fails as a write error, else as a file it cannot create
        const char* pdfFailure;
    } faults[] = {
        {Fault::FullDisk, "full disk", true, "No space left on device"},
        {Fault::SizeLimit, "file size limit", true, "File too large"},
        {Fault::ReadOnlyFileSystem, "read-only file system", false, "Read-only file system"},
        {Fault::ReadOnlyFile, "read-only file", false, "Permission denied"},
        {Fault::Folder, "a folder", false, "Is a directory"},
        {Fault::FifoWithoutReader, "FIFO without a reader", false, "No such device or address"},
        {Fault::LockedByAnother, "flock of another program", false, "another program holds it locked"},
        {Fault::LockedByLockf, "lockf of another program", false, "another program holds it locked"},
        {Fault::LockedForReadingByFcntl, "fcntl read lock of another program", false,
         "another program holds it locked"},
        {Fault::LockedByOpenFileDescription, "OFD lock of another program", false,
         "another program holds it locked"},
        {Fault::UnwritableFolderOnFullDisk, "full disk, folder not writable", true,
         "No space left on device"},
    };
    for (const auto& f : faults) {
        for (const Road& road : roads_) {
            SCOPED_TRACE(std::string(f.name) + ", " + road.name);
            OwnFileSystem fs;
            ASSERT_TRUE(fs.Mounted());
            const QString target = fs.PathOf(road.fileName);
            // An empty old file: anything new needs space that a full disk has not.
            const QByteArray old = f.fault == Fault::UnwritableFolderOnFullDisk ? QByteArray() : kOld;
            Put(target, old);
            switch (f.fault) {
            case Fault::FullDisk:
                fs.Fill();
                break;
            case Fault::ReadOnlyFileSystem:
                ASSERT_TRUE(fs.MakeReadOnly());
                break;
            case Fault::ReadOnlyFile:
                QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadOther);
                break;
            case Fault::Folder:
                QFile::remove(target);
                QDir().mkpath(target);
                break;
            case Fault::FifoWithoutReader:
                QFile::remove(target);
                ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
                break;
            case Fault::UnwritableFolderOnFullDisk:
                // Written in place, as the folder takes no new name: the space is reserved first.
                fs.Fill();
                ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), 0555), 0);
                break;
            default:
                break;
            }
            std::optional<LockHolder> holder;
            if (f.fault >= Fault::LockedByAnother && f.fault <= Fault::LockedByOpenFileDescription) {
                holder.emplace(target, f.fault);
                ASSERT_TRUE(holder->Locked());
            }
            const QStringList before =
                QDir(QFileInfo(target).absolutePath())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
            const Outcome outcome = road.write(target, f.fault);
            const QString expected = road.pdf       ? target + ": " + QString::fromUtf8(f.pdfFailure)
                                     : f.writeError ? label::kStreamWriteError
                                                    : label::CannotCreateText(target);
            EXPECT_EQ(outcome.failure, expected);
            if (QFileInfo(target).isFile()) {
                EXPECT_EQ(Bytes(target), old);
            }
            EXPECT_EQ(QDir(QFileInfo(target).absolutePath())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                      before)
                << "nothing is left beside it";
        }
    }
}

// What every road does with links, odd targets, other users' files, and what a replaced file
// keeps: its ACL and attributes, its other names, its place in a folder that takes no new name.
TEST_F(RealFaults, LinksAreWrittenThroughAndOwnersKept) {
    const struct {
        Fault fault;
        const char* name;
    } cases[] = {
        {Fault::LinkToFile, "link to a file"},
        {Fault::DanglingLink, "dangling link"},
        {Fault::LinkToStandardOutput, "link to /proc/self/fd/1"},
        {Fault::OtherUsersFile, "another user's file"},
        {Fault::LongestName, "a 255-byte name"},
        {Fault::AclAndAttributes, "ACL and attributes"},
        {Fault::DefaultAclOfTheFolder, "a folder whose default ACL the file lacks"},
        {Fault::HardLink, "a file with a second name"},
        {Fault::UnwritableFolder, "a folder that may not be written"},
        {Fault::AppendOnlyFolder, "an append-only folder"},
    };
    for (const auto& c : cases) {
        for (const Road& road : roads_) {
            SCOPED_TRACE(std::string(c.name) + ", " + road.name);
            // ACLs, attributes and chattr's flags on a tmpfs of the test's own.
            const bool ownFileSystem = c.fault >= Fault::AclAndAttributes;
            if (ownFileSystem && ::geteuid() != 0) continue;
            std::optional<OwnFileSystem> fs;
            QTemporaryDir dir;
            if (ownFileSystem) fs.emplace();
            const auto pathOf = [&](const QString& name) {
                return fs ? fs->PathOf(name) : dir.filePath(name);
            };
            QString target = pathOf(road.fileName);
            const QString folder = QFileInfo(target).absolutePath();
            const QString real = pathOf(QStringLiteral("real/") + QFileInfo(road.fileName).fileName());
            QDir().mkpath(folder);
            QDir().mkpath(QFileInfo(real).absolutePath());
            QByteArray aclBefore;
            switch (c.fault) {
            case Fault::LinkToFile:
                Put(real, kOld);
                ASSERT_TRUE(QFile::link(real, target));
                break;
            case Fault::DanglingLink:
                ASSERT_TRUE(QFile::link(real, target));
                break;
            case Fault::LinkToStandardOutput:
                ASSERT_EQ(::symlink("/proc/self/fd/1", QFile::encodeName(target).constData()), 0);
                break;
            case Fault::OtherUsersFile:
                if (::geteuid() != 0) continue;
                Put(target, kOld);
                ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 1000, 1000), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
                break;
            case Fault::LongestName:
                if (road.fileName.contains(QLatin1Char('/'))) continue; // the standard label's name is fixed
                target = dir.filePath(QString(251, QLatin1Char('n')) + QStringLiteral(".pdf"));
                Put(target, kOld);
                break;
            case Fault::AclAndAttributes:
                // The group bits of a file with an ACL are its mask: the group itself may only read.
                Put(target, kOld);
                ASSERT_EQ(QProcess::execute(
                              QStringLiteral("setfacl"),
                              {QStringLiteral("-m"), QStringLiteral("u:nobody:rw,g::r,m::rw,o::-"), target}),
                          0);
                ASSERT_EQ(QProcess::execute(QStringLiteral("setfattr"),
                                            {QStringLiteral("-n"), QStringLiteral("user.tag"),
                                             QStringLiteral("-v"), QStringLiteral("jam"), target}),
                          0);
                aclBefore = AclAndAttributesOf(target);
                ASSERT_TRUE(aclBefore.contains("user:nobody:rw-") && aclBefore.contains("user.tag=\"jam\""));
                break;
            case Fault::DefaultAclOfTheFolder:
                // A new file in the folder would get the named user: the replaced one must not.
                Put(target, kOld);
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
                ASSERT_EQ(
                    QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"),
                                                                  QStringLiteral("u:nobody:rwx"), folder}),
                    0);
                aclBefore = AclAndAttributesOf(target);
                break;
            case Fault::HardLink:
                Put(target, kOld);
                ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(real).constData()),
                          0);
                break;
            case Fault::UnwritableFolder:
                Put(target, kOld);
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
                break;
            case Fault::AppendOnlyFolder:
                Put(target, kOld);
                ASSERT_EQ(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+a"), folder}), 0);
                break;
            default:
                break;
            }
            const Outcome outcome = road.write(target, c.fault);
            ASSERT_EQ(outcome.failure, QString());
            const QByteArray written = c.fault == Fault::LinkToStandardOutput ? outcome.standardOutput
                                       : c.fault == Fault::LinkToFile || c.fault == Fault::DanglingLink
                                           ? Bytes(real)
                                           : Bytes(target);
            if (road.pdf)
                EXPECT_TRUE(IsPdf(written)) << written.left(40).toStdString();
            else
                EXPECT_EQ(written, platform::ToWindows1252(LabelText()));
            if (c.fault <= Fault::LinkToStandardOutput) {
                EXPECT_TRUE(QFileInfo(target).isSymLink()) << "the link stays a link";
            }
            if (c.fault == Fault::OtherUsersFile) {
                struct stat info {};
                ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
                EXPECT_EQ(info.st_uid, 1000u);
                EXPECT_EQ(info.st_gid, 1000u);
                EXPECT_EQ(info.st_mode & 07777, 0640u);
            }
            if (!aclBefore.isEmpty()) {
                EXPECT_EQ(AclAndAttributesOf(target), aclBefore)
                    << "the same ACL, attributes and permissions";
            }
            if (c.fault == Fault::HardLink) {
                EXPECT_EQ(Bytes(real), written) << "the other name shows the new content too";
                struct stat info {};
                ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
                EXPECT_EQ(info.st_nlink, 2u) << "the names stay one file";
            }
            if (c.fault == Fault::AppendOnlyFolder) {
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-a"), folder});
            }
            QStringList names =
                QDir(QFileInfo(target).absolutePath())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
            EXPECT_EQ(names.filter(QStringLiteral(".vobrin-")), QStringList()) << "no temporary file is left";
        }
    }
}

// The user's files named as the program's temporaries begin stay beside every road's target,
// and in TMPDIR when a queue gets its spool file, from the window and from vobrin-batch.
TEST_F(RealFaults, TheUsersFilesNamedLikeTemporariesStay) {
    const auto put = [](const QString& folder) {
        for (const QString& name : kUsersNames)
            Put(folder + '/' + name, name.toUtf8());
    };
    const auto kept = [](const QString& folder) {
        for (const QString& name : kUsersNames)
            EXPECT_EQ(Bytes(folder + '/' + name), name.toUtf8()) << name.toStdString();
    };
    for (const Road& road : roads_) {
        SCOPED_TRACE(road.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(road.fileName);
        Put(target, kOld);
        put(QFileInfo(target).absolutePath());
        EXPECT_EQ(road.write(target, Fault::None).failure, QString());
        kept(QFileInfo(target).absolutePath());
    }
    // The queue refuses the job only once its spool file is written.
    const QString queue = QStringLiteral("vobrin-test-refusing-spool");
    const QString refused = QStringLiteral("Destination \"%1\" is not accepting jobs.").arg(queue);
    {
        SCOPED_TRACE("print from the window");
        QTemporaryDir temporary;
        put(temporary.path());
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        platform::QtPrinter printer;
        printer.Device().setOutputFormat(QPrinter::NativeFormat);
        printer.Device().setPrinterName(queue);
        platform::TFont font;
        platform::TStringList lines{LabelText()};
        ScriptedPrintDialog confirm(true);
        const QString failure = MessageOf([&] {
            print::PrintLabels({confirm, printer, lines, font, [] { return 1; }, [] { return true; }});
        });
        qputenv("TMPDIR", savedTemp);
        EXPECT_TRUE(failure.contains(refused)) << failure.toStdString();
        kept(temporary.path());
    }
    {
        SCOPED_TRACE("vobrin-batch -p");
        QTemporaryDir temporary;
        put(temporary.path());
        QProcess batch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        batch.setProcessEnvironment(environment);
        batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                    {QStringLiteral("-p"), queue, label_.filePath(QStringLiteral("label.vbr"))});
        ASSERT_TRUE(batch.waitForFinished(60000)) << "vobrin-batch did not end";
        const QString said = QString::fromUtf8(batch.readAllStandardError());
        EXPECT_TRUE(said.contains(refused)) << said.toStdString();
        kept(temporary.path());
    }
}

// A label of any size, saved on a full disk by either save command, keeps the old label.
TEST_F(RealFaults, AFullDiskKeepsTheOldLabelWhateverItsSize) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    const qsizetype sizes[] = {1, 2, 378, 4095, 4096, 4097, 16384, 20000, 65536, platform::TMemo::kCapacity};
    for (const qsizetype size : sizes) {
        for (const bool standard : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (standard ? " bytes, standard save" : " bytes, label save"));
            OwnFileSystem fs;
            ASSERT_TRUE(fs.Mounted());
            const QString target =
                fs.PathOf(standard ? QStringLiteral("Vobrin/standard.vbr") : QStringLiteral("a.vbr"));
            Put(target, kOld);
            fs.Fill();
            QString text = QString(size, QLatin1Char('x'));
            for (qsizetype at = 60; at + 1 < size; at += 62)
                text.replace(at, 2, QStringLiteral("\r\n"));
            qputenv("XDG_DATA_HOME", QFile::encodeName(fs.Path()));
            const QString failure = MessageOf([&] {
                if (standard)
                    label::SaveStandardLabel(text);
                else
                    label::SaveLabelFile(target, text);
            });
            EXPECT_EQ(failure, label::kStreamWriteError);
            EXPECT_EQ(Bytes(target), kOld);
            EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(),
                      standard ? 1 : 2); // the old label, and the filler beside a.vbr
        }
    }
}

// The first `size` bytes of a file, and its last, read without the rest between them.
QByteArray HeadOf(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray("<missing>");
}
QByteArray TailOf(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(file.size() - size)) return "<missing>";
    return file.read(size);
}

// A file written in place (here: one with a second name) that fails halfway, at the file size
// limit on a file system that reserves no space (ramfs), gets its old bytes and its length back,
// whatever its size (a sparse 3 GiB file). Where space is reserved (a tmpfs of the test's own),
// the limit and a full disk refuse before a byte changes, also where the old file has holes. One
// that succeeds leaves the new content under both names, also over 3 GiB.
TEST_F(RealFaults, AnInPlaceWriteKeepsOrPutsBackTheOldBytes) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    constexpr qint64 kBig = 3LL << 30;
    const QByteArray tail = "the old file's last bytes";
    const struct {
        const char* name;
        const char* type;
        Fault fault;
        qint64 size; // 0: the old bytes alone; else that many, holes but for the last bytes
    } cases[] = {
        {"file size limit halfway, a small file", "ramfs", Fault::SizeLimit, 0},
        {"file size limit halfway, a 3 GiB file", "ramfs", Fault::SizeLimit, kBig},
        {"file size limit at the reservation", "tmpfs", Fault::SizeLimit, 0},
        {"full disk at the reservation, a sparse file", "tmpfs", Fault::FullDisk, 1 << 20},
        {"no fault, a 3 GiB file", "tmpfs", Fault::None, kBig},
    };
    for (const auto& c : cases) {
        for (const Road& road : roads_) {
            SCOPED_TRACE(std::string(c.name) + ", " + road.name);
            OwnFileSystem fs("1m", c.type);
            ASSERT_TRUE(fs.Mounted());
            const QString target = fs.PathOf(road.fileName);
            const QString second = fs.PathOf(QStringLiteral("second"));
            Put(target, c.size ? QByteArray() : kOld);
            if (c.size) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.seek(c.size - tail.size()));
                ASSERT_EQ(file.write(tail), tail.size());
            }
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()),
                      0);
            const QByteArray head = HeadOf(target, 64 << 10);
            if (c.fault == Fault::FullDisk) fs.Fill();
            const Outcome outcome = road.write(target, c.fault);
            if (c.fault == Fault::None) {
                ASSERT_EQ(outcome.failure, QString());
                const QByteArray written = Bytes(target);
                if (road.pdf)
                    EXPECT_TRUE(IsPdf(written)) << written.left(40).toStdString();
                else
                    EXPECT_EQ(written, platform::ToWindows1252(LabelText()));
                EXPECT_EQ(Bytes(second), written) << "one file under both names";
                continue;
            }
            const char* cause = c.fault == Fault::SizeLimit ? "File too large" : "No space left on device";
            EXPECT_EQ(outcome.failure,
                      road.pdf ? target + ": " + QString::fromUtf8(cause) : label::kStreamWriteError);
            EXPECT_EQ(QFileInfo(target).size(), c.size ? c.size : kOld.size());
            EXPECT_EQ(HeadOf(target, 64 << 10), head) << "the old bytes, back in place";
            if (c.size) {
                EXPECT_EQ(TailOf(target, tail.size()), tail);
            }
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
            EXPECT_EQ(info.st_nlink, 2u) << "the names stay one file";
        }
    }
}

// Where the new file cannot be given all the old one has (here: its group, one the user is not
// in; and a file capability, which only root may set), the file is written in place, as the
// user's own, rather than replaced by one that lost it.
TEST_F(RealFaults, WhatANewFileCannotTakeSendsTheWriteInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of a group the user is not in needs root to make";
    constexpr uid_t kUser = 1000; // not in group 0
    for (const bool capability : {false, true}) {
        SCOPED_TRACE(capability ? "a file capability" : "a group the user is not in");
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QString target = dir.filePath(QStringLiteral("sheet.pdf"));
        const QString label = dir.filePath(QStringLiteral("label.vbr"));
        Put(target, kOld);
        Put(label, platform::ToWindows1252(LabelText()));
        for (const QByteArray& path : {folder, QFile::encodeName(target), QFile::encodeName(label)})
            ASSERT_EQ(::chown(path.constData(), kUser, capability ? kUser : 0), 0);
        ASSERT_EQ(::chown(folder.constData(), kUser, kUser), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0664), 0);
        if (capability) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("setcap"), {QStringLiteral("cap_net_raw+p"), target}),
                      0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &before), 0);
        QProcess batch;
        batch.setChildProcessModifier([] {
            ::setgroups(0, nullptr);
            if (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0) ::_exit(99);
        });
        batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QStringLiteral("-o"), target, label});
        ASSERT_TRUE(batch.waitForFinished(60000)) << "vobrin-batch did not end";
        EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        EXPECT_TRUE(IsPdf(Bytes(target)));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(EntriesOf(dir.path()), (QStringList{"label.vbr", "sheet.pdf"}));
    }
}

// A queue gets its spool file only when it is whole: on a full temporary folder, or under the
// file size limit, the print fails with the cause and no job is sent.
TEST_F(RealFaults, ASpoolFileThatCannotBeWrittenSendsNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full temporary folder" : "file size limit");
        OwnFileSystem fs;
        ASSERT_TRUE(fs.Mounted());
        if (full) fs.Fill();
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(fs.Path()));
        platform::QtPrinter printer;
        // A queue that refuses jobs: had the spool file been handed over, the refusal would be
        // the message.
        printer.Device().setOutputFormat(QPrinter::NativeFormat);
        printer.Device().setPrinterName(QStringLiteral("vobrin-test-refusing"));
        const QString failure = InProcess(full ? Fault::FullDisk : Fault::SizeLimit, Caught(), [&] {
                                    platform::TFont font;
                                    platform::TStringList lines{LabelText()};
                                    ScriptedPrintDialog confirm(true);
                                    return MessageOf([&] {
                                        print::PrintLabels({confirm, printer, lines, font, [] { return 250; },
                                                            [] { return true; }});
                                    });
                                }).failure;
        qputenv("TMPDIR", savedTemp);
        EXPECT_EQ(failure,
                  full ? QStringLiteral("No space left on device") : QStringLiteral("File too large"));
        EXPECT_EQ(QDir(fs.Path()).entryList(QDir::Files | QDir::Hidden),
                  full ? QStringList{"filler"} : QStringList());
    }
}

// vobrin-batch under strace, which fails or kills it at one step of its write.
struct Traced {
    int exitCode;      // -1: killed
    QByteArray stderr; // what it said
};
Traced BatchUnder(const QString& injection, const QStringList& arguments, const QString& temporary = {}) {
    QProcess traced;
    // The leak checker cannot work under a tracer: it would fail the run on its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    if (!temporary.isEmpty()) environment.insert(QStringLiteral("TMPDIR"), temporary);
    traced.setProcessEnvironment(environment);
    traced.start(QStringLiteral("strace"),
                 QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                             QStringLiteral("/dev/null"), QStringLiteral("-e"), injection,
                             QStringLiteral(VOBRIN_BATCH_EXECUTABLE)} +
                     arguments);
    EXPECT_TRUE(traced.waitForFinished(60000));
    const bool killed = traced.exitStatus() == QProcess::CrashExit || traced.exitCode() == 128 + SIGKILL;
    return {killed ? -1 : traced.exitCode(), traced.readAllStandardError()};
}

// Every step's failure counts, the folder's fsync after the rename too, and every fsync of a
// file written in place (one with a second name) or of a queue's spool file; a process killed at
// a step leaves the old PDF.
TEST_F(RealFaults, EveryStepOfTheWriteCounts) {
    enum class Road { Replaced, InPlace, Spool };
    const struct {
        const char* name;
        Road road;
        const char* injection;
        int exitCode; // -1: killed
        const char* said;
        bool newStays; // the new PDF is whole in place, but not known to be on the disk
    } steps[] = {
        {"killed at the file's fsync", Road::Replaced, "inject=fsync:signal=KILL", -1, "", false},
        {"EIO at the file's fsync", Road::Replaced, "inject=fsync:error=EIO:when=1", 1, "Input/output error",
         false},
        {"EIO at the folder's fsync", Road::Replaced, "inject=fsync:error=EIO:when=2", 1,
         "Input/output error", true},
        {"ENOSPC at the folder's fsync", Road::Replaced, "inject=fsync:error=ENOSPC:when=2", 1,
         "No space left on device", true},
        {"EPERM at the rename", Road::Replaced, "inject=rename:error=EPERM", 1, "Operation not permitted",
         false},
        {"in place, EIO at the fsync", Road::InPlace, "inject=fsync:error=EIO:when=1", 1,
         "Input/output error", false},
        {"in place, EIO at the cut's fsync", Road::InPlace, "inject=fsync:error=EIO:when=2", 1,
         "Input/output error", true},
        {"in place, EIO at the cut", Road::InPlace, "inject=ftruncate:error=EIO:when=1", 1,
         "Input/output error", false},
        {"spool file, EIO at its fsync", Road::Spool, "inject=fsync:error=EIO:when=1", 1,
         "Input/output error", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sheet.pdf"));
        Put(target, kOld);
        QStringList expected{QStringLiteral("sheet.pdf")};
        if (step.road == Road::InPlace) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(),
                             QFile::encodeName(dir.filePath(QStringLiteral("second"))).constData()),
                      0);
            expected.prepend(QStringLiteral("second"));
        }
        const QString label = label_.filePath(QStringLiteral("label.vbr"));
        // The queue refuses jobs: a spool file whose fault went untold would be refused instead.
        const Traced run =
            step.road == Road::Spool
                ? BatchUnder(QString::fromUtf8(step.injection),
                             {QStringLiteral("-p"), QStringLiteral("vobrin-test-refusing-steps"), label},
                             dir.path())
                : BatchUnder(QString::fromUtf8(step.injection), {QStringLiteral("-o"), target, label});
        EXPECT_EQ(run.exitCode, step.exitCode) << run.stderr.toStdString();
        EXPECT_TRUE(run.stderr.contains(step.said)) << run.stderr.toStdString();
        if (step.newStays) {
            EXPECT_TRUE(IsPdf(Bytes(target))) << "in place, but not known to be on the disk";
        } else {
            EXPECT_EQ(Bytes(target), kOld);
        }
        if (step.road == Road::Spool) {
            EXPECT_EQ(EntriesOf(dir.path()).filter(QStringLiteral(".vobrin-")), QStringList());
        } else {
            EXPECT_EQ(EntriesOf(dir.path()), expected);
        }
    }
}

// Where the file system makes no unnamed file (a FUSE ext4 here), the new content has a hidden
// name while it is written: killed at each step, the run leaves the old file, and the next save
// in that folder removes what it left, unless another save still holds it; a copy of it in
// another folder, and the user's files named like it, stay.
TEST_F(RealFaults, AKilledWriteWithoutUnnamedFilesIsCleanedUpByTheNext) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    FuseFileSystem fs;
    ASSERT_TRUE(fs.Mounted());
    const struct {
        const char* step;
        const char* injection;
        bool leavesTemporary;
        bool newInPlace;
    } kills[] = {
        {"the label's lock", "inject=flock:signal=KILL:when=1", false, false},
        {"the check before drawing", "inject=flock:signal=KILL:when=2", false, false},
        {"the old file's lock", "inject=flock:signal=KILL:when=3", false, false},
        {"the temporary's lock", "inject=flock:signal=KILL:when=4", true, false},
        {"writing", "inject=pwrite64:signal=KILL", true, false},
        {"the permissions", "inject=fchmod:signal=KILL", true, false},
        {"the fsync", "inject=fsync:signal=KILL:when=1", true, false},
        {"the rename", "inject=rename:signal=KILL", true, false},
        {"the folder's fsync", "inject=fsync:signal=KILL:when=2", false, true},
    };
    const QString folder = fs.PathOf(QStringLiteral("sheets"));
    const QString other = fs.PathOf(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(other));
    const QString target = folder + QStringLiteral("/sheet.pdf");
    const QString label = label_.filePath(QStringLiteral("label.vbr"));
    for (const QString& name : kUsersNames)
        Put(folder + '/' + name, name.toUtf8());
    const auto saved = [&](const QString& into) {
        QProcess batch;
        batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QStringLiteral("-o"), into, label});
        EXPECT_TRUE(batch.waitForFinished(60000)) << "vobrin-batch did not end";
        EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        EXPECT_TRUE(IsPdf(Bytes(into)));
    };
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string("killed at ") + kill.step);
        Put(target, kOld);
        const Traced run =
            BatchUnder(QString::fromUtf8(kill.injection), {QStringLiteral("-o"), target, label});
        EXPECT_EQ(run.exitCode, -1) << run.stderr.toStdString();
        if (kill.newInPlace) {
            EXPECT_TRUE(IsPdf(Bytes(target)));
        } else {
            EXPECT_EQ(Bytes(target), kOld);
        }
        QStringList left = EntriesOf(folder);
        for (const QString& name : kUsersNames + QStringList{QStringLiteral("sheet.pdf")})
            left.removeOne(name);
        ASSERT_EQ(left.size(), kill.leavesTemporary ? 1 : 0) << left.join(' ').toStdString();
        const QStringList users = kUsersNames + QStringList{QStringLiteral("sheet.pdf")};
        if (kill.leavesTemporary) {
            // Held as a save that is still running holds its own: the next save leaves it.
            QFile holder(folder + '/' + left[0]);
            ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
            ASSERT_EQ(::flock(holder.handle(), LOCK_EX), 0);
            saved(target);
            EXPECT_EQ(sorted(EntriesOf(folder)), sorted(users + left));
            holder.close();
            // A copy in another folder is not that folder's leftover.
            QFile::remove(other + '/' + left[0]);
            ASSERT_TRUE(QFile::copy(folder + '/' + left[0], other + '/' + left[0]));
            saved(other + QStringLiteral("/sheet.pdf"));
            EXPECT_TRUE(QFileInfo::exists(other + '/' + left[0])) << "the copy stays";
        }
        saved(target);
        EXPECT_EQ(sorted(EntriesOf(folder)), sorted(users)) << "the leftover goes, the user's files stay";
        for (const QString& name : kUsersNames)
            EXPECT_EQ(Bytes(folder + '/' + name), name.toUtf8());
    }
}

// Only descriptors the caller handed over are written as /dev/fd/N and /proc/self/fd/N; the
// program's own (a file it reads, its display or printer connection) are refused with the cause.
TEST_F(RealFaults, OnlyHandedOverDescriptorsAreWritten) {
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    Put(victim, kOld);
    // Opened by the program itself, after it started.
    QFile own(victim);
    ASSERT_TRUE(own.open(QIODevice::ReadWrite));
    const QString ownPath = QStringLiteral("/proc/self/fd/%1").arg(own.handle());
    const QString why = QStringLiteral("descriptor %1 was not handed to the program").arg(own.handle());
    const QString link = dir.filePath(QStringLiteral("link.vbr"));
    ASSERT_TRUE(QFile::link(ownPath, link));
    const struct {
        const char* name;
        std::function<QString()> write;
        QString failure;
    } inProcess[] = {
        {"label save through a link",
         [&] { return MessageOf([&] { label::SaveLabelFile(link, LabelText()); }); },
         label::CannotCreateText(link)},
        {"PDF from the window", [&] { return PrintFromWindow(ownPath); },
         ownPath + QStringLiteral(": ") + why},
    };
    for (const auto& row : inProcess) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.write(), row.failure);
        EXPECT_EQ(Bytes(victim), kOld);
    }
    own.close();

    const struct {
        const char* name;
        const char* script; // $0 the program, $1 the label, $2 the folder
        int exitCode;
        const char* said;
    } batchRows[] = {
        {"-o /dev/fd/4, not handed over", "\"$0\" -o /dev/fd/4 \"$1\"", 1,
         "/dev/fd/4: descriptor 4 was not handed to the program"},
        {"-o /proc/self/fd/5, not handed over", "\"$0\" -o /proc/self/fd/5 \"$1\"", 1,
         "descriptor 5 was not handed to the program"},
        {"-o /dev/fd/4, handed over", "\"$0\" -o /dev/fd/4 \"$1\" 4> \"$2/out\"", 0, ""},
        {"-o -, handed over", "\"$0\" -o - \"$1\" > \"$2/out\"", 0, ""},
    };
    for (const auto& row : batchRows) {
        SCOPED_TRACE(row.name);
        QFile::remove(dir.filePath(QStringLiteral("out")));
        QProcess batch;
        batch.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(row.script),
                                                QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                                                label_.filePath(QStringLiteral("label.vbr")), dir.path()});
        ASSERT_TRUE(batch.waitForFinished(60000));
        const QByteArray said = batch.readAllStandardError();
        EXPECT_EQ(batch.exitCode(), row.exitCode) << said.toStdString();
        EXPECT_TRUE(said.contains(row.said)) << said.toStdString();
        if (row.exitCode == 0) {
            EXPECT_TRUE(IsPdf(Bytes(dir.filePath(QStringLiteral("out")))));
        }
    }
}

// SIGTERM, SIGHUP, SIGINT and SIGQUIT (a logout, a shutdown, Ctrl+C, Ctrl+\\) end the window as
// Exit does: exit code 0, and the run's temporary folder gone.
TEST(WindowSignals, EndTheRunAsExitDoes) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        QTemporaryDir temporary;
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        QTemporaryDir runtime; // Qt's own, apart from the run's temporary folder
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(VOBRIN_EXECUTABLE), {});
        ASSERT_TRUE(window.waitForStarted(30000));
        QDeadlineTimer shown(60000);
        while (EntriesOf(temporary.path()).isEmpty() && !shown.hasExpired())
            QThread::msleep(50);
        ASSERT_EQ(EntriesOf(temporary.path()).size(), 1) << "the run's folder";
        QThread::msleep(200); // any moment of the run, the window perhaps not yet up
        ::kill(static_cast<pid_t>(window.processId()), signal);
        ASSERT_TRUE(window.waitForFinished(30000));
        EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(window.exitCode(), 0);
        EXPECT_EQ(EntriesOf(temporary.path()), QStringList());
    }
}

// Whether the process waits in a read of its standard input.
bool ReadsStandardInput(qint64 pid) {
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!syscall.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> call = syscall.readAll().split(' ');
    return call.size() > 1 && call[0] == "0" && call[1] == "0x0"; // read(0, ...)
}

// Out of memory, vobrin-batch says so and ends with exit code 1, not abort()'s 134. Its address
// space is held (RLIMIT_AS) to 16 MB beyond what it has when it begins to read its label: set
// then, as the sanitizer's own start needs far more; its allocator is told to fail as the
// system's does (allocator_may_return_null) rather than end the run itself.
TEST(MemoryLimit, EndsTheBatchWithAMessage) {
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("sheet.pdf"));
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("detect_leaks=0:allocator_may_return_null=1"));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QStringLiteral("-o"), sheet, QStringLiteral("-")});
    ASSERT_TRUE(batch.waitForStarted(30000));
    const qint64 pid = batch.processId();
    QDeadlineTimer reading(60000);
    while (!ReadsStandardInput(pid) && !reading.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(ReadsStandardInput(pid)) << "vobrin-batch did not begin to read its label";
    const rlim_t room = AddressSpaceOf(pid) + (16 << 20);
    const rlimit limit{room, room};
    ASSERT_EQ(::prlimit(static_cast<pid_t>(pid), RLIMIT_AS, &limit, nullptr), 0);
    batch.write(platform::ToWindows1252(LabelText()));
    batch.closeWriteChannel();
    ASSERT_TRUE(batch.waitForFinished(60000)) << "vobrin-batch did not end";
    EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(batch.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(batch.readAllStandardError()),
              QStringLiteral("vobrin-batch: der er ikke hukommelse nok\n"));
    EXPECT_FALSE(QFileInfo::exists(sheet));
}

// vobrin-batch's own roads: the PDF to standard output, the label from standard input, and a
// PDF over its own label file refused.
TEST_F(RealFaults, BatchStandardStreamsAndItsOwnLabel) {
    QProcess batch;
    batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                {QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-")});
    batch.write(platform::ToWindows1252(LabelText()));
    batch.closeWriteChannel();
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    EXPECT_TRUE(IsPdf(batch.readAllStandardOutput()));

    // Standard output as a shell leaves it: appended to, a pipe, a socket, named as /dev/fd/1 or
    // by a relative link into /proc. The PDF is written where the output stands, nothing
    // before it lost.
    QTemporaryDir dir;
    const QString relativeLink =
        QString(QDir(dir.path()).absolutePath().count(QLatin1Char('/')), QLatin1Char('x'))
            .replace(QLatin1Char('x'), QStringLiteral("../")) +
        QStringLiteral("proc/self/fd/1");
    ASSERT_TRUE(QFile::link(relativeLink, dir.filePath(QStringLiteral("out-link"))));
    const struct {
        const char* name;
        const char* script; // $0 the program, $1 the label, $2 the folder
        QByteArray before;  // what stands in the output before the PDF
    } outputs[] = {
        {"-o - appended to a file", "{ echo header; \"$0\" -o - \"$1\"; } > \"$2/out\"", "header\n"},
        {"-o /dev/fd/1 into a pipe", "\"$0\" -o /dev/fd/1 \"$1\" | cat > \"$2/out\"", ""},
        {"relative link to /proc/self/fd/1", "\"$0\" -o \"$2/out-link\" \"$1\" > \"$2/out\"", ""},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        QFile::remove(dir.filePath(QStringLiteral("out")));
        batch.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(output.script),
                                                QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                                                label_.filePath(QStringLiteral("label.vbr")), dir.path()});
        ASSERT_TRUE(batch.waitForFinished(60000));
        EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        const QByteArray written = Bytes(dir.filePath(QStringLiteral("out")));
        EXPECT_TRUE(written.startsWith(output.before));
        EXPECT_TRUE(IsPdf(written.mid(output.before.size()))) << written.left(40).toStdString();
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("out-link"))).isSymLink());
    }

    // A socket, as a service manager or a script runner hands it over.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    batch.setChildProcessModifier([&] { ::dup2(ends[1], STDOUT_FILENO); });
    batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                {QStringLiteral("-o"), QStringLiteral("-"), label_.filePath(QStringLiteral("label.vbr"))});
    ASSERT_TRUE(batch.waitForFinished(60000));
    ::close(ends[1]);
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    QByteArray fromSocket;
    char chunk[4096];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        fromSocket.append(chunk, n);
    ::close(ends[0]);
    EXPECT_TRUE(IsPdf(fromSocket));
    batch.setChildProcessModifier({});

    // The PDF over its own label file, by name or as a standard stream, either way.
    const QString label = label_.filePath(QStringLiteral("label.vbr"));
    const QString link = label_.filePath(QStringLiteral("link.vbr"));
    ASSERT_TRUE(QFile::link(label, link));
    const struct {
        const char* name;
        const char* script; // $0 the program, $1 the label, $2 a link to it
    } sameFile[] = {
        {"-o a link to the label", "exec \"$0\" -o \"$2\" \"$1\""},
        {"-o the label, read from standard input", "exec \"$0\" -o \"$1\" - < \"$1\""},
        {"-o - onto the label file", "exec \"$0\" -o - \"$1\" 1<> \"$1\""},
        {"both standard streams on the label", "exec \"$0\" -o - - < \"$1\" 1<> \"$2\""},
    };
    for (const auto& row : sameFile) {
        SCOPED_TRACE(row.name);
        batch.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(row.script),
                                                QStringLiteral(VOBRIN_BATCH_EXECUTABLE), label, link});
        ASSERT_TRUE(batch.waitForFinished(60000));
        EXPECT_EQ(batch.exitCode(), 1);
        EXPECT_TRUE(batch.readAllStandardError().contains("samme fil"));
        EXPECT_EQ(Bytes(label), platform::ToWindows1252(LabelText()));
    }

    // A label another program holds locked is named, and so is the lock.
    QFile holder(label);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX), 0);
    batch.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                {QStringLiteral("-o"), label_.filePath(QStringLiteral("sheet.pdf")), label});
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(batch.readAllStandardError()).trimmed(),
              QStringLiteral("vobrin-batch: %1: %2")
                  .arg(label, app::batch::CannotOpenLabelText(app::batch::kHeldLocked)));
}

} // namespace

namespace {

// File names are bytes: every one comes back as it went in, valid UTF-8 or not.
TEST(FileNames, DecodeAndEncodeGiveBackTheBytes) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString decoded; // empty: not checked
    } rows[] = {
        {"ASCII", "label.vbr", QStringLiteral("label.vbr")},
        {"UTF-8", "syltet\xC3\xB8j.vbr", QString::fromUtf8("syltetøj.vbr")},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80.pdf", QString::fromUtf8("😀.pdf")},
        {"Latin-1 byte", "l\xE6.vbr", QStringLiteral("l") + QChar(0xDCE6) + QStringLiteral(".vbr")},
        {"cut sequence", "a\xC3", QStringLiteral("a") + QChar(0xDCC3)},
        {"overlong slash", "\xC0\xAF", QString() + QChar(0xDCC0) + QChar(0xDCAF)},
        {"encoded surrogate", "\xED\xB3\xA6", {}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString decoded = platform::DecodeFileName(row.bytes);
        EXPECT_FALSE(decoded.contains(QChar(0xFFFD)));
        if (!row.decoded.isEmpty()) {
            EXPECT_EQ(decoded, row.decoded);
        }
        EXPECT_EQ(platform::EncodeFileName(decoded), row.bytes);
    }
}

// vobrin-batch reads and writes names that are not UTF-8 as the bytes they are, and needs no
// display even when a stale one is set.
TEST(BatchNames, NonUtf8NamesAndAStaleDisplay) {
    QTemporaryDir dir;
    QFile label(dir.filePath(QStringLiteral("label")));
    ASSERT_TRUE(label.open(QIODevice::WriteOnly));
    label.write("Hyldeb\xE6r\r\n");
    label.close();
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::rename(QFile::encodeName(label.fileName()).constData(), (folder + "/l\xE6.vbr").constData()),
              0);
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97")); // nothing listens there
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    // The shell hands over the raw bytes; a QString argument could not carry them.
    batch.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" -o \"$1/$(printf 'ark\\351.pdf')\" \"$1/$(printf 'l\\346.vbr')\""),
         QStringLiteral(VOBRIN_BATCH_EXECUTABLE), dir.path()});
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    QByteArray written(1 << 20, Qt::Uninitialized);
    const int fd = ::open((folder + "/ark\xE9.pdf").constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << "written under its own bytes";
    written.truncate(::read(fd, written.data(), written.size()));
    ::close(fd);
    EXPECT_TRUE(IsPdf(written));
}

} // namespace
