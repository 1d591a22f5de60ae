/*
 * Turns the command line into a Command and builds the Danish help, both from one table,
 * OptionLines, so the parser, the help and OptionNames know the same options. ParseArguments lets
 * Qt split the arguments, answers help and version, then checks and converts the values, refuses
 * options that exclude each other and last takes the label files. The first error it meets ends it
 * with a usage error. The lists of faces, sizes and encodings are read from their tables at each
 * call, so help and error texts offer the same choices.
 */
#include "BatchArguments.h"

#include "label/SizeSteps.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

namespace app::batch {

namespace {

// The label file's encodings by the names -e takes; the first name of each is the one shown.
const struct {
    // The help gives the first row's first name as the standard, so the encoding used without -e
    // must stay in the first row. ParseArguments ignores case here: "UTF8" finds the second row.
    QStringList names;
    Encoding encoding;
} kEncodings[] = {
    {{QStringLiteral("windows-1252"), QStringLiteral("cp1252")}, Encoding::Windows1252},
    {{QStringLiteral("utf-8"), QStringLiteral("utf8")}, Encoding::Utf8},
};

// A list in Danish: "6, 5, 4 eller 3".
QString DanishList(const QStringList& items) {
    // One item is returned as it is and an empty list as an empty text; the line below would put "
    // eller " before a lone item and ask for a negative count on an empty list.
    if (items.size() < 2) return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" eller ") +
           items.last();
}

QStringList SizeNames() {
    QStringList names;
    for (const label::SizeStep& step : label::kSizeSteps)
        names << QString::number(step.pkt);
    return names;
}

// In lower case for show only: ParseArguments compares faces without regard to case, so the names
// listed here are accepted as typed.
QStringList FaceNames() {
    QStringList names;
    for (const label::Face& face : label::kFaces)
        names << QString::fromLatin1(face.item).toLower();
    return names;
}

QStringList EncodingNames() {
    QStringList names;
    for (const auto& encoding : kEncodings)
        names << encoding.names.first();
    return names;
}

// Every option: its names (a one-letter name is the short form), the name of its value (none
// for a switch) and its line in the help.
struct OptionLine {
    QStringList names;
    // Handed to QCommandLineOption as its value name, so it decides the parsing too: Qt expects a
    // value just when this is not empty.
    QString value;
    // HelpText splits this at its spaces, so a "\n" meant to start a new row needs a space before
    // it, as in the text of -p.
    QString help;
};

// The rows stand in the help in this order. A new row is parsed and shown at once, but has no
// effect until ParseArguments reads it.
std::vector<OptionLine> OptionLines() {
    // The standards shown are read from a fresh Options, so a default changed in the header
    // changes the help as well.
    const Options defaults;
    return {
        {{QStringLiteral("n"), QStringLiteral("copies")},
         QStringLiteral("ANTAL"),
         QStringLiteral("antal vobrinter, %1-%2 (standard %3)")
             .arg(label::kMinCopies)
             .arg(label::kMaxCopies)
             .arg(defaults.copies)},
        {{QStringLiteral("fill")},
         {},
         QStringLiteral("så mange vobrinter, som siden kan rumme (ikke med -n)")},
        {{QStringLiteral("skip")},
         QStringLiteral("PLADSER"),
         QStringLiteral("lad arkets første PLADSER pladser stå tomme, 0-%1 (standard %2), til et "
                        "brugt ark; med --fill fyldes resten")
             .arg(kMaxSkip)
             .arg(defaults.skip)},
        {{QStringLiteral("sheets")},
         QStringLiteral("ARK"),
         QStringLiteral("udskriv arket ARK gange, 1-%1 (standard %2): som jobbets kopier på en "
                        "printerkø, som ARK ens sider i PDF-filen")
             .arg(kMaxSheets)
             .arg(defaults.sheets)},
        {{QStringLiteral("f"), QStringLiteral("font")},
         QStringLiteral("SKRIFT"),
         QStringLiteral("skrift: %1 (standard %2)")
             .arg(DanishList(FaceNames()), QString::fromLatin1(defaults.face->item).toLower())},
        {{QStringLiteral("s"), QStringLiteral("size")},
         QStringLiteral("PKT"),
         QStringLiteral("størrelse: %1 pkt (standard %2)").arg(DanishList(SizeNames())).arg(defaults.pkt)},
        {{QStringLiteral("bold")}, {}, QStringLiteral("fed skrift")},
        {{QStringLiteral("italic")}, {}, QStringLiteral("kursiv skrift")},
        {{QStringLiteral("r"), QStringLiteral("frame")}, {}, QStringLiteral("ramme om hver vobrin")},
        {{QStringLiteral("e"), QStringLiteral("encoding")},
         QStringLiteral("TEGNSÆT"),
         QStringLiteral("vobrinfilens tegnsæt: %1 (standard %2)")
             .arg(DanishList(EncodingNames()), EncodingNames().first())},
        {{QStringLiteral("paper")},
         QStringLiteral("PAPIR"),
         QStringLiteral(
             "papirformat, fx A4, Letter, A5, Custom.62x120mm, eller printerkøens eget navn for det; "
             "--paper help viser dem (med -p KØ køens)")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("FIL.pdf"),
         QStringLiteral("skriv arket i PDF-filen FIL.pdf (-: standardoutput)")},
        {{QStringLiteral("p"), QStringLiteral("printer")},
         QStringLiteral("KØ"),
         QStringLiteral("udskriv på printerkøen KØ \n(uden -o og -p: systemets standardprinter)")},
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("vis denne hjælp og afslut")},
        {{QStringLiteral("version")}, {}, QStringLiteral("vis versionen og afslut")},
    };
}

