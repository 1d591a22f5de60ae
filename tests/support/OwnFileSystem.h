#pragma once
// A small tmpfs the test mounts for itself (root only), to meet a full disk or a read-only file
// system for real: filled to its last page, or remounted read-only. Unmounted when it goes. Or a
// ramfs, which has no size to fill but reserves no space either (no fallocate), as some network
// and FUSE file systems do not.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <unistd.h>

class OwnFileSystem {
public:
    explicit OwnFileSystem(const char* size = "1m", const char* type = "tmpfs") {
        if (::geteuid() != 0) return;
        const QByteArray options =
            QByteArray(type) == "tmpfs" ? QByteArray("size=") + size + ",mode=0777" : QByteArray("mode=0777");
        mounted_ = ::mount(type, Native().constData(), type, 0, options.constData()) == 0;
    }
    ~OwnFileSystem() {
        if (mounted_) ::umount2(Native().constData(), MNT_DETACH);
    }
    OwnFileSystem(const OwnFileSystem&) = delete;
    OwnFileSystem& operator=(const OwnFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return dir_.path(); }
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // Writes a file named "filler" until the file system has no page left.
    void Fill() const {
        QFile filler(PathOf(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        for (int i = 0; i < 4096 && filler.write("f", 1) == 1; ++i) {
        }
    }
    bool MakeReadOnly() const {
        return ::mount(nullptr, Native().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray Native() const { return QFile::encodeName(dir_.path()); }
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// An ext4 image mounted through FUSE (fuse2fs, root only): a real file system that cannot make
// a file without a name (O_TMPFILE), as some network and FUSE file systems cannot.
class FuseFileSystem {
public:
    FuseFileSystem() {
        if (::geteuid() != 0) return;
        const QString image = image_.filePath(QStringLiteral("image"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) return;
        file.close();
        if (QProcess::execute(QStringLiteral("mkfs.ext4"),
                              {QStringLiteral("-q"), QStringLiteral("-F"), image}) != 0)
            return;
        // Served by one thread (-s): libfuse 2.9's threads race a file's release against its
        // removal, and a file removed just after it was closed (or while open) then stays for
        // good as ".fuse_hidden…"; one thread serves them in order, and hard_remove removes a
        // file at once even when the kernel has not yet told that a killed writer closed it.
        mounted_ = QProcess::execute(QStringLiteral("fuse2fs"),
                                     {QStringLiteral("-s"), QStringLiteral("-o"),
                                      QStringLiteral("rw,fakeroot,hard_remove"), image, dir_.path()}) == 0;
    }
    ~FuseFileSystem() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    FuseFileSystem(const FuseFileSystem&) = delete;
    FuseFileSystem& operator=(const FuseFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir image_, dir_;
    bool mounted_ = false;
};
