// vobrin-batch as a user runs it, start to exit, against the bare Qt program that draws the same
// kind of sheet (bare_sheet): paired runs in turn, the order swapped every round, median wall
// time and each program's peak memory (maximum resident set).
// Usage: batch_bench [ROUNDS]   (7 or more; 11 by default)
#include "ProcessTiming.h"
#include "label/StartText.h"
#include "platform/graphics/Windows1252.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Run = ProcessRun;

Run Time(const std::vector<std::string>& command) {
    return RunProcess(command, "batch_bench");
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(7, std::atoi(argv[1])) : 11;
    const std::string self = argv[0];
    const std::string here = self.substr(0, self.rfind('/') + 1);
    const std::string batch = here + "../app/vobrin-batch";
    const std::string bare = here + "bare_sheet";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QTemporaryDir dir;
    const std::string label = dir.filePath(QStringLiteral("start.vbr")).toStdString();
    const std::string pdf = dir.filePath(QStringLiteral("sheet.pdf")).toStdString();
    QFile file(QString::fromStdString(label));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(platform::ToWindows1252(label::StartText()));
    file.close();

    std::printf("%-28s %10s %10s %7s %12s %12s\n", "case (median of paired runs)", "batch ms", "bare ms",
                "ratio", "batch peak", "bare peak");
    for (const char* copies : {"250", "1"}) {
        std::vector<double> batchMs, bareMs, ratios;
        double batchPeak = 0, barePeak = 0;
        for (int round = 0; round < rounds; ++round) {
            const std::vector<std::string> ours{batch, "-n", copies, "-r", "-o", pdf, label};
            const std::vector<std::string> floor{bare, copies, pdf};
            Run a, b;
            if (round % 2) {
                b = Time(floor);
                a = Time(ours);
            } else {
                a = Time(ours);
                b = Time(floor);
            }
            batchMs.push_back(a.ms);
            bareMs.push_back(b.ms);
            ratios.push_back(a.ms / b.ms);
            batchPeak = std::max(batchPeak, a.peakMB);
            barePeak = std::max(barePeak, b.peakMB);
        }
        std::printf("%-28s %10.1f %10.1f %7.2f %9.1f MB %9.1f MB\n",
                    (std::string(copies) + " copies, 4 pkt, frames").c_str(), Median(batchMs), Median(bareMs),
                    Median(ratios), batchPeak, barePeak);
    }
    return 0;
}
