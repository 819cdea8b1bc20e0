// Reading a whole keyboard device image from a simulated keyboard that answers at once, against
// the floor the 2 ms gap between transfers sets: (transfers - 1) x 2 ms. Two ways: with the
// header and colour-map feature reports, and by memory reads alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>

#include "device/hid_transport.h"
#include "device/keyboard/keyboard_device.h"
#include "support/bench_keyboard.h"
#include "support/bench_support.h"

namespace {

class KeyboardWithoutImageReports : public vt::sim::SimKeyboard {
  public:
    bool OnGetFeature(std::span<std::uint8_t> report) override {
        return report[0] != 20 && report[0] != 21 && SimKeyboard::OnGetFeature(report);
    }
};

void ReadImage(benchmark::State& state, std::shared_ptr<vt::sim::SimKeyboard> simKeyboard) {
    vt::sim::SimBus bus;
    vt::bench::TransferCounter counter;
    vt::KeyboardDevice keyboard;
    if (!vt::bench::AttachKeyboard(bus, std::move(simKeyboard), keyboard)) {
        state.SkipWithError("keyboard not attached");
        return;
    }
    bus.SetTraceSink(&counter);
    int transfers = 0;
    std::chrono::duration<double, std::milli> total{};
    for (auto _ : state) {
        counter.count = 0;
        // The clock starts once the gap after the previous read's last transfer has passed, so
        // that the time covers the transfers and the gaps between them, as the floor does.
        std::this_thread::sleep_for(std::chrono::milliseconds(vt::kIoGapMs));
        const auto start = std::chrono::steady_clock::now();
        if (!keyboard.ReadDeviceImage()) state.SkipWithError("read failed");
        total += std::chrono::steady_clock::now() - start;
        transfers = counter.count;
    }
    bus.SetTraceSink(nullptr);
    const double floorMs = 2.0 * (transfers - 1);
    const double measuredMs = total.count() / static_cast<double>(state.iterations());
    state.counters["transfers"] = transfers;
    state.counters["floor_ms"] = floorMs;
    state.counters["measured_ms"] = measuredMs;
    state.counters["ratio"] = measuredMs / floorMs;
}

void BM_ReadDeviceImage_FeatureReports(benchmark::State& state) {
    ReadImage(state, std::make_shared<vt::sim::SimKeyboard>());
}
void BM_ReadDeviceImage_MemoryReads(benchmark::State& state) {
    ReadImage(state, std::make_shared<KeyboardWithoutImageReports>());
}
BENCHMARK(BM_ReadDeviceImage_FeatureReports)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadDeviceImage_MemoryReads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
