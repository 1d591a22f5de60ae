#include "QtPrinter.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr int kPreferredDpi = 600;
constexpr int kLowestQueueDpi = 300;
constexpr int kEventIntervalMs = 50;

[[noreturn]] void NotValid() {
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
}

QString SystemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A replacing file keeps the mode of the file it replaces; a new one gets the usual mode.
mode_t ModeForReplacing(const QString& target) {
    struct stat info {};
    if (::stat(QFile::encodeName(target).constData(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes every byte to a new file made from `pattern` (ending in XXXXXX) and returns its name.
// Fails with the system's message, the new file removed.
QString WriteNewFile(const QString& pattern, const QByteArray& bytes, mode_t mode) {
    QByteArray name = QFile::encodeName(pattern);
    const FileHandle file(::mkstemp(name.data()));
    if (!file) throw EPrinter(SystemMessage(errno));
    const auto fail = [&](int error) {
        ::unlink(name.constData());
        throw EPrinter(SystemMessage(error));
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n =
            ::write(file.Fd(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        done += n;
    }
    if (::fchmod(file.Fd(), mode) != 0 || ::fsync(file.Fd()) != 0) fail(errno);
    return QFile::decodeName(name);
}

// The resolutions a queue offers, as CUPS reports them (from its driver's choices). Qt 6.4 gives
// only 72 for every CUPS queue, so it is asked directly.
std::vector<int> QueueResolutions(const QString& queue) {
    std::vector<int> dpis;
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return dpis;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* supported =
                cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
            for (int i = 0; i < ippGetCount(supported); ++i) {
                int yres = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int xres = ippGetResolution(supported, i, &yres, &units);
                if (units == IPP_RES_PER_INCH) dpis.push_back(std::min(xres, yres));
                if (units == IPP_RES_PER_CM)
                    dpis.push_back(static_cast<int>(std::lround(std::min(xres, yres) * 2.54)));
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return dpis;
}
} // namespace

int QtPrinter::JobResolution() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) return kPreferredDpi;
    int best = 0;
    for (int dpi : QueueResolutions(printer_.printerName())) {
        if (dpi == kPreferredDpi) return kPreferredDpi;
        if (dpi >= kLowestQueueDpi) best = std::max(best, dpi);
    }
    return best ? best : kPreferredDpi;
}

void QtPrinter::CheckPrintable() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        // The same rule as for label saves.
        if (!MayReplace(printer_.outputFileName())) NotValid();
    } else if (!QPrinterInfo::availablePrinterNames().contains(printer_.printerName())) {
        // Given an unknown name, Qt would quietly print on another queue.
        NotValid();
    }
}

void QtPrinter::BeginDoc() {
    if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
    CheckPrintable();
    // The print dialog resets the resolution, so it is set for each job.
    printer_.setResolution(JobResolution());
    printer_.setDocName(QString());
    printer_.setFullPage(false);
    font_.SetPixelsPerInch(printer_.resolution());
    // The paper, in coordinates whose origin is the printable area's top left corner.
    const QPageLayout layout = printer_.pageLayout();
    const QRect paper = layout.fullRectPixels(printer_.resolution())
                            .translated(-layout.paintRectPixels(printer_.resolution()).topLeft());
    canvas_ = std::make_unique<PageCanvas>(printer_, font_, paper, [this] { KeepWindowResponsive(); });
    sinceEvents_.start();
}

// The page is written as PDF by the program itself, never by Qt's printer engines: they write
// straight to the target and take no notice of a failed write, so a full disk would leave a
// truncated file, or hand a truncated spool file to the queue, and report success. Every write
// is checked here, and a failure is reported with the system's own words for it.
void QtPrinter::EndDoc() {
    if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    const QByteArray pdf = PageAsPdf(*canvas);
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        // Through a new file renamed into place: a failed job leaves an older PDF as it was.
        const QString target = QFileInfo(printer_.outputFileName()).absoluteFilePath();
        const QString written =
            WriteNewFile(target + QStringLiteral(".XXXXXX"), pdf, ModeForReplacing(target));
        if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            QFile::remove(written);
            throw EPrinter(SystemMessage(error));
        }
        return;
    }
    const QString spool = WriteNewFile(QDir::tempPath() + QStringLiteral("/vobrin-XXXXXX"), pdf, 0600);
    const auto removeSpool = qScopeGuard([&] { QFile::remove(spool); });
    Submit(spool);
}

QByteArray QtPrinter::PageAsPdf(const PageCanvas& canvas) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(printer_.resolution());
    writer.setPageLayout(printer_.pageLayout());
    writer.setTitle(printer_.docName());
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer)) NotValid();
    canvas.Replay(painter);
    painter.end();
    return pdf;
}

// Hands a complete spool file to the queue with the settings chosen in the print dialog, as
// Qt's own CUPS engine would pass them.
void QtPrinter::Submit(const QString& spoolFile) {
    std::vector<std::pair<QByteArray, QByteArray>> options{
        {"media", printer_.pageLayout().pageSize().key().toUtf8()}};
    if (printer_.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer_.copyCount()));
        if (printer_.collateCopies()) options.emplace_back("Collate", "True");
    }
    const bool portrait = printer_.pageLayout().orientation() == QPageLayout::Portrait;
    switch (printer_.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    // The printer's own options from the dialog's properties page, as name and value pairs.
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList chosen = printer_.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());

    std::vector<cups_option_t> cupsOptions;
    for (auto& [name, value] : options)
        cupsOptions.push_back({name.data(), value.data()});
    const QByteArray queue = printer_.printerName().section(QLatin1Char('/'), 0, 0).toUtf8();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(spoolFile).constData(),
                                  printer_.docName().toUtf8().constData(),
                                  static_cast<int>(cupsOptions.size()), cupsOptions.data());
    if (job == 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
}

void QtPrinter::Abort() {
    canvas_.reset();
}

TCanvas& QtPrinter::Canvas() {
    if (!canvas_) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    return *canvas_;
}

void QtPrinter::KeepWindowResponsive() {
    // What the abort callback of a print job does: let the window repaint and take commands.
    if (sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
}

} // namespace platform
