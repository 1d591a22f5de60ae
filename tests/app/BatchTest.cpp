// vobrin-batch: its options, its errors and exit codes, and that it prints what the window prints.
#include "TableLists.h"
#include "app/BatchPrint.h"
#include "label/Utf8Labels.h"
#include "platform/controls/Application.h"
#include "platform/graphics/EditorRows.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/SheetFit.h"
#include "support/Failures.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPreviewDialog.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"
#include "ui/Vobrin32.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using app::batch::Command;
using app::batch::Encoding;
using app::batch::Options;
using app::batch::Style;

namespace {

Options WithFile(Options options) {
    options.labelFiles = {QStringLiteral("a.vbr")};
    return options;
}

const label::Face* const kTimes = &label::kFaces[1];

// A label past the editor's capacity: the file, the cause and the limit.
QString CapacityFailure(const QString& file) {
    return QStringLiteral("vobrin-batch: %1: %2\n").arg(file, app::batch::CapacityText());
}

// The number of a job as lpstat lists it ("kø-12 bruger 1024 ...").
int JobNumber(const QString& job) {
    return job.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
}

TEST(BatchArguments, OptionsAndDefaults) {
    const struct {
        QStringList arguments;
        Options expected;
    } cases[] = {
        {{"a.vbr"}, WithFile({})}, // the window's start state
        {{"-n", "17", "a.vbr"}, WithFile({.copies = 17})},
        {{"-n17", "a.vbr"}, WithFile({.copies = 17})},
        {{"--copies", "17", "a.vbr"}, WithFile({.copies = 17})},
        {{"--copies=17", "a.vbr"}, WithFile({.copies = 17})},
        {{"-n", " 17", "a.vbr"}, WithFile({.copies = 17})},
        {{"-n", "1", "a.vbr"}, WithFile({.copies = 1})},
        {{"-n", "250", "a.vbr"}, WithFile({.copies = 250})},
        {{"--fill", "a.vbr"}, WithFile({.fill = true})},
        {{"--sheets", "3", "a.vbr"}, WithFile({.sheets = 3})},
        {{"--sheets=999", "a.vbr"}, WithFile({.sheets = 999})},
        {{"--skip", "0", "a.vbr"}, WithFile({})},
        {{"--skip", " 12", "--fill", "a.vbr"}, WithFile({.fill = true, .skip = 12})},
        {{"--skip=249", "-n", "250", "a.vbr"}, WithFile({.copies = 250, .skip = 249})},
        {{"-f", "times", "a.vbr"}, WithFile({.face = kTimes})},
        {{"--font=TIMES", "a.vbr"}, WithFile({.face = kTimes})},
        {{"-f", "Arial", "a.vbr"}, WithFile({})},
        {{"-s", "6", "a.vbr"}, WithFile({.pkt = 6})},
        {{"-s3", "a.vbr"}, WithFile({.pkt = 3})},
        {{"--size", " 5", "a.vbr"}, WithFile({.pkt = 5})},
        {{"--bold", "a.vbr"}, WithFile({.style = Style::Bold})},
        {{"a.vbr", "--italic"}, WithFile({.style = Style::Italic})},
        {{"-r", "a.vbr"}, WithFile({.frame = true})},
        {{"--frame", "a.vbr"}, WithFile({.frame = true})},
        {{"-rn", "9", "a.vbr"}, WithFile({.copies = 9, .frame = true})},
        {{"-rn9", "a.vbr"}, WithFile({.copies = 9, .frame = true})},
        {{"-e", "utf-8", "a.vbr"}, WithFile({.encoding = Encoding::Utf8})},
        {{"--encoding=UTF8", "a.vbr"}, WithFile({.encoding = Encoding::Utf8})},
        {{"-e", "windows-1252", "a.vbr"}, WithFile({.encoding = Encoding::Windows1252})},
        {{"--paper", "Letter", "a.vbr"}, WithFile({.paper = "Letter"})},
        {{"-o", "out.pdf", "a.vbr"}, WithFile({.pdfFile = "out.pdf"})},
        {{"--output=out.pdf", "a.vbr"}, WithFile({.pdfFile = "out.pdf"})},
        {{"-p", "kontor", "a.vbr"}, WithFile({.queue = "kontor"})},
        {{"--printer", "kontor", "a.vbr"}, WithFile({.queue = "kontor"})},
        {{"-n", "3", "--copies", "4", "a.vbr"}, WithFile({.copies = 4})}, // the last one counts
        {{"-o", "-", "-"}, Options{.pdfFile = "-", .labelFiles = {"-"}}}, // standard output and input
        {{"--", "-r"}, Options{.labelFiles = {"-r"}}},
        // Many labels, each printed with the same options, in the order given.
        {{"a.vbr", "b.vbr", "-r", "c.vbr"},
         Options{.frame = true, .labelFiles = {"a.vbr", "b.vbr", "c.vbr"}}},
        {{"-o", "x.pdf", "--", "b.vbr", "-"}, Options{.pdfFile = "x.pdf", .labelFiles = {"b.vbr", "-"}}},
        {{"--paper", "Letter", "a.vbr"}, WithFile({.paper = "Letter"})},
        {{"--fill", "a.vbr"}, WithFile({.fill = true})},
    };
    for (const auto& c : cases) {
        const Command command = app::batch::ParseArguments(c.arguments);
        EXPECT_EQ(command.kind, Command::Kind::Print) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(command.options, c.expected) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(app::batch::ParseArguments({"a.vbr", "--help"}).kind, Command::Kind::Help);
    EXPECT_EQ(app::batch::ParseArguments({"-h"}).kind, Command::Kind::Help);
    EXPECT_EQ(app::batch::ParseArguments({"--version"}).kind, Command::Kind::Version);
}

TEST(BatchArguments, UsageErrorsSayWhatIsWrong) {
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{}, "der mangler en vobrinfil"},
        {{"-n", "fem", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: fem"},
        {{"-n", "2.5", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: 2.5"},
        {{"--copies=", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: "},
        // A count outside its range is refused, as lp -n 0 is, not brought into it.
        {{"-n", "0", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: 0"},
        {{"-n", "-3", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: -3"},
        {{"-n", "251", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: 251"},
        {{"-n", "99999999999", "a.vbr"}, "antallet skal være et helt tal fra 1 til 250: 99999999999"},
        {{"-n", "-99999999999999999999999", "a.vbr"},
         "antallet skal være et helt tal fra 1 til 250: -99999999999999999999999"},
        {{"--sheets", "0", "a.vbr"}, "antallet af ark skal være et helt tal fra 1 til 999: 0"},
        {{"--sheets", "1000", "a.vbr"}, "antallet af ark skal være et helt tal fra 1 til 999: 1000"},
        {{"--sheets", "to", "a.vbr"}, "antallet af ark skal være et helt tal fra 1 til 999: to"},
        {{"--skip", "-1", "a.vbr"}, "antallet af tomme pladser skal være et helt tal fra 0 til 249: -1"},
        {{"--skip", "250", "a.vbr"}, "antallet af tomme pladser skal være et helt tal fra 0 til 249: 250"},
        {{"a.vbr", "--skip"}, "tilvalget --skip kræver en værdi"},
        {{"a.vbr", "-n"}, "tilvalget -n kræver en værdi"},
        {{"a.vbr", "--copies"}, "tilvalget --copies kræver en værdi"},
        {{"a.vbr", "-rn"}, "tilvalget -n kræver en værdi"},
        {{"-e", "latin1", "a.vbr"}, "tegnsættet skal være windows-1252 eller utf-8: latin1"},
        {{"--paper=", "a.vbr"}, "tilvalget --paper kræver et papirformat"},
        {{"--bold", "--italic", "a.vbr"}, "--bold og --italic kan ikke bruges sammen"},
        {{"-n", "5", "--fill", "a.vbr"}, "-n og --fill kan ikke bruges sammen"},
        {{"-o", "a.pdf", "-p", "kontor", "a.vbr"}, "-o og -p kan ikke bruges sammen"},
        {{"-o", "", "a.vbr"}, "tilvalget -o kræver et filnavn"},
        {{"--printer=", "a.vbr"}, "tilvalget -p kræver en printerkø"},
        {{"-x", "a.vbr"}, "ukendt tilvalg: -x"},
        {{"-rx", "a.vbr"}, "ukendt tilvalg: -x"},
        {{"--frames", "a.vbr"}, "ukendt tilvalg: --frames"},
        {{"--bold=ja", "a.vbr"}, "tilvalget --bold tager ingen værdi"},
    };
    for (const auto& c : cases) {
        const Command command = app::batch::ParseArguments(c.arguments);
        EXPECT_EQ(command.kind, Command::Kind::UsageError) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(command.error, QString::fromUtf8(c.error));
    }
    // A face or size the tables lack is told with the tables' own list.
    EXPECT_EQ(app::batch::ParseArguments({"-f", "courier", "a.vbr"}).error,
              app::batch::UnknownFaceText(QStringLiteral("courier")));
    for (const char* size : {"12", "4.0", "99999999999999999999999"})
        EXPECT_EQ(app::batch::ParseArguments({"-s", size, "a.vbr"}).error,
                  app::batch::UnknownSizeText(QString::fromLatin1(size)));
}

// Blanks around a number, as `wc -l` writes one, are read alike for every option that takes one.
TEST(BatchArguments, NumbersAreJudgedAlike) {
    const auto read = [](const char* option, const char* number) {
        const Command command = app::batch::ParseArguments({option, number, "a.vbr"});
        EXPECT_EQ(command.kind, Command::Kind::Print) << option << " " << number;
        const Options& options = command.options;
        return std::vector{options.copies, options.pkt, options.sheets, options.skip};
    };
    for (const char* number : {" 4", "4 ", "+4", "04"}) {
        EXPECT_EQ(read("-n", number), (std::vector{4, 4, 1, 0})) << number;
        EXPECT_EQ(read("-s", number), (std::vector{5, 4, 1, 0})) << number;
        EXPECT_EQ(read("--sheets", number), (std::vector{5, 4, 4, 0})) << number;
        EXPECT_EQ(read("--skip", number), (std::vector{5, 4, 1, 4})) << number;
    }
    for (const char* notNumber : {"4x", "", " ", "4 4", "0x4"})
        for (const char* option : {"-n", "-s", "--sheets", "--skip"})
            EXPECT_EQ(app::batch::ParseArguments({option, notNumber, "a.vbr"}).kind,
                      Command::Kind::UsageError)
                << option << " " << notNumber;
}

// The program itself, as a script runs it.
class BatchProgram : public TempDirTest {
protected:
    struct Result {
        int code;
        QString out, err;
    };
    Result Run(const QStringList& arguments,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
               const QString& input = QString()) {
        QProcess program;
        if (!input.isEmpty()) program.setStandardInputFile(input);
        environment.remove(QStringLiteral("DISPLAY")); // no display is needed
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // A sanitized build would add its list of suppressions used to standard error.
        environment.insert(QStringLiteral("LSAN_OPTIONS"), environment.value(QStringLiteral("LSAN_OPTIONS")) +
                                                               QStringLiteral(":print_suppressions=0"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }
    QString LabelFile(const QString& text, const QString& name = QStringLiteral("label.vbr")) {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::ToWindows1252(text));
        return file.fileName();
    }
    static bool IsA4(const QString& pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        return info.readAllStandardOutput().contains("(A4)");
    }
    const QString pdf = PathOf(QStringLiteral("sheet.pdf"));
};

TEST_F(BatchProgram, HelpAndVersionGoToStandardOutput) {
    const Result help = Run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, app::batch::HelpText());
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Brug: vobrin-batch [-n ANTAL | --fill]")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("2 forkert brug")));
    EXPECT_EQ(help.err, QString());
    const Result version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(
        version.out.contains(QRegularExpression(QStringLiteral("^vobrin-batch \\d+\\.\\d+\\.\\d+\\n$"))));
}

// A script that writes --help or --version into a full disk learns that it failed.
// A platform Qt cannot start on, chosen by the user, is said with Qt's own words and ends the run
// with 1, not with Qt's abort.
TEST_F(BatchProgram, QtThatCannotStartEndsWithOneAndASentence) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {"-o", pdf, LabelFile(QStringLiteral("a"))});
    ASSERT_TRUE(program.waitForFinished(60000)) << "vobrin-batch did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    const QString sentence = QString::fromUtf8(app::batch::kQtCannotStart);
    EXPECT_TRUE(said.startsWith(sentence.section(QStringLiteral("%s"), 0, 0)) &&
                said.endsWith(sentence.section(QStringLiteral("%s"), 1) + QLatin1Char('\n')))
        << said.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(BatchProgram, HelpAndVersionThatCannotBeWrittenEndWithOne) {
    for (const char* option : {"--help", "--version"}) {
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 1) << option;
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
                  QStringLiteral("vobrin-batch: %1\n")
                      .arg(app::batch::CannotWriteOutText(QStringLiteral("No space left on device"))))
            << option;
    }
}

// Label files are Windows-1252, as the window reads them; -e utf-8 reads what scripts write.
TEST_F(BatchProgram, ReadsTheLabelInTheEncodingNamed) {
    const auto utf8File = [&](const char* text, const QString& name) {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    const QString apple = utf8File("\xC3\x86"
                                   "blegr\xC3\xB8"
                                   "d \xE2\x82\xAC"
                                   "5",
                                   QStringLiteral("apple.vbr"));

    Result result = Run({"-e", "utf-8", "-o", pdf, apple});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Æblegrød €5")), 5);

    // Without -e the window's reading, and a word on standard error.
    result = Run({"-o", pdf, apple});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1: %2\n").arg(apple, app::batch::kLooksLikeUtf8));
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Ã†blegrÃ¸d")), 5);
    // Named, Windows-1252 is what the user asked for: no word.
    result = Run({"-e", "windows-1252", "-o", pdf, apple});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Ã†blegrÃ¸d")), 5);
    // A Windows-1252 label with the same letters is no UTF-8, and plain ASCII tells nothing apart.
    for (const QString& plain : {LabelFile(QString::fromUtf8("Æblegrød")), LabelFile(QStringLiteral("Te"))})
        EXPECT_EQ(Run({"-o", pdf, plain}).err, QString());

    // A character the editor cannot hold is refused by name, and nothing is printed.
    const QString omega = utf8File("Alfa\r\n\xCE\xA9mega", QStringLiteral("omega.vbr"));
    QFile::remove(pdf);
    result = Run({"--encoding", "utf-8", "-o", pdf, omega});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1\n").arg(FailureOf<platform::EReadError>([&] {
        label::LabelFromUtf8("Alfa\r\n\xCE\xA9mega", platform::kEditorCapacity, omega);
    })));
    EXPECT_FALSE(QFile::exists(pdf));
    const QString latin = LabelFile(QString::fromUtf8("Æble"), QStringLiteral("latin.vbr"));
    result = Run({"-e", "utf-8", "-o", pdf, latin});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1\n").arg(FailureOf<platform::EReadError>([&] {
        label::LabelFromUtf8(platform::ToWindows1252(QString::fromUtf8("Æble")), platform::kEditorCapacity,
                             latin);
    })));
}

// The editor's capacity counts characters as a save stores them: a UTF-8 label of three-byte
// characters up to the capacity prints whole, one character more is refused.
TEST_F(BatchProgram, Utf8LabelsFillTheEditorsCapacity) {
    const auto euros = [&](int count) {
        QFile file(PathOf(QStringLiteral("euro.vbr")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xE2\x82\xAC").repeated(count - 1) + "X");
        return file.fileName();
    };
    Result result = Run({"-e", "utf-8", "-n", "1", "-o", pdf, euros(platform::TMemo::kCapacity)});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    const QString over = euros(platform::TMemo::kCapacity + 1);
    result = Run({"-e", "utf-8", "-n", "1", "-o", pdf, over});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, CapacityFailure(over));
}

TEST_F(BatchProgram, UsageErrorEndsWithTwo) {
    // One above the largest size: a size no table row has.
    const QString size =
        QString::number(std::ranges::max(label::kSizeSteps, {}, &label::SizeStep::pkt).pkt + 1);
    const Result result = Run({QStringLiteral("-s"), size, LabelFile(QStringLiteral("a"))});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1\n%2\n")
                              .arg(app::batch::UnknownSizeText(size), app::batch::TryHelpText()));
}

TEST_F(BatchProgram, PrintsAPdfWithTheWindowsDefaults) {
    const Result result = Run({QStringLiteral("-o"), pdf, LabelFile(QStringLiteral("Hyldebær\r\n2026"))});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    ASSERT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Hyldebær")), 5);
}

// A count outside its range is a usage error, as lp -n 0 is: nothing is printed or written, and
// the message names the range.
TEST_F(BatchProgram, CountsOutsideTheirRangeAreRefused) {
    const QString label = LabelFile(QStringLiteral("Hyldebær"));
    // The parser's words for them are pinned by UsageErrorsSayWhatIsWrong; the program says them.
    const QStringList cases[] = {
        {"-n", "0"}, {"-n", "-3"}, {"-n", "99999999999"}, {"--sheets", "0"}, {"--skip", "250"}};
    for (const QStringList& c : cases) {
        const QStringList arguments = c + QStringList{"-o", pdf, label};
        const Command parsed = app::batch::ParseArguments(arguments);
        ASSERT_EQ(parsed.kind, Command::Kind::UsageError) << c.join(' ').toStdString();
        const Result result = Run(arguments);
        EXPECT_EQ(result.code, 2) << c.join(' ').toStdString();
        EXPECT_EQ(result.err,
                  QStringLiteral("vobrin-batch: %1\n%2\n").arg(parsed.error, app::batch::TryHelpText()));
        EXPECT_FALSE(QFile::exists(pdf)) << c.join(' ').toStdString();
    }
    // The ends of the range print.
    for (const char* count : {"1", "250"}) {
        EXPECT_EQ(Run({"-n", count, "-o", pdf, label}).code, 0) << count;
        EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Hyldebær")), QString::fromLatin1(count).toInt());
    }
}

// The label the sheet was made for: 250 framed copies in Times 5 pkt make 9 columns on A4, and
// the 9th runs off the right edge. It still prints, and standard error says so.
TEST_F(BatchProgram, CopiesOffThePageAreToldAndStillPrinted) {
    const QString jam =
        LabelFile(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit"));
    const Result result = Run({"-n", "250", "-f", "times", "-s", "5", "-r", "-o", pdf, jam});
    if (!IsA4(pdf)) GTEST_SKIP() << "the default paper here is not A4";
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1\n").arg(print::FitSentence({250, 232})));
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("appetit")),
              250); // the cut copies are printed as far as the paper goes

    EXPECT_EQ(Run({"-n", "232", "-f", "times", "-s", "5", "-r", "-o", pdf, jam}).err, QString());
}

// Many labels in one run: one page per label in the order given, each page the page a run of its
// own prints, pixel for pixel (rendered with pdftoppm), with the same options for each, also
// where a label's page has nothing to share between its copies.
TEST_F(BatchProgram, ManyLabelsPrintOnePagePerLabelInOrder) {
    const QStringList labels{
        LabelFile(QString::fromUtf8("Hyldebær\r\n2026"), QStringLiteral("a.vbr")),
        LabelFile(QString::fromUtf8("Rabarbermarmelade med vanilje og citronskal\r\n\r\nleg. 4 dage"),
                  QStringLiteral("b.vbr")),
        LabelFile(QStringLiteral("Solbær"), QStringLiteral("c.vbr")),
        // Pages with nothing to share between copies: an empty label, and one of blank lines.
        LabelFile(QString(), QStringLiteral("d.vbr")),
        LabelFile(QStringLiteral("\r\n\r\n"), QStringLiteral("e.vbr")),
    };
    const QStringList options{"-n", "40", "-f", "times", "-s", "5", "-r"};
    const Result result = Run(options + QStringList{"-o", pdf} + labels);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    ASSERT_EQ(PdfPageCount(pdf), labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString single = PathOf(QStringLiteral("single%1.pdf").arg(i));
        ASSERT_EQ(Run(options + QStringList{"-o", single, labels[i]}).code, 0);
        EXPECT_EQ(QImage(PdfPageToPng(pdf, int(i) + 1, 100)), QImage(PdfToPng(single, 100)))
            << "page " << i + 1;
    }
    // The order is the arguments'.
    const Result reversed = Run(options + QStringList{"-o", pdf, labels[2], labels[0]});
    EXPECT_EQ(reversed.code, 0);
    EXPECT_EQ(QImage(PdfPageToPng(pdf, 1, 100)),
              QImage(PdfToPng(PathOf(QStringLiteral("single2.pdf")), 100)));
    EXPECT_EQ(QImage(PdfPageToPng(pdf, 2, 100)),
              QImage(PdfToPng(PathOf(QStringLiteral("single0.pdf")), 100)));
    // Without frames an empty label draws nothing at all on its page, beside a label that does.
    const Result unframed = Run({"-n", "40", "-o", pdf, labels[0], labels[3]});
    EXPECT_EQ(unframed.code, 0) << unframed.err.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 2);
    const QString empty = PathOf(QStringLiteral("empty.pdf"));
    ASSERT_EQ(Run({"-n", "40", "-o", empty, labels[3]}).code, 0);
    EXPECT_EQ(QImage(PdfPageToPng(pdf, 2, 100)), QImage(PdfToPng(empty, 100)));
}

