// vobrin-batch: its options, its errors and exit codes, and that it prints what the window prints.
#include "TableLists.h"
#include "app/BatchPrint.h"
#include "platform/controls/Application.h"
#include "platform/graphics/Windows1252.h"
#include "platform/printing/QtPrinter.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPreviewDialog.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"
#include "ui/Vobrin32.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using app::batch::Command;
using app::batch::Encoding;
using app::batch::Options;
using app::batch::Style;

namespace {

Options WithFile(Options options) {
    options.labelFile = QStringLiteral("a.vbr");
    return options;
}

const label::Face* const kTimes = &label::kFaces[1];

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
        {{"-n", "0", "a.vbr"}, WithFile({.copies = 1})},
        {{"-n", "-3", "a.vbr"}, WithFile({.copies = 1})},
        {{"-n", "999", "a.vbr"}, WithFile({.copies = 250})},
        {{"-n", "99999999999999999999999", "a.vbr"}, WithFile({.copies = 250})},
        {{"-n", "-99999999999999999999999", "a.vbr"}, WithFile({.copies = 1})},
        {{"--fill", "a.vbr"}, WithFile({.fill = true})},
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
        {{"-e", "windows-1252", "a.vbr"}, WithFile({})},
        {{"--paper", "Letter", "a.vbr"}, WithFile({.paper = "Letter"})},
        {{"-o", "out.pdf", "a.vbr"}, WithFile({.pdfFile = "out.pdf"})},
        {{"--output=out.pdf", "a.vbr"}, WithFile({.pdfFile = "out.pdf"})},
        {{"-p", "kontor", "a.vbr"}, WithFile({.queue = "kontor"})},
        {{"--printer", "kontor", "a.vbr"}, WithFile({.queue = "kontor"})},
        {{"-n", "3", "--copies", "4", "a.vbr"}, WithFile({.copies = 4})}, // the last one counts
        {{"-o", "-", "-"}, Options{.pdfFile = "-", .labelFile = "-"}},    // standard output and input
        {{"--", "-r"}, Options{.labelFile = "-r"}},
        {{"--paper", "Letter", "a.vbr"}, WithFile({.paper = "Letter"})},
        {{"--fill", "a.vbr"}, WithFile({.fill = true})},
    };
    for (const auto& c : cases) {
        const Command command = app::batch::ParseArguments(c.arguments);
        EXPECT_EQ(command.kind, Command::Kind::Print) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(command.options, c.expected) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(app::batch::ParseArguments({"a.vbr", "--help"}).kind, Command::Kind::Help);
    EXPECT_EQ(app::batch::ParseArguments({"--version"}).kind, Command::Kind::Version);
}

TEST(BatchArguments, UsageErrorsSayWhatIsWrong) {
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{}, "der mangler en vobrinfil"},
        {{"a.vbr", "b.vbr"}, "kun én vobrinfil ad gangen"},
        {{"-n", "fem", "a.vbr"}, "antallet skal være et helt tal: fem"},
        {{"-n", "2.5", "a.vbr"}, "antallet skal være et helt tal: 2.5"},
        {{"--copies=", "a.vbr"}, "antallet skal være et helt tal: "},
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
              QStringLiteral("skriften skal være %1: courier").arg(Listed(TableFaces(), " eller ")));
    for (const char* size : {"12", "4.0", "99999999999999999999999"})
        EXPECT_EQ(app::batch::ParseArguments({"-s", size, "a.vbr"}).error,
                  QStringLiteral("størrelsen skal være %1: %2").arg(Listed(TableSizes(), " eller "), size));
}

