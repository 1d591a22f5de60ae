#include "PdfPrinter.h"

#include "platform/graphics/Exceptions.h"

#include <QCoreApplication>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace platform {

namespace {
[[noreturn]] void PrinterNotValid() {
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
}

std::unique_ptr<QPdfWriter> WriterOn(QBuffer& buffer, const QPageLayout& layout, int resolution) {
    buffer.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setResolution(resolution);
    writer->setPageLayout(layout);
    writer->setCreator(QCoreApplication::applicationName());
    return writer;
}
} // namespace

PdfPages::PdfPages(const QPageLayout& layout, int resolution, Copies copies)
    : share_(copies), resolution_(resolution), writer_(WriterOn(buffer_, layout, resolution)) {}

PdfPages::~PdfPages() {
    if (painter_.isActive()) painter_.end();
}

void PdfPages::NewPage() {
    if (drawnPages_ == 0) {
        if (!painter_.begin(writer_.get())) PrinterNotValid();
    } else {
        writer_->newPage();
    }
    ++drawnPages_;
}

void PdfPages::Add(const PageDrawing& page) {
    ++pages_;
    if (share_ == Copies::Shared) {
        PageDrawing::SharedCopies shared = page.ShareCopies();
        if (!shared.copies.empty()) {
            plans_.push_back({drawnPages_, static_cast<int>(shared.copies.size()), std::move(shared.parts)});
            for (const auto* drawings : {&shared.copies, &shared.drawings}) {
                for (const PageDrawing& drawing : *drawings) {
                    NewPage();
                    drawing.Replay(painter_);
                }
            }
            return;
        }
    }
    NewPage();
    page.Replay(painter_);
}

QByteArray PdfPages::Finish() {
    if (pages_ == 0) Add(PageDrawing()); // a document has at least one page
    painter_.end();
    return plans_.empty() ? pdf_ : Assemble(pdf_);
}

namespace {
std::string Contents(QPDFPageObjectHelper page) {
    Pl_Buffer buffer("contents");
    page.pipeContents(&buffer);
    const std::shared_ptr<Buffer> data = buffer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// Adds the page's resources to `into`; a name both use must name the same thing.
void MergeResources(QPDFObjectHandle into, QPDFObjectHandle from) {
    for (const std::string& kind : from.getKeys()) {
        QPDFObjectHandle entries = from.getKey(kind);
        if (!into.hasKey(kind)) {
            into.replaceKey(kind, entries.isDictionary() ? entries.shallowCopy() : entries);
            continue;
        }
        QPDFObjectHandle target = into.getKey(kind);
        if (!entries.isDictionary() || !target.isDictionary()) continue; // e.g. /ProcSet
        for (const std::string& name : entries.getKeys()) {
            QPDFObjectHandle entry = entries.getKey(name);
            if (!target.hasKey(name)) {
                target.replaceKey(name, entry);
            } else if (target.getKey(name).unparse() != entry.unparse()) {
                throw std::logic_error("two parts of a page name different resources alike: " + name);
            }
        }
    }
}

// Without trailing zeros: the offsets are most of a page of shared copies.
std::string Number(double value) {
    std::string text = QByteArray::number(value, 'f', 6).toStdString();
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}
} // namespace

// Qt has drawn each shared copy and each part on a page of its own; each page with shared copies
// becomes one page: the copies' pages become form XObjects, the parts' pages the content, in the
// recorded order, and the copies are placed between them.
QByteArray PdfPages::Assemble(const QByteArray& drawn) const {
    QPDF pdf;
    pdf.processMemoryFile("pages", drawn.constData(), static_cast<std::size_t>(drawn.size()));
    QPDFPageDocumentHelper document(pdf);
    const std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    const double pointsPerPixel = 72.0 / resolution_;
    for (const Plan& plan : plans_) {
        const auto page = [&](int index) {
            return pages.at(static_cast<std::size_t>(plan.firstPage + index));
        };
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle forms = QPDFObjectHandle::newDictionary();
        std::vector<std::string> names;
        for (int c = 0; c < plan.copies; ++c) {
            QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, Contents(page(c)));
            QPDFObjectHandle dict = form.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            dict.replaceKey("/BBox", page(c).getMediaBox());
            dict.replaceKey("/Resources", page(c).getAttribute("/Resources", false));
            names.push_back("/Copy" + std::to_string(c));
            forms.replaceKey(names.back(), form);
        }
        std::string content;
        int lastPart = plan.copies - 1;
        for (const PageDrawing::Part& part : plan.parts) {
            if (part.copy < 0) {
                lastPart = plan.copies + static_cast<int>(part.drawing);
                content += "q\n" + Contents(page(lastPart)) + "\nQ\n";
                MergeResources(resources, page(lastPart).getAttribute("/Resources", false));
            } else {
                // The page's y axis points up, the drawing's down.
                content += "q 1 0 0 1 " + Number(part.offset.x() * pointsPerPixel) + " " +
                           Number(-part.offset.y() * pointsPerPixel) + " cm " +
                           names[static_cast<std::size_t>(part.copy)] + " Do Q\n";
            }
        }
        MergeResources(resources, QPDFObjectHandle::parse("<< /XObject << >> >>"));
        for (const std::string& name : names)
            resources.getKey("/XObject").replaceKey(name, forms.getKey(name));

        QPDFPageObjectHelper whole = page(0);
        QPDFObjectHandle object = whole.getObjectHandle();
        object.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        object.replaceKey("/Resources", resources);
        for (int i = 1; i <= lastPart; ++i)
            document.removePage(page(i));
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.setCompressStreams(true);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                      static_cast<qsizetype>(written->getSize()));
}

PdfPrinter::PdfPrinter(const QPageLayout& layout, int resolution, std::function<void(PageDrawing)> delivered)
    : layout_(layout), resolution_(resolution), delivered_(std::move(delivered)),
      measuring_(WriterOn(measuringBuffer_, layout, resolution)) {}

PdfPrinter::~PdfPrinter() = default;

void PdfPrinter::BeginDoc() {
    if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
    font_.SetPixelsPerInch(resolution_);
    // The paper, in coordinates whose origin is the printable area's top left corner.
    const QRect paper =
        layout_.fullRectPixels(resolution_).translated(-layout_.paintRectPixels(resolution_).topLeft());
    canvas_ = std::make_unique<PageCanvas>(*measuring_, font_, paper);
}

void PdfPrinter::EndDoc() {
    if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    const std::unique_ptr<PageCanvas> canvas = std::move(canvas_);
    delivered_(canvas->TakeDrawing());
}

void PdfPrinter::Abort() {
    canvas_.reset();
}

TCanvas& PdfPrinter::Canvas() {
    if (!canvas_) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    return *canvas_;
}

int PdfPrinter::PageWidth() const {
    return layout_.paintRectPixels(resolution_).width();
}

int PdfPrinter::PageHeight() const {
    return layout_.paintRectPixels(resolution_).height();
}

} // namespace platform