constexpr qsizetype kHelpWidth = 79;

// Words laid into rows of at most kHelpWidth characters, the rows after the first indented; a
// word that starts with "\n" starts a row of its own.
QString Wrapped(const QStringList& words, qsizetype indent) {
    // The finished rows gather in text, while row is the one being filled and is added at the end.
    QString text, row;
    for (const QString& word : words) {
        const bool breaks = word.startsWith(QLatin1Char('\n'));
        const QString bare = breaks ? word.mid(1) : word;
        // The 1 is the space between words: a row of 70 characters takes a word of 8 (79) but not
        // one of 9. A word is never cut; one too long for a row runs past the limit.
        if (!row.isEmpty() && (breaks || row.size() + 1 + bare.size() > kHelpWidth)) {
            text += row + QLatin1Char('\n');
            row = QString(indent, QLatin1Char(' ')) + bare;
        } else {
            // No space is added after one that is already there, so the padded option column in
            // HelpText keeps its exact width.
            row += (row.isEmpty() || row.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + bare;
        }
    }
    return text + row + QLatin1Char('\n');
}

// "-n" for a one-letter name, "--copies" for a word.
QString Dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// What QCommandLineParser found wrong, in Danish: its own texts are English.
QString ParseFailure(const QCommandLineParser& parser, const QStringList& arguments,
                     const std::vector<OptionLine>& lines) {
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        // Qt gives the unknown name without its dashes, so the arguments are searched for the form
        // that was typed: "--foo" and "--foo=1" are told as "--foo", while the x of "-rx" is told
        // as "-x".
        const bool asWord = std::any_of(arguments.begin(), arguments.end(), [&](const QString& argument) {
            return argument == QStringLiteral("--") + name ||
                   argument.startsWith(QStringLiteral("--%1=").arg(name));
        });
        return QStringLiteral("ukendt tilvalg: %1%2")
            .arg(asWord ? QStringLiteral("--") : QStringLiteral("-"), name);
    }
    // A switch given a value, "--bold=ja".
    for (const QString& argument : arguments) {
        // What follows a bare "--" is a file name, even "--bold=ja".
        if (argument == QStringLiteral("--")) break;
        if (!argument.startsWith(QStringLiteral("--")) || !argument.contains(QLatin1Char('='))) continue;
        // The part between the dashes and the first "=": "bold" from "--bold=ja".
        const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
        for (const OptionLine& line : lines)
            if (line.value.isEmpty() && line.names.contains(name))
                return QStringLiteral("tilvalget --%1 tager ingen værdi").arg(name);
    }
    // Otherwise the last option found wants the value that never came.
    const QStringList found = parser.optionNames();
    return QStringLiteral("tilvalget %1 kræver en værdi")
        .arg(Dashed(found.isEmpty() ? QString() : found.last()));
}