// A PDF is no text for a terminal: "-o -" with standard output on one (a pseudo-terminal that
// script(1) gives it) is refused, as gzip refuses, and nothing is written to it.
TEST_F(BatchProgram, StandardOutputOnATerminalIsRefused) {
    const QString label = LabelFile(QStringLiteral("Et"));
    QProcess terminal;
    terminal.start(QStringLiteral("script"),
                   {"-qec", QStringLiteral("%1 -o - %2").arg(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), label),
                    "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    EXPECT_EQ(terminal.exitCode(), 1);
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("vobrin-batch: -: ") + app::batch::kNoPdfOnTerminal))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("%PDF")));
}

// A label that fails is named with its cause, the others still print, and the run ends with 1.
// What is told of a sheet names its label when there are several.
TEST_F(BatchProgram, AFailedLabelIsNamedAndTheRunGoesOn) {
    const QString first =
        LabelFile(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nEt"),
                  QStringLiteral("first.vbr"));
    const QString missing = PathOf(QStringLiteral("missing.vbr"));
    const QString big =
        LabelFile(QString(platform::kEditorCapacity + 1, QLatin1Char('x')), QStringLiteral("big.vbr"));
    const QString last =
        LabelFile(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nTre"),
                  QStringLiteral("last.vbr"));
    Result result = Run({"-n", "250", "-f", "times", "-s", "5", "-r", "-o", pdf, first, missing, big, last});
    EXPECT_EQ(result.code, 1);
    const QStringList told = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(told.size(), 4) << result.err.toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("vobrin-batch: %1: ").arg(first)) &&
                told[0].contains(QStringLiteral(" af 250 vobrinter")))
        << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("vobrin-batch: %1: %2")
                           .arg(missing, app::batch::CannotOpenLabelText(
                                             QStringLiteral("No such file or directory"))));
    EXPECT_EQ(told[2] + QLatin1Char('\n'), CapacityFailure(big));
    EXPECT_TRUE(told[3].startsWith(QStringLiteral("vobrin-batch: %1: ").arg(last))) << told[3].toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 2);
    EXPECT_GT(PdfText(pdf).count(QStringLiteral("Et")), 0);
    EXPECT_GT(PdfText(pdf).count(QStringLiteral("Tre")), 0);

    // When no label prints, nothing is written.
    QFile::remove(pdf);
    result = Run({"-o", pdf, missing, PathOf(QStringLiteral("also-missing.vbr"))});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err.count(app::batch::CannotOpenLabelText(QStringLiteral("No such file or directory"))),
              2);
    EXPECT_FALSE(QFile::exists(pdf));
}

