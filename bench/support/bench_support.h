#pragma once
// What every benchmark shares: the process's resident memory and the main function with the Qt
// application the benchmarks need.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <fstream>
#include <string>

namespace vt::bench {

// VmRSS of this process in KiB, -1 when unknown.
inline long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs the registered benchmarks inside a Qt application of type App (offscreen unless a
// platform is chosen).
template <typename App>
int RunBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vt::bench
