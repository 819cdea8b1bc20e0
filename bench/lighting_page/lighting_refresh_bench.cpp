// The live key-colour refresh of the keyboard's lighting page on a simulated keyboard that answers
// at once: read the state LEDs (report 24) and the live colours (report 19), tint the keys of the
// layout picture, present. The two reads sit behind the 2 ms gap the keyboard needs between
// transfers, so a refresh cannot take less than about 4 ms; the drawing alone is measured too.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QWidget>

#include "device/device_runtime.h"
#include "device/keyboard/keyboard_device.h"
#include "support/bench_keyboard.h"
#include "support/bench_support.h"
#include "ui/controls/runtime_controls.h"
#include "ui/pages/keyboard/lighting_edits.h"
#include "ui/pages/view/device_views.h"
#include "ui/pages/view/page_services.h"

namespace {

// The pages create their controls through the main window's services; here they get real ones.
class BenchServices : public vt::PageServices {
  public:
    explicit BenchServices(QWidget* owner) : controls_(owner) { vt::SetPageServices(this); }
    ~BenchServices() override { vt::SetPageServices(nullptr); }
    vt::RuntimeControls* Controls() override { return &controls_; }

  private:
    vt::RuntimeControls controls_;
};

// The keyboard attached on a simulated bus with its lighting page built and shown.
class LightingBench {
  public:
    LightingBench()
        : folder_(std::filesystem::temp_directory_path() /
                  ("vt-bench-lighting-" + std::to_string(getpid()))) {
        vt::Runtime().configFolder = folder_;
        vt::InstallDeviceViews();
        ready_ =
            vt::bench::AttachKeyboard(bus_, std::make_shared<vt::sim::SimKeyboard>(), keyboard_) &&
            (keyboard_.BuildPages(VT_BUILT_SKINS_DIR, &owner_, 0, 0) & 4) != 0;
        if (ready_) keyboard_.SelectPage(2);
    }
    ~LightingBench() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        vt::Runtime().configFolder.clear();
        vt::SetDeviceViewFactory(nullptr);
    }

    bool Ready() const { return ready_; }
    vt::KeyboardDevice& Keyboard() { return keyboard_; }
    // Switches the brightness between two levels so that every key is tinted anew.
    void AlternateBrightness() {
        auto& record = vt::lighting::EffectRecord(keyboard_.CurrentRecord(),
                                                  keyboard_.CurrentRecord().CurrentMode());
        record.brightness = record.brightness == 3 ? 2 : 3;
    }

  private:
    std::filesystem::path folder_;
    vt::sim::SimBus bus_;
    QWidget owner_;
    BenchServices services_{&owner_};
    vt::KeyboardDevice keyboard_;
    bool ready_ = false;
};

void BM_RefreshKeyColours(benchmark::State& state) {
    LightingBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("lighting page not built");
        return;
    }
    for (auto _ : state) {
        bench.AlternateBrightness();
        bench.Keyboard().RefreshKeyColours(true);
    }
}

void BM_DrawKeyColours(benchmark::State& state) {
    LightingBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("lighting page not built");
        return;
    }
    bench.Keyboard().RefreshKeyColours(true);
    for (auto _ : state) {
        bench.AlternateBrightness();
        bench.Keyboard().View()->DrawKeyColours(true);
    }
}

BENCHMARK(BM_RefreshKeyColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawKeyColours)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    unsetenv("DISPLAY");  // the desktop's key repeat stays as it is
    return vt::bench::RunBenchmarks<QApplication>(argc, argv);
}