// On a queue each label is a job of its own, in the order given, named after its file, and its
// id is told on standard output as lp tells it.
TEST_F(BatchProgram, ManyLabelsOnAQueueAreAJobEach) {
    const QString queue = QStringLiteral("vobrin-test-batch-many");
    CancelJobsOn(queue);
    const QStringList labels{LabelFile(QStringLiteral("En"), QStringLiteral("1.vbr")),
                             LabelFile(QStringLiteral("To"), QStringLiteral("2.vbr")),
                             LabelFile(QStringLiteral("Tre"), QStringLiteral("3.vbr"))};
    const Result result = Run(QStringList{"-p", queue, "-n", "3"} + labels);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    const QStringList jobs = JobsOn(queue);
    ASSERT_EQ(jobs.size(), 3);
    QString told;
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(JobAttributeOf(jobs[i], "job-name"), QStringLiteral("%1.vbr").arg(i + 1));
        told += app::batch::JobIdText(queue, JobNumber(jobs[i]), 1);
    }
    EXPECT_EQ(result.out, told);
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const QString sent = SpoolFileOf(jobs[i]);
        if (!QFileInfo(sent).isReadable()) GTEST_SKIP() << "the spool folder is readable by its owner only";
        EXPECT_EQ(PdfPageCount(sent), 1);
        EXPECT_EQ(PdfText(sent).count(QStringList{"En", "To", "Tre"}[i]), 3) << "job " << i + 1;
    }
    CancelJobsOn(queue);
}

