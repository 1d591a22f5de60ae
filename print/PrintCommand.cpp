#include "PrintCommand.h"

#include "LabelSheetLayout.h"
#include "label/SizeSteps.h"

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

void PrintLabels(const PrintRequest& request) {
    if (!request.dialog.Execute()) return;
    platform::TPrinter& printer = request.printer;
    printer.BeginDoc();
    try {
        platform::TCanvas& canvas = printer.Canvas();
        canvas.Font().Assign(request.labelFont);
        const int frameMargin = ApplyPrinterFontSize(canvas.Font(), request.labelFont);
        DrawLabelSheet({canvas, request.lines, request.copyCount, request.frameSwitch, frameMargin});
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

} // namespace print
