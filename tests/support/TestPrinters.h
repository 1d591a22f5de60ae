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

// This test process's jobs on `queue`, as lpstat lists them ("queue-12 vobrin-test-4711 1024 ...").
// Every test process prints as a CUPS user of its own (support/TestHome.h), so the jobs of tests
// running beside it on the same queue are never counted.
inline QStringList JobsOn(const QString& queue) {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    lpstat.waitForFinished();
    const QString user = QString::fromUtf8(cupsUser());
    QStringList own;
    for (const QString& job :
         QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (job.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) == user) own << job;
    return own;
}

// Cancels this test process's jobs on `queue`, and only those.
inline void CancelJobsOn(const QString& queue) {
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-u"), QString::fromUtf8(cupsUser()), queue});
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

// An attribute of a job, as lpstat lists it, as the test server holds it: a name or keyword as it
// is, a number in digits; empty when the job has none. Asked as the job's owner, since the server
// keeps a job's name from anyone else.
inline QString JobAttributeOf(const QString& job, const char* attribute) {
    const int id = job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attribute);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* found = response ? ippFindAttribute(response, attribute, IPP_TAG_ZERO) : nullptr;
    QString value;
    if (found && ippGetValueTag(found) == IPP_TAG_INTEGER)
        value = QString::number(ippGetInteger(found, 0));
    else if (found)
        value = QString::fromUtf8(ippGetString(found, 0, nullptr));
    ippDelete(response);
    return value;
}

// Every attribute a job, as lpstat lists it, carries, as the test server holds it: name and value
// as ipptool shows them. Asked as the job's owner, as above.
inline QMap<QString, QString> AttributesOf(const QString& job) {
    const int id = job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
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
// copies of kPeerLabel, framed, at 6 pkt, fill a page of it: the window's print, its preview and
// vobrin-batch agree on these. The window's test prints on "vobrin-test-table-" + queue,
// vobrin-batch's on "vobrin-test-batch-table-" + queue.
struct PeerFigures {
    const char* queue; // without "vobrin-test-"
    const char* media; // as the job carries it
    QSizeF points;     // the page of the PDF the job carries
    int copies;        // "Siden har plads til K vobrinter."
    int whole;         // of them, those wholly on the page
};

// Three short lines, that no editor wraps: the window and vobrin-batch print the same rows.
inline const char* const kPeerLabel = "Solbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit";

// On a page shorter than the column (6000 pixels) the count goes on into the next columns: of
// each column of 24 copies the A5 page keeps 18 whole, the 4 x 6 in labels 13 and 14.
inline const PeerFigures kPeerFigures[] = {
    {"letter", "Letter", {612, 792}, 250, 250},                    // PPD, 300 dpi
    {"label", "w81h252", {81, 252}, 7, 7},                         // CUPS's sample label printer
    {"ipp-letter", "Letter", {612, 792}, 250, 250},                // driverless, 300 dpi
    {"ipp-a5", "A5", {420, 595}, 162, 7 * 18},                     // driverless, 600 dpi
    {"ipp-4x6", "4x6", {288, 432}, 109, 5 * 13},                   // driverless label, edges
    {"ipp-borderless", "4x6.Borderless", {288, 432}, 110, 5 * 14}, // driverless label, no edges
    {"dymo", "w167h288", {166.56, 288}, 56, 3 * 8},                // DYMO LabelWriter 450, "30256 Shipping"
    {"ql", "62mm", {176, 284}, 56, 3 * 8},                         // Brother QL-570, the 62 mm roll
    {"ptouch", "tz-24", {68, 284}, 9, 9},                          // Brother PT-2430PC, 24 mm tape
    {"laser", "Letter", {612, 792}, 250, 240}, // HP LaserJet 4, foomatic: 10.0 in printable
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