// Blanks around a number, as `wc -l` writes one, are read alike for every option that takes one.
TEST(BatchArguments, NumbersAreJudgedAlike) {
    for (const char* number : {" 4", "4 ", "+4", "04"}) {
        const Command copies = app::batch::ParseArguments({"-n", number, "a.vbr"});
        const Command size = app::batch::ParseArguments({"-s", number, "a.vbr"});
        EXPECT_EQ(copies.kind, Command::Kind::Print) << number;
        EXPECT_EQ(size.kind, Command::Kind::Print) << number;
        EXPECT_EQ(copies.options.copies, 4) << number;
        EXPECT_EQ(size.options.pkt, 4) << number;
    }
    for (const char* notNumber : {"4x", "", " ", "4 4", "0x4"}) {
        EXPECT_EQ(app::batch::ParseArguments({"-n", notNumber, "a.vbr"}).kind, Command::Kind::UsageError)
            << notNumber;
        EXPECT_EQ(app::batch::ParseArguments({"-s", notNumber, "a.vbr"}).kind, Command::Kind::UsageError)
            << notNumber;
    }
}

// The program itself, as a script runs it.
class BatchProgram : public TempDirTest {
protected:
    struct Result {
        int code;
        QString out, err;
    };
    Result Run(const QStringList& arguments,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
        QProcess program;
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
TEST_F(BatchProgram, HelpAndVersionThatCannotBeWrittenEndWithOne) {
    for (const char* option : {"--help", "--version"}) {
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 1) << option;
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
                  QStringLiteral("vobrin-batch: standardoutput: No space left on device\n"))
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
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: %1: advarsel: filen ser ud til at være UTF-8, men læses "
                             "som Windows-1252; brug --encoding utf-8\n")
                  .arg(apple));
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Ã†blegrÃ¸d")), 5);
    // A Windows-1252 label with the same letters is no UTF-8, and plain ASCII tells nothing apart.
    for (const QString& plain : {LabelFile(QString::fromUtf8("Æblegrød")), LabelFile(QStringLiteral("Te"))})
        EXPECT_EQ(Run({"-o", pdf, plain}).err, QString());

    // A character the editor cannot hold is refused by name, and nothing is printed.
    const QString omega = utf8File("Alfa\r\n\xCE\xA9mega", QStringLiteral("omega.vbr"));
    QFile::remove(pdf);
    result = Run({"--encoding", "utf-8", "-o", pdf, omega});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(
        result.err,
        QStringLiteral("vobrin-batch: %1:2: tegnet \"Ω\" (U+03A9) findes ikke i Windows-1252\n").arg(omega));
    EXPECT_FALSE(QFile::exists(pdf));
    const QString latin = LabelFile(QString::fromUtf8("Æble"), QStringLiteral("latin.vbr"));
    result = Run({"-e", "utf-8", "-o", pdf, latin});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1:1: byte 0xC6 er ikke UTF-8\n").arg(latin));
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
    result = Run({"-e", "utf-8", "-n", "1", "-o", pdf, euros(platform::TMemo::kCapacity + 1)});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: Text exceeds memo capacity\n"));
}

TEST_F(BatchProgram, UsageErrorEndsWithTwo) {
    const Result result = Run({QStringLiteral("-s"), QStringLiteral("7"), LabelFile(QStringLiteral("a"))});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: størrelsen skal være %1: 7\n"
                                         "Prøv 'vobrin-batch --help' for at få mere at vide.\n")
                              .arg(Listed(TableSizes(), " eller ")));
}

TEST_F(BatchProgram, PrintsAPdfWithTheWindowsDefaults) {
    const Result result = Run({QStringLiteral("-o"), pdf, LabelFile(QStringLiteral("Hyldebær\r\n2026"))});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    ASSERT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(PdfText(pdf).count(QString::fromUtf8("Hyldebær")), 5);

    for (const auto& [count, printed] : {std::pair{"0", 1}, std::pair{"999", 250}}) {
        EXPECT_EQ(Run({"-n", count, "-o", pdf, PathOf("label.vbr")}).code, 0);
        EXPECT_EQ(PdfText(pdf).count(QStringLiteral("2026")), printed) << count;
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
    EXPECT_EQ(result.err, QString::fromUtf8(
                              "vobrin-batch: 232 af 250 vobrinter er helt på siden; 18 falder uden for.\n"));
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("appetit")),
              250); // the cut copies are printed as far as the paper goes

    EXPECT_EQ(Run({"-n", "232", "-f", "times", "-s", "5", "-r", "-o", pdf, jam}).err, QString());
}

