// The keyboard's Apply on a simulated keyboard that answers at once, against the floor the 2 ms
// gap between transfers sets: transfers x 2 ms. A forced Apply writes every block; a minimal one
// writes the header and the one key table that changed. The runs without a config folder write
// no files and show what the transfers alone cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QCoreApplication>

#include "device/device_runtime.h"
#include "device/keyboard/key_templates.h"
#include "device/keyboard/keyboard_device.h"
#include "support/bench_keyboard.h"
#include "support/bench_support.h"

namespace {

void Apply(benchmark::State& state, bool force, bool files = true) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vt-bench-apply-" + std::to_string(getpid()));
    vt::Runtime().configFolder = folder;
    unsetenv("DISPLAY");  // the desktop's key repeat stays as it is
    {
        vt::sim::SimBus bus;
        vt::bench::TransferCounter counter;
        vt::KeyboardDevice keyboard;
        if (!vt::bench::AttachKeyboard(bus, std::make_shared<vt::sim::SimKeyboard>(), keyboard)) {
            state.SkipWithError("keyboard not attached");
            return;
        }
        const vt::macros::FunctionBlock blocks[2] = {
            vt::keyboard::FindKeyTemplate("Copy")->Block(),
            vt::keyboard::FindKeyTemplate("Paste")->Block()};
        if (!files) vt::Runtime().configFolder.clear();
        bus.SetTraceSink(&counter);
        int transfers = 0;
        int round = 0;
        std::chrono::duration<double, std::milli> total{};
        for (auto _ : state) {
            if (!force) keyboard.GetAssignment(1, -1)->block = blocks[round++ % 2];
            counter.count = 0;
            const auto start = std::chrono::steady_clock::now();
            keyboard.WriteProfile(true, force);
            total += std::chrono::steady_clock::now() - start;
            transfers = counter.count;
        }
        bus.SetTraceSink(nullptr);
        const double floorMs = 2.0 * transfers;
        const double measuredMs = total.count() / static_cast<double>(state.iterations());
        state.counters["transfers"] = transfers;
        state.counters["floor_ms"] = floorMs;
        state.counters["measured_ms"] = measuredMs;
        state.counters["ratio"] = measuredMs / floorMs;
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    vt::Runtime().configFolder.clear();
}

void BM_Apply_Forced(benchmark::State& state) {
    Apply(state, true);
}
void BM_Apply_OneKeyTable(benchmark::State& state) {
    Apply(state, false);
}
void BM_Apply_OneKeyTable_NoFiles(benchmark::State& state) {
    Apply(state, false, false);
}
BENCHMARK(BM_Apply_Forced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Apply_OneKeyTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Apply_OneKeyTable_NoFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
