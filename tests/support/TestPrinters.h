#pragma once
// The tests' own CUPS server (scripts/test-printer.sh, reached through CUPS_SERVER): the jobs its
// held queues keep and the files they were sent as; and a server that does not answer.

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <cups/cups.h>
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

// The "media" a job, as lpstat lists it, carries, as the test server holds it.
inline QString MediaOf(const QString& job) {
    const int id = job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* media = response ? ippFindAttribute(response, "media", IPP_TAG_ZERO) : nullptr;
    const QString name = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
    ippDelete(response);
    return name;
}

// Every attribute a job, as lpstat lists it, carries, as the test server holds it: name and value
// as ipptool shows them.
inline QMap<QString, QString> AttributesOf(const QString& job) {
    const int id = job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QMap<QString, QString> attributes;
    for (ipp_attribute_t* attribute = response ? ippFirstAttribute(response) : nullptr; attribute;
         attribute = ippNextAttribute(response)) {
        if (!ippGetName(attribute) || ippGetGroupTag(attribute) != IPP_TAG_JOB) continue;
        char value[1024];
        ippAttributeString(attribute, value, sizeof value);
        attributes.insert(QString::fromUtf8(ippGetName(attribute)), QString::fromUtf8(value));
    }
    ippDelete(response);
    return attributes;
}

// The size of a PDF's first page in points, as pdfinfo tells it.
inline QSizeF PdfPageSize(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const QString size = QString::fromUtf8(info.readAllStandardOutput())
                             .section(QStringLiteral("Page size:"), 1)
                             .section(QLatin1Char('\n'), 0, 0)
                             .simplified();
    return QSizeF(size.section(QLatin1Char(' '), 0, 0).toDouble(),
                  size.section(QLatin1Char(' '), 2, 2).toDouble());
}

// The tests' printers (scripts/test-printer.sh) with the paper a job on each carries, and how many
// copies of kPeerLabel, framed, at 6 pkt, a page of it holds: the window's print, its preview and
// vobrin-batch agree on these. The window's test prints on "vobrin-test-table-" + queue,
// vobrin-batch's on "vobrin-test-batch-table-" + queue.
struct PeerFigures {
    const char* queue; // without "vobrin-test-"
    const char* media; // as the job carries it
    QSizeF points;     // the page of the PDF the job carries
    int copies;        // "Siden har plads til K vobrinter."
};

// Three short lines, that no editor wraps: the window and vobrin-batch print the same rows.
inline const char* const kPeerLabel = "Solbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit";

inline const PeerFigures kPeerFigures[] = {
    {"letter", "Letter", {612, 792}, 250},                // PPD, 300 dpi
    {"label", "w81h252", {81, 252}, 7},                   // CUPS's sample label printer
    {"ipp-letter", "Letter", {612, 792}, 250},            // driverless, 300 dpi
    {"ipp-a5", "A5", {420, 595}, 18},                     // driverless, 600 dpi
    {"ipp-4x6", "4x6", {288, 432}, 13},                   // driverless label, edges
    {"ipp-borderless", "4x6.Borderless", {288, 432}, 14}, // driverless label, no edges
    {"dymo", "w167h288", {166.56, 288}, 8},               // DYMO LabelWriter 450, "30256 Shipping"
    {"ql", "62mm", {176, 284}, 8},                        // Brother QL-570, the 62 mm roll
    {"ptouch", "tz-24", {68, 284}, 9},                    // Brother PT-2430PC, 24 mm tape
    {"laser", "Letter", {612, 792}, 23},                  // HP LaserJet 4, foomatic: 10.0 in printable
};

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