// A job is named as lp names it, after its file without the folder and "(stdin)" for standard
// input, and its id is told as lp tells it, in Danish; lp is run on the same files to compare.
TEST_F(BatchProgram, JobsAreNamedAndToldAsLpDoes) {
    const QString queue = QStringLiteral("vobrin-test-batch-jobs");
    CancelJobsOn(queue);
    const QString label = LabelFile(QStringLiteral("Til kontoret"), QStringLiteral("kontor label.vbr"));
    const auto lp = [&](const QStringList& files) {
        QProcess lp;
        if (files.isEmpty()) lp.setStandardInputFile(label);
        lp.start(QStringLiteral("lp"), QStringList{"-d", queue} + files);
        EXPECT_TRUE(lp.waitForFinished(60000));
        return QString::fromUtf8(lp.readAllStandardOutput());
    };
    // Debian's Danish catalogue of CUPS has no words for lp's line, so lp tells it in English under
    // a Danish locale too; ours says the same in Danish.
    const auto lpWords = [&](const QString& job, int files) {
        return QStringLiteral("request id is %1-%2 (%3 file(s))\n").arg(queue).arg(JobNumber(job)).arg(files);
    };
    const struct {
        const char* name;
        QStringList files; // none: standard input
        const char* jobName;
    } cases[] = {{"a file", {label}, "kontor label.vbr"}, {"standard input", {}, "(stdin)"}};
    for (const auto& c : cases) {
        const QString lps = lp(c.files);
        const Result ours =
            Run(QStringList{"-p", queue} + (c.files.isEmpty() ? QStringList{"-"} : c.files),
                QProcessEnvironment::systemEnvironment(), c.files.isEmpty() ? label : QString());
        EXPECT_EQ(ours.code, 0) << c.name << ": " << ours.err.toStdString();
        const QStringList jobs = JobsOn(queue);
        ASSERT_EQ(jobs.size(), 2) << c.name;
        const int files = c.files.isEmpty() ? 0 : 1;
        EXPECT_EQ(lps, lpWords(jobs[0], files)) << c.name;
        EXPECT_EQ(ours.out, app::batch::JobIdText(queue, JobNumber(jobs[1]), files)) << c.name;
        EXPECT_EQ(JobAttributeOf(jobs[0], "job-name"), QString::fromUtf8(c.jobName)) << c.name << ": lp's";
        EXPECT_EQ(JobAttributeOf(jobs[1], "job-name"), QString::fromUtf8(c.jobName)) << c.name;
        CancelJobsOn(queue);
    }

    // An id that cannot be told is said on standard error, but the job is printed and the run
    // ends with 0, as lp's does: a script that trusted a failure would print the label again.
    // Standard output is a full disk, or a pipe whose reader has gone.
    const struct {
        const char* name;
        const char* cause;
        bool closedPipe;
    } untold[] = {{"a full disk", "No space left on device", false}, {"a closed pipe", "Broken pipe", true}};
    for (const auto& c : untold) {
        const auto runWithUntoldId = [&](const QString& executable, const QStringList& arguments) {
            int ends[2] = {-1, -1};
            if (c.closedPipe) {
                EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
                ::close(ends[0]);
            }
            auto program = std::make_unique<QProcess>();
            program->setStandardOutputFile(QStringLiteral("/dev/full"));
            // As a shell starts it: the test's own runner may ignore SIGPIPE, a shell does not.
            program->setChildProcessModifier([fd = ends[1]] {
                ::signal(SIGPIPE, SIG_DFL);
                if (fd >= 0) ::dup2(fd, STDOUT_FILENO);
            });
            program->start(executable, arguments);
            EXPECT_TRUE(program->waitForFinished(60000)) << executable.toStdString() << " did not end";
            if (ends[1] >= 0) ::close(ends[1]);
            return program;
        };
        const auto lp = runWithUntoldId(QStringLiteral("lp"), {"-d", queue, label});
        EXPECT_EQ(lp->exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(lp->exitCode(), 0) << c.name << ": lp's";
        const auto ours = runWithUntoldId(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {"-p", queue, label});
        EXPECT_EQ(ours->exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(ours->exitCode(), 0) << c.name;
        EXPECT_EQ(QString::fromUtf8(ours->readAllStandardError()),
                  QStringLiteral("vobrin-batch: %1\n")
                      .arg(app::batch::CannotWriteOutText(QString::fromUtf8(c.cause))))
            << c.name;
        EXPECT_EQ(JobsOn(queue).size(), 2) << c.name;
        CancelJobsOn(queue);
    }
}

// --sheets N prints each sheet N times: on a queue as the job's copies of its one page, into a
// PDF file as N pages that are each the sheet a run without it prints.
TEST_F(BatchProgram, SheetsPrintEachSheetThatManyTimes) {
    const QString queue = QStringLiteral("vobrin-test-batch-sheets");
    CancelJobsOn(queue);
    const QStringList labels{LabelFile(QStringLiteral("En"), QStringLiteral("1.vbr")),
                             LabelFile(QString::fromUtf8("Rødgrød\r\nmed fløde"), QStringLiteral("2.vbr"))};
    Result result = Run(QStringList{"--sheets", "3", "-r", "-p", queue} + labels);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    const QStringList jobs = JobsOn(queue);
    ASSERT_EQ(jobs.size(), 2);
    for (const QString& job : jobs) {
        EXPECT_EQ(JobAttributeOf(job, "copies"), QStringLiteral("3")) << job.toStdString();
        const QString sent = SpoolFileOf(job);
        if (QFileInfo(sent).isReadable()) {
            EXPECT_EQ(PdfPageCount(sent), 1);
        }
    }
    CancelJobsOn(queue);
    // Without --sheets the job asks for no copies of its own: the queue's default stands.
    ASSERT_EQ(Run({"-p", queue, labels[0]}).code, 0);
    ASSERT_EQ(JobsOn(queue).size(), 1);
    EXPECT_NE(JobAttributeOf(JobsOn(queue).first(), "copies"), QStringLiteral("3"));
    CancelJobsOn(queue);

    result = Run(QStringList{"--sheets", "3", "-r", "-o", pdf} + labels);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 6);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString single = PathOf(QStringLiteral("single%1.pdf").arg(i));
        ASSERT_EQ(Run({"-r", "-o", single, labels[i]}).code, 0);
        const QImage sheet(PdfToPng(single, 100));
        for (int copy = 1; copy <= 3; ++copy)
            EXPECT_EQ(QImage(PdfPageToPng(pdf, int(i) * 3 + copy, 100)), sheet)
                << "label " << i + 1 << ", sheet " << copy;
    }
}