// A whole number of any size, blanks around it allowed; nothing for anything else.
std::optional<qlonglong> WholeNumber(const QString& text, qlonglong tooLarge) {
    // The pattern tells text that is no number from a number too large, since toLongLong fails on
    // both.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString number = text.trimmed();
    if (!whole.match(number).hasMatch()) return std::nullopt;
    bool fits = false;
    const qlonglong value = number.toLongLong(&fits);
    // The caller picks tooLarge outside the range it accepts, so a number too long for qlonglong
    // is refused like any other that is out of range.
    if (!fits) return number.startsWith(QLatin1Char('-')) ? -tooLarge : tooLarge;
    return value;
}

// The options stay at their defaults, whatever was read before the error.
Command UsageError(const QString& error) {
    return {Command::Kind::UsageError, {}, error};
}

// A whole number within [low, high], or the usage error that names the range: "antallet skal
// være et helt tal fra 1 til 250: 0".
std::optional<int> NumberInRange(const QString& text, const QString& what, int low, int high,
                                 QString& error) {
    // With high 250, a number of thirty digits comes back as 251, or as -251 with a minus, and
    // fails the test below. The sum is made in qlonglong, so it cannot overflow int.
    const auto number = WholeNumber(text, qlonglong(high) + 1);
    if (number && *number >= low && *number <= high) return static_cast<int>(*number);
    // The typed text is put in last, so a "%1" within it is not taken for a place to fill.
    error =
        QStringLiteral("%1 skal være et helt tal fra %2 til %3: %4").arg(what).arg(low).arg(high).arg(text);
    return std::nullopt;
}

} // namespace

