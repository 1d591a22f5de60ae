#include "CupsQueue.h"

#include "Ipp.h"

#include "platform/graphics/Exceptions.h"

#include <QFile>
#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

QString CupsServerName() {
    return CupsServer::Current().Name();
}

namespace {
// The queue's PPD, read through the connection into memory; nothing for a queue without one.
QByteArray AskPpd(const CupsConnection& connection, const QString& queue) {
    const int fd = ::memfd_create("vobrin-ppd", MFD_CLOEXEC);
    if (fd < 0) return {};
    const QByteArray resource = "/printers/" + queue.toUtf8() + ".ppd";
    const http_status_t status = cupsGetFd(connection.Http(), resource.constData(), fd);
    if (connection.TimedOut()) {
        ::close(fd);
        connection.Fail();
    }
    QFile file;
    QByteArray text;
    if (status == HTTP_STATUS_OK && ::lseek(fd, 0, SEEK_SET) == 0 && file.open(fd, QIODevice::ReadOnly))
        text = file.readAll();
    file.close();
    ::close(fd);
    return text;
}

// The options lp sends with every job on the queue, as lp gathers them: those kept for it (or
// for its instance) in lpoptions (the user's over the system's) and the queue's own defaults.
CupsOptions AskKeptOptions(const CupsConnection& connection, const CupsQueue& queue) {
    const QByteArray instance = queue.instance.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(connection.Http(), queue.name.toUtf8().constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (connection.TimedOut()) {
        cupsFreeDests(1, dest);
        connection.Fail();
    }
    CupsOptions kept;
    for (int i = 0; dest && i < dest->num_options; ++i)
        kept.emplace_back(dest->options[i].name, dest->options[i].value);
    if (dest) cupsFreeDests(1, dest);
    return kept;
}
} // namespace

std::optional<CupsQueue> AskCupsQueue(const QString& name) {
    const CupsConnection connection;
    return AskCupsQueue(name, connection);
}

std::optional<CupsQueue> AskCupsQueue(const QString& destination, const CupsConnection& connection) {
    const QString name = destination.section(QLatin1Char('/'), 0, 0);
    const QString instance = destination.section(QLatin1Char('/'), 1);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-name", "media-default",      "media-col-default",
                                         "media-ready",  "media-col-database", "media-size-supported"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Ipp response(cupsDoRequest(connection.Http(), request, "/"));
    if (!response || connection.TimedOut()) connection.Fail();
    const ipp_status_t status = ippGetStatusCode(response.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (const auto refusal = connection.LoginRefusal()) throw EPrinter(*refusal);
        throw EPrinter(kPrinterNotValid);
    }

    CupsQueue queue;
    ipp_attribute_t* printerName = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
    queue.name = printerName ? QString::fromUtf8(ippGetString(printerName, 0, nullptr)) : name;
    queue.instance = instance; // an instance lpoptions does not keep is the queue itself, as for lp
    queue.keptOptions = AskKeptOptions(connection, queue);
    DescribePapers(queue, response.get(), AskPpd(connection, queue.name));
    return queue;
}

QString AskCupsDefaultQueue() {
    const CupsConnection connection;
    return AskCupsDefaultQueue(connection);
}

QString AskCupsDefaultQueue(const CupsConnection& connection) {
    // As lp finds it: cupsGetDefault2 would pass over the lpoptions files.
    cups_dest_t* dest = cupsGetNamedDest(connection.Http(), nullptr, nullptr);
    QString name = dest ? QString::fromUtf8(dest->name) : QString();
    if (dest && dest->instance) name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    cupsFreeDests(dest ? 1 : 0, dest);
    // No default queue is an answer; no answer is not.
    if (connection.TimedOut() || (name.isEmpty() && connection.Lost())) connection.Fail();
    return name;
}

CupsProbe ProbeCupsServer(const CupsServer& server, const QString& chosen) {
    const CupsConnection connection(server, std::nothrow);
    if (connection.Refused()) return {CupsProbe::Reach::Absent, {}, {}};
    try {
        if (!connection.Connected()) CupsConnection::Silent(server);
        CupsProbe probe{CupsProbe::Reach::Answering, {}, {}};
        if (const QString name = AskCupsDefaultQueue(connection); !name.isEmpty())
            probe.defaultQueue = AskCupsQueue(name, connection);
        if (!chosen.isEmpty()) probe.chosenGone = !AskCupsQueue(chosen, connection);
        return probe;
    } catch (const EPrinter& failure) {
        return {CupsProbe::Reach::Failing, failure.Message(), {}};
    }
}

} // namespace platform