// --skip N leaves the sheet's first N places empty: the copies stand where they stand on a sheet
// of N more, and nothing stands above them. With --fill the rest of the page is filled.
TEST_F(BatchProgram, SkipLeavesTheFirstPlacesEmpty) {
    const QString label = LabelFile(QString::fromUtf8("Hyldebær\r\n2026"));
    const QString whole = PathOf(QStringLiteral("whole.pdf"));
    ASSERT_EQ(Run({"-r", "-n", "8", "-o", whole, label}).code, 0);
    const Result result = Run({"-r", "--skip", "3", "-n", "5", "-o", pdf, label});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Hyldebær")), 5);
    EXPECT_EQ(PdfText(whole).count(QString::fromUtf8("Hyldebær")), 8);

    const QImage skipped = QImage(PdfToPng(pdf, 150)).convertToFormat(QImage::Format_Grayscale8);
    const QImage full = QImage(PdfToPng(whole, 150)).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(skipped.size(), full.size());
    const auto blank = [](const QImage& image, int row) {
        const uchar* line = image.constScanLine(row);
        return std::all_of(line, line + image.width(), [](uchar pixel) { return pixel == 255; });
    };
    int first = 0; // the first row with ink on the skipped sheet
    while (first < skipped.height() && blank(skipped, first))
        ++first;
    ASSERT_LT(first, skipped.height()) << "nothing printed";
    int inkAbove = 0; // of the whole sheet, rows with ink above that row: its first three copies
    for (int row = 0; row < first; ++row)
        inkAbove += !blank(full, row);
    EXPECT_GT(inkAbove, 0);
    for (int row = first; row < skipped.height(); ++row)
        ASSERT_EQ(std::memcmp(skipped.constScanLine(row), full.constScanLine(row), size_t(full.width())), 0)
            << "row " << row;

    // A partly used sheet filled: the jam label fills A4 with 232, so 222 after 10 places.
    const QString jam =
        LabelFile(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit"));
    Result filled = Run({"--fill", "--skip", "10", "-f", "times", "-s", "5", "-r", "-o", pdf, jam});
    EXPECT_EQ(filled.code, 0) << filled.err.toStdString();
    EXPECT_EQ(filled.err, QString());
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("appetit")), 222);
    // A sheet whose places are all used is told so, and nothing is printed.
    QFile::remove(pdf);
    filled = Run({"--fill", "--skip", "240", "-f", "times", "-s", "5", "-r", "-o", pdf, jam});
    EXPECT_EQ(filled.code, 1);
    EXPECT_EQ(filled.err,
              QStringLiteral("vobrin-batch: %1: %2\n").arg(pdf, app::batch::SkipLeavesAllText(232, 240)));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(BatchProgram, FailuresEndWithOneAndNameTheirCause) {
    const QString missing = PathOf(QStringLiteral("missing.vbr"));
    Result result = Run({QStringLiteral("-o"), pdf, missing});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1: %2\n")
                              .arg(missing, app::batch::CannotOpenLabelText(
                                                QStringLiteral("No such file or directory"))));
    EXPECT_FALSE(QFile::exists(pdf));

    const QString label = LabelFile(QStringLiteral("a"));
    const QString unwritable = PathOf(QStringLiteral("no-such-folder/sheet.pdf"));
    result = Run({QStringLiteral("-o"), unwritable, label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1: No such file or directory\n").arg(unwritable));

    result = Run({QStringLiteral("-p"), QStringLiteral("vobrin-test-no-such-queue"), label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: vobrin-test-no-such-queue: %1\n").arg(app::batch::kNoSuchQueue));

    result = Run({QStringLiteral("-p"), QStringLiteral("vobrin-test-refusing"), label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: vobrin-test-refusing: Destination \"vobrin-test-refusing\" "
                             "is not accepting jobs.\n"));

    QFile big(PathOf(QStringLiteral("big.vbr"))); // one byte past the editor's capacity
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(platform::TMemo::kCapacity + 1, 'x'));
    big.close();
    result = Run({QStringLiteral("-o"), pdf, big.fileName()});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, CapacityFailure(big.fileName()));
}

// A queue, named or the user's default, gets one job. The tests' held queue keeps it to be seen.
TEST_F(BatchProgram, PrintsOnANamedOrTheDefaultQueue) {
    const QString queue = QStringLiteral("vobrin-test-batch");
    const auto jobs = [&] { return JobsOn(queue).size(); };
    CancelJobsOn(queue);
    const QString label = LabelFile(QStringLiteral("Til kontoret"));
    Result result = Run({QStringLiteral("-p"), queue, label});
    ASSERT_NE(result.err, QStringLiteral("vobrin-batch: %1: %2\n").arg(queue, app::batch::kNoSuchQueue))
        << "test queue missing: see scripts/test-printer.sh";
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(jobs(), 1);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PRINTER"), queue); // the user's default queue
    result = Run({label}, environment);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(jobs(), 2);
    CancelJobsOn(queue);
}

// The paper: A4 into a PDF file unless another is named; a queue's own default unless another
// is named; a name neither CUPS nor the queue knows is an error.
TEST_F(BatchProgram, PaperIsTheQueuesOrTheOneNamed) {
    const auto pageSize = [](const QString& pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        return out.section(QStringLiteral("Page size:"), 1).section(QLatin1Char('\n'), 0, 0).simplified();
    };
    const QString label = LabelFile(QStringLiteral("Til kontoret"));
    EXPECT_EQ(Run({"-o", pdf, label}).code, 0);
    EXPECT_EQ(pageSize(pdf), QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_EQ(Run({"--paper", "Letter", "-o", pdf, label}).code, 0);
    EXPECT_EQ(pageSize(pdf), QStringLiteral("612 x 792 pts (letter)"));
    EXPECT_EQ(Run({"--paper", "iso_a5_148x210mm", "-o", pdf, label}).code, 0);
    EXPECT_EQ(pageSize(pdf), QStringLiteral("420 x 595 pts (A5)"));

    const QString queue = QStringLiteral("vobrin-test-batch-letter");
    CancelJobsOn(queue);
    for (const auto& [paper, size] :
         {std::pair{"", "612 x 792 pts (letter)"}, std::pair{"A5", "420 x 595 pts"}}) {
        QStringList arguments{"-p", queue, label};
        if (*paper) arguments << "--paper" << QString::fromLatin1(paper);
        const Result result = Run(arguments);
        EXPECT_EQ(result.code, 0) << result.err.toStdString();
        const QStringList jobs = JobsOn(queue);
        ASSERT_EQ(jobs.size(), 1);
        const QString sent = SpoolFileOf(jobs.first());
        if (!QFileInfo(sent).isReadable()) GTEST_SKIP() << "the spool folder is readable by its owner only";
        EXPECT_TRUE(pageSize(sent).startsWith(QString::fromLatin1(size))) << pageSize(sent).toStdString();
        CancelJobsOn(queue);
    }

    Result result = Run({"--paper", "A4", "-p", "vobrin-test-batch-label", label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: vobrin-test-batch-label: %1\n")
                              .arg(app::batch::MissingPaperText(QStringLiteral("A4"))));
    result = Run({"--paper", "A11", "-o", pdf, label});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: %1\n").arg(app::batch::UnknownPaperText(QStringLiteral("A11"))));
}

// --fill prints as many copies as the page holds: on A4 the framed jam label fills 8 columns,
// 232 copies, and the 233rd would be the first off the page.
TEST_F(BatchProgram, FillPrintsAsManyCopiesAsThePageHolds) {
    const QString jam =
        LabelFile(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit"));
    Result result = Run({"--fill", "-f", "times", "-s", "5", "-r", "-o", pdf, jam});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, QString()); // all of them lie on the page
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("appetit")), 232);
    result = Run({"-n", "233", "-f", "times", "-s", "5", "-r", "-o", pdf, jam});
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1\n").arg(print::FitSentence({233, 232})));

    // A row wider than the label printer's narrowest label ("Return Address", 3/4 in): none fits,
    // and nothing is printed.
    CancelJobsOn(QStringLiteral("vobrin-test-batch-label"));
    result = Run({"--fill", "-s", "6", "--paper", "w54h144", "-p", "vobrin-test-batch-label",
                  LabelFile(QStringLiteral("WWWWWWWWWWW"))});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: vobrin-test-batch-label: %1\n").arg(print::CapacitySentence(0)));
    EXPECT_EQ(JobsOn(QStringLiteral("vobrin-test-batch-label")), QStringList());
}

// On every printer of the tests' server vobrin-batch prints on the printer's own paper, names it
// by the queue's own name, and fills it as the window's preview counts (kPeerFigures): --fill
// prints K copies, of which those the page's edge cuts are told, and one copy more puts no
// more copies wholly on the page.
TEST_F(BatchProgram, EveryPrinterGetsAFullSheetOnItsOwnPaper) {
    const QString label = LabelFile(QString::fromUtf8(kPeerLabel));
    for (const PeerFigures& peer : kPeerFigures) {
        const QString queue = QStringLiteral("vobrin-test-batch-table-") + QLatin1String(peer.queue);
        CancelJobsOn(queue);
        Result result = Run({"--fill", "-s", "6", "-r", "-p", queue, label});
        EXPECT_EQ(result.code, 0) << peer.queue << result.err.toStdString();
        const QString told =
            peer.whole == peer.copies
                ? QString()
                : QStringLiteral("vobrin-batch: %1\n").arg(print::FitSentence({peer.copies, peer.whole}));
        EXPECT_EQ(result.err, told) << peer.queue;
        const QStringList jobs = JobsOn(queue);
        ASSERT_EQ(jobs.size(), 1) << peer.queue;
        EXPECT_EQ(MediaOf(jobs.first()), QLatin1String(peer.media)) << peer.queue;
        const QString sent = SpoolFileOf(jobs.first());
        if (QFileInfo(sent).isReadable()) {
            EXPECT_NEAR(PdfPageSize(sent).width(), peer.points.width(), 0.5) << peer.queue;
            EXPECT_NEAR(PdfPageSize(sent).height(), peer.points.height(), 0.5) << peer.queue;
        }
        CancelJobsOn(queue);
        if (peer.copies < 250) {
            result = Run({"-n", QString::number(peer.copies + 1), "-s", "6", "-r", "-p", queue, label});
            EXPECT_TRUE(result.err.startsWith(
                QStringLiteral("vobrin-batch: %1 af %2 vobrinter").arg(peer.whole).arg(peer.copies + 1)))
                << peer.queue << ": " << result.err.toStdString();
            CancelJobsOn(queue);
        }
    }
}

// The user's CUPS choices as lp and lpstat take them: the default queue from the user's
// ~/.cups/lpoptions over the system's, and a paper kept for a queue. HOME is the test's own.
TEST_F(BatchProgram, TakesTheUsersLpoptionsAsLpDoes) {
    const QString label = LabelFile(QStringLiteral("Til kontoret"));
    const QString userOptions = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    const QString systemRoot = PathOf(QStringLiteral("etc-cups"));
    QDir().mkpath(QFileInfo(userOptions).path());
    QDir().mkpath(systemRoot);
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PRINTER"));
    environment.remove(QStringLiteral("LPDEST"));
    environment.insert(QStringLiteral("CUPS_SERVERROOT"), systemRoot); // where the system's lpoptions lie
    const auto lpstatDefault = [&] {
        QProcess lpstat;
        lpstat.setProcessEnvironment(environment);
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
        lpstat.waitForFinished();
        return QString::fromUtf8(lpstat.readAllStandardOutput()).section(QStringLiteral(": "), 1).trimmed();
    };
    // The job the queue got, and its paper with every other part of its media (a tray, a type).
    const auto printedOn = [](const QString& queue) {
        const QStringList jobs = JobsOn(queue);
        const QString media = jobs.size() == 1 ? AttributesOf(jobs.first()).value(QStringLiteral("media"))
                                               : QStringLiteral("<%1 jobs>").arg(jobs.size());
        CancelJobsOn(queue);
        return media;
    };
    const struct {
        const char* name;
        QByteArray user, system;
        const char* queue; // the default, as lpstat -d tells it
        const char* media; // the paper a job on it carries
    } cases[] = {
        {"the system's default", "", "Default vobrin-test-batch-ipp-a5\n", "vobrin-test-batch-ipp-a5", "A5"},
        {"the user's over the system's", "Default vobrin-test-batch-ipp-4x6\n",
         "Default vobrin-test-batch-ipp-a5\n", "vobrin-test-batch-ipp-4x6", "4x6"},
        {"a paper kept for the queue", "Default vobrin-test-lpopt-letter media=A5\n", "",
         "vobrin-test-lpopt-letter", "A5"},
        {"a kept paper the queue lacks is passed over", "Default vobrin-test-lpopt-label media=A4\n", "",
         "vobrin-test-lpopt-label", "w81h252"},
        {"a kept paper the queue lacks is no tray", "Default vobrin-test-lpopt-label media=A4,Upper\n", "",
         "vobrin-test-lpopt-label", "w81h252,Upper"},
    };
    for (const auto& c : cases) {
        write(userOptions, c.user);
        write(systemRoot + QStringLiteral("/lpoptions"), c.system);
        EXPECT_EQ(lpstatDefault(), QLatin1String(c.queue)) << c.name;
        const QString queue = QString::fromLatin1(c.queue);
        CancelJobsOn(queue);
        const Result result = Run({label}, environment);
        EXPECT_EQ(result.code, 0) << c.name << ": " << result.err.toStdString();
        EXPECT_EQ(printedOn(queue), QLatin1String(c.media)) << c.name;
    }
    // lp, given the kept paper, sends the same paper, by the name lpoptions gave it (lpoptions
    // writes a kept paper of the default queue on its Default line, of another on a Dest line).
    write(userOptions, "Dest vobrin-test-lpopt-letter media=A5\n");
    const QString queue = QStringLiteral("vobrin-test-lpopt-letter");
    CancelJobsOn(queue);
    ASSERT_EQ(Run({"-p", queue, label}, environment).code, 0);
    const QString ours = printedOn(queue);
    ASSERT_EQ(Run({"-o", pdf, label}).code, 0);
    QProcess lp;
    lp.setProcessEnvironment(environment);
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, pdf});
    lp.waitForFinished();
    const QString lps = printedOn(queue);
    EXPECT_EQ(ours, QStringLiteral("A5"));
    EXPECT_EQ(ours, lps);
    QFile::remove(userOptions);
}

