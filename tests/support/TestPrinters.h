#pragma once
// The tests' own CUPS server (scripts/test-printer.sh, reached through CUPS_SERVER): the jobs its
// held queues keep and the files they were sent as; and a server that does not answer.

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The jobs on `queue`, as lpstat lists them ("queue-12 root 1024 ...").
inline QStringList JobsOn(const QString& queue) {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    lpstat.waitForFinished();
    return QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline void CancelJobsOn(const QString& queue) {
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
}

// The file a job, as lpstat lists it, was sent as, in the test server's spool folder.
inline QString SpoolFileOf(const QString& job) {
    const int id = job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    return QStringLiteral("%1/spool/d%2-001")
        .arg(QFileInfo(QStringLiteral(VOBRIN_TEST_CUPS_SERVER)).path())
        .arg(id, 5, 10, QLatin1Char('0'));
}

// A CUPS server that has stopped: its port takes connections (the system does that) and nothing
// ever answers them.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // As CUPS_SERVER names it.
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    bool Listening() const { return port_ != 0; }

private:
    int fd_ = -1;
    int port_ = 0;
};
