#include "PrintCommand.h"

#include "LabelSheetLayout.h"
#include "label/CopyCount.h"
#include "label/SizeSteps.h"
#include "platform/graphics/Canvas.h"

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
// One job: returns where each copy landed.
std::vector<QRect> DrawSheet(platform::TPrinter& printer, const SheetContent& content) {
    printer.BeginDoc();
    std::vector<QRect> copies;
    try {
        platform::TCanvas& canvas = printer.Canvas();
        canvas.Font().Assign(content.labelFont);
        const int frameMargin = ApplyPrinterFontSize(canvas.Font(), content.labelFont);
        copies = DrawLabelSheet({canvas, content.lines, content.copyCount, content.frameSwitch, frameMargin});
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

int PageCapacity(platform::TPrinter& measuring, const SheetContent& content) {
    SheetContent full = content;
    full.copyCount = [] { return label::kMaxCopies; };
    const std::vector<QRect> copies = DrawSheet(measuring, full);
    return CopiesBeforeFirstOff(copies, {measuring.PageWidth(), measuring.PageHeight()});
}

} // namespace print