// --paper takes names in any case, the queue's own PPD names and their texts; "--paper help"
// lists them.
TEST_F(BatchProgram, PaperNamesAsCupsToolsTakeThem) {
    const QString label = LabelFile(QStringLiteral("Til kontoret"));
    for (const char* name : {"letter", "LETTER", "na_letter_8.5x11in"}) {
        EXPECT_EQ(Run({"--paper", name, "-o", pdf, label}).code, 0) << name;
        EXPECT_NEAR(PdfPageSize(pdf).width(), 612, 0.5) << name;
    }
    const struct {
        const char* queue;
        const char* paper;
        const char* media;
    } cases[] = {
        {"vobrin-test-paper-label", "w81h252", "w81h252"},
        {"vobrin-test-paper-label", "address", "w81h252"},
        {"vobrin-test-paper-label", "Return Address", "w54h144"},
        {"vobrin-test-paper-letter", "a5", "A5"},
        {"vobrin-test-paper-letter", "iso_a5_148x210mm", "A5"},
        {"vobrin-test-batch-ipp-borderless", "4x6", "4x6.Borderless"},
        {"vobrin-test-batch-ipp-borderless", "4x6.borderless", "4x6.Borderless"},
        {"vobrin-test-batch-ipp-borderless", "na_index-4x6_4x6in", "4x6.Borderless"},
    };
    for (const auto& c : cases) {
        const QString queue = QString::fromLatin1(c.queue);
        CancelJobsOn(queue);
        const Result result = Run({"--paper", c.paper, "-p", queue, label});
        EXPECT_EQ(result.code, 0) << c.paper << ": " << result.err.toStdString();
        const QStringList jobs = JobsOn(queue);
        ASSERT_EQ(jobs.size(), 1) << c.paper;
        EXPECT_EQ(MediaOf(jobs.first()), QLatin1String(c.media)) << c.paper;
        CancelJobsOn(queue);
    }
    Result result = Run({"--paper", "A4", "-p", "vobrin-test-batch-ipp-borderless", label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: vobrin-test-batch-ipp-borderless: %1\n")
                              .arg(app::batch::MissingPaperText(QStringLiteral("A4"))));
    result = Run({"--paper", "A11", "-p", "vobrin-test-paper-letter", label});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: %1\n").arg(app::batch::UnknownPaperText(QStringLiteral("A11"))));

    // A queue that names no default paper: no numbers for a paper that is not the printer's.
    const QString noDefault = QStringLiteral("vobrin-test-batch-no-default");
    CancelJobsOn(noDefault);
    result = Run({"-p", noDefault, label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(
        result.err,
        QStringLiteral("vobrin-batch: %1: %2\n").arg(noDefault, app::batch::NoDefaultPaperText(noDefault)));
    EXPECT_EQ(JobsOn(noDefault), QStringList());
    EXPECT_EQ(Run({"--paper", "4x6", "-p", noDefault, label}).code, 0);
    EXPECT_EQ(JobsOn(noDefault).size(), 1);
    CancelJobsOn(noDefault);

    result = Run({"--paper", "help", "-p", "vobrin-test-paper-label"});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().simplified(), QStringLiteral("w81h252 28.6 x 88.9 mm Address (standard)"));
    result = Run({"--paper", "HELP"});
    EXPECT_EQ(result.code, 0);
    for (const char* name : {"A4", "Letter", "A5", "Legal"})
        EXPECT_TRUE(result.out.split(QLatin1Char('\n')).contains(QLatin1String(name))) << name;
}

// A CUPS server that has stopped answering: vobrin-batch gives up within the program's wait and
// says which server did not answer.
TEST_F(BatchProgram, SilentServerIsNamedAndGivenUp) {
    const SilentServer silent;
    ASSERT_TRUE(silent.Listening());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), silent.Address());
    for (const QStringList& arguments : {QStringList{"-p", "vobrin-test-batch"}, QStringList{}}) {
        const QString destination = arguments.isEmpty() ? QString() : arguments[1] + QStringLiteral(": ");
        const Result result = Run(arguments + QStringList{LabelFile(QStringLiteral("a"))}, environment);
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1%2\n")
                                  .arg(destination, platform::SilentServerText(silent.Address())));
    }
}

