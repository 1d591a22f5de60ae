// vobrin-batch as a user runs it, start to exit, against the bare Qt program that draws the same
// kind of sheet (bare_sheet): paired runs in turn, the order swapped every round, median wall
// time and each program's peak memory (maximum resident set).
// Usage: batch_bench [ROUNDS]   (7 or more; 11 by default)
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

struct Run {
    double ms;
    double peakMB;
};

// Starts a program with the arguments, output to /dev/null, and waits for it.
Run Time(const std::vector<std::string>& command) {
    std::fflush(stdout); // the child must not print what the parent has not yet written
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "batch_bench: %s failed\n", command[0].c_str());
        std::exit(1);
    }
    return {ms, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
