#include "BatchPrint.h"

#include "QtStart.h"
#include "TerminalLogin.h"

#include "label/FormatCommands.h"
#include "label/LabelFiles.h"
#include "label/Utf8Labels.h"
#include "platform/files/FileLocks.h"
#include "platform/files/FileNames.h"
#include "platform/files/SafeWrite.h"
#include "platform/graphics/EditorRows.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/CupsJob.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PdfPrinter.h"
#include "print/PrintCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace app::batch {

namespace {
const QString kProgram = QStringLiteral("vobrin-batch");
// "-" as a file name: standard input for the label, standard output for the PDF, which is
// written through the program's own descriptor, where the shell left it.
const QString kStandardStream = QStringLiteral("-");
const QString kStandardOutput = QStringLiteral("/proc/self/fd/1");
const QString kStandardInput = QStringLiteral("/proc/self/fd/0");
// A PDF file gets A4 unless another paper is named.
const QString kPdfPaper = QStringLiteral("A4");
// The edges Qt's PDF engine keeps on a page when no queue gave it others, in points.
const QMarginsF kPdfMargins(10, 10, 10, 10);

QString SystemCause(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of a text to standard output, or says why it could not.
bool WriteOut(const QString& text, QTextStream& errors) {
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return true;
    errors << kProgram << ": " << CannotWriteOutText(SystemCause(errno)) << Qt::endl;
    return false;
}

// A failure of one label, told with its file's name and cause.
struct LabelFailure {
    QString message;
    bool named = false; // the message names the file itself
};

// Why a label file could not be opened, in the words a scripter can act on.
QString OpenCause(const QString& fileName) {
    const QByteArray path = platform::EncodeFileName(fileName);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) return SystemCause(errno);
    if (S_ISDIR(status.st_mode)) return kIsAFolder;
    if (!S_ISREG(status.st_mode)) return kNotAPlainFile;
    if (::access(path.constData(), R_OK) != 0) return SystemCause(errno);
    return kBeingWritten;
}

// The label's text, read in the encoding the options name. Read as Windows-1252, every byte is
// a character of its own, so the bytes come back exactly for a reading as UTF-8.
QString LabelText(const QString& fileName, const Options& options, QTextStream& errors) {
    const qsizetype capacity = platform::kEditorCapacity;
    const auto read = [&](qsizetype limit) {
        try {
            return fileName == kStandardStream ? label::ReadLabel(STDIN_FILENO, limit)
                                               : label::LoadLabelFile(fileName, limit);
        } catch (const platform::EFOpenError&) {
            if (fileName != kStandardStream && platform::HeldByAnother(fileName))
                throw LabelFailure{CannotOpenLabelText(kHeldLocked)};
            throw LabelFailure{CannotOpenLabelText(OpenCause(fileName))};
        } catch (const platform::EReadError&) {
            throw LabelFailure{CannotReadLabelText(SystemCause(errno))};
        }
    };
    if (options.encoding == Encoding::Utf8) {
        // A character of Windows-1252 takes up to three bytes in UTF-8.
        const QString bytesRead = read(3 * capacity + 2);
        try {
            return label::LabelFromUtf8(platform::ToWindows1252(bytesRead), capacity, fileName);
        } catch (const platform::Exception& failure) {
            // The message names the file and line itself: "a.vbr:2: tegnet ...".
            throw LabelFailure{failure.Message(), true};
        }
    }
    const QString text = read(capacity);
    if (!options.encoding && label::LooksLikeUtf8(platform::ToWindows1252(text)))
        errors << kProgram << ": " << fileName << ": " << kLooksLikeUtf8 << Qt::endl;
    return text;
}

platform::TFont LabelFont(const Options& options) {
    platform::TFont font;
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
    return font;
}

// Where the sheets go: a PDF file (or standard output), or a queue, with its paper and the
// resolution its jobs print at.
struct Destination {
    QString name; // the PDF file as given, or the queue's name
    bool queue = false;
    QPageLayout layout;
    int resolution = platform::kJobResolution;
    platform::CupsOptions options; // a queue job's: its paper by the queue's name, the kept options
};

QPageLayout LayoutOf(const platform::CupsPaper& paper) {
    return QPageLayout(paper.PageSize(), QPageLayout::Portrait, paper.margins, QPageLayout::Millimeter);
}

// A PDF file's page: its paper with the edges Qt's PDF engine keeps when no queue gave it
// others, as the window's printer has them on a PDF file. Asks CUPS nothing.
QPageLayout PdfLayout(const QPageSize& size) {
    return QPageLayout(size, QPageLayout::Portrait, kPdfMargins, QPageLayout::Point);
}

// The destination of the run; a failure is told and ends the run with `exitCode`.
std::optional<Destination> DestinationOf(const Options& options, QTextStream& errors, int& exitCode) {
    exitCode = 1;
    Destination destination;
    if (!options.pdfFile.isEmpty()) {
        destination.name = options.pdfFile;
        const auto paper = platform::KnownPaper(options.paper.isEmpty() ? kPdfPaper : options.paper);
        destination.layout = PdfLayout(paper->PageSize());
        return destination;
    }
    // The queue and its paper, asked of CUPS before anything is drawn.
    destination.queue = true;
    // The queue's two questions share one bounded connection.
    const platform::CupsConnection connection;
    destination.name = options.queue.isEmpty() ? platform::AskCupsDefaultQueue(connection) : options.queue;
    if (destination.name.isEmpty()) {
        errors << kProgram << ": " << kNoDefaultPrinter << Qt::endl;
        return std::nullopt;
    }
    const auto queue = platform::AskCupsQueue(destination.name, connection);
    if (!queue) {
        errors << kProgram << ": " << destination.name << ": " << kNoSuchQueue << Qt::endl;
        return std::nullopt;
    }
    destination.name = queue->name;
    std::optional<platform::CupsPaper> paper = queue->defaultPaper;
    if (!options.paper.isEmpty()) {
        paper = queue->Paper(options.paper);
        if (!paper && !platform::KnownPaper(options.paper)) {
            errors << kProgram << ": " << UnknownPaperText(options.paper) << Qt::endl;
            exitCode = 2;
            return std::nullopt;
        }
        if (!paper) {
            errors << kProgram << ": " << destination.name << ": " << MissingPaperText(options.paper)
                   << Qt::endl;
            return std::nullopt;
        }
    }
    // Numbers for a paper that is not the printer's would be wrong, and the printer would
    // refuse the job.
    if (!paper && queue->ListsPapers()) {
        errors << kProgram << ": " << destination.name << ": " << NoDefaultPaperText(destination.name)
               << Qt::endl;
        return std::nullopt;
    }
    // The paper goes by the queue's own name for it, as the window's printer names it, with the
    // options kept for the queue, as lp sends them; a queue without a driver tells no paper of its
    // own and gets A4 by Qt's name, which CUPS knows too.
    destination.options = queue->JobOptions(paper ? paper->name : QPageSize(QPageSize::A4).key().toUtf8());
    if (!paper) paper = platform::KnownPaper(kPdfPaper);
    destination.layout = LayoutOf(*paper);
    return destination;
}

// One run: the labels printed one after another on one printer.
class BatchRun {
public:
    BatchRun(const Options& options, const Destination& destination, QTextStream& errors)
        : options_(options), destination_(destination), errors_(errors), font_(LabelFont(options)),
          printer_(destination.layout, destination.resolution,
                   [this](platform::PageDrawing page) { Deliver(std::move(page)); }) {}

