// Start-up as a user sees it: from starting the program's process to its main window mapped on
// the X server, on a private Xvfb, with an existing config (written by a first run that is not
// counted). Three ways: with both simulated devices as a user meets them every day (they keep
// their memory from the first run, so the attach only reads it back), with devices that come up
// blank each time (the attach also writes every profile block back), and in Demo mode without
// devices. Each run ends with `Destroy`. Besides the wall time, cpu_ms is the program's CPU time
// up to the map.
// usage: bench_startup <program>   (default: the program built beside the benchmarks)

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/bench_support.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (Status, Bool) break Qt headers included after it.
#include <X11/Xlib.h>

namespace {

QString program = QStringLiteral(VT_PROGRAM);

// The CPU time (user + system, all threads) process `pid` has used so far, in ms.
double CpuMs(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which ends at the last ')': utime and stime are the
    // 12th and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 11; ++i) fields >> field;
    double utime = 0, stime = 0;
    fields >> utime >> stime;
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits for the first top-level window to be mapped; false after `timeoutMs`.
bool WaitForMap(Display* display, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) return true;
        }
        poll(&fd, 1, 10);
    }
    return false;
}

// `keepDeviceMemory` gives the simulated devices a memory folder that lasts across the runs.
void StartToMapped(benchmark::State& state, QStringList arguments, bool keepDeviceMemory = false) {
    vt::test::XvfbServer xvfb;
    QTemporaryDir home;
    if (!xvfb.Running() || !home.isValid()) {
        state.SkipWithError("no Xvfb or scratch folder");
        return;
    }
    if (keepDeviceMemory) {
        QDir(home.path()).mkdir(QStringLiteral("devices"));
        arguments << QStringLiteral("--simulate-state") << home.path() + QStringLiteral("/devices");
    }
    QDir(home.path()).mkdir(QStringLiteral("run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(xvfb.Display()));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    Display* display = XOpenDisplay(xvfb.Display().c_str());
    if (!display) {
        state.SkipWithError("cannot open the display");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    auto runOnce = [&](bool* mapped, double* cpuMs) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.setArguments(arguments);
        const auto start = std::chrono::steady_clock::now();
        process.start();
        *mapped = WaitForMap(display, 10000);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        *cpuMs = CpuMs(process.processId());
        QProcess destroy;
        destroy.setProcessEnvironment(env);
        destroy.start(program, {QStringLiteral("Destroy")});
        destroy.waitForFinished(10000);
        if (!process.waitForFinished(10000)) process.kill();
        XSync(display, True);  // drop the events of this run
        return elapsed.count();
    };

    bool mapped = false;
    double cpuMs = 0, cpuTotal = 0;
    runOnce(&mapped, &cpuMs);  // writes the config
    for (auto _ : state) {
        state.SetIterationTime(runOnce(&mapped, &cpuMs));
        cpuTotal += cpuMs;
        if (!mapped) state.SkipWithError("the window was not mapped");
    }
    // The program's own CPU time to the mapped window: steadier than wall time on a busy machine.
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal, benchmark::Counter::kAvgIterations);
    XCloseDisplay(display);
}

void BM_StartToMapped_SimulatedDevices(benchmark::State& state) {
    StartToMapped(state, {QStringLiteral("--simulate")}, true);
}
void BM_StartToMapped_BlankDevices(benchmark::State& state) {
    StartToMapped(state, {QStringLiteral("--simulate")});
}
void BM_StartToMapped_Demo(benchmark::State& state) {
    StartToMapped(state, {QStringLiteral("Demo")});
}
BENCHMARK(BM_StartToMapped_SimulatedDevices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_StartToMapped_BlankDevices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_StartToMapped_Demo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] != '-') {
        program = QString::fromLocal8Bit(argv[1]);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    return vt::bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
