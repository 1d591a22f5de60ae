#pragma once
// What the whole-process benchmarks share: running a program as a script would, its output to
// /dev/null, timed from start to exit with its peak memory; and the median of the rounds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ProcessRun {
    double ms;
    double peakMB; // the program's maximum resident set
};

// Starts `command` (a path and its arguments) and waits for it; a failed run ends the benchmark,
// named by `bench`.
inline ProcessRun RunProcess(const std::vector<std::string>& command, const char* bench) {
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
        std::fprintf(stderr, "%s: %s failed\n", bench, command[0].c_str());
        std::exit(1);
    }
    return {ms, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
