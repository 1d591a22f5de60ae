#include "BatchPrint.h"

#include "QtStart.h"

#include "label/FormatCommands.h"
#include "label/LabelFiles.h"
#include "label/Utf8Labels.h"
#include "platform/controls/Memo.h"
#include "platform/files/Files.h"
#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace app::batch {

namespace {
const QString kProgram = QStringLiteral("vobrin-batch");
// "-" as a file name: standard input for the label, standard output for the PDF, which is
// written through the program's own descriptor, where the shell left it.
const QString kStandardStream = QStringLiteral("-");
const QString kStandardOutput = QStringLiteral("/proc/self/fd/1");

// Writes all of a text to standard output, or says why it could not.
bool WriteOut(const QString& text, QTextStream& errors) {
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return true;
    errors << kProgram << ": standardoutput: " << QString::fromLocal8Bit(std::strerror(errno)) << Qt::endl;
    return false;
}

// The label's text, read in the encoding the options name. Read as Windows-1252, every byte is
// a character of its own, so the bytes come back exactly for a reading as UTF-8.
QString LabelText(const Options& options, QTextStream& errors) {
    const qsizetype capacity = platform::TMemo::kCapacity;
    const auto read = [&](qsizetype limit) {
        return options.labelFile == kStandardStream ? label::ReadLabel(STDIN_FILENO, limit)
                                                    : label::LoadLabelFile(options.labelFile, limit);
    };
    if (options.encoding == Encoding::Utf8) {
        // A character of Windows-1252 takes up to three bytes in UTF-8.
        const QString bytesRead = read(3 * capacity + 2);
        return label::LabelFromUtf8(platform::ToWindows1252(bytesRead), capacity, options.labelFile);
    }
    const QString text = read(capacity);
    if (label::LooksLikeUtf8(platform::ToWindows1252(text)))
        errors
            << kProgram << ": " << options.labelFile
            << ": advarsel: filen ser ud til at være UTF-8, men læses som Windows-1252; brug --encoding utf-8"
            << Qt::endl;
    return text;
}

void ApplyFont(platform::TFont& font, const Options& options) {
    options.face->set(font);
    label::SetSizePkt(font, options.pkt);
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

namespace {
// "--paper help": the papers that can be chosen, one a line, the name first.
int PaperHelp(const Options& options, QTextStream& errors) {
    QString text;
    std::optional<platform::CupsQueue> queue;
    if (!options.queue.isEmpty()) {
        try {
            queue = platform::AskCupsQueue(options.queue);
        } catch (const platform::EPrinter& failure) {
            errors << kProgram << ": " << options.queue << ": " << failure.Message() << Qt::endl;
            return 1;
        }
        if (!queue) {
            errors << kProgram << ": " << options.queue << ": printerkøen findes ikke" << Qt::endl;
            return 1;
        }
    }
    if (queue && queue->ListsPapers()) {
        // The queue's own names, its size and the text its driver shows; the default marked.
        const auto same = [](const std::optional<platform::CupsPaper>& a,
                             const std::optional<platform::CupsPaper>& b) {
            return a && b && a->size == b->size && a->margins == b->margins;
        };
        qsizetype width = 0;
        for (const platform::PpdPageSize& size : queue->ppdSizes)
            width = std::max(width, size.name.size());
        for (const platform::PpdPageSize& size : queue->ppdSizes) {
            QString line = size.name.leftJustified(width + 2) + QStringLiteral("%1 x %2 mm")
                                                                    .arg(size.size.width(), 0, 'f', 1)
                                                                    .arg(size.size.height(), 0, 'f', 1);
            if (!size.text.isEmpty() && size.text != size.name) line += QStringLiteral("  ") + size.text;
            if (same(queue->Paper(size.name), queue->defaultPaper)) line += QStringLiteral("  (standard)");
            text += line + QLatin1Char('\n');
        }
        if (queue->ppdSizes.empty())
            for (const platform::CupsPaper& paper : queue->papers)
                text += QString::fromUtf8(paper.name) + QLatin1Char('\n');
    } else {
        // A file, or a queue that takes any paper: the names CUPS knows.
        for (const QString& name : platform::KnownPaperNames())
            text += name + QLatin1Char('\n');
    }
    return WriteOut(text, errors) ? 0 : 1;
}
} // namespace

int Print(const Options& options, QTextStream& errors) {
    QString destination = options.pdfFile;
    const auto unknownPaper = [&] {
        errors << kProgram << ": ukendt papir: " << options.paper << Qt::endl;
        return 2;
    };
    if (!options.paper.isEmpty() && !options.pdfFile.isEmpty() && !platform::KnownPaper(options.paper))
        return unknownPaper();
    // As cp refuses: printing over the label file would lose the label.
    if (options.labelFile != kStandardStream && !options.pdfFile.isEmpty() &&
        options.pdfFile != kStandardStream && platform::SameFile(options.labelFile, options.pdfFile)) {
        errors << kProgram << ": " << options.pdfFile << ": uddata og vobrinfil er den samme fil" << Qt::endl;
        return 1;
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
                if (!platform::KnownPaper(options.paper)) return unknownPaper();
                errors << kProgram << ": " << destination << ": printerkøen har ikke papiret "
                       << options.paper << Qt::endl;
                return 1;
            }
            // Numbers for a paper that is not the printer's would be wrong, and the printer
            // would refuse the job.
            if (options.paper.isEmpty() && queue->ListsPapers() && !queue->defaultPaper) {
                errors << kProgram << ": " << destination
                       << ": printerkøen oplyser intet standardpapir; vælg et med --paper "
                          "(--paper help -p "
                       << destination << " viser køens papirer)" << Qt::endl;
                return 1;
            }
        }

        // An editor like the window's, never on screen: the label's rows are its rows.
        platform::TMemo editor;
        editor.setAttribute(Qt::WA_DontShowOnScreen);
        ApplyFont(editor.Font(), options);
        editor.SetText(LabelText(options, errors));
        editor.show();

        platform::QtPrinter printer;
        if (queue) {
            printer.ChooseQueue(*queue, options.paper);
        } else {
            printer.Device().setOutputFormat(QPrinter::PdfFormat);
            // Standard output is written as it stands, a pipe, a terminal or a file.
            printer.Device().setOutputFileName(destination == kStandardStream ? kStandardOutput
                                                                              : destination);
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
        // A queue's failure is named by the queue; a file's failure names the file itself.
        QString message = failure.Message();
        if (options.pdfFile == kStandardStream) message.replace(kStandardOutput, kStandardStream);
        const bool named = !options.pdfFile.isEmpty() || destination.isEmpty();
        errors << kProgram << ": " << (named ? QString() : destination + QStringLiteral(": ")) << message
               << Qt::endl;
    } catch (...) {
        errors << kProgram << ": " << platform::Describe(std::current_exception()).message << Qt::endl;
    }
    return 1;
}

int Main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::DecodeFileName(argv[i]); // file names are bytes: as given, also when not UTF-8
    const Command command = ParseArguments(arguments);
    QTextStream errors(stderr);
    switch (command.kind) {
    case Command::Kind::Help:
        return WriteOut(HelpText(), errors) ? 0 : 1;
    case Command::Kind::Version:
        return WriteOut(VersionText(), errors) ? 0 : 1;
    case Command::Kind::UsageError:
        errors << kProgram << ": " << command.error << "\n"
               << QStringLiteral("Prøv '%1 --help' for at få mere at vide.").arg(kProgram) << Qt::endl;
        return 2;
    case Command::Kind::PaperHelp:
        return PaperHelp(command.options, errors);
    case Command::Kind::Print:
        break;
    }
    // Standard output may be closed ("-o - >&-"): its number would then soon name a file of Qt's.
    if (command.options.pdfFile == kStandardStream && ::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        errors << kProgram << ": -: " << QString::fromLocal8Bit(std::strerror(EBADF)) << Qt::endl;
        return 1;
    }
    // No display is needed, nor used when there is one (a stale DISPLAY from ssh or cron would
    // end the run): Qt draws offscreen unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto application = StartQt(argv[0], "vobrin-batch: Qt kan ikke starte (%s)", true);
    QCoreApplication::setApplicationName(QStringLiteral("Vobrin"));
    return Print(command.options, errors);
}

} // namespace app::batch