TEST_F(BatchProgram, FailuresEndWithOneAndNameTheirCause) {
    const QString missing = PathOf(QStringLiteral("missing.vbr"));
    Result result = Run({QStringLiteral("-o"), pdf, missing});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: Cannot open file %1\n").arg(missing));
    EXPECT_FALSE(QFile::exists(pdf));

    const QString label = LabelFile(QStringLiteral("a"));
    const QString unwritable = PathOf(QStringLiteral("no-such-folder/sheet.pdf"));
    result = Run({QStringLiteral("-o"), unwritable, label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1: No such file or directory\n").arg(unwritable));

    result = Run({QStringLiteral("-p"), QStringLiteral("vobrin-test-no-such-queue"), label});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              QString::fromUtf8("vobrin-batch: vobrin-test-no-such-queue: printerkøen findes ikke\n"));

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
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: Text exceeds memo capacity\n"));
}

// A queue, named or the user's default, gets one job. The tests' held queue keeps it to be seen.
TEST_F(BatchProgram, PrintsOnANamedOrTheDefaultQueue) {
    const QString queue = QStringLiteral("vobrin-test-batch");
    const auto jobs = [&] { return JobsOn(queue).size(); };
    CancelJobsOn(queue);
    const QString label = LabelFile(QStringLiteral("Til kontoret"));
    Result result = Run({QStringLiteral("-p"), queue, label});
    ASSERT_NE(result.err, QString::fromUtf8("vobrin-batch: %1: printerkøen findes ikke\n").arg(queue))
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
    EXPECT_EQ(result.err,
              QString::fromUtf8("vobrin-batch: vobrin-test-batch-label: printerkøen har ikke papiret A4\n"));
    result = Run({"--paper", "A11", "-o", pdf, label});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: ukendt papir: A11\n"));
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
    EXPECT_EQ(result.err,
              QString::fromUtf8("vobrin-batch: 232 af 233 vobrinter er helt på siden; 1 falder uden for.\n"));

    // A row wider than the label printer's paper: none fits, and nothing is printed.
    CancelJobsOn(QStringLiteral("vobrin-test-batch-label"));
    result =
        Run({"--fill", "-s", "6", "-p", "vobrin-test-batch-label", LabelFile(QStringLiteral("WWWWWWWWWWW"))});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err,
              QStringLiteral("vobrin-batch: vobrin-test-batch-label: Siden har plads til 0 vobrinter.\n"));
    EXPECT_EQ(JobsOn(QStringLiteral("vobrin-test-batch-label")), QStringList());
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
        EXPECT_EQ(result.err,
                  QStringLiteral("vobrin-batch: %1Printer selected is not valid (the CUPS server %2 "
                                 "does not answer)\n")
                      .arg(destination, silent.Address()));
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
    form->RadioGroup2->Items()[0]->click();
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
    const QString text = QString::fromUtf8("Solbær\r\n2026");
    const QString file = LabelFile(text);
    form.Memo1->SetText(text);
    form.CheckBox1->setChecked(true);
    form.SpinEdit1->SetValue(250); // more than either paper holds
    form.show();

    form.PrintPreview1->trigger();
    form.Button3->click();
    ASSERT_EQ(errors, QStringList());
    const Result batch = Run({"-p", queue, "-n", "250", "-r", file});
    ASSERT_EQ(batch.code, 0) << batch.err.toStdString();

    // The sentence: the preview's, and vobrin-batch's.
    ASSERT_EQ(shown.lines.size(), 1);
    EXPECT_TRUE(shown.lines[0].contains(QStringLiteral(" af 250 vobrinter er helt på siden;")))
        << shown.lines[0].toStdString();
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
