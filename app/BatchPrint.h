#pragma once
// vobrin-batch: prints a label file as the window would print it, without a window. The label
// file is read as "Hent vobrin" reads it, wrapped into the rows of an editor like the window's,
// and printed by the print command's job on the program's printer object.

#include "BatchArguments.h"

class QTextStream;

namespace app::batch {

// Prints the label as the options say and returns the exit code: 0 printed, 1 failed (file,
// printer, output). Failures, and copies falling off the page, are told on `errors`.
int Print(const Options& options, QTextStream& errors);

// The whole program: arguments in, exit code out (2 on a usage error).
int Main(int argc, char** argv);

} // namespace app::batch
