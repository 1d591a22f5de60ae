#pragma once
// vobrin-batch: prints label files as the window would print them, without a window and without
// Qt Widgets. Each label file is read as "Hent vobrin" reads it, laid into the rows the window's
// editor shows (the editor's row rule, EditorRows.h), and printed by the print command's job:
// into one PDF file, a page per label in the order given, or on a queue, a job per label.

#include "BatchArguments.h"

class QTextStream;

namespace app::batch {

// Prints every label as the options say and returns the exit code: 0 all printed, 1 when any
// label, the printer or the output failed. A label that fails is named on `errors` with its
// cause, and the others are printed; copies falling off the page are told there too.
int Print(const Options& options, QTextStream& errors);

// The whole program: arguments in, exit code out (2 on a usage error).
int Main(int argc, char** argv);

} // namespace app::batch
