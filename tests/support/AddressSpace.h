#pragma once
// The address space a running process has, as a test that lowers its RLIMIT_AS reads it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/resource.h>

// The address space the process `pid` has now, in bytes; 0 when it cannot be read.
inline rlim_t AddressSpaceOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ')[0].toULongLong() * 1024;
    return 0;
}
