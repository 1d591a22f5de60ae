#pragma once
// vobrin-batch: prints a label file as the window would print it, without a window. The label
// file is read as "Hent vobrin" reads it, wrapped into the rows of an editor like the window's,
// and printed by the print command's job on the program's printer object.

#include "label/CopyCount.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace app::batch {

enum class Style { Normal, Bold, Italic };

struct Options {
    int copies = label::kStartCopies; // brought into 1..250
    QString face = QStringLiteral("Arial");
    int pkt = 4;
    Style style = Style::Normal;
    bool frame = false;
    QString pdfFile{}; // -o; with neither this nor a queue, the system's default queue
    QString queue{};   // -p
    QString paper{};   // --paper: a PWG or PPD name; empty: A4 for -o, the queue's default for a queue
    bool fill = false; // --fill: as many copies as the page holds
    QString labelFile{};
    bool operator==(const Options&) const = default;
};

struct Command {
    enum class Kind { Print, Help, Version, UsageError } kind = Kind::Print;
    Options options;
    QString error; // for a usage error: what was wrong, in Danish
};

// Reads the arguments after the program name.
Command ParseArguments(const QStringList& arguments);

QString HelpText();
QString VersionText();

// Prints the label as the options say and returns the exit code: 0 printed, 1 failed (file,
// printer, output). Failures, and copies falling off the page, are told on `errors`.
int Print(const Options& options, QTextStream& errors);

// The whole program: arguments in, exit code out (2 on a usage error).
int Main(int argc, char** argv);

} // namespace app::batch