Command ParseArguments(const QStringList& arguments) {
    // Must outlive the parsing, as ParseFailure looks up the switches in it.
    const std::vector<OptionLine> lines = OptionLines();
    QCommandLineParser parser;
    // Letters after one dash are options of their own: "-rn5" is -r with -n 5, and words need two
    // dashes.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OptionLine& line : lines)
        parser.addOption(QCommandLineOption(line.names, line.help, line.value));
    // Qt skips the first item as the program's name, so one is put in front; otherwise the first
    // real argument would be lost. parse() reports a failure by its result, where process() would
    // end the program, and it needs no application object, which Main creates only later.
    const bool parsed = parser.parse(QStringList{QStringLiteral("vobrin-batch")} + arguments);
    // Asked before the parse result, so "--help" is answered even beside an unknown option; with
    // both given, help goes before version.
    if (parser.isSet(QStringLiteral("help"))) return {Command::Kind::Help, {}, {}};
    if (parser.isSet(QStringLiteral("version"))) return {Command::Kind::Version, {}, {}};
    if (!parsed) return UsageError(ParseFailure(parser, arguments, lines));

    Command command;
    Options& options = command.options;
    // Of an option given more than once, the last one counts.
    const auto value = [&](const char* name) { return parser.values(QString::fromLatin1(name)).last(); };
    // A count as lp -n takes it: one outside its range is refused, not brought into it.
    const struct {
        const char* name;
        QString what;
        int low, high;
        int& value;
    } counts[] = {
        {"copies", QStringLiteral("antallet"), label::kMinCopies, label::kMaxCopies, options.copies},
        {"sheets", QStringLiteral("antallet af ark"), 1, kMaxSheets, options.sheets},
        {"skip", QStringLiteral("antallet af tomme pladser"), 0, kMaxSkip, options.skip},
    };
    for (const auto& count : counts) {
        // An option not given keeps its default, and value() must not be called for it: last()
        // needs a list that is not empty.
        if (!parser.isSet(QString::fromLatin1(count.name))) continue;
        QString error;
        const auto number = NumberInRange(value(count.name), count.what, count.low, count.high, error);
        if (!number) return UsageError(error);
        count.value = *number;
    }
    options.fill = parser.isSet(QStringLiteral("fill"));
    if (parser.isSet(QStringLiteral("font"))) {
        const QString name = value("font");
        const auto face =
            std::find_if(label::kFaces.begin(), label::kFaces.end(), [&](const label::Face& face) {
                return name.compare(QLatin1String(face.item), Qt::CaseInsensitive) == 0;
            });
        if (face == label::kFaces.end()) return UsageError(UnknownFaceText(name));
        // Points into label::kFaces, so Options owns nothing here, and its comparison compares the
        // address.
        options.face = &*face;
    }
    if (parser.isSet(QStringLiteral("size"))) {
        const auto pkt = WholeNumber(value("size"), 0); // 0 for a number past any size
        // The range is tested before the cast to int, which could turn a huge number into a valid
        // size: 4294967300 would become 4.
        const label::SizeStep* step =
            pkt && *pkt > 0 && *pkt < 100 ? label::StepOfPkt(static_cast<int>(*pkt)) : nullptr;
        if (!step) return UsageError(UnknownSizeText(value("size")));
        // Taken from the table's step, not from the typed text.
        options.pkt = step->pkt;
    }
    const bool bold = parser.isSet(QStringLiteral("bold")), italic = parser.isSet(QStringLiteral("italic"));
    if (bold && italic) return UsageError(QStringLiteral("--bold og --italic kan ikke bruges sammen"));
    options.style = bold ? Style::Bold : italic ? Style::Italic : Style::Normal;
    options.frame = parser.isSet(QStringLiteral("frame"));
    // Without -e the encoding stays unset, which is not the same as naming windows-1252: only when
    // it is unset does LabelText warn that a file looks like UTF-8.
    if (parser.isSet(QStringLiteral("encoding"))) {
        const QString name = value("encoding");
        const auto known =
            std::find_if(std::begin(kEncodings), std::end(kEncodings), [&](const auto& encoding) {
                return encoding.names.contains(name, Qt::CaseInsensitive);
            });
        if (known == std::end(kEncodings))
            return UsageError(
                QStringLiteral("tegnsættet skal være %1: %2").arg(DanishList(EncodingNames()), name));
        options.encoding = known->encoding;
    }
    if (parser.isSet(QStringLiteral("paper"))) {
        options.paper = value("paper").trimmed(); // blanks around it, as around a number
        // An empty paper means the destination's own further on, so a blank one is refused here
        // and not quietly taken as that.
        if (options.paper.isEmpty())
            return UsageError(QStringLiteral("tilvalget --paper kræver et papirformat"));
        // Returns before the label files and the pairs of options are checked, so "--paper help"
        // needs no file. Wrong values for the options read above are still errors.
        if (options.paper.compare(QStringLiteral("help"), Qt::CaseInsensitive) == 0) {
            command.kind = Command::Kind::PaperHelp;
            // Copied here because the return skips the reading of -p below.
            if (parser.isSet(QStringLiteral("printer"))) options.queue = value("printer");
            return command;
        }
    }
    if (parser.isSet(QStringLiteral("output"))) {
        options.pdfFile = value("output");
        // An empty pdfFile stands for no -o at all, so letting one through would send the sheet to
        // a printer. The empty queue below is refused likewise, as it stands for the default
        // printer.
        if (options.pdfFile.isEmpty()) return UsageError(QStringLiteral("tilvalget -o kræver et filnavn"));
    }
    if (parser.isSet(QStringLiteral("printer"))) {
        options.queue = value("printer");
        if (options.queue.isEmpty()) return UsageError(QStringLiteral("tilvalget -p kræver en printerkø"));
    }
    // Asks whether -n was given, since copies holds a number either way.
    if (options.fill && parser.isSet(QStringLiteral("copies")))
        return UsageError(QStringLiteral("-n og --fill kan ikke bruges sammen"));
    // DestinationOf looks at the PDF file first, so without this test a queue given as well would
    // be ignored.
    if (!options.pdfFile.isEmpty() && !options.queue.isEmpty())
        return UsageError(QStringLiteral("-o og -p kan ikke bruges sammen"));
    // In the order given, with "-" among them, as Qt counts a lone dash as an argument and not as
    // an option.
    options.labelFiles = parser.positionalArguments();
    if (options.labelFiles.isEmpty()) return UsageError(QStringLiteral("der mangler en vobrinfil"));
    return command;
}