// The window and vobrin-batch print the same label file with the same settings: the two pages
// are the same drawing, pixel for pixel. The label has a line the editor wraps and an empty line.
class WindowAndBatch : public BatchProgram {
protected:
    WindowAndBatch() {
        application.Title = QStringLiteral("Vobrin");
        application.ErrorBox = [this](const QString&, const QString& text) { errors << text; };
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(PathOf(QStringLiteral("window.pdf")));
        form = std::make_unique<TForm1>(printer);
        form->PrintDialog1 = std::make_unique<ScriptedPrintDialog>(true);
        auto open = std::make_unique<ScriptedFileDialog>();
        openDialog = open.get();
        form->OpenDialog1 = std::move(open);
        form->show();
    }
    // Loads the file with "Hent vobrin" and prints with "Udskriv vobrin".
    void PrintInWindow(const QString& file) {
        openDialog->next = file;
        form->Button5->click();
        form->Button3->click();
    }
    static QImage Page(const QString& pdf) { return QImage(PdfToPng(pdf, 200)); }

    platform::TApplication application;
    platform::QtPrinter printer;
    std::unique_ptr<TForm1> form;
    ScriptedFileDialog* openDialog;
    QStringList errors;
};

TEST_F(WindowAndBatch, PrintTheSameDrawing) {
    const QString file = LabelFile(QString::fromUtf8(
        "Rabarbermarmelade med vanilje og citronskal\r\n\r\nKogt den 3. juni 2026, leg. 4 dage"));
    const QString batchPdf = PathOf(QStringLiteral("batch.pdf"));

    // Times 5 pkt, bold, framed, 7 copies.
    form->Times1->trigger();
    form->N10pkt1->trigger();
    form->Button2->click();
    form->CheckBox1->setChecked(true);
    form->SpinEdit1->SetValue(7);
    PrintInWindow(file);
    ASSERT_EQ(errors, QStringList());
    ASSERT_GT(form->Memo1->Lines().Count(), 3) << "the first line is wrapped in the editor";
    Result result = Run({"-n", "7", "-f", "times", "-s", "5", "--bold", "-r", "-o", batchPdf, file});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(Page(PathOf(QStringLiteral("window.pdf"))), Page(batchPdf));

    // Arial 6 pkt, italic, no frame, 250 copies (more than the page holds).
    form->Areal1->trigger();
    form->RadioGroup2->Item("&6 pkt")->click();
    form->Button1->click();
    form->CheckBox1->setChecked(false);
    form->SpinEdit1->SetValue(250);
    PrintInWindow(file);
    ASSERT_EQ(errors, QStringList());
    result = Run({"-n", "250", "-s", "6", "--italic", "-o", batchPdf, file});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(Page(PathOf(QStringLiteral("window.pdf"))), Page(batchPdf));

    // A different drawing is seen as different.
    result = Run({"-n", "250", "-s", "6", "--bold", "-o", batchPdf, file});
    EXPECT_NE(Page(PathOf(QStringLiteral("window.pdf"))), Page(batchPdf));
}

} // namespace

