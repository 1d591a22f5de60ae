#pragma once
// vobrin-batch's command line (options, then one or more label files): its options, read with Qt's
// QCommandLineParser, and its Danish help. The sizes and faces the options take, and the help's lists of
// them, come from the label's own tables (label::kSizeSteps, label::kFaces).

#include "label/CopyCount.h"
#include "label/FormatCommands.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace app::batch {

enum class Style { Normal, Bold, Italic };
enum class Encoding { Windows1252, Utf8 }; // the label file's

// How many times a sheet may be printed, and how many of its places may be skipped.
inline constexpr int kMaxSheets = 999;
inline constexpr int kMaxSkip = label::kMaxCopies - 1;

struct Options {
    int copies = label::kStartCopies; // 1..250
    const label::Face* face = &label::kFaces[0];
    int pkt = 4;
    Style style = Style::Normal;
    bool frame = false;
    std::optional<Encoding> encoding{}; // -e; without it Windows-1252, with a word when it looks like UTF-8
    QString paper{};          // --paper: a paper size by name, the case aside; empty: the destination's own
    bool fill = false;        // --fill: as many copies as the page holds (never with -n)
    int sheets = 1;           // --sheets: how many times each sheet is printed, 1..kMaxSheets
    int skip = 0;             // --skip: the sheet's first places left empty, 0..kMaxSkip
    QString pdfFile{};        // -o ("-": standard output); with neither this nor a queue, the default queue
    QString queue{};          // -p
    QStringList labelFiles{}; // printed in this order; "-": standard input
    bool operator==(const Options&) const = default;
};

struct Command {
    // PaperHelp: "--paper help", the papers that can be chosen (the -p queue's, else the known ones).
    enum class Kind { Print, Help, Version, UsageError, PaperHelp } kind = Kind::Print;
    Options options;
    QString error; // for a usage error: what was wrong, in Danish
};

// Reads the arguments after the program name.
Command ParseArguments(const QStringList& arguments);

QString HelpText();
// The usage errors for a face or a size the tables lack, with the tables' list:
// "skriften skal være arial eller times: x".
QString UnknownFaceText(const QString& name);
QString UnknownSizeText(const QString& size);
// The names of every option the arguments may hold: "n", "copies", "fill", ...
QStringList OptionNames();
QString VersionText();

} // namespace app::batch
