#include "PrintCommand.h"

#include "LabelSheetLayout.h"
#include "label/CopyCount.h"
#include "label/SizeSteps.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>

namespace print {

int ApplyPrinterFontSize(platform::TFont& printerFont, const platform::TFont& labelFont) {
    // The label font height is tested against each step on its own, not chained to the test
    // before: only the printer font changes, so at most one step matches, and one lookup is the
    // same as the four tests. A height that is no step leaves the size the assignment gave.
    const label::SizeStep* step = label::StepOfLabelFontHeight(labelFont.Height());
    if (!step) return -printerFont.Size();
    printerFont.SetSize(step->printerFontSize);
    return step->FrameMargin();
}

std::optional<SheetFit> PrintLabels(const PrintRequest& request) {
    if (!request.dialog.Execute()) return std::nullopt;
    return PrintSheet(request.printer, request.content);
}

namespace {
// The printer canvas with the sheet's first places left empty: it measures for every copy and
// draws only from the copy after them on.
class SkippingCanvas : public platform::TCanvas {
public:
    SkippingCanvas(platform::TCanvas& canvas, int places) : canvas_(canvas), places_(places) {}
    platform::TFont& Font() override { return canvas_.Font(); }
    int TextWidth(const QString& text) override { return canvas_.TextWidth(text); }
    int TextHeight(const QString& text) override { return canvas_.TextHeight(text); }
    void TextOut(int x, int y, const QString& text) override {
        if (Drawing()) canvas_.TextOut(x, y, text);
    }
    void Polyline(const std::vector<QPoint>& points) override {
        if (Drawing()) canvas_.Polyline(points);
    }
    void BeginCopy() override {
        ++started_;
        if (Drawing()) canvas_.BeginCopy();
    }

private:
    bool Drawing() const { return started_ > places_; }
    platform::TCanvas& canvas_;
    const int places_;
    int started_ = 0;
};

// One job: returns where each copy drawn landed.
std::vector<QRect> DrawSheet(platform::TPrinter& printer, const SheetContent& content) {
    printer.BeginDoc();
    std::vector<QRect> copies;
    try {
        platform::TCanvas& canvas = printer.Canvas();
        canvas.Font().Assign(content.labelFont);
        const int frameMargin = ApplyPrinterFontSize(canvas.Font(), content.labelFont);
        const int skip = std::max(content.skipPlaces, 0);
        if (skip == 0) {
            copies =
                DrawLabelSheet({canvas, content.lines, content.copyCount, content.frameSwitch, frameMargin});
        } else {
            SkippingCanvas skipping(canvas, skip);
            const auto places = [&] { return skip + content.copyCount(); };
            copies = DrawLabelSheet({skipping, content.lines, places, content.frameSwitch, frameMargin});
            copies.erase(copies.begin(), copies.begin() + std::min<std::size_t>(skip, copies.size()));
        }
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
    return copies;
}
} // namespace

SheetFit PrintSheet(platform::TPrinter& printer, const SheetContent& content) {
    const std::vector<QRect> copies = DrawSheet(printer, content);
    return FitOnPage(copies, {printer.PageWidth(), printer.PageHeight()});
}

PageFill PageCapacity(platform::TPrinter& measuring, const SheetContent& content) {
    SheetContent full = content;
    full.copyCount = [] { return label::kMaxCopies; };
    full.skipPlaces = 0; // the places are counted from the sheet's start
    const std::vector<QRect> copies = DrawSheet(measuring, full);
    return FillCount(copies, {measuring.PageWidth(), measuring.PageHeight()});
}

} // namespace print