    // Prints every label; false when any failed.
    bool PrintAll() {
        bool allPrinted = true;
        for (const QString& file : options_.labelFiles)
            allPrinted = PrintLabel(file) && allPrinted;
        return allPrinted;
    }
    // The PDF file's pages, once every label is printed; nothing for a queue.
    QByteArray Pdf() { return pages_.Finish(); }
    int PageCount() const { return pages_.PageCount(); }

private:
    bool PrintLabel(const QString& file) {
        // With more than one label, what is told of a sheet names its label.
        const QString which = options_.labelFiles.size() > 1 ? file + QStringLiteral(": ") : QString();
        try {
            platform::TWrappedLines lines(font_);
            try {
                lines.SetText(LabelText(file, options_, errors_));
            } catch (const platform::EInvalidOperation&) {
                throw LabelFailure{CapacityText()};
            }
            const auto frame = [&] { return options_.frame; };
            int copies = options_.copies;
            if (options_.fill) {
                platform::PdfPrinter measuring(destination_.layout, destination_.resolution,
                                               [](platform::PageDrawing) {});
                platform::TWrappedLines copy = lines;
                const int places = print::PageCapacity(measuring, {copy, font_, {}, frame}).copies;
                // The skipped places are the first of those the page holds; the rest are filled.
                copies = places - options_.skip;
                if (copies <= 0) {
                    errors_ << kProgram << ": "
                            << (which.isEmpty() ? destination_.name + QStringLiteral(": ") : which)
                            << (places == 0 ? print::CapacitySentence(0)
                                            : SkipLeavesAllText(places, options_.skip))
                            << Qt::endl;
                    return false;
                }
            }
            print::SheetFit fit;
            file_ = file;
            try {
                fit =
                    print::PrintSheet(printer_, {lines, font_, [&] { return copies; }, frame, options_.skip});
            } catch (const platform::EInvalidOperation&) {
                throw LabelFailure{CapacityText()};
            }
            if (fit.onPage < fit.copies)
                errors_ << kProgram << ": " << which << print::FitSentence(fit) << Qt::endl;
            // The job's id, as lp tells it: a script reads it from standard output. The job is
            // printed whether or not its id could be told, and the run says so as lp does: a
            // script that trusted a failing exit status would print the label again.
            if (destination_.queue)
                WriteOut(JobIdText(destination_.name, jobId_, file == kStandardStream ? 0 : 1), errors_);
            return true;
        } catch (const LabelFailure& failure) {
            errors_ << kProgram << ": " << (failure.named ? QString() : file + QStringLiteral(": "))
                    << failure.message << Qt::endl;
        } catch (const platform::EPrinter& failure) {
            // A queue's failure is named by the queue; a file's failure names the file itself.
            QString message = failure.Message();
            if (options_.pdfFile == kStandardStream) message.replace(kStandardOutput, kStandardStream);
            errors_ << kProgram << ": " << which
                    << (destination_.queue ? destination_.name + QStringLiteral(": ") : QString()) << message
                    << Qt::endl;
        } catch (const std::bad_alloc&) {
            throw; // the run ends: main says so
        } catch (...) {
            errors_ << kProgram << ": " << file << ": "
                    << platform::Describe(std::current_exception()).message << Qt::endl;
        }
        return false;
    }

