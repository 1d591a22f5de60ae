#include "CupsQueue.h"

#include "platform/graphics/Exceptions.h"

#include <QFile>
#include <cmath>
#include <cups/cups.h>
#include <memory>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kPollSeconds = 0.25; // how often a wait looks at its deadline
constexpr int kSameSize = 100;        // hundredths of a millimetre: PPD sizes are whole points

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

double Millimetres(int hundredths) {
    return hundredths / 100.0;
}

int IntegerIn(ipp_t* collection, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? ippGetInteger(attribute, 0) : 0;
}

// A "media-col" value: its size and margins, and its name where it gives one.
std::optional<CupsPaper> PaperOf(ipp_t* mediaCol, QByteArray name = {}) {
    ipp_attribute_t* sizeAttribute = ippFindAttribute(mediaCol, "media-size", IPP_TAG_BEGIN_COLLECTION);
    if (!sizeAttribute) return std::nullopt;
    ipp_t* size = ippGetCollection(sizeAttribute, 0);
    const int width = IntegerIn(size, "x-dimension");
    const int length = IntegerIn(size, "y-dimension");
    if (width <= 0 || length <= 0) return std::nullopt; // a range of custom sizes
    if (name.isEmpty()) {
        if (ipp_attribute_t* key = ippFindAttribute(mediaCol, "media-size-name", IPP_TAG_ZERO))
            name = ippGetString(key, 0, nullptr);
        else if (const pwg_media_t* known = pwgMediaForSize(width, length))
            name = known->pwg;
    }
    return CupsPaper{name, QSizeF(Millimetres(width), Millimetres(length)),
                     QMarginsF(Millimetres(IntegerIn(mediaCol, "media-left-margin")),
                               Millimetres(IntegerIn(mediaCol, "media-top-margin")),
                               Millimetres(IntegerIn(mediaCol, "media-right-margin")),
                               Millimetres(IntegerIn(mediaCol, "media-bottom-margin")))};
}

const pwg_media_t* MediaNamed(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (const pwg_media_t* media = pwgMediaForPWG(bytes.constData())) return media;
    if (const pwg_media_t* media = pwgMediaForPPD(bytes.constData())) return media;
    return pwgMediaForLegacy(bytes.constData());
}

bool SameSize(const QSizeF& a, const QSizeF& b) {
    return std::abs(a.width() - b.width()) * 100 <= kSameSize &&
           std::abs(a.height() - b.height()) * 100 <= kSameSize;
}
} // namespace

QPageSize CupsPaper::PageSize() const {
    const QPageSize::PageSizeId standard = QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (standard != QPageSize::Custom) return QPageSize(standard);
    return QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

CupsConnection::CupsConnection() : deadline_(Clock::now() + kCupsWait) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kCupsWait).count();
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(wait), nullptr);
    if (!http_) Silent();
    httpSetTimeout(http_, kPollSeconds, &CupsConnection::StillWaiting, this);
}

CupsConnection::~CupsConnection() {
    if (http_) httpClose(http_);
}

int CupsConnection::StillWaiting(http_t*, void* self) {
    auto* connection = static_cast<CupsConnection*>(self);
    if (Clock::now() < connection->deadline_) return 1;
    connection->timedOut_ = true;
    return 0;
}

void CupsConnection::Silent() {
    throw EPrinter(QStringLiteral("Printer selected is not valid (the CUPS server %1 does not answer)")
                       .arg(CupsServerName()));
}

