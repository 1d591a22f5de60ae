#include "BatchPrint.h"

#include "QtStart.h"

#include "label/CopyCount.h"
#include "label/FormatCommands.h"
#include "label/LabelFiles.h"
#include "label/SizeSteps.h"
#include "platform/controls/Memo.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <optional>

namespace app::batch {

namespace {
const QString kProgram = QStringLiteral("vobrin-batch");

// A whole number of any size, brought into 1..250; nothing for anything else.
std::optional<int> CopyCount(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch()) return std::nullopt;
    bool fits = false;
    const qlonglong value = text.toLongLong(&fits);
    if (!fits) return text.startsWith(QLatin1Char('-')) ? label::kMinCopies : label::kMaxCopies;
    return label::CopiesInRange(value);
}

Command UsageError(const QString& error) {
    return {Command::Kind::UsageError, {}, error};
}
} // namespace

Command ParseArguments(const QStringList& arguments) {
    Command command;
    Options& options = command.options;
    bool bold = false, italic = false, copiesGiven = false;
    QStringList files;
    // Takes an option's value: the rest of its argument ("-n5") or the next argument ("-n 5").
    const auto valueOf = [&](qsizetype& i, qsizetype at) -> std::optional<QString> {
        if (at < arguments[i].size()) return arguments[i].mid(at);
        if (i + 1 < arguments.size()) return arguments[++i];
        return std::nullopt;
    };
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (onlyFiles || argument == QStringLiteral("-") || !argument.startsWith(QLatin1Char('-'))) {
            files << argument;
            continue;
        }
        if (argument == QStringLiteral("--")) {
            onlyFiles = true;
            continue;
        }
        if (argument == QStringLiteral("--help")) return {Command::Kind::Help, {}, {}};
        if (argument == QStringLiteral("--version")) return {Command::Kind::Version, {}, {}};
        if (argument == QStringLiteral("--bold")) {
            bold = true;
            continue;
        }
        if (argument == QStringLiteral("--italic")) {
            italic = true;
            continue;
        }
        if (argument == QStringLiteral("--fill")) {
            options.fill = true;
            continue;
        }
        if (argument == QStringLiteral("--paper")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return UsageError(QStringLiteral("tilvalget --paper kræver et papirnavn"));
            options.paper = arguments[++i];
            continue;
        }
        if (argument.startsWith(QStringLiteral("--")))
            return UsageError(QStringLiteral("ukendt tilvalg: %1").arg(argument));
        // Short options, also run together: "-r", "-rn5", "-n 5".
        for (qsizetype at = 1; at < argument.size(); ++at) {
            const QChar option = argument[at];
            if (option == QLatin1Char('r')) {
                options.frame = true;
                continue;
            }
            if (!QStringLiteral("nfsop").contains(option))
                return UsageError(QStringLiteral("ukendt tilvalg: -%1").arg(option));
            const std::optional<QString> value = valueOf(i, at + 1);
            if (!value) return UsageError(QStringLiteral("tilvalget -%1 kræver en værdi").arg(option));
            switch (option.unicode()) {
            case 'n':
                if (const auto copies = CopyCount(*value)) {
                    options.copies = *copies;
                    copiesGiven = true;
                    break;
                }
                return UsageError(QStringLiteral("antallet skal være et helt tal: %1").arg(*value));
            case 'f':
                if (value->compare(QStringLiteral("arial"), Qt::CaseInsensitive) == 0)
                    options.face = QStringLiteral("Arial");
                else if (value->compare(QStringLiteral("times"), Qt::CaseInsensitive) == 0)
                    options.face = QStringLiteral("Times");
                else
                    return UsageError(QStringLiteral("skriften skal være arial eller times: %1").arg(*value));
                break;
            case 's': {
                bool number = false;
                const int pkt = value->toInt(&number);
                if (!number || !label::StepOfPkt(pkt))
                    return UsageError(QStringLiteral("størrelsen skal være 6, 5, 4 eller 3: %1").arg(*value));
                options.pkt = pkt;
                break;
            }
            case 'o':
                if (value->isEmpty()) return UsageError(QStringLiteral("tilvalget -o kræver et filnavn"));
                options.pdfFile = *value;
                break;
            case 'p':
                if (value->isEmpty()) return UsageError(QStringLiteral("tilvalget -p kræver en printerkø"));
                options.queue = *value;
                break;
            }
            break; // the value took the rest of the argument
        }
    }
    if (bold && italic) return UsageError(QStringLiteral("--bold og --italic kan ikke bruges sammen"));
    if (!options.pdfFile.isEmpty() && !options.queue.isEmpty())
        return UsageError(QStringLiteral("-o og -p kan ikke bruges sammen"));
    if (options.fill && copiesGiven) return UsageError(QStringLiteral("-n og --fill kan ikke bruges sammen"));
    if (files.isEmpty()) return UsageError(QStringLiteral("der mangler en vobrinfil"));
    if (files.size() > 1) return UsageError(QStringLiteral("kun én vobrinfil ad gangen"));
    options.style = bold ? Style::Bold : italic ? Style::Italic : Style::Normal;
    options.labelFile = files.front();
    return command;
}