    void Deliver(platform::PageDrawing page) {
        if (!destination_.queue) {
            // A PDF file has no count of copies that every viewer and printer honours: it holds
            // the sheet as many times as it is to be printed.
            for (int sheet = 0; sheet < options_.sheets; ++sheet)
                pages_.Add(page);
            return;
        }
        // A queue gets a job per label, its spool file complete before the queue reads it.
        platform::PdfPages job(destination_.layout, destination_.resolution);
        job.Add(page);
        platform::UnnamedFile spool;
        if (const auto fault = platform::WriteUnnamedFile(QDir::tempPath(), job.Finish(), spool))
            throw platform::EPrinter(fault->Cause());
        // --sheets stands for the copies a kept option may ask for, as lp -n does.
        platform::CupsOptions jobOptions = destination_.options;
        if (options_.sheets > 1) {
            std::erase_if(jobOptions, [](const auto& option) { return option.first == "copies"; });
            jobOptions.emplace_back("copies", QByteArray::number(options_.sheets));
        }
        jobId_ = platform::SendCupsJob({platform::CupsServer::Current(), destination_.name.toUtf8(),
                                        JobName(file_).toUtf8(), jobOptions, spool.ProcPath()});
    }

    // A job is named as lp names it: after its file, without the folder; standard input
    // "(stdin)".
    static QString JobName(const QString& file) {
        return file == kStandardStream ? QStringLiteral("(stdin)") : QFileInfo(file).fileName();
    }

