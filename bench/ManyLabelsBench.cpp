// vobrin-batch with many labels: 100 label files printed in one run (one PDF, a page each)
// against 100 runs of one label each, as a script would loop; paired rounds, the order swapped
// every round, files per second from the median times. Then the PDF's size per copy: 250 framed
// one-line copies against one, (size(250) - size(1)) / 249 bytes. Then the peak memory of one run
// of 2,000 label files of three lines, and of 2,000 of nine, each against a run of one label of
// its kind (the anchor), paired rounds again: the medians, their growth per label, the time and
// the PDF's size.
// Usage: many_labels_bench [ROUNDS]   (3 or more; 5 by default)
#include "ProcessTiming.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLabels = 100;

// Runs a program with the arguments, output to /dev/null; its wall time in milliseconds.
double Time(const std::vector<std::string>& command) {
    return RunProcess(command, "many_labels_bench").ms;
}

constexpr int kVolume = 2000;

std::string Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::exit(1);
    return file.fileName().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    const std::string self = argv[0];
    const std::string batch = self.substr(0, self.rfind('/') + 1) + "../app/vobrin-batch";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir dir;

    // A shelf of jars: each label its own text, three lines.
    std::vector<std::string> labels;
    for (int i = 0; i < kLabels; ++i)
        labels.push_back(
            Write(dir, QStringLiteral("label%1.vbr").arg(i),
                  QStringLiteral("Hjemmelavet syltet\xF8j nr. %1\r\nHaven, juli 2026\r\nGod appetit")
                      .arg(i + 1)
                      .toLatin1()));
    const std::string pdf = dir.filePath(QStringLiteral("sheets.pdf")).toStdString();
    const std::vector<std::string> options{batch, "-n", "40", "-r", "-o"};

    std::vector<double> oneRun, manyRuns;
    for (int round = 0; round < rounds; ++round) {
        const auto together = [&] {
            std::vector<std::string> command = options;
            command.push_back(pdf);
            command.insert(command.end(), labels.begin(), labels.end());
            oneRun.push_back(Time(command));
        };
        const auto apart = [&] {
            double ms = 0;
            for (const std::string& label : labels) {
                std::vector<std::string> command = options;
                command.push_back(pdf);
                command.push_back(label);
                ms += Time(command);
            }
            manyRuns.push_back(ms);
        };
        if (round % 2) {
            apart();
            together();
        } else {
            together();
            apart();
        }
    }
    const double together = kLabels / (Median(oneRun) / 1000), apart = kLabels / (Median(manyRuns) / 1000);
    std::printf("%d labels, 40 framed copies each, to PDF (median of %d paired rounds)\n", kLabels, rounds);
    std::printf("  one run:      %8.1f ms  %7.1f files/s\n", Median(oneRun), together);
    std::printf("  one run each: %8.1f ms  %7.1f files/s\n", Median(manyRuns), apart);
    std::printf("  ratio:        %8.2f\n", together / apart);

    // The PDF's size per copy: a framed one-line label, 250 copies against one.
    const std::string line = Write(dir, QStringLiteral("line.vbr"), "Solb\xE6r 2026");
    const auto size = [&](const char* copies) {
        const std::string out = dir.filePath(QStringLiteral("copies%1.pdf").arg(copies)).toStdString();
        Time({batch, "-n", copies, "-r", "-o", out, line});
        return QFileInfo(QString::fromStdString(out)).size();
    };
    const qint64 one = size("1"), many = size("250");
    std::printf("PDF of a framed one-line label: 1 copy %lld B, 250 copies %lld B, %.1f B per further copy\n",
                static_cast<long long>(one), static_cast<long long>(many), double(many - one) / 249);

    // Memory in volume: the jam labels above and labels of nine lines, 2,000 of each in one run
    // against one of them alone.
    const auto nineLines = [](int i) {
        return QStringLiteral(
                   "Hjemmelavet syltet\xF8j nr. %1\r\nSolb\xE6r, ribs og hindb\xE6r\r\nHaven, juli "
                   "2026\r\nKogt med r\xF8rsukker\r\nog lidt citron\r\nOpbevares k\xF8ligt\r\n"
                   "Holdbar et \xE5r\r\nleg. 4 dage\r\nGod appetit")
            .arg(i + 1)
            .toLatin1();
    };
    const auto threeLines = [](int i) {
        return QStringLiteral("Hjemmelavet syltet\xF8j nr. %1\r\nHaven, juli 2026\r\nGod appetit")
            .arg(i + 1)
            .toLatin1();
    };
    const std::string volumePdf = dir.filePath(QStringLiteral("volume.pdf")).toStdString();
    for (const auto& [kind, text] :
         {std::pair{"three-line", +threeLines}, std::pair{"nine-line", +nineLines}}) {
        std::vector<std::string> files;
        for (int i = 0; i < kVolume; ++i)
            files.push_back(Write(dir, QStringLiteral("%1-%2.vbr").arg(QLatin1String(kind)).arg(i), text(i)));
        std::vector<double> anchorMB, volumeMB, anchorMs, volumeMs;
        qint64 anchorBytes = 0, volumeBytes = 0;
        const auto run = [&](std::size_t count, std::vector<double>& mb, std::vector<double>& ms,
                             qint64& bytes) {
            std::vector<std::string> command = options;
            command.push_back(volumePdf);
            command.insert(command.end(), files.begin(), files.begin() + static_cast<std::ptrdiff_t>(count));
            const ProcessRun measured = RunProcess(command, "many_labels_bench");
            mb.push_back(measured.peakMB);
            ms.push_back(measured.ms);
            bytes = QFileInfo(QString::fromStdString(volumePdf)).size();
        };
        for (int round = 0; round < rounds; ++round) {
            const auto anchor = [&] { run(1, anchorMB, anchorMs, anchorBytes); };
            const auto volume = [&] { run(files.size(), volumeMB, volumeMs, volumeBytes); };
            if (round % 2) {
                volume();
                anchor();
            } else {
                anchor();
                volume();
            }
        }
        std::printf("%d %s labels, 40 framed copies each, one PDF (medians of %d paired rounds):\n", kVolume,
                    kind, rounds);
        std::printf("  1 label:      %6.1f MB peak  %8.1f ms  %9lld B\n", Median(anchorMB), Median(anchorMs),
                    static_cast<long long>(anchorBytes));
        std::printf("  %d labels:  %6.1f MB peak  %8.1f ms  %9lld B  (%.1f KB more per label)\n", kVolume,
                    Median(volumeMB), Median(volumeMs), static_cast<long long>(volumeBytes),
                    (Median(volumeMB) - Median(anchorMB)) * 1024 / (kVolume - 1));
    }
    return 0;
}
