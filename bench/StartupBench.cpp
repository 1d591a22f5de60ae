// From process start to the window shown and painted: the program's window against a bare Qt
// window with as many widgets, each started as a fresh process on the offscreen platform. The
// program's window starts twice more: with a CUPS server that takes connections and never
// answers, and with one that answers (CUPS_SERVER from the environment, when it names one).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string probe;
std::string server; // CUPS_SERVER for the next start; empty: as the environment has it

// A port that takes connections (the system does that) and never answers them.
std::string SilentServer() {
    static int fd = -1;
    static std::string address;
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof bound;
        ::bind(fd, reinterpret_cast<sockaddr*>(&bound), length);
        ::listen(fd, 64);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        address = "127.0.0.1:" + std::to_string(ntohs(bound.sin_port));
    }
    return address;
}

// Starts the probe and waits for its line; returns the peak memory it reported, in kB.
long StartAndWaitForPaint(const char* argument) {
    const std::string environment = server.empty() ? std::string() : "CUPS_SERVER=" + server + " ";
    const std::string command =
        environment + "QT_QPA_PLATFORM=offscreen " + probe + " " + argument + " 2>/dev/null";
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
    server.clear();
    Run(state, "");
}
void BM_ProgramWindowSilentServer(benchmark::State& state) {
    server = SilentServer();
    Run(state, "");
    server.clear();
}
void BM_BareQtWindow(benchmark::State& state) {
    server.clear();
    Run(state, "--bare");
}
// The bare window is measured after each of the program's runs, on the machine as it is then.
BENCHMARK(BM_ProgramWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProgramWindowSilentServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    const std::string self = argv[0];
    probe = self.substr(0, self.rfind('/') + 1) + "startup_probe";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