QString HelpText() {
    return QStringLiteral(
        "Brug: vobrin-batch [-n ANTAL] [-f arial|times] [-s 6|5|4|3] [--bold | --italic] [-r]\n"
        "                   [-o FIL.pdf | -p KØ] VOBRINFIL\n"
        "Udskriver vobrinten i VOBRINFIL som et ark af ens vobrinter, uden vindue og\n"
        "præcis som vinduet udskriver den med de samme valg.\n"
        "\n"
        "  -n ANTAL     antal vobrinter, 1-250 (standard 5); andre tal bringes ind i 1-250\n"
        "  -f SKRIFT    arial eller times (standard arial)\n"
        "  -s PKT       størrelse 6, 5, 4 eller 3 pkt (standard 4)\n"
        "  --bold       fed skrift\n"
        "  --italic     kursiv skrift\n"
        "  -r           ramme om hver vobrin\n"
        "  -o FIL.pdf   skriv arket i PDF-filen FIL.pdf\n"
        "  -p KØ        udskriv på printerkøen KØ\n"
        "               (uden -o og -p: systemets standardprinter)\n"
        "  --help       vis denne hjælp og afslut\n"
        "  --version    vis versionen og afslut\n"
        "\n"
        "Falder vobrinter uden for siden, siges det på standardfejl, og arket udskrives\n"
        "alligevel. Afslutningskode: 0 udskrevet, 1 fejl (fil, printer, uddata),\n"
        "2 forkert brug.\n"
        "\n"
        "Eksempel: vobrin-batch -n 250 -f times -s 5 -r -o syltetoej.pdf syltetoej.vbr\n");
}

QString VersionText() {
    return QStringLiteral("vobrin-batch " VOBRIN_VERSION "\n");
}

namespace {
void ApplyFont(platform::TFont& font, const Options& options) {
    label::ApplyFaceItem(font, options.face);
    label::ApplySizeItem(font, label::StepOfPkt(options.pkt)->GroupItem());
    switch (options.style) {
    case Style::Normal:
        label::SetNormal(font);
        break;
    case Style::Bold:
        label::SetBold(font);
        break;
    case Style::Italic:
        label::SetItalic(font);
        break;
    }
}

} // namespace

int Print(const Options& options, QTextStream& errors) {
    QString destination = options.pdfFile;
    if (!options.paper.isEmpty() && !platform::KnownPaper(options.paper)) {
        errors << kProgram << ": ukendt papir: " << options.paper << Qt::endl;
        return 2;
    }
    try {
        // The queue and its paper, asked of CUPS before anything is drawn. Qt would quietly
        // print into a PDF file instead of on a queue it does not know.
        std::optional<platform::CupsQueue> queue;
        if (options.pdfFile.isEmpty()) {
            destination = options.queue.isEmpty() ? platform::AskCupsDefaultQueue() : options.queue;
            if (destination.isEmpty()) {
                errors << kProgram << ": der er ingen standardprinter; vælg en med -p eller -o" << Qt::endl;
                return 1;
            }
            queue = platform::AskCupsQueue(destination);
            if (!queue) {
                errors << kProgram << ": " << destination << ": printerkøen findes ikke" << Qt::endl;
                return 1;
            }
            if (!options.paper.isEmpty() && !queue->Paper(options.paper)) {
                errors << kProgram << ": " << destination << ": printerkøen har ikke papiret "
                       << options.paper << Qt::endl;
                return 1;
            }
        }

        // An editor like the window's, never on screen: the label's rows are its rows.
        platform::TMemo editor;
        editor.setAttribute(Qt::WA_DontShowOnScreen);
        ApplyFont(editor.Font(), options);
        editor.SetText(label::LoadLabelFile(options.labelFile, platform::TMemo::kCapacity));
        editor.show();

        platform::QtPrinter printer;
        if (queue) {
            printer.ChooseQueue(*queue, options.paper);
        } else {
            printer.Device().setOutputFormat(QPrinter::PdfFormat);
            printer.Device().setOutputFileName(destination);
            printer.Device().setPageSize(
                platform::KnownPaper(options.paper.isEmpty() ? QStringLiteral("A4") : options.paper)
                    ->PageSize());
        }
        const auto frame = [&] { return options.frame; };
        int copies = options.copies;
        if (options.fill) {
            platform::PreviewPrinter measuring(printer);
            platform::TMemoLinesCopy lines(editor);
            copies = print::PageCapacity(measuring, {lines, editor.Font(), {}, frame});
            if (copies == 0) {
                errors << kProgram << ": " << destination << ": " << print::CapacitySentence(0) << Qt::endl;
                return 1;
            }
        }
        const print::SheetFit fit =
            print::PrintSheet(printer, {editor.Lines(), editor.Font(), [&] { return copies; }, frame});
        if (fit.onPage < fit.copies) errors << kProgram << ": " << print::FitSentence(fit) << Qt::endl;
        return 0;
    } catch (const platform::EPrinter& failure) {
        errors << kProgram << ": " << (destination.isEmpty() ? QString() : destination + QStringLiteral(": "))
               << failure.Message() << Qt::endl;
    } catch (const platform::Exception& failure) {
        errors << kProgram << ": " << failure.Message() << Qt::endl;
    } catch (const std::exception& failure) {
        errors << kProgram << ": " << QString::fromLocal8Bit(failure.what()) << Qt::endl;
    }
    return 1;
}

int Main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Command command = ParseArguments(arguments);
    QTextStream out(stdout), errors(stderr);
    switch (command.kind) {
    case Command::Kind::Help:
        out << HelpText();
        return 0;
    case Command::Kind::Version:
        out << VersionText();
        return 0;
    case Command::Kind::UsageError:
        errors << kProgram << ": " << command.error << "\n"
               << QStringLiteral("Prøv '%1 --help' for at få mere at vide.").arg(kProgram) << Qt::endl;
        return 2;
    case Command::Kind::Print:
        break;
    }
    // No display is needed: without one, and unless the user chose a platform, Qt draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto application = StartQt(argv[0], "vobrin-batch: Qt kan ikke starte (%s)", true);
    QCoreApplication::setApplicationName(QStringLiteral("Vobrin"));
    return Print(command.options, errors);
}

} // namespace app::batch
