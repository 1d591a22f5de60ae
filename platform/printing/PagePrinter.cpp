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
    if (restored_) return;
    restored_ = true;
    cupsSetServer(saved_.host.constData());
    ippSetPort(saved_.port);
}

PagePrinter::PagePrinter() = default;
PagePrinter::~PagePrinter() = default;

void PagePrinter::BeginDoc() {
    job_.CheckNotOpen();
    CheckPrintable();
    // The print dialog resets the resolution, so it is set for each job.
    printer_.setResolution(kJobResolution);
    printer_.setDocName(QString());
    printer_.setFullPage(false);
    job_.Begin(printer_, printer_.pageLayout(), printer_.resolution(), [this] { Idle(); });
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
    return PageJob::PageWidth(printer_.pageLayout(), printer_.resolution());
}

int PagePrinter::PageHeight() const {
    return PageJob::PageHeight(printer_.pageLayout(), printer_.resolution());
}

} // namespace platform