QString UnknownFaceText(const QString& name) {
    // Both texts go in with one arg call, so a "%1" in the typed name is left as it is.
    return QStringLiteral("skriften skal være %1: %2").arg(DanishList(FaceNames()), name);
}

QString UnknownSizeText(const QString& size) {
    return QStringLiteral("størrelsen skal være %1: %2").arg(DanishList(SizeNames()), size);
}

QString HelpText() {
    const QString usage = QStringLiteral("Brug: vobrin-batch");
    // Each bracketed group is one word to Wrapped, so a row never breaks inside it. Later rows are
    // indented 19, the 18 characters of usage and a space, and so start under the first group.
    QString help = Wrapped({usage, QStringLiteral("[-n ANTAL | --fill]"), QStringLiteral("[--skip PLADSER]"),
                            QStringLiteral("[--sheets ARK]"),
                            QStringLiteral("[-f %1]").arg(FaceNames().join(QLatin1Char('|'))),
                            QStringLiteral("[-s %1]").arg(SizeNames().join(QLatin1Char('|'))),
                            QStringLiteral("[--bold | --italic]"), QStringLiteral("[-r]"),
                            QStringLiteral("[-e %1]").arg(EncodingNames().join(QLatin1Char('|'))),
                            QStringLiteral("[--paper PAPIR]"), QStringLiteral("[-o FIL.pdf | -p KØ]"),
                            QStringLiteral("VOBRINFIL...")},
                           usage.size() + 1);
    help += QStringLiteral("eller: vobrin-batch -h | --help | --version\n\n");
    help += QStringLiteral("Udskriver vobrinten i hver VOBRINFIL som et ark af ens vobrinter, uden vindue\n"
                           "og præcis som vinduet udskriver den med de samme valg. VOBRINFIL - er\n"
                           "standardinput. Flere filer giver i den givne rækkefølge én side pr. fil i\n"
                           "PDF-filen (med --sheets ARK sider), eller ét job pr. fil på printerkøen,\n"
                           "opkaldt efter filen som af lp; hvert jobs id skrives på standardoutput.\n\n");
    // Each option's names, then its help in a column of its own.
    const std::vector<OptionLine> lines = OptionLines();
    // Used both to measure the column and to print it, so the two cannot differ.
    const auto left = [](const OptionLine& line) {
        QStringList forms;
        for (const QString& name : line.names)
            forms << Dashed(name);
        // Options without a short form are indented 6, the length of "  -n, ", so the long names
        // line up.
        QString text = (line.names.first().size() == 1 ? QStringLiteral("  ") : QStringLiteral("      ")) +
                       forms.join(QStringLiteral(", "));
        return line.value.isEmpty() ? text : text + QLatin1Char(' ') + line.value;
    };
    // The widest left side sets the column: that of -e has 24 characters, so with the gap of 2
    // every help text starts after 26.
    qsizetype width = 0;
    for (const OptionLine& line : lines)
        width = std::max(width, left(line).size());
    for (const OptionLine& line : lines)
        help += Wrapped(QStringList{left(line).leftJustified(width + 2)} +
                            line.help.split(QLatin1Char(' '), Qt::SkipEmptyParts),
                        width + 2);
    help += QStringLiteral("\n"
                           "Vobrinfilen er Windows-1252 som vinduets; med -e utf-8 læses den som UTF-8.\n"
                           "Falder vobrinter uden for siden, siges det på standardfejl, og arket udskrives\n"
                           "alligevel. En fil, der fejler, nævnes, og resten udskrives. Afslutningskode:\n"
                           "0 alt udskrevet, 1 fejl (en fil, printer, uddata), 2 forkert brug.\n"
                           "\n"
                           "Eksempel: vobrin-batch -n 250 -f times -s 5 -r -o syltetoej.pdf syltetoej.vbr\n");
    return help;
}

// Without dashes and in the table's order, the short form and the word as names of their own.
QStringList OptionNames() {
    QStringList names;
    for (const OptionLine& line : OptionLines())
        names += line.names;
    return names;
}

QString VersionText() {
    // The literals are joined by the preprocessor's rules, so VOBRIN_VERSION must be defined as a
    // quoted string.
    return QStringLiteral("vobrin-batch " VOBRIN_VERSION "\n");
}

} // namespace app::batch
