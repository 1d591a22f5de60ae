#include "PdfForms.h"

#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

namespace {
std::string Contents(QPDFPageObjectHelper page) {
    Pl_Buffer buffer("contents");
    page.pipeContents(&buffer);
    const std::shared_ptr<Buffer> data = buffer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// The page's content as one stream of its own, its data left where it is: Qt writes a page's
// content as one stream, which is taken as it is; any other content is read out into a new one.
QPDFObjectHandle ContentStream(QPDFPageObjectHelper page) {
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (contents.isStream()) return contents;
    return QPDFObjectHandle::newStream(page.getObjectHandle().getOwningQPDF(), Contents(page));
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

// Poppler's 1-bit rendering pays a fixed cost (seemingly its halftone screen built anew) at each
// painting operator in a saved graphics state while the page's own state has never painted, and
// Qt saves the state around each drawing: a page that painted nothing outside a saved state took
// 13 s at 600 dpi instead of 0.2 s. Each page first paints a white point of paper at its corner,
// under everything, so that the states share one screen; the colour is set back to the initial
// black.
const std::string kPaperCorner = "1 g 0 0 1 1 re f 0 g\n";

// A form is read again at each of its copies, and Ghostscript pays for every operator it reads.
// Qt writes each drawing as if alone: it saves the state around it, often with nothing between
// the save and the restore, sets its one graphics state dictionary again inside each saved state,
// and writes reals with trailing zeros. A form is written without the empty saves, without
// setting a dictionary again while it is in effect (one that sets only what nothing but `gs`
// sets), and with its reals as short as they go: every value drawn stays the same. (Its pen and
// colour are set anew in sibling saved states, where they are not known to be set.)
class TidyForm final : public QPDFObjectHandle::TokenFilter {
public:
    explicit TidyForm(std::set<std::string> repeatable) : repeatable_(std::move(repeatable)) {}

    void handleToken(const QPDFTokenizer::Token& token) override {
        if (raw_) return writeToken(token);
        switch (token.getType()) {
        case QPDFTokenizer::tt_space:
        case QPDFTokenizer::tt_comment:
        case QPDFTokenizer::tt_eof:
            return;
        case QPDFTokenizer::tt_word:
            return Operator(token);
        case QPDFTokenizer::tt_real:
            return Operand(ShortReal(token.getRawValue()), false);
        case QPDFTokenizer::tt_name:
            return Operand(token.getRawValue(), true);
        case QPDFTokenizer::tt_bad:
        case QPDFTokenizer::tt_inline_image: // from here on as it is
            WriteSaves();
            write(operands_);
            raw_ = true;
            return writeToken(token);
        default:
            return Operand(token.getRawValue(), false);
        }
    }
    void handleEOF() override {
        WriteSaves();
        write(operands_);
    }

private:
    void Operand(const std::string& text, bool name) {
        operands_ += text + " ";
        lastName_ = name ? text : std::string();
    }
    void Operator(const QPDFTokenizer::Token& token) {
        const std::string op = token.getValue();
        if (op == "BI") { // an inline image, its data unparsed: the rest as it is
            WriteSaves();
            write(operands_);
            raw_ = true;
            return writeToken(token);
        }
        if (operands_.empty() && op == "q") return void(++saves_);
        if (operands_.empty() && op == "Q" && saves_ > 0) return void(--saves_);
        WriteSaves();
        if (op == "q") states_.push_back(states_.back());
        if (op == "Q") {
            if (states_.size() > 1)
                states_.pop_back();
            else
                states_.back().clear(); // the caller's state: not known
        }
        if (op == "gs") {
            const bool again =
                !lastName_.empty() && repeatable_.count(lastName_) && states_.back() == lastName_;
            states_.back() = lastName_;
            if (again) {
                operands_.clear();
                lastName_.clear();
                return;
            }
        }
        write(operands_ + op + "\n");
        operands_.clear();
        lastName_.clear();
    }
    void WriteSaves() {
        for (; saves_ > 0; --saves_) {
            write("q\n");
            states_.push_back(states_.back());
        }
    }
    static std::string ShortReal(std::string text) {
        if (text.find('.') == std::string::npos || text.find_first_of("123456789") == std::string::npos)
            return text;
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    std::set<std::string> repeatable_;
    std::vector<std::string> states_{""}; // for each saved state, the dictionary `gs` last set
    std::string operands_;                // the next operator's, written out
    std::string lastName_;                // the last operand, if it is a name
    int saves_ = 0;                       // saves held back: dropped if a restore follows at once
    bool raw_ = false;
};

// The graphics state dictionaries that set only what nothing but `gs` sets: setting one again
// while it is in effect changes nothing.
std::set<std::string> RepeatableStates(QPDFObjectHandle resources) {
    static const std::set<std::string> kOnlyByGs = {"/Type", "/CA", "/ca", "/AIS", "/SA", "/SM", "/BM"};
    std::set<std::string> names;
    if (!resources.isDictionary() || !resources.getKey("/ExtGState").isDictionary()) return names;
    QPDFObjectHandle states = resources.getKey("/ExtGState");
    for (const std::string& name : states.getKeys()) {
        QPDFObjectHandle state = states.getKey(name);
        if (!state.isDictionary()) continue;
        bool only = true;
        for (const std::string& key : state.getKeys())
            only = only &&
                   (kOnlyByGs.count(key) || (key == "/SMask" && state.getKey(key).isNameAndEquals("/None")));
        if (only) names.insert(name);
    }
    return names;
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
QByteArray AssembleForms(const QByteArray& drawn, const std::vector<FormPage>& plans) {
    QPDF pdf;
    pdf.processMemoryFile("pages", drawn.constData(), static_cast<std::size_t>(drawn.size()));
    QPDFPageDocumentHelper document(pdf);
    const std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    for (const FormPage& plan : plans) {
        const auto page = [&](int index) {
            return pages.at(static_cast<std::size_t>(plan.firstPage + index));
        };
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle forms = QPDFObjectHandle::newDictionary();
        std::vector<std::string> names;
        for (int c = 0; c < plan.copies; ++c) {
            QPDFObjectHandle form = ContentStream(page(c));
            QPDFObjectHandle dict = form.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            dict.replaceKey("/BBox", page(c).getMediaBox());
            dict.replaceKey("/Resources", page(c).getAttribute("/Resources", false));
            form.addTokenFilter(std::make_shared<TidyForm>(RepeatableStates(dict.getKey("/Resources"))));
            names.push_back("/Copy" + std::to_string(c));
            forms.replaceKey(names.back(), form);
        }
        // The parts' own streams, each between q and Q, and the copies' placements between them.
        QPDFObjectHandle contents = QPDFObjectHandle::newArray();
        std::string placed = kPaperCorner;
        const auto endPlaced = [&] {
            if (placed.empty()) return;
            contents.appendItem(QPDFObjectHandle::newStream(&pdf, placed));
            placed.clear();
        };
        int lastPart = plan.copies - 1;
        for (const FormPart& part : plan.parts) {
            if (part.copy < 0) {
                lastPart = plan.copies + part.drawing;
                placed += "q\n";
                endPlaced();
                contents.appendItem(ContentStream(page(lastPart)));
                placed += "\nQ\n";
                MergeResources(resources, page(lastPart).getAttribute("/Resources", false));
            } else {
                placed += "q 1 0 0 1 " + Number(part.dx) + " " + Number(part.dy) + " cm " +
                          names[static_cast<std::size_t>(part.copy)] + " Do Q\n";
            }
        }
        endPlaced();
        MergeResources(resources, QPDFObjectHandle::parse("<< /XObject << >> >>"));
        for (const std::string& name : names)
            resources.getKey("/XObject").replaceKey(name, forms.getKey(name));

        QPDFPageObjectHelper whole = page(0);
        QPDFObjectHandle object = whole.getObjectHandle();
        object.replaceKey("/Contents", contents);
        object.replaceKey("/Resources", resources);
        for (int i = 1; i <= lastPart; ++i)
            document.removePage(page(i));
    }
    // The pages drawn as Qt drew them start with the paper's corner too, from one shared stream.
    std::set<QPDFObjGen> assembled;
    for (const FormPage& plan : plans)
        assembled.insert(pages.at(static_cast<std::size_t>(plan.firstPage)).getObjectHandle().getObjGen());
    QPDFObjectHandle corner;
    for (QPDFPageObjectHelper page : document.getAllPages()) {
        if (assembled.count(page.getObjectHandle().getObjGen())) continue;
        if (corner.isNull()) corner = QPDFObjectHandle::newStream(&pdf, kPaperCorner);
        page.addPageContents(corner, true);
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

} // namespace platform