    const Options& options_;
    const Destination& destination_;
    QTextStream& errors_;
    const platform::TFont font_;
    platform::PdfPrinter printer_;
    platform::PdfPages pages_{destination_.layout, destination_.resolution};
    QString file_;  // the label being printed
    int jobId_ = 0; // of the job its sheet was sent as
};

} // namespace

const QString kHeldLocked = QStringLiteral("et andet program holder den låst");
const QString kIsAFolder = QStringLiteral("er en mappe, ikke en vobrinfil");
const QString kNotAPlainFile = QStringLiteral("er ingen almindelig fil");
const QString kBeingWritten = QStringLiteral("et andet program skriver i filen");
const QString kLooksLikeUtf8 = QStringLiteral(
    "advarsel: filen ser ud til at være UTF-8, men læses som Windows-1252; brug --encoding utf-8");
const QString kNoDefaultPrinter = QStringLiteral("der er ingen standardprinter; vælg en med -p eller -o");
const QString kNoSuchQueue = QStringLiteral("printerkøen findes ikke");
const QString kSameFile = QStringLiteral("uddata og vobrinfil er den samme fil");
const QString kNoPdfOnTerminal =
    QStringLiteral("PDF skrives ikke til en terminal; send standardoutput til en fil eller et program");

QString CannotWriteOutText(const QString& cause) {
    return QStringLiteral("standardoutput: ") + cause;
}

QString CannotOpenLabelText(const QString& cause) {
    return QStringLiteral("vobrinfilen kan ikke åbnes: ") + cause;
}

QString CannotReadLabelText(const QString& cause) {
    return QStringLiteral("vobrinfilen kan ikke læses: ") + cause;
}

QString CapacityText() {
    return QStringLiteral("teksten er længere, end editoren kan rumme: højst %1 tegn, et linjeskift tæller "
                          "to, og hver tom linje får et mellemrum")
        .arg(platform::kEditorCapacity);
}

QString SkipLeavesAllText(int places, int skip) {
    return QStringLiteral("Siden har plads til %1 vobrinter, og --skip %2 lader dem alle stå tomme.")
        .arg(places)
        .arg(skip);
}

QString MissingPaperText(const QString& paper) {
    return QStringLiteral("printerkøen har ikke papiret ") + paper;
}

QString NoDefaultPaperText(const QString& queue) {
    return QStringLiteral("printerkøen oplyser intet standardpapir; vælg et med --paper (--paper help -p %1 "
                          "viser køens papirer)")
        .arg(queue);
}

QString UnknownPaperText(const QString& paper) {
    return QStringLiteral("ukendt papir: ") + paper;
}

QString TryHelpText() {
    return QStringLiteral("Prøv '%1 --help' for at få mere at vide.").arg(kProgram);
}

