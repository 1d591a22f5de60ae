// vobrin-batch on queues made from Debian's real drivers' PPDs and on a driverless roll
// (scripts/test-printer.sh): the paper
// asked for reaches the job under the queue's own name for it, custom sizes print where the
// driver takes them, and the options kept with lpoptions reach the job as lp sends them.
#include "app/BatchPrint.h"
#include "platform/graphics/Windows1252.h"
#include "support/TempDir.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class RealDriverPapers : public TempDirTest {
protected:
    struct Result {
        int code;
        QString err;
    };
    // Where the system's lpoptions lie for the programs run (CUPS_SERVERROOT); empty: the machine's.
    QString systemRoot;

    Result Run(const QString& program, const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!systemRoot.isEmpty()) environment.insert(QStringLiteral("CUPS_SERVERROOT"), systemRoot);
        // A sanitized build would add its list of suppressions used to standard error.
        environment.insert(QStringLiteral("LSAN_OPTIONS"), environment.value(QStringLiteral("LSAN_OPTIONS")) +
                                                               QStringLiteral(":print_suppressions=0"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    Result Batch(const QStringList& arguments) const {
        return Run(QStringLiteral(VOBRIN_BATCH_EXECUTABLE), arguments);
    }
    QString Label() {
        QFile file(PathOf(QStringLiteral("label.vbr")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::ToWindows1252(QStringLiteral("Til kontoret")));
        return file.fileName();
    }
    // The one job on `queue`, taken off it.
    static QString OnlyJobOn(const QString& queue) {
        const QStringList jobs = JobsOn(queue);
        CancelJobsOn(queue);
        return jobs.size() == 1 ? jobs.first() : QString();
    }
    static void ExpectPage(const QString& job, const QSizeF& points, const char* what) {
        const QString sent = SpoolFileOf(job);
        if (!QFileInfo(sent).isReadable()) return; // the spool folder is readable by its owner only
        const QSizeF page = PdfPageSize(sent);
        EXPECT_NEAR(page.width(), points.width(), 0.5) << what;
        EXPECT_NEAR(page.height(), points.height(), 0.5) << what;
    }
};

// A paper named with --paper, by the driver's name, its text, a PWG name or a custom size: the
// job names it as the driver does and prints on its size. Of papers of one size the one named
// wins (the QL's 62 x 100 mm label is 1 point shorter than its 62 mm roll; the DYMO names one
// label three times); without --paper the driver's default. A custom size the driver does not
// take is refused by name and nothing is sent.
TEST_F(RealDriverPapers, NamedPaperReachesTheJobUnderItsOwnName) {
    const struct {
        const char* name;
        const char* queue; // after "vobrin-test-"
        const char* paper; // empty: none named
        const char* media; // nullptr: refused
        QSizeF points;
    } cases[] = {
        {"the QL's 62 x 100 mm label, not its roll", "paper-ql", "62x100mm", "62x100mm", {176, 283}},
        {"the QL's 62 mm roll", "paper-ql", "62mm", "62mm", {176, 284}},
        {"the QL's default", "paper-ql", "", "62mm", {176, 284}},
        {"a DYMO label by the text its driver shows",
         "paper-dymo",
         "30321 Large Address",
         "w102h252",
         {101.28, 251.04}},
        {"of three DYMO names for one size, the one named",
         "paper-dymo",
         "w79h252.1",
         "w79h252.1",
         {78.96, 252}},
        {"of three DYMO names for its default's size, the default",
         "paper-dymo",
         "",
         "w167h288",
         {166.56, 288}},
        // A standard size prints by the standard's own measures (the driver's A5 is 421 points wide).
        {"a PWG name on the laser, by the driver's name",
         "paper-laser",
         "iso_a5_148x210mm",
         "A5",
         {420, 595}},
        {"the laser's default", "paper-laser", "", "Letter", {612, 792}},
        {"a P-touch tape", "paper-ptouch", "tz-12", "tz-12", {34, 284}},
        {"a custom length on the QL's roll, in mm",
         "paper-ql",
         "Custom.62x120mm",
         "Custom.62x120mm",
         {175.75, 340.16}},
        {"a custom DYMO size in inches", "paper-dymo", "custom.2x4in", "Custom.2x4in", {144, 288}},
        {"a custom laser size in points", "paper-laser", "Custom.300x400", "Custom.300x400", {300, 400}},
        {"a custom laser size in pt", "paper-laser", "Custom.300x400pt", "Custom.300x400pt", {300, 400}},
        {"a custom length on a driverless roll, by its IPP size ranges",
         "batch-ipp-roll",
         "Custom.3x8in",
         "Custom.3x8in",
         {216, 576}},
        {"wider than the driverless roll", "batch-ipp-roll", "Custom.5x8in", nullptr, {}},
        {"wider than the DYMO takes", "paper-dymo", "Custom.100x100mm", nullptr, {}},
        {"on a printer that takes no custom size", "sizes-letter", "Custom.62x100mm", nullptr, {}},
    };
    const QString label = Label();
    for (const auto& c : cases) {
        const QString queue = QStringLiteral("vobrin-test-") + QLatin1String(c.queue);
        CancelJobsOn(queue);
        QStringList arguments{QStringLiteral("-p"), queue, label};
        if (*c.paper) arguments << QStringLiteral("--paper") << QString::fromUtf8(c.paper);
        const Result result = Batch(arguments);
        const QString job = OnlyJobOn(queue);
        if (!c.media) {
            EXPECT_EQ(result.code, 1) << c.name;
            EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: %1: %2\n")
                                      .arg(queue, app::batch::MissingPaperText(QString::fromUtf8(c.paper))))
                << c.name;
            EXPECT_EQ(job, QString()) << c.name;
            continue;
        }
        EXPECT_EQ(result.code, 0) << c.name << ": " << result.err.toStdString();
        ASSERT_FALSE(job.isEmpty()) << c.name;
        EXPECT_EQ(MediaOf(job), QString::fromUtf8(c.media)) << c.name;
        ExpectPage(job, c.points, c.name);
    }
    // A PDF file takes a custom size as it takes every PWG name.
    const QString pdf = PathOf(QStringLiteral("sheet.pdf"));
    EXPECT_EQ(Batch({QStringLiteral("--paper"), QStringLiteral("Custom.62x100mm"), QStringLiteral("-o"), pdf,
                     label})
                  .code,
              0);
    EXPECT_NEAR(PdfPageSize(pdf).width(), 175.75, 0.5);
    EXPECT_NEAR(PdfPageSize(pdf).height(), 283.46, 0.5);

    // A custom name is two measures and a unit CUPS knows, nothing after them: CUPS reads the
    // unit off the name's last letters, so "62x100mm,Upper" would be drawn on 62 x 100 points
    // while the job says millimetres and a tray. Refused, on a queue whose range holds them and
    // for a PDF file alike, and nothing is sent.
    const QString roll = QStringLiteral("vobrin-test-paper-ql");
    for (const char* name : {"Custom.62x100mm,Upper", "Custom.62x100mmx", "Custom.2x3inch", "Custom.0x0mm",
                             "Custom.x100mm", "Custom.62x", "Custom.5.x1in"}) {
        CancelJobsOn(roll);
        const QString paper = QString::fromUtf8(name);
        for (const QStringList& destination :
             {QStringList{QStringLiteral("-p"), roll}, QStringList{QStringLiteral("-o"), pdf}}) {
            const Result result = Batch(destination + QStringList{QStringLiteral("--paper"), paper, label});
            EXPECT_EQ(result.code, 2) << name << " " << destination.first().toStdString();
            EXPECT_EQ(result.err, QStringLiteral("vobrin-batch: ukendt papir: %1\n").arg(paper)) << name;
        }
        EXPECT_EQ(OnlyJobOn(roll), QString()) << name;
    }
}

// "--paper help" marks the one paper a job prints on without --paper, also where the driver
// names several papers of its size (the DYMO three, the QL's roll and label within a point).
TEST_F(RealDriverPapers, HelpMarksExactlyOneDefault) {
    const auto marked = [](const QString& queue) {
        QProcess help;
        help.start(QStringLiteral(VOBRIN_BATCH_EXECUTABLE),
                   {QStringLiteral("--paper"), QStringLiteral("help"), QStringLiteral("-p"), queue});
        EXPECT_TRUE(help.waitForFinished(60000)) << queue.toStdString();
        return QString::fromUtf8(help.readAllStandardOutput())
            .split(QLatin1Char('\n'))
            .filter(QStringLiteral("(standard)"));
    };
    for (const PeerFigures& peer : kPeerFigures) {
        const QStringList lines = marked(QStringLiteral("vobrin-test-") + QLatin1String(peer.queue));
        ASSERT_EQ(lines.size(), 1) << peer.queue << ": " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.first().section(QLatin1Char(' '), 0, 0), QLatin1String(peer.media)) << peer.queue;
    }
    // A custom size kept in lpoptions is what a job prints on: it is the one marked, though the
    // driver lists no such paper.
    const QString userOptions = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userOptions).path()));
    QFile file(userOptions);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Dest vobrin-test-ql media=Custom.62x150mm\n");
    file.close();
    const QStringList lines = marked(QStringLiteral("vobrin-test-ql"));
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.first().simplified(), QStringLiteral("Custom.62x150mm 62.0 x 150.0 mm (standard)"));
}

