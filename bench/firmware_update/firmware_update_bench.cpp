// Whole firmware updates of both kinds through the program's own HID path (the registry, the
// update driver, the controller) on the simulated bus in real time, with every bootloader reply
// 2 ms after its request. The floor is the acknowledged transfers (bootloader replies that the
// engine waits for) x 2 ms;
// "vs_floor" is the update's time against it. The fixed switch delays of the simulated devices
// (20 ms to enter and to leave a bootloader) are part of the time, not of the floor.
//
// Run: build/bench/bench_firmware_update

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <filesystem>

#include "device/device.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "firmware/hex_writer.h"
#include "firmware/kind1_packet.h"
#include "platform/atomic_file.h"
#include "platform/hid/hid_trace.h"
#include "sim/bootloader/sample_firmware.h"
#include "sim/bus/sim_setup.h"
#include "support/bench_support.h"

namespace {

namespace fs = std::filesystem;
using namespace vt;

constexpr int kPacingMs = 2;

class AckCounter final : public hid::HidTraceSink {
  public:
    void OnTransfer(const hid::HidDevice& device, hid::TraceKind kind,
                    std::span<const std::uint8_t> report, bool ok) override {
        if (!ok || kind != hid::TraceKind::In) return;
        const std::string name = hid::TraceDeviceName(device);
        // The keyboard's filler packets are answered too, but nothing waits for those answers.
        const bool filler =
            name == "keyboard-boot" && report.size() > 1 && report[1] == firmware::kind1::kFiller;
        if (name.ends_with("-boot") && !filler) ++acks;
    }
    long acks = 0;
};

class FileUi final : public FirmwareUpdateUi {
  public:
    std::optional<fs::path> ChooseFirmwareFile(const std::string&, const std::string&) override {
        return file;
    }
    void ShowFirmwareFileName(const fs::path&) override {}
    bool ConfirmFirmwareUpdate(const Device&, std::uint16_t) override { return true; }
    bool ConfirmDowngrade(const Device&, std::uint16_t) override { return true; }
    void ShowFirmwareFileError(const Device&, const firmware::FirmwareFileCheck&) override {}
    void ShowUpdateState(int row) override { lastRow = row; }
    void ShowUpdateProgress(int, int, int) override {}
    fs::path file;
    int lastRow = 0;
};

bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

fs::path WriteSample(const Device& device, std::uint16_t version, const fs::path& folder) {
    const DeviceDescriptor& facts = device.Descriptor();
    const std::string mask = facts.firmwareFileMask;
    const auto image = firmware::sim::SampleFirmwareImage(
        facts.bootloaderKind, facts.firmwareImageName ? facts.firmwareImageName : "", version);
    const fs::path path =
        folder / firmware::sim::SampleFirmwareFileName(mask.substr(0, mask.find('?')), version,
                                                       firmware::Sum16(*image));
    WriteFileAtomic(path,
                    firmware::JoinHexLines(firmware::WriteHexLines(*image, 0, image->size())));
    return path;
}

void BM_FullUpdate(benchmark::State& state, int index) {
    const fs::path folder = fs::temp_directory_path() / "vt_bench_firmware_update";
    fs::create_directories(folder);
    NullRegistryHost host;
    sim::SimSetup setup(true, true, {});
    DeviceRegistry registry(host, &setup.Bus());
    FirmwareUpdateDriver driver(registry, setup.Bus());
    AckCounter counter;
    setup.Bus().SetTraceSink(&counter);
    registry.CreateDevices();
    registry.HidCtrlDeviceChange();
    Device& device = *registry.DeviceAt(index);
    if (!PumpUntil([&] { return device.IsOpen(); }, 5000)) {
        state.SkipWithError("the simulated device did not appear");
        return;
    }
    setup.KeyboardBootloader()->Faults().replyDelayMs = kPacingMs;
    setup.MousePadBootloader()->Faults().replyDelayMs = kPacingMs;

    FileUi ui;
    // Two versions in turn, both within the ones the program works with.
    std::uint16_t version = 0x0091;
    double totalMs = 0;
    long totalAcks = 0;
    for (auto _ : state) {
        version = version == 0x0090 ? 0x0091 : 0x0090;
        ui.file = WriteSample(device, version, folder);
        counter.acks = 0;
        QElapsedTimer clock;
        clock.start();
        driver.RunFirmwareUpdate(device, ui);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        if (ui.lastRow != firmware::kRowUpdateSucceeded) {
            state.SkipWithError("the update failed");
            break;
        }
        totalMs += ms;
        totalAcks += counter.acks;
        state.PauseTiming();
        PumpUntil([&] { return device.IsOpen(); }, 5000);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs <= 0 || totalAcks == 0) return;
    const double floorMs = static_cast<double>(totalAcks) * kPacingMs / runs;
    state.counters["acks"] = static_cast<double>(totalAcks) / runs;
    state.counters["floor_ms"] = floorMs;
    state.counters["update_ms"] = totalMs / runs;
    state.counters["vs_floor"] = totalMs / runs / floorMs;
    fs::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_FullUpdate, keyboard_kind1, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FullUpdate, mousepad_kind2, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