namespace {

// On a queue whose default paper is not A4, started on as the system's default queue: the preview
// before any dialog, the window's print and vobrin-batch -p all lay out on the queue's paper, say
// the same about the copies on it, and send the same page.
class WindowAndBatchOnAQueue : public BatchProgram, public ::testing::WithParamInterface<const char*> {
protected:
    WindowAndBatchOnAQueue() : queue(QString::fromLatin1(GetParam())) {
        application.Title = QStringLiteral("Vobrin");
        application.ErrorBox = [this](const QString&, const QString& text) { errors << text; };
        CancelJobsOn(queue);
    }
    ~WindowAndBatchOnAQueue() override { CancelJobsOn(queue); }
    // pdfinfo's "Page size" of a file.
    static QString PageSize(const QString& pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        return out.section(QStringLiteral("Page size:"), 1).section(QLatin1Char('\n'), 0, 0).simplified();
    }

    const QString queue;
    platform::TApplication application;
    QStringList errors;
};

TEST_P(WindowAndBatchOnAQueue, UseTheQueuesPaper) {
    qputenv("PRINTER", queue.toUtf8()); // the system's default queue, as the window starts
    platform::QtPrinter printer;
    printer.Reach(); // as the first preview or print does
    qunsetenv("PRINTER");
    ASSERT_EQ(printer.Device().printerName(), queue) << "test queue missing: see scripts/test-printer.sh";
    TForm1 form(printer);
    form.PrintDialog1 = std::make_unique<ScriptedPrintDialog>(true);
    auto preview = std::make_unique<ScriptedPreviewDialog>(false);
    ScriptedPreviewDialog& shown = *preview;
    form.PreviewDialog1 = std::move(preview);
    QSizeF previewPaper;
    shown.onExecute = [&](platform::PreviewPrinter& page, const platform::PreviewText&,
                          const platform::FillPage&) {
        previewPaper = page.Device().pageLayout().fullRect(QPageLayout::Point).size();
    };
    // At 6 pkt, framed, more copies than either paper holds (US Letter 220, laid out at 600 dpi
    // in columns).
    const QString text = QString::fromUtf8("Hjemmelavet solbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit");
    const QString file = LabelFile(text);
    form.Memo1->SetText(text);
    form.RadioGroup2->Item("&6 pkt")->click();
    form.CheckBox1->setChecked(true);
    form.SpinEdit1->SetValue(250);
    form.show();

    form.PrintPreview1->trigger();
    form.Button3->click();
    ASSERT_EQ(errors, QStringList());
    const Result batch = Run({"-p", queue, "-n", "250", "-s", "6", "-r", file});
    ASSERT_EQ(batch.code, 0) << batch.err.toStdString();

    // The sentence: the preview's, and vobrin-batch's.
    ASSERT_EQ(shown.lines.size(), 1);
    const auto someOff = [](const QString& line) {
        for (int onPage = 0; onPage < 250; ++onPage)
            if (line == print::FitSentence({250, onPage})) return true;
        return false;
    };
    EXPECT_TRUE(someOff(shown.lines[0])) << shown.lines[0].toStdString();
    EXPECT_EQ(batch.err, QStringLiteral("vobrin-batch: %1\n").arg(shown.lines[0]));

    // The pages: the window's job and vobrin-batch's, on the queue's paper, the same drawing.
    const QStringList jobs = JobsOn(queue);
    ASSERT_EQ(jobs.size(), 2);
    const QString window = SpoolFileOf(jobs[0]), fromBatch = SpoolFileOf(jobs[1]);
    if (!QFileInfo(window).isReadable()) GTEST_SKIP() << "the spool folder is readable by its owner only";
    const QString size = QStringLiteral("%1 x %2 pts").arg(previewPaper.width()).arg(previewPaper.height());
    EXPECT_TRUE(PageSize(window).startsWith(size))
        << PageSize(window).toStdString() << " / " << size.toStdString();
    EXPECT_TRUE(PageSize(fromBatch).startsWith(size)) << PageSize(fromBatch).toStdString();
    EXPECT_EQ(QImage(PdfToPng(window, 200)), QImage(PdfToPng(fromBatch, 200)));
}

// US Letter (612 x 792 points), and the label printer's "Address" label (81 x 252 points).
INSTANTIATE_TEST_SUITE_P(LetterAndLabel, WindowAndBatchOnAQueue,
                         ::testing::Values("vobrin-test-letter", "vobrin-test-label"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(std::string("vobrin-test-").size());
                         });

// The preview's paper is the queue's: not A4.
TEST(QueuesOfTheTests, DefaultPapersAreNotA4) {
    for (const char* queue : {"vobrin-test-letter", "vobrin-test-label"}) {
        const auto asked = platform::AskCupsQueue(QString::fromLatin1(queue));
        ASSERT_TRUE(asked && asked->defaultPaper) << queue;
        EXPECT_FALSE(asked->defaultPaper->PageSize().isEquivalentTo(QPageSize(QPageSize::A4))) << queue;
    }
}

} // namespace
