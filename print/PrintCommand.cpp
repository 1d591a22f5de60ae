#include "PrintCommand.h"

#include "LabelSheetLayout.h"
#include "label/SizeSteps.h"

namespace print {

void ApplyPrinterFontSize(platform::TFont& printerFont, const platform::TFont& labelFont) {
    // Independent tests, each reading the height anew: only the printer font changes.
    for (const label::SizeStep& step : label::kSizeSteps)
        if (labelFont.Height() == step.labelFontHeight) printerFont.SetSize(step.printerFontSize);
}

void PrintLabels(const PrintRequest& request) {
    if (!request.dialog.Execute()) return;
    platform::TPrinter& printer = request.printer;
    printer.BeginDoc();
    try {
        platform::TCanvas& canvas = printer.Canvas();
        canvas.Font().Assign(request.labelFont);
        ApplyPrinterFontSize(canvas.Font(), request.labelFont);
        const int frameMargin = -canvas.Font().Size();
        DrawLabelSheet({canvas, request.lines, request.copyCount, request.frameSwitch, frameMargin});
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

} // namespace print
