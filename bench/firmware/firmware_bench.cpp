// Whole updates against the simulated bootloaders with no added latency, so the figure is the
// engine's own cost; and reading a full image's HEX text. Each update reports its transfers
// and how its time compares with a 2 ms gap between transfers (the pacing the device objects
// keep), which is the least the same transfers would take on a paced link.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "firmware/bootloader_kind1.h"
#include "firmware/bootloader_kind2.h"
#include "firmware/firmware_image.h"
#include "firmware/hex_writer.h"
#include "sim/bootloader/sim_keyboard_bootloader.h"
#include "sim/bootloader/sim_mousepad_bootloader.h"
#include "support/test_bootloader_link.h"

namespace {

using namespace vt::firmware;

// Report multiplies this by one update's transfers: 500 transfers give a floor of 1000 ms.
constexpr double kPacingFloorMs = 2.0;

// Keeps just the last state row, which UpdateBench reads as the verdict; dropping the rest keeps
// display work out of the timing.
class NullProgress final : public FirmwareProgress {
  public:
    void SetStateRow(int row) override { lastRow = row; }
    void SetProgressRange(int, int, int) override {}
    void SetProgress(int) override {}
    void AdvanceProgress(int) override {}
    void CompleteProgress() override {}
    void SetFirmwareWriting(bool) override {}
    int lastRow = 0;
};

// Bytes outside the half-open range [begin, end) stay 0xFF. Inside it the product is taken before
// the shift and cut to its low byte: 0x8002 * 7 >> 2 is 0xE003, stored as 0x03. The loop has no
// bounds check, so `end` must not pass the image size.
std::unique_ptr<FirmwareImageBytes> Image(std::size_t begin, std::size_t end) {
    auto image = std::make_unique<FirmwareImageBytes>();
    image->fill(0xFF);
    for (std::size_t a = begin; a < end; ++a) (*image)[a] = static_cast<std::uint8_t>(a * 7 >> 2);
    return image;
}

// `transfers` counts one update while `totalMs` sums them all, so only the time is divided by the
// iterations. A ratio below 1 means faster than the paced link.
void Report(benchmark::State& state, int transfers, double totalMs) {
    const double perUpdateMs = totalMs / static_cast<double>(state.iterations());
    state.counters["transfers"] = transfers;
    state.counters["ms_per_update"] = perUpdateMs;
    state.counters["floor_ms"] = transfers * kPacingFloorMs;
    state.counters["ratio_to_floor"] = perUpdateMs / (transfers * kPacingFloorMs);
}

// `run` is a parameter because the two engines name their update method differently.
template <typename Model, typename Engine, typename Run>
void UpdateBench(benchmark::State& state, const FirmwareImageBytes& image, Run run) {
    int transfers = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Clock, model, link and engine are new in each pass, so no update starts from a device
        // already updated. Each refers to those declared before it, so this order also keeps them
        // alive long enough on destruction.
        sim::VirtualClock scheduler;
        Model model(scheduler);
        sim::TestBootloaderLink link(scheduler, model);
        NullProgress progress;
        Engine engine(link, progress);
        // Set after the engine exists, since both callbacks capture it, and before `run`, which
        // needs the replies they pass on.
        link.onInputReport = [&](std::uint8_t id, std::span<const std::uint8_t> data) {
            engine.OnInputReport(id, data);
        };
        link.onDeviceChange = [&] { engine.OnHidDeviceChange(); };
        run(engine, image);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // Read straight after `run`, so the update must have ended by the time `run` returns.
        if (progress.lastRow != kRowUpdateSucceeded) state.SkipWithError("update failed");
        transfers = link.Counts().Total();
    }
    Report(state, transfers, totalMs);
}

void BM_Kind1Update(benchmark::State& state) {
    const auto image = Image(0x8000, 0xF000);
    UpdateBench<sim::KeyboardBootloaderModel, BootloaderKind1>(
        state, *image, [](BootloaderKind1& engine, const FirmwareImageBytes& i) {
            engine.UpdateFirmwareKind1(i);
        });
}
BENCHMARK(BM_Kind1Update)->Unit(benchmark::kMillisecond);

void BM_Kind2Update(benchmark::State& state) {
    const auto image = Image(0xC000, 0xF800);
    UpdateBench<sim::MousePadBootloaderModel, BootloaderKind2>(
        state, *image, [](BootloaderKind2& engine, const FirmwareImageBytes& i) {
            engine.UpdateFirmwareKind2(i);
        });
}
BENCHMARK(BM_Kind2Update)->Unit(benchmark::kMillisecond);

void BM_ReadFullImage(benchmark::State& state) {
    const auto image = Image(0, 0x10000);
    // The text is built once, outside the loop, so writing it is not timed.
    const auto lines = WriteHexLines(*image, 0, 0x10000);
    auto target = std::make_unique<FirmwareImage>();
    for (auto _ : state) {
        // A true result from Read means failure.
        if (target->Read("full.hex", &lines)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(target->Checksum());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ReadFullImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
