/*
 * Runs a one-page print job on a Qt printer that is made, cut off from CUPS, at its first use.
 * BeginDoc readies the device and opens the job, drawing goes through Canvas, and EndDoc hands the
 * finished page to the subclass's Deliver.
 */
#include "PagePrinter.h"
#include "PdfPrinter.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/PageCanvas.h"

#include <QPageLayout>
#include <cups/cups.h>

namespace platform {

namespace {
// A socket's path that cannot exist: connecting to it fails at once.
constexpr const char* kNoServer = "/dev/null/no-cups-server";
} // namespace

CupsOutOfReach::CupsOutOfReach() : saved_(CupsServer::Current()) {
    cupsSetServer(kNoServer);
}

void CupsOutOfReach::Restore() {
    // The destructor calls this again after OfflineQtPrinter's constructor has; a second run would
    // overwrite a server set since.
    if (restored_) return;
    restored_ = true;
    cupsSetServer(saved_.host.constData());
    ippSetPort(saved_.port);
}

PagePrinter::PagePrinter() = default;

OfflineQtPrinter& PagePrinter::Made() const {
    if (!printer_) printer_ = std::make_unique<OfflineQtPrinter>();
    return *printer_;
}
PagePrinter::~PagePrinter() = default;

void PagePrinter::BeginDoc() {
    job_.CheckNotOpen();
    // Comes before the settings below, so a failure here leaves the device unchanged and no job
    // begun.
    CheckPrintable();
    // The print dialog resets the resolution, so it is set for each job.
    Device().setResolution(kJobResolution);
    Device().setDocName(QString());
    Device().setFullPage(false);
    job_.Begin(Device(), Device().pageLayout(), Device().resolution(), [this] { Idle(); });
}

void PagePrinter::EndDoc() {
    Deliver(job_.End());
}

void PagePrinter::Abort() {
    job_.Abort();
}

TCanvas& PagePrinter::Canvas() {
    return job_.Canvas();
}

int PagePrinter::PageWidth() const {
    return PageJob::PageWidth(Device().pageLayout(), Device().resolution());
}

int PagePrinter::PageHeight() const {
    return PageJob::PageHeight(Device().pageLayout(), Device().resolution());
}

} // namespace platform
