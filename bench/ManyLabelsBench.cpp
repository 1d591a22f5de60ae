// vobrin-batch with many labels: 100 label files printed in one run (one PDF, a page each)
// against 100 runs of one label each, as a script would loop; paired rounds, the order swapped
// every round, files per second from the median times. Then the PDF's size per copy: 250 framed
// one-line copies against one, (size(250) - size(1)) / 249 bytes.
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
    return 0;
}