QString JobIdText(const QString& queue, int id, int files) {
    return QStringLiteral("anmodnings-id er %1-%2 (%3 fil(er))\n").arg(queue).arg(id).arg(files);
}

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
            errors << kProgram << ": " << options.queue << ": " << kNoSuchQueue << Qt::endl;
            return 1;
        }
    }
    if (queue && queue->ListsPapers()) {
        // The queue's own names, its size and the text its driver shows; the default marked.
        qsizetype width = 0;
        std::vector<platform::PpdPageSize> sizes = queue->ppdSizes;
        // A custom size kept in lpoptions is the default too, though the driver lists it not.
        const auto& standard = queue->defaultPaper;
        if (!sizes.empty() && standard && std::none_of(sizes.begin(), sizes.end(), [&](const auto& size) {
                return size.name.toUtf8() == standard->name;
            }))
            sizes.push_back({QString::fromUtf8(standard->name), {}, standard->size});
        for (const platform::PpdPageSize& size : sizes)
            width = std::max(width, size.name.size());
        for (const platform::PpdPageSize& size : sizes) {
            QString line = size.name.leftJustified(width + 2) + QStringLiteral("%1 x %2 mm")
                                                                    .arg(size.size.width(), 0, 'f', 1)
                                                                    .arg(size.size.height(), 0, 'f', 1);
            if (!size.text.isEmpty() && size.text != size.name) line += QStringLiteral("  ") + size.text;
            if (standard && standard->name == size.name.toUtf8()) line += QStringLiteral("  (standard)");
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
    if (!options.paper.isEmpty() && !options.pdfFile.isEmpty() && !platform::KnownPaper(options.paper)) {
        errors << kProgram << ": " << UnknownPaperText(options.paper) << Qt::endl;
        return 2;
    }
    // As cp refuses: printing over a label file would lose the label, also when either is a
    // standard stream ("-o lab.vbr - < lab.vbr", "-o - lab.vbr 1<>lab.vbr"). Only a plain file
    // counts: a socket handed over as both streams is read and written as two.
    const QString outputName = options.pdfFile == kStandardStream ? kStandardOutput : options.pdfFile;
    for (const QString& file : options.labelFiles) {
        const QString labelName = file == kStandardStream ? kStandardInput : file;
        if (!options.pdfFile.isEmpty() && QFileInfo(labelName).isFile() &&
            platform::SameFile(labelName, outputName)) {
            errors << kProgram << ": " << options.pdfFile << ": " << kSameFile << Qt::endl;
            return 1;
        }
    }
    const QString target = options.pdfFile == kStandardStream ? kStandardOutput : options.pdfFile;
    try {
        // A PDF file that cannot be written is refused before anything is read or drawn.
        if (!options.pdfFile.isEmpty()) {
            if (const auto fault = platform::CheckWritable(target)) {
                errors << kProgram << ": " << options.pdfFile << ": " << fault->Cause() << Qt::endl;
                return 1;
            }
        }
        int exitCode = 1;
        // A server that asks for a password is answered as lp answers it, on the terminal.
        platform::SetCupsLoginAsker(TerminalLoginAsker());
        const std::optional<Destination> destination = DestinationOf(options, errors, exitCode);
        if (!destination) return exitCode;
        BatchRun run(options, *destination, errors);
        const bool allPrinted = run.PrintAll();
        if (destination->queue) return allPrinted ? 0 : 1;
        // The labels that printed are written, in their order, even when others failed.
        if (run.PageCount() == 0) return 1;
        if (const auto fault = platform::WriteFileSafely(target, run.Pdf())) {
            errors << kProgram << ": " << options.pdfFile << ": " << fault->Cause() << Qt::endl;
            return 1;
        }
        return allPrinted ? 0 : 1;
    } catch (const platform::EPrinter& failure) {
        const QString queue = options.pdfFile.isEmpty() && !options.queue.isEmpty()
                                  ? options.queue + QStringLiteral(": ")
                                  : QString();
        errors << kProgram << ": " << queue << failure.Message() << Qt::endl;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        errors << kProgram << ": " << platform::Describe(std::current_exception()).message << Qt::endl;
    }
    return 1;
}

int Main(int argc, char** argv) {
    platform::RecordHandedOverDescriptors(); // before anything of the program's own is open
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
        errors << kProgram << ": " << command.error << "\n" << TryHelpText() << Qt::endl;
        return 2;
    case Command::Kind::PaperHelp:
        return PaperHelp(command.options, errors);
    case Command::Kind::Print:
        break;
    }
    if (command.options.pdfFile == kStandardStream) {
        // Standard output may be closed ("-o - >&-"): its number would then soon name a file of Qt's.
        if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
            errors << kProgram << ": -: " << SystemCause(EBADF) << Qt::endl;
            return 1;
        }
        // A PDF is no text for a terminal, as gzip refuses to write to one.
        if (::isatty(STDOUT_FILENO)) {
            errors << kProgram << ": -: " << kNoPdfOnTerminal << Qt::endl;
            return 1;
        }
    }
    // No display is needed, nor used when there is one (a stale DISPLAY from ssh or cron would
    // end the run): Qt draws offscreen unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto application = StartQt<QGuiApplication>(argv[0], kQtCannotStart, true);
    QCoreApplication::setApplicationName(QStringLiteral("Vobrin"));
    return Print(command.options, errors);
}

} // namespace app::batch