// The paper and the options kept for a queue with lpoptions, the user's or the system's:
// vobrin-batch prints on the kept paper, names it as the driver does, and its job carries every
// other option just as lp's job on the same queue does (the kept ones and the queue's defaults).
TEST_F(RealDriverPapers, KeptPaperAndOptionsReachTheJobAsLpSendsThem) {
    const struct {
        const char* queue; // after "vobrin-test-lpopt-"
        const char* kept;  // lpoptions' options for the queue
        const char* media; // the paper vobrin-batch's job names
        QSizeF points;
        bool system = false; // kept in the system's lpoptions, not the user's
        // The whole media the job carries where it is not lp's: a kept paper the queue lacks is
        // passed over for the queue's default (lp sends it and the printer cancels the job).
        const char* ownMedia = nullptr;
    } cases[] = {
        {"dymo",
         "PageSize=w102h252 DymoPrintDensity=Dark DymoPrintQuality=Graphics",
         "w102h252",
         {101.28, 251.04}},
        {"ql", "media=62x100mm MediaType=Labels PrintQuality=Fast", "62x100mm", {176, 283}},
        {"ql", "media=62x100mm,Labels", "62x100mm", {176, 283}}, // a paper and a media type
        {"ql", "PageRegion=29x90mm AutoCut=False", "29x90mm", {82, 255}},
        {"ql", "media=A4", "62mm", {176, 284}, false, "62mm"}, // no A4 on a roll: no tray either
        {"laser", "PageSize=A5 Duplex=DuplexNoTumble Economode=On", "A5", {420, 595}},
        {"ptouch", "PageSize=tz-12 MirrorPrint=True", "tz-12", {34, 284}},
        {"ptouch", "PageSize=tz-9 AutoCut=False", "tz-9", {26, 284}, true},
    };
    // What differs from job to job, and the paper, which vobrin-batch names itself.
    static const QSet<QString> own{"job-id",
                                   "job-uri",
                                   "job-uuid",
                                   "job-name",
                                   "job-printer-up-time",
                                   "time-at-creation",
                                   "time-at-processing",
                                   "time-at-completed",
                                   "date-time-at-creation",
                                   "date-time-at-processing",
                                   "date-time-at-completed",
                                   "job-k-octets",
                                   "job-more-info",
                                   "document-name-supplied",
                                   "document-format-supplied",
                                   "document-format-detected",
                                   "media",
                                   "PageSize",
                                   "PageRegion"};
    const QString userOptions = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userOptions).path()));
    systemRoot = PathOf(QStringLiteral("etc-cups"));
    ASSERT_TRUE(QDir().mkpath(systemRoot));
    const QString systemOptions = systemRoot + QStringLiteral("/lpoptions");
    const QString label = Label();
    const QString pdf = PathOf(QStringLiteral("sheet.pdf")); // what lp prints
    ASSERT_EQ(Batch({QStringLiteral("-o"), pdf, label}).code, 0);
    for (const auto& c : cases) {
        const QString queue = QStringLiteral("vobrin-test-lpopt-") + QLatin1String(c.queue);
        for (const QString& options : {userOptions, systemOptions}) {
            QFile file(options);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if ((options == systemOptions) == c.system)
                file.write("Dest " + queue.toUtf8() + " " + QByteArray(c.kept) + "\n");
        }
        CancelJobsOn(queue);
        const Result ours = Batch({QStringLiteral("-p"), queue, label});
        EXPECT_EQ(ours.code, 0) << c.kept << ": " << ours.err.toStdString();
        const QString ourJob = OnlyJobOn(queue);
        ASSERT_FALSE(ourJob.isEmpty()) << c.kept;
        EXPECT_EQ(MediaOf(ourJob), QLatin1String(c.media)) << c.kept;
        ExpectPage(ourJob, c.points, c.kept);
        const QMap<QString, QString> ourAttributes = AttributesOf(ourJob);

        EXPECT_EQ(Run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, pdf}).code, 0) << c.kept;
        const QString lpJob = OnlyJobOn(queue);
        ASSERT_FALSE(lpJob.isEmpty()) << c.kept;
        const QMap<QString, QString> lpAttributes = AttributesOf(lpJob);
        QStringList names = ourAttributes.keys() + lpAttributes.keys();
        names.removeDuplicates();
        for (const QString& name : names) {
            if (!own.contains(name)) {
                EXPECT_EQ(ourAttributes.value(name, QStringLiteral("<none>")),
                          lpAttributes.value(name, QStringLiteral("<none>")))
                    << c.kept << ": " << name.toStdString();
            }
        }
        // A kept media goes as lp sends it, with its tray or type.
        if (c.ownMedia) {
            EXPECT_EQ(ourAttributes.value(QStringLiteral("media")), QLatin1String(c.ownMedia)) << c.kept;
        } else if (QByteArray(c.kept).contains("media=")) {
            EXPECT_EQ(ourAttributes.value(QStringLiteral("media")),
                      lpAttributes.value(QStringLiteral("media")))
                << c.kept;
        }
        for (const QString& option : QString::fromUtf8(c.kept).split(QLatin1Char(' '))) {
            if (!own.contains(option.section(QLatin1Char('='), 0, 0))) {
                EXPECT_EQ(ourAttributes.value(option.section(QLatin1Char('='), 0, 0)).toLower(),
                          option.section(QLatin1Char('='), 1).toLower())
                    << c.kept;
            }
        }
    }
    QFile::remove(userOptions);
}

} // namespace
