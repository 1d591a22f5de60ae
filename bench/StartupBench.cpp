// From process start to the window shown and painted: the program's window against a bare Qt
// window with as many widgets, each started as a fresh process on the offscreen platform.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string probe;

// Starts the probe and waits for its line; returns the peak memory it reported, in kB.
long StartAndWaitForPaint(const char* argument) {
    const std::string command = "QT_QPA_PLATFORM=offscreen " + probe + " " + argument + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    long kilobytes = 0;
    if (!child || std::fscanf(child, "%ld", &kilobytes) != 1) kilobytes = -1;
    if (child) pclose(child);
    return kilobytes;
}

void Run(benchmark::State& state, const char* argument) {
    long peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = StartAndWaitForPaint(argument);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (peak < 0) state.SkipWithError("the probe did not report");
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_ProgramWindow(benchmark::State& state) {
    Run(state, "");
}
void BM_BareQtWindow(benchmark::State& state) {
    Run(state, "--bare");
}
BENCHMARK(BM_ProgramWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    const std::string self = argv[0];
    probe = self.substr(0, self.rfind('/') + 1) + "startup_probe";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
