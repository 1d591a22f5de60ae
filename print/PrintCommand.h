#pragma once
// The print command: asks for the printer, opens the job, gives the printer canvas the label
// font at the printer size of its size step, draws the label sheet and sends the page.

#include "platform/graphics/Font.h"
#include "platform/graphics/PrintDialog.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/Strings.h"
#include "print/SheetFit.h"

#include <functional>
#include <optional>

namespace print {

// What a sheet is made of: the label's lines (empty ones get a blank written into them) in the
// label font, and the two switches (see LabelSheet for when each is read).
struct SheetContent {
    platform::TStrings& lines;
    const platform::TFont& labelFont;
    std::function<int()> copyCount;
    std::function<bool()> frameSwitch;
    // Places left empty at the start of the sheet (a sheet of sticker paper partly used): the
    // copies go where they go on a sheet of this many more, and these first ones are not drawn.
    int skipPlaces = 0;
};

struct PrintRequest {
    platform::TPrintDialog& dialog;
    platform::TPrinter& printer;
    SheetContent content;
};

// Returns without printing when the dialog is cancelled. A failure inside the open job drops
// the job, so the printer is ready for the next command, and then reaches the caller.
// Returns how the copies lay on the printed page, nothing when cancelled.
std::optional<SheetFit> PrintLabels(const PrintRequest& request);

// The print command after the dialog: one job on the printer as it is.
SheetFit PrintSheet(platform::TPrinter& printer, const SheetContent& content);

// How many copies fill the printer's page, at most 250 (see FillCount): a sheet of 250 copies
// is laid out on `measuring` (a printer that keeps its page, such as the preview's) and counted
// up to the last copy that lies wholly on the page, from the sheet's first place on, whatever
// places the content skips. The content's copy count is not read; empty
// lines of its text get their blank, so it is given a copy of the label's lines.
PageFill PageCapacity(platform::TPrinter& measuring, const SheetContent& content);

// Sets the printer font's size from the label font height by the size steps and returns the
// frame margin; a height that is no size step keeps the size the font has, and the margin is
// that size read back, negated.
int ApplyPrinterFontSize(platform::TFont& printerFont, const platform::TFont& labelFont);

} // namespace print
