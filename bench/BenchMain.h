#pragma once
// What the benchmark programs share: a print dialog that always confirms, and a main that runs
// the benchmarks on the offscreen platform, or with --peak-memory runs one measured task once
// and reports the process's peak resident memory.

#include "platform/graphics/PrintDialog.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>

class ConfirmingDialog : public platform::TPrintDialog {
public:
    bool Execute() override { return true; }
};

// `task` returns what it did, for the report line.
inline int BenchMain(int argc, char** argv, const std::function<std::string()>& task) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--peak-memory") == 0) {
        const std::string done = task();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s; peak resident memory %.1f MB\n", done.c_str(), usage.ru_maxrss / 1024.0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
