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

// What the program says on standard error, after "vobrin-batch: " and the file or queue it
// names, and the job's id it writes on standard output.
QString CannotWriteOutText(const QString& cause);  // "standardoutput: <cause>"
QString CannotOpenLabelText(const QString& cause); // "vobrinfilen kan ikke åbnes: <cause>"
QString CannotReadLabelText(const QString& cause); // "vobrinfilen kan ikke læses: <cause>"
extern const QString kHeldLocked;                  // why a label cannot be opened: another program locked it,
extern const QString kIsAFolder;                   // it is a folder,
extern const QString kNotAPlainFile;               // it is no plain file,
extern const QString kBeingWritten;                // another program writes in it
extern const QString kLooksLikeUtf8;               // a label read as Windows-1252 that seems to be UTF-8
QString CapacityText();                            // a label longer than the editor holds
QString SkipLeavesAllText(int places, int skip);
extern const QString kNoDefaultPrinter;
extern const QString kNoSuchQueue;
QString MissingPaperText(const QString& paper);   // "printerkøen har ikke papiret A4"
QString NoDefaultPaperText(const QString& queue); // the queue tells no default paper
QString UnknownPaperText(const QString& paper);   // "ukendt papir: A11"
extern const QString kSameFile;                   // the PDF file would print over a label
extern const QString kNoPdfOnTerminal;
QString TryHelpText(); // the line after a usage error
// What is said when Qt cannot start, with Qt's own words for %s.
inline constexpr char kQtCannotStart[] = "vobrin-batch: Qt kan ikke starte (%s)";
QString JobIdText(const QString& queue, int id, int files); // "anmodnings-id er kø-12 (1 fil(er))\n"

} // namespace app::batch