QString CupsServerName() {
    const QString server = QString::fromUtf8(cupsServer());
    if (server.startsWith(QLatin1Char('/'))) return server;
    return QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

std::optional<CupsPaper> CupsQueue::Paper(const QString& name) const {
    const pwg_media_t* media = MediaNamed(name);
    if (!media) return std::nullopt;
    const QSizeF size(Millimetres(media->width), Millimetres(media->length));
    if (defaultPaper && SameSize(defaultPaper->size, size)) return defaultPaper;
    for (const CupsPaper& paper : papers)
        if (SameSize(paper.size, size)) return paper;
    // A queue without a driver tells no papers: it takes any, with no edge of its own.
    if (papers.empty()) return KnownPaper(name);
    return std::nullopt;
}

std::optional<CupsQueue> AskCupsQueue(const QString& name) {
    CupsConnection connection;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-name", "printer-resolution-supported", "media-default",
                                         "media-col-default", "media-col-database"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Ipp response(cupsDoRequest(connection.Http(), request, "/"));
    if (!response || connection.TimedOut()) CupsConnection::Silent();
    const ipp_status_t status = ippGetStatusCode(response.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw EPrinter(QStringLiteral("Printer selected is not valid"));

    CupsQueue queue;
    ipp_attribute_t* printerName = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
    queue.name = printerName ? QString::fromUtf8(ippGetString(printerName, 0, nullptr)) : name;
    if (ipp_attribute_t* supported =
            ippFindAttribute(response.get(), "printer-resolution-supported", IPP_TAG_RESOLUTION)) {
        for (int i = 0; i < ippGetCount(supported); ++i) {
            int yres = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int xres = ippGetResolution(supported, i, &yres, &units);
            const int dpi = std::min(xres, yres);
            queue.resolutions.push_back(units == IPP_RES_PER_CM ? static_cast<int>(std::lround(dpi * 2.54))
                                                                : dpi);
        }
    }
    if (ipp_attribute_t* mediaCol =
            ippFindAttribute(response.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
        ipp_attribute_t* media = ippFindAttribute(response.get(), "media-default", IPP_TAG_ZERO);
        const char* mediaName = media ? ippGetString(media, 0, nullptr) : nullptr;
        queue.defaultPaper =
            PaperOf(ippGetCollection(mediaCol, 0), mediaName ? QByteArray(mediaName) : QByteArray());
    }
    if (ipp_attribute_t* database =
            ippFindAttribute(response.get(), "media-col-database", IPP_TAG_BEGIN_COLLECTION)) {
        for (int i = 0; i < ippGetCount(database); ++i)
            if (auto paper = PaperOf(ippGetCollection(database, i))) queue.papers.push_back(*paper);
    }
    return queue;
}

QString AskCupsDefaultQueue() {
    CupsConnection connection;
    const char* name = cupsGetDefault2(connection.Http());
    if (connection.TimedOut()) CupsConnection::Silent();
    return name ? QString::fromUtf8(name) : QString();
}

QString AskCupsStartQueue() {
    if (const QString queue = AskCupsDefaultQueue(); !queue.isEmpty()) return queue;
    CupsConnection connection;
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(connection.Http(), &destinations);
    if (connection.TimedOut()) CupsConnection::Silent();
    QString first;
    for (int i = 0; i < count && first.isEmpty(); ++i)
        if (!destinations[i].instance) first = QString::fromUtf8(destinations[i].name);
    cupsFreeDests(count, destinations);
    return first;
}

std::optional<CupsPaper> KnownPaper(const QString& name) {
    const pwg_media_t* media = MediaNamed(name);
    if (!media) return std::nullopt;
    return CupsPaper{media->pwg, QSizeF(Millimetres(media->width), Millimetres(media->length)), {}};
}

void SubmitSpoolFile(const QString& queue, const QString& spoolFile,
                     const std::vector<std::pair<QByteArray, QByteArray>>& options) {
    std::vector<cups_option_t> cupsOptions;
    for (const auto& [name, value] : options)
        cupsOptions.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
    const CupsConnection connection;
    const int job = cupsPrintFile2(connection.Http(), queue.toUtf8().constData(),
                                   QFile::encodeName(spoolFile).constData(), "",
                                   static_cast<int>(cupsOptions.size()), cupsOptions.data());
    if (connection.TimedOut()) CupsConnection::Silent();
    if (job == 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
}

int JobResolutionFor(const std::vector<int>& resolutions) {
    constexpr int kPreferredDpi = 600;
    constexpr int kLowestQueueDpi = 300;
    int best = 0;
    for (int dpi : resolutions) {
        if (dpi == kPreferredDpi) return kPreferredDpi;
        if (dpi >= kLowestQueueDpi) best = std::max(best, dpi);
    }
    return best ? best : kPreferredDpi;
}

} // namespace platform
